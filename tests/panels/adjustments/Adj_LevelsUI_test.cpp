// The Levels panel over small documents: its channel lists, the rules of its two sliders and
// five spin boxes, the eyedroppers' black, gray and white points per colour model and their tool
// switching, "Auto" and "Options...", its presets, its histogram view, the undo step an edit ends
// in, and its pictures.

#include "panels/adjustments/Adj_LevelsUI.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "frame/SettingsXML.h"
#include "panels/PanelRegistry.h"
#include "panels/adjustments/ACCOptionsDlg.h"
#include "panels/adjustments/ChannelMapRules.h"
#include "panels/adjustments/PresetsUI.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/EventWait.h"
#include "support/LevelsRecords.h"
#include "support/PointerScript.h"
#include "support/StyleFixture.h"
#include "view/ImageWindow.h"
#include "widgets/PopupDialog.h"
#include "widgets/RangeGradientSlider.h"
#include "widgets/ZenfaSpinBox.h"
#include "widgets/ZenfaSpinBoxDbl.h"
#include "workspace/WorkSpace.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

// The comma expression calls RegisterPanels while the program's static objects are initialised,
// before a test body runs. The bool only gives that call a place at namespace scope, and since
// nothing reads it, it is marked maybe_unused.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using vftest::rec;
using Zenfa::GUI::RangeGradientSlider;

namespace {

::testing::AssertionResult nearLevels(const std::map<int, LevelsChannelData>& a,
                                      const std::map<int, LevelsChannelData>& b)
{
    // The tolerance absorbs the float error of records that come back through slider positions and
    // logarithms; a comparison for equality would fail on those.
    return vftest::sameLevels(a, b, 1e-5f);
}

using Map = std::map<int, LevelsChannelData>;
// Id of the Levels layer, by which Scene finds it again; the background has id 1.
constexpr std::uint32_t kAdjust = 2;
constexpr ChannelSet kAlphaBit = 1u << ChannelAlpha;
// 128 pixels in all. Every row is alike, so each column adds eight pixels of its value to a
// histogram, which the clip percentages of the Auto tests count on.
const ISize kSize(16, 8);

// A document of the colour channels with alpha: a background whose channel c holds value(x, c)
// and a Levels layer over it with the records.
DocumentData::ptr_t levelsDocument(ChannelSet colours, const Map& records,
                                   const std::function<uint8_t(int, uint32_t)>& value)
{
    // The layers are set up through raw pointers and handed to a Layer::ptr_t only when complete,
    // since the setters used here belong to the derived classes.
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(kSize);
    d->SetChannelSet(colours | kAlphaBit);
    auto* raster = new RasterLayer;
    PixelPlane::shared_ptr_t plane(
        new PixelPlane(colours | kAlphaBit, TypeU8, kSize, PixelPlane::ProfilePtr()));
    std::vector<uint8_t> row(size_t(kSize.width));
    // Channel ids run from 1 here: gray is 1, RGB 2 to 4, CMYK 5 to 8, Lab 9 to 11. Id 0 is the
    // composite, which has a record but no pixels, so the loop leaves it out.
    for (uint32_t ch = 1; ch <= 12; ++ch) {
        if (!(colours & channelBit(ch)))
            continue;
        for (int x = 0; x < kSize.width; ++x)
            row[size_t(x)] = value(x, ch);
        // The one row buffer is written to each line of the plane, so a pixel's value depends on x
        // and the channel but not on y.
        for (int y = 0; y < kSize.height; ++y)
            setData(*plane->channelForWrite(ch), IRect(0, y, kSize.width, y + 1), row.data(),
                    unsigned(kSize.width));
    }
    // Full alpha over the whole area, so that the background's colours count undiluted in the
    // merged image.
    const uint8_t full = 255;
    plane->channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint{0, 0}, kSize), &full);
    raster->SetPixelPlane(plane);
    raster->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    raster->SetChannelMask(colours | kAlphaBit);
    raster->SetId(1);
    raster->SetName(QStringLiteral("Background"));
    Layer::ptr_t background(raster);
    d->InsertLayer(background, 0, 0, 0);
    auto* levels = new Adjustment_Levels;
    // An empty map is a valid start as well: the layer then has no record for any channel.
    levels->Channels = records;
    auto* adjust = new AdjustLayer;
    adjust->SetAdjustment(Adjustment::ptr_t(levels));
    adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    adjust->SetChannelMask(colours | kAlphaBit);
    adjust->SetId(kAdjust);
    adjust->SetName(QStringLiteral("Levels"));
    Layer::ptr_t handle(adjust);
    // Inserted second with the same position arguments as the background, the Levels layer ends up
    // over it.
    d->InsertLayer(handle, 0, 0, 0);
    return d;
}

// A ramp 16 x (x + 1) - 1 over the row, the same in every channel.
uint8_t ramp(int x, uint32_t)
{
    // Column 0 gives 15 and column 15 gives 255, so the largest value just fits into eight bits
    // and the value 0 does not occur.
    return uint8_t(16 * (x + 1) - 1);
}

// A workspace with one open document. Declare it before the Panel that uses it: the panel keeps a
// pointer to ws and ends its edit in its destructor, so the scene has to be destroyed after it.
struct Scene {
    explicit Scene(ChannelSet colours, const Map& records = {},
                   const std::function<uint8_t(int, uint32_t)>& value = ramp)
        : ws(QThread::NormalPriority, true)
    {
        // The history starts with a single item, which becomes the root that undoSteps() counts
        // from.
        UndoHistory history;
        history.Items.push_back({levelsDocument(colours, records, value), QString()});
        ws.SetDocument(history, QStringLiteral("levels"), true);
        ws.ImagePyramid(2);
        // Handles what SetDocument and ImagePyramid may have queued, so that a panel starts on a
        // settled workspace.
        QCoreApplication::processEvents();
    }
    AdjustLayer* layer() const
    {
        // Looks the layer up in the current document on each call, so after a commit it gives the
        // committed layer. The cast takes away const because the panel's constructor wants a layer
        // it may change.
        return dynamic_cast<AdjustLayer*>(const_cast<Layer*>(ws.Document()->FindLayer(kAdjust).get()));
    }
    const Map& stored() const
    {
        // A reference into the document's own adjustment. The cast is unchecked and relies on
        // levelsDocument having put an Adjustment_Levels under kAdjust.
        return static_cast<const Adjustment_Levels&>(*layer()->GetAdjustment()).Channels;
    }
    // The records the working document shows while the edit is open.
    Map edited()
    {
        // The document of the open edit, as opposed to stored(), which reads the committed one.
        // Without such a document, or without an adjustment layer of that id in it, the result is
        // an empty map.
        DocumentData::ptr_t* d = ws.DocumentForEdit();
        const auto* l = d ? dynamic_cast<const AdjustLayer*>((*d)->FindLayer(kAdjust).get()) : nullptr;
        return l ? static_cast<const Adjustment_Levels&>(*l->GetAdjustment()).Channels : Map();
    }
    size_t undoSteps() const
    {
        // Counts only the direct branches of the root that are real steps; steps further down the
        // tree are not looked at.
        size_t n = 0;
        for (const auto& branch : ws.UndoTree().Root()->Branches)
            n += branch.Kind == UndoRedo::Step ? 1 : 0;
        return n;
    }
    WorkSpace ws;
};

