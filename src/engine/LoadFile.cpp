// Loading a file into the model: the file's bytes become UTF-8 line nodes.
#include "engine/EngineHost.h"
#include "engine/TextModel.h"
#include "engine/tdxProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/intl.h>

namespace {

enum LoadClass {
    LC_CODE_PAGE,   // converted, lines end at LF
    LC_COPY,        // UTF-8 copied, lines end at LF, a leading BOM dropped
    LC_LINE_END,    // converted, a lone CR ends a line too
    LC_UTF8_LINE_END, // UTF-8 copied, a lone CR ends a line too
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

// TABs and CRs of a run of bytes; the OR of all bytes tells whether any is
// above 0x7F. One pass the compiler can vectorise.
struct ByteScan {
    uint32_t nTabs = 0;
    uint32_t nCrs = 0;
    uint8_t nOr = 0;
};

ByteScan Scan(const uint8_t* p, size_t n)
{
    ByteScan s;
    uint32_t nTabs = 0, nCrs = 0;
    uint8_t nOr = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = p[i];
        nTabs += b == '\t';
        nCrs += b == '\r';
        nOr |= b;
    }
    s.nTabs = nTabs;
    s.nCrs = nCrs;
    s.nOr = nOr;
    return s;
}

} // namespace

// One load of one slot: reuses the slot's nodes in order, takes new ones
// beyond them, and puts the texts into a new pool.
class tdxLineLoader {
public:
    tdxLineLoader(CText3ModeResultWrapper& model, uint8_t f, uint64_t nSizeHint)
        : m_model(model), m_slot(model.m_aSlot[f]), m_f(f)
    {
        m_slot.m_pPrevTexts = std::move(m_slot.m_pTexts);
        m_slot.m_pTexts.reset(new (std::nothrow) tdxTextPool(size_t(std::min<uint64_t>(nSizeHint, SIZE_MAX / 2))));
        m_pTexts = m_slot.m_pTexts.get();
        m_pTail = m_slot.m_pList;
    }

    bool Ok() const { return m_pTexts != nullptr; }

    // A line from contiguous bytes, optionally followed by an added LF.
    bool Emit(const uint8_t* p, size_t n, uint32_t nTabs, bool bCr, bool bAddLf)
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
        return Link(pText, uint32_t(nLen), nTabs, bCr);
    }

    // A line of nLen bytes, read back from the start of the spool file.
    bool EmitSpooled(int fd, size_t nLen, uint32_t nTabs, bool bCr)
    {
        if (nLen > UINT32_MAX)
            return false;
        char* pText = m_pTexts->Alloc(nLen + 1);
        if (!pText || !ReadFromStart(fd, pText, nLen))
            return false;
        pText[nLen] = 0;
        return Link(pText, uint32_t(nLen), nTabs, bCr);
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
        m_model.BuildLineArray(m_f);
    }

private:
    bool Link(char* pText, uint32_t nLen, uint32_t nTabs, bool bCr)
    {
        stTextLine* p = m_pTail ? m_pTail->m_pNext : nullptr;
        if (p) {
            m_model.FreeLineText(p->m_pText);
            CText3ModeResultWrapper::FreeEdit(p->m_pEdit);
            stTextLine* pNext = p->m_pNext;
            std::memset(p, 0, sizeof *p);
            p->m_pNext = pNext;
        } else {
            p = m_model.NewLineNode();
            if (!p)
                return false;
        }
        p->m_nLength = nLen;
        p->m_nTabs = nTabs;
        p->m_pText = pText;
        if (bCr)
            p->m_nFlags = TL_HAS_CR;
        stTextLine* pOldTail = m_pTail;
        m_model.AppendLineNode(m_f, p, m_pTail);
        if (m_pTail == pOldTail)
            return false; // no dummy head could be made
        ++m_nLines;
        return true;
    }

    CText3ModeResultWrapper& m_model;
    stModelSlot& m_slot;
    uint8_t m_f;
    tdxTextPool* m_pTexts = nullptr;
    stTextLine* m_pTail = nullptr;
    int32_t m_nLines = 0;
};

