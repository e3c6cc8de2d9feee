// Editing operations of the compare model: pending edits beside a line,
// inserting and removing line nodes, copying one slot into another, applying
// the edits, re-aligning rows from the lines' change marks, and writing a
// slot back to its file.
#include "engine/file/CTextFile.h"
#include "engine/EngineHost.h"
#include "engine/file/TextFormatCode.h"
#include "engine/model/TextModel.h"
#include "engine/file/tdxCharDecoding.h"
#include "engine/tdxMessages.h"
#include "engine/support/tdxProgress.h"
#include "options/tdxAtomicFile.h"
#include "options/tdxList.h"
#include "options/tdxSystem.h"

#include <wx/defs.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t kEditMarks = TL_EDIT_ALONE | TL_EDIT_CHANGE | TL_FACING | TL_EDITED;

// The other slot of a three-way second file (1 and 2 mirror each other).
int TwinSlot(uint8_t f)
{
    return f == 1 ? 2 : f == 2 ? 1 : -1;
}

stTextLine* NodeAt(stTextLine* head, int32_t n)
{
    stTextLine* p = head;
    for (int32_t i = 0; p && i < n; ++i)
        p = p->m_pNext;
    return p;
}

int32_t IndexOf(stTextLine* head, const stTextLine* node)
{
    int32_t i = 0;
    for (stTextLine* p = head; p; p = p->m_pNext, ++i)
        if (p == node)
            return i;
    return -1;
}

void ReportError(const wxString& text)
{
    if (ItdxMessages* m = tdxGetEngineMessages())
        m->ShowMessage(text, _("Tandemix Mevo"), wxOK | wxICON_ERROR);
}

} // namespace

int CText3ModeResultWrapper::GetEditedText(uint8_t f, int32_t n, bool bByLine, char** ppText, uint32_t* pLength)
{
    if (f > 3 || n < 1 || !ppText)
        return 0;
    stTextLine* p = GetLineNode(f, n, bByLine);
    if (!p || !(p->m_nFlags & TL_EDITED) || !p->m_pEdit)
        return 0;
    *ppText = p->m_pEdit->m_pBytes;
    if (pLength)
        *pLength = p->m_pEdit->m_nLength;
    return 1;
}

void CText3ModeResultWrapper::SetLineText(uint8_t f, int32_t n, bool bByLine, bool bPending, char* pText,
                                          uint32_t nLength)
{
    int32_t nLine = 0;
    stTextLine* p = (f <= 3 && n >= 1 && m_pOwner) ? GetLineNode(f, n, bByLine, nullptr, &nLine) : nullptr;
    if (!p || !pText) {
        delete[] pText; // handed over to the model, which has no place for it
        return;
    }
    stTextLine* twin = nullptr;
    if (m_bThreeWay && TwinSlot(f) >= 0 && nLine > 0)
        twin = GetLineNode(uint8_t(TwinSlot(f)), nLine, true);
    // A text or edit the other slot still names is left to it: after an owning copy
    // into slot 2 the texts differ while the edits are still shared.
    const bool keepText = twin && twin->m_pText == p->m_pText && p->m_pText;
    const bool keepEdit = twin && twin->m_pEdit == p->m_pEdit && p->m_pEdit;
    if (twin && (twin->m_pText != p->m_pText || twin->m_pEdit != p->m_pEdit))
        twin = nullptr; // not sharing this line: leave it alone
    if (bPending) {
        auto* e = new (std::nothrow) stByteBuffer;
        if (!e) {
            delete[] pText;
            return;
        }
        e->m_nLength = nLength;
        e->m_pBytes = pText;
        if (twin || !keepEdit)
            FreeEdit(p->m_pEdit);
        p->m_pEdit = e;
        p->m_nFlags |= TL_EDITED;
    } else {
        if (f == 2 && !twin) {
            // Slot 2's own texts live in its pool, which goes with the model.
            if (char* c = NewLineText(2, size_t(nLength) + 2)) {
                std::memcpy(c, pText, nLength);
                c[nLength] = c[nLength + 1] = 0;
                delete[] pText;
                pText = c;
            }
        }
        // A shared text is slot 1's; slot 2's own texts are its own.
        if (twin || !keepText)
            FreeLineText(twin && f == 2 ? 1 : f, p->m_pText);
        if (twin || !keepEdit)
            FreeEdit(p->m_pEdit);
        p->m_pEdit = nullptr;
        p->m_pText = pText;
        p->m_nLength = nLength;
        p->m_nHashed = LH_NONE;
        p->m_nFlags &= uint8_t(~TL_EDITED);
    }
    if (twin) {
        twin->m_pText = p->m_pText;
        twin->m_pEdit = p->m_pEdit;
        twin->m_nLength = p->m_nLength;
        twin->m_nHashed = p->m_nHashed;
        twin->m_nHash = p->m_nHash;
        twin->m_nFlags = uint8_t((twin->m_nFlags & ~TL_EDITED) | (p->m_nFlags & TL_EDITED));
    }
}

