/*
 * Pins the numbers of the styles' own elements and the way their option types are recognised by
 * qstyleoption_cast. The element test compares fixed values and then whole runs against the
 * toolkit's custom bases. The option tests work from one table, programKinds(), whose entries can
 * create an option and try a cast to it; the first test tries every pair, the second checks what
 * the toolkit's own base types still see. Casting goes by the type and version numbers stored in
 * an option, not by its C++ class, so a reused number would let a style read one option's memory
 * as another's.
 */
#include "styles/StyleElements.h"

#include "support/QtApplication.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Style = Zenfa::Style;

// Two layers of checks: literal values catch a shift of a whole block, while the loops catch an
// element inserted, removed or reordered inside a run. The pixel metrics have only the literal
// checks, as those listed are not consecutive.
TEST(StyleElementsTest, ElementNumbersFollowTheToolkitsCustomBases)
{
    // The numbers are what producers outside the styles send; they must not move.
    EXPECT_EQ(unsigned(Style::PE_ZenfaItemBackground), 0xf000001u);
    // The primitive elements' base has one hexadecimal digit fewer than the other bases: 0xf000000
    // against 0xf0000000.
    EXPECT_EQ(unsigned(Style::PE_ZenfaFloatingFrame), 0xf000006u);
    EXPECT_EQ(unsigned(Style::CE_ZenfaToolPaletteBackground), 0xf0000001u);
    EXPECT_EQ(unsigned(Style::CE_ZenfaPanelFrame), 0xf0000002u);
    EXPECT_EQ(unsigned(Style::CE_ZenfaCustom6), 0xf0000006u);
    EXPECT_EQ(unsigned(Style::CC_ZenfaNewsButton), 0xf0000002u);
    EXPECT_EQ(unsigned(Style::CC_ZenfaColorSlider), 0xf0000009u);
    EXPECT_EQ(unsigned(Style::CC_ZenfaDualSlider), 0xf000000au);
    EXPECT_EQ(unsigned(Style::SE_ZenfaSwatchForeground), 0xf0000001u);
    EXPECT_EQ(unsigned(Style::SE_ZenfaCompactSwatchTopRight), 0xf000000au);
    EXPECT_EQ(unsigned(Style::PM_ZenfaNavigatorSliderWidth), 0xf0000010u);
    EXPECT_EQ(unsigned(Style::PM_ZenfaTopBarHeight), 0xf0000013u);
    EXPECT_EQ(unsigned(Style::PM_ZenfaSpinBoxWidth), 0xf0000018u);
    EXPECT_EQ(unsigned(Style::PM_ZenfaSliderGrooveThickness), 0xf000001cu);

    // The order in this array is the expected numeric order: index 0 is base + 1, and the floating
    // frame at index 5 is base + 6 = 0xf000006.
    const QStyle::PrimitiveElement pe[] = {Style::PE_ZenfaItemBackground, Style::PE_ZenfaNewsItemFrame,
                                           Style::PE_ZenfaToolOutline,    Style::PE_ZenfaToolHighlight,
                                           Style::PE_ZenfaPolygonArrow,   Style::PE_ZenfaFloatingFrame};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(unsigned(pe[i]), unsigned(QStyle::PE_CustomBase) + 1u + unsigned(i));
    const QStyle::ControlElement ce[] = {Style::CE_ZenfaToolPaletteBackground, Style::CE_ZenfaPanelFrame,
                                         Style::CE_ZenfaColorButton,           Style::CE_ZenfaTabButton,
                                         Style::CE_ZenfaColorWidget,           Style::CE_ZenfaCustom6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(unsigned(ce[i]), unsigned(QStyle::CE_CustomBase) + 1u + unsigned(i));
    // Complex controls start at base + 2, not base + 1 like the other runs. The news button at
    // index 0 is therefore 0xf0000002, and the dual slider at index 8 is 0xf000000a.
    const QStyle::ComplexControl cc[] = {
        Style::CC_ZenfaNewsButton,           Style::CC_ZenfaDockSeparators, Style::CC_ZenfaDockAreaFrame,
        Style::CC_ZenfaCutCornerFrame,       Style::CC_ZenfaTitleStrip,     Style::CC_ZenfaColorSwatches,
        Style::CC_ZenfaCompactColorSwatches, Style::CC_ZenfaColorSlider,    Style::CC_ZenfaDualSlider};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(unsigned(cc[i]), unsigned(QStyle::CC_CustomBase) + 2u + unsigned(i));
    const QStyle::SubElement se[] = {
        Style::SE_ZenfaSwatchForeground,        Style::SE_ZenfaSwatchBackground,
        Style::SE_ZenfaSwatchBlackBox,          Style::SE_ZenfaSwatchWhiteBox,
        Style::SE_ZenfaSwatchTopRight,          Style::SE_ZenfaCompactSwatchForeground,
        Style::SE_ZenfaCompactSwatchBackground, Style::SE_ZenfaCompactSwatchBlackBox,
        Style::SE_ZenfaCompactSwatchWhiteBox,   Style::SE_ZenfaCompactSwatchTopRight};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(unsigned(se[i]), unsigned(QStyle::SE_CustomBase) + 1u + unsigned(i));
}

namespace {

// One option kind: how to make it and how to cast to it.
struct Kind {
    // Also the identity of the kind: the cast test decides by comparing names whether a cast
    // should succeed, so names must be unique in the table.
    std::string name;
    // Returns a fresh, default-constructed option behind a base pointer, the way a style receives
    // it.
    std::function<std::shared_ptr<QStyleOption>()> make;
    std::function<bool(const QStyleOption*)> castsTo;
    // Taken from the C++ inheritance, so that it can be held against what the cast reports from
    // the type number.
    bool complex;
};

// Builds the table entry for one option type. The lambdas capture nothing; the type O is fixed by
// the template, so each entry carries its own constructor call and its own cast.
template <class O> Kind kind(const char* name)
{
    // The options have no virtual destructor: the shared pointer deletes each as its own type.
    return {name, [] { return std::shared_ptr<QStyleOption>(new O); },
            [](const QStyleOption* o) { return qstyleoption_cast<const O*>(o) != nullptr; },
            std::is_base_of<QStyleOptionComplex, O>::value};
}

// The sixteen option types under test. An entry added here is checked against all the others in
// both directions without further code.
std::vector<Kind> programKinds()
{
    return {
        kind<Style::ZenfaPolygonToolOption>("ZenfaPolygonToolOption"),
        kind<Style::ZenfaColorButtonOption>("ZenfaColorButtonOption"),
        kind<Style::ZenfaTabButtonOption>("ZenfaTabButtonOption"),
        kind<Style::ZenfaColorSwatchOption>("ZenfaColorSwatchOption"),
        kind<Style::ZenfaToolPaletteBackgroundOption>("ZenfaToolPaletteBackgroundOption"),
        kind<Style::ZenfaCustom6Option>("ZenfaCustom6Option"),
        kind<Style::ZenfaFloatingFrameOption>("ZenfaFloatingFrameOption"),
        kind<Style::ZenfaNewsButtonOption>("ZenfaNewsButtonOption"),
        kind<Style::ZenfaDockSeparatorsOption>("ZenfaDockSeparatorsOption"),
        kind<Style::ZenfaDockAreaFrameOption>("ZenfaDockAreaFrameOption"),
        kind<Style::ZenfaCutCornerFrameOption>("ZenfaCutCornerFrameOption"),
        kind<Style::ZenfaTitleStripOption>("ZenfaTitleStripOption"),
        kind<Style::ZenfaColorSwatchesOption>("ZenfaColorSwatchesOption"),
        kind<Style::ColorSliderStyleOption>("ColorSliderStyleOption"),
        kind<Style::DualSliderStyleOption>("DualSliderStyleOption"),
        kind<Style::ZenfaSliderStyleOption>("ZenfaSliderStyleOption"),
    };
}

} // namespace

// Succeeds only if every option has a type and version pair that no other option's cast accepts.
// With sixteen kinds that is 256 casts, of which the sixteen from a kind to itself must succeed.
TEST(StyleElementsTest, EachOptionCastsFromItselfOnly)
{
    vftest::offscreenApplication<QGuiApplication>(); // the colour button's option holds a pixmap
    const std::vector<Kind> kinds = programKinds();
    // What a careless producer may hand over instead: the toolkit's options of the same shape.
    std::vector<std::pair<std::string, std::shared_ptr<QStyleOption>>> strangers;
    strangers.emplace_back("QStyleOption", std::make_shared<QStyleOption>());
    strangers.emplace_back("QStyleOptionComplex", std::make_shared<QStyleOptionComplex>());
    strangers.emplace_back("QStyleOptionToolButton", std::make_shared<QStyleOptionToolButton>());
    // The closest stranger: ZenfaSliderStyleOption keeps the toolkit's slider type, so only its
    // version 2 stops a plain version 1 slider from passing as one.
    strangers.emplace_back("QStyleOptionSlider", std::make_shared<QStyleOptionSlider>());
    strangers.emplace_back("QStyleOptionFrame", std::make_shared<QStyleOptionFrame>());

    for (const Kind& target : kinds) {
        SCOPED_TRACE(target.name);
        for (const Kind& source : kinds) {
            SCOPED_TRACE("from " + source.name);
            const std::shared_ptr<QStyleOption> o = source.make();
            EXPECT_EQ(target.castsTo(o.get()), source.name == target.name);
        }
        for (const auto& [name, o] : strangers) {
            SCOPED_TRACE("from " + name);
            EXPECT_FALSE(target.castsTo(o.get()));
        }
        // The cast passes null through as null, so a style can test the result once for both a
        // missing and a wrong option.
        EXPECT_FALSE(target.castsTo(nullptr));
    }
}

TEST(StyleElementsTest, OptionsStillReadAsTheirToolkitBases)
{
    vftest::offscreenApplication<QGuiApplication>();
    // The complex options keep the rectangle, state and sub-controls readable by any style.
    for (const Kind& k : programKinds()) {
        SCOPED_TRACE(k.name);
        const std::shared_ptr<QStyleOption> o = k.make();
        // For this target the cast accepts any type number from SO_Complex upwards. A simple
        // option numbered in that range would be read as complex and have sub-controls looked up
        // that it does not hold.
        EXPECT_EQ(qstyleoption_cast<const QStyleOptionComplex*>(o.get()) != nullptr, k.complex);
        // The comparison adds 1 for the slider only, giving version 2 there and version 1
        // elsewhere.
        EXPECT_EQ(o->version, 1 + (k.name == "ZenfaSliderStyleOption"));
        // The slider is left out because it keeps SO_Slider, which lies below the custom range.
        if (k.complex && k.name != "ZenfaSliderStyleOption") {
            EXPECT_GT(o->type, int(QStyleOption::SO_ComplexCustomBase));
        }
    }
    // The news button keeps the type its producers send; the slider with its groove brush stays a
    // slider for the common style, marked by its version.
    EXPECT_EQ(Style::ZenfaNewsButtonOption().type, QStyleOption::SO_ComplexCustomBase + 1);
    Style::ZenfaSliderStyleOption slider;
    EXPECT_EQ(slider.type, int(QStyleOption::SO_Slider));
    EXPECT_EQ(slider.version, 2);
    // The cast accepts a version equal to or higher than the target's, so version 2 still reads as
    // the toolkit's version 1 slider.
    EXPECT_NE(qstyleoption_cast<const QStyleOptionSlider*>(&slider), nullptr);
    // Untouched, the brush is a solid one with a transparent colour, not an empty brush; code that
    // tests only the brush style would take it as set.
    EXPECT_EQ(slider.grooveBrush.style(), Qt::SolidPattern);
    EXPECT_EQ(slider.grooveBrush.color(), QColor(Qt::transparent));
    EXPECT_EQ(Style::DualSliderStyleOption().reserved, 3);

    // A copy keeps its type and fields.
    Style::ZenfaTitleStripOption strip;
    strip.title = QStringLiteral("Layers");
    strip.headerHeight = 24;
    // Going through a base reference makes the cast do the work, as in a style that is handed a
    // plain QStyleOption.
    const QStyleOption& asBase = strip;
    const auto* back = qstyleoption_cast<const Style::ZenfaTitleStripOption*>(&asBase);
    ASSERT_NE(back, nullptr);
    Style::ZenfaTitleStripOption copy = *back;
    EXPECT_EQ(copy.title, QStringLiteral("Layers"));
    EXPECT_EQ(copy.headerHeight, 24);
    EXPECT_EQ(copy.type, int(Style::SO_ZenfaTitleStrip));
    Style::ZenfaColorButtonOption button;
    button.alpha = 77;
    const Style::ZenfaColorButtonOption buttonCopy = button;
    EXPECT_EQ(buttonCopy.type, int(Style::SO_ZenfaColorButton));
    EXPECT_EQ(buttonCopy.alpha, 77);
    EXPECT_NE(qstyleoption_cast<const QStyleOptionComplex*>(&buttonCopy), nullptr);
    slider.grooveBrush = QBrush(Qt::red);
    // Assignment and copy construction are separate paths, and both have to end with version 2. A
    // copy that fell back to 1 would no longer cast to its own type, and the groove brush would be
    // lost to the style.
    Style::ZenfaSliderStyleOption sliderCopy;
    sliderCopy = slider;
    EXPECT_EQ(Style::ZenfaSliderStyleOption(slider).version, 2);
    EXPECT_EQ(sliderCopy.version, 2);
    EXPECT_EQ(sliderCopy.grooveBrush.color(), QColor(Qt::red));
}
