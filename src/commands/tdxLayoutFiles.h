#pragma once
// One verdict per layout file, shared by every reader of it: the menu bar builder and the
// menu blocks read MenuConfig.xml through it, the toolbar builder and the toolbar item table
// ToolConfig.xml, and the start-up check asks it whether a file of the right version can
// serve. A file that cannot serve gives the built-in document to every reader alike; the
// readers say nothing (the start-up check tells the user). GUI thread only.
#include "commands/tdxXml.h"

#include <wx/string.h>

#include <memory>
#include <string>

enum class tdxLayoutKind { MENU, TOOL };

// Empty when a parsed layout document can serve, else why not, in words for the user: a
// menu layout needs a MenuBar element whose menus hold at least one known command; a
// toolbar layout needs the root element TDX_MENU_TOOL and a ToolBar element in it.
wxString LayoutProblem(tdxLayoutKind kind, xmlDoc* doc);

struct stLayoutDocument {
    tdxXmlDocPtr m_doc;     // the document the readers use; null only if the built-in failed
    std::string m_strText;  // the bytes it was parsed from
    bool m_bBuiltIn = false;
    wxString m_strProblem;  // why the user's file was not used; empty when it was
};

// The user's layout file of a kind (or the one at strPath) when it can serve, else the
// built-in document.
stLayoutDocument ReadLayoutDocument(tdxLayoutKind kind, const wxString& strPath = wxString());
// The built-in document of a kind, with the reason the user's file was not used.
stLayoutDocument BuiltInLayoutDocument(tdxLayoutKind kind, const wxString& strProblem = wxString());

// One parsed layout shared by the readers of one start (read only, never changed).
using tdxLayoutPtr = std::shared_ptr<const stLayoutDocument>;
// The documents the start-up check read and judged, handed to the main window's readers
// so that each file is parsed once and no two readers see different files. A null one
// is read by its readers as they find it.
struct stStartupLayouts {
    tdxLayoutPtr m_menu;
    tdxLayoutPtr m_tool;
};
