// Loading a file into the model: the file's bytes become UTF-8 line nodes.
#include "engine/file/CTextFile.h"
#include "engine/EngineHost.h"
#include "engine/model/TextModel.h"
#include "engine/model/tdxLineHash.h"
#include "engine/file/tdxMapFile.h"
#include "engine/support/tdxOutcome.h"
#include "engine/support/tdxProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/intl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum LoadClass {
    LC_CODE_PAGE,   // converted, lines end at LF
    LC_COPY,        // UTF-8 copied, lines end at LF, a leading BOM dropped
    LC_LINE_END,    // converted, a lone CR ends a line too
    LC_UTF8_LINE_END, // UTF-8 copied, a lone CR ends a line too, a leading BOM dropped
};

void ClassOf(uint32_t nCode, LoadClass& cls, int& nStep)
{
    nStep = 1;
    switch (nCode) {
    case 1:
        cls = LC_CODE_PAGE;
        nStep = 2;
        break;
    case 2:
        cls = LC_COPY;
        break;
    case 3:
    case 7:
        cls = LC_LINE_END;
        break;
    case 4:
        cls = LC_LINE_END;
        nStep = 2;
        break;
    case 5:
        cls = LC_UTF8_LINE_END;
        break;
    default:
        cls = LC_CODE_PAGE;
        break;
    }
}

constexpr size_t kLineBuffer = 0x1000a;
constexpr size_t kSpoolAbove = 65535;
constexpr size_t kDecodePiece = 4096; // source bytes per decoder call (even: whole 16-bit units)

bool WriteAll(int fd, const uint8_t* p, size_t n)
{
    while (n) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Reads n bytes from the start of the file and leaves it at its start.
bool ReadFromStart(int fd, char* p, size_t n)
{
    size_t nDone = 0;
    while (nDone < n) {
        ssize_t r = ::pread(fd, p + nDone, n - nDone, off_t(nDone));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        nDone += size_t(r);
    }
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

// Whether the byte at offset nAt of a buffer of nHave bytes that starts on a unit is the
// low byte of a 16-bit unit whose high byte is 0, i.e. the unit is that 7-bit character;
// nUnit gets the unit's offset.
inline bool IsSevenBitUnit(const uint8_t* b, size_t nAt, size_t nHave, bool bBigEndian, size_t& nUnit)
{
    if (bBigEndian) {
        if (!(nAt & 1) || b[nAt - 1] != 0)
            return false;
        nUnit = nAt - 1;
    } else {
        if ((nAt & 1) || nAt + 1 >= nHave || b[nAt + 1] != 0)
            return false;
        nUnit = nAt;
    }
    return true;
}

inline uint32_t CountBits(uint64_t n)
{
    return n ? uint32_t(__builtin_popcountll(n)) : 0; // TABs are rare: skip the count
}

// Bit masks of one block of up to 64 bytes: bit i stands for byte i.
struct BlockMasks {
    uint64_t nLf = 0, nTab = 0, nCr = 0, nHigh = 0;
};

#if defined(__SSE2__)
inline uint64_t Mask16(__m128i v, __m128i c)
{
    return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))) & 0xFFFF);
}
#endif

__attribute__((always_inline)) inline BlockMasks MaskBlock(const uint8_t* p, size_t n)
{
    alignas(16) uint8_t tmp[64];
    if (n < 64) {
        std::memset(tmp, 0, sizeof tmp); // 0 is none of the bytes looked for
        std::memcpy(tmp, p, n);
        p = tmp;
    }
    BlockMasks m;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r');
    __m128i v[4];
    // Most blocks hold no TAB, CR or byte above 0x7F: one test for the three (a signed byte
    // below a space that is no LF), and their masks only where one may be.
    const __m128i space = _mm_set1_epi8(' ');
    __m128i rare = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i isLf = _mm_cmpeq_epi8(v[i], lf);
        m.nLf |= uint64_t(uint32_t(_mm_movemask_epi8(isLf)) & 0xFFFF) << (16 * i);
        rare = _mm_or_si128(rare, _mm_andnot_si128(isLf, _mm_cmplt_epi8(v[i], space)));
    }
    if (_mm_movemask_epi8(rare) != 0) {
        for (int i = 0; i < 4; ++i) {
            int sh = 16 * i;
            m.nTab |= Mask16(v[i], tab) << sh;
            m.nCr |= Mask16(v[i], cr) << sh;
            m.nHigh |= uint64_t(uint32_t(_mm_movemask_epi8(v[i])) & 0xFFFF) << sh;
        }
    }
#else
    for (int i = 0; i < 64; ++i) {
        uint64_t bit = uint64_t(1) << i;
        m.nLf |= p[i] == '\n' ? bit : 0;
        m.nTab |= p[i] == '\t' ? bit : 0;
        m.nCr |= p[i] == '\r' ? bit : 0;
        m.nHigh |= p[i] & 0x80 ? bit : 0;
    }
#endif
    return m;
}

