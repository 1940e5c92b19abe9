// The panels of the colour adjustments over a small workspace: what each control stores and
// shows back, the hue range strip's fractions, the spectrum strips, the Lab form of the colour
// balance, the random seed, the gradient library and reverse button, the preset records, and the
// panels' pictures.

#include "AdjustmentScene.h"

#include "frame/SettingsColorText.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "panels/PanelRegistry.h"
#include "panels/adjustments/Adj_HueSaturationUI.h"
#include "panels/adjustments/ColorBalanceUI.h"
#include "panels/adjustments/GradientMapNoiseUI.h"
#include "panels/adjustments/GradientMapSolidUI.h"
#include "panels/adjustments/PhotoFilterUI.h"
#include "panels/adjustments/SelectiveColorUI.h"
#include "support/PointerScript.h"
#include "support/StyleFixture.h"
#include "widgets/GradientEdit.h"
#include "widgets/GradientLibrary.h"
#include "widgets/HueSaturationSlider.h"
#include "widgets/Param.h"
#include "widgets/ZenfaDualParam.h"
#include "widgets/ZenfaSpinBox.h"
#include "widgets/colorButton.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

// The comma expression turns the registration call into the initialiser of a bool, so it runs
// during static initialisation, before any test body. Nothing reads the variable, hence
// maybe_unused.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using vftest::adjustedDocument;
using vftest::Scene;
using Zenfa::GUI::HueSaturationSlider;
using Zenfa::GUI::Param;

namespace {

// Held in double, so float(kPi) and radians() round to float just once, at the end. Some tests
// compare stored angles with EXPECT_EQ, which leaves no room for a second rounding.
constexpr double kPi = 3.14159265358979323846;

// Multiplies and divides in double and narrows last: 135 degrees gives about 2.3562.
float radians(double degrees)
{
    return float(degrees * kPi / 180.0);
}

// The base class sets up first, then the language is pinned to English, because the tests compare
// shown texts such as "Blues", "Custom" and "Midtones" literally. A test that switches the
// language has to switch back before it relies on such texts again.
class ColourPanelsTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
    }
};

// Finds a child widget by both type and object name, so a control that changes its class or its
// name in the panel fails here with that name in the message. gtest's ASSERT macros need a
// function returning void, so this one uses EXPECT and still hands the null pointer back to the
// caller.
template <class T> T* child(QWidget& panel, const char* name)
{
    T* found = panel.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads the text the preset bar shows now. The tests use it to tell an untouched record
// ("Default") from an edited one ("Custom").
QString barText(QWidget& panel)
{
    return child<PresetsUI>(panel, "Presets")->Combo()->currentText();
}

// ---- Hue/saturation ---------------------------------------------------------------------------

TEST_F(ColourPanelsTest, HueSaturationOpensOnTheFirstChangedRange)
{
    // Range 5 is given a hue before the panel exists. Entries 0 to 4 keep their defaults, so the
    // panel has to look past the master and four ranges to open on this one.
    auto* a = new Adjustment_HueSaturation;
    a->Params.Entries[5].Hue = 0.3f;
    Scene scene(adjustedDocument(Adjustment::ptr_t(a)));
    Adj_HueSaturationUI panel(scene.layer());
    panel.start(&scene.ws);
    EXPECT_EQ(panel.CurrentRange(), 5);
    EXPECT_EQ(child<QComboBox>(panel, "cbMode")->currentText(), QStringLiteral("Blues"));
    auto* slider = child<HueSaturationSlider>(panel, "rangeSelector");
    EXPECT_TRUE(slider->IsActive());
    // The strip runs over the hue circle as fractions, fraction = degrees / 360 + 0.5. The four
    // bounds of the Blues are 15, 45, 75 and 105 degrees: 15 / 360 + 0.5 = 0.5417, and each
    // further 30 degrees adds 0.0833.
    const float expected[4] = {0.5417f, 0.625f, 0.7083f, 0.7917f};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(slider->Values()[k], expected[k], 1e-4) << k;
    EXPECT_EQ(child<Param>(panel, "paramHue")->Value(), 17) << "0.3 rad is 17.19 degrees";
    panel.accept(false);
}

TEST_F(ColourPanelsTest, HueSaturationMasterHasNoRangeAndRedsWrap)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_HueSaturation)));
    Adj_HueSaturationUI panel(scene.layer());
    panel.start(&scene.ws);
    // The panel gets a size and is shown so that its layout gives the strip real geometry. The
    // mouse positions and the pixel columns below depend on that width.
    panel.resize(300, 160);
    panel.show();
    // Created after start(), so the counts below cover just what the test does to the open panel.
    QSignalSpy updates(&panel, &Adj_HueSaturationUI::DefferedUpdate);
    auto* slider = child<HueSaturationSlider>(panel, "rangeSelector");
    ASSERT_EQ(panel.CurrentRange(), 0);
    EXPECT_FALSE(slider->IsActive());
    // The master ignores the mouse: a drag over the strip changes nothing.
    const std::array<float, 4> before = slider->Values();
    // A whole drag is sent straight to the strip: press at x = 40, move to 90 with the left button
    // held, release. As Qt reports it, the move carries no button of its own but lists the held
    // one, and the release lists none as still held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 4), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
    EXPECT_EQ(slider->Values(), before);
    EXPECT_EQ(updates.count(), 0);

    // Index 0 is the master and index 1 the Reds. Setting the index in code emits
    // currentIndexChanged, and that is enough for the panel to load the other range.
    child<QComboBox>(panel, "cbMode")->setCurrentIndex(1);
    EXPECT_EQ(panel.CurrentRange(), 1);
    EXPECT_EQ(updates.count(), 0) << "choosing a range is no edit";
    EXPECT_TRUE(slider->IsActive());
    // The Reds lie around 180 degrees, where the angle changes sign. 135 degrees gives 0.375 + 0.5
    // = 0.875, while -165 degrees gives -0.4583 + 0.5 = 0.0417, so the third value is smaller than
    // the second. Code that assumes rising values breaks on this range.
    const float reds[4] = {0.875f, 0.9583f, 0.0417f, 0.125f};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(slider->Values()[k], reds[k], 1e-4) << k;
    // The core runs across the strip's right edge and on from the left one.
    QImage strip(slider->size(), QImage::Format_ARGB32);
    // Empty render flags leave out the window background and the children that QWidget::render
    // draws by default, so the pixels read below come from the strip's own painting.
    slider->render(&strip, QPoint(), QRegion(), QWidget::RenderFlags());
    const int w = slider->width();
    // With more than 100 columns, column w - 2 lies past 0.98 of the width and column 1 below
    // 0.01. Both fall inside the core from 0.9583 round to 0.0417, while the middle column at 0.5
    // lies well outside it.
    ASSERT_GT(w, 100);
    EXPECT_EQ(strip.pixel(w - 2, 4), qRgb(120, 120, 120));
    EXPECT_EQ(strip.pixel(1, 4), qRgb(120, 120, 120));
    EXPECT_NE(strip.pixel(w / 2, 4), qRgb(120, 120, 120));

    // The strip's values handed back unchanged are the Reds' angles.
    emit slider->valueChanged();
    const auto& e = panel.WorkingParams().Entries[1];
    EXPECT_NEAR(e.pH0, radians(135), 1e-6);
    EXPECT_NEAR(e.pH1, radians(165), 1e-6);
    EXPECT_NEAR(e.pH2, radians(-165), 1e-6);
    EXPECT_NEAR(e.pH3, radians(-135), 1e-6);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(barText(panel), QStringLiteral("Custom"));
    panel.accept(false);
}