// Owns a started Levels panel for the length of a scope and reaches its controls by their object
// names. The constructor opens the edit with start, and the destructor drops what is still open
// and deletes the panel.
struct Panel {
    explicit Panel(Scene& scene, QWidget* parent = nullptr) : ui(new Adj_LevelsUI(scene.layer()))
    {
        // The parent is set before start, so the panel already sits in its popup when it begins to
        // work with the workspace.
        if (parent)
            ui->setParent(parent);
        ui->start(&scene.ws);
    }
    ~Panel()
    {
        // Also runs after a test has called accept itself, so accept has to bear a second call.
        // After accept(true) it must not undo the commit.
        ui->accept(false);
        delete ui;
    }
    template <class T> T* child(const char* name) const
    {
        // Gives null for an unknown name, and the callers use the result unchecked: renaming a
        // widget in the panel's form crashes the tests here instead of failing them.
        return ui->findChild<T*>(QString::fromLatin1(name));
    }
    RangeGradientSlider* in() const { return child<RangeGradientSlider>("sliderIn"); }
    RangeGradientSlider* out() const { return child<RangeGradientSlider>("sliderOut"); }
    QComboBox* channels() const { return child<QComboBox>("cbChannel"); }
    QString preset() const { return child<PresetsUI>("Presets")->Combo()->currentText(); }
    // Three values for the input slider, in the order black, middle, white, and two for the output
    // slider, black and white.
    std::vector<float> handles(RangeGradientSlider* s) const
    {
        std::vector<float> v;
        for (int i = 0; i < s->Count(); ++i)
            v.push_back(s->Value(i));
        return v;
    }
    int box(const char* name) const { return child<ZenfaSpinBox>(name)->value(); }
    void type(const char* name, const QString& text) const
    {
        // The named widget wraps the real spin box, so the keys have to go to the inner one.
        QAbstractSpinBox* inner = child<QWidget>(name)->findChild<QAbstractSpinBox*>();
        // With focus the box announces the typed value once, at Enter.
        ui->show();
        // Keyboard focus only takes effect in the active window, so the window is activated before
        // setFocus.
        QApplication::setActiveWindow(ui->window());
        inner->setFocus();
        // With everything selected the typed text replaces the old value; otherwise "200" would be
        // added to the digits already there.
        inner->selectAll();
        QTest::keyClicks(inner, text);
        QTest::keyClick(inner, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Plays one eyedropper pick: the button on, a press with the given colour, the button off. The
    // first Toggle tells the panel which of the three points the press is meant for.
    void pick(const char* button, const ColorExchange& colour) const
    {
        ui->EyeDroppers().Toggle(child<QToolButton>(button), window);
        // Emits the tool's signal directly with the colour, so nothing is sampled from the image
        // and values that eight-bit pixels cannot hold, such as 1.5 or NAN, can be tried. The
        // point plays no part.
        emit ui->EyeDroppers().Tool().mousePress(colour, IPoint(0, 0));
        ui->EyeDroppers().Toggle(child<QToolButton>(button), window);
    }
    Adj_LevelsUI* ui;
    // Passed to Toggle by pick(); a test that picks sets it to the same window it gave the
    // workspace.
    Zenfa::DataView::ImageWindow* window = nullptr;
};

int shownOf(float level)
{
    // The number a level box should show: lround rounds halves away from zero, so 0.5 gives 127.5
    // and shows 128.
    return int(std::lround(double(level) * 255));
}

ColorExchange colour(uint32_t kind, std::initializer_list<float> components)
{
    // Components are filled from index 0 in the order of the list, so the caller gives them in the
    // order of the colour model, for instance L, a, b.
    ColorExchange c(kind);
    int i = 0;
    for (float v : components)
        c.setComponent(i++, v);
    return c;
}

class LevelsPanelTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The expected texts ("Red", "Custom", "Adjustment Property") are the English ones. The
        // base SetUp has to come first, as app is used here.
        app->switchLanguage(QStringLiteral("en"));
    }
};

