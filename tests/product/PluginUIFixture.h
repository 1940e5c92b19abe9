#pragma once
// The product window built directly on the X display, in a private world whose store says
// "UIScale" 1.0 and "NoInternet": for the tests of one share of the window each.

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "product/PluginUI.h"

#include "support/AppEnvironment.h"
#include "support/GLDisplay.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace vftest {

class PluginUIFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useXDisplay()) << noDisplayMessage();
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        app = std::make_unique<ZenfaApplication>();
    }
    void TearDown() override
    {
        window.reset();
        // The application lives until the process ends, as in every OpenGL test program.
        app.release();
    }
    void build() { window = std::make_unique<PluginUI>(nullptr, &result); }
    Zenfa::SettingsGroupRW root() { return app->settings(QString()); }
    QString setting(const char* key) { return root().value(QString::fromLatin1(key)).toString(); }
    QString path(const char* name) const { return env.path(QString::fromLatin1(name)); }

    AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<PluginUI> window;
    std::int16_t result = 0;
};

} // namespace vftest