TEST_F(ColourPanelsTest, HueRowStoresRadiansAndRecoloursTheSaturationRow)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_HueSaturation)));
    Adj_HueSaturationUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* hue = child<Param>(panel, "paramHue");
    // Both ends of the row must hit the float nearest to pi exactly, as EXPECT_EQ allows no
    // tolerance. The two ends are the same hue but stay distinct values, so the row can show -180
    // and 180 apart.
    hue->SetValue(-180);
    EXPECT_EQ(panel.WorkingParams().Entries[0].Hue, float(-kPi));
    hue->SetValue(180);
    EXPECT_EQ(panel.WorkingParams().Entries[0].Hue, float(kPi));
    // The colour the saturation row ends in, by hue row value + 180, at the six sector edges and
    // between them.
    struct Case {
        int h;
        QColor colour;
    };
    // Each sector of 60 steps moves one component through 255, and fractions are cut off, not
    // rounded. 30 gives 255 * 30 / 60 = 127.5, so 127; 61 gives 255 - 4.25 = 250.75, so 250; 121
    // gives 4.25, so 4. Both 0 and 360 are pure red.
    const Case cases[] = {{0, QColor(255, 0, 0)},     {30, QColor(255, 127, 0)},  {60, QColor(255, 255, 0)},
                          {61, QColor(250, 255, 0)},  {120, QColor(0, 255, 0)},   {121, QColor(0, 255, 4)},
                          {180, QColor(0, 255, 255)}, {181, QColor(0, 250, 255)}, {240, QColor(0, 0, 255)},
                          {241, QColor(4, 0, 255)},   {300, QColor(255, 0, 255)}, {301, QColor(255, 0, 250)},
                          {360, QColor(255, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(Adj_HueSaturationUI::SaturatedHue(c.h), c.colour) << c.h;
    panel.accept(false);
}

TEST_F(ColourPanelsTest, HueSaturationRowsShowBackEveryValue)
{
    // Each whole value is set on range 3, stored as a float and read back. Going to the master and
    // back makes the row reload from the record, so it can't just keep showing what was typed. A
    // conversion that cuts off where it should round would come back one lower for some values.
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_HueSaturation)));
    Adj_HueSaturationUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* mode = child<QComboBox>(panel, "cbMode");
    mode->setCurrentIndex(3);
    struct Row {
        const char* name;
        int from, to;
    };
    for (const Row& r :
         {Row{"paramHue", -180, 180}, Row{"paramSaturation", -100, 100}, Row{"paramLightness", -100, 100}}) {
        auto* row = child<Param>(panel, r.name);
        // Misses are counted and checked once per row, so a broken conversion gives one failure
        // and not up to 361 of them.
        int wrong = 0;
        for (int v = r.from; v <= r.to; ++v) {
            row->SetValue(v);
            mode->setCurrentIndex(0);
            mode->setCurrentIndex(3);
            wrong += row->Value() != v;
        }
        EXPECT_EQ(wrong, 0) << r.name;
        // Puts the row back to zero before the next one is tried. It also makes the later
        // SetValue(37) on the lightness row a real change.
        row->SetValue(0);
    }
    // The same value again is no edit.
    QSignalSpy updates(&panel, &Adj_HueSaturationUI::DefferedUpdate);
    auto* lightness = child<Param>(panel, "paramLightness");
    lightness->SetValue(37);
    // Repeats the signal with the value already stored. This panel compares before it reports, so
    // the count stays at one, unlike the colour balance panel, which counts each signal from its
    // rows.
    emit lightness->valueChanged(37);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_NEAR(panel.WorkingParams().Entries[3].Lightness, 0.37f, 1e-7);
    // Edits go to the chosen range alone; the master entry keeps its zero.
    EXPECT_EQ(panel.WorkingParams().Entries[0].Lightness, 0.0f);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, HueSaturationResultStripFollowsTheTableOnceAChangeReachesTheLayer)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_HueSaturation)));
    Adj_HueSaturationUI panel(scene.layer());
    panel.start(&scene.ws);
    panel.show();
    auto* result = child<QLabel>(panel, "lblResultColors");
    // A copy of the strip before any edit. It serves as the reference for the origin strip too,
    // which has to match it now and again after the edits.
    const QImage plain = result->pixmap(Qt::ReturnByValue).toImage();
    // 1025 columns let column x stand for hue x / 1024 with both ends included, so columns 0 and
    // 1024 are the same red.
    ASSERT_EQ(plain.size(), QSize(1025, 8));
    EXPECT_EQ(plain.pixel(0, 0), QColor::fromHslF(0.0, 1.0, 0.5).rgb());
    EXPECT_EQ(child<QLabel>(panel, "lblOriginColors")->pixmap(Qt::ReturnByValue).toImage(), plain);

    // A quarter turn of every hue, and a paler master.
    child<Param>(panel, "paramHue")->SetValue(90);
    child<Param>(panel, "paramLightness")->SetValue(40);
    // The table holds one entry per column. Its own copy of the parameters is compared with the
    // working ones first, so the pixels below aren't checked against a table built for older
    // settings.
    const auto table = panel.Precalculation();
    EXPECT_TRUE(table->Params.IsEqual(panel.WorkingParams()));
    const QImage changed = result->pixmap(Qt::ReturnByValue).toImage();
    for (int x : {0, 256, 700, 1024}) {
        const auto& t = table->Table[size_t(x)];
        // Only the master was edited, so each sampled column carries the same shift of 90 degrees,
        // pi / 2.
        EXPECT_NEAR(t[0], kPi / 2, 1e-6);
        // The shift becomes a share of the full turn and is added to the column's own hue. Column
        // 0 gives 0.25 and column 256 gives 0.5. Column 1024 gives 1.25, which must wrap to 0.25,
        // because QColor::fromHslF accepts hues from 0 to 1 only.
        double h = t[0] / (2 * kPi) + x / 1024.0;
        if (h > 1.0)
            h -= 1.0;
        // The lightness shift is mapped from -1..1 to 0..1, with no shift giving 0.5, the
        // lightness of a pure hue. A shift of 0.4 gives 0.4 * 0.5 + 0.5 = 0.7.
        const QColor expected = QColor::fromHslF(h, 1.0, std::clamp(t[2] * 0.5 + 0.5, 0.0, 1.0));
        EXPECT_EQ(changed.pixel(x, 3), expected.rgb()) << x;
    }
    EXPECT_EQ(child<QLabel>(panel, "lblOriginColors")->pixmap(Qt::ReturnByValue).toImage(), plain);
    panel.accept(false);
}

