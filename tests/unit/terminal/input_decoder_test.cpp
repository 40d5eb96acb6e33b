#include "platform/terminal/input_decoder.h"

#include "platform/core/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint8_t LS = ShiftFlag::LeftShift, Ctrl = ShiftFlag::Ctrl, Alt = ShiftFlag::Alt;

struct KeyCase {
  const char* bytes;
  std::uint8_t character, scan, shift;
};

std::string Describe(const std::vector<ConsoleInput>& inputs) {
  std::string text;
  for (const ConsoleInput& in : inputs) {
    if (in.kind == ConsoleInput::Kind::Key) {
      text += "key " + std::to_string(in.key.character) + "/" + std::to_string(in.key.scan) +
              " shift " + std::to_string(in.key.shift) + "; ";
    } else if (in.kind == ConsoleInput::Kind::Paste) {
      text += "paste \"" + in.text + "\"; ";
    } else {
      text += "mouse " + std::to_string(in.mouse.column) + "," + std::to_string(in.mouse.row) +
              " buttons " + std::to_string(in.mouse.buttons) + "; ";
    }
  }
  return text.empty() ? "nothing" : text;
}

// Feeds the bytes in one piece, or one byte per millisecond, then lets every timeout pass.
std::vector<ConsoleInput> Decode(InputDecoder& decoder, const std::string& bytes,
                                 bool bytewise = false) {
  std::uint64_t now = 1000;
  if (bytewise) {
    for (char c : bytes) decoder.Feed(&c, 1, now++);
  } else {
    decoder.Feed(bytes.data(), bytes.size(), now);
  }
  decoder.Tick(now + 10000);
  std::vector<ConsoleInput> out;
  decoder.Take(out);
  return out;
}

std::vector<ConsoleInput> Decode(const std::string& bytes, bool bytewise = false) {
  InputDecoder decoder;
  return Decode(decoder, bytes, bytewise);
}

void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    for (bool bytewise : {false, true}) {
      const auto out = Decode(c.bytes, bytewise);
      SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) +
                   (bytewise ? " fed byte by byte" : ""));
      ASSERT_EQ(out.size(), 1u) << Describe(out);
      ASSERT_EQ(out[0].kind, ConsoleInput::Kind::Key);
      EXPECT_EQ(out[0].key.character, c.character);
      EXPECT_EQ(out[0].key.scan, c.scan);
      EXPECT_EQ(out[0].key.shift, c.shift);
    }
  }
}

TEST(InputDecoder, TypedCharactersAndControlCodes) {
  ExpectKeys({
      {"a", 97, 30, 0},      {"A", 65, 30, LS},      {"z", 122, 44, 0},      {"1", 49, 2, 0},
      {"0", 48, 11, 0},      {"!", 33, 2, LS},       {")", 41, 11, LS},      {"-", 45, 12, 0},
      {"_", 95, 12, LS},     {"=", 61, 13, 0},       {"+", 43, 13, LS},      {"[", 91, 26, 0},
      {"}", 125, 27, LS},    {";", 59, 39, 0},       {"\"", 34, 40, LS},     {"`", 96, 41, 0},
      {"~", 126, 41, LS},    {"\\", 92, 43, 0},      {"|", 124, 43, LS},     {",", 44, 51, 0},
      {">", 62, 52, LS},     {"/", 47, 53, 0},       {"?", 63, 53, LS},      {" ", 32, 57, 0},
      {"\r", 13, 28, 0},     {"\n", 13, 28, 0},      {"\t", 9, 15, 0},       {"\x7f", 8, 14, 0},
      {"\b", 8, 14, 0},      {"\x01", 1, 30, Ctrl},  {"\x0f", 15, 24, Ctrl}, {"\x1a", 26, 44, Ctrl},
      {"\x03", 3, 46, Ctrl}, {"\x1c", 28, 43, Ctrl},
  });
  // Ctrl+@ is character 0 with the scan code of the 2 key.
  const auto out = Decode(std::string("\0", 1));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.character, 0);
  EXPECT_EQ(out[0].key.scan, 3);
}

