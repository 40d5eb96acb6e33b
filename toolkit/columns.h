// Columns, rows, widths and lengths are int throughout the toolkit, while texts measure
// themselves in size_t: these helpers convert between the two, so that no caller needs to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// The number of characters of the text, as a count of columns.
inline int TextLength(std::string_view text) {
  return static_cast<int>(text.size());
}

// A count of columns as a size for the standard library: none for a count of 0 or less.
inline std::size_t CountSize(int count) {
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The first count characters of the text (all of it when it is shorter, none for count <= 0).
inline std::string_view LeadingColumns(std::string_view text, int count) {
  return text.substr(0, CountSize(count));
}

// The characters from the 1-based column first on, at most count of them; empty when first lies
// beyond the text. first must be at least 1.
inline std::string_view ColumnsFrom(std::string_view text, int first, int count) {
  const std::size_t start = CountSize(first - 1);
  if (start >= text.size()) return {};
  return text.substr(start, CountSize(count));
}

// The character at the 1-based column, which must lie within the text.
inline char CharAt(std::string_view text, int column) {
  return text[CountSize(column - 1)];
}
