// The shapes-layer panel driven as a host drives it: created by its layer, started on a workspace,
// edited through its widgets' signals and accepted. What each edit leaves in the working copy, the
// step accept commits or cancels, the recent-colour hand-over and the realignment of the layer
// when the outline's reach changes.

#include "panels/ShapesLayerUI.h"

#include "application/Languages.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/ShapeFixtures.h"
#include "support/StyleFixture.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorWidget.h"
#include "widgets/GradientEdit.h"
#include "widgets/Param.h"
#include "widgets/RecentColors.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaSpinBox.h"
#include "workspace/WorkSpace.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records and layers reach their panels through the makers the panels' library registers.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::GUI::ColorPalette;
using Zenfa::GUI::ColorWidget;
using Zenfa::GUI::Param;
using Zenfa::GUI::RecentColors;

namespace {

// One bit per channel, used alike for the document, its planes and both layers' masks, so that no
// channel is left out anywhere.
constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);
// The id under which the shapes layer is looked up again after edits have replaced the layer
// object; the background takes 1.
constexpr std::uint32_t kShapes = 2;

using vftest::channelBytes;
// A short name for the fixture helper. Its four arguments are left, top, right and bottom, as the
// bounds checked further down show.
auto rectangle = vftest::rectanglePath;

ColorExchange rgb(int r, int g, int b)
{
    return ColorExchange(QColor(r, g, b));
}

// A 160 x 120 RGBA document: a grey background (layer 1) under the shapes layer (layer 2) with
// one rectangle, its style as given, aligned and rendered.
DocumentData::ptr_t shapesDocument(const ShapeStyle& style)
{
    // Size, channels and data type are set before the planes are made, because the planes and
    // fills below take their size from the document.
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(160, 120));
    d->SetChannelSet(kRgba);
    d->SetDataType(TypeU8);
    PixelPlane::shared_ptr_t grey(new PixelPlane(kRgba, TypeU8, d->Size(), PixelPlane::ProfilePtr()));
    // The colour channels get 128 and alpha 255, which makes the background an opaque mid grey.
    // Alpha needs a fill of its own because the loop covers only the three colours.
    const uint8_t v = 128, full = 255;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        grey->channelForWrite(id)->fillRect(IRect(IPoint(), d->Size()), &v);
    grey->channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint(), d->Size()), &full);
    auto* background = new RasterLayer;
    background->SetPixelPlane(grey);
    background->SetId(1);
    background->SetChannelMask(kRgba);
    background->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    Layer::ptr_t bottom(background);
    d->InsertLayer(bottom, 0, 0, 0);

    auto* shapes = new ShapesLayer;
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
    data->Style = style;
    // The rectangle is 80 wide and 60 high in document coordinates; tests that probe pixels or
    // bounds count on these numbers.
    data->ShapeSet->Elements.push_back(rectangle(30, 20, 110, 80));
    shapes->SetData(data);
    shapes->SetId(kShapes);
    shapes->SetChannelMask(kRgba);
    shapes->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    shapes->Validate(*d, false);
    NameMapTriple context;
    // Alignment comes before rendering, because rendering is given the layer's position and
    // alignment may move it. In the other order the plane would be drawn for the old place.
    shapes->Data()->AlignToLayer(*shapes, shapes->Geometry(&context, true), context);
    ShapesLayer::RenderToPlane(*shapes->DataForEdit(), d->Size(), shapes->Position(), context, nullptr);
    Layer::ptr_t top(shapes);
    d->InsertLayer(top, 0, 0, 0);
    return d;
}

