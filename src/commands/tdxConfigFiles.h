#pragma once
// The user's configuration folder and the files of the command layer in it: paths,
// folder creation, the commands.xml writer and the writers of the built-in layouts.
// Every write goes through a temporary file renamed into place, so a failed write leaves
// the old file whole. A writer that replaces a file of the user's with a built-in one first
// keeps a copy under a name not yet taken; no copy ever replaces another. Only regular
// files are read, copied or replaced. A failed write is reported once per run. GUI thread
// only.
#include "commands/tdxXml.h"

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
// both exist afterwards. Else pFailed and pError, when given, name the first folder that
// could not be made and the system's reason.
bool CreateConfigDir(wxString* pFailed = nullptr, int* pError = nullptr);

// Removes a folder; with bRecursive its contents first. Links are removed, never followed.
// The result is that of removing the folder itself.
bool DeleteFolderTree(const wxString& strFolder, bool bRecursive);
wxBitmap LoadXpmBitmap(const wxString& strPath);

// Writes bytes to a file through a temporary file renamed into place, keeping no copy: for
// the user's own changes. A name taken by a folder or anything but a regular file is
// refused. pWhy, when given, says why a write failed.
bool WriteConfigFile(const wxString& strPath, const std::string& bytes, wxString* pWhy = nullptr);
// Replaces a file by new bytes. An old regular file whose bytes differ is first copied to
// the first name not taken of "<path>.bak", "<path>.bak.2", "<path>.bak.3", ... (its path in
// pBackup, else pBackup is emptied); no copy ever replaces a file, and when the copy fails
// nothing is written. Same bytes: nothing is written and true.
bool ReplaceConfigFile(const wxString& strPath, const std::string& bytes, wxString* pBackup = nullptr,
                       wxString* pWhy = nullptr);

// The messages of the command layer ("Error in writing XML !!!", the layout loader's
// boxes), captioned with the program's name. The default shows a wxMessageBox without
// parent; tests install their own.
using tdxCommandMessageSink = std::function<void(const wxString& text, const wxString& caption)>;
void SetCommandMessageSink(tdxCommandMessageSink sink); // empty brings the default back
void ShowCommandMessage(const wxString& text, const wxString& caption);
// The write error ("Error in writing XML !!!", then the file and why), at most once per run.
void ReportConfigWriteError(const wxString& strPath, const wxString& strWhy);
void ResetConfigWriteErrorForTests();

// What the start-up check needs of a command or layout file: missing, not a regular file,
// damaged (cannot be read, does not parse, or has no root element), of another version (the
// root's "version" attribute, whatever the root's name), or current. Reads only; the caller
// decides what to keep. pWhy, when given, says why a file is not current; pRead, when given,
// receives the bytes read and the document parsed from them, for the caller's own checks.
enum class tdxXmlFileState { MISSING, NOT_REGULAR, DAMAGED, OTHER_VERSION, CURRENT };
inline constexpr const char* kXmlFilesVersion = "2.2.2.0";
tdxXmlFileState CheckXmlFileState(const wxString& strPath, const char* pVersion = kXmlFilesVersion,
                                  wxString* pWhy = nullptr, stXmlFileRead* pRead = nullptr);

// The bytes of commands.xml as the table makes it (libxml2's formatted save in "ASCII").
std::string MakeCommandsXml();

// Constructing it writes commands.xml from the command table and reports a failure.
class tdxCommandsXMLWriter {
public:
    tdxCommandsXMLWriter();
    virtual ~tdxCommandsXMLWriter() = default;
    // Writes to the given path (commands.xml's when empty) as ReplaceConfigFile does; true
    // when saved.
    static bool Write(const wxString& strPath = wxString(), wxString* pBackup = nullptr, wxString* pWhy = nullptr);
    static bool WriteAndReport(const wxString& strPath = wxString(), wxString* pBackup = nullptr);
};

// The built-in documents to their places, as ReplaceConfigFile does. With pWhy the caller
// is told why a write failed and reports it; without, a failure is reported once per run.
bool WriteDefaultToolConfigFile(wxString* pBackup = nullptr, wxString* pWhy = nullptr);
bool WriteDefaultMenuConfigFile(wxString* pBackup = nullptr, wxString* pWhy = nullptr);
// Copies beside the user's file with "~Temp" appended, and in the run's private temporary
// folder with "~Temp0" appended; they answer the path written, empty on failure.
wxString WriteDefaultToolConfigTemp();
wxString WriteDefaultMenuConfigTemp();
wxString WriteDefaultToolConfigTemp0();
wxString WriteDefaultMenuConfigTemp0();
