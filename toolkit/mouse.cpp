/*
 * Turns the mouse driver's answers into text cells, button bytes and double clicks by polling.
 * Requests go through CallFunction and MouseCall, which put the driver's answer back into the
 * caller's block, so each call overwrites the words of the one before. InitMouse has to run first,
 * because the flag it sets in cx.mouse decides whether the other functions call the driver at all.
 * The double-click state is also in cx.mouse and so is shared by all blocks, while a zone belongs
 * to its own block.
 */
#include "toolkit/mouse.h"

#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/pc_calls.h"

namespace {

constexpr std::uint16_t ResetDriver = 0, ShowPointer = 1, HidePointer = 2, QueryPosition = 3,
                        MovePointer = 4, VerticalRange = 8;
// The reset's answer when a driver is installed.
constexpr std::uint16_t DriverInstalled = 0xFFFF;

// A pixel coordinate as the driver's register word takes it.
std::uint16_t RegisterWord(int pixels) {
  return static_cast<std::uint16_t>(pixels);
}

// Fills the block for one driver function with all arguments 0 and calls the driver.
void CallFunction(Context& cx, MouseBlock& block, std::uint16_t function, int horizontal = 0,
                  int vertical = 0) {
  block.MouseAX = function;
  block.MouseBX = 0;
  block.MouseCX = RegisterWord(horizontal);
  block.MouseDX = RegisterWord(vertical);
  MouseCall(cx, block);
}

std::uint8_t ButtonByte(const MouseBlock& block) {
  return static_cast<std::uint8_t>(block.MouseBX & 0xFF);
}
// The 1-based text cell of a pixel coordinate.
int TextCell(int pixels) {
  // Pixels 0 to 7 give cell 1, pixel 8 gives cell 2.
  return pixels / MousePixelsPerCell + 1;
}

// The console's number of text rows: the mouse may start before the screen state exists.
int ConsoleRows(Context& cx) {
  return cx.crt.WindowLastRow() + 1;
}

// Time from start to now; a clock that passed midnight in between counts on across it.
std::uint32_t HundredthsSince(std::uint32_t start, std::uint32_t now) {
  // With start 10 hundredths before midnight and now 5 after it, the sum gives 15.
  return now >= start ? now - start : now + HundredthsPerDay - start;
}

// Works on changes between readings: press, release, then a second press compared with PressTime.
// Presses at 0 and 20 with a release read in between make a double click, at 0 and 35 they do not.
// The second press also restarts the timing, so a quick third press counts as double again.
void TrackDoubleClick(Context& cx, std::uint8_t buttons) {
  MouseState& m = cx.mouse;
  bool down = buttons != 0;
  if (down && m.ReleaseSeen) {
    if (HundredthsSince(m.PressTime, PcCall::HundredthsSinceMidnight(cx.pc)) <
        DoubleClickHundredths)
      m.DoubleSeen = true;
    m.PressHeld = false;
    m.ReleaseSeen = false;
  }
  // Must stand before the block that records a new press, which clears DoubleSeen; the flag is
  // therefore true for just the one reading that finds the second press.
  m.DoubleClick = m.DoubleSeen;
  if (!down && m.PressHeld) {
    m.PressHeld = false;
    m.ReleaseSeen = true;
  }
  if (down && !m.PressHeld) {
    m.PressTime = PcCall::HundredthsSinceMidnight(cx.pc);
    m.PressHeld = true;
    m.ReleaseSeen = false;
    m.DoubleSeen = false;
  }
}

}  // namespace

void MouseCall(Context& cx, MouseBlock& block) {
  PcCall::MouseWords answer =
      PcCall::CallMouse(cx.pc, {block.MouseAX, block.MouseBX, block.MouseCX, block.MouseDX});
  block.MouseAX = answer.ax;
  block.MouseBX = answer.bx;
  block.MouseCX = answer.cx;
  block.MouseDX = answer.dx;
}

void InitMouse(Context& cx, MouseBlock& block) {
  CallFunction(cx, block, ResetDriver);
  // Set before the calls below, which do nothing while it is false.
  cx.mouse.MousePresent = block.MouseAX == DriverInstalled;
  if (!cx.mouse.MousePresent) return;
  SetMouseRowLimit(cx, block);
  MouseHome(cx, block);
  ShowMouse(cx, block);
}

void ShowMouse(Context& cx, MouseBlock& block) {
  if (cx.mouse.MousePresent) CallFunction(cx, block, ShowPointer);
}

void HideMouse(Context& cx, MouseBlock& block) {
  if (cx.mouse.MousePresent) CallFunction(cx, block, HidePointer);
}

void ReadMouse(Context& cx, std::uint8_t& buttons, int& column, int& row, MouseBlock& block) {
  if (!cx.mouse.MousePresent) {
    buttons = 0;
    return;
  }
  CallFunction(cx, block, QueryPosition);
  buttons = ButtonByte(block);
  column = TextCell(block.MouseCX);
  row = TextCell(block.MouseDX);
  // The only place that advances the double-click state: a press or release seen just by
  // MouseButtons or GetMousePos is not tracked.
  TrackDoubleClick(cx, buttons);
}

void GetMousePos(Context& cx, int& column, int& row, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  CallFunction(cx, block, QueryPosition);
  column = TextCell(block.MouseCX);
  row = TextCell(block.MouseDX);
}

std::uint8_t MouseButtons(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return 0;
  CallFunction(cx, block, QueryPosition);
  return ButtonByte(block);
}

void SetMousePos(Context& cx, int row, int column, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  // The extra pixel lands inside the cell: column 4 gives pixel 33, which TextCell reads as 5.
  CallFunction(cx, block, MovePointer, column * MousePixelsPerCell + 1,
               row * MousePixelsPerCell + 1);
}

void MouseHome(Context& cx, MouseBlock& block) {
  if (cx.mouse.MousePresent) CallFunction(cx, block, MovePointer, 0, 0);
}

void SetMouseRowLimit(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  // For 25 rows the limit is 192, the first pixel of row 25.
  CallFunction(cx, block, VerticalRange, 0, (ConsoleRows(cx) - 1) * MousePixelsPerCell);
}

void SetMouseZone(Context&, int firstColumn, int lastColumn, int firstRow, int lastRow,
                  MouseBlock& block) {
  block.ZoneFirstColumn = firstColumn;
  block.ZoneLastColumn = lastColumn;
  block.ZoneFirstRow = firstRow;
  block.ZoneLastRow = lastRow;
}

bool MouseInZone(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return false;
  int column = 0, row = 0;
  // Asks for the position at this moment, not that of an earlier click; the zone's edges count as
  // inside.
  GetMousePos(cx, column, row, block);
  return block.ZoneFirstColumn <= column && column <= block.ZoneLastColumn &&
         block.ZoneFirstRow <= row && row <= block.ZoneLastRow;
}

bool DrawnMousePos(Context& cx, int& column, int& row) {
  if (!cx.mouse.MousePresent) return false;
  // Function 3 answers with exactly this position once it has taken its report, so the same
  // conversion gives the same cell.
  column = TextCell(cx.pc.mouse.X());
  row = TextCell(cx.pc.mouse.Y());
  return true;
}

void StartMouse(Context& cx) {
  InitMouse(cx, cx.mouse.StartUpBlock);
  // Has to follow InitMouse, which ends by showing the pointer.
  HideMouse(cx, cx.mouse.StartUpBlock);
}
