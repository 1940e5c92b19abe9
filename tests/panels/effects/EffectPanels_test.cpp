// The eight layer effect panels over a small workspace: their forms, what they show of an effect,
// what each control writes into the working copy and what accept keeps, records or drops, the
// guards around start and accept, an edit end to end by keys and the mouse against a direct
// render, and their pictures.

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "panels/PanelRegistry.h"
#include "panels/effects/EffectPanel.h"
#include "panels/effects/InnerShadowUI.h"
#include "stylecolors/CustomColor.h"
#include "support/ColorDialogRecorder.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/StyleFixture.h"
#include "widgets/ColorWidget.h"
#include "widgets/Param.h"
#include "widgets/ZenfaAngle.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaSpinBox.h"
#include "workspace/WorkSpace.h"

#include "../../document/SceneGraphTestSupport.h"

// The gallery header names the program's style class without its namespace.
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Runs the panel registration while the program's globals are initialised; the comma expression
// yields true just so that the call has a variable to hang on, which nothing reads. The tests rely
// on it when they ask an effect for its panel. They then follow one path: a Scene attaches a small
// document to a workspace, panelOf builds the panel, start opens a transaction, controls edit the
// working copy, and accept ends it. Comparing the Scene's kept document with the workspace's
// current one shows what was detached, and the undo tree shows what was recorded.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

namespace {

using namespace sgtest;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::ColorWidget;
using Zenfa::GUI::Param;

// The id by which both documents are searched for the edited layer; the background takes id 1.
constexpr std::uint32_t kLayer = 2;
// Two pyramid levels.
constexpr ISize kDoc{96, 80};
const IRect kShape(24, 20, 72, 60);

// A background and the layer kLayer, an opaque square carrying the effects in order.
struct Scene {
    // Takes over the effects: the raw pointers come fresh from new and go straight into reference
    // holders on the layer, so a caller must not delete them. A test may go on using such a
    // pointer while the scene lives, because the kept document holds the layer and its effects.
    explicit Scene(const std::vector<LayerEffect*>& effects) : ws(QThread::NormalPriority, true)
    {
        RasterLayer::ptr_t shape = solidLayer(kLayer, kShape, {40, 90, 160, 255});
        for (LayerEffect* e : effects)
            shape->InsertEffect(Scriptable::ptr_t(e), -1);
        DocumentData::ptr_t d = makeDocument(
            kDoc, {solidLayer(1, IRect(0, 0, kDoc.width, kDoc.height), {200, 190, 180, 255}), shape});
        d->SetChannelSet(0x201C);
        UndoHistory history;
        history.Items.push_back({d, QString()});
        // Drops the local handle, so that the history item is what carries the document into the
        // workspace.
        d.reset();
        ws.SetDocument(history, QStringLiteral("effects"), true);
        // Asks for the same two levels that level() reads later, then lets queued events run, so
        // that the attach has settled before the baseline below is taken.
        ws.ImagePyramid(2);
        QCoreApplication::processEvents();
        // Holding this reference keeps the document from before the edits alive, with its layer
        // and effects. Their addresses therefore stay valid and cannot be reused, which the
        // pointer comparisons in the tests depend on.
        original = ws.Document();
        // Attaching may leave entries under the root, so steps() subtracts this count instead of
        // expecting an empty tree.
        baseSteps = ws.UndoTree().Root()->Branches.size();
    }
    // The layer as it was attached, whatever happens to the workspace since. Equal to working()
    // means that no edit has detached the layer; different means that the working copy has its
    // own.
    Layer* layer() const { return original->FindLayer(kLayer).get(); }
    // Looks the document up anew at each call, because the workspace's current document can change
    // at an edit, a cancel or an undo. A pointer stored from here can go stale after one of those.
    const Layer* working() const { return ws.Document()->FindLayer(kLayer).get(); }
    // Reads the working copy, not the kept document. The index is not checked against the list,
    // and a slot holding something other than a LayerEffect gives null.
    const LayerEffect* effect(int index = 0) const
    {
        return dynamic_cast<const LayerEffect*>(working()->Effects()[std::size_t(index)].get());
    }
    // The steps made since the document was attached.
    std::size_t steps() const { return ws.UndoTree().Root()->Branches.size() - baseSteps; }
    // Needs at least one branch under the root, so the tests check steps() first.
    QString lastStep() const { return ws.UndoTree().Root()->Branches.back().Name; }
    // Fetches the pyramid again at each call and returns the pixels by value, so a picture taken
    // before an edit can be compared with one taken after it.
    std::vector<std::uint8_t> level(int k) { return pixels(PixelPlane(ws.ImagePyramid(2)->level(k))); }

    WorkSpace ws;
    DocumentData::ptr_t original;
    std::size_t baseSteps = 0;
};

// Casts to a reference, so an effect of the wrong class throws std::bad_cast and fails the test
// instead of yielding null. The const_cast lets one helper serve both reading and the few places
// that write through ParamsForEdit; the pointer itself must not be null.
template <class E> E& as(const LayerEffect* e)
{
    return const_cast<E&>(dynamic_cast<const E&>(*e));
}

// Calls the slot by name, as a host that knows just the widget would. Panel and test share a
// thread, so the call is direct and has finished on return. A missing slot fails the assertion,
// which leaves this helper but not the calling test.
void start(QWidget* panel, WorkSpace* ws)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "start", Q_ARG(Zenfa::Document::WorkSpace*, ws)));
}

// Ends what start opened: true keeps the edit as one undo step if the effect differs from the one
// before start, false drops it. Invoked by name for the same reason as start.
void accept(QWidget* panel, bool keep)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "accept", Q_ARG(bool, keep)));
}

// Asks the effect itself for its panel, so the registration is exercised too. The effect comes
// from the kept document and must exist at the index. The caller owns the result, which has no
// parent widget; declare it after the Scene so that it is destroyed before the workspace.
std::unique_ptr<BaseAutomationUI> panelOf(Scene& s, int index = 0)
{
    const auto* e = dynamic_cast<const LayerEffect*>(s.layer()->Effects()[std::size_t(index)].get());
    return std::unique_ptr<BaseAutomationUI>(e->CreateUI(EffectLocation{s.layer(), index}));
}

// What each panel's effect is and which of its controls the tables name.
struct Kind {
    // The class name without its namespace. It is also the window title and part of the golden
    // picture's name, so a change here touches all three.
    const char* panel;
    // Makes a new effect with its default values at each call; the Scene it is passed to becomes
    // its owner.
    std::function<LayerEffect*()> make;
    const char* colour; // the first swatch
    // Null together with numberOf for a panel without such a row, as for the colour overlay; test
    // this one before calling the other.
    const char* number; // a numeric row and its record field
    std::function<int(const LayerEffect*)> numberOf;
};