TEST_F(LevelsPanelTest, ChannelListsPerColourModel)
{
    struct Case {
        const char* what;
        ChannelSet set;
        Map records;
        QStringList texts;
        std::vector<int> ids;
        int current;
        bool gray;
        const char* preset = "Default";
    };
    // Which channel is current at the start: without records the first of the list; with an
    // identity record on 2 and a live one on 3 it is 3; with identities on 4 and 3 only it is 3,
    // the lower key of the ordered map. Lab has no composite and no gray point. Identity records
    // alone still count as the "Default" preset.
    const std::vector<Case> cases{
        {"RGB", RgbSet, {}, {"RGB", "Red", "Green", "Blue"}, {0, 2, 3, 4}, 0, true},
        {"RGB with a live green record",
         RgbSet,
         {{2, rec(0, 1)}, {3, rec(0.1f, 1)}},
         {"RGB", "Red", "Green", "Blue"},
         {0, 2, 3, 4},
         3,
         true,
         "Custom"},
        {"RGB with identity records only",
         RgbSet,
         {{4, rec(0, 1)}, {3, rec(0, 1)}},
         {"RGB", "Red", "Green", "Blue"},
         {0, 2, 3, 4},
         3,
         true},
        {"CMYK", CmykSet, {}, {"CMYK", "Cyan", "Magenta", "Yellow", "Black"}, {0, 5, 6, 7, 8}, 0, true},
        {"Lab", LabSet, {}, {"L", "A", "B"}, {9, 10, 11}, 9, false},
        {"Gray", GraySet, {}, {"Gray"}, {1}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.set, c.records);
        Panel p(scene);
        QStringList texts;
        std::vector<int> ids;
        for (int i = 0; i < p.channels()->count(); ++i) {
            texts << p.channels()->itemText(i);
            // The item data carries the channel id; the position in the list says nothing about
            // it, as Cyan is item 1 but channel 5.
            ids.push_back(p.channels()->itemData(i).toInt());
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(p.ui->CurrentChannel(), c.current);
        // The list and the panel's own idea of the current channel have to agree, since edits go
        // to the latter.
        EXPECT_EQ(p.channels()->currentData().toInt(), c.current);
        EXPECT_EQ(p.child<QToolButton>("btnGrayPoint")->isEnabled(), c.gray);
        EXPECT_EQ(p.preset(), QString::fromLatin1(c.preset));
    }
}

// Each case moves one handle as a drag does (the slider bounds it and reports it), starting from
// one record of the current channel, and states the record and the handles afterwards.
TEST_F(LevelsPanelTest, SliderRules)
{
    struct Case {
        const char* what;
        LevelsChannelData start;
        bool input;
        int handle;
        float to;
        LevelsChannelData record;
        std::vector<float> handles;
    };
    // A black or white handle that comes closer than 0.01 to its partner, or crosses it on the
    // output side, is set back by 0.01: black 0.495 becomes 0.485, output white 0.3 becomes 0.31.
    // The middle handle stands at black + range x 2^-gamma, so a quarter of the range is gamma 2,
    // and gamma is held between 0.1 and 9.9.
    const std::vector<Case> cases{
        // The middle handle bounds the others: a stored gamma near 0 or 10 keeps it out of the way.
        {"black within 0.01 of white",
         rec(0, 0.5f, 0.01f),
         true,
         0,
         0.495f,
         rec(0.485f, 0.5f, 0.01f),
         {0.485f, 0.485f + std::exp2(-0.01f) * 0.015f, 0.5f}},
        {"white within 0.01 of black",
         rec(0.5f, 1, 9.9f),
         true,
         2,
         0.505f,
         rec(0.5f, 0.515f, 9.9f),
         {0.5f, 0.5f + std::exp2(-9.9f) * 0.015f, 0.515f}},
        {"black pushed below 0 stores 0",
         rec(0, 0.004f),
         true,
         0,
         0.002f,
         rec(0, 0.004f),
         {0, 0.002f, 0.004f}},
        {"black keeps the middle's place", rec(0, 1, 2), true, 0, 0.2f, rec(0.2f, 1, 2), {0.2f, 0.4f, 1}},
        {"middle on black", rec(0.2f, 0.8f), true, 1, 0.2f, rec(0.2f, 0.8f, 9.9f), {0.2f, 0.2f, 0.8f}},
        {"middle on white", rec(0.2f, 0.8f), true, 1, 0.8f, rec(0.2f, 0.8f, 0.1f), {0.2f, 0.8f, 0.8f}},
        {"middle half way", rec(0.2f, 0.8f, 3), true, 1, 0.5f, rec(0.2f, 0.8f, 1), {0.2f, 0.5f, 0.8f}},
        {"middle at a quarter", rec(0, 1), true, 1, 0.25f, rec(0, 1, 2), {0, 0.25f, 1}},
        {"output white below black",
         rec(0, 1, 1, 0.6f, 1),
         false,
         1,
         0.3f,
         rec(0, 1, 1, 0.6f, 0.31f),
         {0.6f, 0.31f}},
        {"crossed output black moves away",
         rec(0, 1, 1, 0.6f, 0.31f),
         false,
         0,
         0.5f,
         rec(0, 1, 1, 0.49f, 0.31f),
         {0.49f, 0.31f}},
        {"output black within 0.01",
         rec(0, 1, 1, 0, 0.5f),
         false,
         0,
         0.495f,
         rec(0, 1, 1, 0.485f, 0.5f),
         {0.485f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(GraySet, {{1, c.start}});
        Panel p(scene);
        // Created after start, so it counts only what the move itself sets off.
        QSignalSpy updates(p.ui, &Adj_LevelsUI::DefferedUpdate);
        RangeGradientSlider* s = c.input ? p.in() : p.out();
        // Goes through the slider's own bounds, unlike emitting valueChanged, so the value that
        // reaches the panel is the one a drag could produce.
        s->SetValue(c.handle, false, c.to);
        EXPECT_TRUE(nearLevels(p.ui->WorkingMap(), {{1, c.record}}));
        const std::vector<float> h = p.handles(s);
        // A fatal check, because the loop below indexes both vectors by the same i.
        ASSERT_EQ(h.size(), c.handles.size());
        for (size_t i = 0; i < h.size(); ++i)
            EXPECT_NEAR(h[i], c.handles[i], 1e-5) << "handle " << i;
        // The panel moves other handles in answer, for example the middle one with black, and that
        // must not come back as further updates. The count is also one where the record ends as it
        // began, as with black pushed below 0.
        EXPECT_EQ(updates.count(), 1);
        EXPECT_EQ(p.preset(), QStringLiteral("Custom"));
        EXPECT_TRUE(nearLevels(scene.edited(), {{1, c.record}})) << "the working document previews it";
    }
}

// The five handles dragged with the pointer, one after the other, end in one undo step.
TEST_F(LevelsPanelTest, FiveHandlesDraggedEndInOneUndoStep)
{
    Scene scene(GraySet);
    Panel p(scene);
    // A fixed size makes the pixel steps of the sliders, and with them the rounding of the drags,
    // the same on each run.
    p.ui->resize(420, 400);
    p.ui->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.ui));
    // Margin 4 at scale 1; the handles hang below the bar.
    const auto at = [](RangeGradientSlider* s, float v) {
        // Maps a value to a pixel: 4 pixels of margin on both sides and the last pixel index leave
        // width - 9 steps, so 0 lies at x = 4 and 1 at x = width - 5.
        return QPoint(4 + int(std::lround(v * float(s->width() - 9))), s->height() - 3);
    };
    const auto drag = [&](RangeGradientSlider* s, float from, float to) {
        // Moves in two stages, so the panel sees an intermediate value as in a real drag, and that
        // value must not become an undo step of its own.
        vftest::pointerPress(s, at(s, from));
        vftest::pointerMove(s, at(s, (from + to) / 2));
        vftest::pointerMove(s, at(s, to));
        vftest::pointerRelease(s, at(s, to));
    };
    // The order matters for where the later presses must land. Black at 0.2 takes the middle from
    // 0.5 to 0.6, and white at 0.8 brings it back to 0.2 + 0.5 x 0.6 = 0.5.
    drag(p.in(), 0.0f, 0.2f);
    drag(p.in(), 1.0f, 0.8f);
    // The middle handle sits half way, at 0.5; a quarter of the range gives gamma 2.
    drag(p.in(), 0.5f, 0.35f);
    drag(p.out(), 0.0f, 0.1f);
    drag(p.out(), 1.0f, 0.9f);
    // One pixel expressed as a slider value. The pointer only reaches whole pixels, so the records
    // can miss the aimed value by about that much.
    const float step = 1.0f / float(p.in()->width() - 9);
    const LevelsChannelData& r = p.ui->WorkingMap().at(1);
    EXPECT_NEAR(r.SrcDark, 0.2f, step);
    EXPECT_NEAR(r.SrcLight, 0.8f, step);
    // Gamma gets its own, wider tolerance, because it is worked out from all three input handles:
    // log2(0.6 / 0.15) = 2.
    EXPECT_NEAR(r.Gamma, 2.0f, 0.05f);
    EXPECT_NEAR(r.DstDark, 0.1f, step);
    EXPECT_NEAR(r.DstLight, 0.9f, step);
    EXPECT_EQ(p.box("srcDark"), shownOf(r.SrcDark));
    // Before accept the changes exist only in the working document; the stored records are
    // compared after it.
    EXPECT_TRUE(nearLevels(scene.edited(), p.ui->WorkingMap()));
    p.ui->accept(true);
    EXPECT_EQ(scene.undoSteps(), 1u);
    EXPECT_TRUE(nearLevels(scene.stored(), p.ui->WorkingMap()));
}

TEST_F(LevelsPanelTest, AZeroWidthInputRangeKeepsItsGamma)
{
    Scene scene(GraySet, {{1, rec(0.5f, 0.5f, 3)}});
    Panel p(scene);
    // The signal is emitted by hand because the slider would hold its middle handle between two
    // equal ends. The position within the range would be 0.2 / 0, so the gamma has to stay as it
    // is.
    emit p.in()->valueChanged(1, 0.7f);
    EXPECT_EQ(p.ui->WorkingMap().at(1).Gamma, 3.0f);
}

TEST_F(LevelsPanelTest, SpinBoxesShowLevelsAndTypedValuesStopAtTheHandles)
{
    // The first two levels lie at the halves 0.5 and 1.5, to tell the rounding rules apart:
    // rounding to even would show 0 for black instead of 1.
    Scene scene(GraySet, {{1, rec(0.5f / 255, 1.5f / 255, 2.5f, 0.2f, 0.9f)}});
    Panel p(scene);
    // Rounded half away from zero.
    EXPECT_EQ(p.box("srcDark"), 1);
    EXPECT_EQ(p.box("srcLight"), 2);
    EXPECT_EQ(p.box("dstDark"), 51);
    EXPECT_EQ(p.box("dstLight"), 229) << "0.9f x 255 lies below 229.5";
    EXPECT_DOUBLE_EQ(p.child<ZenfaSpinBoxDbl>("srcGamma")->value(), 2.5);
    // The same upper limit the middle handle gives when it lies on black.
    EXPECT_DOUBLE_EQ(p.child<ZenfaSpinBoxDbl>("srcGamma")->maximum(), 9.9);

    Scene plain(GraySet);
    Panel q(plain);
    // The middle handle sits at 0.5: black stops there.
    q.type("srcDark", "200");
    // The typed 200 would be 200 / 255 = 0.78, beyond the middle handle, so the record takes the
    // handle's place instead.
    EXPECT_NEAR(q.ui->WorkingMap().at(1).SrcDark, 0.5f, 1e-6);
    EXPECT_NEAR(q.in()->Value(0), 0.5f, 1e-6);
    // The box is written back after the limit: 0.5 x 255 = 127.5 shows as 128 and no longer as the
    // typed 200.
    EXPECT_EQ(q.box("srcDark"), 128);
    EXPECT_EQ(q.preset(), QStringLiteral("Custom"));
    // Gamma to the handle and back.
    q.type("srcGamma", "2");
    // Black is still at 0.5 from the step before and white at 1, so gamma 2 puts the middle at 0.5
    // plus a quarter of the remaining half, 0.625.
    EXPECT_NEAR(q.in()->Value(1), 0.5f + 0.25f * 0.5f, 1e-5);
    EXPECT_NEAR(q.ui->WorkingMap().at(1).Gamma, 2.0f, 1e-4);
    q.type("dstLight", "100");
    EXPECT_NEAR(q.ui->WorkingMap().at(1).DstLight, 100.0f / 255, 1e-6);
    EXPECT_NEAR(q.out()->Value(1), 100.0f / 255, 1e-6);
}

TEST_F(LevelsPanelTest, ChannelsChosenByKeyboardShowTheirRecords)
{
    Scene scene(RgbSet, {{3, rec(0.2f, 0.6f)}});
    Panel p(scene);
    // Green has the only live record and is therefore current at the start; the key presses below
    // count from it.
    ASSERT_EQ(p.ui->CurrentChannel(), 3);
    p.channels()->setFocus();
    QTest::keyClick(p.channels(), Qt::Key_Up);
    EXPECT_EQ(p.ui->CurrentChannel(), 2);
    // Red has no record in the map, and the controls then show the identity.
    EXPECT_EQ(p.box("srcDark"), 0);
    QTest::keyClick(p.channels(), Qt::Key_Down);
    EXPECT_EQ(p.ui->CurrentChannel(), 3);
    EXPECT_EQ(p.box("srcDark"), 51);
    EXPECT_EQ(p.box("srcLight"), 153);
    EXPECT_EQ(p.preset(), QStringLiteral("Custom")) << "choosing a channel changes nothing";
    EXPECT_EQ(scene.undoSteps(), 0u);
}

TEST_F(LevelsPanelTest, EyedropperPoints)
{
    // The limits for picked points: black may go up to 239 / 255 and white down to 16 / 255. The
    // two add up to 1, so a capped black still has the full margin below a white point of 1.
    const float cap = 239.0f / 255.0f;
    const float margin = 16.0f / 255.0f;
    // Differs from the identity in all five values, so a record that was reset, partly kept or
    // left alone can be told apart.
    const LevelsChannelData odd = rec(0.1f, 0.9f, 2, 0.1f, 0.9f);
    struct Case {
        const char* what;
        ChannelSet set;
        int current;
        const char* button;
        ColorExchange picked;
        Map before;
        Map after;
    };
    // An RGB black or white pick resets the composite and sets 2, 3 and 4; gamma is kept, and the
    // opposite point gives way where the margin is short, as 0.52 becomes 0.5 + 16 / 255. CMYK
    // touches only the black channel when that is current, otherwise only 5 to 7, and leaves the
    // composite. Lab uses the first component whatever channel is current. The gray point changes
    // gamma alone, to 1 over a zero-width range; NAN counts as 0.
    const std::vector<Case> cases{
        {"RGB black 0.5 resets the composite",
         RgbSet,
         0,
         "btnBlackPoint",
         colour(ColorExchange::KindRGB, {0.5f, 0.5f, 0.5f}),
         {{0, odd}},
         {{0, rec(0, 1)}, {2, rec(0.5f, 1)}, {3, rec(0.5f, 1)}, {4, rec(0.5f, 1)}}},
        {"RGB black 0.95 is capped",
         RgbSet,
         0,
         "btnBlackPoint",
         colour(ColorExchange::KindRGB, {0.95f, 0.95f, 0.95f}),
         {},
         {{0, rec(0, 1)}, {2, rec(cap, 1)}, {3, rec(cap, 1)}, {4, rec(cap, 1)}}},
        {"RGB black keeps a white point far enough",
         RgbSet,
         2,
         "btnBlackPoint",
         colour(ColorExchange::KindRGB, {0.3f, 0.5f, 0.7f}),
         {{2, rec(0, 0.8f, 2)}, {3, rec(0, 0.52f)}},
         {{0, rec(0, 1)}, {2, rec(0.3f, 0.8f, 2)}, {3, rec(0.5f, 0.5f + margin)}, {4, rec(0.7f, 1)}}},
        {"RGB white 0.02 is lifted",
         RgbSet,
         0,
         "btnWhitePoint",
         colour(ColorExchange::KindRGB, {0.02f, 0.02f, 0.02f}),
         {{3, rec(0.5f, 1)}},
         {{0, rec(0, 1)}, {2, rec(0, margin)}, {3, rec(0, margin)}, {4, rec(0, margin)}}},
        {"float picks are limited to 0..1",
         RgbSet,
         0,
         "btnWhitePoint",
         colour(ColorExchange::KindRGB, {1.5f, -0.5f, NAN}),
         {},
         {{0, rec(0, 1)}, {2, rec(0, 1)}, {3, rec(0, margin)}, {4, rec(0, margin)}}},
        {"CMYK with black current",
         CmykSet,
         8,
         "btnBlackPoint",
         colour(ColorExchange::KindCMYK, {0.1f, 0.2f, 0.3f, 0.4f}),
         {{0, odd}},
         {{0, odd}, {8, rec(0.4f, 1)}}},
        {"CMYK with the composite current",
         CmykSet,
         0,
         "btnWhitePoint",
         colour(ColorExchange::KindCMYK, {0.1f, 0.2f, 0.3f, 0.4f}),
         {{0, odd}, {8, odd}},
         {{0, odd}, {5, rec(0, 0.1f)}, {6, rec(0, 0.2f)}, {7, rec(0, 0.3f)}, {8, odd}}},
        {"Lab black on a takes L",
         LabSet,
         10,
         "btnBlackPoint",
         colour(ColorExchange::KindLab, {0.7f, 0.2f, 0.9f}),
         {},
         {{10, rec(0.7f, 1)}}},
        {"Gray white has no limits",
         GraySet,
         1,
         "btnWhitePoint",
         colour(ColorExchange::KindGray, {0.3f}),
         {{1, rec(0.6f, 1)}},
         {{1, rec(0.6f, 0.3f)}}},
        {"gray point on a neutral pixel",
         RgbSet,
         0,
         "btnGrayPoint",
         colour(ColorExchange::KindRGB, {0.4f, 0.4f, 0.4f}),
         {},
         {{2, rec(0, 1)}, {3, rec(0, 1)}, {4, rec(0, 1)}}},
        {"gray point over a zero-width range",
         RgbSet,
         0,
         "btnGrayPoint",
         colour(ColorExchange::KindRGB, {0.5f, 0.2f, 0.2f}),
         {{2, rec(0.5f, 0.5f, 4)}},
         {{2, rec(0.5f, 0.5f, 1)},
          {3, rec(0, 1, std::log(0.2f) / std::log(std::sqrt(0.33f / 3)))},
          {4, rec(0, 1, std::log(0.2f) / std::log(std::sqrt(0.33f / 3)))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.set, c.before);
        // Declared after the scene, so it is destroyed first; that is why the workspace is told to
        // forget it at the end of the loop.
        Zenfa::DataView::ImageWindow window;
        scene.ws.SetImageWindow(&window);
        Panel p(scene);
        p.window = &window;
        // Looks the entry up by channel id, as index and id differ: black of CMYK is channel 8 at
        // index 4.
        p.channels()->setCurrentIndex(p.channels()->findData(c.current));
        ASSERT_EQ(p.ui->CurrentChannel(), c.current);
        p.pick(c.button, c.picked);
        EXPECT_TRUE(nearLevels(p.ui->WorkingMap(), c.after));
        // Also holds for the neutral gray pick, whose records are all identities: after a pick the
        // preset is "Custom" whatever the values.
        EXPECT_EQ(p.preset(), QStringLiteral("Custom"));
        scene.ws.SetImageWindow(nullptr);
    }
}

TEST_F(LevelsPanelTest, TheGrayPointMakesThePickedColourNeutral)
{
    Scene scene(RgbSet);
    Zenfa::DataView::ImageWindow window;
    scene.ws.SetImageWindow(&window);
    Panel p(scene);
    p.window = &window;
    const float v[3] = {0.2f, 0.4f, 0.6f};
    p.pick("btnGrayPoint", colour(ColorExchange::KindRGB, {v[0], v[1], v[2]}));
    // The common target is the root mean square of the three components, here sqrt(0.56 / 3) =
    // 0.432. Each channel gets gamma = log(v) / log(target): about 1.92 for 0.2 and 0.61 for 0.6.
    const float rms = std::sqrt((v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / 3);
    for (int id = 2; id <= 4; ++id) {
        const LevelsChannelData& r = p.ui->WorkingMap().at(id);
        // Applies the correction the way the record means it, v to the power 1 / gamma; all three
        // channels reaching the same value is what makes the colour neutral.
        EXPECT_NEAR(std::pow(v[id - 2], 1.0f / r.Gamma), rms, 1e-5) << id;
        EXPECT_EQ(r.SrcDark, 0.0f);
        EXPECT_EQ(r.SrcLight, 1.0f);
    }
    scene.ws.SetImageWindow(nullptr);
}

TEST_F(LevelsPanelTest, EyedropperButtonsSwitchTheWindowsTool)
{
    Scene scene(RgbSet);
    Zenfa::DataView::ImageWindow window;
    Zenfa::DataView::EyeDropperTool previous;
    window.SetTool(&previous);
    // Has to outlive the panel: the popup is its Qt parent and would delete it as a child, after
    // which Panel's destructor would delete it again.
    Zenfa::GUI::PopupDialog popup(nullptr, false);
    Panel p(scene, &popup);
    auto* black = p.child<QToolButton>("btnBlackPoint");
    auto* white = p.child<QToolButton>("btnWhitePoint");

    // Without an image window a click leaves the tool alone and the button off.
    black->click();
    EXPECT_FALSE(black->isChecked());
    EXPECT_EQ(window.GetTool(), &previous);

    // Set only after start, so the panel must ask the workspace for its window at the click and
    // not remember it from the beginning.
    scene.ws.SetImageWindow(&window);
    black->click();
    EXPECT_TRUE(black->isChecked());
    EXPECT_EQ(window.GetTool(), &p.ui->EyeDroppers().Tool());
    // The property on the surrounding popup names the image window while a dropper is active, and
    // is gone again when the dropper is off.
    EXPECT_EQ(qvariant_cast<QWidget*>(popup.property("IgnoreWidget")), &window);
    EXPECT_EQ(p.ui->EyeDroppers().Tool().GetSourcePlane()->size(), kSize)
        << "the tool samples the merged image";
    EXPECT_NE(p.ui->EyeDroppers().Tool().GetSourcePlane(), &scene.ws.GetMergedImage(0))
        << "a copy of its own, never the workspace's plane";
    // Switching straight from one dropper to another keeps the panel's tool in the window. The
    // tool to restore stays the one from before the first click, which the next click on white
    // shows.
    white->click();
    EXPECT_FALSE(black->isChecked());
    EXPECT_TRUE(white->isChecked());
    EXPECT_EQ(window.GetTool(), &p.ui->EyeDroppers().Tool());
    white->click();
    EXPECT_FALSE(white->isChecked());
    EXPECT_EQ(window.GetTool(), &previous);
    EXPECT_FALSE(popup.property("IgnoreWidget").isValid());

    // accept gives the tool back.
    white->click();
    ASSERT_EQ(window.GetTool(), &p.ui->EyeDroppers().Tool());
    // Done with white still switched on: ending the edit has to give back the tool, as the window
    // would otherwise keep one that belongs to the panel.
    p.ui->accept(true);
    EXPECT_EQ(window.GetTool(), &previous);
    scene.ws.SetImageWindow(nullptr);
    // Previous is destroyed before window, so the window must let go of it first.
    window.SetTool(nullptr);
}

TEST_F(LevelsPanelTest, PicksNeedAnOpenEdit)
{
    Scene scene(GraySet);
    Zenfa::DataView::ImageWindow window;
    scene.ws.SetImageWindow(&window);
    Panel p(scene);
    p.window = &window;
    // Ends the edit while the panel itself stays alive; a press that arrives afterwards has no
    // document to write to.
    p.ui->accept(false);
    p.pick("btnBlackPoint", colour(ColorExchange::KindGray, {0.5f}));
    EXPECT_TRUE(p.ui->WorkingMap().empty());
    scene.ws.SetImageWindow(nullptr);
}

TEST_F(LevelsPanelTest, AutoWithTheCompositeCurrentChangesTheColourRecords)
{
    // Settings without "Algorithm": per channel once the panel reads them. A clip of 1 % of the 128
    // pixels cuts one pixel: the points are the lowest and the highest value.
    SettingsGroupRW settings = app->settings(QStringLiteral("Filters/Parameters/Levels/Auto"));
    // The clips are percentages: 1.0 of 128 pixels is 1.28, so one pixel is cut, and as each value
    // has eight pixels the lowest and highest ones survive.
    settings.setValue(QStringLiteral("ShadowsClip"), 1.0);
    settings.setValue(QStringLiteral("HighlightsClip"), 1.0);
    // Red runs from 40 to 160 and the other two from 10 to 190, so a correction that used common
    // points for all channels would be noticed.
    Scene scene(RgbSet, {}, [](int x, uint32_t ch) { return uint8_t(ch == 2 ? 40 + x * 8 : 10 + x * 12); });
    Panel p(scene);
    EXPECT_EQ(p.ui->AutoParams().Algorithm, 0) << "start marks the record unread";
    p.child<QPushButton>("btnAuto")->click();
    // The button reads the settings on first use; with no stored algorithm the value becomes 2,
    // the correction per channel.
    EXPECT_EQ(p.ui->AutoParams().Algorithm, 2);
    const Map& m = p.ui->WorkingMap();
    // Three records and none for the composite, although that is the current channel.
    ASSERT_EQ(m.size(), 3u) << vftest::levelsText(m);
    // Histogram points are divided by 256, not by 255 as the spin boxes do.
    EXPECT_NEAR(m.at(2).SrcDark, 40 / 256.0f, 1e-6);
    EXPECT_NEAR(m.at(2).SrcLight, 160 / 256.0f, 1e-6);
    EXPECT_NEAR(m.at(3).SrcDark, 10 / 256.0f, 1e-6);
    EXPECT_NEAR(m.at(3).SrcLight, 190 / 256.0f, 1e-6);
    EXPECT_EQ(p.ui->CurrentChannel(), 0);
    EXPECT_EQ(p.box("srcDark"), 0) << "the controls still show the composite";
    EXPECT_EQ(p.preset(), QStringLiteral("Custom"));
    EXPECT_FALSE(scene.edited().empty());
    // Takes the settings written by the test out again, as they belong to the application and not
    // to this panel.
    settings.remove(QString());
}

// Runs the options dialog's script once exec has shown it.
void whenDialogShows(const std::function<void(ACCOptionsDlg&)>& script)
{
    // The click that opens the dialog blocks until it is closed, so the script is queued
    // beforehand and runs in the dialog's own event loop. It has to end with accept or reject, or
    // the click does not return. The script is copied into the timer, while the test's locals it
    // refers to live on during the click.
    QTimer::singleShot(0, [script] {
        ASSERT_TRUE(vftest::processEventsUntil(5000, [] { return QApplication::activeModalWidget(); }));
        auto* dialog = qobject_cast<ACCOptionsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        script(*dialog);
    });
}

TEST_F(LevelsPanelTest, OptionsPreviewCancelAndOk)
{
    SettingsGroupRW settings = app->settings(QStringLiteral("Filters/Parameters/Levels/Auto"));
    settings.setValue(QStringLiteral("ShadowsClip"), 1.0);
    settings.setValue(QStringLiteral("HighlightsClip"), 1.0);
    // Values 30, 40, ... 180, eight pixels each; the identity record leaves the merged image so.
    Scene scene(GraySet, {{1, rec(0, 1)}}, [](int x, uint32_t) { return uint8_t(30 + x * 10); });
    Panel p(scene);
    QSignalSpy updates(p.ui, &Adj_LevelsUI::DefferedUpdate);
    // A copy, since the preview changes the working map itself.
    const Map before = p.ui->WorkingMap();

    // Opened and cancelled at once: one preview, then the map from before.
    Map previewed;
    whenDialogShows([&](ACCOptionsDlg& d) {
        // Opening the dialog already sets off a preview; the script waits for it so that
        // cancelling has something to take back.
        ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return updates.count() == 1; }));
        previewed = p.ui->WorkingMap();
        d.reject();
    });
    p.child<QPushButton>("btnAutoOptions")->click();
    EXPECT_TRUE(nearLevels(previewed, {{1, rec(30 / 256.0f, 180 / 256.0f)}}));
    EXPECT_TRUE(nearLevels(p.ui->WorkingMap(), before));
    // One update for the preview and one for putting the old map back.
    EXPECT_EQ(updates.count(), 2);

    // OK without saving: the preview stays, the options do not.
    whenDialogShows([&](ACCOptionsDlg& d) {
        d.findChild<QRadioButton*>("rbMonochromatic")->click();
        d.findChild<ZenfaSpinBoxDbl*>("dsbShadows")->setValue(9);
        // Called directly so that the preview is worked out with the new options before accept
        // closes the dialog.
        d.OnParamChanged_Private();
        d.accept();
    });
    p.child<QPushButton>("btnAutoOptions")->click();
    // 9 % of 128 pixels is 11, more than the eight of the lowest value.
    EXPECT_TRUE(nearLevels(p.ui->WorkingMap(), {{1, rec(40 / 256.0f, 180 / 256.0f)}}));
    // The 9 and the monochromatic choice applied to that one preview; the Auto button would still
    // use the values from before the dialog.
    EXPECT_EQ(p.ui->AutoParams().ShadowsClip, 1.0f);
    EXPECT_EQ(p.ui->AutoParams().Algorithm, 2);
    EXPECT_FALSE(settings.contains(QStringLiteral("Algorithm")));

    // Saved as defaults.
    whenDialogShows([&](ACCOptionsDlg& d) {
        d.findChild<QRadioButton*>("rbMonochromatic")->click();
        d.findChild<QCheckBox*>("cbSaveAsDefaults")->click();
        d.accept();
    });
    p.child<QPushButton>("btnAutoOptions")->click();
    // With the box ticked the choice goes both into the panel's own options and into the settings.
    EXPECT_EQ(p.ui->AutoParams().Algorithm, 1);
    EXPECT_EQ(settings.value(QStringLiteral("Algorithm")).toInt(), 1);
    // Still 1: the 9 entered in the previous dialog was not carried into this one.
    EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("ShadowsClip")).toDouble(), 1.0);
    settings.remove(QString());
}

