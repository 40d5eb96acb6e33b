// A pick list on a started test machine, with lines the test owns and a layout that leaves room
// around the frame: text columns 11..30, text rows 6..10, frame columns 10..31 and rows 5..11.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/listsearch.h"
#include "toolkit/picklist.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"

struct PickListFixture {
  explicit PickListFixture(TestMachineOptions options = {}) : m(options) {
    StartToolkit(m.cx);
    InitPickList(m.cx, list);
    Reset();
  }

  // Back to the first line with the fixture's layout.
  void Reset() {
    ResetPickList(m.cx, list);
    list.ListColumn = 11;
    list.ListRow = 5;
    list.Rows = 5;
    list.ColumnWidth = 22;
  }

  // The frame the list's callers draw around it, with the list's Frame window.
  void DrawFrame() {
    InitWindow(m.cx, list.Frame);
    DrawWindow(m.cx, list.Frame, static_cast<std::uint8_t>(list.ListColumn - 1), list.ListRow,
               static_cast<std::uint8_t>(list.ColumnWidth - 2), list.Rows, 1, false);
  }

  // "Line 0", "Line 1", ...
  void NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("Line " + std::to_string(i));
    SetLines(lines);
  }
  void SetLines(std::vector<std::string> lines) {
    texts = std::move(lines);
    refs.assign(texts.begin(), texts.end());
  }

  // One run; the key variable starts at 99 so that a run that leaves it alone shows.
  std::uint8_t RunList() {
    DrawFrame();
    std::uint8_t key = 99;
    list.Search = ListTextSearch();
    RunPickList(m.cx, list, refs, key);
    return key;
  }

  // The three invariants every movement keeps; empty when they hold.
  std::string BrokenInvariant() const {
    if (!refs.empty() && (list.Current < 0 || list.Current >= static_cast<int>(refs.size())))
      return "Current " + std::to_string(list.Current) + " outside the list";
    if (list.CurrentRow < 1 || list.CurrentRow > list.Rows)
      return "CurrentRow " + std::to_string(list.CurrentRow) + " outside the page";
    if (list.Current != list.Top + list.CurrentRow - 1)
      return "Current " + std::to_string(list.Current) + " is not Top " + std::to_string(list.Top) +
             " + CurrentRow " + std::to_string(list.CurrentRow) + " - 1";
    return "";
  }

  std::uint8_t ListAttr() const {
    return static_cast<std::uint8_t>(list.Colours.ListBg * 16 + list.Colours.ListFg);
  }
  std::uint8_t BarAttr() const {
    return static_cast<std::uint8_t>(list.Colours.ListBarBg * 16 + list.Colours.ListBarFg);
  }

  TestMachine m;
  PickList list;
  std::vector<std::string> texts;
  std::vector<LineRef> refs;
};
