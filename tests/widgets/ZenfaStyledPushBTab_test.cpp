// The styled tab: 20 pixels high whatever its font, an exclusive flat toggle, painted by the
// style from an option that carries its variant, checked and enabled states and its text.

#include "styles/StyleElements.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "support/RecordingStyle.h"
#include "widgets/ZenfaStyledPushBTab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyleFactory>

#include <gtest/gtest.h>

using vftest::RecordingStyle;
using Zenfa::Style::ZenfaTabButtonOption;

namespace {

// Installs a RecordingStyle over Fusion as the application style and shows two tabs side by side
// in one window. The state tests click the tabs directly, while paintedOption repaints a tab and
// hands back the option the style received. Both tabs share the window as parent, which the
// exclusivity test relies on.
class ZenfaStyledPushBTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        style = new RecordingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // QApplication takes ownership of the style, so the raw pointer stays valid until another
        // application style is set.
        QApplication::setStyle(style);
        auto* layout = new QHBoxLayout(&window);
        after = new ZenfaStyledPushBTab;
        after->setText(QStringLiteral("After"));
        before = new ZenfaStyledPushBTab;
        before->setText(QStringLiteral("Before"));
        layout->addWidget(after);
        layout->addWidget(before);
        window.resize(200, 60);
        ASSERT_TRUE(vftest::showActive(&window));
    }
    // Setting a new application style deletes the recorder, so nothing may use the style pointer
    // after this.
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    // Clears the recording, repaints synchronously and returns the option only if exactly one tab
    // control was drawn, and for this tab; otherwise null. The pointer refers to recorded data, so
    // read it before the next call clears the recording.
    const ZenfaTabButtonOption* paintedOption(ZenfaStyledPushBTab* tab)
    {
        style->clear();
        tab->repaint();
        const auto calls = style->of(RecordingStyle::Control, Zenfa::Style::CE_ZenfaTabButton);
        if (calls.size() != 1 || calls[0]->widget != tab)
            return nullptr;
        return calls[0]->as<ZenfaTabButtonOption>();
    }

    vftest::WidgetApplication app;
    QWidget window;
    RecordingStyle* style = nullptr;
    ZenfaStyledPushBTab* after = nullptr;
    ZenfaStyledPushBTab* before = nullptr;
};

TEST_F(ZenfaStyledPushBTabTest, TwentyPixelsHighWhateverTheFont)
{
    // The 40 pixel font is twice the fixed height, so a height derived from the text would show at
    // once.
    for (int pixelSize : {6, 12, 40}) {
        QFont font = after->font();
        font.setPixelSize(pixelSize);
        after->setFont(font);
        // Makes the layout apply a changed size hint now instead of at the next pass of the event
        // loop.
        window.layout()->activate();
        EXPECT_EQ(after->height(), 20) << pixelSize;
        EXPECT_EQ(after->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
}

TEST_F(ZenfaStyledPushBTabTest, AnExclusiveFlatToggleWithoutFocus)
{
    EXPECT_TRUE(after->isCheckable());
    EXPECT_TRUE(after->isFlat());
    EXPECT_EQ(after->focusPolicy(), Qt::NoFocus);
    vftest::pointerClick(after, after->rect().center());
    EXPECT_TRUE(after->isChecked());
    vftest::pointerClick(before, before->rect().center());
    EXPECT_TRUE(before->isChecked());
    EXPECT_FALSE(after->isChecked());
    // A second click on an ordinary checkable button would uncheck it; in an exclusive group the
    // checked one can only be replaced by another.
    vftest::pointerClick(before, before->rect().center());
    EXPECT_TRUE(before->isChecked()) << "a checked tab stays checked";
}

TEST_F(ZenfaStyledPushBTabTest, TheOptionCarriesVariantStatesAndText)
{
    after->setChecked(true);
    // All checks on this option come before the second paintedOption call, which starts a new
    // recording.
    const ZenfaTabButtonOption* on = paintedOption(after);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->type, int(Zenfa::Style::SO_ZenfaTabButton));
    EXPECT_EQ(on->rect, after->rect());
    EXPECT_FALSE(on->dashedOutline);
    EXPECT_TRUE(on->checked);
    EXPECT_TRUE(on->enabled);
    EXPECT_EQ(on->text, QStringLiteral("After"));

    before->setEnabled(false);
    const ZenfaTabButtonOption* off = paintedOption(before);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->checked);
    EXPECT_FALSE(off->enabled);
    // The disabled state has to arrive twice: in the option's own flag and in the regular state
    // bits that QStyle code reads.
    EXPECT_FALSE(off->state & QStyle::State_Enabled);
    EXPECT_EQ(off->text, QStringLiteral("Before"));
}

TEST_F(ZenfaStyledPushBTabTest, AStyleChangeTakesTheApplicationPaletteAgain)
{
    QPalette odd = after->palette();
    odd.setColor(QPalette::Button, QColor(1, 2, 3));
    after->setPalette(odd);
    // Makes sure the odd colour really took effect; otherwise the comparison after the style
    // change could pass without anything having been reset.
    ASSERT_EQ(after->palette().color(QPalette::Button), QColor(1, 2, 3));
    after->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(after->palette().color(QPalette::Button), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(after->autoFillBackground());
}

} // namespace
