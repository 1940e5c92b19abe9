// The five simple adjustment panels over a small workspace: the one undo step an edit ends in,
// the command it records, what each control writes into the working record, what the panels show
// of stored values, the Threshold histogram picture and the preset bar driven by keys.

#include "panels/adjustments/Adj_BlackAndWhiteUI.h"
#include "panels/adjustments/Adj_BrightnessContrastUI.h"
#include "panels/adjustments/Adj_HueSaturationUI.h"
#include "panels/adjustments/Adj_PosterizeUI.h"
#include "panels/adjustments/Adj_ThresholdUI.h"
#include "panels/adjustments/Adj_VibranceSaturationUI.h"
#include "panels/adjustments/ColorBalanceUI.h"
#include "panels/adjustments/GradientMapNoiseUI.h"
#include "panels/adjustments/GradientMapSolidUI.h"
#include "panels/adjustments/PhotoFilterUI.h"
#include "panels/adjustments/SelectiveColorUI.h"

#include "AdjustmentScene.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/PointerScript.h"
#include "support/StyleFixture.h"
#include "widgets/GrayMixer.h"
#include "widgets/HueSaturationWidget.h"
#include "widgets/Param.h"
#include "widgets/ParamDbl.h"
#include "widgets/ZenfaSpinBoxDbl.h"
#include "workspace/WorkSpace.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

// Runs each adjustment panel against a small document and checks the layer, the undo tree, the
// recorded command and the picture it leaves behind. The table in kinds() reduces a panel to a
// factory, an edit and a reader, so the first two tests can put every kind through the same
// scripts. A panel's life has a fixed order: build it over the scene's layer, start it with the
// workspace, edit its controls, then accept with true to keep or false to cancel. Registration
// happens here, during static initialisation, so it is done before a test body asks a layer for
// its panel.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using vftest::adjustedDocument;
using vftest::kAlphaBit;
using vftest::Scene;
using Zenfa::GUI::Param;
using Zenfa::GUI::ParamDbl;