// ---- Selective colour -------------------------------------------------------------------------

TEST_F(ColourPanelsTest, SelectiveColourRowsStoreHundredthsAndShowThemBack)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_SelectiveColor)));
    SelectiveColorUI panel(scene.layer());
    panel.start(&scene.ws);
    EXPECT_EQ(panel.CurrentTone(), 0);
    auto* tone = child<QComboBox>(panel, "cbTone");
    tone->setCurrentIndex(4);
    auto* black = child<Param>(panel, "paramBlack");
    black->SetValue(-100);
    EXPECT_EQ(panel.WorkingParams().Ranges[4].Black, -1.0f);
    int wrong = 0;
    // Leaving tone 4 and coming back reloads the row from the record, as in the hue/saturation
    // round trip. The loop ends on 100, which the checks after it rely on: tone 4 holds exactly
    // 1.0 and its neighbour, tone 5, was visited 201 times without being written.
    for (int v = -100; v <= 100; ++v) {
        black->SetValue(v);
        tone->setCurrentIndex(5);
        tone->setCurrentIndex(4);
        wrong += black->Value() != v;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(panel.WorkingParams().Ranges[4].Black, 1.0f);
    EXPECT_EQ(panel.WorkingParams().Ranges[5].Black, 0.0f);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, SelectiveColourRelativeBoxAndSilentToneChoice)
{
    auto* a = new Adjustment_SelectiveColor;
    // Tones 0 and 7 each change a different colour. After the switch to tone 7, Yellow must show
    // -42 and Magenta 0, which fails if a row keeps the value of the tone left behind.
    a->Params.Ranges[0].Magenta = 0.3f;
    a->Params.Ranges[7].Yellow = -0.42f;
    Scene scene(adjustedDocument(Adjustment::ptr_t(a)));
    SelectiveColorUI panel(scene.layer());
    panel.start(&scene.ws);
    QSignalSpy updates(&panel, &SelectiveColorUI::DefferedUpdate);
    EXPECT_EQ(barText(panel), QStringLiteral("Custom"));
    auto* bar = child<PresetsUI>(panel, "Presets");
    // The bar already reads "Custom", so its text couldn't reveal an edit. Its state is kept and
    // compared as well after the tone is chosen.
    const int state = bar->State();

    child<QComboBox>(panel, "cbTone")->setCurrentIndex(7);
    EXPECT_EQ(child<Param>(panel, "paramYellow")->Value(), -42);
    EXPECT_EQ(child<Param>(panel, "paramMagenta")->Value(), 0);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(bar->State(), state);

    // The object name is looked up exactly as it is spelt in the panel, so it has to change there
    // and here together.
    child<QCheckBox>(panel, "cBoxRealtive")->setChecked(false);
    EXPECT_FALSE(panel.WorkingParams().Relative);
    EXPECT_EQ(panel.WorkingParams().Ranges[7].Yellow, -0.42f);
    EXPECT_EQ(panel.WorkingParams().Ranges[0].Magenta, 0.3f);
    EXPECT_EQ(updates.count(), 1);
    // The edit is on the layer before accept() is called. accept(true) then leaves a single undo
    // step for it.
    EXPECT_FALSE(static_cast<const Adjustment_SelectiveColor&>(scene.adjustment()).Params.Relative);
    panel.accept(true);
    EXPECT_EQ(scene.undoSteps(), 1u);
}

// ---- Photo filter -------------------------------------------------------------------------------