// A workspace holding the two-layer document, plus a handle to that document as it was before the
// panel touched it. Tests declare the scene before the panel, so the panel is destroyed first and
// its workspace pointer stays valid throughout.
struct Scene {
    explicit Scene(const ShapeStyle& style) : ws(QThread::NormalPriority, true)
    {
        UndoHistory history;
        history.Items.push_back({shapesDocument(style), QString()});
        ws.SetDocument(history, QStringLiteral("shapes"), true);
        // Asks for the composite once and lets pending events run, so that the document remembered
        // next is the settled one.
        ws.ImagePyramid(2);
        QCoreApplication::processEvents();
        original = ws.Document();
    }
    // Looks the layer up anew on each call, because an edit can put a copied layer in the place of
    // the old one. A reference kept across an edit may therefore show the state before it.
    ShapesLayer& layer() { return *dynamic_cast<ShapesLayer*>(ws.Document()->FindLayer(kShapes).get()); }
    const ShapeStyle& style() { return layer().Data()->Style; }
    // Counts the branches that start at the root, not the depth of the tree. That is enough here,
    // since no scene commits more than once.
    size_t undoSteps() const { return ws.UndoTree().Root()->Branches.size(); }
    // The composite's red channel.
    std::vector<uint8_t> compositeRed()
    {
        // Level 0 is the full-size image, so the byte for pixel (x, y) lies at index y * 160 + x.
        return channelBytes(PixelPlane(ws.ImagePyramid(2)->level(0)), ChannelRed);
    }

    WorkSpace ws;
    DocumentData::ptr_t original;
};

// The panel's widgets, by their names.
struct Controls {
    // Finds the widgets by object name, which ties the tests to the names in the panel's form. A
    // renamed or retyped widget gives null here, so complete() has to be asserted before the
    // pointers are used. The pointers are borrowed from the panel and end with it.
    explicit Controls(QWidget& p)
        : tabs(p.findChild<QTabWidget*>(QStringLiteral("tbFillMode"))),
          none(p.findChild<QToolButton*>(QStringLiteral("rbBgrNone"))),
          solid(p.findChild<QToolButton*>(QStringLiteral("rbBgrSolidColor"))),
          gradient(p.findChild<QToolButton*>(QStringLiteral("rbBgrGradient"))),
          penNone(p.findChild<QToolButton*>(QStringLiteral("rbPenNone"))),
          penSolid(p.findChild<QToolButton*>(QStringLiteral("rbPenSolidColor"))),
          fillPalette(p.findChild<ColorPalette*>(QStringLiteral("bgrColorPalette"))),
          fillSwatch(p.findChild<ColorWidget*>(QStringLiteral("bnBgrSolidColor"))),
          fillRecent(p.findChild<RecentColors*>(QStringLiteral("bgrRecentColors"))),
          penRecent(p.findChild<RecentColors*>(QStringLiteral("penRecentColors"))),
          type(p.findChild<QToolButton*>(QStringLiteral("btnBgrGradientType"))),
          scale(p.findChild<ZenfaSpinBox*>(QStringLiteral("vBgrGradientScale"))),
          angle(p.findChild<ZenfaAngleParam*>(QStringLiteral("vBgrGradientRotate"))),
          opacity(p.findChild<Param*>(QStringLiteral("vBgrOpacity"))),
          width(p.findChild<Param*>(QStringLiteral("vPenWidth"))),
          fillDefaults(p.findChild<QPushButton*>(QStringLiteral("btnDefaultsBgr"))),
          penDefaults(p.findChild<QPushButton*>(QStringLiteral("btnDefaultsPen")))
    {
    }
    bool complete() const
    {
        return tabs && none && solid && gradient && penNone && penSolid && fillPalette && fillSwatch &&
               fillRecent && penRecent && type && scale && angle && opacity && width && fillDefaults &&
               penDefaults;
    }
    QTabWidget* tabs;
    QToolButton *none, *solid, *gradient, *penNone, *penSolid;
    ColorPalette* fillPalette;
    ColorWidget* fillSwatch;
    RecentColors *fillRecent, *penRecent;
    QToolButton* type;
    ZenfaSpinBox* scale;
    ZenfaAngleParam* angle;
    Param *opacity, *width;
    QPushButton *fillDefaults, *penDefaults;
};

