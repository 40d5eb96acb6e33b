// The toolkit's contact with the mouse driver (int 33h): detection, pointer visibility, position
// and buttons in text cells, a hot zone per element, and double-click recognition. The pointer is
// polled; no handler is installed.
#pragma once

#include <cstdint>

#include "toolkit/state/mouse_state.h"

struct Context;

// Button bits in the low byte of MouseBX.
constexpr std::uint8_t LeftButton = 1, RightButton = 2, MiddleButton = 4;
// Virtual pixels per text cell, in both directions.
constexpr int MousePixelsPerCell = 8;
// A click and the next press count as a double click when the press comes less than this many
// hundredths after the first press started.
constexpr std::uint32_t DoubleClickHundredths = 35;

// Copies the block's four words into the registers, calls the driver and copies them back.
// Callers test MousePresent first.
void MouseCall(Context& cx, MouseBlock& block);
// Resets the driver (function 0) and sets MousePresent; when present, fits the vertical range to
// the console's rows, homes the pointer and shows it.
void InitMouse(Context& cx, MouseBlock& block);
void ShowMouse(Context& cx, MouseBlock& block);
void HideMouse(Context& cx, MouseBlock& block);
// Button byte, text column and row; runs the double-click tracker. Without a driver buttons := 0
// and the position is left untouched.
void ReadMouse(Context& cx, std::uint8_t& buttons, int& column, int& row, MouseBlock& block);
// Text column and row (untouched without a driver).
void GetMousePos(Context& cx, int& column, int& row, MouseBlock& block);
// The button byte, 0 without a driver.
std::uint8_t MouseButtons(Context& cx, MouseBlock& block);
// Row and column count from 0 here: a following GetMousePos reports column + 1, row + 1.
void SetMousePos(Context& cx, int row, int column, MouseBlock& block);
// Pointer to pixel (0, 0): column 1, row 1.
void MouseHome(Context& cx, MouseBlock& block);
// Vertical range 0 .. (rows - 1) * 8 for the console's current number of rows.
void SetMouseRowLimit(Context& cx, MouseBlock& block);
// Stores the zone in the block, with or without a driver.
void SetMouseZone(Context& cx, int firstColumn, int lastColumn, int firstRow, int lastRow,
                  MouseBlock& block);
// True when the pointer lies in the block's zone; false without a driver.
bool MouseInZone(Context& cx, MouseBlock& block);
// The cell on which the driver draws the pointer now, in the text coordinates of GetMousePos;
// false without a driver. Unlike function 3 it takes no queued report and never waits for input,
// so that the screen writers can test for the pointer without stealing the event wait's input.
bool DrawnMousePos(Context& cx, int& column, int& row);

// The module's start-up: InitMouse on the start-up block, then HideMouse, so that the pointer
// starts hidden until the program has drawn its first screen.
void StartMouse(Context& cx);
