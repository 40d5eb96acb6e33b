#include "toolkit/colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "support/test_machine.h"
#include "toolkit/context.h"

namespace {

TEST(ColourScheme, SchemeSixGivesExactlySchemeFour) {
  TestMachine m;
  ColourSet four, six;
  SetColourScheme(m.cx, four, 4);
  const std::uint8_t borderFour = m.cx.colours.BorderColour;
  SetColourScheme(m.cx, six, 2);  // something else first, so that six must be rewritten
  SetColourScheme(m.cx, six, 6);
  EXPECT_EQ(six, four);
  EXPECT_EQ(m.cx.colours.BorderColour, borderFour);
  EXPECT_EQ(m.cx.colours.CurrentColourScheme, 6);
}

TEST(ColourScheme, NumberAboveSixOnlyChangesTheCurrentScheme) {
  TestMachine m;
  ColourSet colours;
  SetColourScheme(m.cx, colours, 5);
  const ColourSet before = colours;
  const std::uint8_t border = m.cx.colours.BorderColour;

  for (ColourScheme scheme : std::initializer_list<ColourScheme>{7, 200, 255}) {
    SetColourScheme(m.cx, colours, scheme);
    EXPECT_EQ(m.cx.colours.CurrentColourScheme, scheme);
    EXPECT_EQ(colours, before);
    EXPECT_EQ(m.cx.colours.BorderColour, border);

    ApplyColourScheme(m.cx, colours);
    EXPECT_EQ(colours, before);
    EXPECT_EQ(m.cx.colours.BorderColour, border);
  }
}

TEST(ColourScheme, TitleColoursAreNotSetAfterEveryScheme) {
  TestMachine m;
  for (ColourScheme scheme = 0; scheme < ColourSchemeCount; ++scheme) {
    ColourSet colours;
    SetTitleColours(colours, 14, 4);
    SetColourScheme(m.cx, colours, scheme);
    EXPECT_EQ(colours.TitleFg, TitleNotSet) << "scheme " << int(scheme);
    EXPECT_EQ(colours.TitleBg, TitleNotSet) << "scheme " << int(scheme);
  }
}

TEST(ColourScheme, ApplyOnASecondRecordCopiesTheCurrentScheme) {
  TestMachine m;
  ColourSet first, second;
  SetColourScheme(m.cx, first, 4);
  SetColourScheme(m.cx, second, 0);  // a different scheme in the second record beforehand
  m.cx.colours.CurrentColourScheme = 4;
  ApplyColourScheme(m.cx, second);
  EXPECT_EQ(second, first);
}

TEST(ColourScheme, ApplyUndoesTheSetters) {
  TestMachine m;
  ColourSet colours, reference;
  SetColourScheme(m.cx, reference, 3);
  colours = reference;
  SetWindowColours(colours, 15, 4);
  SetButtonColours(colours, 1, 2, 3, 4, 5);
  ApplyColourScheme(m.cx, colours);
  EXPECT_EQ(colours, reference);
}

// The whole table: one row per field of the record in its order, then the border colour; one
// column per scheme.
TEST(ColourScheme, SchemeValues) {
  constexpr std::uint8_t table[30][ColourSchemeCount] = {
      {15, 0, 15, 15, 15, 15, 15},          // HelpLineFg
      {0, 7, 3, 8, 1, 9, 1},                // HelpLineBg
      {7, 0, 7, 8, 1, 1, 1},                // ButtonFg
      {0, 7, 1, 7, 7, 7, 7},                // ButtonBg
      {15, 15, 15, 14, 14, 11, 14},         // ButtonFocusFg
      {15, 15, 15, 15, 15, 14, 15},         // ButtonFocusShadowFg
      {7, 0, 3, 8, 1, 9, 1},                // ButtonShadowBg
      {0, 7, 1, 7, 7, 0, 7},                // WindowFg
      {7, 0, 3, 8, 1, 9, 1},                // WindowBg
      {200, 200, 200, 200, 200, 200, 200},  // TitleFg
      {200, 200, 200, 200, 200, 200, 200},  // TitleBg
      {0, 7, 1, 7, 7, 15, 7},               // DialogFg
      {7, 0, 3, 8, 1, 9, 1},                // DialogBg
      {0, 7, 4, 7, 7, 14, 7},               // ListFg
      {7, 0, 3, 8, 1, 9, 1},                // ListBg
      {15, 0, 15, 15, 15, 1, 15},           // ListBarFg
      {0, 7, 1, 7, 7, 15, 7},               // ListBarBg
      {0, 7, 1, 7, 7, 15, 7},               // ListTextFg
      {7, 0, 3, 8, 1, 9, 1},                // ListTextBg
      {15, 15, 14, 15, 14, 13, 14},         // ListMarkFg
      {0, 7, 1, 7, 7, 7, 7},                // ListInfoFg
      {7, 0, 3, 8, 1, 9, 1},                // ListInfoBg
      {7, 0, 0, 0, 0, 0, 0},                // EditFg
      {0, 7, 7, 7, 7, 11, 7},               // EditBg
      {15, 15, 14, 15, 15, 3, 15},          // EditFreshFg
      {0, 7, 1, 8, 1, 1, 1},                // MessageFg
      {7, 0, 3, 7, 7, 15, 7},               // MessageBg
      {0, 7, 4, 4, 4, 12, 4},               // AlertFg
      {15, 15, 7, 7, 7, 15, 7},             // AlertBg
      {7, 0, 3, 8, 1, 9, 1},                // BorderColour
  };
  static_assert(sizeof(ColourSet) == 29, "ColourSet holds exactly the 29 colour numbers");
  TestMachine m;
  for (ColourScheme scheme = 0; scheme < ColourSchemeCount; ++scheme) {
    ColourSet c;
    m.cx.colours.BorderColour = 99;
    SetColourScheme(m.cx, c, scheme);
    std::uint8_t fields[sizeof(ColourSet)];
    std::memcpy(fields, &c, sizeof fields);
    for (std::size_t field = 0; field < sizeof fields; ++field)
      EXPECT_EQ(int(fields[field]), int(table[field][scheme]))
          << "scheme " << int(scheme) << " field " << field;
    EXPECT_EQ(int(m.cx.colours.BorderColour), int(table[29][scheme])) << "scheme " << int(scheme);
  }
}

TEST(ColourSetters, EachWritesItsOwnGroupInArgumentOrder) {
  ColourSet c;
  SetHelpLineColours(c, 1, 2);
  SetButtonColours(c, 3, 4, 5, 6, 7);
  SetWindowColours(c, 8, 9);
  SetTitleColours(c, 10, 11);
  SetDialogColours(c, 12, 13);
  SetListColours(c, 14, 15);
  SetListBarColours(c, 16, 17);
  SetListTextColours(c, 18, 19, 20);
  SetListInfoColours(c, 21, 22);
  SetEditColours(c, 23, 24, 25);
  SetMessageColours(c, 26, 27, 28, 29);

  // Read as the record lies in memory, the fields in their order must now be 1, 2, ..., 29.
  static_assert(sizeof(ColourSet) == 29, "ColourSet holds exactly the 29 colour numbers");
  std::uint8_t fields[sizeof(ColourSet)];
  std::memcpy(fields, &c, sizeof fields);
  for (std::size_t i = 0; i < sizeof fields; ++i) EXPECT_EQ(fields[i], i + 1) << "field " << i;
}

}  // namespace
