/*
 * Builds, keeps and checks the XML configuration files in the user's configuration folder, and
 * makes or removes folders. A default text, built from the command table or taken from the
 * built-in layouts, goes through ReplaceConfigFile, which compares it with the file on disk, keeps
 * a differing old file as a backup and then has WriteConfigFile put the new bytes in place. The
 * temporary copies skip the comparison and the backup. Failures travel back as false with a
 * reason, or end in a message box. Two function-level statics hold state for the whole run: the
 * replaceable message sink, and the flag that limits write errors to one message.
 */
#include "commands/tdxConfigFiles.h"

#include "commands/tdxCommandTable.h"
#include "options/tdxAtomicFile.h"
#include "options/tdxFolders.h"
#include "options/tdxRegularFile.h"
#include "commands/tdxXml.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <libxml/tree.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string FileBytes(const wxString& strPath)
{
    return std::string(strPath.fn_str());
}

// stat follows links, so a link to a folder counts as a folder. A path that cannot be examined
// gives false, the same as one that is absent.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString SystemError(int error)
{
    return wxString(std::strerror(error), wxConvLibc);
}

// The constant false lets a caller store the reason and leave in one statement, "return
// Fail(...)". A null pWhy drops the reason.
bool Fail(wxString* pWhy, const wxString& why)
{
    if (pWhy)
        *pWhy = why;
    return false;
}

bool AtomicWrite(const std::string& path, const std::string& bytes, wxString* pWhy = nullptr)
{
    tdxAtomicFile file;
    // Cleared first, so that a failure which sets no errno gets the general text below instead of
    // the reason of some earlier, unrelated call.
    errno = 0;
    // The && chain keeps the order: Commit is reached only after every byte was written, so a
    // short write is never committed.
    if (file.Open(path, ".tmp") && file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    return Fail(pWhy, errno ? SystemError(errno) : wxGetTranslation("it could not be written"));
}

// A name already in use by something that is not a regular file: a folder, a device.
bool TakenByOther(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The bytes into a new file under the first free name of "<path>.bak", "<path>.bak.2", ...
// Empty on failure.
wxString WriteUnderFreeName(const std::string& path, const std::string& bytes, mode_t mode, wxString* pWhy)
{
    int error = 0;
    // An empty result means failure; error then tells a system failure (non-zero) from having run
    // out of names (zero).
    const std::string kept = KeepCopyUnderFreeName(path, bytes, mode, error);
    if (kept.empty()) {
        Fail(pWhy, error ? SystemError(error) : wxGetTranslation("every backup name is taken"));
        return wxString();
    }
    return wxString(kept.c_str(), wxConvFile);
}

// The backup takes the permissions of the file it preserves. If stat fails, 0600 leaves it
// readable by the owner alone.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0600;
}

// A static inside a function is built on first use, so a sink can be set even while other globals
// are still being initialised.
tdxCommandMessageSink& MessageSink()
{
    static tdxCommandMessageSink sink;
    return sink;
}

bool& WriteErrorShown()
{
    static bool shown = false;
    return shown;
}

const xmlChar* X(const char* p)
{
    return reinterpret_cast<const xmlChar*>(p);
}

// Who hears of a failure depends on pWhy: a caller that passes it gets the reason and no box
// appears; with null the error is reported to the user here.
bool WriteLayout(const wxString& strPath, const std::string& text, wxString* pBackup, wxString* pWhy)
{
    wxString why;
    if (ReplaceConfigFile(strPath, text, pBackup, &why))
        return true;
    if (pWhy)
        *pWhy = why;
    else
        ReportConfigWriteError(strPath, why);
    return false;
}

// Returns the path written, or an empty string on failure. An empty path is passed through as a
// failure, so a missing temporary folder needs no check in the callers.
wxString WriteCopy(const wxString& strPath, const std::string& text)
{
    if (strPath.empty())
        return wxString();
    return AtomicWrite(FileBytes(strPath), text) ? strPath : wxString();
}

// The run's private temporary folder, never a shared fixed name.
wxString PrivateTempCopy(const char* pName)
{
    const wxString strFolder = GetTempFolderPath(false);
    if (strFolder.empty())
        return wxString();
    // For "ToolConfig.xml" in a folder "/t" this gives "/t/ToolConfig.xml~Temp0".
    return strFolder + "/" + pName + "~Temp0";
}

} // namespace