class ShapesLayerUITest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The expected texts are those of the English catalogue, which differ from the source
        // strings: the source "Defaults", for example, reads "Default". The base set-up runs first
        // because the application comes from the fixture it prepares.
        app->switchLanguage(QStringLiteral("en"));
    }
};

// Takes the route a host takes: the layer makes its own panel, and "start" opens the transaction
// on the workspace. The panel has no parent, so the returned pointer owns it. The caller still has
// to end the transaction with accept().
std::unique_ptr<ShapesLayerUI> openPanel(Scene& scene)
{
    BaseAutomationUI* ui = scene.layer().CreateUI(nullptr);
    auto* panel = dynamic_cast<ShapesLayerUI*>(ui);
    EXPECT_NE(panel, nullptr);
    EXPECT_EQ(ui->parent(), nullptr);
    // The slot is found by name at run time, so the argument type must be spelled as in the slot's
    // signature, namespaces included; a mismatch makes the call fail without a compile error.
    QMetaObject::invokeMethod(panel, "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
    return std::unique_ptr<ShapesLayerUI>(panel);
}

// Ends the transaction: true keeps the edits as an undo step if the style has really changed,
// false throws them away. It goes through the meta-object as "start" does.
void accept(ShapesLayerUI& panel, bool apply)
{
    QMetaObject::invokeMethod(&panel, "accept", Q_ARG(bool, apply));
}

// Fill mode 2 is the gradient. The last stop gets a colour of its own, so a test can tell a kept
// gradient from one reset to its defaults.
ShapeStyle gradientStyle()
{
    ShapeStyle s;
    s.FillMode = 2;
    s.Gradient.Points.back().Color = rgb(0, 0, 200);
    return s;
}

} // namespace

TEST_F(ShapesLayerUITest, TheLayersPanelShowsItsStyleInEnglish)
{
    ShapeStyle style;
    style.GradientFill.Opacity = 60;
    style.PenEnabled = 1;
    style.PenWidth = 7;
    // As a percentage this is 12.5, a value halfway between two whole numbers, so the expected 13
    // shows which way the display rounds. The angle of 45.9 would become 46 by rounding, so 45
    // shows that it is cut off instead.
    style.GradientFill.Scale = 0.125;
    style.GradientFill.Angle = 45.9;
    Scene scene(style);
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    ASSERT_TRUE(ui.complete());
    // Opening the panel is enough to start the transaction; no edit is needed.
    EXPECT_TRUE(scene.ws.InTransaction());
    EXPECT_EQ(panel->objectName(), QStringLiteral("ShapesLayerUIClass"));
    EXPECT_EQ(ui.tabs->tabText(0), QStringLiteral("Fill Shape"));
    EXPECT_EQ(ui.tabs->tabText(1), QStringLiteral("Stroke"));
    EXPECT_EQ(ui.fillSwatch->toolTip(), QStringLiteral("Color"));
    EXPECT_EQ(ui.fillDefaults->text(), QStringLiteral("Default"));
    EXPECT_TRUE(ui.solid->isChecked());
    EXPECT_FALSE(ui.none->isChecked() || ui.gradient->isChecked());
    EXPECT_TRUE(ui.penSolid->isChecked());
    EXPECT_EQ(ui.opacity->Value(), 60);
    EXPECT_EQ(ui.width->Value(), 7);
    EXPECT_EQ(ui.scale->value(), 13) << "0.125 shows rounded half away from zero";
    EXPECT_EQ(ui.angle->spinBox()->value(), 45) << "45.9 shows truncated";
    EXPECT_TRUE(ui.fillPalette->isEnabled()) << "solid fill";
    EXPECT_FALSE(ui.type->isEnabled()) << "no gradient";
    accept(*panel, false);
}