TEST(InputDecoder, XtermKeys) {
  ExpectKeys({
      {"\x1b[A", 0, 72, 0},
      {"\x1b[B", 0, 80, 0},
      {"\x1b[C", 0, 77, 0},
      {"\x1b[D", 0, 75, 0},
      {"\x1bOA", 0, 72, 0},
      {"\x1bOD", 0, 75, 0},
      {"\x1b[H", 0, 71, 0},
      {"\x1b[F", 0, 79, 0},
      {"\x1bOH", 0, 71, 0},
      {"\x1bOF", 0, 79, 0},
      {"\x1b[2~", 0, 82, 0},
      {"\x1b[3~", 0, 83, 0},
      {"\x1b[5~", 0, 73, 0},
      {"\x1b[6~", 0, 81, 0},
      {"\x1b[1;2A", 0, 72, LS},
      {"\x1b[1;5D", 0, 115, Ctrl},
      {"\x1b[1;5C", 0, 116, Ctrl},
      {"\x1b[1;5A", 0, 141, Ctrl},
      {"\x1b[1;5B", 0, 145, Ctrl},
      {"\x1b[1;3A", 0, 152, Alt},
      {"\x1b[1;3D", 0, 155, Alt},
      {"\x1b[1;5H", 0, 119, Ctrl},
      {"\x1b[1;5F", 0, 117, Ctrl},
      {"\x1b[5;5~", 0, 132, Ctrl},
      {"\x1b[6;5~", 0, 118, Ctrl},
      {"\x1b[2;5~", 0, 146, Ctrl},
      {"\x1b[3;3~", 0, 163, Alt},
      {"\x1b[1;6A", 0, 141, LS | Ctrl},
      {"\x1b[1;7A", 0, 152, Ctrl | Alt},
      {"\x1bOP", 0, 59, 0},
      {"\x1bOQ", 0, 60, 0},
      {"\x1bOS", 0, 62, 0},
      {"\x1b[15~", 0, 63, 0},
      {"\x1b[17~", 0, 64, 0},
      {"\x1b[21~", 0, 68, 0},
      {"\x1b[23~", 0, 133, 0},
      {"\x1b[24~", 0, 134, 0},
      {"\x1b[1;2P", 0, 84, LS},
      {"\x1b[1;5P", 0, 94, Ctrl},
      {"\x1b[1;3P", 0, 104, Alt},
      {"\x1bO5P", 0, 94, Ctrl},
      {"\x1bO2S", 0, 87, LS},
      {"\x1b[15;2~", 0, 88, LS},
      {"\x1b[21;5~", 0, 103, Ctrl},
      {"\x1b[21;3~", 0, 113, Alt},
      {"\x1b[24;2~", 0, 136, LS},
      {"\x1b[23;5~", 0, 137, Ctrl},
      {"\x1b[24;3~", 0, 140, Alt},
      {"\x1b[Z", 0, 15, LS},
      // Application keypad.
      {"\x1bOx", '8', 72, 0},
      {"\x1bOp", '0', 82, 0},
      {"\x1bOM", 13, 28, 0},
      {"\x1bOk", '+', 78, 0},
      // modifyOtherKeys and the kitty form.
      {"\x1b[27;5;9~", 0, 148, Ctrl},
      {"\x1b[27;2;9~", 0, 15, LS},
      {"\x1b[97;5u", 1, 30, Ctrl},
      {"\x1b[111;3u", 0, 24, Alt},
      {"\x1b[27u", 27, 1, 0},
      {"\x1b[97;2u", 65, 30, LS},
  });
}

