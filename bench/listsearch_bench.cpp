// How long the list text search takes to go through 10000 lines of 80 characters that do not
// hold the text, in both modes. The text stands only on one more line after them, so the search
// runs through all 10000 and ends on that line instead of in the "not found" box, which would
// wait for the user.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "toolkit/listsearch.h"
#include "toolkit/picklist.h"

namespace {

struct SearchedList {
  SearchedList() {
    std::uint32_t seed = 1;
    for (int i = 0; i < 10000; ++i) {
      std::string line;
      while (line.size() < 80) {
        seed = seed * 1103515245u + 12345u;
        const char* characters = "abcdefghij klmnopqrs tuvwxyABCDEFGHIJ KLMNOPQRSTUVWXY .,";
        line += characters[(seed >> 16) % 56];
      }
      texts.push_back(line);
    }
    texts.push_back("the text: Zebra!");
    refs.assign(texts.begin(), texts.end());
    InitPickList(m.cx, list);
    ResetPickList(m.cx, list);
    list.ListColumn = 2;
    list.ListRow = 1;
    list.Rows = 23;
    list.ColumnWidth = 80;
    list.LineWidth = 80;
    list.VisibleWidth = 78;
    list.HScroll = true;
    list.HOffset = 1;
    list.Lines = refs;
    list.Count = static_cast<std::int16_t>(refs.size());
    m.cx.listSearch.SearchText = "zebra!";
  }
  void Search(std::uint8_t mode) {
    list.Top = 0;
    list.Current = 0;
    list.CurrentRow = 1;
    list.MatchColumn = 0;
    list.SearchRequest = 2;
    m.cx.listSearch.LastSearchMode = mode;
    FindText(m.cx, list);
  }

  TestMachine m;
  PickList list;
  std::vector<std::string> texts;
  std::vector<LineRef> refs;
};

void BM_ListSearchAlways(benchmark::State& state) {
  SearchedList s;
  for (auto _ : state) s.Search(SearchModes::Always);
  if (s.list.Current != 10000) state.SkipWithError("the search did not reach the last line");
}
BENCHMARK(BM_ListSearchAlways)->Unit(benchmark::kMicrosecond);

void BM_ListSearchExact(benchmark::State& state) {
  SearchedList s;
  s.m.cx.listSearch.SearchText = "Zebra!";
  for (auto _ : state) s.Search(SearchModes::Exact);
  if (s.list.Current != 10000) state.SkipWithError("the search did not reach the last line");
}
BENCHMARK(BM_ListSearchExact)->Unit(benchmark::kMicrosecond);

}  // namespace