// One line found by the scanner: [pStart, pStop) with its terminator; a
// line ended by a lone CR (bCrEnd) has no LF in the bytes.
struct ScannedLine {
    const uint8_t* pStart;
    const uint8_t* pStop;
    uint32_t nTabs;
    bool bCr;       // holds a CR byte
    bool bHigh;     // holds a byte above 0x7F
    bool bCrEnd;    // ended by a lone CR
};

// Calls on(line) for every line of [p, pEnd); lines end at LF, and with
// bCrEnds also at a CR that no LF follows. Stops when on answers false.
template <class OnLine>
bool ForEachLine(const uint8_t* p, const uint8_t* pEnd, bool bCrEnds, OnLine on)
{
    const uint8_t* pLine = p;
    uint32_t nTabs = 0;
    bool bCr = false, bHigh = false;
    const size_t nAll = size_t(pEnd - p);
    for (size_t nOff = 0; nOff < nAll; nOff += 64) {
        const uint8_t* pBase = p + nOff;
        size_t n = nAll - nOff < 64 ? nAll - nOff : 64;
        BlockMasks m = MaskBlock(pBase, n);
        uint64_t nEnds = m.nLf, nLoneCr = 0;
        if (bCrEnds && m.nCr) {
            uint64_t nNextLf = m.nLf >> 1;
            if (n == 64 && nOff + 64 < nAll && pBase[64] == '\n')
                nNextLf |= uint64_t(1) << 63;
            nLoneCr = m.nCr & ~nNextLf;
            nEnds |= nLoneCr;
        }
        uint64_t nDone = 0; // bits of the block before the current line
        while (nEnds) {
            int b = __builtin_ctzll(nEnds);
            uint64_t nUpTo = b == 63 ? ~uint64_t(0) : (uint64_t(2) << b) - 1;
            uint64_t nSeg = nUpTo & ~nDone;
            ScannedLine line;
            line.pStart = pLine;
            line.pStop = pBase + b + 1;
            line.nTabs = nTabs + CountBits(m.nTab & nSeg);
            line.bCr = bCr || (m.nCr & nSeg);
            line.bHigh = bHigh || (m.nHigh & nSeg);
            line.bCrEnd = (nLoneCr >> b) & 1;
            if (!on(line))
                return false;
            nTabs = 0;
            bCr = bHigh = false;
            nDone = nUpTo;
            pLine = line.pStop;
            nEnds &= nEnds - 1;
        }
        uint64_t nRest = ~nDone;
        nTabs += CountBits(m.nTab & nRest);
        bCr = bCr || (m.nCr & nRest);
        bHigh = bHigh || (m.nHigh & nRest);
    }
    if (pLine < pEnd) {
        ScannedLine line{pLine, pEnd, nTabs, bCr, bHigh, false};
        return on(line);
    }
    return true;
}

} // namespace

// One load of one slot: reuses the slot's nodes in order, takes new ones
// beyond them, and puts the texts into a new pool.
class tdxLineLoader {
public:
    tdxLineLoader(CText3ModeResultWrapper& model, uint8_t f, uint64_t nSizeHint)
        : m_model(model), m_slot(model.m_aSlot[f]), m_f(f)
    {
        // The texts in use move aside until the load has replaced them. A
        // pool that holds nothing (a load that failed before its first
        // line) is dropped instead, so the texts in use stay.
        if (m_slot.m_pTexts && m_slot.m_pTexts->GetBytes() == 0 && m_slot.m_pPrevTexts)
            m_slot.m_pTexts.reset();
        else
            m_slot.m_pPrevTexts = std::move(m_slot.m_pTexts);
        m_slot.m_pTexts.reset(new (std::nothrow) tdxTextPool(size_t(std::min<uint64_t>(nSizeHint, SIZE_MAX / 2))));
        m_pTexts = m_slot.m_pTexts.get();
        m_pPrev = m_slot.m_pPrevTexts.get();
        m_pTail = m_slot.m_pList;
        // The line array grows with the list as the lines are linked, while their nodes are
        // in the cache, instead of by a walk over the whole list after the load. A loader
        // that cannot start leaves it as it is.
        if (m_pTexts) {
            m_slot.m_bLinesIndexed = false;
            m_slot.m_lines.Clear();
            m_bIndexing = !m_pTail || m_slot.m_lines.Append(m_pTail);
        }
    }

    bool Ok() const { return m_pTexts != nullptr; }
    int32_t GetLineCount() const { return m_nLines; }

    // A line from contiguous bytes, optionally followed by an added LF (bLfAdded: the
    // bytes already end with one). bScanned: the line scanner cut the bytes, so no LF
    // stands before their last byte.
    bool Emit(const uint8_t* p, size_t n, uint32_t nTabs, bool bCr, bool bAddLf, bool bLfAdded = false,
              bool bScanned = false)
    {
        size_t nLen = n + (bAddLf ? 1 : 0);
        if (nLen > UINT32_MAX)
            return false;
        char* pText = m_pTexts->Alloc(nLen + 1);
        if (!pText)
            return false;
        if (n)
            std::memcpy(pText, p, n);
        if (bAddLf)
            pText[n] = '\n';
        pText[nLen] = 0;
        return Link(pText, uint32_t(nLen), nTabs, bCr, bAddLf || bLfAdded, bScanned);
    }

