#pragma once
// The EBCDIC table of the pane encoding "EBCDIC": EBCDIC byte to ISO-8859-1 byte (so to the
// code point of that value), and its exact inverse.
#include <cstdint>

extern const uint8_t kEbcdicToLatin1[256];
extern const uint8_t kLatin1ToEbcdic[256];
