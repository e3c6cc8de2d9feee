#pragma once
// The user's configuration folder and the files of the command layer in it: paths,
// folder creation, the commands.xml writer and the writers of the built-in layouts.
// Every writer keeps a file it replaces as "<name>.bak" and writes through a temporary
// file renamed into place, so a failed write leaves the old file whole. A failed write is
// reported once per run. GUI thread only.
#include <wx/bitmap.h>
#include <wx/string.h>

#include <functional>
#include <string>

// Paths are computed on each call.
wxString GetHomeDir();
wxString GetConfigDir(); // the options layer's configuration folder, HOME/.orv/tdx
wxString GetToolConfigPath();
wxString GetMenuConfigPath();
wxString GetCommandsConfigPath();

bool ConfigDirExists();
// Creates HOME/.orv and HOME/.orv/tdx as needed (mode 0777 less the umask); true when
// both exist afterwards.
bool CreateConfigDir();

// Removes a folder; with bRecursive its contents first. Links are removed, never followed.
// The result is that of removing the folder itself.
bool DeleteFolderTree(const wxString& strFolder, bool bRecursive);
wxBitmap LoadXpmBitmap(const wxString& strPath);

// Writes bytes to a file: the old file, when there is one and it differs, is first kept
// as "<path>.bak"; then the text goes through a temporary file renamed into place.
bool WriteConfigFile(const wxString& strPath, const std::string& bytes);

// The messages of the command layer ("Error in writing XML !!!", the layout loader's
// boxes). The default shows a wxMessageBox without parent; tests install their own.
using tdxCommandMessageSink = std::function<void(const wxString& text, const wxString& caption)>;
void SetCommandMessageSink(tdxCommandMessageSink sink); // empty brings the default back
void ShowCommandMessage(const wxString& text, const wxString& caption);
// The write error, at most once per run.
void ReportConfigWriteError();
void ResetConfigWriteErrorForTests();

// What the start-up check needs of a command or layout file: missing, damaged (does not
// parse, or has no root element), of another version (the root's "version" attribute,
// whatever the root's name), or current. Reads only; the caller decides what to keep.
enum class tdxXmlFileState { MISSING, DAMAGED, OTHER_VERSION, CURRENT };
inline constexpr const char* kXmlFilesVersion = "2.2.2.0";
tdxXmlFileState CheckXmlFileState(const wxString& strPath, const char* pVersion = kXmlFilesVersion);

// The bytes of commands.xml as the table makes it (libxml2's formatted save in "ASCII").
std::string MakeCommandsXml();

// Constructing it writes commands.xml from the command table and reports a failure.
class tdxCommandsXMLWriter {
public:
    tdxCommandsXMLWriter();
    virtual ~tdxCommandsXMLWriter() = default;
    // Writes to the given path (commands.xml's when empty); true when saved.
    static bool Write(const wxString& strPath = wxString());
    static bool WriteAndReport(const wxString& strPath = wxString());
};

// The built-in documents to their places; failures are reported once per run.
bool WriteDefaultToolConfigFile();
bool WriteDefaultMenuConfigFile();
// Copies beside the user's file with "~Temp" appended, and in the run's private temporary
// folder with "~Temp0" appended; they answer the path written, empty on failure.
wxString WriteDefaultToolConfigTemp();
wxString WriteDefaultMenuConfigTemp();
wxString WriteDefaultToolConfigTemp0();
wxString WriteDefaultMenuConfigTemp0();