    // A line of nUnits 16-bit units that are all below 0x80: one byte each.
    bool EmitNarrow(const uint8_t* p, size_t nUnits, bool bBigEndian, uint32_t nTabs, bool bCr)
    {
        if (nUnits > UINT32_MAX)
            return false;
        char* pText = m_pTexts->Alloc(nUnits + 1);
        if (!pText)
            return false;
        const uint8_t* pLow = p + (bBigEndian ? 1 : 0);
        for (size_t i = 0; i < nUnits; ++i)
            pText[i] = char(pLow[2 * i]);
        pText[nUnits] = 0;
        return Link(pText, uint32_t(nUnits), nTabs, bCr);
    }

    // A line of nLen bytes, read back from the start of the spool file.
    bool EmitSpooled(int fd, size_t nLen, uint32_t nTabs, bool bCr, bool bLfAdded)
    {
        if (nLen > UINT32_MAX)
            return false;
        char* pText = m_pTexts->Alloc(nLen + 1);
        if (!pText || !ReadFromStart(fd, pText, nLen))
            return false;
        pText[nLen] = 0;
        return Link(pText, uint32_t(nLen), nTabs, bCr, bLfAdded);
    }

    // The slot's list head, made when no line has made it (an empty file's first load).
    bool MakeHead()
    {
        if (m_pTail)
            return true;
        stTextLine* pHead = m_model.NewLineNode(m_f);
        if (!pHead)
            return false;
        m_slot.m_pList = m_pTail = pHead;
        m_bIndexing = m_slot.m_lines.Append(pHead);
        return true;
    }

    // Line count, nodes of an earlier longer content released, list ended.
    void Finish()
    {
        m_slot.m_nLineCount = m_nLines;
        if (m_pTail) {
            stTextLine* p = m_pTail->m_pNext;
            m_pTail->m_pNext = nullptr;
            while (p) {
                stTextLine* pNext = p->m_pNext;
                m_model.FreeLineNode(m_f, p);
                p = pNext;
            }
        }
        // A three-way copy of slot 1 may still share the texts of the load
        // before; any other slot's old texts go now.
        if (!(m_model.m_bThreeWay && m_f == 1))
            m_slot.m_pPrevTexts.reset();
        m_slot.m_nNeedsLoad = 0;
        // The line array: the head, then the nodes in the order they were linked; made
        // afresh when it could not keep up.
        if (m_bIndexing && m_slot.m_pList && m_slot.m_lines.Size() == m_nLines + 1 &&
            m_slot.m_lines.At(0) == m_slot.m_pList) {
            m_slot.m_lines.Finish();
            m_slot.m_bLinesIndexed = true;
        } else {
            m_model.BuildLineArray(m_f);
        }
        // The pools have stopped growing: the ends of their blocks need not stay resident.
        if (m_pTexts)
            m_pTexts->Trim();
        m_slot.m_nodes.Trim();
    }

private:
    // bLfAdded: the text's final LF is the loader's, after a lone CR; the save leaves it out.
    // bScanned: the text holds no LF before its last byte.
    bool Link(char* pText, uint32_t nLen, uint32_t nTabs, bool bCr, bool bLfAdded = false, bool bScanned = false)
    {
        if (m_nLines == INT32_MAX)
            return false; // more lines than a slot can count
        stTextLine* p = m_pTail ? m_pTail->m_pNext : nullptr;
        if (p) {
            // Texts of the load before go with their pool.
            if (p->m_pText && !(m_pPrev && m_pPrev->Owns(p->m_pText)))
                m_model.FreeLineText(m_f, p->m_pText);
            CText3ModeResultWrapper::FreeEdit(p->m_pEdit);
            stTextLine* pNext = p->m_pNext;
            std::memset(p, 0, sizeof *p);
            p->m_pNext = pNext;
        } else {
            p = m_slot.m_nodes.Alloc(); // the line array is marked out of date already
            if (!p)
                return false;
        }
        p->m_nLength = nLen;
        p->m_nTabs = nTabs;
        p->m_pText = pText;
        // The differ's hash, while the bytes are still in the cache. A text with an LF
        // before its end (a converter made one) is left to the differ.
        const void* pLf = bScanned ? (nLen && pText[nLen - 1] == '\n' ? pText + nLen - 1 : nullptr)
                                   : nLen ? std::memchr(pText, '\n', nLen) : nullptr;
        const uint32_t nBefore = pLf ? uint32_t(static_cast<const char*>(pLf) - pText) : nLen;
        if (!pLf || nBefore + 1 == nLen) {
            p->m_nHash = tdxLineHash(reinterpret_cast<const unsigned char*>(pText), nBefore);
            p->m_nHashed = pLf ? LH_LF_LAST : LH_NO_LF;
        }
        p->m_nFlags = uint8_t((bCr ? TL_HAS_CR : 0) | (bLfAdded ? TL_LF_ADDED : 0));
        if (m_pTail) {
            m_pTail->m_pNext = p;
            m_pTail = p;
        } else {
            m_model.AppendLineNode(m_f, p, m_pTail);
            if (m_pTail != p)
                return false; // no dummy head could be made
            m_bIndexing = m_slot.m_lines.Append(m_slot.m_pList);
        }
        m_bIndexing = m_bIndexing && m_slot.m_lines.Append(p);
        ++m_nLines;
        return true;
    }

