// The modern styles asked with no option, a plain one, options of the wrong type, options of
// version 0, and no widget: never a crash (the tests run under the address and undefined-behaviour
// sanitizers), and the elements that need an option of their own draw nothing without it. Then
// each of the program's own elements and complex controls, drawn from its option filled as its
// widget fills it, under the modern and the classic style.

#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Style = Zenfa::Style;

namespace {

// The type stays that of T and only the version drops to 0, so qstyleoption_cast to T gives null
// although the type matches. Drawing code that looked at the type alone would go on to read the
// fields.
template <class T> std::shared_ptr<QStyleOption> versionZero()
{
    auto o = std::make_shared<T>();
    o->version = 0;
    o->rect = QRect(2, 3, 30, 20);
    // The pointer is converted to the base type, which has no virtual destructor. The shared_ptr
    // still destroys a T, because it remembers how it was made.
    return o;
}

// Enabled and hovered, unlike the version-zero options with their default state, so that branches
// which depend on hover are reached too.
template <class T> std::shared_ptr<QStyleOption> plainOf()
{
    auto o = std::make_shared<T>();
    o->rect = QRect(2, 3, 30, 20);
    o->state = QStyle::State_Enabled | QStyle::State_MouseOver;
    return o;
}

// The options each call is tried with; null stands for no option.
std::vector<std::shared_ptr<QStyleOption>> probeOptions()
{
    // The only options here with a current version are the plain, complex, title bar and group box
    // ones. The tests below expect blank pictures because of that: adding a current option of a
    // type that a tested control reads could make it draw and fail the count.
    return {nullptr,
            plainOf<QStyleOption>(),
            versionZero<QStyleOption>(),
            plainOf<QStyleOptionComplex>(),
            plainOf<QStyleOptionTitleBar>(),
            plainOf<QStyleOptionGroupBox>(),
            versionZero<QStyleOptionTab>(),
            versionZero<QStyleOptionMenuItem>(),
            versionZero<QStyleOptionFrame>(),
            versionZero<QStyleOptionButton>(),
            versionZero<QStyleOptionToolButton>(),
            versionZero<QStyleOptionViewItem>(),
            versionZero<QStyleOptionTabWidgetFrame>(),
            versionZero<QStyleOptionSpinBox>(),
            versionZero<QStyleOptionComboBox>(),
            versionZero<QStyleOptionSlider>(),
            versionZero<QStyleOptionHeader>(),
            versionZero<Style::ZenfaColorButtonOption>(),
            versionZero<Style::ZenfaTabButtonOption>(),
            versionZero<Style::ZenfaToolPaletteBackgroundOption>(),
            versionZero<Style::DualSliderStyleOption>(),
            versionZero<Style::ColorSliderStyleOption>(),
            versionZero<Style::ZenfaTitleStripOption>()};
}

class ModernStyleRobustnessTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // ModernGray is held through a ModernStyle pointer. QApplication owns it after the next
        // line, so the fixture does not delete it.
        style = new Style::ModernGray;
        QApplication::setStyle(style);
        // Built anew for each test, so nothing one test does to an option reaches the next.
        options = probeOptions();
    }
    // Returns how many pixels are no longer white, so 0 means a blank canvas. The painter is ended
    // before the pixels are counted. Painting in pure white is not counted.
    int drawn(const std::function<void(QPainter*)>& paint)
    {
        QImage image = vftest::styleCanvas(QSize(40, 30));
        QPainter painter(&image);
        paint(&painter);
        painter.end();
        return vftest::countOther(image, Qt::white);
    }
    Style::ModernStyle* style = nullptr;
    std::vector<std::shared_ptr<QStyleOption>> options;
};

