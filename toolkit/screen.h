// The text screen: where screen memory lies and how many rows it has, direct writes of texts and
// attributes, the stack of saved rectangles on which windows rest, blink mode and border colour.
// Writes do not clip: a text that runs past column 80 continues on the next row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/short_text.h"
#include "toolkit/state/screen_state.h"

struct Context;

// Bytes a saved area takes besides its cells: four coordinates and the link.
constexpr std::size_t SavedAreaHeaderBytes = 8;
// A save needs its own size plus this much heap left over.
constexpr std::size_t SaveAreaReserveBytes = 6000;

// The attribute byte of a cell: background * 16 + foreground, each 0..15.
constexpr std::uint8_t CellAttribute(int background, int foreground) {
  return static_cast<std::uint8_t>(background * 16 + foreground);
}
// The byte screen memory holds for a character of the toolkit's texts.
constexpr std::uint8_t CharacterByte(char c) {
  return static_cast<std::uint8_t>(c);
}
// The character of a code page 437 code as the toolkit's texts hold it.
constexpr char Glyph(unsigned char code) {
  return static_cast<char>(code);
}

// Screen start-up, run once before the program's own code: segment and display kind from the BIOS
// mode byte, shadow attribute, bright backgrounds, rows, adapter, default colour scheme, and the
// cursor position to put back at exit.
void InitScreen(Context& cx);
// Byte offset of a 1-based cell in screen memory: ((row - 1) * 80 + (column - 1)) * 2. Cells off
// the top left give offsets past the end of the page, where writes are ignored.
std::size_t CellAddress(Context& cx, int column, int row);
// Writes up to 255 characters with the attribute; leaves the pointer alone.
void WriteAt(Context& cx, int column, int row, std::string_view text, std::uint8_t attribute);
// Writes with TextAttribute, hiding the pointer when it lies on the text or the cell left of it.
void WriteText(Context& cx, int column, int row, std::string_view text);
// WriteText at column 40 - length / 2.
void WriteCentred(Context& cx, int row, std::string_view text);
// One cell at the 1-based column and row rowFromZero + 1; hides the pointer only when it is on
// that cell.
void PutCell(Context& cx, int column, int rowFromZero, char character, std::uint8_t attribute);
// Shadow of one window line: the attribute of the cells two columns right of and one row below
// each character of the text becomes ShadowAttribute, up to column 80 and within the screen.
void ShadowRun(Context& cx, int column, int row, std::string_view text);
// Pushes a copy of the rectangle; refuses (SaveFailed) when the heap cannot spare it.
void SaveArea(Context& cx, int firstColumn, int firstRow, int lastColumn, int lastRow);
// Pops the newest copy back onto the screen; nothing on an empty stack, and nothing for the
// restore paired with a refused save.
void RestoreArea(Context& cx);
// true: attribute bit 7 selects bright backgrounds; false: it makes the character blink.
void SetBlink(Context& cx, bool brightBackgrounds);
// Border (overscan) colour 0..15.
void SetBorder(Context& cx, std::uint8_t colour);
