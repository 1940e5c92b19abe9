// The bevel-less tool-button style: only the icon (its On state while pressed or checked),
// centred, the menu arrow and the text; every other control goes to the application style.

#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "support/RecordingStyle.h"
#include "widgets/ZenfaToolButtonStyle.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pixel tests rest on three distinct colours: one for the icon's Off picture, one for its On
// picture and one for everything around it. A pixel of a grabbed button thus tells which state was
// drawn and whether anything else was painted.
const QColor offColour(0, 0, 255);
const QColor onColour(255, 0, 0);
const QColor background(200, 200, 200);

QPixmap filled(const QColor& colour)
{
    // As large as the icon size set on the button, so the picture is not scaled and its edges stay
    // sharp.
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// Keeps the texts and primitives the style draws.
class WatchedToolButtonStyle : public ZenfaToolButtonStyle {
public:
    // The arguments of one drawItemText call, without the painter and the palette.
    struct Text {
        QRect rect;
        int flags;
        bool enabled;
        QString text;
        QPalette::ColorRole role;
    };
    // Mutable because the drawing functions of QStyle are const and still have to add to the
    // lists.
    mutable std::vector<Text> texts;
    mutable std::vector<int> primitives;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        texts.push_back({rect, flags, enabled, text, role});
        // Passes the call on after noting it, so the grabbed picture is the same as without the
        // watcher.
        ZenfaToolButtonStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // drawPrimitive is virtual, so calls the base style makes on itself end up here too.
        primitives.push_back(element);
        ZenfaToolButtonStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Gives a 40 x 30 tool button a two-state icon, a flat palette and the watched style. Tests change
// the button's state, call grab to make it paint, and then look either at the pixels or at the
// texts and primitives the style has noted. The notes grow with every grab until a test clears
// them.
class ZenfaToolButtonStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        // Puts a known application style in place, since controls other than tool buttons are
        // passed on to it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        style = std::make_unique<WatchedToolButtonStyle>();
        QIcon icon;
        icon.addPixmap(filled(offColour), QIcon::Normal, QIcon::Off);
        icon.addPixmap(filled(onColour), QIcon::Normal, QIcon::On);
        button = new QToolButton(&window);
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setGeometry(10, 10, 40, 30);
        // QWidget::setStyle does not take ownership; the fixture keeps the style in its
        // unique_ptr.
        button->setStyle(style.get());
        QPalette palette = button->palette();
        // Giving these roles one colour leaves a single expected value for the pixels around the
        // icon, with no shading to allow for.
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Dark,
                                         QPalette::Mid, QPalette::Midlight, QPalette::Shadow})
            palette.setColor(role, background);
        button->setPalette(palette);
        window.setPalette(palette);
        window.resize(60, 50);
        window.show();
    }
    // Whether every pixel of the button's picture is the background, except the centred 16 x 16
    // square, which is all of colour.
    static ::testing::AssertionResult onlyTheIcon(const QImage& image, const QColor& colour)
    {
        // For the 40 x 30 button the square starts at 20 - 8 = 12 and 15 - 8 = 7, covering columns
        // 12 to 27 and rows 7 to 22.
        const QRect icon(image.width() / 2 - 8, image.height() / 2 - 8, 16, 16);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor want = icon.contains(x, y) ? colour : background;
                // Stops at the first wrong pixel and reports its position with both colours, which
                // says more than a failed image comparison.
                if (image.pixelColor(x, y) != want)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                         << image.pixelColor(x, y).name().toStdString()
                                                         << ", not " << want.name().toStdString();
            }
        return ::testing::AssertionSuccess();
    }

    vftest::WidgetApplication app;
    QWidget window;
    std::unique_ptr<WatchedToolButtonStyle> style;
    QToolButton* button = nullptr;
};

TEST_F(ZenfaToolButtonStyleTest, UpAndPressedShowOnlyTheirIconCentred)
{
    EXPECT_TRUE(onlyTheIcon(button->grab().toImage(), offColour));
    button->setDown(true);
    EXPECT_TRUE(onlyTheIcon(button->grab().toImage(), onColour)) << "no bevel when pressed";
    button->setDown(false);
    // setChecked has no effect on a button that is not checkable, so this has to come first.
    button->setCheckable(true);
    button->setChecked(true);
    EXPECT_TRUE(onlyTheIcon(button->grab().toImage(), onColour));
    // Covers the three grabs above together: no frame, panel or arrow was drawn in any of the
    // states.
    EXPECT_TRUE(style->primitives.empty());
}

TEST_F(ZenfaToolButtonStyleTest, TextIsCentredInTheButtonText)
{
    button->setText(QStringLiteral("Go"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->grab();
    // An assertion and not an expectation, because the lines below index the first entry.
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts[0].text, QStringLiteral("Go"));
    EXPECT_EQ(style->texts[0].flags, int(Qt::AlignCenter));
    EXPECT_EQ(style->texts[0].role, QPalette::ButtonText);
    // Without a menu no room is set aside for an arrow, so the text gets the whole button.
    EXPECT_EQ(style->texts[0].rect, button->rect());
    EXPECT_TRUE(style->texts[0].enabled);

    // Drops the entry of the enabled paint, so that the next count and index refer to the disabled
    // one.
    style->texts.clear();
    button->setEnabled(false);
    button->grab();
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_FALSE(style->texts[0].enabled);
}

TEST_F(ZenfaToolButtonStyleTest, AMenuButtonGetsItsArrow)
{
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button->setMenu(&menu);
    // In this mode the button has a separate menu section beside its main part, and the arrow
    // belongs to that section.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->grab();
    ASSERT_FALSE(style->primitives.empty());
    // Checks the last primitive, so others drawn before the arrow would not fail the test.
    EXPECT_EQ(style->primitives.back(), int(QStyle::PE_IndicatorArrowDown));
}

TEST_F(ZenfaToolButtonStyleTest, OtherControlsGoToTheApplicationStyle)
{
    auto* recorder = new vftest::RecordingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The recorder now belongs to the application. It sees the slider only if the tool-button
    // style passes the call on.
    QApplication::setStyle(recorder);
    QImage image(50, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionSlider slider;
    slider.rect = image.rect();
    // Called directly with a bare option and no widget, so the forwarding cannot depend on a real
    // slider.
    style->drawComplexControl(QStyle::CC_Slider, &slider, &painter, nullptr);
    painter.end();
    EXPECT_EQ(recorder->of(vftest::RecordingStyle::ComplexControl, QStyle::CC_Slider).size(), 1u);
    // Brings Fusion back for later tests and deletes the recorder, which must not be used below
    // this line.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