TEST_F(ModernStyleRobustnessTest, ControlsWithoutTheirOptionDrawNothing)
{
    using S = QStyle;
    const std::vector<QStyle::ControlElement> elements = {S::CE_PushButtonLabel,
                                                          S::CE_TabBarTab,
                                                          S::CE_TabBarTabShape,
                                                          S::CE_TabBarTabLabel,
                                                          S::CE_MenuItem,
                                                          S::CE_HeaderSection,
                                                          S::CE_HeaderLabel,
                                                          S::CE_ScrollBarAddLine,
                                                          S::CE_ScrollBarSubLine,
                                                          S::CE_ScrollBarSlider,
                                                          S::CE_ComboBoxLabel,
                                                          S::CE_ShapedFrame,
                                                          S::CE_ItemViewItem,
                                                          Style::CE_ZenfaToolPaletteBackground,
                                                          Style::CE_ZenfaPanelFrame,
                                                          Style::CE_ZenfaColorButton,
                                                          Style::CE_ZenfaTabButton};
    // The widget has the size of the canvas and is never shown; it only serves as the widget
    // argument.
    QWidget widget;
    widget.resize(40, 30);
    for (QStyle::ControlElement element : elements) {
        for (const auto& option : options) {
            // Each option is tried without a widget and with one, since the style may read
            // properties or sizes from it. The casts give both entries one type, which the braced
            // list needs.
            for (const QWidget* w :
                 {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&widget)}) {
                // The drawing comes before the exception for the panel frame, so that case is
                // still run for crashes and only its pixel count is skipped.
                const int n = drawn([&](QPainter* p) { style->drawControl(element, option.get(), p, w); });
                // The panel frame reads no option: with its widget it is always drawn.
                if (element == Style::CE_ZenfaPanelFrame && w)
                    continue;
                EXPECT_EQ(n, 0) << "element " << element << " option type " << (option ? option->type : -1)
                                << " widget " << (w != nullptr);
            }
        }
    }
    // The menu-bar item paints its background for any option, and nothing without one.
    EXPECT_EQ(drawn([&](QPainter* p) { style->drawControl(S::CE_MenuBarItem, nullptr, p, nullptr); }), 0);
    // The list holds the null option too. How much is painted depends on the option, so the counts
    // are ignored and the calls only have to return.
    for (const auto& option : options)
        drawn([&](QPainter* p) { style->drawControl(S::CE_MenuBarItem, option.get(), p, nullptr); });
}

TEST_F(ModernStyleRobustnessTest, ComplexControlsWithoutTheirOptionDrawNothing)
{
    using S = QStyle;
    // The values are unsigned because CC_CustomBase is 0xf0000000, which does not fit an int.
    std::vector<unsigned> controls = {S::CC_SpinBox, S::CC_ComboBox, S::CC_ScrollBar, S::CC_Slider,
                                      S::CC_ToolButton};
    for (int n = 2; n <= 10; ++n)
        controls.push_back(S::CC_CustomBase + n);
    QWidget widget;
    widget.resize(40, 30);
    for (unsigned control : controls) {
        for (const auto& option : options) {
            // This cast needs version 1 or higher, so every version-zero option becomes null here
            // and is skipped below, like the plain non-complex one. What remains is no option at
            // all and the complex, title bar and group box options. A null option passes on
            // purpose, since the control must cope with it.
            const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option.get());
            if (option && !complex)
                continue;
            // A slider option of version 1 or more is the scroll bar's and the slider's own.
            if (complex && complex->version >= 1 && complex->type == QStyleOption::SO_Slider &&
                (control == S::CC_ScrollBar || control == S::CC_Slider))
                continue;
            for (const QWidget* w :
                 {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&widget)}) {
                EXPECT_EQ(drawn([&](QPainter* p) {
                              style->drawComplexControl(S::ComplexControl(control), complex, p, w);
                          }),
                          0)
                    << "control " << control << " option type " << (option ? option->type : -1);
            }
        }
    }
}