    CText3ModeResultWrapper& m_model;
    stModelSlot& m_slot;
    uint8_t m_f;
    tdxTextPool* m_pTexts = nullptr;
    tdxTextPool* m_pPrev = nullptr;
    stTextLine* m_pTail = nullptr;
    int32_t m_nLines = 0;
    bool m_bIndexing = false; // the line array holds the head and every line linked
};

// Where the loader's bytes come from: one region after another, each made
// of whole lines (it ends after an LF) except the last one.
class tdxByteSource {
public:
    virtual ~tdxByteSource() = default;
    // 1 with the next region, 0 at the end, -1 when the bytes cannot be read.
    virtual int Next(const uint8_t*& p, const uint8_t*& pEnd, bool& bLast) = 0;
};

namespace {

// Bytes already in memory: one region.
class tdxSpanSource : public tdxByteSource {
public:
    tdxSpanSource(const uint8_t* p, uint64_t n) : m_p(p), m_n(n) {}
    int Next(const uint8_t*& p, const uint8_t*& pEnd, bool& bLast) override
    {
        if (m_bDone)
            return 0;
        m_bDone = true;
        p = m_p;
        pEnd = m_p + m_n;
        bLast = true;
        return 1;
    }

private:
    const uint8_t* m_p;
    uint64_t m_n;
    bool m_bDone = false;
};

// A compared file read piece by piece into one reused buffer: the loader
// never holds the whole file beside its lines. A line longer than a piece
// grows the buffer.
class tdxFileSource : public tdxByteSource {
public:
    static constexpr size_t kPiece = 1 << 20;

    // nStep 2: 16-bit text (bBigEndian for its byte order), whose pieces
    // end after an LF unit.
    tdxFileSource(tdxMapFile& map, uint64_t nSize, int nStep = 1, bool bBigEndian = false)
        : m_map(map), m_nSize(nSize), m_nStep(nStep), m_bBigEndian(bBigEndian)
    {
    }

    int Next(const uint8_t*& p, const uint8_t*& pEnd, bool& bLast) override
    {
        if (m_nOffset >= m_nSize && !m_nCarry)
            return 0;
        if (m_nCarry && m_nCarryAt)
            std::memmove(m_buf.data(), m_buf.data() + m_nCarryAt, m_nCarry);
        m_nCarryAt = 0;
        size_t nHave = m_nCarry;
        m_nCarry = 0;
        // Carried bytes hold no line end (one byte back: the LF byte of a 16-bit
        // unit whose second byte was not read yet), so each byte is searched once
        // however long a line grows.
        size_t nScanFrom = nHave ? nHave - 1 : 0;
        for (;;) {
            uint64_t nLeft = m_nSize - m_nOffset;
            size_t n = nLeft < kPiece ? size_t(nLeft) : kPiece;
            try {
                if (m_buf.size() < nHave + n)
                    m_buf.resize(nHave + n);
            } catch (const std::bad_alloc&) {
                m_bFailed = true;
                return -1;
            }
            if (n && m_map.ReadAt(m_nOffset, m_buf.data() + nHave, n) != n) {
                m_bFailed = true; // the file shrank or cannot be read
                return -1;
            }
            m_nOffset += n;
            nHave += n;
            bLast = m_nOffset >= m_nSize;
            size_t nWhole = nHave;
            if (!bLast) {
                nWhole = LastLineEnd(nHave, nScanFrom);
                if (!nWhole) {
                    nScanFrom = nHave - 1;
                    continue; // no line ends yet: read on
                }
            }
            m_nCarryAt = nWhole;
            m_nCarry = nHave - nWhole;
            p = m_buf.data();
            pEnd = p + nWhole;
            return 1;
        }
    }

    bool Failed() const { return m_bFailed; }

private:
    // Bytes up to and with the last LF (unit) of the first nHave, 0 for none;
    // only LF bytes at nFrom or later are looked at. The buffer always starts
    // on a unit.
    size_t LastLineEnd(size_t nHave, size_t nFrom) const
    {
        const uint8_t* b = m_buf.data();
        size_t n = nHave;
        while (n > nFrom) {
            const void* pLf = memrchr(b + nFrom, '\n', n - nFrom);
            if (!pLf)
                return 0;
            size_t nAt = size_t(static_cast<const uint8_t*>(pLf) - b);
            size_t nUnit;
            if (m_nStep == 1)
                return nAt + 1;
            if (IsSevenBitUnit(b, nAt, nHave, m_bBigEndian, nUnit))
                return nUnit + 2;
            n = nAt;
        }
        return 0;
    }

