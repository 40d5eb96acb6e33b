// A process killed at each point between the host calls of ReplaceFile, on both of its ways (a
// renamed temporary and an in-place write), must leave the old contents or the new ones behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "unit/dos/fixture.h"

namespace {

// The new contents end without a line end, as a directory line does.
const std::string OldContents = "old line, longer than the new one\r\nsecond line\r\n";
const std::string NewContents = "new line";

// The text as DOS reads it: up to a Ctrl+Z.
std::string DosText(const std::string& contents) {
  return contents.substr(0, contents.find('\x1A'));
}

class ReplaceUnderKill : public DosFixture {
 protected:
  struct Outcome {
    int oldFiles = 0, newFiles = 0, newEndedOverOldTail = 0, other = 0, kills = 0;
  };

  // Replaces c/vor_dif.inf (made afresh with the old contents each time) in a child process that
  // `signal` stops at step 1, 2, … until a run gets through every step.
  Outcome KillAtEveryStep(int signal, bool linked) {
    Outcome outcome;
    for (int step = 1; step < 100; ++step) {
      std::error_code ignored;
      std::filesystem::remove_all(Host("c"), ignored);
      MakeHostDir("c");
      WriteHost("c/vor_dif.inf", OldContents);
      if (linked) {
        EXPECT_EQ(link(Host("c/vor_dif.inf").c_str(), Host("c/other.txt").c_str()), 0);
      }
      const pid_t child = fork();
      if (child == 0) {
        Dos d({Drive{'C', Host("c"), DriveKind::Fixed}});
        d.SetReplaceStepHook([signal, step](int taken) {
          if (taken == step) raise(signal);
        });
        _exit(d.ReplaceFile("C:\\VOR_DIF.INF", NewContents) == 0 ? 0 : 1);
      }
      int status = 0;
      EXPECT_EQ(waitpid(child, &status, 0), child);
      const std::string after = ReadHost("c/vor_dif.inf");
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(after, NewContents);
        return outcome;
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
      ++outcome.kills;
      if (after == OldContents) {
        ++outcome.oldFiles;
      } else if (after == NewContents) {
        ++outcome.newFiles;
      } else if (DosText(after) == NewContents && after.size() == OldContents.size()) {
        ++outcome.newEndedOverOldTail;
      } else {
        ++outcome.other;
        ADD_FAILURE() << "killed at step " << step << ", the file holds \"" << after << '"';
      }
    }
    ADD_FAILURE() << "the replacement never got through";
    return outcome;
  }

  void Record(const char* name, const Outcome& o) {
    RecordProperty(name, std::to_string(o.oldFiles) + " old / " + std::to_string(o.newFiles) +
                             " new / " + std::to_string(o.newEndedOverOldTail) +
                             " new text ended over the old tail / " + std::to_string(o.other) +
                             " other");
  }
};

}  // namespace

TEST_F(ReplaceUnderKill, SigkillLeavesTheOldContentsOrTheNewOnes) {
  const Outcome renamed = KillAtEveryStep(SIGKILL, false);
  Record("rename", renamed);
  EXPECT_EQ(renamed.newEndedOverOldTail, 0);  // a rename leaves one file or the other
  EXPECT_GT(renamed.oldFiles, 0);

  // In place, a kill after the new bytes and before the cut leaves the new text, ended before
  // the old tail.
  const Outcome inPlace = KillAtEveryStep(SIGKILL, true);
  Record("in place", inPlace);
  EXPECT_GT(inPlace.newEndedOverOldTail, 0);
  EXPECT_EQ(inPlace.other, 0);
  EXPECT_EQ(ReadHost("c/other.txt"), NewContents);  // still the same file under both names
}

// The signals a program catches are held back until the replacement is done: the default action
// (before the handlers are in place, or for a second request) ends the process only afterwards.
TEST_F(ReplaceUnderKill, SigtermWaitsUntilTheNewContentsAreWhole) {
  for (bool linked : {false, true}) {
    const Outcome outcome = KillAtEveryStep(SIGTERM, linked);
    Record(linked ? "SIGTERM in place" : "SIGTERM rename", outcome);
    EXPECT_GT(outcome.kills, 0) << linked;
    EXPECT_EQ(outcome.newFiles, outcome.kills) << linked;
    // Nothing is left of the temporary file either.
    EXPECT_EQ(HostNames("c").size(), linked ? 2u : 1u) << linked;
  }
}
