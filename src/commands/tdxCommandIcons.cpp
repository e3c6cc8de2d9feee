#include "commands/tdxCommandIcons.h"

#include "app/tdxUiHooks.h"
#include "engine/model/tdxTextUtil.h"
#include "resources/tdxIconData.h"

#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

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

// The colour the library's own reader gives transparent pixels; they are masked out.
constexpr unsigned char kMaskRgb[3] = {0, 0, 1};

// The icon maker writes one plain form: "W H N C" (C one or two ASCII characters a pixel),
// N colour lines "CODE c None" or "CODE c #RRGGBB", then H rows. The library's reader
// takes every form of the format and cost the start some milliseconds for the images of
// the bars and menus; any other form goes to it. An empty image says "not this form".
wxImage ReadPlainXpm(const char* const* xpm)
{
    int w = 0, h = 0, n = 0, cpp = 0;
    char extra = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d %c", &w, &h, &n, &cpp, &extra) != 4 || w <= 0 || h <= 0 || w > 512 ||
        h > 512 || n <= 0 || cpp < 1 || cpp > 2)
        return wxImage();
    const auto codeOf = [cpp](const char* p) -> int {
        const auto c0 = static_cast<unsigned char>(p[0]);
        const auto c1 = cpp == 2 ? static_cast<unsigned char>(p[1]) : 0;
        if (c0 == 0 || c0 >= 128 || c1 >= 128 || (cpp == 2 && c1 == 0))
            return -1;
        return cpp == 2 ? c0 * 128 + c1 : c0;
    };
    constexpr int kNone = -2;
    std::vector<int> colourOf(cpp == 2 ? 128 * 128 : 128, -1);
    std::vector<unsigned char> palette;
    for (int i = 0; i < n; ++i) {
        const char* line = xpm[1 + i];
        const int code = codeOf(line);
        if (code < 0 || std::strncmp(line + cpp, " c ", 3) != 0)
            return wxImage();
        const char* value = line + cpp + 3;
        if (std::strcmp(value, "None") == 0) {
            colourOf[code] = kNone;
            continue;
        }
        if (value[0] != '#' || std::strlen(value) != 7)
            return wxImage();
        unsigned char rgb[3];
        for (int k = 0; k < 3; ++k)
            if (!tdxText::HexPairToByte(value[1 + 2 * k], value[2 + 2 * k], rgb[k]))
                return wxImage();
        // A real colour that is the mask's would be masked out too.
        if (std::memcmp(rgb, kMaskRgb, 3) == 0)
            return wxImage();
        colourOf[code] = static_cast<int>(palette.size() / 3);
        palette.insert(palette.end(), rgb, rgb + 3);
    }
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    bool masked = false;
    for (int y = 0; y < h; ++y) {
        const char* row = xpm[1 + n + y];
        if (std::strlen(row) != static_cast<size_t>(w * cpp))
            return wxImage();
        for (int x = 0; x < w; ++x, out += 3) {
            const int code = codeOf(row + x * cpp);
            const int colour = code < 0 ? -1 : colourOf[code];
            if (colour == -1)
                return wxImage();
            const unsigned char* rgb = colour == kNone ? kMaskRgb : &palette[static_cast<size_t>(colour) * 3];
            masked = masked || colour == kNone;
            std::memcpy(out, rgb, 3);
        }
    }
    if (masked)
        image.SetMaskColour(kMaskRgb[0], kMaskRgb[1], kMaskRgb[2]);
    return image;
}

wxBitmap FromSet(int nSet, const wxString& strName)
{
    const char* const* xpm = tdxCommandIconXpm(nSet, strName);
    return xpm ? tdxBitmapOfXpm(xpm) : wxBitmap();
}

} // namespace

wxBitmap tdxBitmapOfXpm(const char* const* xpm)
{
    const wxImage image = ReadPlainXpm(xpm);
    return image.IsOk() ? wxBitmap(image) : wxBitmap(xpm);
}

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
    return tdxBitmapOfXpm(GetAboutXpm());
}

void tdxInstallCommandIcons()
{
    tdxapp::SetCommandBitmapProvider([](const wxString& strName, int nSize) {
        return nSize == 16 ? tdxCommandBitmap16(strName) : FromSet(nSize, strName);
    });
}