stTextLine* CText3ModeResultWrapper::InsertLines(uint8_t f, const stTextLine* pRecord, stTextLine* pAfter,
                                                 stTextLine*& pTwin)
{
    if (f > 3 || !pRecord || !pAfter || !m_pOwner)
        return nullptr;
    // Texts of slot 2 belong to slot 1.
    const uint8_t textSlot = f == 2 ? 1 : f;
    stTextLine* node = NewLineNode(f);
    if (!node)
        return nullptr;
    node->m_nFlags = pRecord->m_nFlags;
    node->m_nTabs = pRecord->m_nTabs;
    node->m_nLength = pRecord->m_nLength;
    node->m_nRow = pAfter->m_nRow + 1;
    if (pRecord->m_pText) {
        char* t = NewLineText(textSlot, size_t(pRecord->m_nLength) + 2);
        if (!t) {
            FreeLineNode(f, node);
            return nullptr;
        }
        std::memcpy(t, pRecord->m_pText, pRecord->m_nLength);
        t[pRecord->m_nLength] = t[pRecord->m_nLength + 1] = 0;
        node->m_pText = t;
    }
    if (pRecord->m_pEdit) {
        auto* e = new (std::nothrow) stByteBuffer;
        char* b = e ? new (std::nothrow) char[size_t(pRecord->m_pEdit->m_nLength) + 2]() : nullptr;
        if (!b) {
            delete e;
            FreeLineNode(f, node);
            return nullptr;
        }
        if (pRecord->m_pEdit->m_pBytes)
            std::memcpy(b, pRecord->m_pEdit->m_pBytes, pRecord->m_pEdit->m_nLength);
        e->m_nLength = pRecord->m_pEdit->m_nLength;
        e->m_pBytes = b;
        node->m_pEdit = e;
    }
    const int other = m_bThreeWay ? TwinSlot(f) : -1;
    stTextLine* twinAfter = pTwin;
    if (other >= 0 && !twinAfter) {
        // The twin of the given node: the node of the same line in the other slot.
        const int32_t at = IndexOf(m_aSlot[f].m_pList, pAfter);
        twinAfter = at >= 0 ? NodeAt(m_aSlot[other].m_pList, at) : nullptr;
    }
    node->m_pNext = pAfter->m_pNext;
    pAfter->m_pNext = node;
    if (other >= 0 && twinAfter) {
        stTextLine* twin = NewLineNode(uint8_t(other));
        if (twin) {
            *twin = *node;
            twin->m_pNext = twinAfter->m_pNext;
            twinAfter->m_pNext = twin;
            pTwin = twin;
        }
    }
    return node;
}

