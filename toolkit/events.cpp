#include "toolkit/events.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "toolkit/context.h"

namespace {

constexpr std::uint8_t F1Scan = 59, InsertScan = 82, ShiftTabScan = 15;
constexpr int SpotlightWidth = 14;
constexpr std::int16_t SaverStepHundredths = 30;

std::uint8_t PositionSumOf(std::uint8_t column, std::uint8_t row) {
  return static_cast<std::uint8_t>(column + row);
}

// Keyboard function 01h: a key is waiting (it stays in the buffer).
bool KeyWaiting(Context& cx) {
  Registers r;
  r.ax = 0x0100;
  cx.pc.Interrupt(0x16, r);
  return !r.zero;
}

// Keyboard function 00h: AL the character code, AH the scan code.
Registers ReadKey(Context& cx) {
  Registers r;
  r.ax = 0x0000;
  cx.pc.Interrupt(0x16, r);
  return r;
}

// The size of the largest free memory block on row 1, white on light grey, which stays the
// current attribute afterwards.
void ShowFreeMemoryBlock(Context& cx) {
  SetColours(cx, 15, 7);
  std::size_t bytes = std::min<std::size_t>(cx.pc.memory.LargestFreeBlock(),
                                            std::numeric_limits<std::int32_t>::max());
  ShortText<11> number = IntToText(static_cast<std::int32_t>(bytes));
  if (cx.events.FreeMemoryLabel) {
    ShortText<15> text = "ram " + number;
    WriteText(cx, 81 - static_cast<int>(text.size()), 1, text);
  } else {
    WriteText(cx, 80 - static_cast<int>(number.size()), 1, number);
  }
}

void UpdateDragFlags(InputEvent& event, bool moved) {
  if (event.Buttons == LeftButton && moved && event.DragArmed) event.Dragging = true;
  if (event.Buttons == LeftButton && moved && !event.Dragging) {
    event.DragArmed = true;
  } else if (event.Buttons != LeftButton) {
    event.DragArmed = false;
    event.Dragging = false;
  }
}

// One frame of the saver: the spotlight's rows show the saved screen at columns x..x+13 with a
// black cell either side; every other row is black.
void DrawSpotlight(Context& cx, const SavedArea& saved, int x, int y, int height) {
  VideoMemory& video = cx.pc.video;
  std::uint8_t black = cx.pc.crt.TextAttribute;
  auto blank = [&](int column, int row) {
    std::size_t address = CellAddress(cx, column, row);
    video.Poke(address, ' ');
    video.Poke(address + 1, black);
  };
  int rows = cx.screen.ScreenRows;
  for (int row = 1; row <= rows; ++row) {
    if (row >= y && row < y + height) {
      // The saved area is the whole screen, so its cells lie as in screen memory.
      std::size_t first = CellAddress(cx, x, row);
      for (std::size_t i = first; i < first + SpotlightWidth * 2 && i < saved.Cells.size(); ++i) {
        video.Poke(i, saved.Cells[i]);
      }
      blank(x + SpotlightWidth, row);
      if (x > 1) blank(x - 1, row);
    } else {
      for (int column = 1; column <= 80; ++column) blank(column, row);
    }
  }
}

}  // namespace

void WaitEvent(Context& cx, std::uint8_t& column, std::uint8_t& row, std::uint8_t& key,
               bool& extended) {
  EventState& state = cx.events;
  InputEvent& event = state.InputEvent;
  if (state.IdleSaver) SaverTimer(cx, cx.settings.IdlePeriod);
  if (state.ShowFreeMemory) ShowFreeMemoryBlock(cx);
  event.HotKey = 0;
  key = 0;
  event.Buttons = 0;

  std::uint8_t shift = 0;
  do {
    ReadMouse(cx, event.Buttons, column, row, cx.mouse.EventBlock);
    UpdateDragFlags(event, PositionSumOf(column, row) != event.PositionSum);
    shift = ReadShiftState(cx);
    if (state.IdleSaver) SaverTimer(cx, 0);
    if (cx.mouse.MousePresent && column == HotCornerColumn && row == HotCornerRow) {
      ScreenSaver(cx);
    }
  } while (event.Buttons == 0 && !KeyWaiting(cx));
  // The key may have come in with the check that ended the polling, after the shift keys were
  // read: read them once more, so that they are the key's own.
  if (event.Buttons == 0) shift = ReadShiftState(cx);

  event.CtrlDown = (shift & ShiftFlag::Ctrl) != 0;
  event.AltDown = (shift & ShiftFlag::Alt) != 0;
  event.ShiftDown = (shift & ShiftFlag::LeftShift) != 0;
  if (event.Buttons == 0) {
    Registers r = ReadKey(cx);
    if (r.al() != 0) {
      key = r.al();
      extended = false;
    } else {
      extended = true;
      key = r.ah();
      if (key == F1Scan) event.HelpLine = !event.HelpLine;
    }
  }
  if (extended && key == InsertScan) ToggleInsert(cx);
  event.BackTab = extended && key == ShiftTabScan;
  if (event.AltDown) event.HotKey = key;
  if (event.CtrlDown) event.HotKey = key;
  event.PositionSum = PositionSumOf(column, row);
}