wxString GetHomeDir()
{
    const char* p = std::getenv("HOME");
    return p ? wxString(p, *wxConvCurrent) : wxString();
}

wxString GetConfigDir()
{
    return GetDefaultConfigFolder();
}

wxString GetToolConfigPath()
{
    return GetConfigDir() + "/ToolConfig.xml";
}

wxString GetMenuConfigPath()
{
    return GetConfigDir() + "/MenuConfig.xml";
}

wxString GetCommandsConfigPath()
{
    return GetConfigDir() + "/commands.xml";
}

bool ConfigDirExists()
{
    return IsDirectory(FileBytes(GetConfigDir()));
}

// Makes at most two levels, the parent first because mkdir cannot create a missing parent. With
// "/a/b" it makes "/a", then "/a/b"; with "/a" the parent is empty and counts as done. The outputs
// are set only on failure, and folders that already exist are a success.
bool CreateConfigDir(wxString* pFailed, int* pError)
{
    const std::string inner = FileBytes(GetConfigDir());
    const std::string::size_type slash = inner.rfind('/');
    const std::string outer = slash == std::string::npos ? std::string() : inner.substr(0, slash);
    // The folder that could not be made and the system's reason, taken before another call
    // can change errno.
    const auto make = [pFailed, pError](const std::string& folder) {
        if (folder.empty() || IsDirectory(folder) || ::mkdir(folder.c_str(), 0777) == 0)
            return true;
        // A name taken by a file is no folder: said so rather than "File exists".
        const int error = errno == EEXIST ? ENOTDIR : errno;
        if (IsDirectory(folder)) // made meanwhile by another copy
            return true;
        if (pFailed)
            *pFailed = wxString(folder.c_str(), wxConvFile);
        if (pError)
            *pError = error;
        return false;
    };
    return make(outer) && make(inner);
}

// Failures on single entries are not reported on their own: whatever could not be removed makes
// the final rmdir fail, and that is the result. Without bRecursive only an empty folder can go. An
// absent folder gives false.
bool DeleteFolderTree(const wxString& strFolder, bool bRecursive)
{
    const std::string folder = FileBytes(strFolder);
    if (bRecursive) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            // Closes the directory on leaving this block, before rmdir runs. Each level of
            // recursion holds one directory open while it works.
            std::unique_ptr<DIR, int (*)(DIR*)> guard(dir, ::closedir);
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // "." and ".." must be skipped, or the recursion would re-enter this folder and
                // climb into its parent.
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "/" + name;
                struct stat st {};
                if (::lstat(path.c_str(), &st) != 0)
                    continue;
                // A link to a folder is removed as a link: its target stays untouched.
                if (S_ISDIR(st.st_mode))
                    DeleteFolderTree(wxString(path.c_str(), wxConvFile), true);
                else
                    ::unlink(path.c_str());
            }
        }
    }
    return ::rmdir(folder.c_str()) == 0;
}

wxBitmap LoadXpmBitmap(const wxString& strPath)
{
    return wxBitmap(strPath, wxBITMAP_TYPE_XPM);
}

// Overwrites without a backup; ReplaceConfigFile is the one that keeps the old content.
bool WriteConfigFile(const wxString& strPath, const std::string& bytes, wxString* pWhy)
{
    const std::string path = FileBytes(strPath);
    if (path.empty())
        return Fail(pWhy, wxGetTranslation("it has no name"));
    if (TakenByOther(path))
        return Fail(pWhy, wxGetTranslation("it is not a regular file"));
    return AtomicWrite(path, bytes, pWhy);
}