namespace {

// One panel kind: its adjustment, a user change of a control (and the change back), and the
// stored value that change shows in.
struct Kind {
    const char* name;
    // Returns a fresh adjustment on each call, so no scene inherits an edit made in an earlier
    // one.
    std::function<Adjustment::ptr_t()> make;
    // With back false it must produce the after value, and with back true it must restore exactly
    // the before value, or the ChangeAndBack script would end with a real difference.
    std::function<void(QWidget&, bool back)> change;
    std::function<double(const Adjustment&)> value;
    // Must equal what a newly constructed adjustment holds. Both values are compared exactly, so
    // each has to be written as the stored type represents it.
    double before;
    double after;
    // A key the recorded command holds.
    const char* commandKey;
};

// The cast is unchecked: A must be the concrete type that the same table entry makes, and a
// mismatch is undefined behaviour. The result refers into the argument and lives no longer than it
// does.
template <class A> const A& as(const Adjustment& a)
{
    return static_cast<const A&>(a);
}

// The list is built on the first call and then shared, so the references the loops hold stay valid
// for the whole run.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list = {
        {"Black & White", [] { return Adjustment::ptr_t(new Adjustment_BlackAndWhite); },
         [](QWidget& p, bool back) {
             auto* mixer = p.findChild<Zenfa::GUI::GrayMixer*>(QStringLiteral("vGrayMixer"));
             auto values = mixer->values();
             // Index 1 here is key 2 in the command path, because the recorded mixer keys count
             // from one while the array counts from zero.
             values[1] = back ? 0.5f : 1.25f;
             mixer->setValues(values);
             // The signal is emitted by hand, so the edit does not depend on setValues announcing
             // it.
             emit mixer->changed();
         },
         [](const Adjustment& a) { return double(as<Adjustment_BlackAndWhite>(a).Params.MixerParams[1]); },
         0.5, 1.25, "SetAdjustLayerParams/BlackAndWhite/MixerParams/2/V"},
        {"Brightness/Contrast", [] { return Adjustment::ptr_t(new Adjustment_BrightnessContrast); },
         [](QWidget& p, bool back) {
             p.findChild<ParamDbl*>(QStringLiteral("vBrightness"))->SetValue(back ? 0.0 : 25.5);
         },
         [](const Adjustment& a) { return as<Adjustment_BrightnessContrast>(a).Params.Brightness; }, 0.0,
         25.5, "SetAdjustLayerParams/BrightnessContrast/Brightness"},
        {"Posterize", [] { return Adjustment::ptr_t(new Adjustment_Posterize); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("vSample"))->SetValue(back ? 32 : 7);
         },
         [](const Adjustment& a) { return double(as<Adjustment_Posterize>(a).Params.Sample); }, 32, 7,
         "SetAdjustLayerParams/Posterize/Sample"},
        {"Threshold", [] { return Adjustment::ptr_t(new Adjustment_Threshold); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("vThreshold"))->SetValue(back ? 50 : 71);
         },
         [](const Adjustment& a) { return double(as<Adjustment_Threshold>(a).Params.Threshold); }, 50, 71,
         "SetAdjustLayerParams/Threshold/Threshold"},
        {"Vibrance/Saturation", [] { return Adjustment::ptr_t(new Adjustment_VibranceSaturation); },
         [](QWidget& p, bool back) {
             p.findChild<ParamDbl*>(QStringLiteral("vSaturation"))->SetValue(back ? 0.0 : -40.5);
         },
         [](const Adjustment& a) { return as<Adjustment_VibranceSaturation>(a).Saturation; }, 0.0, -40.5,
         "SetAdjustLayerParams/VibranceSaturation/Saturation"},
        {"Hue/Saturation", [] { return Adjustment::ptr_t(new Adjustment_HueSaturation); },
         [](QWidget& p, bool back) {
             // The control works in whole percent and the record in fractions, so 40 is stored as
             // 0.4f. The expected value is written double(0.4f) because the float widens to about
             // 0.400000006, which is not equal to the double 0.4.
             p.findChild<Param*>(QStringLiteral("paramSaturation"))->SetValue(back ? 0 : 40);
         },
         [](const Adjustment& a) {
             // Entries[0] is recorded under Params/1, again counting from one in the command.
             return double(as<Adjustment_HueSaturation>(a).Params.Entries[0].Saturation);
         },
         0.0, double(0.4f), "SetAdjustLayerParams/HueSaturation/Params/1/Saturation"},
        {"Selective Colour", [] { return Adjustment::ptr_t(new Adjustment_SelectiveColor); },
         [](QWidget& p, bool back) {
             // 25 is stored as 0.25, which a float holds exactly, so the expected value needs no
             // cast through float as 0.4 does.
             p.findChild<Param*>(QStringLiteral("paramCyan"))->SetValue(back ? 0 : 25);
         },
         [](const Adjustment& a) { return double(as<Adjustment_SelectiveColor>(a).Params.Ranges[0].Cyan); },
         0.0, 0.25, "SetAdjustLayerParams/SelectiveColor/Reds/Cyan"},
        {"Photo Filter", [] { return Adjustment::ptr_t(new Adjustment_PhotoFilter); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("vCoefLightness"))->SetValue(back ? 50 : 70);
         },
         [](const Adjustment& a) { return double(as<Adjustment_PhotoFilter>(a).Params.coef_lightness); }, 50,
         70, "SetAdjustLayerParams/PhotoFilter/coef_lightness"},
        {"Colour Balance", [] { return Adjustment::ptr_t(new Adjustment_ColorBalance); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("ap_mg2"))->SetValue(back ? 0 : 30);
         },
         [](const Adjustment& a) {
             return double(as<Adjustment_ColorBalance>(a).Params.Midtones_Magenta_Green);
         },
         0, 30, "SetAdjustLayerParams/ColorBalance/Midtones_Magenta_Green"},
        {"Noise Gradient Map", [] { return Adjustment::ptr_t(new Adjustment_GradientMapNoise); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("vRoughness"))->SetValue(back ? 50 : 20);
         },
         [](const Adjustment& a) { return double(as<Adjustment_GradientMapNoise>(a).Params.Roughness); }, 50,
         20, "SetAdjustLayerParams/GradientMapNoise/Roughness"},
        {"Solid Gradient Map", [] { return Adjustment::ptr_t(new Adjustment_GradientMapSolid); },
         [](QWidget& p, bool back) {
             p.findChild<Param*>(QStringLiteral("vSmoothness"))->SetValue(back ? 100 : 40);
         },
         [](const Adjustment& a) { return double(as<Adjustment_GradientMapSolid>(a).Params.Smoothness); },
         100, 40, "SetAdjustLayerParams/GradientMapSolid/Smoothness"},
    };
    return list;
}

class AdjustmentPanelsTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before app is used.
        StyleFixture::SetUp();
        // The tests compare visible text such as "Default", "Custom" and "Adjustment Property", so
        // the language has to be fixed whatever the machine's locale is.
        app->switchLanguage(QStringLiteral("en"));
    }
};

// Crosses every kind with four scripts. Only Change may leave an undo step; the other three must
// leave both the history and the stored value as they were.
TEST_F(AdjustmentPanelsTest, AnEditEndsInOneUndoStepOnlyWhenItChangedSomething)
{
    enum class Script { NoChange, ChangeAndBack, Change, Cancelled };
    for (const Kind& kind : kinds()) {
        for (Script script : {Script::NoChange, Script::ChangeAndBack, Script::Change, Script::Cancelled}) {
            SCOPED_TRACE(std::string(kind.name) + " script " + std::to_string(int(script)));
            // Each script gets its own scene, so the undo count starts from an empty history and
            // can be compared with 0 or 1 directly.
            Scene scene(adjustedDocument(kind.make()));
            // The panel is created without a parent, so the unique_ptr is its sole owner. It is
            // declared after the scene and is therefore destroyed before the layer and workspace
            // it works on.
            std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
            ASSERT_TRUE(panel);
            // Before start nothing reaches the document.
            QMetaObject::invokeMethod(panel.get(), "OnLayerInvalidate");
            // The invalidate above came before start, so the stored value must still be the
            // default.
            EXPECT_EQ(kind.value(scene.adjustment()), kind.before);
            // The slot is called by name so that one loop can drive every panel class through the
            // base pointer. Qt matches the argument by its type name, so the text in Q_ARG must
            // agree with the slot's declaration, namespaces included.
            QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
            if (script != Script::NoChange)
                kind.change(*panel, false);
            if (script == Script::ChangeAndBack)
                kind.change(*panel, true);
            // Cancelled is checked here as well: the edit has to reach the document before
            // accept(false), otherwise the later check for the old value would pass without
            // anything having been rolled back.
            if (script == Script::Change || script == Script::Cancelled) {
                EXPECT_EQ(kind.value(scene.adjustment()), kind.after)
                    << "the working document shows the change";
            }
            // ChangeAndBack passes true like Change does, so the missing undo step must come from
            // the values being equal and not from a cancel.
            QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, script != Script::Cancelled));
            // Holds for all four scripts: a transaction left open would swallow whatever the
            // workspace does next.
            EXPECT_FALSE(scene.ws.InTransaction());
            if (script != Script::Change) {
                EXPECT_EQ(scene.undoSteps(), 0u);
                EXPECT_EQ(kind.value(scene.adjustment()), kind.before);
                continue;
            }
            ASSERT_EQ(scene.undoSteps(), 1u);
            EXPECT_EQ(scene.lastStep(), QStringLiteral("Adjustment Property"));
            EXPECT_EQ(kind.value(scene.adjustment()), kind.after);
            // A change after accept is not written anywhere.
            kind.change(*panel, true);
            // For Brightness, the control has just gone back to 0.0 while the layer must stay at
            // 25.5.
            EXPECT_EQ(kind.value(scene.adjustment()), kind.after);
            // Undo and redo must move the value between before and after, for Threshold 50 and 71.
            // The adjustment is fetched from the scene anew for each check instead of keeping a
            // reference across the step.
            scene.ws.Undo();
            EXPECT_EQ(kind.value(scene.adjustment()), kind.before);
            scene.ws.Redo();
            EXPECT_EQ(kind.value(scene.adjustment()), kind.after);
        }
    }
}

