#include "toolkit/listsearch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/core/ascii_case.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/editline.h"
#include "toolkit/events.h"
#include "toolkit/finder.h"
#include "toolkit/mouse.h"
#include "toolkit/msgbox.h"
#include "toolkit/picklist.h"
#include "toolkit/system.h"

namespace {

bool IsWordDelimiter(char c) {
  constexpr std::string_view Delimiters = " !\"(),.[]\xC4";  // the last one is ─
  return Delimiters.find(c) != std::string_view::npos;
}

char FoldLetter(char c) {
  return AsciiCase::Upper(c);
}

// FoldLetter on eight characters at once, as a search folds every line it reads: a byte is a
// lower-case letter when its top bit is clear and its low seven bits lie in 'a'..'z'; the sums
// below stay within each byte.
std::uint64_t FoldEight(std::uint64_t x) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  const std::uint64_t low7 = x & (0x7F * ones);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * ones;        // top bit set from 'a' on
  const std::uint64_t beyondZ = low7 + (0x80 - 'z' - 1) * ones;  // top bit set beyond 'z'
  const std::uint64_t lower = fromA & ~beyondZ & ~x & (0x80 * ones);
  return x - (lower >> 2);  // 0x20 off each lower-case letter
}

// A line prepared for comparing: as it is, or with a-z folded to A-Z.
class Comparable {
 public:
  Comparable(std::string_view text, bool fold) {
    if (!fold) {
      view_ = text;
      return;
    }
    const std::size_t n = std::min(text.size(), buffer_.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      word = FoldEight(word);
      std::memcpy(buffer_.data() + i, &word, 8);
    }
    for (; i < n; ++i) buffer_[i] = FoldLetter(text[i]);
    view_ = std::string_view(buffer_.data(), n);
  }
  std::string_view view() const { return view_; }

 private:
  std::array<char, 255> buffer_;  // filled only as far as the view reaches
  std::string_view view_;
};

// The 1-based column at which the text occurs in the line, trying columns from `from` on; 0 when
// it does not. An empty text occurs at the first column tried.
int MatchIn(std::string_view line, std::string_view text, int from) {
  std::size_t start = CountSize(from - 1);
  if (start + text.size() > line.size()) return 0;
  std::size_t at = line.find(text, start);
  return at == std::string_view::npos ? 0 : TextLength(line.substr(0, at)) + 1;
}

// Searches from the start line and column to the end of the list; on a hit SearchLine is the
// line and the result its column. MatchColumn is cleared once the search leaves the line of the
// last match without a further hit.
int SearchFrom(Context& cx, PickList& list, int line, int column) {
  const ListSearchState& search = cx.listSearch;
  const bool fold = search.SearchMode == SearchModes::Always;
  const Comparable wanted(search.SearchText, fold);
  for (list.SearchLine = line; list.SearchLine < list.Count; ++list.SearchLine) {
    const Comparable text(LineView(list, list.SearchLine), fold);
    int p = MatchIn(text.view(), wanted.view(), column);
    if (p != 0) return p;
    column = 1;
    list.MatchColumn = 0;
  }
  return 0;
}

// Makes the matching line current, scrolled so that it stands half a page above the bottom when
// the page has to move, brings the match into view and puts the pointer on its first character.
void ShowMatch(Context& cx, PickList& list, int column) {
  const int line = list.SearchLine;
  const int half = list.Rows / 2;
  list.MatchColumn = column;
  list.RedrawAll = true;
  if (list.Count - half > line) {
    MoveDownTo(cx, list, line + half);
    list.Current -= half;
    list.CurrentRow -= half;
  } else {
    MoveDownTo(cx, list, line);
  }
  const int end = TextLength(cx.listSearch.SearchText) + column;
  SetHOffset(list, end > list.VisibleWidth ? std::min(end - list.VisibleWidth, 255) : 1);
  // A match longer than the view shows its end; the pointer then goes to the first column.
  const int pointerColumn = list.ListColumn + std::max(column - list.HOffset, 0);
  SetMousePos(cx, list.ListRow + list.CurrentRow - 1, pointerColumn - 1, cx.mouse.EventBlock);
}

