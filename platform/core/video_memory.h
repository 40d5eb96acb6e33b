// The colour text page of the PC and the video state that the BIOS keeps beside it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The rows of the tallest text mode a console of consoleRows rows shows: 50 or 43 with the 8x8
// font, else 25.
constexpr int TallestTextRows(int consoleRows) {
  if (consoleRows >= 50) return 50;
  if (consoleRows >= 43) return 43;
  return 25;
}

struct VideoMemory {
  static constexpr int Columns = 80;
  static constexpr int MaxRows = 50;
  static constexpr std::size_t Size = Columns * MaxRows * 2;

  // Character byte, attribute byte, cell after cell, row after row.
  std::array<std::uint8_t, Size> bytes{};
  std::uint8_t mode = 3;  // BIOS video mode byte (0040:0049): 3 colour text, 7 monochrome
  std::uint8_t rows = 25;
  std::uint8_t cursorColumn = 0, cursorRow = 0;  // counted from 0
  std::uint8_t cursorStart = 6, cursorEnd = 7;   // scan lines; start > end hides the cursor
  bool brightBackgrounds = false;                // attribute bit 7: bright background, else blink
  std::uint8_t border = 0;

  // Writes past the end of the page are ignored, as on the PC where they land in unused memory.
  void Poke(std::size_t offset, std::uint8_t value) {
    if (offset < Size) bytes[offset] = value;
  }
  std::uint8_t Peek(std::size_t offset) const { return offset < Size ? bytes[offset] : 0; }
  std::uint8_t Char(int column, int row) const { return Peek(CellOffset(column, row)); }
  std::uint8_t Attr(int column, int row) const { return Peek(CellOffset(column, row) + 1); }
  // Takes the other page's state and the rows it has in use, which is all of it that is ever
  // shown: far less to copy than the whole of the tallest page.
  void AssignShown(const VideoMemory& other) {
    const std::size_t used = CellOffset(0, other.rows < MaxRows ? other.rows : MaxRows);
    std::copy_n(other.bytes.begin(), used, bytes.begin());
    mode = other.mode;
    rows = other.rows;
    cursorColumn = other.cursorColumn;
    cursorRow = other.cursorRow;
    cursorStart = other.cursorStart;
    cursorEnd = other.cursorEnd;
    brightBackgrounds = other.brightBackgrounds;
    border = other.border;
  }
  // Whether the other page would look the same on the screen: the fields AssignShown takes.
  bool ShowsAs(const VideoMemory& other) const {
    const std::size_t used = CellOffset(0, rows < MaxRows ? rows : MaxRows);
    return mode == other.mode && rows == other.rows && cursorColumn == other.cursorColumn &&
           cursorRow == other.cursorRow && cursorStart == other.cursorStart &&
           cursorEnd == other.cursorEnd && brightBackgrounds == other.brightBackgrounds &&
           border == other.border &&
           std::equal(bytes.begin(), bytes.begin() + used, other.bytes.begin());
  }
  // Offset of a cell counted from 0.
  static std::size_t CellOffset(int column, int row) {
    return (static_cast<std::size_t>(row) * Columns + static_cast<std::size_t>(column)) * 2;
  }
};

// AssignShown and ShowsAs name every field: one added must be added there too.
static_assert(sizeof(VideoMemory) == VideoMemory::Size + 8);