    tdxMapFile& m_map;
    uint64_t m_nSize;
    int m_nStep;
    bool m_bBigEndian;
    bool m_bFailed = false;
    uint64_t m_nOffset = 0;
    std::vector<uint8_t> m_buf;
    size_t m_nCarryAt = 0;
    size_t m_nCarry = 0;
};

} // namespace

int CText3ModeResultWrapper::LoadData(uint8_t f, const uint8_t* pData, uint64_t nSize, uint32_t nCode,
                                      int nFileNumber, const wxString& strSpoolPath)
{
    // Bytes that could not be delivered for a non-empty file are a failure,
    // not an empty file.
    if (!pData && nSize)
        return -1;
    tdxSpanSource src(pData, nSize);
    return LoadFrom(f, src, nSize, nCode, nFileNumber, strSpoolPath);
}

namespace {

// The main loop of one load: the bytes of each region become lines of the line loader,
// converted by the format's class. Each line is built in a fixed buffer; a line longer
// than the spool threshold goes through the spool file. Lives on the stack of LoadFrom,
// which has done the preparation.
class tdxLoadLoop {
public:
    tdxLoadLoop(tdxEngineOwner& owner, tdxLineLoader& lines, int fdSpool, uint32_t nCode, LoadClass cls, int nStep,
                int nCodePage)
        : m_owner(owner), m_lines(lines), m_fdSpool(fdSpool), m_nCode(nCode), m_cls(cls), m_nStep(nStep),
          m_nCodePage(nCodePage), m_bDirect(cls == LC_COPY || cls == LC_UTF8_LINE_END),
          m_bCrEnds(cls == LC_LINE_END || cls == LC_UTF8_LINE_END),
          m_bAscii(!m_bDirect && owner.IsAsciiIdentity(nCode)), m_bBigEndian(nCode == 4)
    {
    }

    // Converted classes: whole 7-bit lines are taken as they are when the code keeps
    // 7-bit text; other lines go through the page's buffer decoder a line at a time, or,
    // when the page has none, through its converters one character at a time. False when
    // the line buffer cannot be had.
    bool Start()
    {
        if (m_bDirect)
            return true;
        m_pDecoder = m_owner.NewLineDecoder(m_nCode, m_nCodePage);
        // Room for one decoded piece beyond the spool threshold.
        m_pBuffer.reset(new (std::nothrow)
                            uint8_t[kLineBuffer + (m_pDecoder ? tdxUtf8Decoder::MaxOutput(kDecodePiece) : 0)]);
        m_pBuf = m_pBuffer.get();
        return m_pBuf != nullptr;
    }

    // Every region of the source; bBom is set when UTF-8 text starts with a mark.
    tdxOutcome Run(tdxByteSource& src, uint64_t nSize, uint8_t& bBom, tdxProgress& progress)
    {
        tdxOutcome nResult = tdxOk;
        if (nSize) {
            bool bFirst = true, bLast = false;
            const uint8_t* p = nullptr;
            int rc;
            uint64_t nRead = 0;
            while ((rc = src.Next(p, m_pEnd, bLast)) == 1) {
                nRead += uint64_t(m_pEnd - p);
                // A mark at the first byte of UTF-8 text is the file's encoding, not its text.
                if (bFirst && m_bDirect && m_pEnd - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
                    bBom = 1;
                    p += 3;
                }
                bFirst = false;
                if (!Region(p)) {
                    nResult = tdxStopped;
                    break;
                }
                // The step's figure follows the bytes read (the progress posts whole percents).
                progress.Update(nRead);
            }
            if (rc < 0)
                nResult = tdxStopped;
        }
        // A character cut by the end of the file becomes U+FFFD.
        if (m_pDecoder && nResult == tdxOk) {
            size_t w = m_pDecoder->Decode(nullptr, 0, m_pBuf + m_nInBuf, true);
            m_nInBuf += w;
            m_nLineLen += w;
        }
        // Bytes gathered without a terminator are the last line, also when the load
        // stopped early. A final line end ends the last line and starts none: the file's
        // lines are the lines it has. Source read without any text (a byte-order mark
        // alone, which converts to nothing) is a line only after other lines.
        if (m_nLineLen || m_bSpooled || (m_bOpen && nResult == tdxOk && m_lines.GetLineCount() > 0)) {
            if (!Store())
                nResult = tdxStopped;
        }
        return nResult;
    }

private:
    unsigned UnitAt(const uint8_t* q) const
    {
        if (m_nStep == 1)
            return *q;
        return m_bBigEndian ? unsigned(q[0]) << 8 | q[1] : unsigned(q[1]) << 8 | q[0];
    }

    // The first 16-bit unit of [a, b) that is the 7-bit character ch, or b; a starts on a unit.
    const uint8_t* FindUnit(const uint8_t* a, const uint8_t* b, uint8_t ch) const
    {
        for (const uint8_t* s = a; s < b;) {
            const auto* h = static_cast<const uint8_t*>(std::memchr(s, ch, size_t(b - s)));
            if (!h)
                break;
            size_t nUnit;
            if (IsSevenBitUnit(a, size_t(h - a), size_t(b - a), m_bBigEndian, nUnit))
                return a + nUnit;
            s = h + 1;
        }
        return b;
    }

