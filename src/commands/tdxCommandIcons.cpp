#include "commands/tdxCommandIcons.h"

#include "app/tdxUiHooks.h"
#include "resources/tdxIconData.h"

#include <string>
#include <unordered_map>

namespace {

using tdxIconIndex = std::unordered_map<std::string, const char* const*>;

const tdxIconIndex* IndexOf(int nSet)
{
    const auto make = [](const stIconImage* images, std::size_t count) {
        tdxIconIndex index;
        index.reserve(count);
        for (std::size_t n = 0; n < count; ++n)
            index.emplace(images[n].m_pName, images[n].m_pXpm);
        return index;
    };
    static const tdxIconIndex s16 = make(g_aIcons16, g_nIcons16);
    static const tdxIconIndex s24 = make(g_aIcons24, g_nIcons24);
    static const tdxIconIndex s32 = make(g_aIcons32, g_nIcons32);
    static const tdxIconIndex s48 = make(g_aIcons48, g_nIcons48);
    switch (nSet) {
    case 16: return &s16;
    case 24: return &s24;
    case 32: return &s32;
    case 48: return &s48;
    default: return nullptr;
    }
}

wxBitmap FromSet(int nSet, const wxString& strName)
{
    const char* const* xpm = tdxCommandIconXpm(nSet, strName);
    return xpm ? wxBitmap(xpm) : wxBitmap();
}

} // namespace

const char* const* tdxCommandIconXpm(int nSet, const wxString& strName)
{
    const tdxIconIndex* index = IndexOf(nSet);
    if (!index)
        return nullptr;
    // Names are ASCII; another name matches nothing.
    auto it = index->find(std::string(strName.utf8_str()));
    return it == index->end() ? nullptr : it->second;
}

std::size_t tdxCommandIconCount(int nSet)
{
    const tdxIconIndex* index = IndexOf(nSet);
    return index ? index->size() : 0;
}

wxBitmap tdxCommandBitmap16(const wxString& strName)
{
    wxBitmap bitmap = FromSet(16, strName);
    return bitmap.IsOk() ? bitmap : FromSet(16, "Nothing");
}

wxBitmap tdxCommandBitmap24(const wxString& strName)
{
    return FromSet(24, strName);
}

wxBitmap tdxCommandBitmap32(const wxString& strName)
{
    return FromSet(32, strName);
}

wxBitmap tdxCommandBitmap48(const wxString& strName)
{
    return FromSet(48, strName);
}

wxBitmap tdxAboutBitmap()
{
    return wxBitmap(GetAboutXpm());
}

void tdxInstallCommandIcons()
{
    tdxapp::SetCommandBitmapProvider([](const wxString& strName, int nSize) {
        return nSize == 16 ? tdxCommandBitmap16(strName) : FromSet(nSize, strName);
    });
}
