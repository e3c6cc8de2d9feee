#pragma once
// The images of the command icon provider, made at build time by the icon maker from
// icons.list: four tables of (name, size, XPM lines), and the About picture. Constant data.
#include <cstddef>

struct stIconImage {
    const char* m_pName;
    int m_nWidth;
    int m_nHeight;
    const char* const* m_pXpm;
};

extern const stIconImage g_aIcons16[];
extern const std::size_t g_nIcons16;
extern const stIconImage g_aIcons24[];
extern const std::size_t g_nIcons24;
extern const stIconImage g_aIcons32[];
extern const std::size_t g_nIcons32;
extern const stIconImage g_aIcons48[];
extern const std::size_t g_nIcons48;

// 48 x 48, 256 colours, two characters a pixel.
const char* const* GetAboutXpm();
