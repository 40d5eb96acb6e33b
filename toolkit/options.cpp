/*
 * Keeps options as items with a state and lets the pick list show them as marked text lines.
 * InitOptionGroup comes first, since it empties the group, then AddOption, then drawing or
 * running. RunOptionGroup builds the lines from the items, hands them to RunPickList and, when
 * that returns, may change the item at Current; the next pass rebuilds the lines, which is how a
 * new marker reaches the screen.
 */
#include "toolkit/options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/windows.h"

namespace {

using DisplayLine = ShortText<35>;

constexpr std::uint8_t EnterKey = 13, SpaceKey = 32, TabKey = 9, ShiftTabKey = 15;
constexpr FrameStyle SingleLine = 1;
constexpr int MarkerWidth = 5;

DisplayLine DisplayLineOf(const OptionGroup& group, const OptionItem& item) {
  const bool on = item.State == 1;
  std::string_view marker;
  if (group.IsRadio) {
    marker = on ? " (\x07) " : " ( ) ";
  } else {
    marker = on ? " [X] " : " [ ] ";
  }
  DisplayLine line = marker;
  line += item.Text.view();
  return line;
}

void DrawFrame(Context& cx, OptionGroup& group) {
  Window& frame = group.Frame;
  InitWindow(cx, frame);
  ApplyColourScheme(cx, group.Colours);
  SetTitleColours(frame.Colours, group.Colours.DialogFg, group.Colours.DialogBg);
  SetWindowColours(frame.Colours, group.Colours.DialogFg, group.Colours.DialogBg);
  DrawWindowWithArea(cx, frame, group.ListColumn - 1, group.ListRow, group.ColumnWidth - 2,
                     group.Rows, SingleLine, false);
}

bool LastEventWasMouse(Context& cx) {
  return cx.events.InputEvent.Buttons != 0;
}

void Toggle(OptionGroup& group) {
  // RunPickList keeps Current below the item count, except that an empty list leaves it at 0,
  // where no option stands.
  if (group.ItemCount == 0) return;
  const std::size_t current = CountSize(group.Current);
  if (group.IsRadio) {
    for (OptionItem& item : group.Items) item.State = 0;
    group.Items[current].State = 1;
  } else {
    OptionItem& item = group.Items[current];
    item.State = item.State == 1 ? 0 : 1;
  }
}

}  // namespace

void InitOptionGroup(Context& cx, OptionGroup& group) {
  InitPickList(cx, group);
  ResetPickList(cx, group);
  // These follow the two calls above, which put back the pick list's own layout and turn ExitOnKey
  // off; without ExitOnKey, Space would not end the list's run.
  group.LineWidth = 5;
  group.ColumnWidth = 7;
  group.Rows = 4;
  group.ListColumn = 10;
  group.ListRow = 7;
  group.ExitOnKey = true;
  group.ItemCount = 0;
  group.IsRadio = false;
}

void AddOption(Context&, OptionGroup& group, std::string_view text, std::uint8_t state) {
  if (group.ItemCount >= OptionGroup::MaxItems) return;
  OptionItem& item = group.Items[group.ItemCount];
  item.Text = text;
  item.State = state;
  ++group.ItemCount;
  // A text of 10 characters gives 10 + 5 + 1 = 16, so LineWidth becomes 16 and ColumnWidth 18.
  const int width = TextLength(item.Text) + MarkerWidth + 1;
  if (width > group.LineWidth) {
    group.LineWidth = static_cast<std::uint16_t>(width);
    group.ColumnWidth = width + 2;
  }
}

void DrawOptionGroup(Context& cx, OptionGroup& group) {
  group.DisplayOnly = true;
  std::uint8_t key = 0;
  RunOptionGroup(cx, group, key);
  group.DisplayOnly = false;
}

void RunOptionGroup(Context& cx, OptionGroup& group, std::uint8_t& key) {
  DrawFrame(cx, group);
  if (!group.DisplayOnly && LastEventWasMouse(cx) && !MouseInZone(cx, group.Frame.Mouse)) return;
  group.Key = 0;
  std::array<DisplayLine, OptionGroup::MaxItems> lines;
  std::array<LineRef, OptionGroup::MaxItems> refs;
  for (;;) {
    for (std::size_t k = 0; k < group.ItemCount; ++k) {
      lines[k] = DisplayLineOf(group, group.Items[k]);
      refs[k] = lines[k].view();
    }
    RunPickList(cx, group, std::span(refs).first(group.ItemCount), group.Key);
    // A double click arrives as Enter with Extended set, so only Space is tested for being a plain
    // key.
    if (group.Key == EnterKey || (group.Key == SpaceKey && !group.Extended)) Toggle(group);
    group.MouseLeft = LastEventWasMouse(cx) && !MouseInZone(cx, group.Frame.Mouse);
    // Esc or a letter ends the list's run but not this loop: the list reopens at the same item.
    if (group.Key == TabKey || group.Key == ShiftTabKey || group.DisplayOnly || group.MouseLeft ||
        cx.events.InputEvent.AltDown) {
      break;
    }
  }
  key = group.Key;
}
