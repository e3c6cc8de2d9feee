#pragma once
// Lists one level of a local folder into entries: each file and sub-folder directly
// inside it, never descending. Names starting with "." are left out.
#include "remote/engine/orvEntry.h"

#include <wx/dir.h>

#include <list>

namespace orv {

class SingleDirTraverser : public wxDirTraverser {
public:
    // The list is the caller's and must outlive the traversal.
    explicit SingleDirTraverser(std::list<NET_FILE_INFO>* entries) : m_pEntries(entries) {}
    ~SingleDirTraverser() override = default;

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;

private:
    std::list<NET_FILE_INFO>* m_pEntries;
};

} // namespace orv