TEST(InputDecoder, AltKeysFromEscPrefix) {
  ExpectKeys({
      {"\x1bo", 0, 24, Alt},
      {"\x1bx", 0, 45, Alt},
      {"\x1bX", 0, 45, Alt | LS},
      {"\x1b"
       "1",
       0, 120, Alt},
      {"\x1b"
       "0",
       0, 129, Alt},
      {"\x1b-", 0, 130, Alt},
      {"\x1b=", 0, 131, Alt},
      {"\x1b ", 32, 57, Alt},
      {"\x1b\r", 0, 28, Alt},
      {"\x1b\x7f", 0, 14, Alt},
      {"\x1b\x0f", 0, 24, Ctrl | Alt},
      {"\x1b,", 0, 51, Alt},
      {"\x1b\x1b[A", 0, 152, Alt},
      {"\x1b\x1bOA", 0, 152, Alt},
      {"\x1b\x1b[1;5D", 0, 155, Alt | Ctrl},
      {"\x1b\x1b[[A", 0, 104, Alt},
      {"\x1b\x1b", 0, 1, Alt},
      // Alt with a character typed as UTF-8 keeps the character.
      {"\x1b\xc3\xa9", 130, 0, Alt},
      // ESC [ and ESC O that nothing follows are Alt+[ and Alt+Shift+O.
      {"\x1b[", 0, 26, Alt},
      {"\x1bO", 0, 24, Alt | LS},
  });
}

TEST(InputDecoder, TmuxRxvtAndLinuxConsoleKeys) {
  ExpectKeys({
      // tmux and screen
      {"\x1b[1~", 0, 71, 0},
      {"\x1b[4~", 0, 79, 0},
      {"\x1b[7~", 0, 71, 0},
      {"\x1b[8~", 0, 79, 0},
      {"\x1b[4;5~", 0, 117, Ctrl},
      // rxvt
      {"\x1b[a", 0, 72, LS},
      {"\x1b[b", 0, 80, LS},
      {"\x1b[c", 0, 77, LS},
      {"\x1b[d", 0, 75, LS},
      {"\x1bOa", 0, 141, Ctrl},
      {"\x1bOd", 0, 115, Ctrl},
      {"\x1bOc", 0, 116, Ctrl},
      {"\x1b[2$", 0, 82, LS},
      {"\x1b[3^", 0, 147, Ctrl},
      {"\x1b[5^", 0, 132, Ctrl},
      {"\x1b[6^", 0, 118, Ctrl},
      {"\x1b[7^", 0, 119, Ctrl},
      {"\x1b[8$", 0, 79, LS},
      {"\x1b[2@", 0, 146, Ctrl | LS},
      {"\x1b[11~", 0, 59, 0},
      {"\x1b[14~", 0, 62, 0},
      {"\x1b[25~", 0, 86, LS},
      {"\x1b[29~", 0, 89, LS},
      {"\x1b[34~", 0, 93, LS},
      {"\x1b[11^", 0, 94, Ctrl},
      {"\x1b[23$", 0, 135, LS},
      {"\x1b\x1b[7^", 0, 151, Alt | Ctrl},
      // Linux console.
      {"\x1b[[A", 0, 59, 0},
      {"\x1b[[B", 0, 60, 0},
      {"\x1b[[E", 0, 63, 0},
      // ESC TAB is Alt+Tab, a key of its own, never Shift+Tab (which moves the focus back).
      {"\x1b\t", 0, 165, Alt},
  });
}

