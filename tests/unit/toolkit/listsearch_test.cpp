#include "toolkit/listsearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/pc_keys.h"
#include "support/pick_list_fixture.h"
#include "toolkit/mouse.h"

namespace {

// A list with horizontal scrolling as the text viewer sets it up: 20 visible columns from
// column 11, five rows from row 6.
struct ListSearchTest : testing::Test, PickListFixture {
  void Lines(std::vector<std::string> lines) {
    SetLines(std::move(lines));
    list.HScroll = true;
    list.HArrows = true;
    list.HOffset = 1;
    list.VisibleWidth = 20;
    std::size_t longest = 20;
    for (const std::string& line : texts) longest = std::max(longest, line.size());
    list.LineWidth = static_cast<std::uint8_t>(longest);
  }
  // One run: Ctrl+L, then Enter to leave; where the search put the list.
  void SearchOnce() {
    m.console.Ctrl('l').Enter();
    RunList();
  }
  void Search(std::string_view text, std::uint8_t mode = SearchModes::Always) {
    m.cx.listSearch.SearchText = text;
    m.cx.listSearch.LastSearchMode = mode;
    SearchOnce();
  }
};

}  // namespace

TEST_F(ListSearchTest, TakingAWordStopsAtTheDelimiters) {
  struct Case {
    std::string line;
    int hOffset, visibleWidth, position;  // position: 1-based column in the visible part
    const char* text;
    int request;
  };
  const std::string dashes = std::string(2, static_cast<char>(196));
  const Case cases[] = {
      {"see (word) here", 1, 20, 7, "word", 1},
      {"see (word) here", 1, 20, 6, "word", 1},
      {"see (word) here", 1, 20, 10, "word", 1},  // the closing parenthesis
      {"see (word) here", 1, 20, 5, "(word", 1},  // the word's first character is not tested
      {"see (word) here", 1, 20, 4, " ", 3},      // a blank opens the finder
      {"see (word) here", 1, 20, 16, " ", 3},     // beyond the end of the line
      {"see (word) here", 1, 4, 6, " ", 3},       // beyond the visible part
      {"see (word) here", 5, 20, 3, "word", 1},   // the view scrolled by four columns
      {"", 1, 20, 1, " ", 3},
      {"a,b.c!d\"e[f]g", 1, 20, 3, "b", 1},
      {dashes + "name" + dashes, 1, 20, 4, "name", 1},
  };
  for (const Case& c : cases) {
    SetLines({c.line});
    list.Lines = refs;
    list.Count = 1;
    list.HOffset = static_cast<std::uint8_t>(c.hOffset);
    list.VisibleWidth = static_cast<std::uint8_t>(c.visibleWidth);
    list.MouseColumn = static_cast<std::uint8_t>(list.ListColumn + c.position - 1);
    list.MouseRow = static_cast<std::uint8_t>(list.ListRow + list.CurrentRow);
    TakeWordAt(m.cx, list);
    EXPECT_EQ(m.cx.listSearch.SearchText, c.text) << c.line << " at " << c.position;
    EXPECT_EQ(list.SearchRequest, c.request) << c.line << " at " << c.position;
  }
}

TEST_F(ListSearchTest, ARightDoubleClickOnAWordFindsItsNextOccurrence) {
  Lines({"see (word) here", "nothing", "a word"});
  m.console.Click(17, 6, RightButton).Click(17, 6, RightButton).Step(500).Enter();
  RunList();
  EXPECT_EQ(m.cx.listSearch.SearchText, "word");
  EXPECT_EQ(list.Current, 2);
  EXPECT_EQ(list.MatchColumn, 3);
  EXPECT_EQ(list.SearchRequest, 0);
}

