#include "support/ChildProcess.h"

#include <gtest/gtest.h>

using vftest::runChild;
using vftest::workerPath;

namespace {

TEST(GlueMain, WithoutTheThreeArgumentsShowsTheInstallationMessage)
{
    const std::string expected =
        "Installation: Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b"}}) {
        vftest::ChildOptions options;
        options.setEnv["QT_QPA_PLATFORM"] = "offscreen";
        const auto r = runChild(workerPath(), args, options);
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    }
}

}  // namespace