TEST_F(ColourPanelsTest, PhotoFilterModeSwitchesTheEnabledControlsWithOneUpdate)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_PhotoFilter)));
    PhotoFilterUI panel(scene.layer());
    panel.start(&scene.ws);
    QSignalSpy updates(&panel, &PhotoFilterUI::DefferedUpdate);
    auto* list = child<QComboBox>(panel, "cbFilter");
    auto* colour = child<Zenfa::GUI::colorButton>(panel, "photoFilterColor");
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(colour->isEnabled());
    EXPECT_EQ(list->count(), 20);
    // Checking one radio button of a group unchecks the other, so two buttons toggle on one
    // switch. The count of one shows that the panel reports the switch once and not per button.
    child<QRadioButton>(panel, "rbColor")->setChecked(true);
    EXPECT_FALSE(panel.WorkingParams().IsFilter);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(colour->isEnabled());
    EXPECT_EQ(updates.count(), 1);
    child<QRadioButton>(panel, "rbFilter")->setChecked(true);
    EXPECT_TRUE(panel.WorkingParams().IsFilter);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(colour->isEnabled());
    EXPECT_EQ(updates.count(), 2);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, PhotoFilterDefaultPresetAndColourText)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_PhotoFilter)));
    PhotoFilterUI panel(scene.layer());
    panel.start(&scene.ws);
    // The filter is picked before the mode changes, since the list is disabled in colour mode. The
    // stored index must outlive the switch: filterColor is still 6 while the colour is in use.
    child<QComboBox>(panel, "cbFilter")->setCurrentIndex(6);
    child<QRadioButton>(panel, "rbColor")->setChecked(true);
    child<Zenfa::GUI::colorButton>(panel, "photoFilterColor")->setColor(QColor(200, 30, 10));
    EXPECT_EQ(panel.WorkingParams().filterColor, 6);
    EXPECT_EQ(panel.WorkingParams().color1, QColor(200, 30, 10));
    Presets::Preset::ptr_t preset;
    panel.Preset_GetParams(preset);
    SettingsMap map;
    SettingsGroupRW group(&map, QStringLiteral("P"));
    // The preset writes both the colour and the filter index, whichever mode is active, so
    // switching the mode after a load finds the other choice intact. The colour is stored as text
    // in the form colorToText gives.
    preset->Save(group);
    EXPECT_EQ(group.value(QStringLiteral("color1")).toString(), colorToText(QColor(200, 30, 10)));
    EXPECT_EQ(group.value(QStringLiteral("filterColor")).toInt(), 6);

    // Activating the preset by name has to reset the controls along with the record: the mode, the
    // list entry, the colour button, which controls are enabled, and the lightness row.
    panel.Preset_Activated(QStringLiteral("Default"));
    EXPECT_EQ(child<QComboBox>(panel, "cbFilter")->currentText(), QStringLiteral("Warming Filter (85)"));
    EXPECT_TRUE(child<QRadioButton>(panel, "rbFilter")->isChecked());
    EXPECT_EQ(child<Zenfa::GUI::colorButton>(panel, "photoFilterColor")->color(), QColor(128, 128, 128));
    EXPECT_TRUE(child<QComboBox>(panel, "cbFilter")->isEnabled());
    EXPECT_EQ(child<Param>(panel, "vCoefLightness")->Value(), 50);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, PhotoFilterListKeepsItsIndexAcrossALanguageChange)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_PhotoFilter)));
    PhotoFilterUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* list = child<QComboBox>(panel, "cbFilter");
    list->setCurrentIndex(11);
    QSignalSpy updates(&panel, &PhotoFilterUI::DefferedUpdate);
    app->switchLanguage(QStringLiteral("de"));
    // New texts for the list must not move the selection or reach the edit handler. The index, the
    // shown name and the update count are checked together because a list that is cleared and
    // refilled would lose the first and raise the last.
    panel.retranslate();
    EXPECT_EQ(list->currentIndex(), 11);
    // The expected text comes from the same translation lookup and table the panel's names belong
    // to, so the test holds no German wording of its own.
    EXPECT_EQ(list->currentText(), QCoreApplication::translate("PhotoFilter", PhotoFilterTable[11].name));
    EXPECT_EQ(child<QRadioButton>(panel, "rbFilter")->text(),
              QCoreApplication::translate("PhotoFilter", "Filter"));
    app->switchLanguage(QStringLiteral("en"));
    panel.retranslate();
    EXPECT_EQ(list->currentIndex(), 11);
    EXPECT_EQ(updates.count(), 0);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, PhotoFilterStoredIndexOutsideTheListIsNoEdit)
{
    // The list has 20 entries, so valid indices run from 0 to 19. The cases are one below the
    // range, one just past its end and one far outside.
    for (int stored : {-1, 20, 1000}) {
        SCOPED_TRACE(stored);
        auto* a = new Adjustment_PhotoFilter;
        a->Params.filterColor = stored;
        Scene scene(adjustedDocument(Adjustment::ptr_t(a)));
        PhotoFilterUI panel(scene.layer());
        // Created before start(), unlike in most tests here, so that an update sent while the
        // controls are being filled would be counted too.
        QSignalSpy updates(&panel, &PhotoFilterUI::DefferedUpdate);
        panel.start(&scene.ws);
        EXPECT_EQ(child<QComboBox>(panel, "cbFilter")->currentIndex(), -1);
        // The list can show no selection for such an index, but the record keeps the stored number
        // and isn't pulled into range. With nothing changed, accept(true) adds no undo step.
        EXPECT_EQ(panel.WorkingParams().filterColor, stored);
        EXPECT_EQ(updates.count(), 0);
        EXPECT_EQ(barText(panel), QStringLiteral("Custom")) << "the record is not a preset";
        EXPECT_EQ(child<PresetsUI>(panel, "Presets")->State(), 2);
        panel.accept(true);
        EXPECT_EQ(scene.undoSteps(), 0u);
    }
}

// The texts of a row's labels, joined.
QString rowText(QWidget* row)
{
    QStringList texts;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// ---- Colour balance -----------------------------------------------------------------------------

TEST_F(ColourPanelsTest, ColourBalanceInALabDocumentHidesCyanRedAndReadsReversed)
{
    struct Case {
        ChannelSet colours;
        bool lab;
    };
    for (const Case& c : {Case{RgbSet, false}, Case{LabSet, true}}) {
        SCOPED_TRACE(c.lab);
        Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_ColorBalance), c.colours));
        ColorBalanceUI panel(scene.layer());
        panel.start(&scene.ws);
        EXPECT_EQ(panel.IsLab(), c.lab);
        for (int t = 1; t <= 3; ++t) {
            // isHidden() tells whether a widget was hidden explicitly. The panel isn't shown in
            // this test, so isVisible() would be false for every row and prove nothing.
            EXPECT_EQ(child<Param>(panel, QStringLiteral("ap_cr%1").arg(t).toLatin1())->isHidden(), c.lab);
            EXPECT_FALSE(child<Param>(panel, QStringLiteral("ap_mg%1").arg(t).toLatin1())->isHidden());
        }
        EXPECT_EQ(child<QTabWidget>(panel, "tabWidget")->tabText(1), QStringLiteral("Midtones"));
        // Green to magenta and blue to yellow are the a and b axes of Lab. The captions swap their
        // ends there: "Magenta Green" in an RGB document reads "Green Magenta" in a Lab one.
        const QString mg = rowText(child<Param>(panel, "ap_mg2")),
                      yb = rowText(child<Param>(panel, "ap_yb3"));
        EXPECT_EQ(mg, c.lab ? QStringLiteral("Green Magenta") : QStringLiteral("Magenta Green"));
        EXPECT_EQ(yb, c.lab ? QStringLiteral("Blue Yellow") : QStringLiteral("Yellow Blue"));
        // Setting the texts again must pick the Lab captions again and not fall back to the RGB
        // ones.
        panel.retranslate();
        EXPECT_EQ(rowText(child<Param>(panel, "ap_mg2")), mg);
        panel.accept(false);
    }
}

