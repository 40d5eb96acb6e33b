// Option groups: a framed column of radio buttons (one chosen) or check boxes (each on or off),
// run through the pick list. The list moves the bar; the group turns the item under it on or off
// when the list ends with Space or Enter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/short_text.h"
#include "toolkit/picklist.h"

struct Context;

struct OptionItem {
  ShortText<35> Text;
  std::uint8_t State = 0;  // 1 = on, any other value = off
};

struct OptionGroup : PickList {
  static constexpr std::size_t MaxItems = 21;
  std::array<OptionItem, MaxItems> Items;  // item k is line k of the list
  std::uint8_t ItemCount = 0;
  bool IsRadio = false;
  bool MouseLeft = false;  // the last event was a click outside the group's frame
};

// A list with the group's defaults: a frame of 7 columns and 4 rows at column 10, row 7, no items,
// check boxes. The caller then sets ListColumn, ListRow, Rows and IsRadio.
void InitOptionGroup(Context& cx, OptionGroup& group);
// Appends an item (text cut to 35); the frame grows to fit the longest. Items beyond the 21st
// are not taken.
void AddOption(Context& cx, OptionGroup& group, std::string_view text, std::uint8_t state);
// Draws the frame and every item without the bar, and returns at once.
void DrawOptionGroup(Context& cx, OptionGroup& group);
// Lets the user work in the group until the focus should leave it: Tab, Shift+Tab, a key with
// Alt, or a click outside the frame (key 0). key gets the last key code.
void RunOptionGroup(Context& cx, OptionGroup& group, std::uint8_t& key);
