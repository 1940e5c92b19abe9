// The colour palette, swatches, recent colours, colour button and colour-space sliders as a user
// sees them, against pictures in this folder: the widgets that paint themselves under Fusion,
// those drawn by the program's own style elements under the classic style.

#include "styles/ZenfaStyle.h"
#include "support/ColorValues.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "pixels/ColorExchange.h"
#include "support/StyleGallery.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorSet.h"
#include "widgets/ColorSpaceSliders.h"
#include "widgets/ColorWidget.h"
#include "widgets/RecentColors.h"
#include "widgets/colorButton.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vftest::GalleryPage;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::ColorFrameStyle;

QString golden(const char* style, const char* group)
{
    return vftest::goldenPath(QStringLiteral("widgets"),
                              vftest::goldenName(QLatin1String(style), 1, QLatin1String(group)));
}

std::vector<Zenfa::GUI::ColorSet::CustomColor> customColours(int count)
{
    std::vector<Zenfa::GUI::ColorSet::CustomColor> list;
    list.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 5)
            continue; // an empty slot shows black
        const QColor c = QColor::fromHsv((i * 29) % 360, 180 + (i % 3) * 30, 230 - (i % 4) * 40);
        list[size_t(i)].color = ColorExchange(c);
        list[size_t(i)].drawed = c.rgba();
    }
    return list;
}

using vftest::colorValue;

class ColorWidgetsGalleryTest : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QApplication>(); }
};

TEST_F(ColorWidgetsGalleryTest, PaletteModes)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const auto list = customColours(25);
    GalleryPage page(QSize(300, 190));
    auto* spectrum = page.place(new Zenfa::GUI::ColorPalette, QRect(10, 10, 180, 80));
    Q_UNUSED(spectrum);
    auto* margin = page.place(new Zenfa::GUI::ColorPalette, QRect(200, 10, 90, 80));
    margin->setLightnessMargin(0.1f);
    auto* swatches = new Zenfa::GUI::ColorPalette;
    swatches->resize(12 * 9 + 4, 20);
    swatches->SetColors(&list, QSize(0, 0));
    page.place(swatches, QRect(QPoint(10, 100), swatches->size()));
    auto* disabled = new Zenfa::GUI::ColorPalette;
    ColorFrameStyle rounded;
    rounded.cornerRadius = 4;
    rounded.frameWidth = 2;
    rounded.frameColor = QColor(60, 60, 140);
    disabled->SetFrameStyle(rounded);
    disabled->SetColors(&list, QSize(5, 3));
    page.place(disabled, QRect(QPoint(150, 100), disabled->size()));
    disabled->setEnabled(false);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("Fusion", "palette")));
}

// Under Fusion the colour sliders' own element is left blank; the classic style draws their
// gradient grooves and markers.
TEST_F(ColorWidgetsGalleryTest, ColourSpaceSliders)
{
    for (const char* style : {"Fusion", "ZenfaStyle"}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(vftest::useGalleryStyle(QLatin1String(style) == QLatin1String("Fusion")
                                                ? QStyleFactory::create(QStringLiteral("Fusion"))
                                                : new ZenfaStyle));
        GalleryPage page(QSize(420, 260));
        struct Row {
            int space;
            ColorExchange color;
            QRect at;
        };
        const std::vector<Row> rows = {
            {1, colorValue(ColorExchange::KindGray, {0.4f, 1}), QRect(10, 10, 195, 40)},
            {2, colorValue(ColorExchange::KindRGB, {0.9f, 0.5f, 0.1f, 1}), QRect(215, 10, 195, 100)},
            {3, colorValue(ColorExchange::KindCMYK, {0.1f, 0.6f, 0.3f, 0.2f, 1}), QRect(10, 120, 195, 130)},
            {4, colorValue(ColorExchange::KindLab, {0.7f, 0.3f, 0.8f, 1}), QRect(215, 120, 195, 100)},
        };
        for (const Row& r : rows) {
            auto* sliders = page.place(new Zenfa::GUI::ColorSpaceSliders, r.at);
            sliders->SetColorSpace(r.space);
            sliders->setColor(r.color);
        }
        page.show();
        vftest::processEventsUntil(200);
        EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden(style, "colour-space-sliders")));
    }
}

TEST_F(ColorWidgetsGalleryTest, SwatchesRecentColoursAndColourButton)
{
    ASSERT_TRUE(vftest::useGalleryStyle(new ZenfaStyle));
    GalleryPage page(QSize(330, 110));
    struct Swatch {
        ColorFrameStyle frame;
        bool filled;
        bool enabled;
    };
    ColorFrameStyle plain;
    ColorFrameStyle none;
    none.frameWidth = 0;
    ColorFrameStyle bevel;
    bevel.bevel = true;
    bevel.frameWidth = 2;
    ColorFrameStyle round;
    round.cornerRadius = 5;
    round.frameWidth = 2;
    ColorFrameStyle roundBevel = round;
    roundBevel.bevel = true;
    const std::vector<Swatch> swatches = {{plain, true, true}, {plain, false, true}, {none, true, true},
                                          {bevel, true, true}, {round, true, true},  {roundBevel, true, true},
                                          {plain, true, false}};
    int x = 10;
    for (const Swatch& s : swatches) {
        auto* w = page.place(new Zenfa::GUI::ColorWidget, QRect(x, 10, 36, 24));
        w->SetFrameStyle(s.frame);
        if (s.filled)
            w->setColor(ColorExchange(QColor(40, 150, 220)));
        w->setEnabled(s.enabled);
        x += 44;
    }
    auto* recent = page.place(new Zenfa::GUI::RecentColors, QRect(10, 50, 145, 17));
    for (const QColor& c :
         {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200), QColor(240, 200, 0)})
        recent->PushColor(ColorExchange(c));
    auto* button = page.place(new Zenfa::GUI::colorButton, QRect(180, 45, 40, 24));
    button->setColor(QColor(250, 120, 20));
    auto* clear = page.place(new Zenfa::GUI::colorButton, QRect(230, 45, 40, 24));
    clear->setColor(QColor(0, 0, 0, 0));
    page.show();
    vftest::processEventsUntil(100);
    EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(page), golden("ZenfaStyle", "colour-swatches")));
}

} // namespace
