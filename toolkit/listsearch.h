// Text search in a pick list with horizontal scrolling: a word taken with the mouse, the finder
// dialog, Ctrl+L for the next occurrence; the list moves to the match and the pointer goes on it.
#pragma once

#include <cstdint>

#include "platform/core/short_text.h"
#include "toolkit/picklist.h"
#include "toolkit/state/listsearch_state.h"

struct Context;

// Runs the search the list's SearchRequest asks for (1 word, 2 continue, 3 ask first) and clears
// the request.
void FindText(Context& cx, PickList& list);
// For a right double click on the current line: the word under the pointer becomes the search
// text (SearchRequest 1), a blank or a place beside the text opens the finder (SearchRequest 3).
// Returns once the mouse buttons are released.
void TakeWordAt(Context& cx, PickList& list);
// The search above as a pick list's: what the owner of a list that searches gives it.
PickListSearch ListTextSearch();
// The finder is to ask for the search text, starting from a single blank (SearchRequest 3): what
// a right double click on a blank asks for, and F7.
void RequestFinder(Context& cx, PickList& list);
