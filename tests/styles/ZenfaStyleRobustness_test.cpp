// Every element, sub-element, sub-control, metric, contents type and hint of ZenfaStyle asked
// with no option, a plain one, options of the wrong type, options of version 0, and no widget:
// never a crash (the tests run under the address and undefined-behaviour sanitizers), and the
// elements that need an option of their own draw nothing without it.

#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Style = Zenfa::Style;

namespace {

// Builds an option that has T's type number but fails qstyleoption_cast to T, because the cast
// also asks for a high enough version and Qt's options start at 1. The shared pointer keeps the
// deleter for T, so the option is destroyed whole although QStyleOption has no virtual destructor.
template <class T> std::shared_ptr<QStyleOption> versionZero()
{
    auto o = std::make_shared<T>();
    o->version = 0;
    // The rectangle lies inside the 40 x 30 canvas of the drawing tests (columns 2 to 31, rows 3
    // to 22), so an element that does draw leaves pixels to count.
    o->rect = QRect(2, 3, 30, 20);
    return o;
}

// The options each call is tried with; null stands for no option.
std::vector<std::shared_ptr<QStyleOption>> probeOptions()
{
    auto plain = std::make_shared<QStyleOption>();
    plain->rect = QRect(2, 3, 30, 20);
    // The argument is the version; the type stays SO_Default, so this one fails even the cast to
    // plain QStyleOption.
    auto plainVersionZero = std::make_shared<QStyleOption>(0);
    plainVersionZero->rect = plain->rect;
    // Not what a tab or a button asks for, yet a valid complex option, so it passes the cast to
    // QStyleOptionComplex.
    auto wrong = std::make_shared<QStyleOptionSlider>();
    wrong->rect = plain->rect;
    auto complex = std::make_shared<QStyleOptionComplex>();
    complex->rect = plain->rect;
    return {nullptr,
            plain,
            plainVersionZero,
            wrong,
            complex,
            versionZero<QStyleOptionTab>(),
            versionZero<QStyleOptionProgressBar>(),
            versionZero<QStyleOptionMenuItem>(),
            versionZero<QStyleOptionFrame>(),
            versionZero<QStyleOptionButton>(),
            versionZero<QStyleOptionToolButton>(),
            versionZero<QStyleOptionViewItem>(),
            versionZero<QStyleOptionTabWidgetFrame>(),
            versionZero<QStyleOptionSpinBox>(),
            versionZero<QStyleOptionComboBox>(),
            versionZero<QStyleOptionGroupBox>(),
            versionZero<QStyleOptionTitleBar>(),
            versionZero<QStyleOptionHeader>(),
            versionZero<Style::ZenfaPolygonToolOption>()};
}

class ZenfaStyleRobustnessTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        style = new Style::ZenfaStyle;
        // The application takes ownership of the style; the fixture only borrows the pointer and
        // must not delete it.
        QApplication::setStyle(style);
        // Options hold font metrics, which need the GUI application, so the list is built here and
        // not as static data.
        options = probeOptions();
    }
    Style::ZenfaStyle* style = nullptr;
    std::vector<std::shared_ptr<QStyleOption>> options;
};

// Each element meets each option on a fresh canvas. With a null option the canvas must stay white
// whatever the element; the elements in typed must leave it white with the whole list. The others
// may draw when they get an option and only have to survive.
TEST_F(ZenfaStyleRobustnessTest, PrimitivesWithoutTheirOptionDrawNothing)
{
    using S = QStyle;
    // Elements that need an option of their own type and version.
    const std::vector<int> typed = {S::PE_Frame,
                                    S::PE_FrameGroupBox,
                                    S::PE_FrameLineEdit,
                                    S::PE_FrameTabWidget,
                                    S::PE_PanelButtonCommand,
                                    S::PE_PanelLineEdit,
                                    S::PE_PanelItemViewRow,
                                    Style::PE_ZenfaItemBackground,
                                    Style::PE_ZenfaNewsItemFrame,
                                    Style::PE_ZenfaToolOutline,
                                    Style::PE_ZenfaToolHighlight,
                                    Style::PE_ZenfaPolygonArrow,
                                    Style::PE_ZenfaFloatingFrame,
                                    S::PE_FrameDefaultButton,
                                    S::PE_FrameFocusRect,
                                    S::PE_FrameTabBarBase,
                                    S::PE_PanelMenuBar};
    std::vector<int> all;
    for (int e = 0; e <= int(S::PE_PanelMenu); ++e)
        all.push_back(e);
    // Qt leaves the numbers from PE_CustomBase up to styles, so these elements need a loop of
    // their own.
    for (int n = 1; n <= 8; ++n)
        all.push_back(S::PE_CustomBase + n);
    for (int element : all) {
        for (const auto& option : options) {
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawPrimitive(S::PrimitiveElement(element), option.get(), &painter, nullptr);
            // Painting has to be finished before the image is read.
            painter.end();
            if (!option || std::find(typed.begin(), typed.end(), element) != typed.end()) {
                EXPECT_EQ(vftest::countOther(image, Qt::white), 0)
                    << "element " << element << " option type " << (option ? option->type : -1);
            }
        }
    }
}