TEST_F(AdjustmentPanelsTest, AcceptRecordsTheAdjustmentsKeysWhileRecording)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Scene scene(adjustedDocument(kind.make()));
        std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
        // Set before start, so the whole session from start to accept runs with recording on.
        panel->recording = true;
        std::vector<std::pair<std::string, QVariant>> log;
        QObject::connect(panel.get(), &BaseAutomationUI::WriteCommand,
                         [&](const char* tag, WorkSpace* ws, SettingsGroupRO* params) {
                             EXPECT_EQ(ws, &scene.ws);
                             // The value is read while the signal is being delivered, so params is
                             // not needed afterwards. section drops the first part of the key,
                             // which is the tag: "SetAdjustLayerParams/Threshold/Threshold" is
                             // looked up as "Threshold/Threshold".
                             log.emplace_back(
                                 tag,
                                 params ? params->value(QString::fromLatin1(kind.commandKey).section('/', 1))
                                        : QVariant());
                         });
        QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
        kind.change(*panel, false);
        QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, true));
        // Exactly one command per accepted edit. The assertion also guards the log[0] reads below.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].first, "SetAdjustLayerParams");
        // A missing key or null params would read as 0.0, and no kind has 0 as its after value, so
        // that cannot pass unnoticed.
        EXPECT_DOUBLE_EQ(log[0].second.toDouble(), kind.after);
    }
}

TEST_F(AdjustmentPanelsTest, StoredValuesReachTheControlsThroughDefinedConversions)
{
    struct Case {
        const char* name;
        float coloration;
        double brightness;
        int shownColoration;
        double shownBrightness;
    };
    // Converting NaN or an out-of-range float to int is undefined in C++, so the expected results
    // are spelled out. The integer control shows 0 for NaN and for both huge values. The double
    // control shows 0.0 for NaN but stops at 200 or -200, and it rounds 12.34 to one decimal,
    // 12.3.
    const Case cases[] = {
        {"fractions truncate toward zero", 12.7f, 12.34, 12, 12.3},
        {"NaN", std::nanf(""), std::nan(""), 0, 0.0},
        {"huge", 1e30f, 1e300, 0, 200.0},
        {"negative huge", -1e30f, -1e300, 0, -200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw pointer is used to set the stored value before the smart pointer takes ownership
        // below.
        auto* bw = new Adjustment_BlackAndWhite;
        bw->Params.Coloration = c.coloration;
        Scene scene(adjustedDocument(Adjustment::ptr_t(bw)));
        auto panel = std::make_unique<Adj_BlackAndWhiteUI>(scene.layer());
        panel->start(&scene.ws);
        EXPECT_EQ(panel->findChild<Param*>(QStringLiteral("paramColoration"))->Value(), c.shownColoration);
        // The bytes are compared because NaN is unequal to itself, so an ordinary comparison would
        // fail on a record that was kept correctly.
        EXPECT_TRUE(std::memcmp(&panel->WorkingParams().Coloration, &c.coloration, sizeof(float)) == 0)
            << "the record keeps the stored value";
        panel->accept(true);

        auto* bc = new Adjustment_BrightnessContrast;
        bc->Params.Brightness = c.brightness;
        Scene second(adjustedDocument(Adjustment::ptr_t(bc)));
        auto bcPanel = std::make_unique<Adj_BrightnessContrastUI>(second.layer());
        bcPanel->start(&second.ws);
        EXPECT_NEAR(bcPanel->findChild<ParamDbl*>(QStringLiteral("vBrightness"))->Value(), c.shownBrightness,
                    1e-9);
        bcPanel->accept(true);
        // Catches a control that writes its rounded or limited value back: 12.34 shown as 12.3
        // must not become an edit.
        EXPECT_EQ(second.undoSteps(), 0u) << "showing a value changes nothing";
    }
}

TEST_F(AdjustmentPanelsTest, ControlsWriteTheirFieldsAndMarkTheBarCustom)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_BlackAndWhite)));
    Adj_BlackAndWhiteUI bw(scene.layer());
    bw.start(&scene.ws);
    auto* hueSat = bw.findChild<Zenfa::GUI::HueSaturationWidget*>(QStringLiteral("vHueSat"));
    hueSat->setHueSaturation(0.25f, 0.75f);
    emit hueSat->changed();
    EXPECT_EQ(bw.WorkingParams().Hue, 0.25f);
    EXPECT_EQ(bw.WorkingParams().Saturation, 0.75f);
    // The neighbouring field still has its default, so the hue and saturation handler wrote only
    // its own two fields.
    EXPECT_EQ(bw.WorkingParams().MixerParams[0], 0.5f);
    auto* bar = bw.findChild<PresetsUI*>(QStringLiteral("Presets"));
    // State 2 goes together with the "Custom" text, and KeysEditThePanelAndItsPresets relies on it
    // before saving a preset.
    EXPECT_EQ(bar->State(), 2);
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("Custom"));
    bw.accept(false);

    Scene poster(adjustedDocument(Adjustment::ptr_t(new Adjustment_Posterize)));
    Adj_PosterizeUI p(poster.layer());
    p.start(&poster.ws);
    auto* pbar = p.findChild<PresetsUI*>(QStringLiteral("Presets"));
    EXPECT_EQ(pbar->Combo()->currentText(), QStringLiteral("Default"));
    // The spy is attached after start, so updates from loading the controls are not counted.
    QSignalSpy updates(&p, &Adj_PosterizeUI::DefferedUpdate);
    auto* simple = p.findChild<Param*>(QStringLiteral("vSimple"));
    // The row emits its unchanged value as a move would; the panel still reports Custom.
    emit simple->valueChanged(2);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(pbar->Combo()->currentText(), QStringLiteral("Custom"));
    simple->SetValue(5);
    EXPECT_EQ(p.WorkingParams().Simple, 5);
    // Moving one row leaves the other at its default of 32.
    EXPECT_EQ(p.WorkingParams().Sample, 32);
    // Restore defaults goes back to "Default"; a second time does nothing.
    p.OnRestoreDefaults();
    EXPECT_EQ(p.WorkingParams().Simple, 2);
    EXPECT_EQ(simple->Value(), 2);
    EXPECT_EQ(pbar->Combo()->currentText(), QStringLiteral("Default"));
    // Taken after the first restore, so the comparison below isolates the second one, which must
    // not even request an update.
    const int before = updates.count();
    p.OnRestoreDefaults();
    EXPECT_EQ(updates.count(), before);
    p.accept(true);
    // The edit to 5 was undone by restoring the defaults, so accepting finds no difference and
    // adds no step.
    EXPECT_EQ(poster.undoSteps(), 0u);
}