TEST_F(ShapesLayerUITest, EditsAndTheStepsTheyLeave)
{
    // One edit session: the style it starts from, what is done in the panel, and whether
    // accept(true) should leave an undo step. The edit functions also check the working copy on
    // the way, before anything is committed.
    struct Case {
        const char* name;
        ShapeStyle start;
        std::function<void(Scene&, ShapesLayerUI&, const Controls&)> edit;
        bool step;
    };
    ShapeStyle penRound;
    penRound.PenEnabled = 1;
    penRound.PenJoinStyle = Qt::RoundJoin;
    ShapeStyle dashed;
    // The dashed style sets each pen field away from its default, so the defaults case can tell
    // the fields that are reset from those that are kept.
    dashed.PenEnabled = 1;
    dashed.PenStyle = Qt::CustomDashLine;
    dashed.DashPattern = {2, 1};
    dashed.PenWidth = 9;
    dashed.PenColor = rgb(200, 0, 0);
    ShapeStyle angled = gradientStyle();
    angled.GradientFill.Angle = 45.9;
    const std::vector<Case> cases = {
        {"accept right after start", ShapeStyle(), [](Scene&, ShapesLayerUI&, const Controls&) {}, false},
        {"a 2-1-2 fill mode round trip", gradientStyle(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             // The mode really changes to 1 and back to 2. As the final style equals the one at
             // the start, accept has nothing to commit, although two edits were made.
             ui.solid->click();
             EXPECT_EQ(s.style().FillMode, 1);
             EXPECT_TRUE(ui.solid->isChecked());
             EXPECT_FALSE(ui.gradient->isChecked());
             ui.gradient->click();
             EXPECT_EQ(s.style().FillMode, 2);
             EXPECT_EQ(s.style().Gradient.Points.back().Color, rgb(0, 0, 200)) << "the gradient was kept";
         },
         false},
        {"clicking the solid button that is on", ShapeStyle(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             ui.solid->click();
             EXPECT_TRUE(ui.solid->isChecked());
             EXPECT_EQ(s.style().FillMode, 1);
         },
         false},
        {"scale 9 stores 0.10", gradientStyle(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             // Emitting the signal by hand passes 9 straight to the panel, without the spin box
             // applying its own limits first. The panel itself must turn it into 0.10 rather than
             // 0.09, and likewise 151 into 1.50.
             emit ui.scale->valueChanged(9);
             EXPECT_DOUBLE_EQ(s.style().GradientFill.Scale, 0.10);
         },
         true},
        {"scale 151 stores 1.50", gradientStyle(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             emit ui.scale->valueChanged(151);
             EXPECT_DOUBLE_EQ(s.style().GradientFill.Scale, 1.50);
         },
         true},
        {"an angle of 45.9 stays until the row moves", angled,
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             // Changing another row must not write the shown angle back, or the stored 45.9 would
             // turn into 45. Only a move of the angle row itself replaces it, here with exactly
             // -30.
             ui.opacity->SetValue(40);
             EXPECT_EQ(s.style().GradientFill.Opacity, 40u);
             EXPECT_DOUBLE_EQ(s.style().GradientFill.Angle, 45.9);
             emit ui.angle->valueChanged(-30);
             EXPECT_DOUBLE_EQ(s.style().GradientFill.Angle, -30.0);
         },
         true},
        {"fill defaults keep the fill mode",
         [] {
             // Type, alignment and fill colour all differ from the defaults, so each check after
             // the click can fail if its field is not reset.
             ShapeStyle g = gradientStyle();
             g.GradientFill.Type = 3;
             g.AlignWithLayer = 0;
             g.FillColor = rgb(1, 2, 3);
             return g;
         }(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             ui.fillDefaults->click();
             const ShapeStyle defaults;
             EXPECT_EQ(s.style().FillMode, 2);
             EXPECT_EQ(s.style().GradientFill.Type, 0u);
             EXPECT_EQ(s.style().AlignWithLayer, 1);
             EXPECT_EQ(s.style().FillColor, defaults.FillColor);
             EXPECT_TRUE(sameGradientStops(s.style().Gradient.Points, defaults.Gradient.Points));
         },
         true},
        {"pen defaults keep the pen switch and the dashes", dashed,
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             // The first click happens while the fill tab is current and must change nothing, so
             // the width stays 9. The same click on the stroke tab brings it down to 1.
             ui.penDefaults->click();
             EXPECT_EQ(s.style().PenWidth, 9) << "only on their own tab";
             ui.tabs->setCurrentIndex(1);
             ui.penDefaults->click();
             EXPECT_EQ(s.style().PenEnabled, 1);
             EXPECT_EQ(s.style().DashPattern, (std::vector<float>{2, 1}));
             EXPECT_EQ(s.style().PenWidth, 1);
             EXPECT_EQ(s.style().PenStyle, 1);
             EXPECT_EQ(s.style().PenColor, ShapeStyle().PenColor);
         },
         true},
        {"a palette drag changes only the swatch; the release sets the style", ShapeStyle(),
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             // While dragging, the palette sends colorSelected, which moves only the swatch. Only
             // colorFinished writes the style and adds a recent colour, so a drag through many
             // colours leaves one entry.
             emit ui.fillPalette->colorSelected(rgb(250, 10, 10));
             EXPECT_EQ(ui.fillSwatch->color(), rgb(250, 10, 10));
             EXPECT_EQ(s.style().FillColor, ShapeStyle().FillColor);
             EXPECT_EQ(ui.fillRecent->count(), 0);
             emit ui.fillPalette->colorFinished(rgb(250, 10, 10));
             EXPECT_EQ(s.style().FillColor, ColorExchange(QColor(250, 10, 10)));
             EXPECT_EQ(ui.fillRecent->count(), 1);
         },
         true},
        {"pen width 1 to 2 realigns the layer, 2 to 3 does not", penRound,
         [](Scene& s, ShapesLayerUI&, const Controls& ui) {
             ui.tabs->setCurrentIndex(1);
             const IPoint at = s.layer().Position();
             ui.width->SetValue(2);
             EXPECT_EQ(s.style().PenWidth, 2);
             // The outline reaches half its width beyond the path, with the fraction dropped:
             // width 1 gives 0, 2 gives 1 and 3 still gives 1. The layer moves out by (1, 1) and
             // the path moves in by as much, so 30 - 1 + 1 = 30 and the shape stays put in the
             // document.
             EXPECT_EQ(s.layer().Position(), at - IPoint(1, 1));
             EXPECT_EQ(s.layer().Data()->ShapeSet->Elements[0]->Bounds(), DRect(1, 1, 81, 61));
             ui.width->SetValue(3);
             EXPECT_EQ(s.layer().Position(), at - IPoint(1, 1));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a scene of its own, so neither undo steps nor style changes carry over to
        // the next.
        Scene scene(c.start);
        const size_t before = scene.undoSteps();
        auto panel = openPanel(scene);
        const Controls ui(*panel);
        ASSERT_TRUE(ui.complete());
        c.edit(scene, *panel, ui);
        accept(*panel, true);
        EXPECT_FALSE(scene.ws.InTransaction());
        EXPECT_EQ(scene.undoSteps(), before + (c.step ? 1 : 0));
        if (!c.step) {
            // Compares the handles, not the contents: without a step the workspace must be back on
            // the very document it had before the panel opened.
            EXPECT_EQ(scene.ws.Document(), scene.original);
        }
    }
}