TEST_F(ListSearchTest, CtrlLFindsTheNextOccurrenceOnTheSameLineFirst) {
  Lines({"x", "foo bar foo", "foo"});
  struct Step {
    int current, column;
  };
  const Step steps[] = {{1, 1}, {1, 9}, {2, 1}};
  m.cx.listSearch.SearchText = "foo";
  for (const Step& s : steps) {
    SearchOnce();
    EXPECT_EQ(list.Current, s.current);
    EXPECT_EQ(list.MatchColumn, s.column);
  }
}

TEST_F(ListSearchTest, AlwaysFoldsOnlyAToZAndExactComparesAsIs) {
  const std::string national =
      "\x84"
      "bc";  // ä, which has no fold
  const std::string nationalUpper =
      "\x8E"
      "bc";  // Ä
  Lines({"start", "abc", "xABC", "aBc", nationalUpper, national,
         "...............@`{[\xE1\xFAz......Z"});
  struct Case {
    std::string text;
    std::uint8_t mode;
    std::vector<int> hits;  // lines found by successive searches from line 0
  };
  const Case cases[] = {
      {"abc", SearchModes::Always, {1, 2, 3}},
      {"aBc", SearchModes::Exact, {3}},
      {national, SearchModes::Always, {5}},
      {nationalUpper, SearchModes::Always, {4}},
      // Only a-z fold, in a line long enough to be folded in blocks: not "`", "{", "@", "[" nor
      // the codes that are a-z with the top bit set.
      {"@`{[\xE1\xFA", SearchModes::Always, {6}},
      {"Z", SearchModes::Always, {6, 6}},
  };
  for (const Case& c : cases) {
    Reset();
    m.cx.listSearch.SearchText = c.text;
    m.cx.listSearch.LastSearchMode = c.mode;
    for (int hit : c.hits) {
      SearchOnce();
      EXPECT_EQ(list.Current, hit) << c.text;
    }
    EXPECT_EQ(m.cx.listSearch.SearchMode, c.mode);
  }
}

TEST_F(ListSearchTest, DownStartsTheNextSearchBelowUpKeepsTheMatchColumn) {
  Lines({"xfoo", "foo", "foo", "foo"});
  Search("foo");
  EXPECT_EQ(list.Current, 1);
  // Down clears the match: the search starts on the line after the new current line.
  m.console.Key(Scan::Down).Ctrl('l').Enter();
  RunList();
  EXPECT_EQ(list.Current, 3);
  // Up keeps the match column: the search starts on the new current line after it.
  Reset();
  Lines({"xfoo", "foo", "foo", "foo"});
  SearchOnce();
  EXPECT_EQ(list.Current, 1);
  m.console.Key(Scan::Up).Ctrl('l').Enter();
  RunList();
  EXPECT_EQ(list.Current, 0);
  EXPECT_EQ(list.MatchColumn, 2);
}

TEST_F(ListSearchTest, AMatchIsScrolledIntoViewAndThePointerPutOnIt) {
  std::vector<std::string> lines(100, "nothing here");
  lines[50] = std::string(39, '.') + "foo";  // match at column 40
  lines[60] = "....foo";                     // match at column 5
  lines[98] = "foo";
  Lines(lines);
  Search("foo");
  EXPECT_EQ(list.Current, 50);
  EXPECT_EQ(list.CurrentRow, 3);  // half a page above the bottom row
  EXPECT_EQ(list.Top, 48);
  EXPECT_EQ(list.HOffset, 23);  // columns 23..42: the match ends at the right edge
  EXPECT_EQ(m.Text(11, 8, 20), std::string(17, '.') + "foo");
  int column = 0, row = 0;
  ASSERT_TRUE(DrawnMousePos(m.cx, column, row));
  EXPECT_EQ(column, 11 + 40 - 23);
  EXPECT_EQ(row, 5 + 3);

  SearchOnce();
  EXPECT_EQ(list.Current, 60);
  EXPECT_EQ(list.HOffset, 1);
  ASSERT_TRUE(DrawnMousePos(m.cx, column, row));
  EXPECT_EQ(column, 15);

  // Near the end the page cannot scroll on: the match is simply the current line.
  SearchOnce();
  EXPECT_EQ(list.Current, 98);
  EXPECT_EQ(list.Top, 94);
  EXPECT_EQ(list.CurrentRow, 5);
  EXPECT_EQ(BrokenInvariant(), "");
}

