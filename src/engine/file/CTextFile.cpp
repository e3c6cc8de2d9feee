/*
 * Gives a compared file's bytes by one of two routes: m_map holds the whole file while
 * m_uWholeFileAccess is non-zero, and m_windowed shows parts of it otherwise. MapWholeFile opens
 * the first route or switches to the second, and GetData, GetSize, ReadSample and Close follow the
 * flag. Line counting opens the path by itself and keeps its result until Reset. The index file
 * has its own order of calls: CreateIndexName, CreateIndexFile, then reading and writing of
 * records, and at last CloseIndexFile, which deletes it.
 */
#include "engine/file/CTextFile.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "engine/file/tdxFileIo.h"
#include "engine/support/tdxProgress.h"

namespace {

bool IsUrl(const wchar_t* path)
{
    // A null path becomes an empty string, which matches none of the prefixes.
    wxString p(path ? path : L"");
    wxString lower = p.Lower();
    return lower.StartsWith("http://") || lower.StartsWith("https://") || lower.StartsWith("www.");
}

bool KeepGoing(tdxProgress* progress)
{
    return !progress || progress->CheckContinue() != 0;
}

} // namespace

CTextFile::CTextFile(tdxEngineOwner* owner, uint8_t fileNumber, const wchar_t* path, uint32_t wholeFileAccess)
    : m_map(owner, path), m_uWholeFileAccess(wholeFileAccess), m_pOwner(owner), m_uFileNumber(fileNumber)
{
    StorePath(path);
}

CTextFile::~CTextFile()
{
    // Close handles just the map that m_uWholeFileAccess selects, so m_map is closed here first in
    // case the object has switched to windowed access since it was opened.
    if (m_map.IsOpen())
        m_map.Close();
    // False leaves the owner's current model alone; only the in-model mark is cleared.
    Close(false);
    CloseIndexFile();
}

void CTextFile::StorePath(const wchar_t* path)
{
    m_bPathTooLong = !tdxio::StorePath(m_szPath, kPathMax, path); // Open refuses it
}

void CTextFile::RememberTime()
{
    if (m_pOwner)
        m_pOwner->CheckFilesChanged(0, 1, m_uFileNumber);
}

int CTextFile::MapWholeFile(const uint32_t* forceWindowed)
{
    // The switch to windowed access stays in force until Reset sets the flag back to 1.
    if (forceWindowed && *forceWindowed) {
        m_uWholeFileAccess = 0;
        return 0;
    }
    if (!m_uWholeFileAccess)
        return 0;
    int result = m_map.Open(true);
    // Callers test for 1 or 0, so the size refusal 88 is folded into 0 here; GetMapResult still
    // tells the two apart.
    return result == 88 ? 0 : result;
}

void CTextFile::Close(bool dropModel)
{
    // The destructor calls Close, and an exception leaving a destructor would end the program, so
    // none gets out of here.
    try {
        if (m_uInModel) {
            if (dropModel && m_pOwner)
                m_pOwner->DropCurrentModel();
            m_uInModel = 0;
        }
        if (m_uWholeFileAccess) {
            if (m_map.IsOpen() || m_map.GetState() != 2)
                m_map.Close();
        } else {
            m_windowed.Close();
        }
    } catch (...) {
    }
}

const uint8_t* CTextFile::GetData(uint64_t* size, uint64_t* offset, uint32_t* length, uint32_t viewMode)
{
    // In whole-file access the map starts at byte 0, so *offset is neither read nor written and
    // viewMode has no effect.
    if (m_uWholeFileAccess)
        return m_map.GetData(size, nullptr, length);
    return m_windowed.GetView(size, offset, length, false, static_cast<int>(viewMode), false);
}

uint64_t CTextFile::GetSize() const { return m_uWholeFileAccess ? m_map.GetSize() : m_windowed.GetSize64(); }

uint32_t CTextFile::IsMapped() const { return m_uWholeFileAccess ? m_map.IsOpen() : m_windowed.IsOpen(); }

const wchar_t* CTextFile::GetFileName() const
{
    return m_uWholeFileAccess ? m_map.GetPath() : m_windowed.GetFileName();
}

