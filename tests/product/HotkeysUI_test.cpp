// The shortcut registry's lookup of the window's actions by name.

#include "product/HotkeysUI.h"
#include "support/QtApplication.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zenfa::HotkeysUI;

TEST(HotkeysUI, FindsARegisteredActionByName)
{
    vftest::offscreenApplication<QApplication>();
    QAction deselect(QStringLiteral("Deselect"));
    deselect.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    QAction second(QStringLiteral("Deselect again"));
    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), nullptr);

    HotkeysUI::addEntry("Deselect", nullptr, &deselect);
    HotkeysUI::addEntry("Deselect", nullptr, &second); // the first entry of a name wins
    HotkeysUI::addEntry("Inverse select", nullptr, nullptr);

    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), &deselect);
    EXPECT_EQ(HotkeysUI::entries().front().keys, QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_D)});
    // An entry without an action yet, a different case, an unknown name and a null name.
    for (const char* name :
         {"Inverse select", "deselect", "Deselect ", "All select", static_cast<const char*>(nullptr)})
        EXPECT_EQ(HotkeysUI::actionByName(name), nullptr) << (name ? name : "(null)");
}

TEST(HotkeysUI, AnActionDestroyedWithItsWindowIsNoLongerFound)
{
    vftest::offscreenApplication<QApplication>();
    auto action = std::make_unique<QAction>(QStringLiteral("Deselect"));
    HotkeysUI::addEntry("Deselect", nullptr, action.get());
    ASSERT_EQ(HotkeysUI::actionByName("Deselect"), action.get());
    action.reset();
    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), nullptr);
}

} // namespace
