/*
 * Translates between a 13-character attribute code and the on/off states of four option groups.
 * Positions 1, 3 and 5 hold X, M and S, 7 and 8 where it runs, 10 the operating system, 12 and 13
 * the valuation; the rest are blank. The groups must be built before a code is read into them,
 * because reading only switches on items that exist. Item order ties the tables, the screen and
 * the code together, so a change to it must be made in all of them.
 */
#include "vorline/form_groups.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

// A letter's index is its item number, in reading and in writing; the leading blank stands for
// item 0, "-".
constexpr std::string_view OsLetters = " DWBO";  // items 0..4 of the operating system group
constexpr std::string_view RunsWhereCodes[] = {"  ", "HD", "CD"};

// The other items stay as they are, so a radio group must start with all of them off.
void TurnOn(OptionGroup& group, std::size_t item) {
  group.Items[item].State = 1;
}

// The characters of 1-based code positions first..last, or nothing when the code is shorter.
std::optional<std::string_view> Positions(std::string_view code, std::size_t first,
                                          std::size_t last) {
  if (code.size() < last) return std::nullopt;
  return code.substr(first - 1, last - first + 1);
}

// The first item that is on, or -1.
int ItemOn(const OptionGroup& group) {
  for (std::size_t i = 0; i < group.ItemCount; ++i) {
    if (group.Items[i].State == 1) return static_cast<int>(i);
  }
  return -1;
}

// Item i from the fourth on is shown on the last of the three rows.
void PlaceBar(OptionGroup& group, int item) {
  // Top counts from 0 and CurrentRow from 1. Item 1 gives Top 0 and row 2; item 10 gives Top 8 and
  // row 3, so items 8 to 10 show.
  group.Current = item;
  group.Top = std::max(item - 2, 0);
  group.CurrentRow = std::min(item + 1, 3);
}

// The member pointer names a group without an object, so one table serves whichever FormGroups is
// passed in.
struct GroupPlace {
  OptionGroup FormGroups::*group;
  std::uint8_t column, row;  // row below the form's offset
  bool radio;
  std::initializer_list<std::string_view> items;
};

// The item texts keep their trailing blanks: they set the widths of the group frames.
const GroupPlace GroupPlaces[] = {
    {&FormGroups::Valuation,
     11,
     9,
     true,
     {" none", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10"}},
    {&FormGroups::Other,
     43,
     9,
     false,
     {"Directory inspected   ", "Music present", "Sound present"}},
    {&FormGroups::OperatingSystem,
     11,
     15,
     true,
     {"-", "Dos program     ", "Windows program     ", "Dos&Windows", "Other"}},
    {&FormGroups::RunsWhere, 43, 15, true, {"-", "Install on Hard disk  ", "Runs from Cdrom    "}},
};

}  // namespace

void BuildFormGroups(Context& cx, FormGroups& groups, int extraRows) {
  for (const GroupPlace& place : GroupPlaces) {
    OptionGroup& group = groups.*place.group;
    InitOptionGroup(cx, group);
    group.ListColumn = place.column;
    group.ListRow = extraRows + place.row;
    group.Rows = 3;
    group.IsRadio = place.radio;
    for (std::string_view item : place.items) AddOption(cx, group, item, 0);
  }
}

void DrawFormGroups(Context& cx, FormGroups& groups) {
  for (const GroupPlace& place : GroupPlaces) DrawOptionGroup(cx, groups.*place.group);
}

void SetControlsFromCode(FormGroups& groups, std::string_view code) {
  const char* other = "XMS";
  for (std::size_t i = 0; i < 3; ++i) {
    // The letters stand at every other position: i = 2 looks at position 5 for S.
    auto c = Positions(code, 2 * i + 1, 2 * i + 1);
    if (c && (*c)[0] == other[i]) TurnOn(groups.Other, i);
  }
  if (auto runs = Positions(code, 7, 8)) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (*runs == RunsWhereCodes[i]) TurnOn(groups.RunsWhere, i);
    }
  }
  if (auto os = Positions(code, 10, 10)) {
    std::size_t item = OsLetters.find((*os)[0]);
    if (item != std::string_view::npos) TurnOn(groups.OperatingSystem, item);
  }
  // Position 13 decides first, and position 12 counts only when 13 is neither blank nor 1 to 9. So
  // " 7" turns on item 7, "10" item 10, and a 0 without the 1 before it nothing.
  if (auto last = Positions(code, 13, 13)) {
    char digit = (*last)[0];
    if (digit == ' ') {
      TurnOn(groups.Valuation, 0);
    } else if (digit >= '1' && digit <= '9') {
      TurnOn(groups.Valuation, static_cast<std::size_t>(digit - '0'));
    } else if (Positions(code, 12, 13) == "10") {
      TurnOn(groups.Valuation, 10);
    }
  }
  for (OptionGroup* group : {&groups.OperatingSystem, &groups.RunsWhere}) {
    int item = ItemOn(*group);
    if (item >= 0) PlaceBar(*group, item);
  }
  // Valuation keeps its bar on " none" unless a number is chosen.
  int valuation = ItemOn(groups.Valuation);
  if (valuation >= 1) PlaceBar(groups.Valuation, valuation);
}

// Starts from 13 blanks and fills in what is on: Music, Dos and valuation 7 give M at position 3,
// D at 10 and 7 at 13. Characters that reading did not recognise are therefore not carried over.
AttributeCode CodeFromControls(const FormGroups& groups) {
  std::string code(13, ' ');
  const char* other = "XMS";
  for (std::size_t i = 0; i < 3; ++i) {
    if (groups.Other.Items[i].State == 1) code[2 * i] = other[i];
  }
  int runs = ItemOn(groups.RunsWhere);
  // Each entry is two characters long, so the replacement keeps the code's length and the later
  // positions.
  if (runs >= 0) code.replace(6, 2, RunsWhereCodes[runs]);
  int os = ItemOn(groups.OperatingSystem);
  if (os >= 0) code[9] = OsLetters[static_cast<std::size_t>(os)];
  int valuation = ItemOn(groups.Valuation);
  if (valuation == 10) {
    code.replace(11, 2, "10");
  } else if (valuation >= 1) {
    code[12] = static_cast<char>('0' + valuation);
  }
  return code;
}