wxString CTextFile::GetLastError() const
{
    if (m_bPathTooLong)
        return wxString::Format("The path is longer than %u characters and cannot be opened.", unsigned(kPathMax));
    return m_map.GetLastError();
}

size_t CTextFile::ReadSample(uint8_t* buf, size_t n, uint64_t* size)
{
    // Set before the early returns, so a caller that gets 0 bytes never sees a stale size.
    if (size)
        *size = 0;
    if (!buf)
        return 0;
    if (m_uWholeFileAccess) {
        if (!m_map.IsOpen())
            return 0;
        if (size)
            *size = m_map.GetSize();
        return m_map.ReadAt(0, buf, n);
    }
    // Offset 0 asks for a view from the start of the file. The view may be shorter than n, and
    // then fewer than n bytes are copied.
    uint64_t fileSize = 0, offset = 0;
    uint32_t length = 0;
    const uint8_t* view = m_windowed.GetView(&fileSize, &offset, &length, false, 1, false);
    if (!view)
        return 0;
    if (size)
        *size = fileSize;
    size_t copy = std::min<size_t>(n, length);
    std::memcpy(buf, view, copy);
    return copy;
}

namespace {

// LF bytes in a block. Byte-wide counters in lanes of 32 (emptied before they can wrap)
// let the compiler count a vector at a time; a plain count goes a byte at a time.
uint32_t CountLineFeeds(const uint8_t* p, size_t n)
{
    constexpr size_t kLanes = 32;
    // A round is 255 * 32 = 8160 bytes, so a lane grows by at most 255, the largest value a
    // uint8_t holds.
    constexpr size_t kRound = 255 * kLanes;
    uint32_t total = 0;
    while (n >= kLanes) {
        // Rounded down to whole groups of 32: with n = 100 the round takes 96 bytes and the last 4
        // are left to the plain loop below.
        const size_t chunk = std::min(n, kRound) / kLanes * kLanes;
        uint8_t lanes[kLanes] = {};
        for (size_t i = 0; i < chunk; i += kLanes)
            for (size_t k = 0; k < kLanes; ++k)
                lanes[k] = uint8_t(lanes[k] + (p[i + k] == 0x0A));
        for (uint8_t lane : lanes)
            total += lane;
        p += chunk;
        n -= chunk;
    }
    for (size_t i = 0; i < n; ++i)
        total += p[i] == 0x0A;
    return total;
}

} // namespace

uint32_t CTextFile::CountLines(tdxProgress* progress, uint32_t* cancelled)
{
    // Answers from the cache. A finished count clears m_uCountNeeded, so even an empty file with 0
    // lines is not counted twice, while a cancelled or failed count leaves it set and the next
    // call tries again.
    if (!m_uCountNeeded || !m_szPath[0] || m_uLineCount)
        return m_uLineCount;
    // A web address is no local path to open; the answer is then the 0 still held in m_uLineCount.
    if (IsUrl(m_szPath))
        return m_uLineCount;
    // Read-only, regular files only: a named pipe must not block the count.
    uint64_t size = 0;
    wxString why;
    int fd = tdxio::OpenRegularReadOnly(m_szPath, size, why);
    if (fd < 0)
        return 0;
    // The wxFile takes over the descriptor and closes it.
    wxFile file(fd);
    uint32_t count = 0;
    if (CountLinesInFile(&file, &count, progress, cancelled) == 1) {
        m_uCountNeeded = 0;
        m_uLineCount = count;
    } else {
        m_uLineCount = 0;
    }
    file.Close();
    return m_uLineCount;
}

