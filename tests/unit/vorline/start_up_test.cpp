// vorline's start-up on the test console, up to the moment its form waits for the first key.
#include <gtest/gtest.h>

#include "support/machine_options.h"
#include "support/test_machine.h"
#include "vorline/main.h"

namespace {

TEST(VorlineStartUp, TheFormOpensInTheProgramsSchemeWithoutHelpLineAndWithThePointer) {
  struct Case {
    bool monochrome;
    ColourScheme scheme;
  } cases[] = {{false, 4}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monochrome ? "monochrome" : "colour");
    TestMachine m(c.monochrome ? Monochrome() : TestMachineOptions{});
    Vorline vx(m.cx);
    // With no input the run stops where the form waits for its first key.
    EXPECT_THROW(RunVorline(vx), SimScriptExhausted);
    EXPECT_EQ(int(m.cx.colours.CurrentColourScheme), int(c.scheme));
    EXPECT_FALSE(m.cx.buttons.HelpLineAllowed);
    EXPECT_EQ(m.pc.mouse.ShowCounter(), 0);
    EXPECT_TRUE(m.console.LastPointer().visible);
  }
}

}  // namespace