// The Linux console sends no modifier forms; the shift state read from the console gives them.
TEST(InputDecoder, HeldModifiersGiveTheModifiedForms) {
  InputDecoder decoder;
  const struct {
    unsigned held;
    const char* bytes;
    std::uint8_t character, scan, shift;
  } cases[] = {
      {PcKeys::Modifier::Ctrl, "\x1b[D", 0, 115, Ctrl},
      {PcKeys::Modifier::Shift, "\x1b[[A", 0, 84, LS},
      {PcKeys::Modifier::Alt, "\x1b[17~", 0, 109, Alt},
      {PcKeys::Modifier::Shift, "\x1b[C", 0, 77, LS},
      {PcKeys::Modifier::Ctrl, "\x01", 1, 30, Ctrl},
      {0, "\x1b[D", 0, 75, 0},
      // The Linux console sends Shift+Tab and Alt+Tab alike; its shift state tells them apart.
      {PcKeys::Modifier::Shift, "\x1b\t", 0, 15, LS},
      {PcKeys::Modifier::Alt, "\x1b\t", 0, 165, Alt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    decoder.SetHeldModifiers(c.held);
    const auto out = Decode(decoder, c.bytes);
    ASSERT_EQ(out.size(), 1u) << Describe(out);
    EXPECT_EQ(out[0].key.character, c.character);
    EXPECT_EQ(out[0].key.scan, c.scan);
    EXPECT_EQ(out[0].key.shift, c.shift);
  }
}

TEST(InputDecoder, Utf8TextMapsToCodePage437) {
  ExpectKeys({
      {"\xc3\xa9", 130, 0, 0},
      {"\xc3\xbc", 129, 0, 0},
      {"\xcf\x80", 227, 0, 0},
      {"\xe2\x96\x91", 176, 0, 0},
      {"\xc2\xa0", 255, 0, 0},
  });
  // Characters the code page lacks and broken UTF-8 are dropped; the byte that broke a
  // character is taken on its own.
  EXPECT_TRUE(Decode("\xe2\x82\xac").empty());          // euro sign
  EXPECT_TRUE(Decode("\xf0\x9f\x98\x80").empty());      // emoji
  EXPECT_TRUE(Decode("\xff\xfe\x80\xc0\xaf").empty());  // not UTF-8, overlong slash
  EXPECT_TRUE(Decode("\xed\xa0\x80").empty());          // surrogate
  // Glyphs of control codes would read as Esc, Enter or Tab.
  EXPECT_TRUE(Decode("\xe2\x86\x90\xe2\x99\xaa\xe2\x97\x8b").empty());  // ← ♪ ○
  const auto out = Decode("\xc3(");
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.character, '(');
}

TEST(InputDecoder, EightBitInputReadsLatin1) {
  InputDecoder decoder;
  decoder.SetEightBitInput(true);
  // é ü ß, Alt+é (Esc-prefixed), a C1 control dropped, then plain ASCII.
  const auto out = Decode(decoder,
                          "\xe9\xfc\xdf\x1b\xe9\x85"
                          "a");
  ASSERT_EQ(out.size(), 5u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 130);
  EXPECT_EQ(out[1].key.character, 129);
  EXPECT_EQ(out[2].key.character, 225);
  EXPECT_EQ(out[3].key.character, 130);
  EXPECT_NE(out[3].key.shift, 0);  // with Alt
  EXPECT_EQ(out[4].key.character, 'a');
}

TEST(InputDecoder, UnknownAndForeignSequencesAreSwallowedWhole) {
  const std::string overlongDigits = "\x1b[" + std::string(500, '9') + "A";
  std::string manyParameters = "\x1b[";
  for (int i = 0; i < 300; ++i) manyParameters += "1;";
  manyParameters += "5A";
  for (const std::string& bytes : {
           std::string("\x1b[200~"), std::string("\x1b[201~"), std::string("\x1b[99~"),
           std::string("\x1b[?1;2c"), std::string("\x1b[?2026;2$y"), std::string("\x1b[12;40R"),
           std::string("\x1b[I"), std::string("\x1b[O"), std::string("\x1b[1 q"),
           std::string("\x1b[>0;276;0c"), std::string("\x1bOz"), std::string("\x1b[[Z"),
           std::string("\x1b[5;5;5;5A"), std::string("\x1b[2;1;A"), overlongDigits, manyParameters,
           std::string("\x1b[1;2"),  // stalled, then timed out
       }) {
    for (bool bytewise : {false, true}) {
      const auto out = Decode(bytes, bytewise);
      EXPECT_TRUE(out.empty()) << testing::PrintToString(bytes) << ": " << Describe(out);
    }
  }
}

