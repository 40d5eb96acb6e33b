#include "platform/terminal/glyph_fallback.h"

#include <array>

#include "platform/core/cp437.h"

namespace {

// DEC line drawing for B0h-DFh (the shades, the frames, the blocks): 0 where the set has nothing
// near, and ASCII is used instead.
constexpr std::array<char, 0x30> LineDrawing = {
    'a', 'a', 'a', 'x', 'u', 'u', 'u', 'k', 'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k',  // B0-BF
    'm', 'v', 'w', 't', 'q', 'n', 't', 't', 'm', 'l', 'v', 'w', 't', 'q', 'n', 'v',  // C0-CF
    'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n', 'n', 'j', 'l', 0,   0,   0,   0,   0,    // D0-DF
};

// The nearest ASCII for the glyphs of 01h-1Fh and 7Fh.
constexpr std::array<char, 0x20> LowGlyphs = {
    ' ', 'o', 'o', '*', '*',    '*',    '*', '\xb7',
    '#', 'o', '#', 'o', 'o',    'd',    'd', '*',  // 00-0F
    '>', '<', '|', '!', '\xb6', '\xa7', '_', '|',
    '^', 'v', '>', '<', 'L',    '-',    '^', 'v',  // 10-1F
};

// The nearest ASCII or Latin-1 for the upper-half glyphs Latin-1 lacks, by Unicode value.
struct Near {
  char32_t unicode;
  char byte;
};
constexpr Near NearUpper[] = {
    {U'\u0192', 'f'}, {U'\u20a7', 'P'}, {U'\u2310', '\xac'}, {U'\u03b1', 'a'},    {U'\u0393', 'G'},
    {U'\u03c0', 'p'}, {U'\u03a3', 'S'}, {U'\u03c3', 's'},    {U'\u03c4', 't'},    {U'\u03a6', 'F'},
    {U'\u0398', 'O'}, {U'\u03a9', 'O'}, {U'\u03b4', 'd'},    {U'\u221e', '8'},    {U'\u03c6', 'f'},
    {U'\u03b5', 'e'}, {U'\u2229', 'n'}, {U'\u2261', '='},    {U'\u2265', '>'},    {U'\u2264', '<'},
    {U'\u2320', '|'}, {U'\u2321', '|'}, {U'\u2248', '~'},    {U'\u2219', '\xb7'}, {U'\u221a', 'v'},
    {U'\u207f', 'n'}, {U'\u25a0', '#'}, {U'\u2588', '#'},    {U'\u2584', '_'},    {U'\u258c', '|'},
    {U'\u2590', '|'}, {U'\u2580', '-'},
};

}  // namespace

FallbackGlyph FallbackFor(std::uint8_t code) {
  if (code >= 0xB0 && code <= 0xDF && LineDrawing[code - 0xB0] != 0)
    return {LineDrawing[code - 0xB0], true};
  if (code < 0x20) return {LowGlyphs[code], false};
  if (code == 0x7F) return {'^', false};  // ⌂
  const char32_t unicode = Cp437ToUnicode(code);
  if (unicode < 0x7F || (unicode >= 0xA0 && unicode <= 0xFF))
    return {static_cast<char>(unicode), false};
  for (const Near& near : NearUpper)
    if (near.unicode == unicode) return {near.byte, false};
  return {'?', false};
}