stTextLine* CText3ModeResultWrapper::RemoveNextLine(uint8_t f, int32_t n, stTextLine* pNode)
{
    if (f > 3 || !m_pOwner)
        return nullptr;
    stModelSlot& s = m_aSlot[f];
    if (!pNode)
        pNode = GetLineNode(f, n, true);
    if (!pNode || !pNode->m_pNext || s.m_lines.Empty() || !s.m_pRows)
        return nullptr;
    stTextLine* victim = pNode->m_pNext;
    // Both indexes must still name the node: a stale index must not free it twice.
    const int32_t lineIdx = n + 1;
    const int32_t rowIdx = int32_t(victim->m_nRow);
    if (lineIdx < 1 || lineIdx >= s.m_lines.Size() || s.m_lines.At(lineIdx) != victim || rowIdx < 1 ||
        rowIdx >= s.m_nRowEntries || RowNode(s, s.m_pRows[rowIdx]) != victim)
        return nullptr;
    const int other = m_bThreeWay ? TwinSlot(f) : -1;
    stTextLine* twinPrev = nullptr;
    if (other >= 0) {
        twinPrev = GetLineNode(uint8_t(other), n, true);
        if (twinPrev && twinPrev->m_pNext && twinPrev->m_pNext->m_pText != victim->m_pText)
            twinPrev = nullptr;
    }
    // The row showed the node through this entry.
    if (!s.m_lines.Set(lineIdx, nullptr))
        return nullptr;
    pNode->m_pNext = victim->m_pNext;
    if (twinPrev && twinPrev->m_pNext) {
        stModelSlot& t = m_aSlot[other];
        stTextLine* tv = twinPrev->m_pNext;
        if (lineIdx < t.m_lines.Size() && t.m_lines.At(lineIdx) == tv)
            t.m_lines.Set(lineIdx, nullptr);
        const int32_t tr = int32_t(tv->m_nRow);
        if (t.m_pRows && tr >= 1 && tr < t.m_nRowEntries && RowNode(t, t.m_pRows[tr]) == tv)
            t.m_lines.Set(t.m_pRows[tr].m_nLine, nullptr);
        twinPrev->m_pNext = tv->m_pNext;
        FreeLineNode(uint8_t(other), tv, true); // the text goes with the slot that owns it
    }
    FreeLineNode(f, victim, f == 2 && twinPrev != nullptr);
    return pNode;
}

void CText3ModeResultWrapper::CopyLines(uint8_t nFrom, uint8_t nTo, bool bCopyTexts,
                                        tdxList<std::string, const std::string&>* pStrings)
{
    if (nFrom > 3 || nTo > 3 || nFrom == nTo)
        return;
    stModelSlot& src = m_aSlot[nFrom];
    stModelSlot& dst = m_aSlot[nTo];
    if (!src.m_pList)
        return;
    dst.m_nBom = src.m_nBom;
    if (!dst.m_pList) {
        dst.m_pList = NewLineNode(nTo);
        if (!dst.m_pList)
            return;
    }
    // Slot 2 only shares slot 1's texts and edits; any other target gets copies
    // of its own, so that no text or edit has two owners.
    const bool ownTexts = bCopyTexts || nTo != 2;
    const bool ownEdits = nTo != 2;
    std::string collected;
    const auto dropOld = [&](stTextLine* p) {
        if (ownTexts) {
            if (bCopyTexts && p->m_pText)
                collected.append(p->m_pText, p->m_nLength);
            FreeLineText(nTo, p->m_pText);
        }
        if (ownEdits)
            FreeEdit(p->m_pEdit);
        p->m_pText = nullptr;
        p->m_pEdit = nullptr;
    };
    stTextLine* tail = dst.m_pList;
    for (stTextLine* sp = src.m_pList->m_pNext; sp; sp = sp->m_pNext) {
        stTextLine* t = tail->m_pNext;
        if (t) {
            dropOld(t);
            stTextLine* next = t->m_pNext;
            std::memset(static_cast<void*>(t), 0, sizeof *t);
            t->m_pNext = next;
        } else {
            t = NewLineNode(nTo);
            if (!t)
                break;
            tail->m_pNext = t;
        }
        t->m_nFlags = sp->m_nFlags;
        t->m_nTabs = sp->m_nTabs;
        t->m_nLength = sp->m_nLength;
        if (ownTexts && sp->m_pText) {
            char* c = NewLineText(nTo, size_t(sp->m_nLength) + 2);
            if (c) {
                std::memcpy(c, sp->m_pText, sp->m_nLength);
                c[sp->m_nLength] = c[sp->m_nLength + 1] = 0;
            }
            t->m_pText = c;
        } else if (!ownTexts) {
            t->m_pText = sp->m_pText;
        }
        if (sp->m_pEdit && ownEdits) {
            auto* e = new (std::nothrow) stByteBuffer;
            char* b = e ? new (std::nothrow) char[size_t(sp->m_pEdit->m_nLength) + 2]() : nullptr;
            if (b) {
                if (sp->m_pEdit->m_pBytes)
                    std::memcpy(b, sp->m_pEdit->m_pBytes, sp->m_pEdit->m_nLength);
                e->m_nLength = sp->m_pEdit->m_nLength;
                e->m_pBytes = b;
                t->m_pEdit = e;
            } else {
                delete e;
                t->m_nFlags &= uint8_t(~TL_EDITED);
            }
        } else {
            t->m_pEdit = sp->m_pEdit;
        }
        tail = t;
    }
    // Release what is left of a longer earlier content.
    for (stTextLine* p = tail->m_pNext; p;) {
        stTextLine* next = p->m_pNext;
        dropOld(p);
        FreeLineNode(nTo, p, true);
        p = next;
    }
    tail->m_pNext = nullptr;
    CountLines(nTo);
    BuildLineArray(nTo); // the old entries may name released nodes
    // The copy is loaded as its source is, also when it holds no line (an empty file).
    dst.m_nNeedsLoad = src.m_nNeedsLoad;
    dst.m_bLoadBroken = src.m_bLoadBroken;
    if (bCopyTexts && pStrings)
        pStrings->AddTail(collected);
}