// A paste is one piece of text, not keys: its line ends would be Enter, its Esc the Esc key.
TEST(InputDecoder, BracketedPasteIsOneTextWithItsLineEndsAsBlanks) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"\x1b[200~first\r\nsecond\nthird\rfourth\x1b[201~", "first second third fourth"},
      {"\x1b[200~a\tb\x01\x7f\x1b c\x1b[201~", "a b c"},            // tab a blank, controls dropped
      {"\x1b[200~caf\xc3\xa9 \xe2\x82\xac\x1b[201~", "caf\x82 ?"},  // é in code page 437; € lacks
      {"\x1b[200~\x1b[20x\x1b[201~", "[20x"},  // the start of an end marker, its ESC dropped
      {"\x1b[200~\r\n\x1b[201~", " "},
  };
  for (const auto& c : cases) {
    for (bool bytewise : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + (bytewise ? " bytewise" : ""));
      const auto out = Decode(c.bytes, bytewise);
      ASSERT_EQ(out.size(), 1u) << Describe(out);
      EXPECT_EQ(out[0].kind, ConsoleInput::Kind::Paste);
      EXPECT_EQ(out[0].text, c.text);
    }
  }
  // An empty paste is nothing; keys after a paste are keys again.
  auto out = Decode("\x1b[200~\x1b[201~q");
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 'q');
  // A terminal that never ends the paste: what came is the paste, once it has been quiet.
  out = Decode("\x1b[200~left open");
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].text, "left open");
  // A huge paste keeps its first characters.
  out = Decode("\x1b[200~" + std::string(5000, 'x') + "\x1b[201~y");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text.size(), InputDecoder::MaxPasteCharacters);
  EXPECT_EQ(out[1].key.character, 'y');
}

TEST(InputDecoder, BrokenSequenceIsDroppedAndTheBreakingByteTaken) {
  auto out = Decode("\x1b[1;\x1b[Bq");
  ASSERT_EQ(out.size(), 2u) << Describe(out);
  EXPECT_EQ(out[0].key.scan, 80);
  EXPECT_EQ(out[1].key.character, 'q');

  out = Decode("\x1b[1\r\x1bO\r");  // ESC O with nothing after it was Alt+Shift+O
  ASSERT_EQ(out.size(), 3u) << Describe(out);
  EXPECT_EQ(out[0].key.scan, 28);
  EXPECT_EQ(out[1].key.scan, 24);
  EXPECT_EQ(out[1].key.shift, Alt | LS);
  EXPECT_EQ(out[2].key.scan, 28);
}

// The decoder's timing, driven by explicit times.
class InputDecoderTiming : public testing::Test {
 protected:
  void Feed(const std::string& bytes, std::uint64_t at) {
    decoder.Feed(bytes.data(), bytes.size(), at);
  }
  std::vector<ConsoleInput> Take() {
    std::vector<ConsoleInput> out;
    decoder.Take(out);
    return out;
  }
  InputDecoder decoder;
};

TEST_F(InputDecoderTiming, LoneEscWaitsForTheEscDelay) {
  EXPECT_EQ(decoder.MsUntilTimeout(0), -1);
  Feed("\x1b", 100);
  EXPECT_EQ(decoder.MsUntilTimeout(100), 30);
  EXPECT_EQ(decoder.MsUntilTimeout(120), 10);
  decoder.Tick(129);
  EXPECT_TRUE(Take().empty());
  decoder.Tick(130);
  const auto out = Take();
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 27);
  EXPECT_EQ(out[0].key.scan, 1);
  EXPECT_EQ(out[0].key.shift, 0);
  EXPECT_EQ(decoder.MsUntilTimeout(130), -1);
}

TEST_F(InputDecoderTiming, EscDelayIsTheCallersChoice) {
  InputDecoder slow(200);
  slow.Feed("\x1b", 1, 0);
  EXPECT_EQ(slow.MsUntilTimeout(0), 200);
  slow.Feed("x", 1, 150);
  std::vector<ConsoleInput> out;
  slow.Take(out);
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.scan, 45);
  EXPECT_EQ(out[0].key.shift, Alt);
}