TEST_F(ColourPanelsTest, ColourBalanceEverySliderSignalIsCustomAndTheBoxClickedTwiceGoesBack)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_ColorBalance)));
    ColorBalanceUI panel(scene.layer());
    panel.start(&scene.ws);
    // The mouse clicks below are delivered through QTest, which needs a visible widget, so the
    // test stops here if the panel can't be shown.
    ASSERT_TRUE(vftest::showActive(&panel));
    QSignalSpy updates(&panel, &ColorBalanceUI::DefferedUpdate);
    EXPECT_EQ(barText(panel), QStringLiteral("Default"));
    auto* row = child<Param>(panel, "ap_yb1");
    row->SetValue(-35);
    EXPECT_EQ(panel.WorkingParams().Shadows_Yellow_Blue, -35);
    // Fetches the adjustment from the scene's layer at each call and returns its parameters by
    // value. The first edit detaches the layer, so a reference taken before it could point at the
    // old adjustment.
    const auto& stored = [&] {
        return static_cast<const Adjustment_ColorBalance&>(scene.adjustment()).Params;
    };
    EXPECT_EQ(stored().Shadows_Yellow_Blue, -35);
    row->SetValue(0);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(barText(panel), QStringLiteral("Custom")) << "also back at the layer's value";
    // The row is already at 0 and so is the record, yet the signal still counts: this panel
    // reports each one without comparing values.
    emit row->valueChanged(0);
    EXPECT_EQ(updates.count(), 3);

    auto* box = child<QCheckBox>(panel, "chbPerserveLuminocity");
    // The two clicks raise the count from 3 to 5, one update each, and leave the record equal to
    // the defaults.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(panel.WorkingParams().Preserve_Luminocity);
    EXPECT_TRUE(stored().Preserve_Luminocity);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(panel.WorkingParams().Preserve_Luminocity);
    EXPECT_TRUE(stored() == ColorBalanceParams());
    EXPECT_EQ(updates.count(), 5);
    EXPECT_EQ(barText(panel), QStringLiteral("Custom"));
    panel.accept(true);
    // The history goes by the outcome and not by the updates. After five of them the parameters
    // equal those the panel opened with, so accept(true) adds no step.
    EXPECT_EQ(scene.undoSteps(), 0u);
}

// ---- Noise gradient map -------------------------------------------------------------------------

TEST_F(ColourPanelsTest, NoiseMapDefaultViewAndModelRelabelling)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_GradientMapNoise)));
    GradientMapNoiseUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* model = child<QComboBox>(panel, "cbColorModelType");
    EXPECT_EQ(model->currentText(), QStringLiteral("RGB"));
    EXPECT_EQ(model->count(), 3);
    const char* const rows[3] = {"vChannel1", "vChannel2", "vChannel3"};
    const char* const rgb[3] = {"R:", "G:", "B:"};
    for (int i = 0; i < 3; ++i) {
        auto* row = child<ZenfaDualParam>(panel, rows[i]);
        EXPECT_TRUE(rowText(row).contains(QString::fromLatin1(rgb[i]))) << rowText(row).toStdString();
        EXPECT_EQ(row->minimumBox()->value(), 0);
        EXPECT_EQ(row->maximumBox()->value(), 100);
        // The least gap of 5 bounds each box.
        EXPECT_EQ(row->minimumBox()->maximum(), 95);
        EXPECT_EQ(row->maximumBox()->minimum(), 5);
    }
    EXPECT_EQ(child<Param>(panel, "vRoughness")->Value(), 50);
    EXPECT_FALSE(child<QCheckBox>(panel, "vUseTransparency")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(panel, "chDithering")->isChecked());
    EXPECT_EQ(child<ZenfaSpinBox>(panel, "sBoxSeed")->value(), 0);
    EXPECT_EQ(barText(panel), QStringLiteral("Default"));

    QSignalSpy updates(&panel, &GradientMapNoiseUI::DefferedUpdate);
    // Calls the handler directly with percentages. 10 and 70 must be stored as exactly 0.1f and
    // 0.7f, and the change of colour model afterwards has to leave them alone.
    panel.OnChannel2Changed(10, 70);
    model->setCurrentIndex(1);
    // QComboBox emits activated only on a user's choice, not from setCurrentIndex, so the test
    // sends it itself. With the channel edit before it, that makes two updates.
    emit model->activated(1);
    EXPECT_EQ(panel.WorkingParams().ColorModelType, 1u);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(barText(panel), QStringLiteral("Custom"));
    const char* const hsb[3] = {"H:", "S:", "B:"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rowText(child<ZenfaDualParam>(panel, rows[i])).contains(QString::fromLatin1(hsb[i])));
    EXPECT_EQ(panel.WorkingParams().Channel2Min, 0.1f) << "the bounds stay";
    EXPECT_EQ(panel.WorkingParams().Channel2Max, 0.7f);
    emit model->activated(1);
    EXPECT_EQ(updates.count(), 2) << "the same model again is nothing";
    panel.accept(false);
}

TEST_F(ColourPanelsTest, NoiseMapRandomSeedStaysWithinOneToAThousand)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_GradientMapNoise)));
    GradientMapNoiseUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* button = child<QPushButton>(panel, "btnSeed");
    auto* seed = child<ZenfaSpinBox>(panel, "sBoxSeed");
    int outside = 0, mismatched = 0;
    for (int i = 0; i < 300; ++i) {
        // A default record has seed 0, which lies outside 1 to 1000, so the first click is sure to
        // leave it. Each click must put the same number in the box and in the record.
        button->click();
        outside += seed->value() < 1 || seed->value() > 1000;
        mismatched += panel.WorkingParams().Seed != seed->value();
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(static_cast<const Adjustment_GradientMapNoise&>(scene.adjustment()).Params.Seed, seed->value());
    for (int i = 0; i < 2000; ++i) {
        // Asks the generator directly for 2000 more numbers, without a panel update for each.
        // "outside" goes on from the loop above, where it was found to be zero.
        const int r = GradientMapNoiseUI::RandomSeed();
        outside += r < 1 || r > 1000;
    }
    EXPECT_EQ(outside, 0);
    // The button leaves the process-wide generator, which the noise kernel seeds while rendering,
    // where it was.
    std::srand(4242);
    const int first = std::rand();
    std::srand(4242);
    // The same srand() seed gives the same rand() sequence. If the click drew from that generator
    // or seeded it anew, the next number would differ from "first".
    button->click();
    EXPECT_EQ(std::rand(), first);
    panel.accept(false);
}

// ---- Solid gradient map -------------------------------------------------------------------------