// pBackup ends up empty unless a copy was really kept, even when the call succeeds: a missing file
// and an unchanged one both leave it empty.
bool ReplaceConfigFile(const wxString& strPath, const std::string& bytes, wxString* pBackup, wxString* pWhy)
{
    if (pBackup)
        pBackup->clear();
    std::string old;
    wxString why;
    switch (ReadRegularFile(strPath, old, &why)) {
    case tdxFileRead::MISSING:
        break;
    case tdxFileRead::READ: {
        // Equal bytes end the work here, so writing the same defaults repeatedly neither touches
        // the file nor piles up backups.
        if (old == bytes)
            return true;
        const std::string path = FileBytes(strPath);
        const wxString backup = WriteUnderFreeName(path, old, ModeOf(path), &why);
        // Without a backup the old file is left as it is: losing the user's settings would be
        // worse than not writing the new ones.
        if (backup.empty())
            return Fail(pWhy, wxString::Format(wxGetTranslation("the old file could not be kept (%s)"), why));
        if (pBackup)
            *pBackup = backup;
        break;
    }
    // Content that could not be read cannot be backed up, so nothing is overwritten.
    case tdxFileRead::NOT_REGULAR:
    case tdxFileRead::FAILED:
        return Fail(pWhy, why);
    }
    return WriteConfigFile(strPath, bytes, pWhy);
}

void SetCommandMessageSink(tdxCommandMessageSink sink)
{
    MessageSink() = std::move(sink);
}

void ShowCommandMessage(const wxString& text, const wxString& caption)
{
    // An empty sink is false here and falls through to the box, so setting an empty function
    // restores the normal behaviour.
    if (const tdxCommandMessageSink& sink = MessageSink()) {
        sink(text, caption);
        return;
    }
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}

// Only the first error of a run is shown; later ones are dropped, whatever file they concern.
void ReportConfigWriteError(const wxString& strPath, const wxString& strWhy)
{
    if (WriteErrorShown())
        return;
    // Set before the box opens, since a modal box runs an event loop in which another write could
    // fail and report again.
    WriteErrorShown() = true;
    wxString text = wxGetTranslation("Error in writing XML !!!");
    if (!strPath.empty())
        text += "\n\n" + strPath + (strWhy.empty() ? wxString() : ": " + strWhy);
    // Named by the program: GTK leaves a box captioned "Message" without a title.
    ShowCommandMessage(text, wxGetTranslation("Tandemix Mevo"));
}

void ResetConfigWriteErrorForTests()
{
    WriteErrorShown() = false;
}

// Sorts a file by the first test it fails: readable, well-formed with a root, a version attribute,
// then the exact version text. With pRead the caller also receives the bytes and the parsed
// document, which spares it a second read; the bytes stay there even when parsing fails.
tdxXmlFileState CheckXmlFileState(const wxString& strPath, const char* pVersion, wxString* pWhy, stXmlFileRead* pRead)
{
    stXmlFileRead local;
    stXmlFileRead& read = pRead ? *pRead : local;
    // Clears what an earlier call left, so a reused pRead never carries an old document beside a
    // new failure.
    read = stXmlFileRead();
    std::string& bytes = read.m_strText;
    wxString why;
    const auto state = [pWhy](tdxXmlFileState result, const wxString& reason) {
        if (pWhy)
            *pWhy = reason;
        return result;
    };
    switch (ReadRegularFile(strPath, bytes, &why)) {
    case tdxFileRead::MISSING:
        return state(tdxXmlFileState::MISSING, why);
    case tdxFileRead::NOT_REGULAR:
        return state(tdxXmlFileState::NOT_REGULAR, why);
    case tdxFileRead::FAILED:
        return state(tdxXmlFileState::DAMAGED, why);
    case tdxFileRead::READ:
        break;
    }
    read.m_doc = ParseXmlText(bytes, &why);
    const tdxXmlDocPtr& doc = read.m_doc;
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Two cases meet here: no document, explained by the parser's reason, and a document without a
    // root, which needs its own text.
    if (!root)
        return state(tdxXmlFileState::DAMAGED, doc ? wxGetTranslation("it has no root element") : why);
    if (!HasXmlAttribute(root, "version"))
        return state(tdxXmlFileState::OTHER_VERSION, wxGetTranslation("it names no version"));
    const wxString version = XmlAttribute(root, "version");
    if (version != pVersion)
        return state(tdxXmlFileState::OTHER_VERSION,
                     wxString::Format(wxGetTranslation("its version is \"%s\", not \"%s\""), version, pVersion));
    return state(tdxXmlFileState::CURRENT, wxString());
}