TEST_F(InputDecoderTiming, LetterWithinTheDelayIsAltAndAfterItIsALetter) {
  Feed("\x1b", 0);
  Feed("o", 20);
  auto out = Take();
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 0);
  EXPECT_EQ(out[0].key.scan, 24);
  EXPECT_EQ(out[0].key.shift, Alt);

  // No Tick in between: the late letter still settles the Esc first.
  Feed("\x1b", 100);
  Feed("o", 140);
  out = Take();
  ASSERT_EQ(out.size(), 2u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 27);
  EXPECT_EQ(out[1].key.character, 'o');
  EXPECT_EQ(out[1].key.shift, 0);
}

TEST_F(InputDecoderTiming, EscJustBeforeAMouseReportOrPasteIsItsOwnKey) {
  // Alt comes inside a mouse report, and pastes and replies have no Alt form.
  Feed("\x1b", 0);
  Feed("\x1b[<32;5;5M", 5);
  Feed("\x1b", 10);
  Feed("\x1b[200~x\x1b[201~", 15);
  const auto out = Take();
  ASSERT_EQ(out.size(), 4u) << Describe(out);
  EXPECT_EQ(out[0].key.character, 27);
  ASSERT_EQ(out[1].kind, ConsoleInput::Kind::Mouse);
  EXPECT_EQ(out[1].mouse.shift, 0);
  EXPECT_EQ(out[2].key.character, 27);
  ASSERT_EQ(out[3].kind, ConsoleInput::Kind::Paste);
  EXPECT_EQ(out[3].text, "x");
}

TEST_F(InputDecoderTiming, StartedSequenceWaitsLongerAndSplitsStayOneKey) {
  Feed("\x1b[1", 0);
  EXPECT_EQ(decoder.MsUntilTimeout(0), InputDecoder::SequenceTimeoutMs);
  Feed(";5", 60);  // the wait counts from the last byte
  decoder.Tick(150);
  Feed("D", 155);
  auto out = Take();
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.scan, 115);
  EXPECT_EQ(out[0].key.shift, Ctrl);

  // A sequence that stalls past its wait is dropped; what comes later is typed.
  Feed("\x1b[1;", 1000);
  decoder.Tick(1099);
  EXPECT_NE(decoder.MsUntilTimeout(1099), -1);
  decoder.Tick(1100);
  EXPECT_EQ(decoder.MsUntilTimeout(1100), -1);
  Feed("5D", 1200);
  out = Take();
  ASSERT_EQ(out.size(), 2u) << Describe(out);
  EXPECT_EQ(out[0].key.character, '5');
  EXPECT_EQ(out[1].key.character, 'D');
}

TEST_F(InputDecoderTiming, CtrlF3OrCursorReport) {
  Feed("\x1b[1;5R", 0);
  auto out = Take();
  ASSERT_EQ(out.size(), 1u) << Describe(out);
  EXPECT_EQ(out[0].key.scan, 96);
  EXPECT_EQ(out[0].key.shift, Ctrl);
  EXPECT_FALSE(decoder.TakeCursorReport());

  decoder.ExpectCursorReport();
  Feed("\x1b[1;5", 10);
  Feed("R", 12);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(decoder.TakeCursorReport(), std::make_pair(1, 5));
  EXPECT_FALSE(decoder.TakeCursorReport());

  // The expectation is used up: the same bytes are Ctrl+F3 again.
  Feed("\x1b[1;5R", 20);
  EXPECT_EQ(Take().size(), 1u);

  decoder.ExpectCursorReport();
  Feed("\x1b[24;80R", 30);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(decoder.TakeCursorReport(), std::make_pair(24, 80));
}

