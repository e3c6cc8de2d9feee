#pragma once
// The compare modes of a session and their classes, as every window layer reads them.
namespace tdxapp {

enum tdxCompareMode : int {
    MODE_NONE = -1, // a page without a session record
    MODE_FOLDER = 1,
    MODE_FOLDER_THREE_WAY = 2,
    MODE_TEXT = 3,
    MODE_TEXT_THREE_WAY = 4,
    MODE_BINARY_FAST = 5,
    MODE_BINARY_SMART = 6,
    MODE_FOLDER_SYNC = 7,
};

inline bool IsTextMode(int mode)
{
    return mode == MODE_TEXT || mode == MODE_TEXT_THREE_WAY;
}
inline bool IsBinaryMode(int mode)
{
    return mode == MODE_BINARY_FAST || mode == MODE_BINARY_SMART;
}
inline bool IsFolderMode(int mode)
{
    return mode == MODE_FOLDER || mode == MODE_FOLDER_THREE_WAY || mode == MODE_FOLDER_SYNC;
}
// The folder modes that compare folder pairs (not the synchronisation).
inline bool IsFolderPairMode(int mode)
{
    return mode == MODE_FOLDER || mode == MODE_FOLDER_THREE_WAY;
}

} // namespace tdxapp
