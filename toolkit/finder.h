// The finder: the small dialog in which the user types the text to look for in a list and
// chooses how letters compare, built on a text-entry record its caller prepared.
#pragma once

#include <cstdint>

#include "toolkit/editline.h"
#include "toolkit/msgbox.h"

struct Context;

// Search modes the finder gives back.
inline constexpr std::uint8_t FinderCancelled = 0, FinderAlways = 1, FinderExact = 2;

// Shows the dialog with the text in its edit line and gives back the mode chosen (1 any case,
// 2 exact case, 0 cancelled) and, unless the user cancelled, the edited text. The mode passed in
// is not read.
void RunFinder(Context& cx, TextEntry& dialog, std::uint8_t& mode, EditText& text);