// Typed values, a preset saved from the panel's bar and picked again by keys: each reaches the
// working record and the layer, and the edit still ends in one undo step.
TEST_F(AdjustmentPanelsTest, KeysEditThePanelAndItsPresets)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_BrightnessContrast)));
    Adj_BrightnessContrastUI panel(scene.layer());
    // Key events are sent to the focused widget, so the panel has to be shown and active before
    // anything is typed.
    ASSERT_TRUE(vftest::showActive(&panel));
    panel.start(&scene.ws);
    auto* brightness = panel.findChild<ParamDbl*>(QStringLiteral("vBrightness"));
    vftest::clickToType(brightness->spinBox()->findChild<QAbstractSpinBox*>());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25.5"));
    // The value is committed by Return. The focus widget is looked up again here instead of being
    // remembered from the typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(panel.WorkingParams().Brightness, 25.5);
    EXPECT_EQ(as<Adjustment_BrightnessContrast>(scene.adjustment()).Params.Brightness, 25.5);

    auto* bar = panel.findChild<PresetsUI*>(QStringLiteral("Presets"));
    ASSERT_EQ(bar->State(), 2);
    QTest::mouseClick(panel.findChild<QToolButton*>(QStringLiteral("bnCustomAction")), Qt::LeftButton);
    // A combo box has a line edit only while it is editable, so a null here means the button did
    // not open the name for typing.
    QLineEdit* editor = bar->Combo()->lineEdit();
    ASSERT_NE(editor, nullptr);
    // The selection makes the typed name replace the text already there instead of joining it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Bright"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The store is reached through a shared instance and outlives this panel, which is why the
    // preset is removed at the end of the test.
    Presets* store = PresetsStore<BrightnessContrastRecord>::instance();
    ASSERT_TRUE(store->Contains(QStringLiteral("Bright")));

    panel.OnRestoreDefaults();
    EXPECT_EQ(brightness->Value(), 0.0);
    EXPECT_EQ(as<Adjustment_BrightnessContrast>(scene.adjustment()).Params.Brightness, 0.0);
    // "Default", a separator, "Bright": one step down picks the preset.
    bar->Combo()->setFocus();
    QTest::keyClick(bar->Combo(), Qt::Key_Down);
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("Bright"));
    EXPECT_EQ(panel.WorkingParams().Brightness, 25.5);
    EXPECT_EQ(brightness->Value(), 25.5);
    EXPECT_EQ(as<Adjustment_BrightnessContrast>(scene.adjustment()).Params.Brightness, 25.5);
    // A key the store does not hold gives the defaults.
    panel.Preset_Activated(QStringLiteral("Gone"));
    EXPECT_EQ(panel.WorkingParams().Brightness, 0.0);
    // Brings the value back from 0.0 to 25.5, so there is a net change to accept. The typing, the
    // restore and the preset picks must all fold into the single step counted below.
    panel.Preset_Activated(QStringLiteral("Bright"));
    panel.accept(true);
    EXPECT_EQ(scene.undoSteps(), 1u);
    EXPECT_EQ(as<Adjustment_BrightnessContrast>(scene.adjustment()).Params.Brightness, 25.5);
    store->RemovePreset(QStringLiteral("Bright"));
    store->Flush();
}

