// The frame of the adjustment panels: its title, the "Defaults" button and its slot, and the
// margins under the modern and the other styles.

#include "panels/AdjustmentsGroupBox.h"

#include "styles/StyleRegistry.h"
#include "support/StyleFixture.h"

#include <QApplication>
#include <QCommonStyle>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

// Stands in for an adjustment panel: a layout with one row and a slot that counts its calls.
// Q_OBJECT in a source file is why the moc output is included at the end.
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel()
    {
        auto* layout = new QVBoxLayout(this);
        // An unusual spacing, so a test can tell a spacing that was kept from one that was set.
        layout->setSpacing(9);
        label = new QLabel(QStringLiteral("row"));
        layout->addWidget(label);
    }
    QLabel* label;
    int restored = 0;
public slots:
    void OnRestoreDefaults() { ++restored; }
};

class AdjustmentsGroupBoxTest : public vftest::StyleFixture {
protected:
    void TearDown() override
    {
        // The application owns its style and deletes the old one here, so the style of one test
        // doesn't reach the next.
        QApplication::setStyle(new QCommonStyle);
        vftest::StyleFixture::TearDown();
    }
};

} // namespace

TEST_F(AdjustmentsGroupBoxTest, FramesThePanelWithTitleAndDefaults)
{
    QApplication::setStyle(Style::createStyle(QStringLiteral("ZenfaStyle")));
    Panel panel;
    // The number selects the title, and the panel itself is returned, not the new box.
    EXPECT_EQ(makeAdjustmentsGroupBox(&panel, 9, &Panel::OnRestoreDefaults), &panel);
    auto* outer = qobject_cast<QVBoxLayout*>(panel.layout());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->count(), 1);
    auto* box = qobject_cast<QGroupBox*>(outer->itemAt(0)->widget());
    ASSERT_NE(box, nullptr);
    // The doubled ampersand is Qt's escape for a literal one; a single one would mark a shortcut
    // key.
    EXPECT_EQ(box->title(), QStringLiteral("Black && White"));
    // The panel's own layout and widgets moved into the box.
    EXPECT_EQ(panel.label->parentWidget(), box);
    // With a button the spacing drops from the panel's 9 to 4; the next test shows that it stays 9
    // without one.
    EXPECT_EQ(box->layout()->spacing(), 4);
    const auto buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Defaults"));
    EXPECT_EQ(box->layout()->itemAt(box->layout()->indexOf(buttons[0]))->alignment(), Qt::AlignLeft);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(panel.restored, 1);
    EXPECT_EQ(outer->contentsMargins(), QMargins(4, 4, 4, 4));
}

TEST_F(AdjustmentsGroupBoxTest, WithoutASlotThereIsNoButtonAndTheSpacingStays)
{
    QApplication::setStyle(Style::createStyle(QStringLiteral("ModernStyle")));
    ASSERT_TRUE(Style::isModernStyle());
    Panel panel;
    // Leaving out the slot is what suppresses the button.
    EXPECT_EQ(makeAdjustmentsGroupBox(&panel, 14), &panel);
    auto* box = panel.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("3D LUT"));
    EXPECT_TRUE(box->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(box->layout()->spacing(), 9);
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(0, 4, 1, 4));
}

#include "AdjustmentsGroupBox_test.moc"