    // The gathered line to the line loader; the line state starts afresh.
    bool Store()
    {
        bool bOk;
        if (m_bSpooled)
            bOk = WriteAll(m_fdSpool, m_pBuf, m_nInBuf) &&
                  m_lines.EmitSpooled(m_fdSpool, m_nLineLen, m_nTabs, m_bCr, m_bLfAdded);
        else
            bOk = m_lines.Emit(m_pBuf, m_nInBuf, m_nTabs, m_bCr, false, m_bLfAdded);
        m_nInBuf = m_nLineLen = 0;
        m_nTabs = 0;
        m_bCr = m_bSpooled = m_bOpen = m_bLfAdded = false;
        return bOk;
    }

    // The buffer to the spool file once it holds more than the threshold.
    bool Spill()
    {
        if (m_nInBuf <= kSpoolAbove)
            return true;
        if (!WriteAll(m_fdSpool, m_pBuf, m_nInBuf))
            return false;
        m_bSpooled = true;
        m_nInBuf = 0;
        return true;
    }

    // [q, qEnd) through the decoder, a line at a time; false when the load stops. Lines
    // are split on the source units, so no character is cut at a line end; a lone CR
    // that ends a line gets an LF, as the converters add it.
    bool Decoded(const uint8_t* q, const uint8_t* qEnd)
    {
        // The next LF (unit) at or after q, or qEnd for none. Lines split at lone CRs
        // before it find it again without a search, so a long run of CR-ended lines is
        // scanned once, not once per line.
        const uint8_t* pNextLf = nullptr;
        while (q < qEnd) {
            const uint8_t* r = q;
            bool bLineEnd = false, bAddLf = false;
            if (m_nStep == 1) {
                if (!pNextLf || pNextLf < q) {
                    const void* h = std::memchr(q, '\n', size_t(qEnd - q));
                    pNextLf = h ? static_cast<const uint8_t*>(h) : qEnd;
                }
                const uint8_t* pLf = pNextLf < qEnd ? pNextLf : nullptr;
                r = pLf ? pLf + 1 : qEnd;
                bLineEnd = pLf != nullptr;
                for (auto* pCr = static_cast<const uint8_t*>(std::memchr(q, '\r', size_t(r - q))); pCr;
                     pCr = static_cast<const uint8_t*>(std::memchr(pCr + 1, '\r', size_t(r - pCr - 1)))) {
                    m_bCr = true;
                    if (!m_bCrEnds)
                        break;
                    if (pCr + 1 >= m_pEnd || pCr[1] != '\n') {
                        r = pCr + 1;
                        bLineEnd = bAddLf = true;
                        break;
                    }
                }
                m_nTabs += uint32_t(std::count(q, r, uint8_t('\t')));
            }
            if (m_nStep == 2) {
                if (!pNextLf || pNextLf < q)
                    pNextLf = FindUnit(q, qEnd, '\n');
                const uint8_t* pLf = pNextLf;
                r = pLf < qEnd ? pLf + 2 : qEnd;
                bLineEnd = pLf < qEnd;
                for (const uint8_t* pCr = FindUnit(q, r, '\r'); pCr < r; pCr = FindUnit(pCr + 2, r, '\r')) {
                    m_bCr = true;
                    if (!m_bCrEnds)
                        break;
                    if (pCr + 2 >= m_pEnd || UnitAt(pCr + 2) != '\n') {
                        r = pCr + 2;
                        bLineEnd = bAddLf = true;
                        break;
                    }
                }
                for (const uint8_t* pTab = FindUnit(q, r, '\t'); pTab < r; pTab = FindUnit(pTab + 2, r, '\t'))
                    ++m_nTabs;
            }
            while (q < r) {
                size_t n = std::min(size_t(r - q), kDecodePiece);
                size_t w = m_pDecoder->Decode(q, n, m_pBuf + m_nInBuf, false);
                q += n;
                m_nInBuf += w;
                m_nLineLen += w;
                if (!Spill())
                    return false;
            }
            if (bAddLf) {
                m_pBuf[m_nInBuf++] = '\n';
                ++m_nLineLen;
                m_bLfAdded = true;
                if (!Spill())
                    return false;
            }
            m_bOpen = !bLineEnd;
            if (bLineEnd && !Store())
                return false;
        }
        return true;
    }

