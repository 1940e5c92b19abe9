// The gradient stop editor: fields to controls and back, a locked end stop, one report per
// palette drag with the colour then pushed to the recent colours, the pop-up heights per slider
// rows, and the check boxes fake-disabled only while shown.

#include "application/ZenfaApplication.h"
#include "pixels/ColorExchange.h"
#include "styles/FakeDisabled.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernGray.h"
#include "support/AppEnvironment.h"
#include "support/ColorValues.h"
#include "support/PointerScript.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorSpaceSliders.h"
#include "widgets/ColorWidget.h"
#include "widgets/GradientContextUI.h"
#include "widgets/RecentColors.h"
#include "widgets/ZenfaSpinBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::GradientContextUI;

// Types a value into the spin box and ends the editing with Return, as a user does.
void typeInto(ZenfaSpinBox* spin, const QString& text)
{
    // The keys must go to the inner editor, not to the ZenfaSpinBox around it.
    auto* box = spin->findChild<QAbstractSpinBox*>();
    vftest::clickToType(box);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

class GradientContextUITest : public ::testing::Test {
protected:
    // The setting is stored before a test creates its ZenfaApplication. The application is local
    // to the test body and so is destroyed before the environment in the fixture.
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }
    vftest::AppEnvironment env;
};

TEST_F(GradientContextUITest, FieldsShownAndReadBack)
{
    ZenfaApplication app;
    GradientContextUI ui;
    ui.position = 0.256f;
    ui.opacity = 40;
    ui.colorEnabled = true;
    ui.opacityEnabled = false;
    ui.color = vftest::rgbValue(1.0f, 0.0f, 0.0f);
    // The spy is set up before UpdateControls(), to show that filling the controls from the fields
    // is not reported as an edit by the user.
    QSignalSpy changed(&ui, &GradientContextUI::ParamsChanged);
    ui.UpdateControls();
    EXPECT_EQ(changed.count(), 0);
    // The field is a fraction and the spin box shows percent: 0.256 is 25.6 and is shown as 26.
    EXPECT_EQ(ui.positionSpin()->value(), 26); // rounded, not truncated
    EXPECT_EQ(ui.opacitySpin()->value(), 40);
    EXPECT_TRUE(ui.colorCheck()->isChecked());
    EXPECT_FALSE(ui.opacityCheck()->isChecked());
    EXPECT_FALSE(ui.opacitySpin()->isEnabled());
    EXPECT_TRUE(ui.positionSpin()->isEnabled());
    EXPECT_EQ(ui.swatch()->color().component(0), 1.0f);

    // Typing 26 stores 0.26.
    ASSERT_TRUE(vftest::showActive(&ui));
    // The box already shows 26, so typing 26 straight away would change nothing and the field
    // would keep 0.256. Going through 27 makes the second entry a real change.
    typeInto(ui.positionSpin(), QStringLiteral("27"));
    typeInto(ui.positionSpin(), QStringLiteral("26"));
    EXPECT_FLOAT_EQ(ui.position, 0.26f);
    // One report per finished entry, not one per digit typed.
    EXPECT_EQ(changed.count(), 2);

    // Unchecking colour greys the colour controls; the colour still comes from the sliders.
    ui.colorCheck()->setChecked(false);
    // A check box changed from code is reported just like a typed value.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(ui.colorEnabled);
    EXPECT_FALSE(ui.palette()->isEnabled());
    EXPECT_FALSE(ui.swatch()->isEnabled());
    EXPECT_FALSE(ui.sliders()->isEnabled());
    EXPECT_EQ(ui.color.kind(), uint32_t(ColorExchange::KindRGB));
    EXPECT_NEAR(ui.color.component(0), 1.0f, 1e-6f);
    EXPECT_EQ(QCoreApplication::translate("GradientEditor", "Position"), ui.positionLabel()->text());
}

TEST_F(GradientContextUITest, LockedEndStop)
{
    ZenfaApplication app;
    GradientContextUI ui;
    // The locked flag is a plain field like the others, so it has to be set before
    // UpdateControls() carries it over to the controls.
    ui.locked = true;
    ui.position = 1.0f;
    ui.UpdateControls();
    EXPECT_EQ(ui.positionSpin()->value(), 100);
    EXPECT_FALSE(ui.positionSpin()->isEnabled());
    EXPECT_FALSE(ui.positionLabel()->isEnabled());
    EXPECT_FALSE(ui.colorCheck()->isEnabled());
    EXPECT_FALSE(ui.opacityCheck()->isEnabled());
    ASSERT_TRUE(vftest::showActive(&ui));
    typeInto(ui.opacitySpin(), QStringLiteral("30"));
    EXPECT_EQ(ui.opacity, 30);
    // An edit of another field must not disturb the position of a locked stop, which is compared
    // exactly.
    EXPECT_EQ(ui.position, 1.0f);
}