// Edits arrive while the render graph's thread renders the layer; the picture at the end is the
// one of the last value, as a document made with it renders.
TEST_F(AdjustmentPanelsTest, AnEditStormEndsInThePictureOfTheLastValue)
{
    Scene scene(adjustedDocument(Adjustment::ptr_t(new Adjustment_BrightnessContrast)));
    Adj_BrightnessContrastUI panel(scene.layer());
    panel.start(&scene.ws);
    auto* contrast = panel.findChild<ParamDbl*>(QStringLiteral("vContrast"));
    for (int i = 0; i < 120; ++i) {
        // Jumps through whole numbers from -150 to 149 without repeating: i = 0 gives -150, 1
        // gives -113, 8 gives 146 and 9 gives -117. Every call is therefore a real change, often a
        // large one.
        contrast->SetValue(double((i * 37) % 300 - 150));
        // Requests the image on every seventh pass, so requests fall between edits at irregular
        // values.
        if (i % 7 == 0)
            scene.ws.ImagePyramid(1);
        // Lets queued updates run between edits instead of piling up until the loop ends.
        QCoreApplication::processEvents();
    }
    // 42 does not occur among the loop's values, so a picture left over from an earlier edit
    // cannot be mistaken for the final one.
    contrast->SetValue(42.0);
    panel.accept(true);
    const std::vector<uint8_t> edited = scene.composite();

    auto* expected = new Adjustment_BrightnessContrast;
    expected->Params.Contrast = 42.0;
    Scene reference(adjustedDocument(Adjustment::ptr_t(expected)));
    EXPECT_EQ(edited, reference.composite());
    Scene plain(adjustedDocument(Adjustment::ptr_t(new Adjustment_BrightnessContrast)));
    // Without this check the equality above would also pass if contrast had no effect on the
    // picture.
    EXPECT_NE(edited, plain.composite()) << "the contrast shows in the picture";
}

