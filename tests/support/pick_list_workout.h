// Drives a pick list with lines and input made from arbitrary bytes, and reports the first rule
// the list broke: its position invariants after every run, and nothing drawn outside the frame.
// Shared by the randomized unit test and the fuzz target.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/pc_keys.h"
#include "support/pick_list_fixture.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace pick_list_workout {

// Reads the input bytes one at a time; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Characters the lines are made of: letters of both cases, the letter jump's and the word
// search's delimiters, tree lines and a national letter.
inline char LineCharacter(std::uint8_t pick) {
  static const char characters[] = {'a',
                                    'B',
                                    'c',
                                    'D',
                                    ' ',
                                    ' ',
                                    '(',
                                    ')',
                                    '[',
                                    ']',
                                    ',',
                                    '.',
                                    '!',
                                    '"',
                                    'x',
                                    'Y',
                                    static_cast<char>(179),
                                    static_cast<char>(192),
                                    static_cast<char>(195),
                                    static_cast<char>(196),
                                    static_cast<char>(132)};
  return characters[pick % sizeof(characters)];
}

// Characters for the lines past those the bytes give, made once: each such line is a view into
// them, so that a list of 10000 lines costs no more to make than its views.
inline std::string_view LinePool() {
  static const std::string pool = [] {
    std::string characters(1 << 16, ' ');
    std::uint32_t seed = 1;
    for (char& c : characters) {
      seed = seed * 1103515245u + 12345u;
      c = LineCharacter(static_cast<std::uint8_t>(seed >> 16));
    }
    return characters;
  }();
  return pool;
}

// Sets the fixture's lines: the first eight from the bytes, the rest views into the pool at
// places a small generator seeded from the bytes picks.
inline void MakeLines(Bytes& in, int rows, PickListFixture& f) {
  int count = 0;
  switch (in.Next() % 6) {
    case 0:
      count = 0;
      break;
    case 1:
      count = 1;
      break;
    case 2:
      count = rows;
      break;
    case 3:
      count = rows + 1;
      break;
    case 4:
      count = 10000;
      break;
    default:
      count = in.Next() % 60;
      break;
  }
  std::uint32_t seed = in.Next() * 2654435761u + 1;
  auto generated = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  auto lengthOf = [](std::uint8_t kind, auto&& next) -> std::size_t {
    return kind < 32 ? 255 : kind < 64 ? 0 : next() % 90;
  };
  std::vector<std::string> own;
  for (int i = 0; i < count && i < 8 && !in.Done(); ++i) {
    auto next = [&] { return in.Done() ? generated() : in.Next(); };
    const std::size_t length = lengthOf(next(), next);
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += LineCharacter(next());
    own.push_back(line);
  }
  f.SetLines(std::move(own));
  const std::string_view pool = LinePool();
  f.refs.reserve(static_cast<std::size_t>(count));
  while (f.refs.size() < static_cast<std::size_t>(count)) {
    const std::size_t length = lengthOf(generated(), generated);
    const std::size_t at = (std::size_t{generated()} << 8 | generated()) % (pool.size() - length);
    f.refs.push_back(pool.substr(at, length));
  }
}

// A cell relative to the frame: from two columns and rows outside it to two beyond.
inline void Near(Bytes& in, const PickList& list, int& column, int& row) {
  const int width = list.FrameRight - list.FrameLeft + 5;
  const int height = list.FrameBottom - list.FrameTop + 5;
  column = list.FrameLeft - 2 + in.Next() % width;
  row = list.FrameTop - 2 + in.Next() % height;
  column = column < 1 ? 1 : column > 80 ? 80 : column;
  row = row < 1 ? 1 : row > 25 ? 25 : row;
}

inline void AddInput(Bytes& in, SimConsole& console, const PickList& list) {
  static const std::uint8_t scans[] = {Scan::Up,   Scan::Down, Scan::PgUp,   Scan::PgDn,
                                       Scan::Home, Scan::End,  Scan::Left,   Scan::Right,
                                       Scan::F1,   Scan::F10,  Scan::Delete, Scan::Insert};
  int column = 0, row = 0;
  const std::uint8_t what = in.Next();
  switch (what % 12) {
    case 0:
    case 1:
    case 2:
      console.Key(scans[in.Next() % sizeof(scans)]);
      break;
    case 3:
      console.Key(in.Next() % 2 ? Scan::CtrlLeft : Scan::CtrlRight, ShiftFlag::Ctrl);
      break;
    case 4: {
      static const char typed[] = "aBcDxy ,(Q\r\t\x1b\x0c\x01";
      console.Type(std::string(1, typed[in.Next() % (sizeof(typed) - 1)]));
      break;
    }
    case 5:
      if (in.Next() % 2) {
        console.ShiftTab();
      } else {
        console.Alt('x');
      }
      break;
    case 6:
    case 7:
      Near(in, list, column, row);
      console.Step(400).Click(column, row, in.Next() % 2 ? LeftButton : RightButton);
      break;
    case 8:
      Near(in, list, column, row);
      console.Step(400).Click(column, row).Click(column, row);
      break;
    case 9:
      Near(in, list, column, row);
      console.Step(400).Click(column, row, RightButton).Click(column, row, RightButton);
      break;
    case 10:
      Near(in, list, column, row);
      console.Step(400).Press(column, row).Step(in.Next() % 300).Release(column, row);
      break;
    default:
      console.Step(in.Next());
      break;
  }
}