int CTextFile::CountLinesInFile(wxFile* file, uint32_t* countOut, tdxProgress* progress, uint32_t* cancelled)
{
    uint32_t dummy = 0;
    // The reference lets the code below count without asking each time whether the caller wants
    // the number.
    uint32_t& count = countOut ? *countOut : dummy;
    count = 0;
    if (!file || !file->IsOpened())
        return 0;
    wxFileOffset length = file->Length();
    if (length == wxInvalidOffset)
        return 0;
    uint64_t size = static_cast<uint64_t>(length);
    // An empty file is a success with 0 lines; without this return the check after the loop would
    // count one line.
    if (size == 0)
        return 1;
    constexpr size_t kPiece = 65536;
    uint8_t buffer[kPiece + 2] = {};
    uint64_t done = 0;
    uint8_t lastByte = 0;
    if (file->Seek(0) == wxInvalidOffset)
        return 0;
    while (done < size) {
        // Asked once per piece of 65536 bytes. A cancel sets the count back to 0, so no partial
        // number gets out.
        if (!KeepGoing(progress)) {
            if (cancelled)
                *cancelled = 1;
            count = 0;
            return 0;
        }
        ssize_t got = file->Read(buffer, kPiece);
        if (got <= 0 || got == wxInvalidOffset)
            break;
        count += CountLineFeeds(buffer, static_cast<size_t>(got));
        lastByte = buffer[got - 1];
        done += static_cast<uint64_t>(got);
    }
    // Adds the last line when no LF ends it: "a LF b" holds one LF and counts 2, "a LF" counts 1.
    if (lastByte != 0x0A)
        ++count;
    return 1;
}

void CTextFile::SetFormat(uint32_t code, const wxString& name)
{
    m_uFormat = code;
    m_sFormatName = name;
}

void CTextFile::Reset(uint8_t fileNumber, const wchar_t* path)
{
    // The old maps go before the new path is set. Close(false) must also run before
    // m_uWholeFileAccess is set to 1 below, because it uses the old value to find the windowed map
    // it has to close.
    m_map.Close();
    Close(false);
    CloseIndexFile();
    m_map.SetPath(path);
    StorePath(path);
    m_uFileNumber = fileNumber;
    m_uWholeFileAccess = 1;
    m_uIndexRecords = 0;
    m_uLineCount = 0;
    m_uCountNeeded = 1;
    m_uInModel = 0;
    m_uFormat = 0;
    m_sFormatName.clear();
    m_bLfOnly = 0;
}

int CTextFile::ReadByteBefore(uint64_t position, uint8_t* byte)
{
    if (!byte)
        return 0;
    if (!m_uWholeFileAccess)
        return position ? m_windowed.ReadByte64(byte, position - 1) : 0;
    uint64_t size = 0;
    // Position 0 has no byte before it. Position equal to the size is allowed and gives the last
    // byte: in a 5-byte file, position 5 reads data[4].
    if (position == 0 || position > m_map.GetSize())
        return 0;
    const uint8_t* data = m_map.GetData(&size);
    if (!data || position > size)
        return 0;
    *byte = data[position - 1];
    return 1;
}

// ---- index file -------------------------------------------------------------------------

int CTextFile::CreateIndexName()
{
    if (!m_pOwner)
        return 0;
    wxString path;
    int fd = m_pOwner->MakeTempFile(path);
    if (fd < 0)
        return 0;
    ::close(fd); // the index file is created afresh by CreateIndexFile
    // The file made with the name still exists. CreateIndexFile removes it before its exclusive
    // open, and CloseIndexFile removes it when no index was ever created.
    m_sIndexPath = path;
    return 1;
}

namespace {

void CloseAndRemove(FILE*& file, const wxString& path)
{
    // Setting the caller's pointer to null makes a second call harmless, since the stream is then
    // not closed again. The path is left for the caller to clear.
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    if (!path.empty())
        ::unlink(path.fn_str()); // the link itself, never what it points at
}

} // namespace

