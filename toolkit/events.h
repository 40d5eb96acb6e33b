// The one event wait of every modal loop, and the screen saver it starts when the pointer rests on
// the top right cell (or, when enabled, after an idle period).
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/state/events_state.h"

struct Context;

// The pointer cell that starts the screen saver.
constexpr int HotCornerColumn = 80, HotCornerRow = 1;

// The pointer's text cell, 1-based.
struct PointerCell {
  int Column = 0, Row = 0;
};

// What one WaitEvent delivers. A key event gives the character code (Extended false) or, for keys
// that give character 0 first, the scan code (Extended true); a mouse event gives key 0 and no
// Extended, so the caller's flag from its last key stands. Pointer is there only when a mouse is
// present: without one the caller's position stands.
struct DeliveredEvent {
  std::uint8_t Key = 0;
  std::optional<bool> Extended;
  std::optional<PointerCell> Pointer;
};

// Waits for a key or a mouse button and delivers it; the InputEvent state tells the rest (Buttons
// = 0 for a key). Insert toggles the insert mode, F1 the help line.
[[nodiscard]] DeliveredEvent WaitEvent(Context& cx);
// Nothing to do until input arrives or milliseconds have passed (NoTimeLimit: until input only):
// the machine blocks until then instead of polling (int 2Fh AX=1680h, the PC's "release time
// slice"). Every loop that waits for the user calls it where it would otherwise poll again, and
// once with 0 before its first queries: they then answer at once.
constexpr std::uint32_t NoTimeLimit = 0xFFFFFFFF;
void IdleUntilInput(Context& cx, std::uint32_t milliseconds = NoTimeLimit);
// Returns when no mouse button is down; at once without a mouse.
void WaitMouseRelease(Context& cx);
// BIOS shift flags: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt.
std::uint8_t ReadShiftState(Context& cx);
// True when the user did something since the previous check: a key waiting, a button down, or the
// pointer moved (the first check only records the pointer). Consumes nothing.
bool InputPending(Context& cx);
// A non-zero count arms the idle deadline that far ahead; zero runs the saver when it has passed.
void SaverTimer(Context& cx, std::uint16_t hundredths);
// Runs the screen saver until the user does something, then puts the screen back. When the screen
// cannot be saved for lack of memory, the saver does not start.
void ScreenSaver(Context& cx);
