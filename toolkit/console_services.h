// The text console of the program's runtime, over the PC: a text window, the current text
// attribute, the cursor, clearing, the text mode, tones, delays and teletype output into video
// memory.
#pragma once

#include <cstdint>
#include <string_view>

struct Pc;

class ConsoleServices {
 public:
  // The window is the whole screen of the PC's text mode.
  explicit ConsoleServices(Pc& pc);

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
  // Sets the text mode again through the video BIOS (mode set, then the 8x8 font when asked):
  // 25 rows, or with the 8x8 font the tall mode (50, else 43 rows) that fits the console, else
  // 25. The screen is cleared, blinking comes back, and the window becomes the whole screen.
  void SetTextMode(bool font8x8);
  // Returns at once; the console sounds the tone for that long (or rings its bell). A tone asked
  // for while the last one still sounds first waits (a Delay) until that one is over.
  void Tone(unsigned hertz, unsigned milliseconds);
  // Sleeps on the console (the clock of a test); the screen is presented first. A signal that
  // asks the program to end cuts it short and ends the program (ProgramTerminated).
  void Delay(int milliseconds);
  // Teletype output at the cursor in TextAttribute: CR, LF, BS and BEL (the console's bell) act,
  // every other byte is shown; the window scrolls up when the text runs past its bottom.
  void Write(std::string_view text);
  // The text and CR LF.
  void WriteLine(std::string_view text);

 private:
  void FillRow(int row, int firstColumn, int lastColumn);
  void Scroll();

  Pc& pc_;
  int firstColumn_ = 1, firstRow_ = 1, lastColumn_ = 80, lastRow_ = 25;
  std::uint64_t toneEndsMs_ = 0;  // on the clock's monotonic milliseconds
};