TEST_F(ShapesLayerUITest, OneCommittedStepThatUndoTakesBack)
{
    // Braces are needed here: with round brackets the line would declare a function instead of
    // creating a scene.
    Scene scene{ShapeStyle()};
    const size_t steps = scene.undoSteps();
    const std::vector<uint8_t> before = scene.compositeRed();
    const std::vector<uint8_t> plane = channelBytes(scene.layer().PixelPlane(), ChannelRed);
    // The plain pointer stays valid after the edit because the scene's original document still
    // holds that layer.
    const ShapesLayer* original = &scene.layer();
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    // A single signal from the swatch is a complete edit. The working copy gets a layer of its own
    // for it, so the source layer's pixels can be compared with the bytes saved above.
    emit ui.fillSwatch->colorSelected(rgb(255, 0, 0));
    EXPECT_NE(&scene.layer(), original) << "the working copy's layer";
    EXPECT_EQ(channelBytes(original->PixelPlane(), ChannelRed), plane) << "the source layer is untouched";
    accept(*panel, true);
    ASSERT_EQ(scene.undoSteps(), steps + 1);
    EXPECT_EQ(scene.ws.UndoTree().Root()->Branches.back().Name, QStringLiteral("Shapes Layer Property"));
    const std::vector<uint8_t> after = scene.compositeRed();
    // Index 50 * 160 + 60 = 8060 is the pixel at x = 60, y = 50, well inside the rectangle. It
    // reads 0 before the edit, not the background's 128, because the default fill covers the grey.
    EXPECT_EQ(int(after[50 * 160 + 60]), 255) << "the render graph shows the red fill";
    EXPECT_EQ(int(before[50 * 160 + 60]), 0) << "opaque black before";

    // Undo has to bring back the same document object, and with it both the layer's plane and the
    // composite as they were.
    scene.ws.Undo();
    EXPECT_EQ(scene.ws.Document(), scene.original);
    EXPECT_EQ(channelBytes(scene.layer().PixelPlane(), ChannelRed), plane);
    EXPECT_EQ(scene.compositeRed(), before);
}

