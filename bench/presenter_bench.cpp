// What the presenter writes to the terminal: bytes for the changes a list makes as its bar moves
// or one line of it changes, and for a full repaint of an 80x25 screen. The byte counts are the
// figures that matter; they are reported as counters (bytes per frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/terminal/presenter.h"

namespace {

constexpr int Columns = VideoMemory::Columns;
constexpr int Rows = 25;
constexpr int ListTop = 3, ListBottom = 21, ListLeft = 2, ListRight = 77;
constexpr std::uint8_t ListAttribute = 0x1F, BarAttribute = 0x70;

void Put(VideoMemory& video, int column, int row, std::uint8_t code, std::uint8_t attribute) {
  std::size_t offset = VideoMemory::CellOffset(column, row);
  video.Poke(offset, code);
  video.Poke(offset + 1, attribute);
}

void Text(VideoMemory& video, int column, int row, const std::string& text,
          std::uint8_t attribute) {
  for (char c : text) Put(video, column++, row, static_cast<std::uint8_t>(c), attribute);
}

void PaintBar(VideoMemory& video, int row, std::uint8_t attribute) {
  for (int column = ListLeft; column <= ListRight; ++column) {
    video.Poke(VideoMemory::CellOffset(column, row) + 1, attribute);
  }
}

// A typical screen of the programs: a title line, a framed list of file names with sizes on blue,
// a status line, and a few CP437 frame and shade characters.
VideoMemory ListScreen() {
  VideoMemory video;
  video.rows = Rows;
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) Put(video, column, row, ' ', 0x17);
  }
  Text(video, 0, 0,
       " Directory of C:\\WORK\\PROJECTS                                     12:00:00 ", 0x30);
  for (int column = 1; column < Columns - 1; ++column) {
    Put(video, column, ListTop - 1, 0xCD, ListAttribute);
    Put(video, column, ListBottom + 1, 0xCD, ListAttribute);
  }
  for (int row = ListTop; row <= ListBottom; ++row) {
    Put(video, 1, row, 0xBA, ListAttribute);
    Put(video, Columns - 2, row, 0xBA, ListAttribute);
    for (int column = ListLeft; column <= ListRight; ++column) {
      Put(video, column, row, ' ', ListAttribute);
    }
    std::string name = "FILE" + std::to_string(row * 37 % 1000) + ".TXT";
    Text(video, ListLeft + 1, row, name, ListAttribute);
    Text(video, ListLeft + 20, row, std::to_string(row * 1234 + 17) + " bytes", ListAttribute);
    Text(video, ListLeft + 40, row, "22-12-2024  00:2" + std::to_string(row % 10), 0x1E);
  }
  Put(video, 0, ListTop - 1, 0xC9, ListAttribute);
  Put(video, Columns - 1, ListTop - 1, 0xBB, ListAttribute);
  for (int column = 0; column < Columns; ++column) Put(video, column, Rows - 1, 0xB0, 0x07);
  Text(video, 1, Rows - 1, " F1 Help  F2 Save  F10 Quit ", 0x4F);
  PaintBar(video, ListTop, BarAttribute);
  video.cursorStart = 32;  // no cursor: the bar shows where the user is
  return video;
}

// Each iteration lets `change` alter the screen (it returns where the pointer now is), presents
// the screen, and counts the bytes written; reports them as bytes per frame.
template <typename Change>
void MeasureFrames(benchmark::State& state, Presenter& presenter, const VideoMemory& video,
                   Change change) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    PointerView pointer = change();
    std::string frame = presenter.Render(video, pointer);
    bytes += frame.size();
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

// The bar moves one line down the list, wrapping at the bottom: two rows change attribute.
void BM_PresenterMoveBar(benchmark::State& state) {
  VideoMemory video = ListScreen();
  Presenter presenter;
  presenter.Render(video, PointerView{});
  int bar = ListTop;
  MeasureFrames(state, presenter, video, [&] {
    PaintBar(video, bar, ListAttribute);
    bar = bar == ListBottom ? ListTop : bar + 1;
    PaintBar(video, bar, BarAttribute);
    return PointerView{};
  });
}
BENCHMARK(BM_PresenterMoveBar);

// The text of one list line changes wholly (a name typed over another, say).
void BM_PresenterOneLineText(benchmark::State& state) {
  VideoMemory video = ListScreen();
  Presenter presenter;
  presenter.Render(video, PointerView{});
  const std::string names[2] = {"RENAMED-FILE-A.DAT", "another_name.txt  "};
  int round = 0;
  MeasureFrames(state, presenter, video, [&] {
    Text(video, ListLeft + 1, ListTop + 5, names[round++ % 2], ListAttribute);
    return PointerView{};
  });
}
BENCHMARK(BM_PresenterOneLineText);

// The mouse pointer moves one cell: two cells change.
void BM_PresenterPointerMove(benchmark::State& state) {
  VideoMemory video = ListScreen();
  Presenter presenter;
  PointerView pointer{true, 10, 10};
  presenter.Render(video, pointer);
  MeasureFrames(state, presenter, video, [&] {
    pointer.column = pointer.column == 70 ? 10 : pointer.column + 1;
    return pointer;
  });
}
BENCHMARK(BM_PresenterPointerMove);

// Nothing changed: what an idle program's presentations cost.
void BM_PresenterUnchanged(benchmark::State& state) {
  VideoMemory video = ListScreen();
  Presenter presenter;
  presenter.Render(video, PointerView{});
  MeasureFrames(state, presenter, video, [] { return PointerView{}; });
}
BENCHMARK(BM_PresenterUnchanged);

// Everything again, as after a resize or a resume.
void BM_PresenterFullRepaint(benchmark::State& state) {
  VideoMemory video = ListScreen();
  Presenter presenter;
  MeasureFrames(state, presenter, video, [&] {
    presenter.ForceFullRepaint();
    return PointerView{};
  });
}
BENCHMARK(BM_PresenterFullRepaint);

// The worst case for a full repaint: every cell a different code and attribute.
void BM_PresenterFullRepaintEveryAttribute(benchmark::State& state) {
  VideoMemory video;
  video.rows = Rows;
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      int n = row * Columns + column;
      Put(video, column, row, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n * 7));
    }
  }
  Presenter presenter;
  MeasureFrames(state, presenter, video, [&] {
    presenter.ForceFullRepaint();
    return PointerView{};
  });
}
BENCHMARK(BM_PresenterFullRepaintEveryAttribute);

}  // namespace
