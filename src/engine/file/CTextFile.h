#pragma once
// One compared file of a compare page (file 1, 2 or 3): its path, its whole-file or
// windowed map, the TextFormatCode the loader converts it by, the detector's LF flag and a
// cached line count.
//
// Typical use by the loader:
//   file.MapWholeFile(nullptr);                 // 1 mapped or empty, 0 failed
//   const uint8_t* p = file.GetData(&size, nullptr, nullptr, 0);
//   // p == nullptr && size == 0:  empty file
//   // p == nullptr && size != 0:  failure (GetLastError says why: unreadable, changed
//   //                             while read, refused for size, out of memory)
//   tdxUtf8Decoder dec(file.GetFormat(), tdxCpSystem); ...
//   file.Close(false);
#include "engine/EngineHost.h"
#include "engine/file/tdxMapFile.h"
#include "engine/file/tdxMapFileNew.h"

#include <cstdint>
#include <cstdio>
#include <wx/string.h>

class tdxProgress;
class wxFile;

class CTextFile {
public:
    static constexpr size_t kPathMax = 782;

    CTextFile(tdxEngineOwner* owner, uint8_t fileNumber, const wchar_t* path, uint32_t wholeFileAccess = 1);
    virtual ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // 1 when the file is mapped or empty, 0 otherwise (also for the size refusals: see
    // GetMapResult for 88). With *forceWindowed non-zero, switches to windowed access and
    // answers 0.
    int MapWholeFile(const uint32_t* forceWindowed);
    // Its modification time, taken as the time of the text read now: called by the load
    // alone (a file mapped for any other reason is not read, so a change stays to be found).
    void RememberTime();
    void Close(bool dropModel);

    // Whole-file access: the file's bytes (see tdxMapFile::GetData). Windowed: the view
    // around *offset (view mode as tdxMapFileNew::GetView).
    const uint8_t* GetData(uint64_t* size, uint64_t* offset, uint32_t* length, uint32_t viewMode);
    uint64_t GetSize() const;
    uint32_t IsMapped() const;
    const wchar_t* GetFileName() const;

    // Copies the first bytes of the file (at most n) for the format detector without reading
    // the rest; size gets the file size (0 for an empty or unmapped file). Answers the bytes
    // copied.
    size_t ReadSample(uint8_t* buf, size_t n, uint64_t* size);

    // Lines of the file (LF count, plus one for a last line without LF), counted once.
    uint32_t CountLines(tdxProgress* progress, uint32_t* cancelled);
    int CountLinesInFile(wxFile* file, uint32_t* count, tdxProgress* progress, uint32_t* cancelled);

    void SetFormat(uint32_t code, const wxString& name);
    void SetFormat(uint32_t code) { m_uFormat = code; }
    uint32_t GetFormat() const { return m_uFormat; }
    const wxString& GetFormatName() const { return m_sFormatName; }
    uint8_t GetLfOnly() const { return m_bLfOnly; }
    uint8_t* GetLfOnlyFlag() { return &m_bLfOnly; }
    uint8_t GetFileNumber() const { return m_uFileNumber; }
    tdxEngineOwner* GetOwner() const { return m_pOwner; }
    uint32_t IsWholeFileAccess() const { return m_uWholeFileAccess; }
    uint32_t GetInModel() const { return m_uInModel; }
    void SetInModel(uint32_t inModel) { m_uInModel = inModel; }
    // True when the path given was longer than kPathMax (the file is then never opened).
    bool IsPathTooLong() const { return m_bPathTooLong; }

    // The result of the last whole-file map (1, 0 or 88) and why it failed.
    int GetMapResult() const { return m_map.GetLastResult(); }
    wxString GetLastError() const;

    void Reset(uint8_t fileNumber, const wchar_t* path);
    int ReadByteBefore(uint64_t position, uint8_t* byte);
    int ReadBlock32(void* destination, uint32_t offset, int32_t count) { return m_windowed.Copy32(destination, offset, count); }
    int ReadByte32(uint8_t* byte, uint32_t offset) { return m_windowed.ReadByte32(byte, offset); }
    int ReadBlock64(void* destination, uint64_t offset, uint64_t count) { return m_windowed.Copy64(destination, offset, count); }
    int ReadByte64(uint8_t* byte, uint64_t offset) { return m_windowed.ReadByte64(byte, offset); }

    // The temporary index file of 28-byte records (seven little-endian words 2, 1, 3 ... 7
    // of an eight-word record).
    int CreateIndexName();
    int CreateIndexFile();
    int CloseIndexFile();
    int WriteIndexRecord(uint32_t number, const uint32_t* record);
    int ReadIndexRecord(uint32_t number, uint32_t* record);
    int GetIndexedLine(uint32_t line, uint32_t* record);
    static void ClearIndexRecord(uint32_t* record);
    int IsIndexReady() const { return 1; }
    uint32_t GetIndexRecordCount();
    const wxString& GetIndexFilePath() const { return m_sIndexPath; }
    int GetZero() const { return 0; }

    // Whole-file access: the map (for tests and the byte comparers).
    tdxMapFile& GetWholeFileMap() { return m_map; }
    tdxMapFileNew& GetWindowedMap() { return m_windowed; }

private:
    void StorePath(const wchar_t* path);

    uint32_t m_uIndexRecords = 0;
    uint32_t m_uLineCount = 0;
    uint32_t m_uCountNeeded = 1;
    uint32_t m_uInModel = 0;
    tdxMapFile m_map;
    tdxMapFileNew m_windowed;
    wchar_t m_szPath[kPathMax + 1] = {};
    uint32_t m_uWholeFileAccess = 1;
    uint8_t m_bLfOnly = 0;
    tdxEngineOwner* m_pOwner = nullptr;
    uint8_t m_uFileNumber = 1;
    FILE* m_pIndexFile = nullptr;
    wxString m_sIndexPath;
    uint32_t m_uFormat = 0;
    wxString m_sFormatName;
    bool m_bPathTooLong = false;
};
