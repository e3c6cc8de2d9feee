#pragma once
// A private home for the command layer's tests: HOME and TMPDIR point into a temporary
// folder whose configuration folder exists, a fresh options object, and the messages of
// the layer collected instead of shown.
#include "commands/tdxConfigFiles.h"
#include "options/tdxFolders.h"
#include "options/tdxOptions.h"
#include "support/TempDir.h"

#include <wx/string.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tdxtest {

struct stMessage {
    std::string m_text;
    std::string m_caption;
};

class CommandsHome : public ::testing::Test {
protected:
    CommandsHome() : m_home("HOME", m_dir.path().c_str()), m_tmp("TMPDIR", m_dir.path().c_str())
    {
        InitConfigPaths("", "");
        tdxOptions::Get();
        ResetConfigWriteErrorForTests();
        SetCommandMessageSink([this](const wxString& text, const wxString& caption) {
            m_messages.push_back({std::string(text.utf8_str()), std::string(caption.utf8_str())});
        });
    }
    ~CommandsHome() override
    {
        SetCommandMessageSink({});
        tdxOptions::Destroy();
    }

    std::string Config(const std::string& name) const { return m_dir.path() + "/.orv/tdx/" + name; }
    void WriteConfig(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Config(name), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Golden(const std::string& name) { return Read(std::string(TDX_TEST_DATA) + "/commands/" + name); }

    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_tmp;
    std::vector<stMessage> m_messages;
};

} // namespace tdxtest