// Rows follow the table's order and end at the null IDName. Returns an empty string if the dump
// fails, which Write takes as its sign to stop before any file is touched.
std::string MakeCommandsXml()
{
    tdxXmlDocPtr doc(xmlNewDoc(X("1.0")));
    xmlNode* root = xmlNewNode(nullptr, X("COMMANDS"));
    xmlNewProp(root, X("version"), X("2.2.2.0"));
    xmlDocSetRootElement(doc.get(), root);
    for (const stCommandRow* row = g_commandTable; row->m_pIDName; ++row) {
        xmlNode* item = xmlNewChild(root, nullptr, X("CommandItem"), nullptr);
        // libxml2 takes UTF-8 and writes what "ASCII" cannot hold as character references.
        xmlNewProp(item, X("Name"), X(wxString(row->m_pIDName).utf8_str().data()));
        // The temporary UTF-8 buffer lives until the end of the statement; that is enough because
        // xmlNewProp copies the value.
        xmlNewProp(item, X("CustomShortcut"), X(wxString(row->m_pCustomShortcuts).utf8_str().data()));
        xmlNewProp(item, X("CustomLabel"), X(wxString(row->m_pCustomLabel).utf8_str().data()));
    }
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &text, &size, "ASCII", 1);
    std::string bytes = text && size > 0 ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    // The dump allocates this buffer and leaves it to the caller, so it is released once the bytes
    // are copied.
    xmlFree(text);
    return bytes;
}

// Creating an object is enough to write the file. The result is dropped, so a caller that needs it
// should use Write or WriteAndReport.
tdxCommandsXMLWriter::tdxCommandsXMLWriter()
{
    WriteAndReport();
}

// An empty strPath means the commands file in the configuration folder. Stays silent on failure;
// WriteAndReport adds the message.
bool tdxCommandsXMLWriter::Write(const wxString& strPath, wxString* pBackup, wxString* pWhy)
{
    const std::string bytes = MakeCommandsXml();
    if (bytes.empty())
        return Fail(pWhy, wxGetTranslation("the document could not be made"));
    return ReplaceConfigFile(strPath.empty() ? GetCommandsConfigPath() : strPath, bytes, pBackup, pWhy);
}

bool tdxCommandsXMLWriter::WriteAndReport(const wxString& strPath, wxString* pBackup)
{
    wxString why;
    if (Write(strPath, pBackup, &why))
        return true;
    ReportConfigWriteError(strPath.empty() ? GetCommandsConfigPath() : strPath, why);
    return false;
}

bool WriteDefaultToolConfigFile(wxString* pBackup, wxString* pWhy)
{
    return WriteLayout(GetToolConfigPath(), DefaultToolConfigText(), pBackup, pWhy);
}

bool WriteDefaultMenuConfigFile(wxString* pBackup, wxString* pWhy)
{
    return WriteLayout(GetMenuConfigPath(), DefaultMenuConfigText(), pBackup, pWhy);
}

// Written beside the real file, which stays untouched. An earlier copy of the same name is
// replaced without a backup.
wxString WriteDefaultToolConfigTemp()
{
    return WriteCopy(GetToolConfigPath() + "~Temp", DefaultToolConfigText());
}

wxString WriteDefaultMenuConfigTemp()
{
    return WriteCopy(GetMenuConfigPath() + "~Temp", DefaultMenuConfigText());
}

wxString WriteDefaultToolConfigTemp0()
{
    return WriteCopy(PrivateTempCopy("ToolConfig.xml"), DefaultToolConfigText());
}

// Empty when there is no temporary folder or the write fails.
wxString WriteDefaultMenuConfigTemp0()
{
    return WriteCopy(PrivateTempCopy("MenuConfig.xml"), DefaultMenuConfigText());
}