// The colour of a panel's first swatch in the record.
ColorExchange colourOf(const LayerEffect* e)
{
    // The effect classes keep their records behind differently named accessors and fields, so the
    // class is probed one by one. The colour returned has to be the one that the swatch named in
    // kinds() edits.
    if (auto* x = dynamic_cast<const InnerShadow*>(e))
        return x->Params().OverlayColor;
    if (auto* x = dynamic_cast<const OuterGlow*>(e))
        return x->Params().GlowColor;
    if (auto* x = dynamic_cast<const InnerGlow*>(e))
        return x->Params().GlowColor;
    if (auto* x = dynamic_cast<const ColorOverlay*>(e))
        return x->Params().OverlayColor;
    if (auto* x = dynamic_cast<const Satin*>(e))
        return x->Params().OverlayColor;
    if (auto* x = dynamic_cast<const ColorStroke*>(e))
        return x->params().OverlayColor;
    if (auto* x = dynamic_cast<const DropShadow*>(e))
        return x->GetParams().OverlayColor;
    // Whatever is left is taken to be of the emboss family. Its record has a highlight colour as
    // well, but the table's swatch is shadowColor, so the shadow is returned. An effect class
    // added to kinds() needs its own branch above, or this cast gives null.
    return dynamic_cast<const BaseEmboss*>(e)->Params().ShadowColor;
}

// Built once, at the first call. The order matters: the form test pairs these entries with its own
// table by index. The emboss panel is represented by a Bevel, whose position controls are hidden;
// tests that need the position box make an Emboss instead.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list = {
        {"InnerShadowUI", [] { return new InnerShadow; }, "shadowColor", "slDistance",
         [](const LayerEffect* e) { return dynamic_cast<const InnerShadow*>(e)->Params().Distance; }},
        {"OuterGlowUI", [] { return new OuterGlow; }, "glowColor", "slSpread",
         [](const LayerEffect* e) { return dynamic_cast<const OuterGlow*>(e)->Params().Spread; }},
        {"ColorOverlayUI", [] { return new ColorOverlay; }, "overlayColor", nullptr, nullptr},
        {"SatinUI", [] { return new Satin; }, "satinColor", "slDistance",
         [](const LayerEffect* e) { return dynamic_cast<const Satin*>(e)->Params().Distance; }},
        {"InnerGlowUI", [] { return new InnerGlow; }, "glowColor", "slChoke",
         [](const LayerEffect* e) { return dynamic_cast<const InnerGlow*>(e)->Params().Choke; }},
        {"ColorStrokeUI", [] { return new ColorStroke; }, "satinColor", "slSmooth",
         [](const LayerEffect* e) { return dynamic_cast<const ColorStroke*>(e)->params().Smooth; }},
        {"DropShadowUI", [] { return new DropShadow; }, "shadowColor", "slSpread",
         [](const LayerEffect* e) { return dynamic_cast<const DropShadow*>(e)->GetParams().Spread; }},
        {"EmbossUI", [] { return new Bevel; }, "shadowColor", "slDepth",
         [](const LayerEffect* e) { return dynamic_cast<const BaseEmboss*>(e)->Params().Depth; }},
    };
    return list;
}

// The parameters of every WriteCommand, as flat keys.
struct CommandLog {
    // The connection captures the log by address and has no context object, so the log must be
    // alive whenever the panel emits. Panels emit when recording is switched on, which the tests
    // do themselves.
    void attach(BaseAutomationUI& panel)
    {
        QObject::connect(&panel, &BaseAutomationUI::WriteCommand,
                         [this](const char* tag, WorkSpace*, SettingsGroupRO* params) {
                             // Copies the values out during the signal, so that later checks do
                             // not depend on how long the sender keeps the group. Nested groups
                             // come out as joined keys such as Satin/Distance. A null group is
                             // logged as an empty map and a null tag as an empty string.
                             std::map<QString, QVariant> values;
                             if (params)
                                 for (const QString& key : params->allKeys())
                                     values[key] = params->value(key);
                             commands.push_back({tag ? tag : "", values});
                         });
    }
    std::vector<std::pair<std::string, std::map<QString, QVariant>>> commands;
};

// Gives the tests a fixed language, a fixed style and a colour dialog that is replaced by a
// recorder. The style and the hook are global to the process, so what a test changes has to be put
// back before the next one runs.
class EffectPanelsTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The form test compares captions and tips with English text.
        app->switchLanguage(QStringLiteral("en"));
        // Fusion is the baseline for the frame colour and for the pictures; one test switches to
        // another style and returns here at its end.
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        vftest::ColorDialogRecorder::reset();
        // Must be read before the next line overwrites it, since TearDown restores this value.
        savedHook = ColorWidget::colorDialogHook;
        // With the hook in place a click on a swatch reaches the recorder, which answers at once
        // or not at all, and no dialog waits for a user.
        ColorWidget::colorDialogHook = &vftest::ColorDialogRecorder::hook;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the hook goes back before the recorder is cleared and before the
        // base class takes its own state down.
        ColorWidget::colorDialogHook = savedHook;
        vftest::ColorDialogRecorder::reset();
        StyleFixture::TearDown();
    }
    Zenfa::GUI::ColorDialogHook savedHook = nullptr;
};

// Searches the whole tree below the panel, so controls nested inside rows are found too. Null
// means that no child has both this name and this class; some tests use that to tell which kind of
// row a panel has.
template <class W> W* child(QWidget& panel, const char* name)
{
    return panel.findChild<W*>(QString::fromLatin1(name));
}

// ---- Construction ---------------------------------------------------------------------------

struct RowSpec {
    const char* name;
    int minimum, maximum; // 0, 0 for a control without a range
    const char* text;
};