QRgb stopColour(const GradientPoint& p)
{
    return p.Color.toQColor().rgb();
}

TEST_F(ColourPanelsTest, SolidMapReverseTurnsTheGradientAround)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_GradientMapSolid)));
    GradientMapSolidUI panel(scene.layer());
    panel.start(&scene.ws);
    QSignalSpy updates(&panel, &GradientMapSolidUI::DefferedUpdate);
    const GradientData start = panel.WorkingParams().gradient;
    // Reversing mirrors each position to 1 - p and keeps the stops in rising order. The default
    // gradient runs from black at 0 to white at 1, so white has to come first afterwards.
    panel.ReverseButton()->click();
    const auto& points = panel.WorkingParams().gradient.Points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Position, 0.0f);
    EXPECT_EQ(stopColour(points[0]), qRgb(255, 255, 255));
    EXPECT_EQ(points[1].Position, 1.0f);
    EXPECT_EQ(stopColour(points[1]), qRgb(0, 0, 0));
    // The gradient editor has to show the reversed stops as well, not just the record.
    EXPECT_EQ(stopColour(panel.Editor()->Gradient().Points[0]), qRgb(255, 255, 255));
    EXPECT_EQ(barText(panel), QStringLiteral("Custom"));
    panel.ReverseButton()->click();
    GradientMapSolidParams back = panel.WorkingParams();
    // Two reversals must give back exactly the default parameters, so neither the positions nor
    // the other fields may drift.
    EXPECT_TRUE(back == GradientMapSolidParams());
    EXPECT_EQ(updates.count(), 2);
    // Three stops: the middle one keeps its place mirrored.
    GradientPoint middle;
    // 0.25 and its mirror 0.75 are exact in binary floating point, so the position can be compared
    // with EXPECT_EQ. An off-centre stop is needed, as one at 0.5 would look the same unmoved.
    middle.Position = 0.25f;
    middle.Color = ColorExchange(QColor(255, 0, 0));
    auto* a = new Adjustment_GradientMapSolid;
    a->Params.gradient.AddPoint(middle);
    Scene three(adjustedDocument(Adjustment::ptr_t(a)));
    GradientMapSolidUI other(three.layer());
    other.start(&three.ws);
    other.ReverseButton()->click();
    const auto& mirrored = other.WorkingParams().gradient.Points;
    ASSERT_EQ(mirrored.size(), 3u);
    EXPECT_EQ(mirrored[1].Position, 0.75f);
    EXPECT_EQ(stopColour(mirrored[1]), qRgb(255, 0, 0));
    panel.accept(false);
    other.accept(false);
}

TEST_F(ColourPanelsTest, SolidMapSmoothnessAndLibraryPicks)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_GradientMapSolid)));
    GradientMapSolidUI panel(scene.layer());
    panel.start(&scene.ws);
    Zenfa::GUI::GradientLibrary* library = panel.Library();
    ASSERT_NE(library, nullptr);
    // Two user gradients of the working stops, of smoothness 40 and 70.
    GradientData g40;
    g40.Smooth = 40;
    library->SetGradient(g40);
    library->newButton()->click();
    GradientData g70 = g40;
    g70.Smooth = 70;
    library->SetGradient(g70);
    library->newButton()->click();
    int id40 = -1, id70 = -1;
    // Entries with negative ids are passed over. Of the others, smoothness 40 gives id40 and
    // anything else id70, so this works only while the library holds no further entries with ids
    // of 0 or more.
    for (const auto& [id, entry] : library->Entries()) {
        if (id < 0)
            continue;
        (entry.gradient.Smooth == 40 ? id40 : id70) = id;
    }
    ASSERT_GE(id40, 0);
    ASSERT_GE(id70, 0);
    const QString name40 = library->Entries().at(id40).name;

    QSignalSpy updates(&panel, &GradientMapSolidUI::DefferedUpdate);
    // The row feeds two fields, Smoothness and gradient.Smooth, which have to agree. The gradient
    // then equals the first stored one, so the library selects it, and that selection must not
    // come back as a second update.
    child<Param>(panel, "vSmoothness")->SetValue(40);
    EXPECT_EQ(panel.WorkingParams().Smoothness, 40.0f);
    EXPECT_EQ(panel.WorkingParams().gradient.Smooth, 40);
    EXPECT_EQ(library->CurrentName(), name40) << "the equal item is selected";
    EXPECT_EQ(updates.count(), 1);

    // The other direction: a pick in the library sets the row and both smoothness fields. Moving
    // the row would by itself be an edit, so the single extra update shows that the pick doesn't
    // trigger the row's handler on top.
    emit library->GradientSelected(id70);
    EXPECT_EQ(child<Param>(panel, "vSmoothness")->Value(), 70);
    EXPECT_EQ(panel.WorkingParams().Smoothness, 70.0f);
    EXPECT_EQ(panel.WorkingParams().gradient.Smooth, 70);
    EXPECT_EQ(updates.count(), 2);
    emit library->GradientSelected(id70);
    EXPECT_EQ(updates.count(), 2) << "the same item again is nothing";
    emit library->GradientSelected(987654);
    EXPECT_EQ(updates.count(), 2) << "an id without an item picks nothing";
    EXPECT_EQ(panel.WorkingParams().gradient.Smooth, 70);

    // The alpha box twice: back where it was, "Custom" each time.
    auto* alpha = child<QCheckBox>(panel, "cbUseAlpha");
    alpha->click();
    EXPECT_TRUE(panel.WorkingParams().UseAlpha);
    alpha->click();
    EXPECT_FALSE(panel.WorkingParams().UseAlpha);
    EXPECT_EQ(updates.count(), 4);
    panel.accept(false);
}

