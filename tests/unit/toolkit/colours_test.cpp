/*
 * Checks how a colour record is filled, either whole from a numbered scheme or group by group
 * through the setters. SetColourScheme also leaves the scheme number and the border colour in the
 * machine's context, and ApplyColourScheme fills a record from the number kept there. The scheme
 * tests therefore compare both record and context, each on a TestMachine of its own so that no
 * current scheme carries over.
 */
#include "toolkit/colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "support/test_machine.h"
#include "toolkit/context.h"

namespace {

// Schemes 4 and 6 share their colours and border; only CurrentColourScheme tells them apart.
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

// Scheme 5 supplies known values first, so any write to the record or border by 7, 200 or 255
// would show.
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

    // The current number is still out of range here, so applying it must leave the record alone as
    // well.
    ApplyColourScheme(m.cx, colours);
    EXPECT_EQ(colours, before);
    EXPECT_EQ(m.cx.colours.BorderColour, border);
  }
}

TEST(ColourScheme, TitleColoursAreNotSetAfterEveryScheme) {
  TestMachine m;
  for (ColourScheme scheme = 0; scheme < ColourSchemeCount; ++scheme) {
    ColourSet colours;
    // Real title colours go in first; otherwise the test could pass on a new record's initial
    // values without the scheme resetting anything.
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
  // The call for the second record made scheme 0 current. Setting the number back by hand changes
  // no colours, so the match with the first record must come from ApplyColourScheme.
  m.cx.colours.CurrentColourScheme = 4;
  ApplyColourScheme(m.cx, second);
  EXPECT_EQ(second, first);
}

// Scheme 3 is still current after filling the reference, so applying it must bring back both
// groups the setters overwrote.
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

// One distinctive value of each group per scheme, so that a shifted row or column of the table
// shows up.
struct SchemeSample {
  ColourScheme scheme;
  std::uint8_t ButtonShadowBg, WindowFg, WindowBg, ListMarkFg, EditBg, EditFreshFg, MessageFg,
      AlertBg, BorderColour;
};

TEST(ColourScheme, SchemeValues) {
  // Values follow the order of the struct's fields. In each row the button shadow background,
  // window background and border are the same number, 1 for scheme 4 for example.
  const SchemeSample samples[] = {
      {0, 7, 0, 7, 15, 0, 15, 0, 15, 7}, {1, 0, 7, 0, 15, 7, 15, 7, 15, 0},
      {2, 3, 1, 3, 14, 7, 14, 1, 7, 3},  {3, 8, 7, 8, 15, 7, 15, 8, 7, 8},
      {4, 1, 7, 1, 14, 7, 15, 1, 7, 1},  {5, 9, 0, 9, 13, 11, 3, 1, 15, 9},
      {6, 1, 7, 1, 14, 7, 15, 1, 7, 1},
  };
  TestMachine m;
  for (const SchemeSample& s : samples) {
    ColourSet c;
    SetColourScheme(m.cx, c, s.scheme);
    SCOPED_TRACE(testing::Message() << "scheme " << int(s.scheme));
    EXPECT_EQ(c.ButtonShadowBg, s.ButtonShadowBg);
    EXPECT_EQ(c.WindowFg, s.WindowFg);
    EXPECT_EQ(c.WindowBg, s.WindowBg);
    EXPECT_EQ(c.ListMarkFg, s.ListMarkFg);
    EXPECT_EQ(c.EditBg, s.EditBg);
    EXPECT_EQ(c.EditFreshFg, s.EditFreshFg);
    EXPECT_EQ(c.MessageFg, s.MessageFg);
    EXPECT_EQ(c.AlertBg, s.AlertBg);
    EXPECT_EQ(m.cx.colours.BorderColour, s.BorderColour);
  }
}

TEST(ColourSetters, EachWritesItsOwnGroupInArgumentOrder) {
  ColourSet c;
  // The calls follow the order of the fields in the record and the arguments count up from 1, so a
  // swapped pair or a write into another group breaks the sequence.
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
  // Copying the bytes out checks every field without naming it. This relies on one byte per field
  // and no padding, hence the size check above.
  std::uint8_t fields[sizeof(ColourSet)];
  std::memcpy(fields, &c, sizeof fields);
  // Index 0 holds 1, so the first button colour, 3, must lie at index 2.
  for (std::size_t i = 0; i < sizeof fields; ++i) EXPECT_EQ(fields[i], i + 1) << "field " << i;
}

}  // namespace