    // One character at a time over [q, qEnd); false when the load stops.
    bool Chars(const uint8_t* q, const uint8_t* qEnd)
    {
        if (m_pDecoder)
            return Decoded(q, qEnd);
        while (q < qEnd) {
            unsigned c = UnitAt(q);
            bool bLineEnd = false;
            if (c == '\n') {
                bLineEnd = true;
            } else if (c == '\t') {
                ++m_nTabs;
            } else if (c == '\r') {
                m_bCr = true;
                if (m_bCrEnds)
                    bLineEnd = q + m_nStep >= m_pEnd || UnitAt(q + m_nStep) != '\n';
            }
            int n;
            if (m_bAscii && c < 0x80 && c != '\r') {
                m_pBuf[m_nInBuf] = uint8_t(c);
                n = 1;
                q += m_nStep;
            } else {
                const uint8_t* pSrc = q;
                uint8_t* pOut = m_pBuf + m_nInBuf;
                n = m_cls == LC_LINE_END
                        ? m_owner.ConvertCharToUtf8(pSrc, m_pEnd, pOut, m_nCode, m_nStep)
                        : m_owner.ConvertCharToUtf8Ex(pSrc, m_pEnd, pOut, m_nCode, m_nStep, m_nCodePage);
                if (n < 0)
                    return false;
                // The converter adds an LF after a CR; a CR that an LF follows does not
                // end the line and keeps no added LF.
                if (c == '\r' && m_bCrEnds && !bLineEnd && n >= 2 && m_pBuf[m_nInBuf + size_t(n) - 1] == '\n')
                    --n;
                else if (c == '\r' && bLineEnd && n >= 2 && m_pBuf[m_nInBuf + size_t(n) - 1] == '\n')
                    m_bLfAdded = true;
                q = pSrc > q ? pSrc : q + m_nStep;
            }
            m_nInBuf += size_t(n);
            m_nLineLen += size_t(n);
            if (!Spill())
                return false;
            m_bOpen = !bLineEnd;
            if (bLineEnd && !Store())
                return false;
        }
        return true;
    }

    // 16-bit text of a code that keeps 7-bit text: lines of 7-bit units are narrowed
    // straight into their text; the others are converted.
    bool NarrowRegion(const uint8_t* p)
    {
        const uint8_t* q = p;
        while (q < m_pEnd) {
            const uint8_t* pLf = FindUnit(q, m_pEnd, '\n');
            const uint8_t* pStop = pLf < m_pEnd ? pLf + 2 : m_pEnd; // after the LF unit, or the end
            size_t nUnits = size_t(pStop - q) / 2;
            bool bPlain = m_nLineLen == 0 && !m_bSpooled && !m_bOpen;
            uint32_t nLineTabs = 0;
            bool bLineCr = false;
            const uint8_t* pLow = q + (m_bBigEndian ? 1 : 0);
            const uint8_t* pHigh = q + (m_bBigEndian ? 0 : 1);
            for (size_t i = 0; bPlain && i < nUnits; ++i) {
                uint8_t lo = pLow[2 * i];
                if (pHigh[2 * i] || lo >= 0x80)
                    bPlain = false;
                nLineTabs += lo == '\t';
                bLineCr = bLineCr || lo == '\r';
            }
            if (bPlain && !(m_bCrEnds && bLineCr) && size_t(pStop - q) % 2 == 0) {
                if (!m_lines.EmitNarrow(q, nUnits, m_bBigEndian, nLineTabs, bLineCr))
                    return false;
            } else if (!Chars(q, pStop)) {
                return false;
            }
            q = pStop;
        }
        return true;
    }

    // One region of whole lines (the last may end without a terminator).
    bool Region(const uint8_t* p)
    {
        if (m_bDirect)
            return ForEachLine(p, m_pEnd, m_bCrEnds, [&](const ScannedLine& line) {
                return m_lines.Emit(line.pStart, size_t(line.pStop - line.pStart), line.nTabs, line.bCr,
                                    line.bCrEnd, false, true);
            });
        if (m_bAscii && m_nStep == 1)
            return ForEachLine(p, m_pEnd, false, [&](const ScannedLine& line) {
                if (!line.bHigh && !(m_bCrEnds && line.bCr) && m_nLineLen == 0 && !m_bSpooled && !m_bOpen) {
                    return m_lines.Emit(line.pStart, size_t(line.pStop - line.pStart), line.nTabs, line.bCr,
                                        false, false, true);
                }
                return Chars(line.pStart, line.pStop);
            });
        if (m_bAscii && m_nStep == 2)
            return NarrowRegion(p);
        return Chars(p, m_pEnd);
    }

    tdxEngineOwner& m_owner;
    tdxLineLoader& m_lines;
    const int m_fdSpool;
    const uint32_t m_nCode;
    const LoadClass m_cls;
    const int m_nStep;
    const int m_nCodePage;
    const bool m_bDirect;  // UTF-8, copied
    const bool m_bCrEnds;  // a lone CR ends a line
    const bool m_bAscii;   // the code keeps 7-bit text
    const bool m_bBigEndian;

    std::unique_ptr<tdxUtf8Decoder> m_pDecoder;
    std::unique_ptr<uint8_t[]> m_pBuffer;
    uint8_t* m_pBuf = nullptr;
    const uint8_t* m_pEnd = nullptr; // end of the current region

    // The line being gathered.
    size_t m_nInBuf = 0; // bytes since the last spool write
    size_t m_nLineLen = 0;
    uint32_t m_nTabs = 0;
    bool m_bCr = false;
    bool m_bSpooled = false;
    bool m_bLfAdded = false; // the line's final LF was added after a lone CR
    // Source bytes of a line were read but not stored: a last line that converts to
    // nothing (a U+FEFF alone) is still a line.
    bool m_bOpen = false;
};

} // namespace