// Checks panels as constructed, without start, so nothing here depends on a loaded effect or an
// open transaction.
TEST_F(EffectPanelsTest, FormsNameRangeAndTitleTheirControls)
{
    struct Form {
        const char* panel;
        const char* objectName;
        const char* group;
        const char* title;
        std::vector<RowSpec> rows;
        std::vector<const char*> hidden;
    };
    const std::vector<Form> forms = {
        {"InnerShadowUI",
         "InnerShadowUIClass",
         "groupBox_DropShadow",
         "Inner Shadow",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slDistance", 0, 300, "Distance"},
          {"slAngle", -180, 180, "Rotation"},
          {"slChoke", 0, 100, "Spread"},
          {"slSize", 0, 300, "Size"}},
         {}},
        {"OuterGlowUI",
         "OuterGlowUIClass",
         "groupBox_DropShadow",
         "Outer Glow",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slSpread", 0, 100, "Spread"},
          {"slSize", 0, 300, "Size"},
          {"slRange", 0, 100, "Range"}},
         {"slRange"}},
        {"ColorOverlayUI",
         "ColorOverlayUIClass",
         "groupBox_ColorOpacity",
         "Color Overlay",
         {{"slOpacity", 0, 100, "Opacity"}},
         {}},
        {"SatinUI",
         "SatinUIClass",
         "groupBox_DropShadow",
         "Satin",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slDistance", 0, 300, "Distance"},
          {"slAngle", -180, 180, "Rotation"},
          {"slSize", 0, 300, "Size"}},
         {}},
        {"InnerGlowUI",
         "InnerGlowUIClass",
         "groupBox_DropShadow",
         "Inner Glow",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slChoke", 0, 100, "Brightness"},
          {"slSize", 0, 300, "Size"},
          {"slRange", 0, 100, "Range"}},
         {"slRange"}},
        {"ColorStrokeUI",
         "ColorStrokeUIClass",
         "groupBox_ColorStroke",
         "Color Stroke",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slSize", 1, 200, "Size"},
          {"slSmooth", 0, 50, "Smooth"},
          {"slBorder", 1, 99, "Border"}},
         {}},
        {"DropShadowUI",
         "DropShadowUIClass",
         "groupBox_DropShadow",
         "Drop Shadow",
         {{"slOpacity", 0, 100, "Opacity"},
          {"slDistance", 0, 300, "Distance"},
          {"slAngle", -180, 180, "Angle"},
          {"slSpread", 0, 100, "Spread"},
          {"slSize", 0, 300, "Size"}},
         {}},
        {"EmbossUI",
         "EmbossUIClass",
         "groupBox",
         "Emboss",
         {{"slShadowOpacity", 0, 100, "Shadow Opacity"},
          {"slHighlightOpacity", 0, 100, "Highlight Opacity"},
          {"slSmooth", 0, 50, "Smooth"},
          {"slSize", 1, 200, "Size"},
          {"slAngle", -180, 180, "Angle"},
          {"slAltitude", 0, 90, "Altitude"},
          {"slDepth", 1, 150, "Depth"},
          {"slBorder", 1, 99, "Border"}},
         {"cbPosition", "label_2"}},
    };
    // The mode codes in the order of the list, with the separators left out; those are counted
    // apart. The 26 codes and 5 separators make 31 entries in the box, so an entry's index is not
    // its mode. Pass Through and Dissolve are absent, which a later test builds on.
    const std::vector<int> offered = {BlendNormal,     BlendDarken,      BlendMultiply,     BlendColorBurn,
                                      BlendLinearBurn, BlendDarkerColor, BlendLighten,      BlendScreen,
                                      BlendColorDodge, BlendLinearDodge, BlendLighterColor, BlendOverlay,
                                      BlendSoftLight,  BlendHardLight,   BlendVividLight,   BlendLinearLight,
                                      BlendPinLight,   BlendHardMix,     BlendDifference,   BlendExclusion,
                                      BlendSubtract,   BlendDivide,      BlendHue,          BlendSaturation,
                                      BlendColor,      BlendLuminosity};
    // The loop indexes both tables with one counter, so a panel added to one of them alone must
    // stop here and not run past the end.
    ASSERT_EQ(forms.size(), kinds().size());
    for (std::size_t k = 0; k < forms.size(); ++k) {
        const Form& f = forms[k];
        SCOPED_TRACE(f.panel);
        Scene scene({kinds()[k].make()});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), nullptr);
        EXPECT_EQ(std::string(panel->metaObject()->className()), std::string("Zenfa::Document::") + f.panel);
        EXPECT_EQ(panel->objectName(), QString::fromLatin1(f.objectName));
        EXPECT_EQ(panel->windowTitle(), QString::fromLatin1(f.panel));
        auto* group = child<QGroupBox>(*panel, f.group);
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isFlat());
        EXPECT_EQ(group->title(), QString::fromLatin1(f.title));
        for (const RowSpec& r : f.rows) {
            SCOPED_TRACE(r.name);
            // A row is either a Param or an angle row. The class-checked search decides which, and
            // a name that is neither ends the test at the assertion below.
            if (auto* p = child<Param>(*panel, r.name)) {
                EXPECT_EQ(p->Minimum(), r.minimum);
                EXPECT_EQ(p->Maximum(), r.maximum);
                EXPECT_NE(p->findChild<QLabel*>(), nullptr);
            } else {
                auto* a = child<ZenfaAngleParam>(*panel, r.name);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->spinBox()->minimum(), r.minimum);
                EXPECT_EQ(a->spinBox()->maximum(), r.maximum);
                EXPECT_EQ(a->text(), QString::fromLatin1(r.text));
            }
        }
        for (const char* name : f.hidden)
            EXPECT_TRUE(child<QWidget>(*panel, name)->isHidden()) << name;
        auto* mode = child<QComboBox>(*panel, "cbBlendMode");
        ASSERT_NE(mode, nullptr);
        std::vector<int> codes;
        int separators = 0;
        for (int i = 0; i < mode->count(); ++i) {
            // QComboBox marks its separators with this text under the accessible description role.
            // They take up an index but carry no mode, so reading their user data would add stray
            // zeros to the codes.
            if (mode->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
                ++separators;
            else
                codes.push_back(mode->itemData(i, Qt::UserRole).toInt());
        }
        EXPECT_EQ(codes, offered);
        EXPECT_EQ(separators, 5);
        EXPECT_EQ(child<QLabel>(*panel, "label")->text(), QStringLiteral("Blend Mode"));
        for (const char* name :
             {"shadowColor", "glowColor", "overlayColor", "satinColor", "highlightColor"}) {
            // The names are the union over the panels: most have one of these swatches, the emboss
            // has two, and the ones a panel lacks are skipped.
            auto* swatch = child<ColorWidget>(*panel, name);
            if (!swatch)
                continue;
            SCOPED_TRACE(name);
            EXPECT_EQ(swatch->clickMode, 0);
            EXPECT_FALSE(swatch->rightClickClears);
            EXPECT_EQ(swatch->frameStyle().frameWidth, 2);
            EXPECT_EQ(swatch->frameStyle().cornerRadius, 5);
            EXPECT_EQ(swatch->frameStyle().frameColor, QColor(Qt::black)) << "Fusion has no custom roles";
            EXPECT_EQ(swatch->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_TRUE(swatch->statusTip().startsWith(QStringLiteral("<FONT COLOR=#18115A><b>")))
                << swatch->statusTip().toStdString();
        }
        auto* line = child<QFrame>(*panel, "line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(child<QPushButton>(*panel, "btnDefault")->text(), QStringLiteral("Default"));
    }
    // The emboss colours sit inside their opacity rows; the stroke's position items.
    Scene emboss({new Emboss});
    const std::unique_ptr<BaseAutomationUI> e = panelOf(emboss);
    // The swatch being a child of the opacity row is part of the layout contract; a search by name
    // alone would find it anywhere in the panel.
    EXPECT_EQ(child<ColorWidget>(*e, "highlightColor")->parentWidget(),
              child<Param>(*e, "slHighlightOpacity"));
    EXPECT_EQ(child<ColorWidget>(*e, "shadowColor")->minimumSize(), QSize(48, 13));
    Scene stroke({new ColorStroke});
    const std::unique_ptr<BaseAutomationUI> s = panelOf(stroke);
    auto* position = child<QComboBox>(*s, "cbPosition");
    ASSERT_EQ(position->count(), 3);
    EXPECT_EQ(position->itemText(1), QStringLiteral("Center"));
    // The item's data is the value stored in the record, so it is checked besides the caption.
    EXPECT_EQ(position->itemData(2, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(child<QLabel>(*s, "label_2")->text(), QStringLiteral("Position"));
    // The overlay's tip in English, with its bold names.
    Scene overlay({new ColorOverlay});
    const std::unique_ptr<BaseAutomationUI> o = panelOf(overlay);
    EXPECT_EQ(
        child<ColorWidget>(*o, "overlayColor")->statusTip(),
        QStringLiteral("<FONT COLOR=#18115A><b>Current Color</b></FONT><br><br>You can set the current "
                       "(base) color in the <b>Select Color</b> dialog box as well as in the <b>Color</b>, "
                       "<b>Swatches</b>, and the <b>Color Wheel</b> panel.<br>Also, you can pick the color "
                       "with the <b>Eyedropper</b> tool."));
}

// The program's own style draws the swatches in their frame, which Fusion leaves out.
TEST_F(EffectPanelsTest, UnderAModernStyleTheLineIsPlainAndTheSwatchFramed)
{
    // Replaces the style that SetUp chose. It has to happen before the panel is built, because the
    // line and the frame colour are checked as the constructor leaves them.
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ModernStyle"))));
    ASSERT_TRUE(Zenfa::Style::isModernStyle());
    Scene scene({new DropShadow});
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    EXPECT_EQ(child<QFrame>(*panel, "line")->frameShadow(), QFrame::Plain);
    const QColor frame = child<ColorWidget>(*panel, "shadowColor")->frameStyle().frameColor;
    // The colour comes from the style's custom roles, which Fusion does not have; there the same
    // swatch reports black.
    EXPECT_EQ(frame, Zenfa::Style::customColor(90, QColor(Qt::black)));
    EXPECT_TRUE(frame.isValid());
    start(panel.get(), &scene.ws);
    // The panel is not shown, so nothing has laid it out yet. Taking the size hint, raised to the
    // minimum size where that is larger, gives the picture a size that follows from the panel
    // itself.
    panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()));
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(*panel),
        vftest::goldenPath("panels/effects", vftest::goldenName("ModernStyle", 1, "DropShadowUI")), 8));
    // Ends the transaction before the style changes under the panel.
    accept(panel.get(), false);
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

