/*
 * Checks a mark, kept as a dynamic property, that makes isFakeDisabled report a widget as disabled
 * while Qt still counts it as enabled. The tests build a fresh Tree, set or clear marks on it and
 * read properties, palettes and attributes back. FakeDisabled sits on the marked widget itself,
 * while FakePalette sits on the widgets whose palette the marking replaced. That second record
 * separates palettes that unmarking has to reset from those set by hand, which must survive.
 */
#include "styles/FakeDisabled.h"

#include "support/QtApplication.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Style = Zenfa::Style;

namespace {

// Validity shows presence, not truth: a property that was never set reads back as an invalid
// QVariant, while one holding 0 would still count as carried.
bool carries(const QWidget* w, const char* key)
{
    return w->property(key).isValid();
}

// Visits root first, then its descendants at any depth, since findChildren searches recursively by
// default. The list is fixed before the first descendant is visited, so f must not delete widgets
// that are still to come.
void forTree(QWidget* root, const std::function<void(QWidget*)>& f)
{
    f(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        f(child);
}

// A window holding a panel with three children: a plain one, one disabled explicitly and one
// with a palette of its own, which holds a plain grandchild and one disabled explicitly.
struct Tree {
    Tree()
    {
        // Qt needs the application object before the first widget, which is why the window is
        // created here and not held as a plain QWidget member.
        vftest::offscreenApplication<QApplication>();
        window = std::make_unique<QWidget>();
        panel = new QWidget(window.get());
        plain = new QWidget(panel);
        disabled = new QWidget(panel);
        disabled->setEnabled(false);
        own = new QWidget(panel);
        // One role is enough for Qt to set WA_SetPalette on the widget; roles not set here are
        // still inherited from the parent.
        ownPalette.setColor(QPalette::Window, QColor(1, 2, 3));
        own->setPalette(ownPalette);
        ownChild = new QWidget(own);
        ownDisabled = new QWidget(own);
        ownDisabled->setEnabled(false);
    }

    // Owns the whole tree: the raw pointers below are children that Qt deletes together with the
    // window.
    std::unique_ptr<QWidget> window;
    QWidget* panel;
    QWidget* plain;
    QWidget* disabled;
    QWidget* own;
    QWidget* ownChild;
    QWidget* ownDisabled;
    QPalette ownPalette;
};

} // namespace

TEST(FakeDisabledTest, TheTestFollowsMarksUpToTheWindowAndStopsAtExplicitlyDisabledWidgets)
{
    Tree t;
    auto* marked = new QWidget(t.window.get());
    // The marks are set directly as properties, so only the lookup is tested here and no palette
    // changes.
    marked->setProperty("FakeDisabled", 1);
    auto* innerMarked = new QWidget(t.disabled);
    innerMarked->setProperty("FakeDisabled", 1);
    // A window inside a marked panel starts afresh.
    t.panel->setProperty("FakeDisabled", 1);
    // The Dialog flag makes this a window of its own although it has a parent, so the panel's mark
    // must not reach it.
    auto* dialog = new QWidget(t.plain, Qt::Dialog);

    struct Case {
        const char* what;
        const QWidget* widget;
        // Second argument of isFakeDisabled. An unmarked window hands it back, so false gives
        // false and true gives true, but a null widget gives false even with true.
        bool inherited;
        bool expected;
    };
    const Case cases[] = {
        {"null widget", nullptr, true, false},
        {"marked, enabled child of a window", marked, false, true},
        {"the window itself", t.window.get(), false, false},
        {"the window, inherited", t.window.get(), true, true},
        {"unmarked child of a marked panel", t.plain, false, true},
        {"explicitly disabled child of a marked panel", t.disabled, false, false},
        {"marked widget under an explicitly disabled, unmarked panel", innerMarked, false, false},
        {"child with a palette of its own", t.ownChild, false, true},
        {"window inside a marked panel", dialog, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Style::isFakeDisabled(c.widget, c.inherited), c.expected);
    }
}

TEST(FakeDisabledTest, MarkingGivesAPaletteWhoseDisabledGroupRepeatsTheActiveColours)
{
    Tree t;
    Style::setFakeDisabled(t.panel, 1, true);
    EXPECT_TRUE(carries(t.panel, "FakeDisabled"));
    EXPECT_TRUE(carries(t.panel, "FakePalette"));
    EXPECT_TRUE(t.panel->isEnabled()) << "marking leaves the enabled state alone";

    const QPalette standard = QApplication::style()->standardPalette();
    const QPalette p = t.panel->palette();
    for (int role = 0; role < 20; ++role) {
        SCOPED_TRACE(role);
        const auto r = QPalette::ColorRole(role);
        EXPECT_EQ(p.color(QPalette::Active, r), standard.color(QPalette::Active, r));
        EXPECT_EQ(p.color(QPalette::Disabled, r), standard.color(QPalette::Active, r));
        // Checked apart from the colour, because color() would return the same value for a
        // patterned brush.
        EXPECT_EQ(p.brush(QPalette::Disabled, r).style(), Qt::SolidPattern);
    }
    // The plain child inherits the palette and is not marked itself.
    EXPECT_FALSE(carries(t.plain, "FakePalette"));
    EXPECT_EQ(t.plain->palette().color(QPalette::Disabled, QPalette::Text),
              standard.color(QPalette::Active, QPalette::Text));
    // The explicitly disabled child really looks disabled.
    EXPECT_TRUE(carries(t.disabled, "FakePalette"));
    // Without a palette of its own this child would inherit the panel's, whose disabled text has
    // the active colour.
    EXPECT_EQ(t.disabled->palette().color(QPalette::Disabled, QPalette::Text),
              standard.color(QPalette::Disabled, QPalette::Text));
    // A palette of its own stays, and so do its descendants'.
    EXPECT_FALSE(carries(t.own, "FakePalette"));
    EXPECT_EQ(t.own->palette().color(QPalette::Window), QColor(1, 2, 3));
    // Explicitly disabled like the child above, but it lies below a widget with a palette set by
    // hand, so the marking does not reach it.
    EXPECT_FALSE(carries(t.ownDisabled, "FakePalette"));
    EXPECT_FALSE(carries(t.ownChild, "FakePalette"));
}

TEST(FakeDisabledTest, ModesThatChangeNothing)
{
    Tree t;
    Style::setFakeDisabled(t.panel, 1, true);
    // A palette set by hand after the marking shows whether a second marking touches anything.
    QPalette byHand = t.panel->palette();
    byHand.setColor(QPalette::Base, QColor(9, 8, 7));
    t.panel->setPalette(byHand);
    Style::setFakeDisabled(t.panel, 1, true);
    EXPECT_EQ(t.panel->palette().color(QPalette::Base), QColor(9, 8, 7));

    // Only 1 and -1 act in these tests; 0 lies between them, 2 and -2 just outside.
    for (int mode : {0, 2, -2}) {
        SCOPED_TRACE(mode);
        Style::setFakeDisabled(t.plain, mode, true);
        EXPECT_FALSE(carries(t.plain, "FakeDisabled"));
        EXPECT_FALSE(carries(t.plain, "FakePalette"));
    }
    // Unmarking a widget that carries no mark does not reset its palette.
    Style::setFakeDisabled(t.own, -1, true);
    EXPECT_EQ(t.own->palette().color(QPalette::Window), QColor(1, 2, 3));

    // Null widgets are left alone.
    Style::setFakeDisabled(nullptr, 1, true);
    Style::setFakeDisabled(nullptr, -1, true);
    // No expectation follows these calls: the test passes when they return.
    Style::applyFakePalette(nullptr, QPalette(), true);
    Style::restoreFakePalette(nullptr, true);
}

TEST(FakeDisabledTest, UnmarkingResetsEveryPaletteTheMarkSetAndNoOther)
{
    Tree t;
    QPalette byHand;
    byHand.setColor(QPalette::Button, QColor(4, 5, 6));
    // Set before the marking, so the marking has to pass this widget by, and the unmarking must
    // not reset it.
    t.plain->setPalette(byHand);

    Style::setFakeDisabled(t.panel, 1, true);
    Style::setFakeDisabled(t.panel, -1, true);

    forTree(t.window.get(), [](QWidget* w) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(carries(w, "FakeDisabled"));
        EXPECT_FALSE(carries(w, "FakePalette"));
    });
    // Colours alone would not show this: a palette equal to the inherited one looks the same but
    // keeps the attribute set.
    EXPECT_FALSE(t.panel->testAttribute(Qt::WA_SetPalette)) << "the panel inherits its palette again";
    EXPECT_FALSE(t.disabled->testAttribute(Qt::WA_SetPalette));
    EXPECT_EQ(t.plain->palette().color(QPalette::Button), QColor(4, 5, 6));
    EXPECT_EQ(t.own->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_TRUE(t.own->testAttribute(Qt::WA_SetPalette));
}
