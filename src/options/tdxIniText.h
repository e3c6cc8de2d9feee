#pragma once
// INI text as the configuration library reads and writes it, with the repairs that
// hand-edited files need: NUL characters dropped, entries without a name left out, a
// section named twice joined to its first appearance, and keys that end in a blank kept.
// The options files and the remote account store both read and write through these.
#include <wx/string.h>

#include <string>

class wxFileConfig;

namespace tdxini {

// Keys that end in blanks are held in memory with a private-use character in their
// place (the library would trim them); these turn a key into and out of that form.
wxString MemoryKey(const wxString& strKey);
wxString FileKey(const wxString& strMemKey);

// The whole file's bytes; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// Bytes as text: a byte-order mark is followed, UTF-8 otherwise (bytes that are no
// UTF-8 are read as ISO-8859-1); NUL characters are dropped.
wxString DecodeFileText(const std::string& bytes);
// A configuration object over the repaired text, bound to no file. Lines the library
// cannot use are passed over quietly. The caller owns it.
wxFileConfig* ConfigFromText(const wxString& strText);
// The document as the bytes of a file (UTF-8), key end blanks escaped again.
bool ConfigToBytes(wxFileConfig& config, std::string& bytes);

// The steps, for tests.
wxString ProtectKeyEndBlanks(const wxString& strText);
std::string RestoreKeyEndBlanks(const std::string& bytes);
wxString RepairForLibrary(const wxString& strText);

} // namespace tdxini