void CText3ModeResultWrapper::ResetFileState(uint8_t f)
{
    if (f > 3 || !m_pOwner)
        return;
    const uint8_t listSlot = f == 2 ? 1 : f;
    stModelSlot& s = m_aSlot[listSlot];
    if (!s.m_pList)
        return;
    for (stTextLine* p = s.m_pList->m_pNext; p; p = p->m_pNext) {
        if ((p->m_nFlags & TL_EDITED) && p->m_pEdit && p->m_pEdit->m_pBytes) {
            FreeLineText(listSlot, p->m_pText);
            p->m_pText = p->m_pEdit->m_pBytes; // array new, freed as the model frees texts
            p->m_nLength = p->m_pEdit->m_nLength;
            p->m_nHashed = LH_NONE;
            p->m_pEdit->m_pBytes = nullptr;
        }
        FreeEdit(p->m_pEdit);
        p->m_nFlags &= uint8_t(~kEditMarks);
    }
    // Slot 2 shares slot 1's texts: give it the applied ones.
    if (m_bThreeWay && (f == 2 || (f == 1 && m_aSlot[2].m_pList)))
        CopyLines(1, 2, false, nullptr);
}

namespace {

// States and letters of two facing rows from their lines' change marks.
void ResolveRowPair(stTextLine* left, stTextLine* right, int32_t leftRow, int32_t rightRow, uint8_t& ls,
                    uint8_t& lk, uint8_t& rs, uint8_t& rk)
{
    ls = left ? left->m_nState : 0;
    lk = left ? left->m_nKind : 0;
    rs = right ? right->m_nState : 0;
    rk = right ? right->m_nKind : 0;
    const uint8_t lf = left ? left->m_nFlags : 0, rf = right ? right->m_nFlags : 0;
    if (lf & TL_EDIT_ALONE) {
        if (right)
            right->m_nFlags |= TL_FACING;
        ls = 1, lk = 'd', rs = 3, rk = 'e';
        return;
    }
    if (rf & TL_EDIT_ALONE) {
        if (left)
            left->m_nFlags |= TL_FACING;
        rs = 1, rk = 'a', ls = 2, lk = 'b';
        return;
    }
    if (rk == 'a' && leftRow >= rightRow) {
        ls = 2, lk = 'b';
        return;
    }
    bool changeFromRight = false;
    if (rk == 'c' && ls == 0) {
        if (lf & TL_EDIT_CHANGE) {
            ls = 1;
        } else {
            ls = 2, lk = 'c';
            changeFromRight = true;
        }
    }
    if (lk == 'd' && rightRow >= leftRow) {
        rs = 3, rk = 'e';
    } else if ((lk == 'c' || changeFromRight) && rs == 0) {
        if (lf & TL_EDIT_CHANGE)
            rs = 1;
        else
            rs = 3, rk = 'c';
    }
}

} // namespace

