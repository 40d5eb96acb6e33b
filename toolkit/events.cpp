#include "toolkit/events.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/pc_calls.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

constexpr int SpotlightWidth = 14;
constexpr std::int16_t SaverStepHundredths = 30;

// The sum is kept modulo 256, as the byte the program compares it in.
std::uint8_t PositionSumOf(int column, int row) {
  return static_cast<std::uint8_t>(column + row);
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
    WriteText(cx, 81 - TextLength(text), 1, text);
  } else {
    WriteText(cx, 80 - TextLength(number), 1, number);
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
  std::uint8_t black = cx.crt.TextAttribute;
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

// Milliseconds until the idle saver's deadline; 0 once it has come.
std::uint32_t MsUntilSaver(Context& cx) {
  const std::uint32_t deadline = cx.events.SaverDeadline, now = TimeHundredths(cx);
  return deadline > now ? (deadline - now) * 10 : 0;
}

}  // namespace

DeliveredEvent WaitEvent(Context& cx) {
  EventState& state = cx.events;
  InputEvent& event = state.InputEvent;
  if (state.IdleSaver) SaverTimer(cx, cx.settings.IdlePeriod);
  if (state.ShowFreeMemory) ShowFreeMemoryBlock(cx);
  event.HotKey = 0;
  event.Buttons = 0;
  DeliveredEvent delivered;
  // Without a mouse the position reads 0, 0.
  int column = 0, row = 0;

  std::uint8_t shift = 0;
  // The loop says when it waits, so its queries answer at once from the first.
  IdleUntilInput(cx, 0);
  for (;;) {
    ReadMouse(cx, event.Buttons, column, row, cx.mouse.EventBlock);
    UpdateDragFlags(event, PositionSumOf(column, row) != event.PositionSum);
    shift = ReadShiftState(cx);
    if (state.IdleSaver) SaverTimer(cx, 0);
    if (cx.mouse.MousePresent && column == HotCornerColumn && row == HotCornerRow) {
      ScreenSaver(cx);
    }
    if (event.Buttons != 0 || PcCall::KeyWaiting(cx.pc)) break;
    // Without input the next thing to do is the idle saver, if it is on.
    IdleUntilInput(cx, state.IdleSaver ? MsUntilSaver(cx) : NoTimeLimit);
  }
  // A key that arrived while KeyWaiting waited brings its own shift state: the one read before
  // it arrived is stale, and an Alt or Ctrl key would read as a plain one.
  if (event.Buttons == 0) shift = ReadShiftState(cx);

  event.CtrlDown = (shift & ShiftFlag::Ctrl) != 0;
  event.AltDown = (shift & ShiftFlag::Alt) != 0;
  event.ShiftDown = (shift & ShiftFlag::LeftShift) != 0;
  if (event.Buttons == 0) {
    PcCall::KeyCode code = PcCall::ReadKey(cx.pc);
    const bool extended = code.character == 0;
    delivered.Extended = extended;
    delivered.Key = extended ? code.scan : code.character;
    if (extended && delivered.Key == Scan::F1) event.HelpLine = !event.HelpLine;
  }
  // A mouse event has key 0, which no extended key is.
  const bool extendedKey = delivered.Extended.value_or(false);
  if (extendedKey && delivered.Key == Scan::Insert) ToggleInsert(cx);
  event.BackTab = extendedKey && delivered.Key == Scan::ShiftTab;
  if (event.AltDown) event.HotKey = delivered.Key;
  if (event.CtrlDown) event.HotKey = delivered.Key;
  event.PositionSum = PositionSumOf(column, row);
  if (cx.mouse.MousePresent) delivered.Pointer = PointerCell{column, row};
  return delivered;
}

void WaitMouseRelease(Context& cx) {
  if (!cx.mouse.MousePresent) return;
  std::uint8_t buttons = 0;
  int column = 0, row = 0;
  IdleUntilInput(cx, 0);
  for (;;) {
    ReadMouse(cx, buttons, column, row, cx.mouse.EventBlock);
    if (buttons == 0) return;
    IdleUntilInput(cx);  // the release comes as input
  }
}

void IdleUntilInput(Context& cx, std::uint32_t milliseconds) {
  PcCall::ReleaseTimeSlice(cx.pc, milliseconds);
}

std::uint8_t ReadShiftState(Context& cx) {
  return PcCall::ShiftFlags(cx.pc);
}

bool InputPending(Context& cx) {
  EventState& state = cx.events;
  // Without a mouse the buttons read 0 and column + row stays 0, so only a key counts.
  std::uint8_t buttons = 0;
  int column = 0, row = 0;
  ReadMouse(cx, buttons, column, row, cx.mouse.EventBlock);
  bool pressed = buttons != 0 || PcCall::KeyWaiting(cx.pc);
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
  if (now >= state.SaverDeadline) {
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
  std::uint8_t attribute = cx.crt.TextAttribute;
  int cursorColumn = cx.crt.WhereX(), cursorRow = cx.crt.WhereY();
  SetColours(cx, 0, 0);
  cx.crt.ClearScreen();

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
  cx.crt.TextAttribute = attribute;
  cx.crt.GotoXY(cursorColumn, cursorRow);
  if (screen.UseBorderColour) SetBorder(cx, cx.colours.BorderColour);
  ShowMouse(cx, cx.mouse.ScreenBlock);
}
