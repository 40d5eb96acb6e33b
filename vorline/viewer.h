// The text viewer: a text file in a framed, titled window, scrolled vertically and sideways,
// searched, and one line picked.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/picklist.h"
#include "vorline/loader.h"

// The pick list the file's lines run in, followed by the loader's fields. Large (10000 line
// references): the caller allocates it for one use.
struct TextViewer : PickList, LoadedText {};

// The text a viewer gives back when the file does not exist.
inline constexpr std::string_view NoFileResult = "NoFile";

// Looks for a file of that name, which may be a pattern such as *.NFO, with any attribute; a
// directory of that name is no file. Gives 0 with the first match in found, or the DOS error.
int FindTextFile(Context& cx, std::string_view fileName, SearchRec& found);

// Shows the file with its first character at (column, row + 1), height rows of width columns,
// inside a single frame whose top-left corner is at (column - 1, row) and whose title is the
// path of the file found (shortened to fit the frame). On return Result is the line that was
// current (empty after Esc, "NoFile" when there is no such file; then nothing was drawn) and
// HOffset the first column that was in view. The lines are released before it returns.
void ShowTextFile(Context& cx, TextViewer& viewer, std::string_view fileName, int column, int row,
                  int height, int width);