TEST_F(ShapesLayerUITest, AcceptFalseDiscardsTheEdits)
{
    Scene scene{ShapeStyle()};
    const size_t steps = scene.undoSteps();
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    ui.gradient->click();
    // The edit is visible in the working copy first; without this check the test would also pass
    // if the click had done nothing.
    EXPECT_EQ(scene.style().FillMode, 2);
    accept(*panel, false);
    EXPECT_EQ(scene.undoSteps(), steps);
    EXPECT_EQ(scene.ws.Document(), scene.original);
    EXPECT_EQ(scene.style().FillMode, 1);
}

TEST_F(ShapesLayerUITest, RecentColoursPassBetweenTheTabsThroughTheSettings)
{
    Scene scene{ShapeStyle()};
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    // The panel is really shown, because the end of the test relies on hiding it.
    panel->show();
    emit ui.fillPalette->colorFinished(rgb(10, 200, 30));
    ASSERT_EQ(ui.fillRecent->count(), 1);
    EXPECT_EQ(ui.penRecent->count(), 0);
    ui.tabs->setCurrentIndex(1);
    ASSERT_EQ(ui.penRecent->count(), 1) << "the fill tab's colour shows on the stroke tab";
    EXPECT_EQ(ui.penRecent->swatch(0)->color(), rgb(10, 200, 30));

    // Without a push in between, switching back loads nothing.
    ui.fillRecent->PushColor(rgb(1, 1, 1));
    ui.tabs->setCurrentIndex(0);
    // The two entries are the colour finished in the palette and the one pushed straight into the
    // widget, so the switch has left this list as it was.
    EXPECT_EQ(ui.fillRecent->count(), 2);

    // A pen colour reaches the store when the panel hides.
    ui.tabs->setCurrentIndex(1);
    ui.penSolid->click();
    emit ui.penRecent->ColorSelected(rgb(90, 90, 250));
    EXPECT_EQ(scene.style().PenColor, ColorExchange(QColor(90, 90, 250)));
    panel->hide();
    // A separate widget reads the settings afresh, so the check sees what was stored and not what
    // the panel's own lists hold. The pen colour must come first, as the latest one used.
    RecentColors stored;
    stored.Load(app->settings(QString()));
    ASSERT_GE(stored.count(), 1);
    EXPECT_EQ(stored.swatch(0)->color(), rgb(90, 90, 250));
    accept(*panel, false);
}