// ---- What start shows and what the controls write ------------------------------------------

// Values the panel loads are never written, and stored values beyond the controls stay.
TEST_F(EffectPanelsTest, LoadingWritesNothingAndOutOfRangeValuesStay)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.panel);
        LayerEffect* e = k.make();
        // Chosen to be lost in rounding: the slider shows whole percents, here 33. If loading
        // wrote the shown value back, the record would hold 0.33, and the comparison with 0.333
        // further down would fail.
        e->CombinerRef()->SetOpacityCoeff(0.333f);
        // Both values lie outside the controls. The distance 400 is shown as 300, the end of the
        // slider, and the angle 270 as 270 - 360 = -90, while the record must go on holding 400
        // and 270.
        if (auto* s = dynamic_cast<InnerShadow*>(e)) {
            s->ParamsForEdit().Distance = 400;
            s->ParamsForEdit().Angle = 270;
        }
        if (auto* s = dynamic_cast<BaseEmboss*>(e))
            s->ParamsForEdit().Position = -3;
        Scene scene({e});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        start(panel.get(), &scene.ws);
        // The emboss panel has separate shadow and highlight opacities and no row of this name.
        if (auto* opacity = child<Param>(*panel, "slOpacity")) {
            EXPECT_EQ(opacity->Value(), 33);
        }
        if (dynamic_cast<InnerShadow*>(e)) {
            EXPECT_EQ(child<Param>(*panel, "slDistance")->Value(), 300);
            EXPECT_EQ(child<ZenfaAngleParam>(*panel, "slAngle")->spinBox()->value(), -90);
            EXPECT_EQ(as<InnerShadow>(scene.effect()).Params().Distance, 400);
            EXPECT_EQ(as<InnerShadow>(scene.effect()).Params().Angle, 270);
        }
        // Equal addresses prove more than equal values: had a control written even an identical
        // value back, the layer would have been cloned for it.
        EXPECT_EQ(scene.working(), scene.layer()) << "nothing was detached";
        EXPECT_FLOAT_EQ(scene.effect()->Combiner()->OpacityCoeff(), 0.333f);
        // Accepting without an edit must still close the transaction, yet leave no entry in the
        // undo tree.
        accept(panel.get(), true);
        EXPECT_FALSE(scene.ws.InTransaction());
        EXPECT_EQ(scene.steps(), 0u);
    }
}

TEST_F(EffectPanelsTest, EachControlWritesItsFieldIntoTheWorkingCopy)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.panel);
        Scene scene({k.make()});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        start(panel.get(), &scene.ws);
        // Stays valid after the detach, because the scene's kept document still owns this effect;
        // the check below reads it to show that the write went into a clone.
        const LayerEffect* before = scene.effect();

        // Picks the entry by its mode code through findData, since the separators shift the
        // indexes.
        child<QComboBox>(*panel, "cbBlendMode")
            ->setCurrentIndex(child<QComboBox>(*panel, "cbBlendMode")->findData(BlendScreen));
        // Taken after the first change, so it is the detached layer. The same address at the end
        // of the edits shows that later writes reuse it instead of cloning again.
        const Layer* working = scene.working();
        EXPECT_NE(working, scene.layer()) << "detached at the first change";
        EXPECT_NE(scene.effect(), before);
        EXPECT_EQ(scene.effect()->Combiner()->Mode(), BlendScreen);
        EXPECT_EQ(before->Combiner()->Mode(), BlendNormal) << "the effect before start is not written";

        if (auto* opacity = child<Param>(*panel, "slOpacity")) {
            // The row counts in percent and the combiner in fractions, so 40 is stored as 0.4.
            opacity->SetValue(40);
            EXPECT_FLOAT_EQ(scene.effect()->Combiner()->OpacityCoeff(), 0.4f);
        }
        const ColorExchange green(QColor(0, 255, 0));
        child<ColorWidget>(*panel, k.colour)->setColor(green);
        EXPECT_EQ(colourOf(scene.effect()), green);
        if (k.number) {
            auto* row = child<Param>(*panel, k.number);
            // Stays inside the range whatever its start: 3 for a distance that begins at 0, and 4
            // for the emboss depth that begins at 1. It must also differ from the default, or no
            // change would be signalled.
            row->SetValue(row->Minimum() + 3);
            EXPECT_EQ(k.numberOf(scene.effect()), row->Minimum() + 3);
        }
        EXPECT_EQ(scene.working(), working) << "the layer is detached once per transaction";
        // A colour that differs only in alpha is a change (the swatch ignores alpha: the slot hears it).
        QColor clear(0, 255, 0);
        clear.setAlpha(128);
        // The emboss panel has two colours and therefore a slot for each; the other panels share
        // one slot name.
        const char* slot = k.panel == std::string("EmbossUI") ? "OnShColorChanged" : "OnColorChanged";
        ASSERT_TRUE(QMetaObject::invokeMethod(
            panel.get(), slot, Q_ARG(Zenfa::DataStorage::ColorExchange, ColorExchange(clear))));
        EXPECT_EQ(colourOf(scene.effect()), ColorExchange(clear));
        accept(panel.get(), true);
        // Mode, opacity, colour and number were separate edits, but one transaction makes one
        // step.
        EXPECT_EQ(scene.steps(), 1u);
        EXPECT_EQ(scene.lastStep(), QStringLiteral("Layer Effect Options"));
    }
}