TEST_F(LevelsPanelTest, AutoWithoutHistogramsChangesNothing)
{
    Scene scene(GraySet);
    Panel p(scene);
    // An empty plane takes away both the histograms and the eyedroppers' source, as the next two
    // checks show.
    p.ui->SetHistogramSource(PixelPlane());
    EXPECT_TRUE(p.ui->Histograms().Empty());
    EXPECT_EQ(p.ui->EyeDroppers().Tool().GetSourcePlane(), nullptr);
    p.child<QPushButton>("btnAuto")->click();
    EXPECT_TRUE(p.ui->WorkingMap().empty());
}

// The monochromatic correction of an RGB document puts the three colour channels together from
// their points: without histograms it would fill the map with records of no measured value.
TEST_F(LevelsPanelTest, MonochromaticAutoAndOptionsWithoutHistogramsChangeNothing)
{
    SettingsGroupRW settings = app->settings(QStringLiteral("Filters/Parameters/Levels/Auto"));
    // 1 is the monochromatic correction, stored beforehand so that the Auto button picks it up on
    // its first use.
    settings.setValue(QStringLiteral("Algorithm"), 1);
    Scene scene(RgbSet);
    Panel p(scene);
    p.ui->SetHistogramSource(PixelPlane());
    ASSERT_TRUE(p.ui->Histograms().Empty());
    QSignalSpy updates(p.ui, &Adj_LevelsUI::DefferedUpdate);

    p.child<QPushButton>("btnAuto")->click();
    // Shows that the click did read the options, so the empty map below comes from the missing
    // histograms and not from a click without effect.
    ASSERT_EQ(p.ui->AutoParams().Algorithm, 1);
    EXPECT_TRUE(p.ui->WorkingMap().empty()) << vftest::levelsText(p.ui->WorkingMap());
    EXPECT_EQ(p.preset(), QStringLiteral("Default"));
    EXPECT_EQ(updates.count(), 0);

    // The dialog's preview, accepted, keeps what it previewed: nothing.
    bool shown = false;
    whenDialogShows([&](ACCOptionsDlg& d) {
        // Set inside the script, because an empty map would also be found if the dialog had never
        // opened.
        shown = true;
        d.findChild<QRadioButton*>("rbMonochromatic")->click();
        d.OnParamChanged_Private();
        d.accept();
    });
    p.child<QPushButton>("btnAutoOptions")->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(p.ui->WorkingMap().empty()) << vftest::levelsText(p.ui->WorkingMap());
    EXPECT_EQ(p.preset(), QStringLiteral("Default"));
    EXPECT_TRUE(scene.edited().empty());
    settings.remove(QString());
}

