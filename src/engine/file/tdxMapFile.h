#pragma once
// Whole-file access to a compared file.
//
// The file is opened read-only and its bytes are read (read(2)) into private memory the
// first time GetData asks for them, so a file that another program truncates or rewrites
// while it is compared can never fault the process: the read comes up short and GetData
// answers null with an error. Open itself only opens, checks and sizes the file, so opening
// a large file on the GUI thread costs nothing until the loader asks for the bytes.
#include "engine/EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <wx/string.h>

class tdxMapFile {
public:
    static constexpr size_t kPathMax = 782;                    // characters a path may have
    static constexpr uint64_t kBinaryModeLimit = 209715200;    // mode 5: larger files give 0
    static constexpr uint64_t kTextModeLimit = 419430400;      // mode 3: larger files give 88
    static constexpr size_t kPadding = 16;                     // zero bytes after the data

    // path may be null. A path longer than kPathMax is not cut: Open refuses it.
    tdxMapFile(tdxEngineOwner* owner, const wchar_t* path);
    virtual ~tdxMapFile();
    tdxMapFile(const tdxMapFile&) = delete;
    tdxMapFile& operator=(const tdxMapFile&) = delete;

    // Close, then take the new path; the object is as after construction (owner kept).
    void SetPath(const wchar_t* path);

    // 1: opened (or the file is empty: then IsOpen stays 0); 0: failure; 88: refused for
    // its size in compare mode 3, or the memory for it cannot be had. Compared files are
    // always opened read-only: writable is recorded but never opens for writing.
    int Open(bool writable);

    // Releases the bytes and the descriptor; the object is closed (state 2).
    void Close();

    // While open: the file's bytes (kPadding zero bytes follow them), read on the first call;
    // size gets the file size, size32 (optional) the size capped at 0xFFFFFFFF.
    // Otherwise null, with size 0 for an empty file and all ones for anything else. A read
    // that fails or comes up short (the file shrank) closes the object and answers null with
    // all ones; GetLastError says why.
    const uint8_t* GetData(uint64_t* size, const void* unused = nullptr, uint32_t* size32 = nullptr);

    uint32_t IsOpen() const { return m_uOpen; }
    uint64_t GetSize() const { return m_uSize; }
    uint32_t GetState() const { return m_uState; } // 2 closed, 1 empty file, 0 open
    bool IsWritable() const { return m_bWritable != 0; }
    const wchar_t* GetPath() const { return m_szPath; }
    bool IsPathTooLong() const { return m_bPathTooLong; }

    // Copies up to n bytes from offset into buf without loading the whole file; answers the
    // bytes copied (short at the end of the file), 0 when not open or on a read error.
    size_t ReadAt(uint64_t offset, void* buf, size_t n);

    // The result and reason of the last failed Open or GetData ("" after a success).
    int GetLastResult() const { return m_iLastResult; }
    const wxString& GetLastError() const { return m_sLastError; }

    // Shows the explanation of an errno value of the file calls (see tdxMapErrorText).
    void ShowErrorMessage(int code);

    // Called after each piece of the whole-file read with the bytes read so far; answering
    // false abandons the read (GetData then fails). Used by tests and progress displays.
    using ReadObserver = std::function<bool(uint64_t bytesRead)>;
    void SetReadObserver(ReadObserver observer) { m_fnObserver = std::move(observer); }

private:
    bool Fail(int result, const wxString& why);
    bool ReadWhole();
    void FreeData();
    void StorePath(const wchar_t* path);

    uint32_t m_uOpen = 0;
    wchar_t m_szPath[kPathMax + 1] = {};
    int m_iDescriptor = -1;
    uint64_t m_uSize = 0;
    uint8_t* m_pMap = nullptr; // the bytes, once read
    size_t m_uMapLength = 0;   // length of the block behind m_pMap
    uint32_t m_uState = 2;
    uint8_t m_bWritable = 1;
    tdxEngineOwner* m_pOwner = nullptr;
    bool m_bPathTooLong = false;
    int m_iLastResult = 1;
    wxString m_sLastError;
    ReadObserver m_fnObserver;
};

// The explanation of an errno value of the map calls, as the file-error message shows it;
// "" for values without one. The caption is tdxMapErrorCaption().
wxString tdxMapErrorText(int code);
wxString tdxMapErrorCaption();
void tdxReportMapError(int code); // through the reporter below

// Where ShowErrorMessage sends its text: the GUI layer installs a message box; without one
// the text goes to the wx log as an error.
using tdxErrorReporter = void (*)(const wxString& text, const wxString& caption);
void tdxSetErrorReporter(tdxErrorReporter reporter);
