// Framed windows: the base record of every box on the screen, drawn straight into screen memory
// with a frame, an optional centred title and an optional drop shadow, over a saved screen area.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/short_text.h"
#include "toolkit/colours.h"
#include "toolkit/mouse.h"

struct Context;

// Frame style 0 to 6: 0 and 6 spaces, 1 single line, 2 double line, 3 solid block, 4 raised,
// 5 double corners with single lines. Any other value draws as style 0.
using FrameStyle = std::uint8_t;

struct Window {
  ColourSet Colours;
  MouseBlock Mouse;
  int ScreenCols = 80;  // size of the full text window, recorded by InitWindow
  int ScreenRows = 25;
  bool Shadow = false;  // the next DrawWindow casts a shadow, then clears this
  ShortText<70> Title;  // centred on the top edge; empty means none
};

void InitWindow(Context& cx, Window& w);
void SetTitle(Window& w, std::string_view text);
void SetShadow(Window& w, bool on);
// Draws the frame at column x, row y around an inside of width x height cells; fill clears the
// inside, otherwise only the frame is drawn. Leaves the text colours at the window colours.
void DrawWindow(Context& cx, Window& w, int x, int y, int width, int height, FrameStyle style,
                bool fill);
// Saves the area of the frame and the shadow, then draws.
void OpenWindow(Context& cx, Window& w, int x, int y, int width, int height, FrameStyle style,
                bool fill);
// Sets the window's mouse zone to the frame rectangle, then draws; saves nothing.
void DrawWindowWithArea(Context& cx, Window& w, int x, int y, int width, int height,
                        FrameStyle style, bool fill);
// A horizontal line across a window with the joints of the frame style.
void DrawSeparator(Context& cx, Window& w, int x, int y, int width, FrameStyle style);
// Puts back the newest saved area, whichever window saved it.
void CloseWindow(Context& cx, Window& w);
