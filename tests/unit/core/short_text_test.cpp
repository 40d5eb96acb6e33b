/*
 * Checks two text helpers: strings of fixed capacity, which cut what does not fit instead of
 * failing, and the code page 437 conversions, which must go to Unicode and back without loss.
 */
#include <gtest/gtest.h>

#include "platform/core/cp437.h"
#include "platform/core/short_text.h"

TEST(ShortText, AssignmentCutsToCapacity) {
  ShortText<5> t = "abcdefgh";
  EXPECT_EQ(t.view(), "abcde");
  t = "xy";
  // "xy" leaves three of the five places free, so only "123" of the appended text is kept.
  t += "12345";
  EXPECT_EQ(t.view(), "xy123");
  ShortText<3> shorter = t;
  EXPECT_EQ(shorter.view(), "xy1");
  // The sum needs 5 + 1 + 3 = 9 characters, so it must not be cut to the left operand's capacity
  // of 5.
  ShortText<255> joined = t + "!" + shorter;
  EXPECT_EQ(joined.view(), "xy123!xy1");
}

TEST(Cp437, EveryCodeHasAGlyphAndRoundTrips) {
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph, 0x20u) << code;  // no control character reaches the terminal
    auto back = UnicodeToCp437(glyph);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
}

TEST(Cp437, Utf8Conversion) {
  EXPECT_EQ(Cp437ToUtf8("\x82t\xE9"), "\xC3\xA9t\xCE\x98");  // é t Θ
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9").value(), "caf\x82");
  EXPECT_FALSE(Utf8ToCp437("\xE2\x82\xAC").has_value());  // € has no code page 437 form
  EXPECT_FALSE(Utf8ToCp437("\xC3").has_value());          // cut sequence
  EXPECT_FALSE(Utf8ToCp437("\xC0\xAF").has_value());      // overlong
}
