// The session script's reader: the steps it keeps, the time each may take, and the line it names
// for a script it refuses.

#include "tools/session/SessionScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Session::parseSessionScript;
using Session::SessionStep;

// One script holds every kind of line the reader must tell apart: a comment, a blank line, a
// timeout and five commands. The comment, blank and timeout lines yield no step, yet they still
// count in the line numbers.
TEST(SessionScript, StepsKeepTheirWordsLinesAndTimes)
{
    // The texture line ends in \r\n and the last line has no newline, so both endings are covered.
    const std::string script = "# a demonstration\n"
                               "wait loaded\n"
                               "\n"
                               "timeout 5\n"
                               "  texture   Fabrics/Linen.png\r\n"
                               "answer \"&Don't apply\"\n"
                               "drag mainView 10 -20 30 40\n"
                               "close";
    std::vector<SessionStep> steps;
    // Starts non-empty so that the check below proves a successful parse clears it.
    std::string error = "stale";
    ASSERT_TRUE(parseSessionScript(script, steps, error)) << error;
    EXPECT_EQ(error, "");
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].line, 2);
    // The default of 60000 ms holds here because timeout 5 comes two lines later; it applies only
    // to the steps after it, giving the texture step 5000.
    EXPECT_EQ(steps[0].timeoutMs, 60000);
    EXPECT_EQ(steps[1].line, 5);
    // The text keeps its leading and inner spaces but loses the \r, while words omits the command
    // itself.
    EXPECT_EQ(steps[1].text, "  texture   Fabrics/Linen.png");
    EXPECT_EQ(steps[1].words, std::vector<std::string>{"Fabrics/Linen.png"});
    EXPECT_EQ(steps[1].timeoutMs, 5000);
    EXPECT_EQ(steps[2].words, std::vector<std::string>{"&Don't apply"});
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(steps[3].words, (std::vector<std::string>{"mainView", "10", "-20", "30", "40"}));
    EXPECT_EQ(steps[4].command, "close");
    EXPECT_TRUE(steps[4].words.empty());
}

TEST(SessionScript, AWrongLineIsNamedWithItsNumber)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"dance", "line 1: unknown command dance"},
        {"wait loaded\nwait forever", "line 2: wait for loaded or idle, not forever"},
        {"click", "line 1: click takes 1 words, not 0"},
        {"click btnRun btnOK", "line 1: click takes 1 words, not 2"},
        {"press mainView", "line 1: press takes 2 words, not 1"},
        {"answer \"OK", "line 1: a quote is not closed"},
        {"answer \"\"", "line 1: answer has an empty word"},
        {"drag mainView 1 2 three 4", "line 1: drag's point three is not a whole number"},
        {"set textureScaleParam 8O", "line 1: set's value 8O is not a whole number"},
        {"texture Linen.png", "line 1: texture takes FOLDER/NAME, not Linen.png"},
        {"texture Fabrics/", "line 1: texture takes FOLDER/NAME, not Fabrics/"},
        {"answer-key space", "line 1: answer-key takes return or escape, not space"},
        {"\n\ntimeout 0", "line 3: timeout takes a whole number of seconds, 1 to 3600"},
        {"timeout 99999999999999999999", "line 1: timeout takes a whole number of seconds, 1 to 3600"},
        {"timeout", "line 1: timeout takes a whole number of seconds, 1 to 3600"},
    };
    for (const Case& c : cases) {
        std::vector<SessionStep> steps;
        std::string error;
        EXPECT_FALSE(parseSessionScript(c.script, steps, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}