void WaitMouseRelease(Context& cx) {
  if (!cx.mouse.MousePresent) return;
  std::uint8_t buttons = 0, column = 0, row = 0;
  do {
    ReadMouse(cx, buttons, column, row, cx.mouse.EventBlock);
  } while (buttons != 0);
}

std::uint8_t ReadShiftState(Context& cx) {
  Registers r;
  r.ax = 0x0200;
  cx.pc.Interrupt(0x16, r);
  return r.al();
}

bool InputPending(Context& cx) {
  EventState& state = cx.events;
  // Without a mouse the buttons read 0 and column + row stays 0, so only a key counts.
  std::uint8_t buttons = 0, column = 0, row = 0;
  ReadMouse(cx, buttons, column, row, cx.mouse.EventBlock);
  bool pressed = buttons != 0 || KeyWaiting(cx);
  std::uint8_t sum = PositionSumOf(column, row);
  bool moved = state.SaverFingerprint != 0 && state.SaverFingerprint != sum;
  if (pressed || moved) {
    state.SaverFingerprint = 0;
    return true;
  }
  state.SaverFingerprint = sum;
  return false;
}

void SaverTimer(Context& cx, std::uint16_t hundredths) {
  EventState& state = cx.events;
  std::uint32_t now = TimeHundredths(cx);
  if (hundredths != 0) {
    state.SaverDeadline = now + hundredths;
    return;
  }
  if (static_cast<std::int32_t>(now) >= static_cast<std::int32_t>(state.SaverDeadline)) {
    ScreenSaver(cx);
    state.SaverDeadline = TimeHundredths(cx) + cx.settings.IdlePeriod;
  }
}

void ScreenSaver(Context& cx) {
  ScreenState& screen = cx.screen;
  if (screen.UseBorderColour) SetBorder(cx, 0);
  HideMouse(cx, cx.mouse.ScreenBlock);
  SaveArea(cx, 1, 1, 80, screen.ScreenRows);
  if (screen.SaveFailed || !screen.SaveTop) {
    // Without a copy of the screen there is nothing to show through the spotlight nor to put
    // back: leave the screen alone. The restore pairs with the refused save.
    RestoreArea(cx);
    if (screen.UseBorderColour) SetBorder(cx, cx.colours.BorderColour);
    ShowMouse(cx, cx.mouse.ScreenBlock);
    return;
  }
  // The program's text attribute and cursor position come back with the screen.
  std::uint8_t attribute = cx.pc.crt.TextAttribute;
  int cursorColumn = cx.pc.crt.WhereX(), cursorRow = cx.pc.crt.WhereY();
  SetColours(cx, 0, 0);
  cx.pc.crt.ClearScreen();

  int height = screen.ScreenRows == 25 ? 6 : 12;
  int x = 1, y = 1, dx = 1, dy = 1;
  do {
    if (x >= 80 - SpotlightWidth) dx = -1;
    if (y >= screen.ScreenRows - height) dy = -1;
    if (x <= 1) dx = 1;
    if (y <= 1) dy = 1;
    x += dx;
    y += dy;
    DrawSpotlight(cx, *screen.SaveTop, x, y, height);
    Wait(cx, SaverStepHundredths);
  } while (!InputPending(cx));

  RestoreArea(cx);
  cx.pc.crt.TextAttribute = attribute;
  cx.pc.crt.GotoXY(cursorColumn, cursorRow);
  if (screen.UseBorderColour) SetBorder(cx, cx.colours.BorderColour);
  ShowMouse(cx, cx.mouse.ScreenBlock);
}