// Opened while only the alpha channel is worked on, the panel has no channel to edit; when the
// colour channels come back under it, a pick must not write records for the channel never chosen.
TEST_F(LevelsPanelTest, PicksWithoutAChannelChangeNothing)
{
    Scene scene(RgbSet);
    Zenfa::DataView::ImageWindow window;
    scene.ws.SetImageWindow(&window);
    Zenfa::Document::Detail::cSceneGraph& graph = scene.ws.RenderGraph();
    // The background becomes the working layer, and its working channels are then narrowed to
    // alpha before the panel starts.
    graph.SetWorkingLayer(const_cast<Layer*>(scene.ws.Document()->FindLayer(1).get()), false, false);
    ASSERT_TRUE(graph.ChangeWorkingChannels(kAlphaBit));
    Panel p(scene);
    p.window = &window;
    EXPECT_EQ(p.channels()->count(), 0);
    // With an empty list the panel holds a channel number that is none of the ids in the lists.
    // Picks have to be tested against it, as it would otherwise become a key in the map.
    ASSERT_EQ(p.ui->CurrentChannel(), 32);
    ASSERT_TRUE(graph.ChangeWorkingChannels(RgbSet | kAlphaBit));
    // Makes sure the colour model is back to RGB, so the picks are refused for the missing channel
    // and not for missing colours.
    ASSERT_EQ(scene.ws.WorkingChannels() & ColorChannelsSet, RgbSet);
    for (const char* button : {"btnBlackPoint", "btnGrayPoint", "btnWhitePoint"}) {
        SCOPED_TRACE(button);
        p.pick(button, colour(ColorExchange::KindRGB, {0.3f, 0.5f, 0.7f}));
        EXPECT_TRUE(p.ui->WorkingMap().empty()) << vftest::levelsText(p.ui->WorkingMap());
        EXPECT_EQ(p.preset(), QStringLiteral("Default"));
    }
    scene.ws.SetImageWindow(nullptr);
}