// Gray, RGB, Lab and alpha-only planes of two values: the picture has full black columns at the
// drawn channel's two bins and is white elsewhere.
TEST_F(AdjustmentPanelsTest, TheThresholdPictureDrawsTheChannelEachModelChooses)
{
    struct Case {
        const char* name;
        ChannelSet channels;
        // The values of the left and right halves, by channel id.
        std::function<uint8_t(uint32_t, bool)> value;
        int firstBin;
        int secondBin;
        size_t statistics;
    };
    // The Lab case gives only channel 9 two values and fills the others with 128, so drawing the
    // wrong channel would show one column at 128. In the RGB case all three channels carry 30 and
    // 90, so their composite has the same two bins.
    const Case cases[] = {
        {"gray", GraySet | kAlphaBit, [](uint32_t, bool right) { return uint8_t(right ? 200 : 10); }, 10, 200,
         1},
        {"RGB composite", RgbSet, [](uint32_t, bool right) { return uint8_t(right ? 90 : 30); }, 30, 90, 4},
        {"Lab lightness", LabSet,
         [](uint32_t ch, bool right) { return uint8_t(ch == 9 ? (right ? 250 : 5) : 128); }, 5, 250, 3},
        {"alpha only", kAlphaBit | (1u << 14), [](uint32_t, bool right) { return uint8_t(right ? 255 : 77); },
         77, 255, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(c.channels, TypeU8, ISize(8, 2), PixelPlane::ProfilePtr());
        for (uint32_t ch = 1; ch <= 16; ++ch) {
            if (!(c.channels & channelBit(ch)))
                continue;
            const uint8_t left = c.value(ch, false), right = c.value(ch, true);
            // The rectangles are given by their edges and split the 8 x 2 plane into halves of 8
            // pixels each. Equal counts make both bins equally tall, which is why both columns
            // must fill the full height.
            plane.channelForWrite(ch)->fillRect(IRect(0, 0, 4, 2), &left);
            plane.channelForWrite(ch)->fillRect(IRect(4, 0, 8, 2), &right);
        }
        std::vector<Histogram> stats;
        const QImage picture = Adj_ThresholdUI::HistogramPicture(plane, stats);
        // One column for each 8-bit value. The assertion also keeps the pixel reads below inside
        // the image.
        ASSERT_EQ(picture.size(), QSize(256, 128));
        EXPECT_EQ(stats.size(), c.statistics);
        // Mismatches are counted so that a wrong picture gives one failure and not up to 32768 of
        // them.
        int wrong = 0;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 128; ++y) {
                const bool column = x == c.firstBin || x == c.secondBin;
                if (picture.pixel(x, y) != (column ? 0xFF000000u : 0xFFFFFFFFu))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    // Starts with three entries to show that an empty plane clears old statistics as well as
    // returning a null image.
    std::vector<Histogram> stats(3);
    EXPECT_TRUE(Adj_ThresholdUI::HistogramPicture(PixelPlane(), stats).isNull());
    EXPECT_TRUE(stats.empty());
}

// ---- Pictures -----------------------------------------------------------------------------

TEST_F(AdjustmentPanelsTest, LookLikeTheirGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    auto* bw = new Adjustment_BlackAndWhite;
    // The values differ between sliders, so swapped or unread controls change the picture.
    bw->Params.MixerParams = {0.4f, 0.6f, 0.2f, 0.7f, 0.5f, 0.3f};
    bw->Params.Hue = 0.1f;
    bw->Params.Saturation = 0.5f;
    auto* bc = new Adjustment_BrightnessContrast;
    bc->Params.Brightness = 12.5;
    bc->Params.Contrast = -30.0;
    auto* poster = new Adjustment_Posterize;
    poster->Params.Sample = 6;
    auto* vs = new Adjustment_VibranceSaturation;
    vs->Vibrance = 40.0;
    const std::pair<const char*, Adjustment::ptr_t> pictures[] = {
        {"Adj_BlackAndWhiteUI", Adjustment::ptr_t(bw)},
        {"Adj_BrightnessContrastUI", Adjustment::ptr_t(bc)},
        {"Adj_PosterizeUI", Adjustment::ptr_t(poster)},
        {"Adj_ThresholdUI", Adjustment::ptr_t(new Adjustment_Threshold)},
        {"Adj_VibranceSaturationUI", Adjustment::ptr_t(vs)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.first);
        Scene scene(adjustedDocument(p.second));
        std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
        QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
        // The size comes from the panel's own hint, raised to its minimum, so the picture does not
        // depend on a window manager.
        panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()));
        const QImage picture = vftest::grabPage(*panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels/adjustments",
                               vftest::goldenName("Fusion", 1, QString::fromLatin1(p.first))),
            8));
        // Ends the session without keeping anything, before the panel and then the scene are
        // destroyed.
        QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, false));
    }
}

} // namespace