// The finder's help text for the edit field; help lines are off in both programs, so it only
// shows where a program switches them on.
constexpr std::string_view FinderHelp =
    "Geef een tekst op waarnaar gezocht moet worden.      \xB3 Ctrl+L = Zoek verder.";
constexpr std::uint8_t FinderFieldWidth = 38;

// Runs the finder on the search mode and text; false when the user cancelled.
bool AskForSearchText(Context& cx) {
  ListSearchState& search = cx.listSearch;
  auto dialog = std::make_unique<TextEntry>();
  InitTextEntry(cx, *dialog);
  dialog->FieldWidth = FinderFieldWidth;
  dialog->LimitInput = false;
  dialog->Help[2] = FinderHelp;
  EditText text = search.SearchText;
  RunFinder(cx, *dialog, search.SearchMode, text);
  search.SearchText = text;
  return search.SearchMode != SearchModes::Cancelled;
}

bool AskToWrap(Context& cx) {
  return AskYesNo(cx, "String not found", "Start search from top?", "");
}

void ReportNotFound(Context& cx) {
  ShowMessage(cx, "Search complete", "Text not found", "");
}

}  // namespace

void RequestFinder(Context& cx, PickList& list) {
  cx.listSearch.SearchText = " ";
  list.SearchRequest = 3;
}

void TakeWordAt(Context& cx, PickList& list) {
  ListSearchState& search = cx.listSearch;
  const int first = list.HOffset == 0 ? 1 : list.HOffset;
  // The pointer may lie on a row below the last line, which the click did not make current: there
  // is no text under it then.
  const bool onCurrentLine = list.MouseRow == list.ListRow + list.CurrentRow;
  std::string_view line = onCurrentLine ? LineView(list, list.Current) : std::string_view();
  std::string_view v = ColumnsFrom(line, first, list.VisibleWidth);
  const int i = list.MouseColumn - list.ListColumn + 1;
  // v is 1-based in the rule below.
  auto at = [&](int k) { return CharAt(v, k); };
  if (v.empty() || i < 1 || i > TextLength(v) || at(i) == ' ') {
    RequestFinder(cx, list);
  } else {
    // The word runs from just after the nearest delimiter left of the pointer to the next
    // delimiter after the word's first character.
    int j = i;
    do {
      --j;
    } while (j != 0 && !IsWordDelimiter(at(j)));
    std::string_view w = v.substr(CountSize(j));
    std::size_t k = 1;
    do {
      ++k;
    } while (k <= w.size() && !IsWordDelimiter(w[k - 1]));
    search.SearchText = w.substr(0, k - 1);
    list.SearchRequest = 1;
  }
  WaitMouseRelease(cx);
}

void FindText(Context& cx, PickList& list) {
  ListSearchState& search = cx.listSearch;
  const bool ask = list.SearchRequest == 3;
  if (search.LastSearchMode != SearchModes::Cancelled) search.SearchMode = search.LastSearchMode;
  list.SearchRequest = 0;
  if (ask && !AskForSearchText(cx)) return;
  search.LastSearchMode = search.SearchMode;

  int column = 0;
  if (list.MatchColumn != 0) {
    column = SearchFrom(cx, list, list.Current, list.MatchColumn + 1);
  } else {
    column = SearchFrom(cx, list, list.Current + 1, 1);
  }
  bool wrapped = false;
  if (column == 0 && list.Current > 0 && AskToWrap(cx)) {
    list.SavedCurrent = list.Current;
    list.SavedRow = list.CurrentRow;
    list.SavedTop = list.Top;
    list.Current = 0;
    list.CurrentRow = 1;
    list.Top = 0;
    wrapped = true;
    column = SearchFrom(cx, list, 0, 1);
  }
  if (column != 0) {
    ShowMatch(cx, list, column);
    return;
  }
  if (list.Current != 0) return;  // the user declined to go on from the top
  Beep(cx);
  ReportNotFound(cx);
  if (wrapped) {
    list.Current = list.SavedCurrent;
    list.CurrentRow = list.SavedRow;
    list.Top = list.SavedTop;
    list.RedrawAll = true;
  }
}

PickListSearch ListTextSearch() {
  return PickListSearch{.Find = FindText, .TakeWord = TakeWordAt, .AskFirst = RequestFinder};
}
