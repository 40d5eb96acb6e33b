// The screen module's records: a saved rectangle of the SaveStack and the module's own state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/short_text.h"

// One saved screen rectangle on the SaveStack.
struct SavedArea {
  int FirstColumn = 0, FirstRow = 0, LastColumn = 0, LastRow = 0;  // 1-based, inclusive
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
  int ScreenColumns = 80;                // all addressing assumes 80 columns
  int ScreenRows = 25;                   // the console window's last row + 1
  bool StartedTall = false;              // more than 25 rows at start
  bool EgaOrBetter = false;              // an EGA or VGA answered (the row switch needs one)
  ShortText<3> AdapterName;              // "VGA", "EGA", "MDA" or "CGA"
  std::uint8_t ShadowAttribute = 8;      // dark grey on black
  int StartCursorColumn = 1, StartCursorRow = 1;  // console cursor at start
  bool UseBorderColour = false;  // the screen saver and the exit switch the border when set

  // The SaveStack, newest entry on top.
  std::unique_ptr<SavedArea> SaveTop;
  bool SaveStackEmpty = true;
  bool SaveFailed = false;
  // Refused saves made since the top entry was pushed; each one's paired restore does nothing.
  std::uint32_t RefusedSaves = 0;
};