// Where the list wrote outside its frame on a screen of '.' in attribute 7, empty when it did
// not; whole runs of cells are compared, the check follows every run of the list.
inline std::string DrawnOutside(const PickListFixture& f) {
  static const std::array<std::uint8_t, VideoMemory::Columns* 2> blank = [] {
    std::array<std::uint8_t, VideoMemory::Columns * 2> row{};
    for (std::size_t i = 0; i < row.size(); i += 2) {
      row[i] = '.';
      row[i + 1] = 0x07;
    }
    return row;
  }();
  const PickList& list = f.list;
  const std::uint8_t* screen = f.m.pc.video.bytes.data();
  for (int row = 1; row <= 25; ++row) {
    const bool frameRow = row >= list.FrameTop && row <= list.FrameBottom;
    const int left = frameRow ? std::clamp<int>(list.FrameLeft, 1, 81) : 81;
    const int right = frameRow ? std::clamp<int>(list.FrameRight, left - 1, 80) : 80;
    const std::uint8_t* cells = screen + VideoMemory::CellOffset(0, row - 1);
    const auto before = static_cast<std::size_t>(left - 1) * 2;
    const auto after = static_cast<std::size_t>(right) * 2;
    if (std::memcmp(cells, blank.data(), before) != 0 ||
        std::memcmp(cells + after, blank.data() + after, blank.size() - after) != 0)
      return "drawn outside the frame on row " + std::to_string(row);
  }
  return "";
}

// Returns an empty text when every rule held, else what broke.
inline std::string Exercise(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  PickListFixture f;
  PickList& list = f.list;
  list.Rows = static_cast<std::uint8_t>(1 + in.Next() % 20);
  const std::uint8_t flags = in.Next();
  list.HScroll = (flags & 1) != 0;
  list.HArrows = (flags & 2) != 0;
  list.ExitOnKey = (flags & 4) != 0;
  list.ListColumn = static_cast<std::uint8_t>(2 + in.Next() % 30);
  list.ListRow = static_cast<std::uint8_t>(1 + in.Next() % 3);
  if (list.ListRow + list.Rows + 1 > 25) list.Rows = static_cast<std::uint8_t>(24 - list.ListRow);
  list.ColumnWidth = static_cast<std::uint8_t>(7 + in.Next() % 40);
  list.VisibleWidth = static_cast<std::uint8_t>(list.ColumnWidth - 2);
  list.HOffset = 1;
  MakeLines(in, list.Rows, f);
  std::size_t longest = 0;
  for (std::string_view line : f.refs) longest = std::max(longest, line.size());
  const auto visible = static_cast<std::size_t>(list.VisibleWidth);
  list.LineWidth = static_cast<std::uint8_t>(list.HScroll ? std::max(longest, visible) : visible);
  // Without horizontal scrolling a line longer than LineWidth is drawn at its full length, so
  // only then may the list write beyond its frame.
  const bool confined = list.HScroll || longest <= list.LineWidth;

  f.m.console.SetExhaustionLimitMs(2000);
  while (!in.Done()) AddInput(in, f.m.console, list);
  f.m.console.Esc();

  for (int row = 1; row <= 25; ++row) WriteAt(f.m.cx, 1, row, std::string(80, '.'), 0x07);
  for (int runs = 0; runs < 1000 && !f.m.console.ScriptDone(); ++runs) {
    try {
      f.RunList();
    } catch (const SimScriptExhausted&) {
      break;  // a dialog of the search took the last keys; the list is still consistent
    }
    std::string broken = f.BrokenInvariant();
    if (!broken.empty()) return broken;
    if (!confined) continue;
    if (std::string outside = DrawnOutside(f); !outside.empty()) return outside;
  }
  return "";
}

}  // namespace pick_list_workout