TEST_F(ListSearchTest, AnEmptySearchTextMovesToTheNextLine) {
  Lines({"a", "b", "c"});
  Search("");
  EXPECT_EQ(list.Current, 1);
  EXPECT_EQ(list.MatchColumn, 1);
}

TEST_F(ListSearchTest, WithoutHScrollCtrlLDoesNotSearch) {
  SetLines({"x", "foo"});
  m.cx.listSearch.SearchText = "foo";
  m.console.Ctrl('l');
  EXPECT_EQ(RunList(), 12);  // Ctrl ends the run
  EXPECT_EQ(list.Current, 0);
}

namespace {

// Whether a row of the screen as last shown to the user holds the text.
bool Shown(const TestMachine& m, int row, std::string_view text) {
  const VideoMemory& frame = m.console.LastFrame();
  std::string line;
  for (int column = 0; column < 80; ++column) {
    line += static_cast<char>(frame.Char(column, row - 1));
  }
  return line.find(text) != std::string::npos;
}

}  // namespace

TEST_F(ListSearchTest, AtTheEndTheSearchAsksToStartFromTheTop) {
  Lines({"foo", "x", "y"});
  m.cx.listSearch.SearchText = "foo";
  // The script runs out while the question waits: the screen shows it.
  m.console.SetExhaustionLimitMs(1000);
  m.console.Key(Scan::End).Ctrl('l');
  EXPECT_THROW(RunList(), SimScriptExhausted);
  EXPECT_TRUE(Shown(m, 9, "String not found"));
  EXPECT_TRUE(Shown(m, 10, "Start search from top?"));
}

TEST_F(ListSearchTest, YesToTheQuestionSearchesFromTheFirstLineNoStays) {
  Lines({"foo", "x", "y"});
  m.cx.listSearch.SearchText = "foo";
  m.console.Key(Scan::End).Ctrl('l').Step(100).Enter().Step(100).Enter();
  RunList();
  EXPECT_EQ(list.Current, 0);
  EXPECT_EQ(list.MatchColumn, 1);
  EXPECT_EQ(list.SavedCurrent, 2);
  EXPECT_TRUE(m.console.ScriptDone());

  Reset();
  Lines({"foo", "x", "y"});
  m.console.Key(Scan::End).Ctrl('l').Step(100).Esc().Step(100).Enter();
  RunList();
  EXPECT_EQ(list.Current, 2);
  EXPECT_EQ(list.MatchColumn, 0);
  EXPECT_TRUE(m.console.Tones().empty());
}

TEST_F(ListSearchTest, NothingFoundFromTheFirstLineBeepsAndSaysSearchComplete) {
  Lines({"a", "b"});
  m.cx.listSearch.SearchText = "zzz";
  m.console.SetExhaustionLimitMs(1000);
  m.console.Ctrl('l');
  EXPECT_THROW(RunList(), SimScriptExhausted);
  EXPECT_TRUE(Shown(m, 9, "Search complete"));
  EXPECT_TRUE(Shown(m, 10, "Text not found"));
  EXPECT_EQ(m.console.Tones().size(), 1u);
}

TEST_F(ListSearchTest, AWrapThatFindsNothingPutsTheListBack) {
  std::vector<std::string> lines(12, "line");
  Lines(lines);
  m.cx.listSearch.SearchText = "zzz";
  for (int i = 0; i < 7; ++i) m.console.Key(Scan::Down);
  // Yes to the question, Enter on "Search complete", Enter to leave the list.
  m.console.Ctrl('l').Step(100).Enter().Step(100).Enter().Step(100).Enter();
  RunList();
  EXPECT_TRUE(m.console.ScriptDone());
  EXPECT_EQ(list.Current, 7);
  EXPECT_EQ(list.CurrentRow, 5);
  EXPECT_EQ(list.Top, 3);
  EXPECT_EQ(m.console.Tones().size(), 1u);
}