// After a realignment the render takes the layer's new position, so that a gradient laid out on
// the document stays where the document has it.
TEST_F(ShapesLayerUITest, ARealignedLayerRendersItsDocumentGradientAtItsNewPlace)
{
    ShapeStyle style = gradientStyle();
    // With 0 the gradient is laid out on the document instead of the layer, so its pixels depend
    // on the position passed to the render. Red runs from 250 at the first stop to 0 at the last,
    // which lets the red channel reveal a shifted gradient.
    style.AlignWithLayer = 0;
    style.Gradient.Points.front().Color = rgb(250, 0, 0);
    style.PenEnabled = 1;
    style.PenJoinStyle = Qt::BevelJoin;
    Scene scene(style);
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    ui.tabs->setCurrentIndex(1);
    const IPoint at = scene.layer().Position();
    ui.width->SetValue(4);
    // Width 4 reaches 2 pixels out on each side. The test stops here if the layer has not moved,
    // since the comparison below would then prove nothing about a new position.
    ASSERT_EQ(scene.layer().Position(), at - IPoint(2, 2));

    // The same holder rendered afresh at the layer's place.
    ShapesLayer::sDataHolder fresh(*scene.layer().Data());
    NameMapTriple context;
    ShapesLayer::RenderToPlane(fresh, ISize(160, 120), scene.layer().Position(), context, nullptr);
    EXPECT_EQ(channelBytes(scene.layer().PixelPlane(), ChannelRed), channelBytes(fresh.Plane, ChannelRed));
    EXPECT_EQ(channelBytes(scene.layer().PixelPlane(), ChannelAlpha),
              channelBytes(fresh.Plane, ChannelAlpha));
    accept(*panel, false);
}

TEST_F(ShapesLayerUITest, ValuesWithoutAMenuRowKeepTheirButtonsIcon)
{
    struct Case {
        const char* name;
        std::function<void(ShapeStyle&)> style;
        const char* button;
        const char* icon;
    };
    // Each row sets one style field and names the button that shows it. The values include some
    // with no icon of their own: gradient type 7 shows the linear icon, and cap 48, which is no
    // single Qt cap style, the flat one.
    const std::vector<Case> cases = {
        {"gradient type 2", [](ShapeStyle& s) { s.GradientFill.Type = 2; }, "btnBgrGradientType",
         "DocumentFilters/Gradient/gradient_angle"},
        {"gradient type 7", [](ShapeStyle& s) { s.GradientFill.Type = 7; }, "btnBgrGradientType",
         "DocumentFilters/Gradient/gradient_linear"},
        {"pen style 4", [](ShapeStyle& s) { s.PenStyle = 4; }, "btnPenStyle",
         "DocumentFilters/stroke_dash_dot"},
        {"pen style 6", [](ShapeStyle& s) { s.PenStyle = 6; }, "btnPenStyle", "DocumentFilters/stroke_line"},
        {"cap 48", [](ShapeStyle& s) { s.PenCapStyle = 48; }, "btnPenCapStyle", "DocumentFilters/flat_cap"},
        {"join 128", [](ShapeStyle& s) { s.PenJoinStyle = 128; }, "btnPenJoinStyle",
         "DocumentFilters/round_join"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeStyle style;
        c.style(style);
        Scene scene(style);
        auto panel = openPanel(scene);
        const auto* button = panel->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        // A QIcon cannot tell which picture it was made from, so the name is read from a property
        // on the button. The null check after it shows that the name also led to an icon.
        EXPECT_EQ(button->property("zenfaIcon").toString(), QString::fromLatin1(c.icon));
        EXPECT_FALSE(button->icon().isNull());
        accept(*panel, false);
    }
}

namespace {

// Marks every text of the panel's form context, so that a test sees where each comes from.
class MarkingCatalogue : public QTranslator {
public:
    // A translator without a loaded file reports itself as empty, and Qt sends no language change
    // event when an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Wrapping the context in a QByteArray compares the characters; comparing the two plain
        // pointers would only compare addresses.
        if (QByteArray(context) == "ShapesLayerUIClass")
            return QStringLiteral("[") + QString::fromLatin1(source) + QStringLiteral("]");
        // A null string means "not found here", so Qt goes on to the translators installed earlier
        // and the other contexts keep their texts.
        return QString();
    }
};

} // namespace