namespace {

// UTF-8 copied as it is (codes 2 and 5).
int LoadDirect(tdxLineLoader& ld, const uint8_t* p, const uint8_t* pEnd, bool bCrEnds)
{
    bool bEnded = false;
    while (p < pEnd) {
        const uint8_t* pLf = static_cast<const uint8_t*>(std::memchr(p, '\n', size_t(pEnd - p)));
        const uint8_t* pStop = pLf ? pLf : pEnd;
        const uint8_t* pNext = pLf ? pLf + 1 : pEnd;
        bool bAddLf = false;
        if (bCrEnds) {
            // A CR not followed by LF ends the line and gets an LF.
            const uint8_t* pCr = static_cast<const uint8_t*>(std::memchr(p, '\r', size_t(pStop - p)));
            if (pCr && pCr + 1 != pLf) {
                pNext = pCr + 1;
                bAddLf = true;
            }
        }
        ByteScan s = Scan(p, size_t(pNext - p));
        if (!ld.Emit(p, size_t(pNext - p), s.nTabs, s.nCrs != 0, bAddLf))
            return -1;
        bEnded = pLf || bAddLf;
        p = pNext;
    }
    if (bEnded && !ld.Emit(nullptr, 0, 0, false, false))
        return -1;
    return 0;
}

} // namespace

