#pragma once
// The options object of a test, made from a private home folder and ended with the scope. A
// window that reads the options (a page, the stand-in page) otherwise makes the object from
// the user's own home and keeps it, and the run's temporary folder with it, until the process
// ends. Before the windows are made, ended after they are gone.
#include "support/TempDir.h"

#include "options/tdxFolders.h"
#include "options/tdxOptions.h"

namespace tdxtest {

class PrivateOptions {
public:
    PrivateOptions() : m_home("HOME", m_dir.path().c_str()) { InitConfigPaths("", ""); }
    ~PrivateOptions() { tdxOptions::Destroy(); }
    PrivateOptions(const PrivateOptions&) = delete;
    PrivateOptions& operator=(const PrivateOptions&) = delete;

private:
    TempDir m_dir;
    ScopedEnv m_home;
};

} // namespace tdxtest