TEST_F(ModernStyleRobustnessTest, GeometryMetricsSizesAndHintsNeverCrash)
{
    using S = QStyle;
    for (const auto& option : options) {
        const QStyleOption* o = option.get();
        for (int e = 0; e <= int(S::SE_ShapedFrameContents); ++e)
            style->subElementRect(S::SubElement(e), o, nullptr);
        for (int n = 1; n <= 11; ++n) {
            // The rectangle must be null without an option, for a simple option type, and for
            // version 0. Types from SO_Complex upwards are the complex ones. With a current
            // complex option the call only has to return, whatever rectangle it gives.
            const QRect r = style->subElementRect(S::SubElement(S::SE_CustomBase + n), o, nullptr);
            if (!o || o->type < QStyleOption::SO_Complex || o->version < 1) {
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
            // A mask hint writes its region through this pointer, so each hint is asked with
            // somewhere to write and again with null.
            QStyleHintReturnMask mask;
            style->styleHint(S::StyleHint(h), o, nullptr, &mask);
            style->styleHint(S::StyleHint(h), o, nullptr, nullptr);
        }
        const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(o);
        // Without an option the null is passed on. An option that is there but is not complex, or
        // has version 0, is left out, because subControlRect takes only complex options.
        if (!o || complex) {
            for (int cc : {S::CC_SpinBox, S::CC_ComboBox, S::CC_ScrollBar, S::CC_Slider}) {
                // Sub-controls are single bits, so this asks for 1, 2, 4 and so on up to 32768,
                // one at a time, whether or not the control has such a part.
                for (int bit = 0; bit < 16; ++bit)
                    style->subControlRect(S::ComplexControl(cc), complex, S::SubControl(1u << bit), nullptr);
            }
        }
    }
}

TEST_F(ModernStyleRobustnessTest, ExtremeFieldsStayInBounds)
{
    QWidget widget;
    widget.resize(60, 30);
    Style::DualSliderStyleOption dual;
    dual.rect = QRect(0, 0, 60, 30);
    // The values sit at both ends of int: adding to INT_MAX or negating INT_MIN overflows, and
    // right minus left does not fit either. Drawing has to limit them before it calculates.
    dual.leftPosition = INT_MAX;
    dual.rightPosition = INT_MIN;
    dual.halfHandle = INT_MIN;
    dual.otherHalf = INT_MAX;
    dual.handleWidth = INT_MAX;
    Style::ColorSliderStyleOption colour;
    colour.rect = dual.rect;
    colour.value = INT_MAX;
    colour.halfHandle = INT_MAX;
    Style::ZenfaTitleStripOption strip;
    strip.rect = dual.rect;
    strip.headerHeight = INT_MIN;
    strip.roundedTop = true;
    QStyleOptionSlider bar;
    bar.rect = dual.rect;
    // The range from INT_MIN to INT_MAX is 4294967295, about twice what an int holds, so maximum
    // minus minimum needs a wider type.
    bar.minimum = INT_MIN;
    bar.maximum = INT_MAX;
    bar.pageStep = INT_MAX;
    bar.sliderPosition = INT_MAX;
    bar.subControls = QStyle::SC_All;
    bar.state = QStyle::State_Enabled;
    // Each control gives the painter back as it found it (the title strip keeps its bold title
    // font on it, as its drawing rule says) and places its parts at sane coordinates: no overflow
    // wraps a handle into a far-off rectangle.
    const std::pair<QStyle::ComplexControl, const QStyleOptionComplex*> controls[] = {
        {Style::CC_ZenfaDualSlider, &dual},
        {Style::CC_ZenfaColorSlider, &colour},
        {Style::CC_ZenfaTitleStrip, &strip},
        {QStyle::CC_ScrollBar, &bar},
        {QStyle::CC_Slider, &bar}};
    // The 60 by 30 rectangle grown by 1000 on each side reaches from (-1000, -1000) to (1059,
    // 1029). That leaves room for parts slightly outside the control, while a wrapped position
    // near two thousand million falls far beyond it.
    const QRect reach = dual.rect.adjusted(-1000, -1000, 1000, 1000);
    // The loop variable hides the fixture's member, hence this->style. The first style belongs to
    // QApplication; the second is never installed, so the loop deletes it itself after its round.
    for (auto* style : {static_cast<QStyle*>(this->style), static_cast<QStyle*>(new Style::ZenfaStyle)}) {
        for (const auto& [control, option] : controls) {
            SCOPED_TRACE(testing::Message()
                         << style->metaObject()->className() << " control " << int(control));
            QFont kept;
            // The names control and option come from a structured binding, which a lambda cannot
            // capture directly in C++17, so they are copied into captures of their own.
            vftest::paintKeepingPainter(
                QSize(80, 50),
                [&, control = control, option = option](QPainter& p) {
                    style->drawComplexControl(control, option, &p, &widget);
                },
                control == Style::CC_ZenfaTitleStrip ? &kept : nullptr);
            for (int bit = 0; bit < 16; ++bit) {
                const QRect r =
                    style->subControlRect(control, option, QStyle::SubControl(1u << bit), &widget);
                EXPECT_TRUE(r.isNull() || (r.width() >= 0 && r.height() >= 0 && reach.contains(r)))
                    << "sub-control " << bit << ": " << r.x() << ", " << r.y() << " " << r.width() << " x "
                    << r.height();
            }
        }
        if (style != this->style)
            delete style;
    }
}

// Each own element and complex control from its option as its widget fills it: the modern and
// the classic style both draw it and leave the option as it was.
TEST_F(ModernStyleRobustnessTest, OwnElementsRoundTripUnderBothStyles)
{
    QWidget widget;
    widget.resize(90, 70);
    auto* dock = new QWidget(&widget);
    dock->setContentsMargins(1, 1, 1, 1);
    // The layout is declared after the widget and so destroyed before it. The widget therefore
    // never tries to delete this stack object as its child, while dock is on the heap and goes
    // with the widget.
    QHBoxLayout layout(&widget);
    layout.addWidget(dock);
    // The widget is never shown, so the layout has to be run by hand; otherwise the dock would
    // still have its default geometry when the separators are drawn.
    layout.activate();
    // The item belongs to the layout. The separators option only borrows the pointer, so the
    // layout must outlive every drawing below.
    QLayoutItem* item = layout.itemAt(0);

    Style::ZenfaColorButtonOption colourButton;
    colourButton.initFrom(&widget);
    colourButton.swatchRect = QRect(0, 0, 40, 24);
    colourButton.color = QColor(255, 0, 0);
    colourButton.alpha = 255;
    colourButton.animating = true;
    colourButton.dashPen = QPen(Qt::black, 1, Qt::DashLine);
    colourButton.dashOffset = 3;
    Style::ZenfaTabButtonOption tabButton;
    tabButton.initFrom(&widget);
    tabButton.checked = true;
    tabButton.enabled = true;
    tabButton.text = QStringLiteral("Tab");
    Style::ZenfaToolPaletteBackgroundOption palette;
    palette.initFrom(&widget);
    palette.handle = true;
    QStyleOptionFrame frame;
    frame.initFrom(&widget);

    Style::ZenfaNewsButtonOption news;
    news.initFrom(&widget);
    // Added after initFrom, which sets the state from the widget and would overwrite a flag set
    // earlier. The other fields are filled after it for the same reason.
    news.state |= QStyle::State_HasFocus;
    QPixmap bell(16, 16);
    bell.fill(Qt::red);
    news.icon = QIcon(bell);
    news.highlighted = true;
    Style::ZenfaDockSeparatorsOption separators;
    separators.initFrom(&widget);
    // Two lists hold the real item and two hold a null one, so the drawing has to skip null
    // entries and still find something to paint.
    separators.listA = {item};
    separators.listB = {nullptr};
    separators.listC = {item};
    separators.listD = {nullptr};
    Style::ZenfaDockAreaFrameOption area;
    area.initFrom(&widget);
    area.dockArea = Qt::LeftDockWidgetArea;
    area.leftEdge = 1;
    area.rightEdge = 1;
    area.tabArea = QRect(0, 40, 90, 20);
    Style::ZenfaCutCornerFrameOption corner;
    corner.initFrom(&widget);
    Style::ZenfaTitleStripOption strip;
    strip.initFrom(&widget);
    strip.headerHeight = 24;
    strip.showTitle = 1;
    strip.roundedTop = true;
    strip.bottomLine = true;
    strip.title = QStringLiteral("Layers");
    Style::ZenfaColorSwatchesOption swatches;
    swatches.initFrom(&widget);
    swatches.foreground = Qt::red;
    swatches.background = Qt::blue;
    Style::ColorSliderStyleOption colour;
    colour.initFrom(&widget);
    colour.value = 30;
    colour.halfHandle = 4;
    colour.grooveBrush = QBrush(Qt::green);
    Style::DualSliderStyleOption dual;
    dual.initFrom(&widget);
    // Both groove brushes are transparent and leave no mark, so the pixels counted for this
    // control have to come from its other parts.
    dual.grooveBrush = QBrush(Qt::transparent);
    dual.lightGrooveBrush = QBrush(Qt::transparent);
    dual.halfHandle = 5;
    dual.otherHalf = 5;
    dual.leftPosition = 20;
    dual.rightPosition = 60;
    dual.handleWidth = 10;

    struct Control {
        QStyle::ComplexControl control;
        const QStyleOptionComplex* option;
    };
    // The table keeps pointers to the options above, filled once before the loop, so both styles
    // draw from the same data. The two swatch controls share one option.
    const Control complexControls[] = {{Style::CC_ZenfaNewsButton, &news},
                                       {Style::CC_ZenfaDockSeparators, &separators},
                                       {Style::CC_ZenfaDockAreaFrame, &area},
                                       {Style::CC_ZenfaCutCornerFrame, &corner},
                                       {Style::CC_ZenfaTitleStrip, &strip},
                                       {Style::CC_ZenfaColorSwatches, &swatches},
                                       {Style::CC_ZenfaCompactColorSwatches, &swatches},
                                       {Style::CC_ZenfaColorSlider, &colour},
                                       {Style::CC_ZenfaDualSlider, &dual}};
    struct Element {
        QStyle::ControlElement element;
        const QStyleOption* option;
    };
    const Element elements[] = {{Style::CE_ZenfaToolPaletteBackground, &palette},
                                {Style::CE_ZenfaPanelFrame, &frame},
                                {Style::CE_ZenfaColorButton, &colourButton},
                                {Style::CE_ZenfaTabButton, &tabButton}};

    for (bool modern : {true, false}) {
        QStyle* style = modern ? static_cast<QStyle*>(new Style::ModernGray) : new Style::ZenfaStyle;
        // Installing the style deletes the one before it, in the first round the fixture's own.
        // The local variable hides the member, which must not be used from here on.
        QApplication::setStyle(style);
        for (const Control& c : complexControls) {
            // The canvas is as large as the widget, and initFrom took each option's rectangle from
            // the widget, so the drawing fits the picture.
            const QImage image = vftest::paintKeepingOption(*c.option, QSize(90, 70), [&](QPainter& p) {
                style->drawComplexControl(QStyle::ComplexControl(c.control), c.option, &p, &widget);
            });
            // Only asks that something was painted. The look is not compared here, so a colour may
            // change without failing this test, but a control that rejects its own option does not
            // pass.
            EXPECT_GT(vftest::countOther(image, Qt::white), 0)
                << "control " << c.control << " modern " << modern;
        }
        for (const Element& e : elements) {
            const QImage image = vftest::paintKeepingOption(*e.option, QSize(90, 70), [&](QPainter& p) {
                style->drawControl(QStyle::ControlElement(e.element), e.option, &p, &widget);
            });
            EXPECT_GT(vftest::countOther(image, Qt::white), 0)
                << "element " << e.element << " modern " << modern;
        }
    }
}

} // namespace