int CText3ModeResultWrapper::BuildThreeWay(int32_t nMargin)
{
    if (!m_pOwner || !HasSession())
        return 0;
    for (uint8_t f = 0; f < 4; ++f)
        CountLines(f);
    FreeRows(-1, false);
    ClearCounters(-1);
    const int32_t n = m_aSlot[0].m_nLineCount + std::max(m_aSlot[1].m_nLineCount, m_aSlot[2].m_nLineCount) +
                      m_aSlot[3].m_nLineCount;
    bool present[4] = {};
    for (uint8_t f = 0; f < 4; ++f) {
        present[f] = m_aSlot[f].m_pList != nullptr && (f < 3 || m_bThreeWay);
        if (present[f] && AllocRows(f, n + 1) == 0 && m_aSlot[f].m_pRows)
            m_aSlot[f].m_nRowCount = n;
        else
            present[f] = false;
    }
    int32_t line[4] = {1, 1, 1, 1}, rowCursor[4] = {0, 0, 0, 0};
    stTextLine* node[4];
    for (uint8_t f = 0; f < 4; ++f)
        node[f] = m_aSlot[f].m_pList ? m_aSlot[f].m_pList->m_pNext : nullptr;
    const auto nodeOf = [&](int f) { return line[f] <= m_aSlot[f].m_nLineCount ? node[f] : nullptr; };
    for (int32_t step = 0; step <= n; ++step) {
        bool allDone = true;
        for (int f = 0; f < 4; ++f)
            allDone &= line[f] > m_aSlot[f].m_nLineCount;
        if (allDone)
            break;
        uint8_t st[4] = {}, kd[4] = {};
        ResolveRowPair(nodeOf(0), nodeOf(1), line[0], line[1], st[0], kd[0], st[1], kd[1]);
        if (m_bThreeWay) {
            ResolveRowPair(nodeOf(2), nodeOf(3), line[2], line[3], st[2], kd[2], st[3], kd[3]);
            if (st[1] >= 2 && st[1] <= 4 && (kd[1] == 'e' || kd[1] == 'c'))
                st[2] = 2, kd[2] = 'c', st[3] = 3, kd[3] = 'c';
            else if (st[1] >= 5)
                st[2] = 5, kd[2] = 'f', st[3] = 6, kd[3] = 'g';
            if (st[1] <= 1 && st[2] >= 2 && st[2] <= 4 && (kd[2] == 'b' || kd[2] == 'c'))
                st[0] = 2, kd[0] = 'c', st[1] = 3, kd[1] = 'c';
            else if (st[1] <= 1 && st[2] >= 5)
                st[0] = 5, kd[0] = 'f', st[1] = 6, kd[1] = 'g';
        }
        for (int f = 0; f < 4; ++f) {
            if (!present[f] || line[f] > m_aSlot[f].m_nLineCount + nMargin)
                continue;
            stTextLine* p = nodeOf(f);
            const bool shows = p && st[f] <= 1;
            if (shows) {
                p->m_nState = st[f];
                p->m_nKind = kd[f];
                p->m_nFlags &= uint8_t(~TL_EDIT_CHANGE);
            }
            AppendRow(uint8_t(f), rowCursor[f], shows ? line[f] : 0, st[f]);
            CountRowState(uint8_t(f), st[f]);
            if (shows) {
                ++line[f];
                node[f] = p->m_pNext;
            } else if (!p) {
                ++line[f]; // past the last line: nothing left to show
            }
        }
    }
    for (uint8_t f = 0; f < 4; ++f) {
        if (!present[f]) {
            m_aSlot[f].m_nRowCount = 0;
            continue;
        }
        BuildRowIndex(f, rowCursor[f]);
        m_aSlot[f].m_nRowCount = rowCursor[f];
    }
    return 1;
}

