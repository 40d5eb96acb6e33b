// Code page 437 on a terminal that is not UTF-8 (one byte a character, Latin-1 or ASCII): the
// frames in the DEC line-drawing set, which such terminals have in G0 on request (ESC ( 0, back
// with ESC ( B), double lines drawn single; every other glyph as its Latin-1 character where
// Latin-1 has it, else the nearest ASCII.
#pragma once

#include <cstdint>

struct FallbackGlyph {
  char byte;         // what to write
  bool lineDrawing;  // in the DEC line-drawing set, not in ASCII/Latin-1
};

FallbackGlyph FallbackFor(std::uint8_t code);