int CText3ModeResultWrapper::LoadData(uint8_t f, const uint8_t* pData, uint64_t nSize, uint32_t nCode,
                                      int nFileNumber, const wxString& strSpoolPath)
{
    if (f > 3 || !m_pOwner)
        return -1;
    tdxSessionCore* pSession = m_pOwner->GetSession();
    if (!pSession)
        return -1;
    // A map that could not deliver the bytes of a non-empty file is a
    // failure, not an empty file.
    if (!pData && nSize)
        return -1;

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
            strStep = _("Converting file _(") + strPath + _(" into UTF-8 format.");
    }
    tdxProgress progress(m_pOwner);
    uint64_t nTotal = nSize;
    uint32_t nShown = m_pOwner->m_nProgressHiding.load(std::memory_order_acquire) == 0;
    progress.Start(nTotal, strStep, nShown);

    if (nStep == 2 && (nSize & 1))
        return -1;

    // Spool file for lines longer than the line buffer: private, and gone
    // when the load ends.
    wxString strSpool;
    int fd;
    if (!strSpoolPath.empty()) {
        strSpool = strSpoolPath;
        fd = ::open(strSpool.fn_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        fd = m_pOwner->MakeTempFile(strSpool);
    }
    if (fd < 0)
        return -1;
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
    tdxLineLoader ld(*this, f, nSize);
    if (!ld.Ok())
        return -1;

    int nResult = 0;
    if (!pData || nSize == 0) {
        // An empty file is one empty line.
        if (!ld.Emit(nullptr, 0, 0, false, false))
            nResult = -1;
        ld.Finish();
        return nResult;
    }

    const uint8_t* p = pData;
    const uint8_t* pEnd = pData + nSize;
    if (cls == LC_COPY || cls == LC_UTF8_LINE_END) {
        if (cls == LC_COPY && nSize >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
            m_aSlot[f].m_nBom = 1;
            p += 3;
        }
        if (p == pEnd) // nothing but the mark: an empty file
            nResult = ld.Emit(nullptr, 0, 0, false, false) ? 0 : -1;
        else
            nResult = LoadDirect(ld, p, pEnd, cls == LC_UTF8_LINE_END);
        ld.Finish();
        return nResult;
    }

    // Converted classes: one character at a time into the line buffer, with
    // whole ASCII lines and ASCII characters taken without a converter call
    // when the code keeps 7-bit text.
    std::unique_ptr<uint8_t[]> pBuffer(new (std::nothrow) uint8_t[kLineBuffer]);
    if (!pBuffer) {
        ld.Finish();
        return -1;
    }
    uint8_t* pBuf = pBuffer.get();
    const bool bAscii = m_pOwner->IsAsciiIdentity(nCode);
    const bool bCrEnds = cls == LC_LINE_END;
    const bool bBigEndian = nCode == 4;
    auto UnitAt = [&](const uint8_t* q) -> unsigned {
        if (nStep == 1)
            return *q;
        return bBigEndian ? unsigned(q[0]) << 8 | q[1] : unsigned(q[1]) << 8 | q[0];
    };

    size_t nInBuf = 0;      // bytes since the last spool write
    size_t nLineLen = 0;
    uint32_t nTabs = 0;
    bool bCr = false, bSpooled = false, bEnded = false, bLineStart = true;

    auto Store = [&]() -> bool {
        bool bOk;
        if (bSpooled)
            bOk = WriteAll(fd, pBuf, nInBuf) && ld.EmitSpooled(fd, nLineLen, nTabs, bCr);
        else
            bOk = ld.Emit(pBuf, nInBuf, nTabs, bCr, false);
        nInBuf = nLineLen = 0;
        nTabs = 0;
        bCr = bSpooled = false;
        return bOk;
    };

    while (p < pEnd) {
        if (bLineStart && bAscii && nStep == 1) {
            const uint8_t* pLf = static_cast<const uint8_t*>(std::memchr(p, '\n', size_t(pEnd - p)));
            const uint8_t* pNext = pLf ? pLf + 1 : pEnd;
            ByteScan s = Scan(p, size_t(pNext - p));
            if (!(s.nOr & 0x80) && !(bCrEnds && s.nCrs)) {
                if (!ld.Emit(p, size_t(pNext - p), s.nTabs, s.nCrs != 0, false)) {
                    nResult = -1;
                    break;
                }
                bEnded = pLf != nullptr;
                p = pNext;
                continue;
            }
        }
        bLineStart = false;
        unsigned c = UnitAt(p);
        bool bLineEnd = false;
        if (c == '\n') {
            bLineEnd = true;
        } else if (c == '\t') {
            ++nTabs;
        } else if (c == '\r') {
            bCr = true;
            if (bCrEnds)
                bLineEnd = p + nStep >= pEnd || UnitAt(p + nStep) != '\n';
        }
        int n;
        if (bAscii && c < 0x80 && c != '\r') {
            pBuf[nInBuf] = uint8_t(c);
            n = 1;
            p += nStep;
        } else {
            const uint8_t* pSrc = p;
            uint8_t* pOut = pBuf + nInBuf;
            n = cls == LC_LINE_END ? m_pOwner->ConvertCharToUtf8(pSrc, pEnd, pOut, nCode, nStep)
                                   : m_pOwner->ConvertCharToUtf8Ex(pSrc, pEnd, pOut, nCode, nStep, nCodePage);
            if (n < 0) {
                nResult = -1;
                break;
            }
            // The converter adds an LF after a CR; a CR that an LF follows
            // does not end the line and keeps no added LF.
            if (c == '\r' && bCrEnds && !bLineEnd && n >= 2 && pBuf[nInBuf + size_t(n) - 1] == '\n')
                --n;
            p = pSrc > p ? pSrc : p + nStep;
        }
        nInBuf += size_t(n);
        nLineLen += size_t(n);
        if (nInBuf > kSpoolAbove) {
            if (!WriteAll(fd, pBuf, nInBuf)) {
                nResult = -1;
                break;
            }
            bSpooled = true;
            nInBuf = 0;
        }
        bEnded = bLineEnd;
        if (bLineEnd) {
            if (!Store()) {
                nResult = -1;
                break;
            }
            bLineStart = true;
        }
    }
    // Bytes gathered without a terminator are the last line, also when the
    // load stopped early.
    if (nLineLen || bSpooled) {
        if (!Store())
            nResult = -1;
    } else if (nResult == 0 && bEnded) {
        if (!ld.Emit(nullptr, 0, 0, false, false))
            nResult = -1;
    }
    ld.Finish();
    return nResult;
}