TEST_F(EffectPanelsTest, TheRemainingControlsOfTheirPanels)
{
    // The hidden Range rows stay connected; Satin's box; the stroke's and the emboss position.
    struct Case {
        // One case: make creates the effect, act operates a single control, and written tells from
        // the working effect whether the value arrived.
        std::function<LayerEffect*()> make;
        std::function<void(QWidget&)> act;
        // Must be false for a new effect as well as true after the act, because the loop checks it
        // again after the cancel. A value equal to the default would pass the first check for the
        // wrong reason and fail the second.
        std::function<bool(const LayerEffect*)> written;
    };
    const Case cases[] = {
        {[] { return new OuterGlow; }, [](QWidget& p) { child<Param>(p, "slRange")->SetValue(30); },
         [](const LayerEffect* e) { return dynamic_cast<const OuterGlow*>(e)->Params().Range == 30; }},
        {[] { return new InnerGlow; }, [](QWidget& p) { child<Param>(p, "slRange")->SetValue(30); },
         [](const LayerEffect* e) { return dynamic_cast<const InnerGlow*>(e)->Params().Range == 30; }},
        {[] { return new Satin; },
         [](QWidget& p) { child<QCheckBox>(p, "checkBoxInvert")->setChecked(true); },
         [](const LayerEffect* e) { return dynamic_cast<const Satin*>(e)->Params().Invert; }},
        {[] { return new ColorStroke; },
         [](QWidget& p) { child<QComboBox>(p, "cbPosition")->setCurrentIndex(2); },
         [](const LayerEffect* e) { return dynamic_cast<const ColorStroke*>(e)->params().Position == 2; }},
        {[] { return new Emboss; }, [](QWidget& p) { child<QComboBox>(p, "cbPosition")->setCurrentIndex(0); },
         [](const LayerEffect* e) { return dynamic_cast<const BaseEmboss*>(e)->Params().Position == 0; }},
        {[] { return new Emboss; }, [](QWidget& p) { child<Param>(p, "slHighlightOpacity")->SetValue(20); },
         [](const LayerEffect* e) {
             return dynamic_cast<const BaseEmboss*>(e)->Params().HighlightOpacity == 20;
         }},
        {[] { return new DropShadow; },
         [](QWidget& p) { child<ZenfaAngleParam>(p, "slAngle")->spinBox()->setValue(-30); },
         [](const LayerEffect* e) { return dynamic_cast<const DropShadow*>(e)->GetParams().Angle == -30; }},
    };
    // Slots called as a host would, without a signal of a control.
    const Case called[] = {
        {[] { return new InnerGlow; },
         [](QWidget& p) { QMetaObject::invokeMethod(&p, "OnOpacityChanged", Q_ARG(int, 25)); },
         [](const LayerEffect* e) { return e->Combiner()->OpacityCoeff() == 0.25f; }},
        {[] { return new Scarf; },
         [](QWidget& p) {
             // The slot takes the index in the box, not the mode code, so the code is translated
             // first. The box itself keeps its old entry; the slot alone must carry the write.
             const int screen = child<QComboBox>(p, "cbBlendMode")->findData(BlendScreen);
             QMetaObject::invokeMethod(&p, "OnBlendModeChanged", Q_ARG(int, screen));
         },
         [](const LayerEffect* e) { return e->Combiner()->Mode() == BlendScreen; }},
    };
    // Both lists go through one loop, so a directly called slot has to meet the same conditions as
    // a control, the cancel included.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(called), std::end(called));
    for (const Case& c : all) {
        Scene scene({c.make()});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        SCOPED_TRACE(panel->metaObject()->className());
        start(panel.get(), &scene.ws);
        c.act(*panel);
        EXPECT_TRUE(c.written(scene.effect()));
        accept(panel.get(), false);
        EXPECT_EQ(scene.steps(), 0u);
        EXPECT_FALSE(c.written(scene.effect())) << "the cancel takes the edit back";
    }
}

TEST_F(EffectPanelsTest, ChangesSetBackAndModesNotOfferedLeaveNoStep)
{
    // Two real modes that the list leaves out, and a number that is no entry of it either. The box
    // can show none of them and stands at -1, and that missing selection must not be written over
    // the stored mode.
    for (int stored : {int(BlendPassThrough), int(BlendDissolve), 99}) {
        SCOPED_TRACE(stored);
        auto* e = new InnerShadow;
        e->CombinerRef()->SetMode(stored);
        Scene scene({e});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        CommandLog log;
        // Without recording, an empty log would prove nothing.
        panel->recording = true;
        log.attach(*panel);
        start(panel.get(), &scene.ws);
        EXPECT_EQ(child<QComboBox>(*panel, "cbBlendMode")->currentIndex(), -1);
        EXPECT_EQ(scene.effect()->Combiner()->Mode(), stored);
        auto* distance = child<Param>(*panel, "slDistance");
        // The first value makes a real edit and detaches the layer; the second returns to the
        // default of 10. The working copy is then a different object with equal content, so accept
        // has to compare values, not addresses, to find that nothing changed.
        distance->SetValue(50);
        distance->SetValue(10);
        EXPECT_EQ(scene.effect()->Combiner()->Mode(), stored) << "the mode stays until one is picked";
        accept(panel.get(), true);
        EXPECT_EQ(scene.steps(), 0u);
        EXPECT_TRUE(log.commands.empty());
    }
    // The stroke: the same mode again opens no edit copy; opacity goes to the combiner only.
    Scene scene({new ColorStroke});
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    start(panel.get(), &scene.ws);
    // The box already stands at entry 0, Normal, so setCurrentIndex(0) would emit nothing. Raising
    // the signal by name makes the slot run with an unchanged mode.
    QMetaObject::invokeMethod(child<QComboBox>(*panel, "cbBlendMode"), "currentIndexChanged", Q_ARG(int, 0));
    EXPECT_EQ(scene.working(), scene.layer());
    child<Param>(*panel, "slOpacity")->SetValue(50);
    const auto& stroke = as<ColorStroke>(scene.effect());
    // The record has an opacity field of its own beside the combiner's. The row writes 0.5 to the
    // combiner, and the field must stay at 100.
    EXPECT_FLOAT_EQ(stroke.Combiner()->OpacityCoeff(), 0.5f);
    EXPECT_EQ(stroke.params().Opacity, 100);
    // Detaching clones the combiner along with the effect; the clone has to keep the stroke's own
    // combiner class and not decay to a plain one.
    EXPECT_NE(dynamic_cast<const ColorStroke::StrokeCombiner*>(stroke.Combiner().get()), nullptr);
    accept(panel.get(), true);
    EXPECT_EQ(scene.steps(), 1u);
}

