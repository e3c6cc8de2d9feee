#include "commands/tdxConfigFiles.h"

#include "commands/tdxCommandTable.h"
#include "options/tdxAtomicFile.h"
#include "options/tdxFolders.h"
#include "commands/tdxXml.h"
#include "resources/tdxBuiltinLayouts.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <libxml/tree.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string FileBytes(const wxString& strPath)
{
    return std::string(strPath.fn_str());
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = std::move(text).str();
    return !in.bad();
}

bool AtomicWrite(const std::string& path, const std::string& bytes)
{
    tdxAtomicFile file;
    return file.Open(path, ".tmp") && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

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

bool WriteLayout(const wxString& strPath, const std::string& text)
{
    if (WriteConfigFile(strPath, text))
        return true;
    ReportConfigWriteError();
    return false;
}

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

bool CreateConfigDir()
{
    const std::string inner = FileBytes(GetConfigDir());
    const std::string::size_type slash = inner.rfind('/');
    const std::string outer = slash == std::string::npos ? std::string() : inner.substr(0, slash);
    bool outerFailed = false;
    if (!outer.empty() && !IsDirectory(outer))
        outerFailed = ::mkdir(outer.c_str(), 0777) != 0 && !IsDirectory(outer);
    if (!IsDirectory(inner))
        return ::mkdir(inner.c_str(), 0777) == 0;
    return !outerFailed;
}

bool DeleteFolderTree(const wxString& strFolder, bool bRecursive)
{
    const std::string folder = FileBytes(strFolder);
    if (bRecursive) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            std::unique_ptr<DIR, int (*)(DIR*)> guard(dir, ::closedir);
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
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

bool WriteConfigFile(const wxString& strPath, const std::string& bytes)
{
    const std::string path = FileBytes(strPath);
    if (path.empty())
        return false;
    std::string old;
    if (ReadWholeFile(path, old) && old != bytes && !AtomicWrite(path + ".bak", old))
        return false;
    return AtomicWrite(path, bytes);
}

void SetCommandMessageSink(tdxCommandMessageSink sink)
{
    MessageSink() = std::move(sink);
}

void ShowCommandMessage(const wxString& text, const wxString& caption)
{
    if (const tdxCommandMessageSink& sink = MessageSink()) {
        sink(text, caption);
        return;
    }
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}

void ReportConfigWriteError()
{
    if (WriteErrorShown())
        return;
    WriteErrorShown() = true;
    ShowCommandMessage(wxGetTranslation("Error in writing XML !!!"), wxGetTranslation("Message"));
}

void ResetConfigWriteErrorForTests()
{
    WriteErrorShown() = false;
}

tdxXmlFileState CheckXmlFileState(const wxString& strPath, const char* pVersion)
{
    struct stat st {};
    if (::stat(FileBytes(strPath).c_str(), &st) != 0)
        return tdxXmlFileState::MISSING;
    tdxXmlDocPtr doc = ParseXmlFile(strPath);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return tdxXmlFileState::DAMAGED;
    return HasXmlAttribute(root, "version") && XmlAttribute(root, "version") == pVersion
        ? tdxXmlFileState::CURRENT
        : tdxXmlFileState::OTHER_VERSION;
}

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
        xmlNewProp(item, X("CustomShortcut"), X(wxString(row->m_pCustomShortcuts).utf8_str().data()));
        xmlNewProp(item, X("CustomLabel"), X(wxString(row->m_pCustomLabel).utf8_str().data()));
    }
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &text, &size, "ASCII", 1);
    std::string bytes = text && size > 0 ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    xmlFree(text);
    return bytes;
}

tdxCommandsXMLWriter::tdxCommandsXMLWriter()
{
    WriteAndReport();
}

bool tdxCommandsXMLWriter::Write(const wxString& strPath)
{
    const std::string bytes = MakeCommandsXml();
    return !bytes.empty() && WriteConfigFile(strPath.empty() ? GetCommandsConfigPath() : strPath, bytes);
}

bool tdxCommandsXMLWriter::WriteAndReport(const wxString& strPath)
{
    if (Write(strPath))
        return true;
    ReportConfigWriteError();
    return false;
}

bool WriteDefaultToolConfigFile()
{
    return WriteLayout(GetToolConfigPath(), DefaultToolConfigText());
}

bool WriteDefaultMenuConfigFile()
{
    return WriteLayout(GetMenuConfigPath(), DefaultMenuConfigText());
}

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

wxString WriteDefaultMenuConfigTemp0()
{
    return WriteCopy(PrivateTempCopy("MenuConfig.xml"), DefaultMenuConfigText());
}