// A terminal slower than the start-up probe answers the shape request late: while that answer is
// expected it is swallowed whole, split or not; ESC P that does not go on as one is Alt+Shift+P.
TEST(InputDecoder, ALateShapeReportIsNoKeys) {
  const std::string report = "\x1bP1$r2 q\x1b\\";
  for (bool bytewise : {false, true}) {
    SCOPED_TRACE(bytewise);
    InputDecoder decoder;
    decoder.ExpectShapeReport();
    auto out = Decode(decoder, report + "a", bytewise);
    ASSERT_EQ(out.size(), 1u) << Describe(out);
    EXPECT_EQ(out[0].key.character, 'a');
    // Answered once: the same bytes are keys again.
    out = Decode(decoder, report, bytewise);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].key.scan, 25);
    EXPECT_EQ(out[0].key.shift, LS | Alt);
  }
  struct Case {
    std::string bytes;
    std::string keys;  // the characters of the keys that come, '*' for Alt+Shift+P
  };
  const Case cases[] = {
      {"\x1bP0$r\x1b\\", ""},                        // "not known"
      {"\x1bP1$r4 q\x07", ""},                       // ended by BEL
      {"\x1bP", "*"},                                // Alt+Shift+P alone
      {"\x1bPx", "*x"},                              // and a key after it
      {"\x1bP1", "*1"},                              // and a digit
      {"\x1bP1x", "*1x"},      {"\x1bP1$r2 q", ""},  // cut short: dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    InputDecoder decoder;
    decoder.ExpectShapeReport();
    std::string keys;
    for (const ConsoleInput& in : Decode(decoder, c.bytes))
      keys +=
          in.key.character == 0 && in.key.scan == 25 ? '*' : static_cast<char>(in.key.character);
    EXPECT_EQ(keys, c.keys);
  }
}

// Mouse reports, with the buttons held after each.
class InputDecoderMouse : public testing::Test {
 protected:
  struct Expected {
    int column, row;
    std::uint8_t buttons, shift;
  };
  void Check(const std::string& bytes, const std::vector<Expected>& expected) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    decoder.Feed(bytes.data(), bytes.size(), now++);
    std::vector<ConsoleInput> out;
    decoder.Take(out);
    ASSERT_EQ(out.size(), expected.size()) << Describe(out);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i].kind, ConsoleInput::Kind::Mouse);
      EXPECT_EQ(out[i].mouse.column, expected[i].column);
      EXPECT_EQ(out[i].mouse.row, expected[i].row);
      EXPECT_EQ(out[i].mouse.buttons, expected[i].buttons);
      EXPECT_EQ(out[i].mouse.shift, expected[i].shift);
    }
  }
  InputDecoder decoder;
  std::uint64_t now = 0;
};

TEST_F(InputDecoderMouse, SgrPressDragRelease) {
  Check("\x1b[<35;10;5M", {{9, 4, 0, 0}});   // motion, nothing held
  Check("\x1b[<0;10;5M", {{9, 4, 1, 0}});    // left press
  Check("\x1b[<32;11;5M", {{10, 4, 1, 0}});  // drag
  Check("\x1b[<2;11;5M", {{10, 4, 3, 0}});   // right press too
  Check("\x1b[<0;11;5m", {{10, 4, 2, 0}});   // left release, right still held
  Check("\x1b[<34;12;6M", {{11, 5, 2, 0}});  // drag with the right button
  Check("\x1b[<2;12;6m", {{11, 5, 0, 0}});
  Check("\x1b[<1;1;1M\x1b[<1;1;1m", {{0, 0, 4, 0}, {0, 0, 0, 0}});  // middle, both in one read
}

TEST_F(InputDecoderMouse, ModifiersAndMotionHealsALostRelease) {
  Check("\x1b[<4;3;3M", {{2, 2, 1, LS}});
  Check("\x1b[<35;4;3M", {{3, 2, 0, 0}});  // no button in a motion report: none held
  Check("\x1b[<16;1;1M\x1b[<16;1;1m", {{0, 0, 1, Ctrl}, {0, 0, 0, Ctrl}});
  Check("\x1b[<10;1;1M", {{0, 0, 2, Alt}});
  Check("\x1b[<128;5;5M", {});  // extra buttons: the PC mouse has none
  Check("\x1b[<2;1;1m", {{0, 0, 0, 0}});
}

