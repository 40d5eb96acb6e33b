// vorline itself on a pty inside the emulator, started in a directory without VOR_DIF.INF (the root
// of drive C:).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e_support/program_end.h"
#include "e2e_support/terminal_harness.h"

namespace {

// Whether the directory holds a file of that name in any case.
bool HasFile(const std::string& directory, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string found = entry.path().filename().string();
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

// Starts vorline and waits until it has taken the terminal and gone quiet, waiting for input.
void StartVorline(TerminalHarness& h) {
  ASSERT_TRUE(h.Start(BuiltProgram("vorline"))) << h.Error();
  ASSERT_TRUE(h.WaitFor([&] { return h.AlternateScreen() && h.MouseMode() == 3; }))
      << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
}

TEST(Vorline, EscEndsItWithStatusZeroAndTheTerminalBack) {
  TerminalHarness h;
  StartVorline(h);
  h.SendKeys("\x1b");  // Cancel: the remark stays the no-file text, so nothing is written
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF"));
}

TEST(Vorline, SigtermGivesTheTerminalBack) {
  TerminalHarness h;
  StartVorline(h);
  ASSERT_NO_FATAL_FAILURE(KillAndExpectTerminalBack(h, SIGTERM));
  EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF"));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A line in another form (a closing bracket, a line end, more lines) is rewritten in vorline's own
// form even when the user cancels; the file is the one of the directory vorline was started in.
TEST(Vorline, CancelRewritesALineOfAnotherFormInTheStartDirectory) {
  TerminalHarness h;
  std::string sub = h.Directory() + "/games/tetris";
  std::filesystem::create_directories(sub);
  std::ofstream(sub + "/vor_dif.inf", std::ios::binary) << " X M S HD D 10 [Tetris]\r\nmore\r\n";
  ASSERT_TRUE(h.Start(BuiltProgram("vorline"), {}, {}, sub)) << h.Error();
  ASSERT_TRUE(h.WaitFor([&] { return h.AlternateScreen() && h.MouseMode() == 3; }));
  ASSERT_TRUE(h.WaitForSilence());
  h.SendKeys("\x1b");
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(ReadAll(sub + "/vor_dif.inf"), " X M S HD D 10 [Tetris" + std::string(53, ' '));
  EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF"));
}

// The remark in vorline's form: typed over and accepted with Alt+O it is written back; typing and
// then Esc leaves the file as it was.
TEST(Vorline, FormWritesTheAcceptedRemarkOnly) {
  const std::string line = " X M S HD D 10 [Tetris" + std::string(53, ' ');
  struct Case {
    const char* name;
    const char* keys;
    std::string expected;
  };
  const Case cases[] = {
      {"typed and accepted", "Doom\x1bo", " X M S HD D 10 [Doom" + std::string(55, ' ')},
      {"typed and cancelled", "Doom\x1b", line},
      {"appended with End", "\x1b[F II\x1bo", " X M S HD D 10 [Tetris II" + std::string(50, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalHarness h;
    std::string sub = h.Directory() + "/games";
    std::filesystem::create_directories(sub);
    std::ofstream(sub + "/VOR_DIF.INF", std::ios::binary) << line;
    ASSERT_TRUE(h.Start(BuiltProgram("vorline"), {}, {}, sub)) << h.Error();
    ASSERT_TRUE(h.WaitForText("Remark")) << h.ScreenText();
    ASSERT_TRUE(h.WaitForText("Tetris")) << h.ScreenText();
    ASSERT_TRUE(h.WaitForSilence());
    h.SendKeys(c.keys);
    auto status = h.WaitExit();
    ASSERT_TRUE(status.has_value()) << h.ScreenText();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(ReadAll(sub + "/VOR_DIF.INF"), c.expected);
    std::string why;
    EXPECT_TRUE(h.TerminalRestored(&why)) << why;
  }
}

// A click on the form's OK button accepts, as Alt+O does, also when the press and the release
// arrive together.
TEST(Vorline, ClickOnOkAcceptsTheRemark) {
  TerminalHarness h;
  std::ofstream(h.Directory() + "/VOR_DIF.INF", std::ios::binary)
      << " X M S HD D 10 [Tetris" + std::string(53, ' ');
  ASSERT_TRUE(h.Start(BuiltProgram("vorline"))) << h.Error();
  ASSERT_TRUE(h.WaitForText("Tetris")) << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence());
  h.SendKeys("Quake");
  ASSERT_TRUE(h.WaitForText("Quake")) << h.ScreenText();
  auto ok = h.FindText("OK");
  ASSERT_TRUE(ok.has_value()) << h.ScreenText();
  h.SendClick(MouseButton::Left, ok->first, ok->second);
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value()) << h.ScreenText();
  EXPECT_EQ(ReadAll(h.Directory() + "/VOR_DIF.INF"),
            " X M S HD D 10 [Quake" + std::string(54, ' '));
}

// Where vorline cannot name its directory's file it says why and ends with status 1, writing
// nothing: outside every drive, and with a drive map that cannot be read.
TEST(Vorline, StartsThatCannotGoOnEndWithAMessageAndStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* message;
  };
  TerminalHarness probe;
  std::string elsewhere = probe.Directory() + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  const Case cases[] = {
      {"outside every drive", {"VOR_DRIVES=C=" + elsewhere}, "lies on no drive"},
      {"malformed drive map", {"VOR_DRIVES=C:/nowhere"}, "VOR_DRIVES"},
      {"missing drive directory", {"VOR_DRIVES=C=/no/such/directory"}, "VOR_DRIVES"},
      {"unknown drive kind", {"VOR_DRIVES=C=/dir:floppy"}, "unknown kind \"floppy\""},
      {"malformed Esc delay", {"ESCDELAY=30ms"}, "ESCDELAY: \"30ms\""},
      {"dumb terminal", {"TERM=dumb"}, "cannot show a full screen"},
  };
  for (const Case& c : cases) {
    TerminalHarness h;
    ASSERT_TRUE(h.Start(BuiltProgram("vorline"), {}, c.env)) << h.Error();
    auto status = h.WaitExit();
    ASSERT_TRUE(status.has_value()) << c.name;
    EXPECT_FALSE(status->signaled) << c.name;
    EXPECT_EQ(status->code, 1) << c.name;
    EXPECT_TRUE(h.ScreenContains(c.message)) << c.name << "\n" << h.ScreenText();
    std::string why;
    EXPECT_TRUE(h.TerminalRestored(&why)) << c.name << ": " << why;
    EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF")) << c.name;
    // Settings are refused before the terminal is taken: no escape sequence went out.
    if (&c != &cases[0]) {
      EXPECT_EQ(h.Output().find('\x1b'), std::string::npos) << c.name;
    }
  }
}

}  // namespace