TEST_F(EffectPanelsTest, DefaultActsOnPressAndReplacesTheWholeRecord)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.panel);
        // On the defaults: nothing, and accept cancels.
        {
            Scene scene({k.make()});
            const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
            start(panel.get(), &scene.ws);
            // With nothing to reset, the click must not even detach the layer.
            QTest::mouseClick(child<QPushButton>(*panel, "btnDefault"), Qt::LeftButton);
            EXPECT_EQ(scene.working(), scene.layer());
            accept(panel.get(), true);
            EXPECT_EQ(scene.steps(), 0u);
        }
        // A colour-only difference: a new combiner, the default colour, before the release.
        LayerEffect* e = k.make();
        Scene scene({e});
        // Kept for its address. The scene's original document still owns this combiner, so a new
        // one cannot be given the same address by chance.
        const LayerCombiner* combiner = scene.effect()->Combiner().get();
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        start(panel.get(), &scene.ws);
        // The effect is fresh and still unedited here, so its colour is the default.
        const ColorExchange defaultColour = colourOf(scene.effect());
        // Changes the colour alone: Default has to notice a difference in any field of the record,
        // not just in the sliders.
        child<ColorWidget>(*panel, k.colour)->setColor(ColorExchange(QColor(1, 2, 3)));
        auto* button = child<QPushButton>(*panel, "btnDefault");
        // A press without its release. The checks that follow run while the button is still down,
        // so they hold only if Default listens to the press.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(colourOf(scene.effect()), defaultColour);
        EXPECT_NE(scene.effect()->Combiner().get(), combiner);
        EXPECT_EQ(scene.effect()->Combiner()->Mode(), BlendNormal);
        EXPECT_EQ(child<ColorWidget>(*panel, k.colour)->color(), defaultColour) << "the swatch shows it";
        QTest::mouseRelease(button, Qt::LeftButton);
        accept(panel.get(), true);
        // The layer was cloned and the combiner replaced, yet the values match those before start,
        // so no step is due.
        EXPECT_EQ(scene.steps(), 0u) << "equal to the effect before start";
    }
    // Defaults that are not what loading gives: the stroke's black, the bevel's position.
    auto* stroke = new ColorStroke;
    // Two fields away from their defaults, red and 30, so that one click has to bring back black
    // and 10 together.
    stroke->paramsForEdit().OverlayColor = ColorExchange(QColor(Qt::red));
    stroke->paramsForEdit().Size = 30;
    auto* bevel = new Bevel;
    bevel->ParamsForEdit().Position = 2;
    Scene scene({stroke, bevel});
    const std::unique_ptr<BaseAutomationUI> strokePanel = panelOf(scene, 0);
    // The two panels run one after the other on the same workspace; the first transaction is
    // closed by accept before the second start.
    start(strokePanel.get(), &scene.ws);
    QTest::mouseClick(child<QPushButton>(*strokePanel, "btnDefault"), Qt::LeftButton);
    EXPECT_EQ(as<ColorStroke>(scene.effect(0)).params().OverlayColor, ColorExchange(QColor(Qt::black)));
    EXPECT_EQ(child<Param>(*strokePanel, "slSize")->Value(), 10);
    accept(strokePanel.get(), true);
    EXPECT_EQ(scene.steps(), 1u);

    // Its location is still taken from the kept document, although the accepted stroke edit has
    // made a newer one. The write below must land in the current working copy all the same.
    const std::unique_ptr<BaseAutomationUI> bevelPanel = panelOf(scene, 1);
    start(bevelPanel.get(), &scene.ws);
    // The title follows the effect once start has loaded it; the same panel is titled Emboss when
    // it is just constructed.
    EXPECT_EQ(child<QGroupBox>(*bevelPanel, "groupBox")->title(), QStringLiteral("Bevel"));
    QTest::mouseClick(child<QPushButton>(*bevelPanel, "btnDefault"), Qt::LeftButton);
    EXPECT_EQ(as<Bevel>(scene.effect(1)).Params().Position, 0);
    accept(bevelPanel.get(), false);
}

// ---- Guards -------------------------------------------------------------------------------

TEST_F(EffectPanelsTest, OutsideItsTransactionAPanelDoesNothing)
{
    // Two effects of different classes: most blocks use the first, and the second serves further
    // down as an effect of the wrong class for an inner shadow panel.
    Scene scene({new InnerShadow, new Satin});
    WorkSpace* ws = &scene.ws;
    // The address shows that the layer was not cloned, the value that the shared effect was not
    // written in place; 10 is the default distance.
    const auto untouched = [&] {
        EXPECT_EQ(scene.working(), scene.layer());
        EXPECT_EQ(as<InnerShadow>(scene.effect()).Params().Distance, 10);
    };
    {
        // Before start: no edit, no Default, no accept.
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        // The control itself does change and signals; what is tested is that the panel's slot
        // ignores it. The blocks use different numbers, 77 to 81, so a stray write can be traced
        // to its source.
        child<Param>(*panel, "slDistance")->SetValue(77);
        QTest::mouseClick(child<QPushButton>(*panel, "btnDefault"), Qt::LeftButton);
        accept(panel.get(), true);
        EXPECT_FALSE(ws->InTransaction());
        untouched();
        // No work space: start does nothing.
        start(panel.get(), nullptr);
        child<Param>(*panel, "slDistance")->SetValue(78);
        EXPECT_FALSE(ws->InTransaction());
        untouched();
    }
    {
        // A second start is refused; after the transaction ended elsewhere, nothing.
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        start(panel.get(), ws);
        start(panel.get(), ws);
        // One cancel has to be enough. Had the second start opened a nested transaction, the
        // workspace would still report one afterwards.
        ws->CancelTransaction();
        EXPECT_FALSE(ws->InTransaction()) << "one transaction was opened";
        child<Param>(*panel, "slDistance")->SetValue(79);
        // The panel was not told that its transaction had ended, so it has to find that out from
        // the workspace.
        accept(panel.get(), true);
        untouched();
        EXPECT_EQ(scene.steps(), 0u);
    }
    {
        // After accept the panel is closed.
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        start(panel.get(), ws);
        accept(panel.get(), true);
        // Stands for another part of the program at work after the panel was closed. The workspace
        // is in a transaction again, so asking it alone is not enough; the panel must also know
        // that it has been accepted.
        ws->BeginTransaction(QStringLiteral("other"), QString(), 0);
        child<Param>(*panel, "slDistance")->SetValue(80);
        accept(panel.get(), true);
        EXPECT_TRUE(ws->InTransaction()) << "another transaction is not the panel's";
        ws->CancelTransaction();
        untouched();
    }
    // An effect missing at the location, or of another class: the defaults, and no write.
    for (int index : {1, 5}) {
        SCOPED_TRACE(index);
        // Built directly, because CreateUI at index 1 would give the satin's panel and index 5 has
        // no effect to ask. The list has two entries, so 1 is the wrong class and 5 is past the
        // end.
        std::unique_ptr<BaseAutomationUI> panel(new InnerShadowUI(EffectLocation{scene.layer(), index}));
        start(panel.get(), ws);
        EXPECT_EQ(child<Param>(*panel, "slDistance")->Value(), 10);
        child<Param>(*panel, "slDistance")->SetValue(81);
        QTest::mouseClick(child<QPushButton>(*panel, "btnDefault"), Qt::LeftButton);
        EXPECT_EQ(scene.working(), scene.layer());
        accept(panel.get(), true);
        EXPECT_EQ(scene.steps(), 0u);
    }
    // Effects offer no panel on behalf of an owner.
    EXPECT_EQ(scene.effect()->CreateUI(static_cast<Scriptable*>(scene.layer())), nullptr);
}