TEST_F(ListSearchTest, ARightDoubleClickOnABlankOpensTheFinderWithOneBlank) {
  Lines({"see (word) here", "nothing", "a word", "WORD"});
  m.console.SetExhaustionLimitMs(1000);
  m.console.Click(14, 6, RightButton).Click(14, 6, RightButton);
  EXPECT_THROW(RunList(), SimScriptExhausted);
  EXPECT_TRUE(Shown(m, 8, " finder "));
  EXPECT_EQ(m.cx.listSearch.SearchText, " ");
}

TEST_F(ListSearchTest, ARightDoubleClickBelowTheLastLineOpensTheFinder) {
  Lines({"see (word) here", "word"});
  m.console.SetExhaustionLimitMs(1000);
  m.console.Click(17, 9, RightButton).Click(17, 9, RightButton);  // under "word" of line 0
  EXPECT_THROW(RunList(), SimScriptExhausted);
  EXPECT_TRUE(Shown(m, 8, " finder "));
  EXPECT_EQ(m.cx.listSearch.SearchText, " ");
  EXPECT_EQ(list.Current, 0);
}

TEST_F(ListSearchTest, TheFinderGivesTextAndModeOrCancelsTheSearch) {
  Lines({"see (word) here", "nothing", "a word", "WORD"});
  // Typing replaces the blank; Enter searches in Always mode.
  m.console.Click(14, 6, RightButton).Click(14, 6, RightButton).Step(100);
  m.console.Type("WORD").Enter().Step(100).Enter();
  RunList();
  EXPECT_EQ(m.cx.listSearch.SearchText, "WORD");
  EXPECT_EQ(m.cx.listSearch.LastSearchMode, SearchModes::Always);
  EXPECT_EQ(list.Current, 2);

  // Alt+E searches with the case as typed.
  m.console.Step(500).Click(14, 6, RightButton).Click(14, 6, RightButton).Step(100);
  m.console.Type("WORD").Alt('e').Step(100).Enter();
  RunList();
  EXPECT_EQ(m.cx.listSearch.LastSearchMode, SearchModes::Exact);
  EXPECT_EQ(list.Current, 3);

  // Esc changes nothing: no search, and the mode stays for the next one.
  m.console.Step(500).Key(Scan::Home).Click(14, 6, RightButton).Click(14, 6, RightButton);
  m.console.Step(100).Type("nothing").Esc().Step(100).Enter();
  RunList();
  EXPECT_EQ(list.Current, 0);
  EXPECT_EQ(m.cx.listSearch.LastSearchMode, SearchModes::Exact);
  EXPECT_EQ(m.cx.listSearch.SearchText, " ");
}

// A click that closes a box over the list is the box's own: the list under it, still waiting,
// does not take the same press as a click outside its frame, which would end it and pick a line.
TEST_F(ListSearchTest, TheClickThatClosesABoxOverTheListDoesNotReachTheList) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> openBox;
  };
  const Case cases[] = {
      {"finder cancelled by a click beside it",
       [](SimConsole& c) { c.Click(14, 6, RightButton).Click(14, 6, RightButton).Step(100); }},
      {"message box cancelled by a click beside it", [](SimConsole& c) { c.Ctrl('l').Step(500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Lines({"see (word) here", "nothing"});
    m.cx.listSearch.SearchText = "zzz";  // not found from the first line: "Search complete"
    c.openBox(m.console);
    // Held a moment, as a hand clicks, on a cell outside the box and outside the list's frame.
    m.console.Press(40, 22).Step(100).Release(40, 22).Step(100).Esc();
    EXPECT_EQ(RunList(), 27) << c.name;
    EXPECT_TRUE(m.console.ScriptDone()) << c.name;
  }
}