TEST_F(GradientContextUITest, PaletteDragReportsOnceThenRemembersTheColour)
{
    ZenfaApplication app;
    GradientContextUI ui;
    ui.UpdateControls();
    ui.resize(260, 260);
    ASSERT_TRUE(vftest::showActive(&ui));
    QSignalSpy changed(&ui, &GradientContextUI::ParamsChanged);
    auto* palette = ui.palette();
    // Both points are taken from the palette's real size, so they lie inside it whatever the
    // layout gives it.
    const QPoint a(palette->width() / 4, palette->height() / 2);
    const QPoint b(palette->width() / 2, palette->height() / 3);
    vftest::pointerPress(palette, a);
    vftest::pointerMove(palette, b);
    // During the drag the field and the swatch already follow the pointer, while ParamsChanged
    // waits for the release.
    const ColorExchange live = ui.color;
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(ui.swatch()->color() == live);
    vftest::pointerRelease(palette, b);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ui.color.kind(), uint32_t(ColorExchange::KindRGB));
    ASSERT_GE(ui.recentColors()->count(), 1);
    // The newest colour comes first among the recent ones.
    EXPECT_TRUE(ui.recentColors()->swatch(0)->color().isEqual(ui.color, false));
}

TEST_F(GradientContextUITest, ColourFromAnotherKindIsStoredAsRgb)
{
    ZenfaApplication app;
    GradientContextUI ui;
    ui.UpdateControls();
    ASSERT_TRUE(vftest::showActive(&ui));
    const ColorExchange cmyk = vftest::colorValue(ColorExchange::KindCMYK, {0.0f, 1.0f, 1.0f, 0.0f, 1.0f});
    // The pushed colour becomes swatch 0, which is the one clicked below.
    ui.recentColors()->PushColor(cmyk);
    QSignalSpy changed(&ui, &GradientContextUI::ParamsChanged);
    vftest::pointerClick(ui.recentColors()->swatch(0), QPoint(3, 3));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(ui.color.kind(), uint32_t(ColorExchange::KindRGB));
    // The CMYK value is turned into RGB by way of QColor, so the expected value is built in the
    // same way.
    EXPECT_TRUE(ui.color == ColorExchange(cmyk.toQColor()));
}

TEST_F(GradientContextUITest, PopupHeightFollowsTheSliderRows)
{
    struct Case {
        const char* stored;
        int height;
    };
    // The setting is stored before each round creates its own application and editor. The values 2
    // and 4 give the same height.
    for (const Case& c : {Case{"1", 158}, Case{"2", 228}, Case{"3", 265}, Case{"4", 228}}) {
        env.setUserSetting(QStringLiteral("colorSpaceForPopup"), QLatin1String(c.stored));
        ZenfaApplication app;
        QWidget holder;
        // The editor sets the height of its parent, not just its own, so the holder stands in for
        // the pop-up. The holder also deletes the editor.
        auto* ui = new GradientContextUI(&holder);
        holder.show();
        // Equal minimum and maximum heights mean that the pop-up cannot be resized vertically.
        EXPECT_EQ(holder.minimumHeight(), c.height) << c.stored;
        EXPECT_EQ(holder.maximumHeight(), c.height) << c.stored;
        // Fake-disabled only while shown.
        EXPECT_TRUE(Zenfa::Style::isFakeDisabled(ui->colorCheck(), false));
        EXPECT_TRUE(Zenfa::Style::isFakeDisabled(ui->opacityCheck(), false));
        holder.hide();
        EXPECT_FALSE(Zenfa::Style::isFakeDisabled(ui->colorCheck(), false));
        EXPECT_FALSE(Zenfa::Style::isFakeDisabled(ui->opacityCheck(), false));
    }
}

TEST_F(GradientContextUITest, PopupHeightTakesTheInterfaceScale)
{
    // 1.5 puts the four-row height on a half: 397.5 rounds away from zero.
    struct Case {
        const char* stored;
        int height;
    };
    // The unscaled heights times 1.5: 158 gives 237, 228 gives 342, and 265 gives 397.5, which
    // becomes 398.
    for (const Case& c : {Case{"1", 237}, Case{"2", 342}, Case{"3", 398}}) {
        env.setUserSetting(QStringLiteral("colorSpaceForPopup"), QLatin1String(c.stored));
        ZenfaApplication app;
        // The offscreen desktop caps the chosen scale at 1.0; the style takes the factor directly.
        auto* style = new Zenfa::Style::ModernGray;
        style->setScaleFactor(1.5);
        // The application takes ownership of the style, so it is not deleted here.
        QApplication::setStyle(style);
        // If the factor were not in effect, the heights below would be compared at the wrong
        // scale, so the test stops here.
        ASSERT_EQ(Zenfa::Style::uiScale(), 1.5);
        QWidget holder;
        new GradientContextUI(&holder);
        holder.show();
        EXPECT_EQ(holder.minimumHeight(), c.height) << c.stored;
        EXPECT_EQ(holder.maximumHeight(), c.height) << c.stored;
    }
}

} // namespace
