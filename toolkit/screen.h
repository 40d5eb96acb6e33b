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

struct Context;

// One saved screen rectangle on the SaveStack.
struct SavedArea {
  std::uint8_t FirstColumn = 0, FirstRow = 0, LastColumn = 0, LastRow = 0;  // 1-based, inclusive
  std::unique_ptr<SavedArea> Below;  // the entry that was on top before this one
  // Character-attribute pairs as in screen memory, row by row, each row first to last column.
  std::vector<std::uint8_t> Cells;
  // Refused saves made after the entry below and before this one, whose restores are still due
  // once this entry has been restored.
  std::uint32_t RefusedBefore = 0;
};

struct ScreenState {
  std::uint16_t ScreenSegment = 0xB800;  // B000h in BIOS video mode 7, else B800h
  bool ColourDisplay = true;             // false in mode 7 (monochrome)
  std::uint8_t ScreenColumns = 80;       // all addressing assumes 80 columns
  std::uint8_t ScreenRows = 25;          // the console window's last row + 1
  bool StartedTall = false;              // more than 25 rows at start
  bool EgaOrBetter = false;              // an EGA or VGA answered (the row switch needs one)
  ShortText<3> AdapterName;              // "VGA", "EGA", "MDA" or "CGA"
  std::uint8_t ShadowAttribute = 8;      // dark grey on black
  std::uint8_t StartCursorColumn = 1, StartCursorRow = 1;  // console cursor at start
  bool UseBorderColour = false;  // the screen saver and the exit switch the border when set

  // The SaveStack, newest entry on top.
  std::unique_ptr<SavedArea> SaveTop;
  bool SaveStackEmpty = true;
  bool SaveFailed = false;
  // Refused saves made since the top entry was pushed; each one's paired restore does nothing.
  std::uint32_t RefusedSaves = 0;
};

// Bytes a saved area takes besides its cells: four coordinates and the link.
constexpr std::size_t SavedAreaHeaderBytes = 8;
// A save needs its own size plus this much heap left over.
constexpr std::size_t SaveAreaReserveBytes = 6000;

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
