// What a pick list costs: the bytes the real presenter sends to the terminal when the bar of a
// full 80x25 list moves one line down (within the page, and when the page scrolls a line).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/pc_keys.h"
#include "platform/terminal/presenter.h"
#include "support/test_machine.h"
#include "toolkit/picklist.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"

namespace {

// The scripted console, with every frame it is shown also rendered by the terminal presenter.
class PresentingConsole : public SimConsole {
 public:
  using SimConsole::SimConsole;
  void Present(const VideoMemory& video, const PointerView& pointer) override {
    std::string bytes = presenter_.Render(video, pointer);
    if (!bytes.empty()) lastFrameBytes_ = bytes.size();
    SimConsole::Present(video, pointer);
  }
  // Bytes of the last frame that changed anything.
  std::size_t LastFrameBytes() const { return lastFrameBytes_; }

 private:
  Presenter presenter_;
  std::size_t lastFrameBytes_ = 0;
};

// A machine like the tests' one, on the presenting console.
struct PresentingMachine {
  PresentingMachine()
      : console(clock),
        pc(console, clock, test_machine_detail::MakeSettings(directory.path, options)),
        cx(pc) {
    StartToolkit(cx);
  }
  test_machine_detail::TemporaryDirectory directory;
  TestMachineOptions options;
  VirtualClock clock;
  PresentingConsole console;
  Pc pc;
  Context cx;
};

// A list over the whole screen as the text viewer shows a file: 23 rows of 78 columns.
struct FullList {
  FullList() {
    for (int i = 0; i < 10000; ++i) {
      std::string line = "Line " + std::to_string(i) + ": ";
      while (line.size() < 78)
        line += static_cast<char>('a' + (line.size() * 7 + static_cast<std::size_t>(i)) % 26);
      texts.push_back(line);
    }
    refs.assign(texts.begin(), texts.end());
    InitPickList(m.cx, list);
    ResetPickList(m.cx, list);
    list.ListColumn = 2;
    list.ListRow = 1;
    list.Rows = 23;
    list.ColumnWidth = 80;
    list.LineWidth = 78;
    list.VisibleWidth = 78;
    list.HScroll = true;
    list.HArrows = true;
    list.HOffset = 1;
    InitWindow(m.cx, list.Frame);
    DrawWindow(m.cx, list.Frame, 1, 1, 78, 23, 1, true);
  }
  // One run that shows the list, then takes one Down and leaves: the bytes of the Down's frame.
  std::size_t OneDown() {
    m.console.Step(10).Key(Scan::Down).Step(10).Esc();
    std::uint8_t key = 0;
    RunPickList(m.cx, list, refs, key);
    return m.console.LastFrameBytes();
  }

  PresentingMachine m;
  PickList list;
  std::vector<std::string> texts;
  std::vector<LineRef> refs;
};

void ReportBytes(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes_per_down"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

// The bar moves from row 10 to row 11 of the page: two lines change colour.
void BM_PickListDownWithinPage(benchmark::State& state) {
  FullList f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    f.list.Top = 100;
    f.list.Current = 109;
    f.list.CurrentRow = 10;
    bytes += f.OneDown();
  }
  ReportBytes(state, bytes);
}
BENCHMARK(BM_PickListDownWithinPage);

// The bar stands on the bottom row: the page scrolls one line and every row changes.
void BM_PickListDownScrollsPage(benchmark::State& state) {
  FullList f;
  std::size_t bytes = 0;
  for (auto _ : state) {
    f.list.Top = 100;
    f.list.Current = 122;
    f.list.CurrentRow = 23;
    bytes += f.OneDown();
  }
  ReportBytes(state, bytes);
}
BENCHMARK(BM_PickListDownScrollsPage);

}  // namespace
