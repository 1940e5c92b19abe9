#pragma once
// The fixture of the style tests: a private world whose user settings say "NoInternet" and a
// "UIScale" of 1.0, with the "default" logging category at debug level (the styles' messages go
// there), the program's application object, and a temporary folder for resource files.

#include "application/ZenfaApplication.h"
#include "support/AppEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vftest {

class StyleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        qputenv("ZENFA_LOG_RULES", "lib.kernel=debug;default=debug");
        app = std::make_unique<ZenfaApplication>();
    }
    void TearDown() override { app.reset(); }

    AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    QTemporaryDir dir;
};

} // namespace vftest