TEST_F(ColourPanelsTest, SolidMapLibraryIsSharedThroughTheGradientGroup)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_GradientMapSolid)));
    // Held by pointer so that it can be destroyed before the second panel is made. The second
    // panel then has to find the gradient in the settings and can't get it from a library still
    // alive.
    auto first = std::make_unique<GradientMapSolidUI>(scene.layer());
    first->start(&scene.ws);
    const size_t before = first->Library()->Entries().size();
    GradientData red;
    // Turning the end stop red gives the new gradient a mark by which the second panel's library
    // can be searched.
    red.Points[1].Color = ColorExchange(QColor(255, 0, 0));
    first->Library()->SetGradient(red);
    first->Library()->newButton()->click();
    ASSERT_EQ(first->Library()->Entries().size(), before + 1);
    const QStringList stored = app->settings(QStringLiteral("Gradient/GradientLibrary")).childGroups();
    // Expects exactly one stored group, so it also needs the library's settings to hold no user
    // gradient from before.
    EXPECT_EQ(stored.size(), 1) << stored.join(QLatin1Char(',')).toStdString();
    const unsigned stamp =
        app->settings(QStringLiteral("Gradient/GradientLibrary")).value(QStringLiteral("Timestamp")).toUInt();
    EXPECT_GT(stamp, 0u);
    first->accept(false);
    first.reset();

    GradientMapSolidUI second(scene.layer());
    second.start(&scene.ws);
    EXPECT_EQ(second.Library()->Entries().size(), before + 1);
    bool found = false;
    // Ids, stop count and colour are tested together, so neither an entry with a negative id nor a
    // gradient with more stops can pass for the stored one.
    for (const auto& [id, entry] : second.Library()->Entries())
        found |= id >= 0 && entry.gradient.Points.size() == 2 &&
                 stopColour(entry.gradient.Points[1]) == qRgb(255, 0, 0);
    EXPECT_TRUE(found);
    second.accept(false);
    // Removes what was stored under "Gradient", so the red gradient doesn't turn up in a library
    // opened later.
    app->settings(QStringLiteral("Gradient")).remove(QString());
}

// The alpha bit of the invalidation marks the layer's content as moved; the colour channels alone
// leave that mark as it was.
TEST_F(ColourPanelsTest, SolidMapInvalidatesEveryChannelOfTheDocument)
{
    // The colour balance serves as the counter-case: with it the mark must stay clear, which shows
    // that the flag comes from the solid map's wider invalidation and not from any edit.
    for (bool isSolid : {true, false}) {
        SCOPED_TRACE(isSolid);
        Scene scene(adjustedDocument(isSolid ? Adjustment::ptr_t(new Adjustment_GradientMapSolid)
                                             : Adjustment::ptr_t(new Adjustment_ColorBalance)));
        std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
        // The panel is known only by its base class here, so start() is called by name through the
        // meta-object system. The argument type has to be written as the slot declares it.
        QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
        // The first edit detaches the layer; the second one only invalidates it.
        child<Param>(*panel, isSolid ? "vSmoothness" : "ap_cr1")->SetValue(30);
        // Clears the mark that the first edit may have set. The layer is fetched afresh around
        // each step because that edit can have replaced it. The next value, 20, differs from 30,
        // so it is a true second edit.
        scene.layer()->SetFlags(scene.layer()->Flags() & ~std::uint32_t(Layer::Moved));
        child<Param>(*panel, isSolid ? "vSmoothness" : "ap_cr1")->SetValue(20);
        EXPECT_EQ((scene.layer()->Flags() & Layer::Moved) != 0, isSolid);
        QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, false));
    }
}

// ---- Presets of the six kinds --------------------------------------------------------------------

struct PresetKind {
    // One row per adjustment kind, for the round-trip test. "name" must equal the name the store
    // reports. The store and the sample preset are functions, so they are fetched or built when
    // the test asks for them.
    const char* name;
    std::function<Presets*()> store;
    // A preset that differs from the defaults in every field it can.
    std::function<Presets::Preset::ptr_t()> changed;
};

// R appears only inside R::Params, from which the compiler can't deduce it, so callers have to
// name the record type explicitly.
template <class R> Presets::Preset::ptr_t presetOf(const typename R::Params& p)
{
    return Presets::Preset::ptr_t(new AdjustmentPreset<R>(p));
}

const std::vector<PresetKind>& presetKinds()
{
    static const std::vector<PresetKind> kinds = {
        {"HueSaturation", [] { return PresetsStore<HueSaturationRecord>::instance(); },
         [] {
             // pH1 is moved in the same entry as a saturation on purpose. A range with nothing but
             // its bounds changed isn't written, as PresetRecordsKeepTheirQuirks shows, so a moved
             // bound on its own would not survive the round trip.
             HueSaturationRecord::Params p;
             p.Entries[0].Hue = 0.5f;
             p.Entries[2].Saturation = -0.25f;
             p.Entries[2].pH1 = -2.0f;
             p.Entries[6].Lightness = 0.75f;
             return presetOf<HueSaturationRecord>(p);
         }},
        {"SelectiveColor", [] { return PresetsStore<SelectiveColorRecord>::instance(); },
         [] {
             SelectiveColorRecord::Params p;
             p.Relative = false;
             p.Ranges[3].Black = -0.37f;
             p.Ranges[8].Cyan = 1.0f;
             return presetOf<SelectiveColorRecord>(p);
         }},
        {"PhotoFilter", [] { return PresetsStore<PhotoFilterRecord>::instance(); },
         [] {
             PhotoFilterRecord::Params p;
             p.coef_lightness = 12;
             p.color1 = QColor(10, 200, 30);
             p.IsFilter = false;
             // 19 is the last valid index of the 20 filters. It is kept although IsFilter is
             // false, since the record saves both choices.
             p.filterColor = 19;
             p.preserve_luminosity = true;
             return presetOf<PhotoFilterRecord>(p);
         }},
        {"ColorBalance", [] { return PresetsStore<ColorBalanceRecord>::instance(); },
         [] {
             ColorBalanceRecord::Params p;
             p.Shadows_Cyan_Red = -100;
             p.Midtones_Yellow_Blue = 42;
             p.Highlights_Magenta_Green = 7;
             p.Preserve_Luminocity = true;
             return presetOf<ColorBalanceRecord>(p);
         }},
        {"GradientMapNoise", [] { return PresetsStore<GradientMapNoiseRecord>::instance(); },
         [] {
             GradientMapNoiseRecord::Params p;
             p.ColorModelType = 2;
             p.Seed = 777;
             p.Channel1Min = 0.2f;
             p.Channel3Max = 0.55f;
             p.Roughness = 12.0f;
             p.UseTransparency = true;
             p.Dithering = true;
             return presetOf<GradientMapNoiseRecord>(p);
         }},
        {"GradientMapSolid", [] { return PresetsStore<GradientMapSolidRecord>::instance(); },
         [] {
             GradientMapSolidRecord::Params p;
             // The panel keeps Smoothness and gradient.Smooth equal, but they are saved under
             // separate keys. The different values 33 and 61 would expose a load that fills one
             // from the other.
             p.Smoothness = 33.0f;
             p.UseAlpha = true;
             p.gradient.Smooth = 61;
             GradientPoint mid;
             mid.Position = 0.4f;
             mid.Opacity = 55;
             mid.OpacityEnabled = 0;
             mid.Color = ColorExchange(QColor(0, 128, 255));
             p.gradient.AddPoint(mid);
             return presetOf<GradientMapSolidRecord>(p);
         }},
    };
    return kinds;
}

