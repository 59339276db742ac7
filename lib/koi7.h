// The 7-bit Cyrillic reading of the Latin keyboard (KOI-7): texts stored in
// 7 bits show their Latin letters and @ [ \ ] ^ _ as Cyrillic letters.
#pragma once
#include <cstdint>

// The display byte of a KOI-7 byte: 0x40–0x5E the capitals
// "ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧ", 0x60–0x7E the same letters small (the
// capital's byte + 0x20, so р–я at their MIK places), 0x5F the hard sign;
// every other byte as it is.
uint8_t koi7_glyph(uint8_t b);
