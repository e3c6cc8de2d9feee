/*
 * Looks up a format code's label; codes above 7 give "".
 */
#include "engine/file/TextFormatCode.h"

const char* tdxFormatLabel(uint32_t code)
{
    static const char* const labels[8] = {"Ansi", "Unicode", "UTF-8", "Mac", "Unicode Mac", "UTF-8 Mac", "OEM", "EBCDIC"};
    return code < 8 ? labels[code] : "";
}