int CText3ModeResultWrapper::LoadFrom(uint8_t f, tdxByteSource& src, uint64_t nSize, uint32_t nCode,
                                      int nFileNumber, const wxString& strSpoolPath)
{
    if (f > 3 || !m_pOwner)
        return tdxStopped;
    tdxSessionCore* pSession = m_pOwner->GetSession();
    if (!pSession)
        return tdxStopped;

    LoadClass cls;
    int nStep;
    ClassOf(nCode, cls, nStep);
    int nCodePage = 0;
    if (cls == LC_CODE_PAGE)
        nCodePage = m_pOwner->GetDbcsCodePage(0);

    wxString strStep;
    if (nFileNumber == 1 || nFileNumber == 2) {
        wxString strPath(pSession->GetPath(nFileNumber));
        if ((m_pOwner->GetCompareMode() == 3 || m_bThreeWay) && !strPath.empty())
            strStep = _("Converting file ") + strPath + _(" into UTF-8 format.");
    }
    tdxProgress progress(m_pOwner);
    uint64_t nTotal = nSize;
    uint32_t nShown = m_pOwner->m_nProgressHiding.load(std::memory_order_acquire) == 0;
    progress.Start(nTotal, strStep, nShown);
    // The step ends with its figure and a final word, so that no "0%" stays behind it.
    struct stStepEnd {
        tdxProgress& m_progress;
        tdxOutcome m_nResult = tdxStopped;
        ~stStepEnd()
        {
            m_progress.End(m_nResult == tdxOk                 ? tdxProgress::ST_COMPLETE
                           : m_progress.CheckContinue() == 0 ? tdxProgress::ST_ABORTED
                                                             : tdxProgress::ST_FAILURE);
        }
    } stepEnd{progress};

    if (nStep == 2 && (nSize & 1))
        return tdxStopped;

    // Spool file for lines longer than the line buffer: private, and gone when the load
    // ends.
    wxString strSpool;
    int fd;
    if (!strSpoolPath.empty()) {
        strSpool = strSpoolPath;
        fd = ::open(strSpool.fn_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        fd = m_pOwner->MakeTempFile(strSpool);
    }
    if (fd < 0)
        return tdxStopped;
    struct SpoolGuard {
        int fd;
        wxString path;
        ~SpoolGuard()
        {
            ::close(fd);
            ::unlink(path.fn_str());
        }
    } spool{fd, strSpool};

    FreeRows(f, false);
    m_aSlot[f].m_nBom = 0;
    m_aSlot[f].m_bLoadBroken = true;
    tdxLineLoader ld(*this, f, nSize);
    if (!ld.Ok())
        return tdxStopped;
    tdxLoadLoop loop(*m_pOwner, ld, fd, nCode, cls, nStep, nCodePage);
    if (!loop.Start()) {
        ld.Finish();
        return tdxStopped;
    }
    tdxOutcome nResult = loop.Run(src, nSize, m_aSlot[f].m_nBom, progress);
    // A file with no text at all (empty, or nothing but a byte-order mark) has no line, but
    // it was loaded: the slot gets its list head.
    if (nResult == tdxOk && !ld.MakeHead())
        nResult = tdxStopped;
    ld.Finish();
    m_aSlot[f].m_bLoadBroken = nResult != tdxOk;
    stepEnd.m_nResult = nResult;
    return nResult;
}

int CText3ModeResultWrapper::LoadFile(uint8_t f, CTextFile* pFile)
{
    if (f > 3 || !m_pOwner || !pFile || !m_pOwner->GetSession())
        return -1;
    pFile->Close(true);
    pFile->RememberTime();
    // A file that cannot be mapped or read is a failure, never an empty file.
    if (!pFile->MapWholeFile(nullptr)) {
        pFile->Close(false);
        return -1;
    }
    LoadClass cls;
    int nStep;
    ClassOf(pFile->GetFormat(), cls, nStep);
    int nResult;
    tdxMapFile& map = pFile->GetWholeFileMap();
    if (pFile->IsWholeFileAccess() && map.IsOpen() && !(nStep == 2 && (map.GetSize() & 1))) {
        // Read piece by piece: the whole file never sits in memory beside
        // its lines.
        tdxFileSource src(map, map.GetSize(), nStep, pFile->GetFormat() == 4);
        nResult = LoadFrom(f, src, map.GetSize(), pFile->GetFormat(), pFile->GetFileNumber(),
                           pFile->GetIndexFilePath());
        // A piece that could not be read: let the map read the file and
        // record why (shortened, unreadable) for the page's message.
        if (src.Failed())
            pFile->GetData(nullptr, nullptr, nullptr, 0);
    } else {
        uint64_t nSize = 0;
        const uint8_t* pData = pFile->GetData(&nSize, nullptr, nullptr, 0);
        nResult = LoadData(f, pData, pData ? nSize : pFile->GetSize(), pFile->GetFormat(), pFile->GetFileNumber(),
                           pFile->GetIndexFilePath());
    }
    pFile->Close(false);
    return nResult;
}