int CTextFile::CreateIndexFile()
{
    // Must come before the open: O_EXCL fails while a file of that name exists, be it the one from
    // CreateIndexName or an earlier index.
    CloseAndRemove(m_pIndexFile, m_sIndexPath);
    if (m_sIndexPath.empty())
        return 0;
    // Created afresh, private, and never through a link planted at the name meanwhile.
    int fd = ::open(m_sIndexPath.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    m_pIndexFile = ::fdopen(fd, "rb+");
    // Until fdopen succeeds the descriptor belongs to this method, so it is closed by hand;
    // afterwards fclose does it.
    if (!m_pIndexFile) {
        ::close(fd);
        return 0;
    }
    m_uIndexRecords = 0;
    // Lines are numbered from 1, so record 0 is a zero placeholder. Eight words are needed because
    // kStoredWords reaches index 7.
    uint32_t zero[8] = {};
    WriteIndexRecord(0, zero);
    return 1;
}

int CTextFile::CloseIndexFile()
{
    if (m_sIndexPath.empty()) {
        CloseAndRemove(m_pIndexFile, m_sIndexPath);
        return 0;
    }
    CloseAndRemove(m_pIndexFile, m_sIndexPath);
    // With the name gone, CreateIndexName has to run again before CreateIndexFile can succeed.
    m_sIndexPath.clear();
    return 1;
}

namespace {
// Position in the stored record to word of the memory record. Word 0 is not stored, and 7 words of
// 4 bytes make the 28 of kRecordSize.
constexpr int kStoredWords[7] = {2, 1, 3, 4, 5, 6, 7};
constexpr long kRecordSize = 28;
} // namespace

int CTextFile::WriteIndexRecord(uint32_t number, const uint32_t* record)
{
    if (!m_pIndexFile || !record)
        return 0;
    if (std::fseek(m_pIndexFile, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(m_pIndexFile);
    uint8_t zeros[kRecordSize] = {};
    // Fills a gap with zero records: when the file holds 1 record and number is 3, records 1 and 2
    // are written as zeros, then record 3 goes to byte 84.
    for (long have = end / kRecordSize; have < static_cast<long>(number); ++have)
        if (std::fwrite(zeros, 1, kRecordSize, m_pIndexFile) != size_t(kRecordSize))
            return 0;
    if (std::fseek(m_pIndexFile, static_cast<long>(number) * kRecordSize, SEEK_SET) != 0)
        return 0;
    uint8_t bytes[kRecordSize];
    for (int i = 0; i < 7; ++i) {
        uint32_t w = record[kStoredWords[i]];
        // Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    if (std::fwrite(bytes, 1, kRecordSize, m_pIndexFile) != size_t(kRecordSize))
        return 0;
    std::fflush(m_pIndexFile);
    // Rewriting an earlier record must not lower the count, hence the maximum.
    m_uIndexRecords = std::max(m_uIndexRecords, number + 1);
    return 1;
}

int CTextFile::ReadIndexRecord(uint32_t number, uint32_t* record)
{
    if (!m_pIndexFile || !record)
        return 0;
    if (std::fseek(m_pIndexFile, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(m_pIndexFile);
    if (static_cast<long>(number) * kRecordSize >= end)
        return 0;
    // C requires a seek between writing and reading on the same stream, so the seeks here do more
    // than set the position.
    if (std::fseek(m_pIndexFile, static_cast<long>(number) * kRecordSize, SEEK_SET) != 0)
        return 0;
    uint8_t bytes[kRecordSize];
    if (std::fread(bytes, 1, kRecordSize, m_pIndexFile) != size_t(kRecordSize))
        return 0;
    for (int i = 0; i < 7; ++i) {
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w |= uint32_t(bytes[i * 4 + k]) << (8 * k);
        // Word 0 of the caller's record keeps its old value, as it has no place in the file.
        record[kStoredWords[i]] = w;
    }
    return 1;
}

void CTextFile::ClearIndexRecord(uint32_t* record)
{
    if (record)
        std::fill(record, record + 6, 0u);
}

uint32_t CTextFile::GetIndexRecordCount()
{
    if (!m_uInModel && !IsIndexReady())
        return 0;
    return m_uIndexRecords;
}

int CTextFile::GetIndexedLine(uint32_t line, uint32_t* record)
{
    if (line == 0 || line > m_uIndexRecords || !record)
        return 0;
    if (!m_uInModel && !IsIndexReady())
        return 0;
    // The record is left untouched here; 1 just says that the line number is within the index.
    if (m_uWholeFileAccess)
        return 1;
    if (!ReadIndexRecord(line, record))
        return 0;
    // Word 3 is taken as the line's byte position, and success also needs a view at that position.
    uint64_t size = 0, offset = record[3];
    uint32_t length = 0;
    const uint8_t* view = m_windowed.GetView(&size, &offset, &length, false, 1, false);
    if (!view)
        return 0;
    // Word 0 carries the line's address in the view on 32-bit builds only; keep the offset.
    record[0] = static_cast<uint32_t>(offset);
    return 1;
}
