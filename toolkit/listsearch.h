// Text search in a pick list with horizontal scrolling: a word taken with the mouse, the finder
// dialog, Ctrl+L for the next occurrence; the list moves to the match and the pointer goes on it.
#pragma once

#include <cstdint>

#include "platform/core/short_text.h"

struct Context;
struct PickList;

// How letters compare; 0 is what the finder gives when it was cancelled.
namespace SearchModes {
constexpr std::uint8_t Cancelled = 0, Always = 1, Exact = 2;
}  // namespace SearchModes

// Program-wide, so that a later list continues with the text and mode of an earlier one.
struct ListSearchState {
  ShortText<255> SearchText;
  std::uint8_t SearchMode = SearchModes::Always;
  std::uint8_t LastSearchMode = SearchModes::Always;  // mode of the last search that ran
};

// Runs the search the list's SearchRequest asks for (1 word, 2 continue, 3 ask first) and clears
// the request.
void FindText(Context& cx, PickList& list);
// For a right double click on the current line: the word under the pointer becomes the search
// text (SearchRequest 1), a blank or a place beside the text opens the finder (SearchRequest 3).
// Returns once the mouse buttons are released.
void TakeWordAt(Context& cx, PickList& list);
// The finder is to ask for the search text, starting from a single blank (SearchRequest 3): what
// a right double click on a blank asks for, and F7.
void RequestFinder(Context& cx, PickList& list);
