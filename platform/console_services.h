// The text console of the PC: a text window, the current text attribute, the cursor, clearing,
// the text mode, tones, delays and teletype output into video memory.
#pragma once

#include <cstdint>
#include <string_view>

struct Pc;

class ConsoleServices {
 public:
  explicit ConsoleServices(Pc& pc) : pc_(pc) {}

  // Attribute used by ClearScreen and Write (background * 16 + foreground).
  std::uint8_t TextAttribute = 7;

  // The text window, 1-based and inclusive; ClearScreen and GotoXY work inside it.
  void SetWindow(int firstColumn, int firstRow, int lastColumn, int lastRow);
  // Lower-right corner of the current text window, counted from 0.
  int WindowLastColumn() const;
  int WindowLastRow() const;
  // Fills the window with blanks in TextAttribute and puts the cursor at its top left.
  void ClearScreen();
  // Cursor position relative to the window, 1-based.
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  // 25 rows, or with the 8x8 font the tall mode (43 or 50 rows) that fits the console; the window
  // becomes the whole screen.
  void SetTextMode(bool font8x8);
  void Tone(unsigned hertz, unsigned milliseconds);
  // Sleeps; the screen is presented first.
  void Delay(int milliseconds);
  // Teletype output at the cursor in TextAttribute, scrolling the window when it reaches the bottom.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);

 private:
  Pc& pc_;
  int firstColumn_ = 1, firstRow_ = 1, lastColumn_ = 80, lastRow_ = 25;
};
