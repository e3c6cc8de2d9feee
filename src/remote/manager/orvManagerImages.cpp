/*
 * Builds the manager's bitmaps, one for each image slot, by mapping the slot to an icon name and
 * searching the compiled-in XPM table for it. An unknown name gives an invalid bitmap that still
 * fills its place, so the position in the list stays the slot number by which NetManager::Image
 * picks.
 */
#include "remote/manager/orvNetManager.h"

#include "resources/tdxIconData.h"

#include <wx/image.h>

#include <cstring>

namespace orv {

namespace {

const char* SlotIconName(int slot)
{
    switch (slot) {
    case ImageHome: return "FTP_HOME";
    case ImageUp: return "FTP_UP";
    case ImageRefresh: return "FTP_REFRESH";
    case ImageLeft: return "FTP_LEFT";
    case ImageRight: return "FTP_RIGHT";
    case ImageAccounts: return "FTP_MOD_ACC";
    case ImageLink: return "FTP_LINK";
    case ImageAccount: return "FTP_ACC";
    case ImageHide: return "FTP_HIDE";
    case ImageShow: return "FTP_SHOW";
    case ImageParent: return "FTP_DIR_UP";
    // Also taken by slots without a case of their own.
    default: return "FTP_DIR";
    }
}

wxBitmap IconBitmap(const char* name)
{
    for (std::size_t i = 0; i < g_nIcons16; ++i)
        if (std::strcmp(g_aIcons16[i].m_pName, name) == 0)
            return wxBitmap(g_aIcons16[i].m_pXpm);
    return wxBitmap();
}

} // namespace

std::vector<wxBitmap> MakeManagerImages()
{
    std::vector<wxBitmap> images;
    for (int slot = 0; slot < kImageSlots; ++slot)
        images.push_back(IconBitmap(SlotIconName(slot)));
    return images;
}

} // namespace orv
