// The text viewer's figures for a 10000-line file of 80-character lines: the time to load it and
// show its first page, and the memory held for the lines (goal: within the file's size plus 2
// bytes a line plus the line references).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/system.h"
#include "vorline/loader.h"
#include "vorline/viewer.h"

namespace {

constexpr int FileLines = 10000, LineLength = 80;

std::string BigText() {
  std::string text;
  for (int i = 0; i < FileLines; ++i) {
    std::string line = "Line " + std::to_string(i) + " ";
    while (line.size() < LineLength) line += static_cast<char>('a' + (line.size() % 26));
    text += line + "\r\n";
  }
  return text;
}

void BM_LoadTenThousandLines(benchmark::State& state) {
  TestMachine m;
  const std::string text = BigText();
  m.WriteFile("BIG.TXT", text);
  auto viewer = std::make_unique<LoadedText>();
  for (auto _ : state) {
    LoadTextFile(m.cx, *viewer, "C:\\BIG.TXT");
    benchmark::DoNotOptimize(viewer->LineCount);
    state.PauseTiming();
    if (viewer->LineCount != FileLines) state.SkipWithError("lines lost");
    state.counters["bytes_held"] = static_cast<double>(viewer->LineStore.Held());
    state.counters["bytes_goal"] =
        static_cast<double>(text.size() + 2 * FileLines);  // the references come on top
    state.counters["reference_bytes"] = static_cast<double>(sizeof viewer->LineRefs);
    ReleaseTextLines(m.cx, *viewer);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadTenThousandLines)->Unit(benchmark::kMillisecond);

// The viewer as Get Dir_Info opens it: window, load, the first page drawn and presented, then Esc
// and the window closed again.
void BM_ShowFirstPage(benchmark::State& state) {
  TestMachine m;
  StartToolkit(m.cx);
  m.WriteFile("BIG.TXT", BigText());
  auto viewer = std::make_unique<TextViewer>();
  int frames = m.console.Frames();
  for (auto _ : state) {
    m.console.Step(1).Esc();  // the viewer waits for input once, which presents the page
    ShowTextFile(m.cx, *viewer, "C:\\BIG.TXT", 11, 5, 7, 60);
  }
  if (m.console.Frames() == frames) state.SkipWithError("nothing was shown");
}
BENCHMARK(BM_ShowFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