// The workspace's writable effect: the layer and the effect detached, null where there is none.
TEST_F(EffectPanelsTest, TheWorkspaceHandsOutAnEffectDetachedForWriting)
{
    Scene scene({new Satin});
    // Fills slot 1 with an object that is not a layer effect. The list then has two entries, which
    // makes 2 the first index past it, while 1 is in range but has nothing to edit.
    scene.layer()->InsertEffect(Scriptable::ptr_t(new LayerCombiner), -1);
    const LayerEffect* before = scene.effect();
    // The refused lookups below must leave this transaction usable, since the valid one follows in
    // it.
    scene.ws.BeginTransaction(QStringLiteral("edit"), QString(), 0);
    EXPECT_EQ(scene.ws.LayerEffectForEdit(99, 0), nullptr) << "no such layer";
    EXPECT_EQ(scene.ws.LayerEffectForEdit(kLayer, 2), nullptr) << "past the list";
    EXPECT_EQ(scene.ws.LayerEffectForEdit(kLayer, -1), nullptr);
    EXPECT_EQ(scene.ws.LayerEffectForEdit(kLayer, 1), nullptr) << "no effect in the slot";
    LayerEffect* effect = scene.ws.LayerEffectForEdit(kLayer, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, before) << "the shared effect is cloned";
    EXPECT_NE(scene.working(), scene.layer());
    EXPECT_EQ(scene.effect(), effect);
    // Writes into the clone; the same field read through the old pointer must still give the
    // default.
    as<Satin>(effect).ParamsForEdit().Distance = 3;
    EXPECT_EQ(as<Satin>(before).Params().Distance, 10) << "the document before the edit keeps its effect";
    scene.ws.CancelTransaction();
    // The cancel brings back the very same effect object, not an equal copy.
    EXPECT_EQ(scene.effect(), before);
}

// The working copy's layer replaced between two edits: the panel holds what it read, and the
// next edit goes into the replacement.
TEST_F(EffectPanelsTest, AnEditAfterTheWorkingLayerWasReplacedEditsTheReplacement)
{
    Scene scene({new DropShadow});
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    start(panel.get(), &scene.ws);
    // The first edit detaches the layer, so that there is a working layer to replace.
    child<Param>(*panel, "slSize")->SetValue(4);
    {
        DocumentData::ptr_t* document = scene.ws.DocumentForEdit();
        // A reference to the slot in the working document, so assigning to it swaps the layer
        // there. The clone is made from the slot's present layer and carries the size 4 along.
        Layer::ptr_t& handle = scene.ws.LayerForEdit(*document, kLayer, 0);
        handle = Layer::ptr_t(static_cast<Layer*>(handle->Clone()));
    }
    const Layer* replacement = scene.working();
    child<Param>(*panel, "slSpread")->SetValue(20);
    // The replacement already belongs to the working copy, so the edit writes into it without
    // another clone.
    EXPECT_EQ(scene.working(), replacement);
    EXPECT_EQ(as<DropShadow>(scene.effect()).GetParams().Spread, 20);
    // The earlier edit must survive the swap beside the new spread.
    EXPECT_EQ(as<DropShadow>(scene.effect()).GetParams().Size, 4);
    accept(panel.get(), true);
    EXPECT_EQ(scene.steps(), 1u);
}

// ---- End to end ---------------------------------------------------------------------------

void dragSlider(Param* row, double fromFraction, double toFraction)
{
    QWidget* slider = reinterpret_cast<QWidget*>(row->slider());
    const int y = slider->height() / 2;
    // Maps a fraction to a pixel column. The factor is width - 1, so 1.0 still falls inside the
    // widget.
    const auto x = [&](double f) { return int(f * (slider->width() - 1)); };
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x(fromFraction), y));
    // Moves in quarters of the way, as a hand would. From 1.0 to 0.5 the stops are 0.875, 0.75,
    // 0.625 and 0.5.
    for (int step = 1; step <= 4; ++step) {
        // Built by hand to state the buttons: a move has no button of its own, but the left one is
        // reported as held, which is what makes it a drag.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(x(fromFraction + (toFraction - fromFraction) * step / 4), y), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x(toFraction), y));
}