TEST_F(ColourPanelsTest, PresetsOfEachKindRoundTripAndAnEmptyGroupIsTheDefault)
{
    for (const PresetKind& kind : presetKinds()) {
        SCOPED_TRACE(kind.name);
        Presets* store = kind.store();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Name(), QString::fromLatin1(kind.name));
        const Presets::Preset::ptr_t saved = kind.changed();
        // Guards the comparison below: if the sample equalled the defaults, a Load that did
        // nothing would pass as well.
        EXPECT_FALSE(saved->IsDefault());
        SettingsMap map;
        SettingsGroupRW group(&map, QStringLiteral("Preset"));
        saved->Save(group);
        const Presets::Preset::ptr_t loaded = store->CreatePreset();
        EXPECT_TRUE(loaded->IsDefault());
        loaded->Load(SettingsGroupRO(&map, QStringLiteral("Preset")));
        EXPECT_TRUE(loaded->IsEqual(*saved));
        const Presets::Preset::ptr_t empty = store->CreatePreset();
        // This group was not written, so every key is missing and each field has to fall back to
        // its default.
        empty->Load(SettingsGroupRO(&map, QStringLiteral("Nothing")));
        EXPECT_TRUE(empty->IsDefault());
    }
}

TEST_F(ColourPanelsTest, PresetRecordsKeepTheirQuirks)
{
    SettingsMap map;
    // Only bounds changed: no range is written, so loading restores the default bounds.
    HueSaturationRecord::Params bounds;
    bounds.Entries[3].pH0 = 0.1f;
    bounds.Entries[3].pH3 = 0.9f;
    SettingsGroupRW hs(&map, QStringLiteral("hs"));
    AdjustmentPreset<HueSaturationRecord>(bounds).Save(hs);
    EXPECT_EQ(SettingsArrayRO(SettingsGroupRO(&map, QStringLiteral("hs")), QStringLiteral("Params")).size(),
              0);
    AdjustmentPreset<HueSaturationRecord> hsBack;
    hsBack.Load(SettingsGroupRO(&map, QStringLiteral("hs")));
    EXPECT_TRUE(hsBack.IsDefault());

    // Zeros without the relative flag are not the default, and load back without it.
    SelectiveColorRecord::Params absolute;
    // Relative is on by default, and loading falls back to that where a key is missing. The false
    // value must therefore be written out, or the preset would come back as relative.
    absolute.Relative = false;
    AdjustmentPreset<SelectiveColorRecord> sc(absolute);
    EXPECT_FALSE(sc.IsDefault());
    SettingsGroupRW scGroup(&map, QStringLiteral("sc"));
    sc.Save(scGroup);
    // The key is part of the stored format, spelling included. Changing it would make presets
    // already saved lose this flag on loading.
    EXPECT_EQ(scGroup.value(QStringLiteral("Realtive")).toBool(), false);
    AdjustmentPreset<SelectiveColorRecord> scBack;
    scBack.Load(SettingsGroupRO(&map, QStringLiteral("sc")));
    EXPECT_FALSE(scBack.params.Relative);
    EXPECT_FALSE(scBack.IsDefault());

    // The solid map keeps all its keys in the preset's one group.
    SettingsGroupRW solid(&map, QStringLiteral("solid"));
    AdjustmentPreset<GradientMapSolidRecord>().Save(solid);
    EXPECT_EQ(solid.value(QStringLiteral("Smoothness")).toFloat(), 100.0f);
    EXPECT_EQ(solid.value(QStringLiteral("GradientSmooth")).toInt(), 100);
    EXPECT_FALSE(solid.value(QStringLiteral("UseAlpha")).toBool());
    EXPECT_TRUE(solid.childGroups().contains(QStringLiteral("gradientsPoints")));
    EXPECT_FALSE(solid.childGroups().contains(QStringLiteral("GradientMapSolid")));
}

// ---- Pictures -------------------------------------------------------------------------------------

TEST_F(ColourPanelsTest, LookLikeTheirGoldens)
{
    // The pictures depend on the widget style, so it is fixed to Fusion first, and the golden
    // names carry the same style name.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // "make" is a function, so each picture starts from a fresh adjustment. "range" is the index
    // to choose in cbMode, which only the hue/saturation panel needs; -1 leaves the panel as it
    // opens.
    struct Picture {
        const char* name;
        std::function<Adjustment::ptr_t()> make;
        ChannelSet colours;
        int range;
    };
    const Picture pictures[] = {
        {"Adj_HueSaturationUI", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); }, RgbSet, -1},
        {"Adj_HueSaturationUI-Reds", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); }, RgbSet,
         1},
        {"SelectiveColorUI", [] { return Adjustment::ptr_t(new Adjustment_SelectiveColor); }, RgbSet, -1},
        {"PhotoFilterUI", [] { return Adjustment::ptr_t(new Adjustment_PhotoFilter); }, RgbSet, -1},
        {"ColorBalanceUI", [] { return Adjustment::ptr_t(new Adjustment_ColorBalance); }, RgbSet, -1},
        {"ColorBalanceUI-Lab", [] { return Adjustment::ptr_t(new Adjustment_ColorBalance); }, LabSet, -1},
        {"GradientMapNoiseUI", [] { return Adjustment::ptr_t(new Adjustment_GradientMapNoise); }, RgbSet, -1},
        {"GradientMapSolidUI", [] { return Adjustment::ptr_t(new Adjustment_GradientMapSolid); }, RgbSet, -1},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        Scene scene(adjustedDocument(p.make(), p.colours));
        std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
        QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
        if (p.range >= 0)
            child<QComboBox>(*panel, "cbMode")->setCurrentIndex(p.range);
        // Uses the panel's own preferred size, raised to its minimum where that is larger, so the
        // picture's size follows from the layout and not from a number kept here.
        panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()));
        const QImage picture = vftest::grabPage(*panel);
        // The name becomes part of the golden's file name, so two pictures must not share one.
        // That is why the Reds and Lab variants carry a suffix.
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels/adjustments",
                               vftest::goldenName("Fusion", 1, QString::fromLatin1(p.name))),
            8));
        QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, false));
    }
}

} // namespace