TEST_F(LevelsPanelTest, OneUndoStepWithANormalisedMap)
{
    Scene scene(RgbSet);
    // Held by pointer so that the first panel can be closed in the middle of the test and a second
    // one opened on the same scene.
    auto p = std::make_unique<Panel>(scene);
    // Has to be on before accept, which is when the command for the recorder is written.
    p->ui->recording = true;
    std::vector<QStringList> commands;
    QObject::connect(
        p->ui, &BaseAutomationUI::WriteCommand, [&](const char* tag, WorkSpace*, SettingsGroupRO* g) {
            // Only the tag and the key names are copied out, since the group is handed over just
            // for the signal; it may be null.
            commands.push_back({QString::fromLatin1(tag), g ? g->allKeys().join(' ') : QString()});
        });
    // The composite's white point.
    p->in()->SetValue(2, false, 0.8f);
    EXPECT_TRUE(
        nearLevels(scene.edited(), {{0, rec(0, 0.8f)}, {2, rec(0, 1)}, {3, rec(0, 1)}, {4, rec(0, 1)}}))
        << "a live composite gives every colour channel a record";
    p->ui->accept(true);
    ASSERT_EQ(scene.undoSteps(), 1u);
    EXPECT_EQ(scene.ws.UndoTree().Root()->Branches.back().Name, QStringLiteral("Adjustment Property"));
    // The composite and the three colour channels: the identity records beside a live composite
    // are stored too.
    EXPECT_EQ(scene.stored().size(), 4u);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0][0], QStringLiteral("SetAdjustLayerParams"));
    EXPECT_TRUE(commands[0][1].contains(QStringLiteral("Levels/Channels/RGB/SrcLight")) ||
                commands[0][1].contains(QStringLiteral("Channels")))
        << commands[0][1].toStdString();
    p.reset();

    // A change and back commits nothing.
    Panel q(scene);
    q.in()->SetValue(2, false, 0.5f);
    // White returns to the stored 0.8, so accept(true) finds a map equal to the committed one and
    // adds no step, although two updates took place.
    q.in()->SetValue(2, false, 0.8f);
    q.ui->accept(true);
    EXPECT_EQ(scene.undoSteps(), 1u);
}