void typeInto(Param* row, const QString& text)
{
    // The editable field sits inside the row's spin box widget. Keys go to whatever has the focus,
    // so the click comes first and the window must be active.
    vftest::clickToType(row->spinBox()->findChild<QAbstractSpinBox*>());
    QTest::keyClicks(QApplication::focusWidget(), text);
    // Return commits the typed text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TEST_F(EffectPanelsTest, AnEditByKeysAndMouseRendersAsTheEditedEffectAndUndoes)
{
    Scene scene({new Satin});
    const std::vector<std::uint8_t> before0 = scene.level(0), before1 = scene.level(1);
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    panel->recording = true;
    CommandLog log;
    log.attach(*panel);
    // The keys and focus changes below need a shown, active window.
    ASSERT_TRUE(vftest::showActive(panel.get()));
    start(panel.get(), &scene.ws);

    auto* mode = child<QComboBox>(*panel, "cbBlendMode");
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Down); // Normal, (separator), Darken
    // Two steps reach the third mode, as the keys skip the separator: Normal to Darken, Darken to
    // Multiply.
    QTest::keyClick(mode, Qt::Key_Down);
    EXPECT_EQ(mode->currentData(Qt::UserRole).toInt(), BlendMultiply);
    auto* opacity = child<Param>(*panel, "slOpacity");
    dragSlider(opacity, 1.0, 0.5);
    // The exact value depends on the handle and margins that the style draws, so a band around 50
    // is accepted and the true value is read from the row later.
    EXPECT_GT(opacity->Value(), 30);
    EXPECT_LT(opacity->Value(), 70);
    typeInto(child<Param>(*panel, "slDistance"), QStringLiteral("6"));
    typeInto(child<Param>(*panel, "slSize"), QStringLiteral("4"));
    auto* dial = child<ZenfaAngleParam>(*panel, "slAngle")->dial();
    // Pressed at the centre and released near the right edge. The resulting angle is not assumed
    // but read from the spin box and compared with the record.
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, QPoint(dial->width() / 2, dial->height() / 2));
    QTest::mouseRelease(dial, Qt::LeftButton, Qt::NoModifier, QPoint(dial->width() - 2, dial->height() / 2));
    const int angle = child<ZenfaAngleParam>(*panel, "slAngle")->spinBox()->value();
    auto* invert = child<QCheckBox>(*panel, "checkBoxInvert");
    invert->setFocus();
    QTest::keyClick(invert, Qt::Key_Space);
    // The answer has to be in place before the click, because the recorder replies with it when
    // the hook is called.
    vftest::ColorDialogRecorder::answers() = true;
    vftest::ColorDialogRecorder::answer() = ColorExchange(QColor(200, 30, 60));
    auto* swatch = child<ColorWidget>(*panel, "satinColor");
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The dialog may be opened from the event loop and not within the click, so events are
    // processed until the recorder has a call, for at most five seconds.
    EXPECT_TRUE(
        vftest::processEventsUntil(5000, [] { return !vftest::ColorDialogRecorder::calls().empty(); }));
    const Satin::sParams& edited = as<Satin>(scene.effect()).Params();
    EXPECT_EQ(edited.OverlayColor, ColorExchange(QColor(200, 30, 60)));
    EXPECT_EQ(edited.Distance, 6);
    EXPECT_EQ(edited.Size, 4);
    EXPECT_EQ(edited.Angle, angle);
    EXPECT_TRUE(edited.Invert);
    EXPECT_EQ(edited.combiner->Mode(), BlendMultiply);
    EXPECT_FLOAT_EQ(edited.combiner->OpacityCoeff(), float(opacity->Value()) / 100.0f);

    // The render graph's levels equal those of a document built with the edited effect.
    auto* direct = new Satin;
    direct->ParamsForEdit() = edited;
    Scene reference({direct});
    // Taken before accept, so it is the live picture of the open transaction that must match.
    const std::vector<std::uint8_t> edited0 = scene.level(0), edited1 = scene.level(1);
    EXPECT_EQ(edited0, reference.level(0));
    EXPECT_EQ(edited1, reference.level(1));
    // Guards the two comparisons above: they would also hold if neither document drew its effect.
    EXPECT_NE(edited0, before0);

    accept(panel.get(), true);
    ASSERT_EQ(scene.steps(), 1u);
    EXPECT_EQ(scene.lastStep(), QStringLiteral("Layer Effect Options"));
    // However many controls were used, accept writes one command, which carries the final values.
    ASSERT_EQ(log.commands.size(), 1u);
    EXPECT_EQ(log.commands[0].first, "SetLayerEffectParams");
    // The effect's saved group inside the command's.
    const auto& values = log.commands[0].second;
    // A key that is absent gives an invalid QVariant, so the check fails with a zero or empty
    // value instead of reading past the map.
    const auto value = [&](const char* key) {
        const auto found = values.find(QString::fromLatin1(key));
        return found == values.end() ? QVariant() : found->second;
    };
    EXPECT_EQ(value("Satin/Distance").toInt(), 6)
        << values.size() << " " << values.begin()->first.toStdString();
    EXPECT_EQ(value("Satin/Invert").toBool(), true);
    EXPECT_EQ(value("Satin/Combiner/Mode").toString(), QStringLiteral("Multiply"));

    scene.ws.Undo();
    QCoreApplication::processEvents();
    // Back at the default distance; the pictures below show that the render graph followed the
    // undo and not just the document.
    EXPECT_EQ(as<Satin>(scene.effect()).Params().Distance, 10);
    EXPECT_EQ(scene.level(0), before0);
    EXPECT_EQ(scene.level(1), before1);
}

TEST_F(EffectPanelsTest, AcceptFalseDropsTheLiveEdit)
{
    Scene scene({new ColorOverlay});
    // Taken before start, as the picture that the cancel must restore pixel for pixel.
    const std::vector<std::uint8_t> before = scene.level(0);
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    start(panel.get(), &scene.ws);
    child<ColorWidget>(*panel, "overlayColor")->setColor(ColorExchange(QColor(0, 0, 255)));
    // Drawn without ApplyChanges, through the invalidation.
    EXPECT_NE(scene.level(0), before);
    accept(panel.get(), false);
    EXPECT_EQ(scene.steps(), 0u);
    EXPECT_EQ(scene.level(0), before);
}

// The toolkit takes a panel down after its own classes' destructors have run (its layout first,
// then its controls); a control that still reports then, as a spin box committing its typed
// text when the focus leaves it, reaches no slot and edits nothing.
TEST_F(EffectPanelsTest, ControlsReportingWhileThePanelIsTakenDownEditNothing)
{
    Scene scene({new InnerShadow});
    std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
    start(panel.get(), &scene.ws);
    // Found while the panel is whole, since no search is possible during its destruction. The
    // pointers are still good in the handler, because the layout is destroyed before the controls.
    Param* distance = child<Param>(*panel, "slDistance");
    ColorWidget* colour = child<ColorWidget>(*panel, "shadowColor");
    ASSERT_TRUE(distance && colour && panel->layout());
    int reports = 0;
    // Uses the layout's end as a moment inside the panel's destruction when the controls still
    // exist. The values captured by reference are locals that outlive the reset.
    QObject::connect(panel->layout(), &QObject::destroyed, [&] {
        distance->SetValue(55);
        colour->setColor(ColorExchange(QColor(0, 0, 255)));
        ++reports;
    });
    panel.reset();
    // Shows that the handler ran to its end, once; without this the checks below would pass even
    // if nothing had reported.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(scene.working(), scene.layer());
    EXPECT_EQ(as<InnerShadow>(scene.effect()).Params().Distance, 10);
    // The panel went without accept, so its transaction may still be open. Either state is allowed
    // here, and an open one is closed before the scene goes.
    if (scene.ws.InTransaction())
        scene.ws.CancelTransaction();
}

// ---- The render worker and the edits --------------------------------------------------------

// Fifty slider steps on the GUI thread while the render graph draws the edited layer on its
// worker: every effect the graph holds is a copy that no edit writes.
TEST_F(EffectPanelsTest, SliderStepsWhileTheGraphRenders)
{
    // Two effects, with the panel on the second: the renderer also holds one that is not being
    // edited.
    Scene scene({new InnerGlow, new DropShadow});
    const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene, 1);
    start(panel.get(), &scene.ws);
    auto* size = child<Param>(*panel, "slSize");
    for (int step = 1; step <= 50; ++step) {
        // Runs 1 to 11, then 0, and round again, so two steps in a row differ and each one is a
        // real edit. Step 50 leaves 50 % 12 = 2.
        size->SetValue(step % 12);
        // Requests a picture after each edit, so that drawing and the next write can overlap.
        scene.ws.ImagePyramid(1);
        QCoreApplication::processEvents();
    }
    accept(panel.get(), true);
    EXPECT_EQ(scene.steps(), 1u);
    auto* direct = new DropShadow;
    direct->ParamsForEdit().Size = 50 % 12;
    Scene reference({new InnerGlow, direct});
    // The last picture has to show the last value, with no leftover of a size drawn on the way.
    EXPECT_EQ(scene.level(0), reference.level(0));
}

// ---- Pictures -----------------------------------------------------------------------------

TEST_F(EffectPanelsTest, LooksLikeItsGoldens)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.panel);
        Scene scene({k.make()});
        const std::unique_ptr<BaseAutomationUI> panel = panelOf(scene);
        // Pictures are taken after start, so the controls show the effect's values and not the
        // state of a bare form.
        start(panel.get(), &scene.ws);
        panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()));
        const QImage picture = vftest::grabPage(*panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels/effects",
                               vftest::goldenName("Fusion", 1, QString::fromLatin1(k.panel))),
            8));
        // Closes the transaction before the panel and the scene are destroyed.
        accept(panel.get(), false);
    }
}

} // namespace