// The wheel comes as keys (no mouse report), one a step, without the modifiers held with it; a
// horizontal wheel is nothing.
TEST(InputDecoder, TheWheelIsAKeyAStep) {
  const std::string x10Down = std::string("\x1b[M") + static_cast<char>(65 + 32) + "%%";
  const auto out = Decode("\x1b[<64;5;5M\x1b[<65;5;5M\x1b[<81;5;5M\x1b[<66;5;5M" + x10Down);
  ASSERT_EQ(out.size(), 4u) << Describe(out);
  const std::uint8_t scans[] = {Scan::WheelUp, Scan::WheelDown, Scan::WheelDown, Scan::WheelDown};
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].kind, ConsoleInput::Kind::Key);
    EXPECT_EQ(out[i].key.character, 0);
    EXPECT_EQ(out[i].key.scan, scans[i]);
    EXPECT_EQ(out[i].key.shift, 0);
  }
}

TEST_F(InputDecoderMouse, CoordinatesAreClampedToTheScreen) {
  Check("\x1b[<0;500;300M", {{79, 49, 0, 0}});  // a press beyond the screen only moves
  Check("\x1b[<0;500;300m", {{79, 49, 0, 0}});
  decoder.SetScreenSize(80, 25);
  Check("\x1b[<0;80;25M", {{79, 24, 1, 0}});   // the edge cell itself
  Check("\x1b[<32;81;26M", {{79, 24, 1, 0}});  // dragged out, still held
  Check("\x1b[<0;0;0m", {{0, 0, 0, 0}});
  Check("\x1b[<0;99999999999999999999;7M", {{79, 6, 0, 0}});
  Check("\x1b[<0;1;1;1M\x1b[<0;1M", {});  // wrong number of parameters
}

TEST_F(InputDecoderMouse, APressBeyondTheScreenIsNoPressOnItsEdge) {
  decoder.SetScreenSize(80, 25);
  // Table: a click at column 85, row 27, dragged onto the screen and released there: no button
  // is ever held.
  Check("\x1b[<0;85;27M", {{79, 24, 0, 0}});
  Check("\x1b[<32;80;25M", {{79, 24, 0, 0}});
  Check("\x1b[<32;40;10M", {{39, 9, 0, 0}});
  Check("\x1b[<0;40;10m", {{39, 9, 0, 0}});
  // The right button pressed beyond the screen while the left is held inside.
  Check("\x1b[<0;10;10M", {{9, 9, 1, 0}});
  Check("\x1b[<2;90;10M", {{79, 9, 1, 0}});
  Check("\x1b[<2;90;10m", {{79, 9, 1, 0}});
  Check("\x1b[<0;90;10m", {{79, 9, 0, 0}});  // the inside press is released even outside
  Check("\x1b[<0;10;10M", {{9, 9, 1, 0}});   // and a later press inside counts again
}

TEST_F(InputDecoderMouse, X10Reports) {
  auto x10 = [](int code, int x, int y) {
    return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(x + 32) +
           static_cast<char>(y + 32);
  };
  Check(x10(0, 10, 5), {{9, 4, 1, 0}});
  Check(x10(32, 12, 5), {{11, 4, 1, 0}});
  Check(x10(2 + 16, 12, 5), {{11, 4, 3, Ctrl}});
  Check(x10(3, 12, 5), {{11, 4, 0, 0}});  // a release lets go of every button
  Check(x10(0, 223, 223), {{79, 49, 0, 0}});
  // Split across reads.
  const std::string press = x10(1, 2, 3);
  Check(press.substr(0, 4), {});
  Check(press.substr(4), {{1, 2, 4, 0}});  // the press beyond the screen holds nothing
}

}  // namespace