int CText3ModeResultWrapper::SaveFile(CTextFile* pFile, const wchar_t* pPath, uint32_t nCode)
{
    if (!m_pOwner || !pFile || !pPath || !*pPath || std::wcslen(pPath) > 782)
        return 0;
    // File 1 is slot 0, file 2 slot 1, file 3 slot 3.
    const uint8_t num = pFile->GetFileNumber();
    const uint8_t f = num == 1 ? 0 : num == 2 ? 1 : num == 3 ? 3 : 4;
    // A loaded slot without lines (an empty file, or every line removed) is saved as the
    // empty file it is; a slot never loaded, or whose load stopped or failed part way,
    // has nothing to save.
    if (f > 3 || !m_aSlot[f].m_pList || m_aSlot[f].m_bLoadBroken)
        return 0;
    ResetFileState(f);
    pFile->Close(false);

    const int mode = m_pOwner->GetCompareMode();
    tdxProgress progress(m_pOwner);
    const bool stepShown = mode == 3 || m_bThreeWay;
    if (stepShown) {
        wxString text = _("Converting file ");
        text << wxString(pPath) << _(" from UTF-8 format.");
        progress.Start(uint64_t(std::max(m_aSlot[f].m_nLineCount, 0)), text,
                       m_pOwner->m_nProgressHiding.load() == 0 ? 1u : 0u);
    }

    // The name's own bytes, as the file was read by.
    const std::string raw = FileNameBytes(wxString(pPath));
    if (raw.empty()) {
        ReportError(_("Could not save the file: ") + wxString(pPath));
        return 0;
    }
    // Write beside the real file when the path is a link, so that the link stays.
    std::string target = raw;
    if (char* real = ::realpath(raw.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        ReportError(_("Could not save the file: ") + wxString(pPath));
        return 0;
    }
    // A temporary file in the same folder, created exclusively with the old file's
    // permissions and owner; the old file is replaced only by a complete new one.
    tdxAtomicFile out;
    if (!out.Open(target, ".SBK-",
                  tdxAtomicFile::AF_PERMS_REQUIRED | tdxAtomicFile::AF_KEEP_OWNER |
                      tdxAtomicFile::AF_REFUSE_UNWRITABLE)) {
        ReportError(_("Could not save the file: ") + wxString(pPath) + ": " + wxSysErrorMsgStr(out.Error()));
        return 0;
    }
    bool ok = true;
    std::vector<uint8_t> buf;
    buf.reserve(1 << 16);
    const auto flush = [&]() {
        const bool written = out.Write(buf.data(), buf.size());
        buf.clear();
        return written;
    };
    wxString failure;
    if (ok && m_aSlot[f].m_nBom)
        buf.insert(buf.end(), {0xEF, 0xBB, 0xBF});
    // The loader turned a lone CR into CR LF for these formats; fold it back on the lines
    // it marked, so that a CR LF the file itself had stays as it was.
    const bool foldCrLf = nCode == tfcMac || nCode == tfcUnicodeMac || nCode == tfcUtf8Mac || nCode == tfcEbcdic;
    const bool utf8 = nCode == tfcUtf8 || nCode == tfcUtf8Mac;
    uint64_t lines = 0;
    for (stTextLine* p = m_aSlot[f].m_pList->m_pNext; ok && p; p = p->m_pNext) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(p->m_pText);
        const uint8_t* end = s ? s + p->m_nLength : s;
        const bool fold = foldCrLf && (p->m_nFlags & TL_LF_ADDED);
        int crPending = 0;
        while (s && s < end) {
            if (utf8) {
                // UTF-8 goes out byte for byte, invalid sequences included.
                if (!(fold && crPending && *s == 0x0A))
                    buf.push_back(*s);
                crPending = *s == 0x0D;
                ++s;
            } else {
                if (!fold)
                    crPending = 0;
                uint8_t out[8];
                uint8_t* o = out;
                int size = 0;
                const uint8_t* before = s;
                const int n = tdxCharDecoding::ReadNextChar(s, o, nCode, size, crPending, true);
                if (n < 0 || s <= before || s > end) {
                    failure = _("A character cannot be written in the file's encoding.");
                    ok = false;
                    break;
                }
                buf.insert(buf.end(), out, out + n);
            }
            if (buf.size() >= (1u << 16) && !flush()) {
                ok = false;
                break;
            }
        }
        if (ok && stepShown)
            (void)progress.Update(++lines); // a save is not cancelled part way
    }
    if (ok && !flush())
        ok = false;
    if (ok && !out.Commit()) {
        ok = false;
        if (out.CloseFailed())
            failure = _("Could not close file");
    }
    if (!ok) {
        out.Discard();
        if (failure.empty())
            failure = _("Could not save the file: ") + wxString(pPath);
        ReportError(failure);
        if (stepShown)
            progress.End(5);
        return 0;
    }
    if (stepShown)
        progress.End(2);
    return 1;
}
