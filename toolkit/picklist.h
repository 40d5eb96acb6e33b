// The pick list: a framed column of text lines with a current-line bar, a scroll bar on the
// frame's right column, optional horizontal scrolling and text search. The list never owns its
// lines; the caller passes references to them on every run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/short_text.h"
#include "toolkit/colours.h"
#include "toolkit/windows.h"

struct Context;

// A reference to one line of text: the list only reads it, and only within its length.
using LineRef = std::string_view;

struct PickList;

// The text search a list runs: a list only asks for it, and a list without one (no owner gave
// it) does not search; the requests it makes are dropped.
struct PickListSearch {
  void (*Find)(Context& cx, PickList& list) = nullptr;      // runs SearchRequest and clears it
  void (*TakeWord)(Context& cx, PickList& list) = nullptr;  // a right double click on the line
  void (*AskFirst)(Context& cx, PickList& list) = nullptr;  // F7: the finder is to ask first
};

// What ResetPickList starts afresh, in the order it does: the search position, the modes and the
// result of a run, the page and the place in it. A list begins with it, so that these are its own
// fields.
struct PickListRun {
  int MatchColumn = 0;             // column of the last search match on the current line; 0 = none
  std::uint8_t SearchRequest = 0;  // 0 none, 1 word taken with the mouse, 2 continue, 3 ask first
  bool DisplayOnly = false;        // draw once and return without waiting for input
  bool ExitOnKey = false;          // printable keys and F1-F10 end the run
  ShortText<255> Result;
  int LastCount = 0;     // line count the scroll bar was measured for; 0 = never
  bool HArrows = false;  // horizontal scroll marks on the bottom frame row
  int Top = 0;           // index of the line on the first row
  int Current = 0;       // index of the current line
  int CurrentRow = 1;    // row of the current line within the page, 1..Rows
  int Rows = 8;          // text rows of the page
  int ColumnWidth = 14;  // outer width of the framed column: text width + 2
  int SavedCurrent = 0, SavedRow = 1, SavedTop = 0;  // position before a search wrapped
};

struct PickList : PickListRun {
  ColourSet Colours;
  // Lines are padded with blanks to this width when drawn. Wider than a byte: a viewer sets it
  // one beyond its longest line, 256 for a line of 255 characters.
  std::uint16_t LineWidth = 20;
  std::uint8_t HOffset = 0;  // first visible text column with HScroll; 0 shows like 1
  int VisibleWidth = 0;      // text columns shown with HScroll
  bool HScroll = false;
  bool ExitRequested = false;
  std::uint8_t Key = 0;  // key code of the last event; 0 for a mouse event
  int MouseColumn = 0, MouseRow = 0;
  bool Extended = false;  // Key is a scan code
  int FrameLeft = 0, FrameRight = 0, FrameTop = 0, FrameBottom = 0;
  int LinesPerCell = 0;            // scroll-bar scale
  int ScrollCells = 0;             // thumb positions
  bool ScrollBarOn = false;        // page marks and thumb are drawn
  std::span<const LineRef> Lines;  // the lines of the run
  bool RedrawAll = false;
  ShortText<255> PreviousText;
  int PreviousRow = 1;
  int ListColumn = 0;  // screen column of the first text column
  int ListRow = 0;     // screen row of the frame's top line
  int SearchLine = 0;
  int Count = 0;
  int LastThumbCell = 255;  // 255 = none drawn
  Window Frame;
  PickListSearch Search;  // the text search, where the list's owner gives it one
};

// Colours from the current scheme; LineWidth 20, HOffset 0, VisibleWidth 0, HScroll off.
void InitPickList(Context& cx, PickList& list);
// Back to the first line with the default layout, no search state and no result: the
// PickListRun part of the list afresh.
void ResetPickList(Context& cx, PickList& list);
// Shows the lines (at most 32767) and lets the user work in them until the run ends; continues
// from the position the previous run left. key gets the last key code, or 0 after a mouse event
// that was no double click; DisplayOnly leaves it.
void RunPickList(Context& cx, PickList& list, std::span<const LineRef> lines, std::uint8_t& key);
// A copy of line index, at most 255 characters; empty for an index outside the list.
ShortText<255> PickLineText(Context& cx, PickList& list, int index);

// Line index as the list reads it, cut to 255 characters, without a copy; empty outside the list.
std::string_view LineView(const PickList& list, int index);

// The step rule through which every vertical movement goes: one line down or up, scrolling the
// page a line only when the bar would leave it.
void StepDown(Context& cx, PickList& list);
void StepUp(Context& cx, PickList& list);
// Steps until Current is the target; downwards never beyond the last line, upwards never
// before the first.
void MoveDownTo(Context& cx, PickList& list, int target);
void MoveUpTo(Context& cx, PickList& list, int target);
// HOffset := column, kept in the record's byte as the program keeps it (a column past 255 wraps).
void SetHOffset(PickList& list, int column);
