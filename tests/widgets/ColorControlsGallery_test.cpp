// The colour controls as a user sees them, under the toolkit's Fusion style, against pictures in
// this folder.

#include "styles/ZenfaStyle.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/StyleGallery.h"
#include "widgets/GrayMixer.h"
#include "widgets/HueSaturationWidget.h"
#include "widgets/Param.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

using vftest::GalleryPage;

// Fixture whose tests build a page of widgets, grab it and hand the grab to matchesGolden with the
// path of a stored picture.
class ColorControlsGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application call comes first, since widgets cannot be created without a
        // QApplication.
        vftest::offscreenApplication<QApplication>();
        // QStyleFactory::create returns null for an unknown style name. A fatal failure here makes
        // Google Test skip the test body, so no picture is compared under another style.
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    static QString golden(const char* group)
    {
        return vftest::goldenPath(QStringLiteral("widgets"),
                                  vftest::goldenName(QStringLiteral("Fusion"), 1, QLatin1String(group)));
    }
};

TEST_F(ColorControlsGalleryTest, WheelAndMixer)
{
    // Everything placed must fit in 420 x 150: the mixer ends at x 391 and y 131.
    GalleryPage page(QSize(420, 150));
    auto* grey = page.place(new Zenfa::GUI::HueSaturationWidget, QRect(10, 10, 101, 101));
    Q_UNUSED(grey);
    auto* tinted = page.place(new Zenfa::GUI::HueSaturationWidget, QRect(120, 10, 121, 101));
    tinted->setHueSaturation(0.6f, 0.7f);
    auto* mixer = page.place(new Zenfa::GUI::GrayMixer, QRect(250, 10, 141, 121));
    mixer->setValues({3.0f, -1.0f, 0.5f, 2.0f, -2.0f, 1.0f});
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("wheel-mixer")));
}

TEST_F(ColorControlsGalleryTest, ParameterSliderRow)
{
    GalleryPage page(QSize(270, 130));
    auto* row = page.place(new Zenfa::GUI::Param, QRect(10, 10, 250, 47));
    row->SetText(QStringLiteral("Radius"));
    // The range goes in before the value, so 64 already lies within the bounds when it is set.
    row->SetRange(0, 200);
    row->SetValue(64);
    // The second row starts 13 pixels below the first, which ends at y 57, so the two never
    // overlap.
    auto* colored = page.place(new Zenfa::GUI::Param, QRect(10, 70, 250, 47));
    colored->SetText(QStringLiteral("Hue"));
    colored->SetRange(0, 360);
    colored->SetValue(300);
    const QColor hues[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    colored->SetSliderColors(hues, 3);
    page.show();
    // The rows place their sliders once the layout has settled.
    vftest::processEventsUntil(200);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("param-rows")));
}

} // namespace
