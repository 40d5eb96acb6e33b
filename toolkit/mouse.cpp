#include "toolkit/mouse.h"

#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/pc_calls.h"

namespace {

constexpr std::uint16_t ResetDriver = 0, ShowPointer = 1, HidePointer = 2, QueryPosition = 3,
                        MovePointer = 4, VerticalRange = 8;
// The reset's answer when a driver is installed.
constexpr std::uint16_t DriverInstalled = 0xFFFF;

// Fills the block for one driver function with all arguments 0 and calls the driver.
void CallFunction(Context& cx, MouseBlock& block, std::uint16_t function,
                  std::uint16_t horizontal = 0, std::uint16_t vertical = 0) {
  block.MouseAX = function;
  block.MouseBX = 0;
  block.MouseCX = horizontal;
  block.MouseDX = vertical;
  MouseCall(cx, block);
}

std::uint8_t ButtonByte(const MouseBlock& block) {
  return static_cast<std::uint8_t>(block.MouseBX & 0xFF);
}
std::uint8_t TextColumn(const MouseBlock& block) {
  return static_cast<std::uint8_t>(block.MouseCX / MousePixelsPerCell + 1);
}
std::uint8_t TextRow(const MouseBlock& block) {
  return static_cast<std::uint8_t>(block.MouseDX / MousePixelsPerCell + 1);
}

// The console's number of text rows: the mouse may start before the screen state exists.
int ConsoleRows(Context& cx) {
  return cx.crt.WindowLastRow() + 1;
}

// Time from start to now; a clock that passed midnight in between counts on across it.
std::uint32_t HundredthsSince(std::uint32_t start, std::uint32_t now) {
  return now >= start ? now - start : now + HundredthsPerDay - start;
}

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

void ReadMouse(Context& cx, std::uint8_t& buttons, std::uint8_t& column, std::uint8_t& row,
               MouseBlock& block) {
  if (!cx.mouse.MousePresent) {
    buttons = 0;
    return;
  }
  CallFunction(cx, block, QueryPosition);
  buttons = ButtonByte(block);
  column = TextColumn(block);
  row = TextRow(block);
  TrackDoubleClick(cx, buttons);
}

void GetMousePos(Context& cx, std::uint8_t& column, std::uint8_t& row, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  CallFunction(cx, block, QueryPosition);
  column = TextColumn(block);
  row = TextRow(block);
}

std::uint8_t MouseButtons(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return 0;
  CallFunction(cx, block, QueryPosition);
  return ButtonByte(block);
}

void SetMousePos(Context& cx, int row, int column, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  CallFunction(cx, block, MovePointer, static_cast<std::uint16_t>(column * MousePixelsPerCell + 1),
               static_cast<std::uint16_t>(row * MousePixelsPerCell + 1));
}

void MouseHome(Context& cx, MouseBlock& block) {
  if (cx.mouse.MousePresent) CallFunction(cx, block, MovePointer, 0, 0);
}

void SetMouseRowLimit(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return;
  CallFunction(cx, block, VerticalRange, 0,
               static_cast<std::uint16_t>((ConsoleRows(cx) - 1) * MousePixelsPerCell));
}

void SetMouseZone(Context&, std::uint8_t firstColumn, std::uint8_t lastColumn,
                  std::uint8_t firstRow, std::uint8_t lastRow, MouseBlock& block) {
  block.ZoneFirstColumn = firstColumn;
  block.ZoneLastColumn = lastColumn;
  block.ZoneFirstRow = firstRow;
  block.ZoneLastRow = lastRow;
}

bool MouseInZone(Context& cx, MouseBlock& block) {
  if (!cx.mouse.MousePresent) return false;
  std::uint8_t column = 0, row = 0;
  GetMousePos(cx, column, row, block);
  return block.ZoneFirstColumn <= column && column <= block.ZoneLastColumn &&
         block.ZoneFirstRow <= row && row <= block.ZoneLastRow;
}

bool DrawnMousePos(Context& cx, std::uint8_t& column, std::uint8_t& row) {
  if (!cx.mouse.MousePresent) return false;
  // Function 3 answers with exactly this position once it has taken its report, so the same
  // conversion gives the same cell.
  MouseBlock drawn;
  drawn.MouseCX = static_cast<std::uint16_t>(cx.pc.mouse.X());
  drawn.MouseDX = static_cast<std::uint16_t>(cx.pc.mouse.Y());
  column = TextColumn(drawn);
  row = TextRow(drawn);
  return true;
}

void StartMouse(Context& cx) {
  InitMouse(cx, cx.mouse.StartUpBlock);
  HideMouse(cx, cx.mouse.StartUpBlock);
}
