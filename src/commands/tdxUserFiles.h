#pragma once
// The start-up check of the three files in the configuration folder (commands.xml,
// MenuConfig.xml, ToolConfig.xml), before the main window reads them. A file is kept when it
// is of the current version, can serve (tdxLayoutFiles.h) and the settings record its
// current version; otherwise the built-in one takes its place. Nothing of the user's is
// lost: a replaced file is first kept as a backup under a name not yet taken, and the user
// is told once, in one message, which files were replaced, why and where the old ones are,
// and which could not be written and why (the built-in ones serve then). A file that is
// missing is written without a word. Each file is read and parsed once; the layout
// documents go on to the main window. Reads only regular files. GUI thread only.
#include "commands/tdxLayoutFiles.h"
#include "options/tdxOptions.h"

#include <wx/string.h>

inline constexpr int kCommandsFileVersion = 2200;
inline constexpr int kMenuFileVersion = 2200;
inline constexpr int kToolbarFileVersion = 2201;

// The layout versions the settings record ("CommandsVersion", "MenuVersion",
// "ToolbarVersion"); the check sets each to the current one.
struct stUserFileVersions {
    int m_nCommands = 0;
    int m_nMenu = 0;
    int m_nToolbar = 0;
};

// The menu and toolbar documents the main window is to be built from. The options files the
// options object could not use are told in the same message, first.
stStartupLayouts RefreshUserFiles(stUserFileVersions& versions,
                                  const std::vector<stOptionsFileProblem>& optionsFiles = {});

// Whether a file exists, parses and its root names version "2.2.2.0" (the root's name is
// not looked at). Never changes the file.
bool IsCurrentXmlFile(const wxString& strPath);