TEST_F(ShapesLayerUITest, ALanguageChangeAppliesTheFormsTextsAgain)
{
    QTranslator english;
    ASSERT_TRUE(english.load(libraryTranslationPath(QStringLiteral("en"))));
    // Asks the loaded catalogue directly, without installing it. It knows the step name as a
    // source text, while the undo tree keeps that source text itself.
    EXPECT_EQ(english.translate("UndoRedo", "Shapes Layer Property"), QStringLiteral("Shape Layer Settings"));
    EXPECT_TRUE(
        english.translate("ShapesLayerUIClass", "ComponentCurrentColor_HINT").contains("Select Color"));

    Scene scene{ShapeStyle()};
    auto panel = openPanel(scene);
    const Controls ui(*panel);
    const auto* dither = panel->findChild<QCheckBox*>(QStringLiteral("chBgrDither"));
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->text(), QStringLiteral("Dithering"));
    MarkingCatalogue catalogue;
    // Qt asks the translator installed last first, so the marked texts win over the English ones.
    // The brackets show the source string, "[Dither]" where English reads "Dithering", which
    // proves that the text was looked up again.
    QCoreApplication::installTranslator(&catalogue);
    emit app->languageChanged(QStringLiteral("xx"));
    EXPECT_EQ(dither->text(), QStringLiteral("[Dither]"));
    EXPECT_EQ(ui.tabs->tabText(1), QStringLiteral("[Stroke Color]"));
    EXPECT_EQ(ui.penDefaults->text(), QStringLiteral("[Defaults]"));
    // Taken out before the panel closes, so later lookups no longer reach the local catalogue.
    QCoreApplication::removeTranslator(&catalogue);
    accept(*panel, false);
}

TEST_F(ShapesLayerUITest, LooksLikeItsGoldens)
{
    // The style has to be in place before the first panel is created, and the test stops if it
    // cannot be set, because the stored pictures were named for it.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    ShapeStyle gradient = gradientStyle();
    gradient.GradientFill.Angle = 30;
    gradient.GradientFill.Scale = 0.75;
    ShapeStyle outline;
    outline.PenEnabled = 1;
    outline.PenWidth = 12;
    outline.PenColor = rgb(200, 20, 40);
    struct Picture {
        const char* name;
        ShapeStyle style;
        int tab;
    };
    const Picture pictures[] = {
        {"ShapesLayerUI-gradient-fill", gradient, 0},
        {"ShapesLayerUI-solid-fill", ShapeStyle(), 0},
        {"ShapesLayerUI-stroke", outline, 1},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        Scene scene(p.style);
        auto panel = openPanel(scene);
        panel->findChild<QTabWidget*>(QStringLiteral("tbFillMode"))->setCurrentIndex(p.tab);
        // The size is at least 232 by 335, and larger where the panel's own hint asks for more, so
        // no content is squeezed in the picture.
        panel->resize(panel->sizeHint().expandedTo(QSize(232, 335)));
        // Without focus, so that no blinking caret shows in the picture.
        panel->show();
        // Focus arrives with the events that follow show(), so they have to run before there is a
        // focus widget to clear.
        QApplication::processEvents();
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        const QImage picture = vftest::grabPage(*panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels", vftest::goldenName("Fusion", 1, QString::fromLatin1(p.name))), 8));
        // Every button that was given an icon shows one.
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            const QString icon = button->property("zenfaIcon").toString();
            // Buttons without the property give an empty name and pass; the check concerns only
            // those that name an icon but show none.
            EXPECT_TRUE(icon.isEmpty() || !button->icon().isNull())
                << button->objectName().toStdString() << " " << icon.toStdString();
        }
        accept(*panel, false);
    }
}
