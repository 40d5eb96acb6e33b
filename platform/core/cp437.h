// Code page 437: the PC's character set, every one of its 256 codes with its glyph in Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The glyph the PC shows for a code: 0 as a blank, 1-31 and 127 as their symbols (☺ ☻ ♥ … ⌂),
// 255 as a no-break space.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code of a Unicode character, if code page 437 has it. Besides the glyphs this accepts the
// ASCII control characters themselves for codes 0-31 and 127.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t character);
// The glyphs of a code page 437 text in UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// A UTF-8 text in code page 437; nothing when a character has no form there or the UTF-8 is bad.
std::optional<std::string> Utf8ToCp437(std::string_view text);