TEST_F(LevelsPanelTest, PresetsRoundTripAndTheirColourModel)
{
    Scene scene(RgbSet, {{3, rec(0.2f, 0.7f, 1.5f)}, {4, rec(0, 1)}});
    Panel p(scene);
    Presets::Preset::ptr_t made;
    p.ui->Preset_GetParams(made);
    const auto& preset = static_cast<const Adj_LevelsUI::sPreset&>(*made);
    // 2 is the colour space an RGB document writes into its presets; it decides below where the
    // preset may be used.
    EXPECT_EQ(preset.params.ColorSpace, 2);
    EXPECT_TRUE(nearLevels(preset.params.Channels, {{3, rec(0.2f, 0.7f, 1.5f)}}))
        << "identity records are dropped";
    EXPECT_FALSE(preset.IsDefault());

    // Through a ".presets" file and back.
    const QString file = dir.filePath(QStringLiteral("Levels.presets"));
    PresetsStore<LevelsRecord> out;
    out.AddPreset(QStringLiteral("Mine"), made);
    {
        SettingsXML x(file, false);
        out.Export(&x, {QStringLiteral("Mine")});
    }
    // A second, fresh store, so what Find returns can only come from the file. The writer above is
    // closed by its block before the file is opened for reading.
    PresetsStore<LevelsRecord> in;
    {
        SettingsXML x(file, true);
        in.LoadFrom(&x, false);
    }
    const Presets::Preset::ptr_t back = in.Find(QStringLiteral("Mine"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsEqual(*made));
    EXPECT_EQ(static_cast<const Adj_LevelsUI::sPreset&>(*back).params.ColorSpace, 2);

    // The colour model decides, silently here.
    bool valid = false;
    p.ui->Preset_Validate(true, made.get(), valid);
    EXPECT_TRUE(valid);
    Scene cmyk(CmykSet);
    Panel c(cmyk);
    // Valid is still true from the call before, so the panel has to set it to false itself.
    c.ui->Preset_Validate(true, made.get(), valid);
    EXPECT_FALSE(valid);

    // Identity records only: an empty preset of model 0, which is a default one.
    Scene identity(RgbSet, {{2, rec(0, 1)}});
    Panel i(identity);
    Presets::Preset::ptr_t empty;
    i.ui->Preset_GetParams(empty);
    EXPECT_TRUE(static_cast<const Adj_LevelsUI::sPreset&>(*empty).params.Channels.empty());
    // With no channel left the colour model is not recorded either, so an empty preset is the same
    // for each model.
    EXPECT_EQ(static_cast<const Adj_LevelsUI::sPreset&>(*empty).params.ColorSpace, 0);
    Adj_LevelsUI::sPreset identities;
    identities.params.Channels = {{2, rec(0, 1)}, {0, rec(0, 1)}};
    EXPECT_TRUE(identities.IsDefault());

    // A stored preset without a colour model reads no channels.
    SettingsMap map;
    SettingsGroupRW g(&map, QStringLiteral("p"));
    preset.Save(g);
    // The channels stay in the group and only the model is overwritten, so the empty result shows
    // that Load goes by the model.
    g.setValue(QStringLiteral("ColorSpace"), 0);
    Adj_LevelsUI::sPreset read;
    read.Load(g);
    EXPECT_TRUE(read.params.Channels.empty());
}

TEST_F(LevelsPanelTest, RestoreDefaultsAndPresetActivation)
{
    Scene scene(RgbSet, {{2, rec(0, 1)}});
    Panel p(scene);
    QSignalSpy updates(p.ui, &Adj_LevelsUI::DefferedUpdate);
    // The map holds one identity record, which changes no pixel but still counts as something to
    // clear, hence one update.
    p.ui->OnRestoreDefaults();
    EXPECT_TRUE(p.ui->WorkingMap().empty()) << "identity records are cleared";
    EXPECT_EQ(updates.count(), 1);
    p.ui->OnRestoreDefaults();
    EXPECT_EQ(updates.count(), 1) << "an empty map does nothing";

    // A preset that makes blue current redraws the view for blue at once.
    Adj_LevelsUI::sPreset* blue = new Adj_LevelsUI::sPreset;
    blue->params.Channels = {{4, rec(0.3f, 1)}};
    blue->params.ColorSpace = 2;
    auto* store = PresetsStore<LevelsRecord>::instance();
    ASSERT_TRUE(store);
    // The store is the shared instance, so the preset is taken out again below and does not show
    // up in later tests.
    store->AddPreset(QStringLiteral("Blue only"), Presets::Preset::ptr_t(blue));
    const QPixmap composite = p.child<QLabel>("lblHistView")->pixmap(Qt::ReturnByValue);
    p.ui->Preset_Activated(QStringLiteral("Blue only"));
    EXPECT_EQ(p.ui->CurrentChannel(), 4);
    // 0.3 x 255 = 76.5, rounded up; the box shows blue's record without a channel having been
    // chosen by hand.
    EXPECT_EQ(p.box("srcDark"), 77);
    EXPECT_EQ(p.channels()->currentData().toInt(), 4);
    EXPECT_EQ(updates.count(), 2);
    store->RemovePreset(QStringLiteral("Blue only"));
    p.ui->Preset_Activated(QStringLiteral("Default"));
    EXPECT_TRUE(p.ui->WorkingMap().empty());
    EXPECT_FALSE(composite.isNull());
}

// The histogram view: black bars on white at the label's inner size, CMYK mirrored left to right.
TEST_F(LevelsPanelTest, HistogramViewFollowsSizeAndModel)
{
    // Sixteen dark values from 0 to 60, which leave one side of the histogram empty, so a mirrored
    // view can be told from a plain one.
    const auto dark = [](int x, uint32_t) { return uint8_t(x * 4); };
    Scene rgb(RgbSet, {}, dark);
    Panel p(rgb);
    auto* view = p.child<QLabel>("lblHistView");
    p.ui->show();
    p.ui->resize(300, 420);
    // Lets the layout pass on the new size, after which the label's pixmap is drawn again.
    QCoreApplication::processEvents();
    // The pixmap fills the label without its frame, which takes its width off both sides.
    const QSize inner = view->size() - 2 * QSize(view->frameWidth(), view->frameWidth());
    ASSERT_GT(inner.width(), 256);
    QImage image = view->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(image.size(), inner) << "redrawn at the new size";
    // Values 0..60 fill the left quarter.
    EXPECT_EQ(image.pixel(0, image.height() - 1), 0xFF000000u);
    // The bottom line is read because a bar of any height reaches it: no pixel has the value 255,
    // so the right end is white.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), 0xFFFFFFFFu);
    ASSERT_EQ(p.ui->Histograms().Find(0) != nullptr, true) << "the composite is counted";

    Scene cmyk(CmykSet, {}, dark);
    Panel c(cmyk);
    c.ui->show();
    c.ui->resize(300, 420);
    QCoreApplication::processEvents();
    image = c.child<QLabel>("lblHistView")->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(image.pixel(0, image.height() - 1), 0xFFFFFFFFu);
    // In CMYK the value 0 lies at the right end, so both corners are the reverse of the RGB ones.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), 0xFF000000u);
}

TEST_F(LevelsPanelTest, LooksLikeItsGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const std::pair<const char*, ChannelSet> pictures[] = {{"Adj_LevelsUI-RGB", RgbSet},
                                                           {"Adj_LevelsUI-CMYK", CmykSet}};
    for (const auto& [name, set] : pictures) {
        SCOPED_TRACE(name);
        // The composite record differs from the identity in all five values, so each handle and
        // box is pictured away from its default place. In the CMYK picture the largest values pass
        // 255 and wrap, black reaching 295 and storing 39.
        Scene scene(set, {{0, rec(0.1f, 0.9f, 1.4f, 0.05f, 0.95f)}},
                    [](int x, uint32_t ch) { return uint8_t(x * 9 + ch * 20); });
        // Goes through the layer's factory, as the program does, so the picture shows the panel
        // that this path creates.
        std::unique_ptr<BaseAutomationUI> panel(scene.layer()->CreateUI(nullptr));
        ASSERT_TRUE(dynamic_cast<Adj_LevelsUI*>(panel.get()));
        // start is called by name through the base class; the type in Q_ARG has to be spelled as
        // in the slot's signature. In the same thread the call is direct, so the panel is ready
        // before it is resized.
        QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
        panel->resize(panel->sizeHint().expandedTo(panel->minimumSize()));
        const QImage picture = vftest::grabPage(*panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture, vftest::goldenPath("panels/adjustments", vftest::goldenName("Fusion", 1, name)), 8));
        // Closes the edit before the panel is deleted at the end of the loop, as Panel does in the
        // other tests.
        QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, false));
    }
}

} // namespace
