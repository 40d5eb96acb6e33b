#include "toolkit/console_services.h"

#include <algorithm>

#include "platform/pc/pc.h"
#include "toolkit/pc_calls.h"
#include "toolkit/screen.h"

namespace {

// The BIOS cursor at the 1-based screen cell; the video state counts from 0 in bytes.
void PlaceCursor(VideoMemory& video, int column, int row) {
  video.cursorColumn = static_cast<std::uint8_t>(column - 1);
  video.cursorRow = static_cast<std::uint8_t>(row - 1);
}

}  // namespace

ConsoleServices::ConsoleServices(Pc& pc) : pc_(pc) {
  SetWindow(1, 1, VideoMemory::Columns, pc.video.rows);
}

void ConsoleServices::SetWindow(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  // A window that does not lie on the screen is refused, as the PC's console does.
  if (firstColumn < 1 || firstRow < 1 || firstColumn > lastColumn || firstRow > lastRow ||
      lastColumn > VideoMemory::Columns || lastRow > pc_.video.rows) {
    return;
  }
  firstColumn_ = firstColumn;
  firstRow_ = firstRow;
  lastColumn_ = lastColumn;
  lastRow_ = lastRow;
  GotoXY(1, 1);
}

int ConsoleServices::WindowLastColumn() const {
  return lastColumn_ - 1;
}

int ConsoleServices::WindowLastRow() const {
  return lastRow_ - 1;
}

void ConsoleServices::FillRow(int row, int firstColumn, int lastColumn) {
  for (int column = firstColumn; column <= lastColumn; ++column) {
    std::size_t offset = VideoMemory::CellOffset(column - 1, row - 1);
    pc_.video.Poke(offset, ' ');
    pc_.video.Poke(offset + 1, TextAttribute);
  }
}

void ConsoleServices::ClearScreen() {
  for (int row = firstRow_; row <= lastRow_; ++row) FillRow(row, firstColumn_, lastColumn_);
  GotoXY(1, 1);
}

void ConsoleServices::GotoXY(int column, int row) {
  int screenColumn = firstColumn_ + column - 1, screenRow = firstRow_ + row - 1;
  if (column < 1 || row < 1 || screenColumn > lastColumn_ || screenRow > lastRow_) return;
  PlaceCursor(pc_.video, screenColumn, screenRow);
}

int ConsoleServices::WhereX() const {
  return pc_.video.cursorColumn + 2 - firstColumn_;
}

int ConsoleServices::WhereY() const {
  return pc_.video.cursorRow + 2 - firstRow_;
}

void ConsoleServices::SetTextMode(bool font8x8) {
  PcCall::SetVideoMode(pc_, pc_.video.mode);
  if (font8x8) PcCall::LoadFont8x8(pc_);
  firstColumn_ = firstRow_ = 1;
  lastColumn_ = VideoMemory::Columns;
  lastRow_ = pc_.video.rows;
}

void ConsoleServices::Tone(unsigned hertz, unsigned milliseconds) {
  // The program goes on while a tone sounds; the next one waits for its end, so that two tones
  // are still heard as two (a terminal's bell has no length of its own to keep them apart).
  const std::uint64_t now = pc_.clock.MonotonicMs();
  if (now < toneEndsMs_) Delay(static_cast<int>(toneEndsMs_ - now));
  pc_.console.Tone(hertz, milliseconds);
  toneEndsMs_ = pc_.clock.MonotonicMs() + milliseconds;
}

void ConsoleServices::Delay(int milliseconds) {
  pc_.Present();
  pc_.console.Sleep(pc_.clock, milliseconds);
  pc_.idle.Slept();
  pc_.EndIfTerminated();  // the sleep ended early for a signal that asks the program to end
}

void ConsoleServices::Scroll() {
  for (int row = firstRow_; row < lastRow_; ++row) {
    for (int column = firstColumn_; column <= lastColumn_; ++column) {
      std::size_t to = VideoMemory::CellOffset(column - 1, row - 1);
      std::size_t from = VideoMemory::CellOffset(column - 1, row);
      pc_.video.Poke(to, pc_.video.Peek(from));
      pc_.video.Poke(to + 1, pc_.video.Peek(from + 1));
    }
  }
  FillRow(lastRow_, firstColumn_, lastColumn_);
}

void ConsoleServices::Write(std::string_view text) {
  VideoMemory& video = pc_.video;
  // The cursor may have been put outside the window (by the BIOS); teletype starts inside it.
  int column = std::clamp(video.cursorColumn + 1, firstColumn_, lastColumn_);
  int row = std::clamp(video.cursorRow + 1, firstRow_, lastRow_);
  auto lineFeed = [&] {
    if (row < lastRow_) {
      ++row;
    } else {
      Scroll();
    }
  };
  for (char c : text) {
    switch (c) {
      case '\r':
        column = firstColumn_;
        break;
      case '\n':
        lineFeed();
        break;
      case '\b':
        if (column > firstColumn_) --column;
        break;
      case '\a':
        pc_.console.Bell();
        break;
      default: {
        std::size_t offset = VideoMemory::CellOffset(column - 1, row - 1);
        video.Poke(offset, CharacterByte(c));
        video.Poke(offset + 1, TextAttribute);
        if (column < lastColumn_) {
          ++column;
        } else {
          column = firstColumn_;
          lineFeed();
        }
        break;
      }
    }
  }
  PlaceCursor(video, column, row);
}

void ConsoleServices::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}
