#pragma once
// The differ's contact with the rest of the engine: the session's ignore options,
// progress steps, the line bytes of a node and the hunk list. Kept in one place so that
// the stages (DiffStages.h) read as plain array code.
#include <wx/intl.h>
#include <wx/strconv.h>

#include "engine/diff/CDiff.h"
#include "engine/EngineHost.h"
#include "engine/model/TextModel.h"
#include "engine/support/tdxProgress.h"
#include "engine/model/tdxResult.h"

namespace tdxDiffHost {

inline std::string LocaleBytes(const wxString& s)
{
    if (s.empty())
        return {};
    const wxCharBuffer b = s.mb_str(wxConvLibc);
    return b.data() ? std::string(b.data(), b.length()) : std::string();
}

inline bool ReadOptions(tdxEngineOwner* pOwner, stDiffOptions& o)
{
    tdxSessionCore* s = pOwner ? pOwner->GetSession() : nullptr;
    if (!s)
        return false;
    const stIgnoreOptions& i = s->m_ignore;
    o.m_bIgnoreBlankLines = i.m_nBlankLines != 0;
    o.m_bIgnoreWhiteSpace = i.m_nWhiteSpace != 0;
    o.m_bIgnoreTabs = i.m_nTabs != 0;
    o.m_bIgnoreCase = i.m_nCase != 0;
    o.m_bIgnoreLineTerminators = i.m_nLineEnds != 0;
    o.m_strStartsWith = LocaleBytes(i.m_strStartsWith);
    o.m_strContains = LocaleBytes(i.m_strContains);
    o.m_strEndsWith = LocaleBytes(i.m_strEndsWith);
    o.m_i32FirstLines = i.m_nFirstLines;
    o.m_i32LastLines = i.m_nLastLines;
    o.m_bHideProgress = pOwner->m_nProgressHiding.load(std::memory_order_acquire) != 0;
    return true;
}

inline tdxProgress* NewProgress(tdxEngineOwner* pOwner) { return new (std::nothrow) tdxProgress(pOwner); }
inline bool CheckContinue(tdxProgress& p) { return p.CheckContinue() != 0; }
inline void Begin(tdxProgress& p, const char* text, bool shown)
{
    const uint32_t s = shown ? 1 : 0;
    p.Begin(wxGetTranslation(text), s);
}
inline void Start(tdxProgress& p, uint64_t total, const char* text, bool shown)
{
    const uint32_t s = shown ? 1 : 0;
    p.Start(total, wxGetTranslation(text), s);
}
inline bool Update(tdxProgress& p, uint64_t pos) { return p.Update(pos) != 0; }
inline void Abort(tdxProgress& p) { p.Abort(tdxProgress::ST_ABORTED); }
inline void End(tdxProgress& p) { p.End(tdxProgress::ST_COMPLETE); }

inline const stTextLine* Next(const stTextLine* p) { return p->m_pNext; }
// The bytes the line reads with: a pending edit takes the place of the stored text.
inline const char* Bytes(const stTextLine* p, uint32_t& len)
{
    if ((p->m_nFlags & TL_EDITED) && !(p->m_nFlags & TL_OWN_TEXT) && p->m_pEdit) {
        len = p->m_pEdit->m_nLength;
        return p->m_pEdit->m_pBytes;
    }
    len = p->m_nLength;
    return p->m_pText;
}

// The loader's hash of the bytes the line reads with and how many bytes before the
// terminator it covers; false when the node keeps none, or an edit reads in its place.
inline bool StoredHash(const stTextLine* p, uint32_t& hash, uint32_t& k)
{
    if (p->m_nHashed == LH_NONE || !p->m_pText || ((p->m_nFlags & TL_EDITED) && !(p->m_nFlags & TL_OWN_TEXT) && p->m_pEdit))
        return false;
    hash = p->m_nHash;
    k = p->m_nHashed == LH_LF_LAST ? p->m_nLength - 1 : p->m_nLength;
    return true;
}

inline void SetSide(stDiffHunk& h, int side, int32_t first, int32_t last)
{
    if (side == 1) {
        h.m_nFirst1 = first;
        h.m_nLast1 = last;
    } else {
        h.m_nFirst2 = first;
        h.m_nLast2 = last;
    }
}
inline void SetKind(stDiffHunk& h, char kind) { h.m_nKind = static_cast<uint8_t>(kind); }
inline void Add(tdxResult& r, const stDiffHunk& h) { r.Add(&h); }
inline void Clear(tdxResult& r) { r.Clear(); }
inline bool First(tdxResult& r) { return r.First(); }
inline bool OutOfMemory(tdxResult& r) { return r.IsOutOfMemory(); }

} // namespace tdxDiffHost