// Works as the primitives test does: CE_MenuItem, for example, also gets a menu item option of
// version 0 and must leave all 1200 pixels white.
TEST_F(ZenfaStyleRobustnessTest, ControlsWithoutTheirOptionDrawNothing)
{
    using S = QStyle;
    const std::vector<int> typed = {
        S::CE_PushButtonBevel,     S::CE_PushButtonLabel,  S::CE_TabBarTab,
        S::CE_TabBarTabShape,      S::CE_TabBarTabLabel,   S::CE_ProgressBarGroove,
        S::CE_ProgressBarContents, S::CE_ProgressBarLabel, S::CE_MenuItem};
    std::vector<int> all;
    for (int e = 0; e <= int(S::CE_ShapedFrame); ++e)
        all.push_back(e);
    for (int n = 1; n <= 7; ++n)
        all.push_back(S::CE_CustomBase + n);
    for (int element : all) {
        for (const auto& option : options) {
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawControl(S::ControlElement(element), option.get(), &painter, nullptr);
            painter.end();
            if (!option || std::find(typed.begin(), typed.end(), element) != typed.end()) {
                EXPECT_EQ(vftest::countOther(image, Qt::white), 0)
                    << "element " << element << " option type " << (option ? option->type : -1);
            }
        }
    }
}

// Most results are thrown away: the test passes by reaching its end under the sanitizers. Only the
// style's own sub-elements have a value to check.
TEST_F(ZenfaStyleRobustnessTest, GeometryMetricsSizesAndHintsNeverCrash)
{
    using S = QStyle;
    for (const auto& option : options) {
        const QStyleOption* o = option.get();
        for (int e = 0; e <= int(S::SE_ShapedFrameContents); ++e)
            style->subElementRect(S::SubElement(e), o, nullptr);
        for (int n = 1; n <= 11; ++n) {
            const QRect r = style->subElementRect(S::SubElement(S::SE_CustomBase + n), o, nullptr);
            // A simple option, or none, must give a null rectangle. From SO_Complex up, as with
            // the slider option, any rectangle is accepted.
            if (!o || o->type < QStyleOption::SO_Complex) {
                EXPECT_TRUE(r.isNull()) << n;
            }
        }
        for (int m = 0; m <= int(S::PM_TitleBarButtonSize); ++m)
            style->pixelMetric(S::PixelMetric(m), o, nullptr);
        for (int n = 0; n <= 30; ++n)
            style->pixelMetric(S::PixelMetric(S::PM_CustomBase + n), o, nullptr);
        for (int c = 0; c <= int(S::CT_MdiControls); ++c)
            style->sizeFromContents(S::ContentsType(c), o, QSize(20, 10), nullptr);
        for (int h = 0; h <= int(S::SH_Widget_Animation_Duration); ++h) {
            // Each hint is asked with a place for return data and without one, as an answer may be
            // written through that pointer.
            QStyleHintReturnMask mask;
            style->styleHint(S::StyleHint(h), o, nullptr, &mask);
            style->styleHint(S::StyleHint(h), o, nullptr, nullptr);
        }
        const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(o);
        // The complex calls take a QStyleOptionComplex, so options that fail the cast are left
        // out. Three entries get through: null, the slider option and the plain complex one.
        if (!o || complex) {
            for (int cc : {S::CC_SpinBox, S::CC_ComboBox, S::CC_ScrollBar, S::CC_Slider, S::CC_GroupBox}) {
                // Sub-controls are single-bit flags whose values are reused between controls: bit
                // 0 is the up button of a spin box but the frame of a combo box. The loop asks for
                // 0x1 to 0x8000 under each control.
                for (int bit = 0; bit < 16; ++bit)
                    style->subControlRect(S::ComplexControl(cc), complex, S::SubControl(1u << bit), nullptr);
                style->hitTestComplexControl(S::ComplexControl(cc), complex, QPoint(5, 5), nullptr);
            }
        }
        QImage image = vftest::styleCanvas(QSize(40, 30));
        QPainter painter(&image);
        style->drawItemText(&painter, QRect(0, 0, 40, 30), Qt::AlignCenter, o ? o->palette : QPalette(),
                            false, QStringLiteral("x"), QPalette::NoRole);
    }
}

} // namespace
