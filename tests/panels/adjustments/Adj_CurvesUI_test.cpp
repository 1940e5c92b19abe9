// The Curves panel over a small workspace: its channel lists, curves moved in the editor by
// pointer reaching the working map and the document as one undo step, the end-point slider, mode
// switches, the composite's normalisation, defaults and its presets.

#include "AdjustmentScene.h"
#include "panels/PanelRegistry.h"
#include "panels/adjustments/Adj_CurvesUI.h"
#include "view/ImageWindow.h"

#include "support/PointerScript.h"
#include "support/StyleFixture.h"
// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"
#include "widgets/CurvesWidget.h"
#include "widgets/RangeGradientSlider.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// The comma expression runs RegisterPanels during static initialisation, before any test starts,
// and then yields true. The constant itself is never read, hence the attribute.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace vftest;
using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::RangeGradientSlider;

namespace {

// Builds a record in spline mode with an empty pen table. An empty point list is allowed too: one
// case below stores such a record for the composite.
CurvesChannelData spline(std::vector<CurvePoint> points)
{
    return CurvesChannelData{true, std::move(points), {}};
}

// Lifts the middle from 0.5 to 0.7, so this curve is never identity. The tests rely on that
// wherever a channel has to count as edited.
const CurvesChannelData kBent = spline({{0, 0}, {0.5f, 0.7f}, {1, 1}});

// Without an argument the adjustment holds no channel records at all, which is different from
// holding identity records.
Adjustment::ptr_t curves(const CurvesChannels& channels = {})
{
    auto* a = new Adjustment_Curves;
    a->Channels = channels;
    return Adjustment::ptr_t(a);
}

// The cast is unchecked. It holds because every scene in these tests is built from an adjustment
// made by curves().
const Adjustment_Curves& curvesOf(const Adjustment& a)
{
    return static_cast<const Adjustment_Curves&>(a);
}

// Lists the ids in the map's own order. The tests compare the result with ascending lists, so they
// also depend on that order.
std::vector<int> keys(const CurvesChannels& m)
{
    std::vector<int> out;
    for (const auto& entry : m)
        out.push_back(entry.first);
    return out;
}

class CurvesPanelTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
    }

    // Puts a document with the given adjustment into a workspace, asks its layer for the panel and
    // starts the panel on that workspace. The widgets are looked up by object name afterwards;
    // tests read the working curves from the panel and the applied ones from the scene.
    struct Open {
        explicit Open(const Adjustment::ptr_t& adjustment, ChannelSet colours = RgbSet)
            : scene(adjustedDocument(adjustment, colours))
        {
            // Created without a parent, so the unique_ptr is the sole owner. The downcast is
            // unchecked and needs a curves layer.
            panel.reset(static_cast<Adj_CurvesUI*>(scene.layer()->CreateUI(nullptr)));
            // Called by name through the meta-object system. Panel and caller share a thread, so
            // start has finished when this returns and the lookups below see its result.
            QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
            box = panel->findChild<CurvesWidget*>(QStringLiteral("curveBox"));
            channel = panel->findChild<QComboBox*>(QStringLiteral("cbChannel"));
            slider = panel->findChild<RangeGradientSlider*>(QStringLiteral("slRange"));
        }
        QStringList items() const
        {
            QStringList out;
            for (int i = 0; i < channel->count(); ++i)
                out << channel->itemText(i);
            return out;
        }
        template <class W> W* child(const char* name) { return panel->findChild<W*>(QLatin1String(name)); }
        void accept(bool ok) { QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, ok)); }

        // Declared before the panel and therefore destroyed after it: the panel was started on
        // this scene's workspace and must not outlive it.
        Scene scene;
        std::unique_ptr<Adj_CurvesUI> panel;
        CurvesWidget* box = nullptr;
        QComboBox* channel = nullptr;
        RangeGradientSlider* slider = nullptr;
    };
};

TEST_F(CurvesPanelTest, ChannelListsFollowTheColourModel)
{
    struct Case {
        const char* name;
        ChannelSet colours;
        CurvesChannels stored;
        QStringList items;
        int curves;
        // A channel id, not a row of the combo box. In RGB the rows 0 to 3 carry the ids 0, 2, 3
        // and 4, so a bent green curve gives id 3 at row 2.
        int current;
        bool gray;
    };
    const Case cases[] = {
        {"RGB", RgbSet, {}, {"RGB", "Red", "Green", "Blue"}, 4, 0, true},
        {"RGB with a bent green curve",
         RgbSet,
         {{0, spline({})}, {3, kBent}},
         {"RGB", "Red", "Green", "Blue"},
         4,
         3,
         true},
        {"CMYK", CmykSet, {}, {"CMYK", "Cyan", "Magenta", "Yellow", "Black"}, 5, 0, true},
        {"Lab", LabSet, {}, {"L", "A", "B"}, 3, 9, false},
        {"gray", GraySet, {}, {"Gray"}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o(curves(c.stored), c.colours);
        EXPECT_EQ(o.items(), c.items);
        EXPECT_EQ(o.box->CurveCount(), c.curves);
        // With nothing bent the first entry is current: 0 for a composite, 9 for Lab, 1 for gray.
        // In the second RGB case the composite's record has no points and is passed over, so green
        // is chosen.
        EXPECT_EQ(o.panel->CurrentChannel(), c.current);
        EXPECT_EQ(o.channel->itemData(o.channel->currentIndex()).toInt(), c.current);
        // The editor numbers its curves by position, so the id is translated by CurveIndex before
        // comparing.
        EXPECT_EQ(o.box->ActiveCurve(), CurveIndex(c.colours, c.current));
        EXPECT_EQ(o.child<QToolButton>("btnGrayPoint")->isEnabled(), c.gray);
        EXPECT_TRUE(o.child<QToolButton>("btnSplineMode")->isChecked());
        EXPECT_FALSE(o.child<QPushButton>("btnSmooth")->isEnabled());
        EXPECT_EQ(o.slider->Count(), 2);
    }
}

TEST_F(CurvesPanelTest, HistogramsOfTheMergedImage)
{
    struct Case {
        const char* name;
        ChannelSet colours;
        // Expected ids in order. The composite comes last, so front() below is the first colour
        // channel.
        std::vector<int> channels;
    };
    const Case cases[] = {
        {"RGB with its composite", RgbSet, {2, 3, 4, 0}},
        {"CMYK with its composite", CmykSet, {5, 6, 7, 8, 0}},
        {"Lab without one", LabSet, {9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o(curves(), c.colours);
        std::vector<int> channels;
        for (const Histogram& h : o.panel->Histograms())
            channels.push_back(h.channel);
        EXPECT_EQ(channels, c.channels);
        // The background ramps 0, 16, ..., 240 over 16 columns of 8 rows: 8 in each of those bins.
        const Histogram& first = o.panel->Histograms().front();
        ASSERT_EQ(first.bins.size(), 256u);
        EXPECT_EQ(first.bins[16], 8u);
        EXPECT_EQ(first.bins[17], 0u);
        // Counted once: another source is not counted again; an empty one clears the list.
        const PixelPlane other(c.colours, TypeU8, ISize(2, 2), PixelPlane::ProfilePtr());
        // The new plane has only 2 x 2 pixels, so no bin of a fresh count could reach 8. Finding 8
        // again proves the old histograms were kept.
        o.panel->SetHistogramSource(&other);
        EXPECT_EQ(o.panel->Histograms().front().bins[16], 8u);
        const PixelPlane empty;
        o.panel->SetHistogramSource(&empty);
        EXPECT_TRUE(o.panel->Histograms().empty());
    }
}

TEST_F(CurvesPanelTest, AutoMakesTwoPointLines)
{
    // Green starts with three points, so the two-point check below also shows that this curve does
    // not survive the correction.
    Open o(curves({{3, kBent}}));
    QSignalSpy updates(o.panel.get(), &Adj_CurvesUI::DefferedUpdate);
    o.child<QPushButton>("btnAuto")->click();
    EXPECT_GE(updates.count(), 1);
    // A reference to the panel's live map: after the second click it shows whatever the panel
    // holds then.
    const CurvesChannels& m = o.panel->WorkingChannels();
    ASSERT_FALSE(m.empty());
    for (const auto& [id, r] : m) {
        EXPECT_TRUE(id == 0 || (id >= 2 && id <= 4)) << id;
        EXPECT_TRUE(r.SplineMode) << id;
        EXPECT_EQ(r.Points.size(), 2u) << id;
    }
    // The ramp ends at 240 of 255: the correction stretches it, so the lines are not identity.
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const auto& e) { return !e.second.isIdentity(); }));
    EXPECT_EQ(o.child<Zenfa::Document::PresetsUI>("Presets")->Combo()->currentText(),
              QStringLiteral("Custom"));
    // Without histograms nothing is corrected.
    const PixelPlane empty;
    o.panel->SetHistogramSource(&empty);
    // This has to be a copy. Compared with the reference m, the live map would be compared with
    // itself and the check could not fail.
    const CurvesChannels before = m;
    o.child<QPushButton>("btnAuto")->click();
    EXPECT_TRUE(SameCurvesChannels(o.panel->WorkingChannels(), before));
}

ColorExchange rgb(float r, float g, float b)
{
    ColorExchange c(ColorExchange::KindRGB);
    c.setComponent(0, r);
    c.setComponent(1, g);
    c.setComponent(2, b);
    return c;
}

TEST_F(CurvesPanelTest, EyedroppersPickIntoTheCurves)
{
    Open o(curves());
    Zenfa::DataView::ImageWindow window;
    Zenfa::DataView::EyeDropperTool previous;
    // A tool is installed first so that the test can tell that the panel hands back this very one,
    // not merely none.
    window.SetTool(&previous);
    o.scene.ws.SetImageWindow(&window);
    // Switches the eyedropper on, sends a pick straight from its tool instead of using a pointer
    // on an image, and switches it off again. The two tool checks show that the window is borrowed
    // only while the button is on.
    const auto pick = [&](const char* button, const ColorExchange& colour) {
        auto* b = o.child<QToolButton>(button);
        b->click();
        EXPECT_EQ(window.GetTool(), &o.panel->EyeDroppers().Tool());
        emit o.panel->EyeDroppers().Tool().mousePress(colour, IPoint(0, 10));
        b->click();
        EXPECT_EQ(window.GetTool(), &previous);
    };
    // A neutral gray adds the middle point (0.5, 0.5) to red, green and blue.
    pick("btnGrayPoint", rgb(0.5f, 0.5f, 0.5f));
    // The composite has no record at this stage; only the three colour channels were touched.
    ASSERT_EQ(keys(o.panel->WorkingChannels()), (std::vector<int>{2, 3, 4}));
    for (const auto& [id, r] : o.panel->WorkingChannels()) {
        ASSERT_EQ(r.Points.size(), 3u) << id;
        EXPECT_NEAR(r.Points[1].X, 0.5f, 1e-3f) << id;
        EXPECT_NEAR(r.Points[1].Y, 0.5f, 1e-6f) << id;
    }
    // The black point moves every first point; the composite stays the line.
    pick("btnBlackPoint", rgb(0.2f, 0.2f, 0.2f));
    EXPECT_NEAR(o.panel->WorkingChannels().at(2).Points.front().X, 0.2f, 1e-3f);
    // The middle point added by the gray pick is gone again: setting the black point leaves just
    // the two ends.
    EXPECT_EQ(o.panel->WorkingChannels().at(2).Points.size(), 2u);
    // The composite now has a record, unlike after the gray pick; at() would throw if it were
    // missing.
    EXPECT_TRUE(o.panel->WorkingChannels().at(0).isIdentity());
    EXPECT_EQ(o.child<Zenfa::Document::PresetsUI>("Presets")->Combo()->currentText(),
              QStringLiteral("Custom"));

    // The add point on green, then a drag: no viewport in this window, so the drag changes nothing.
    o.channel->setCurrentIndex(2);
    auto* add = o.child<QToolButton>("btnAddPoint");
    add->click();
    emit o.panel->EyeDroppers().Tool().mousePress(rgb(0.1f, 0.6f, 0.3f), IPoint(0, 10));
    // Refers to the point list inside the live map. The curve had two points after the black pick,
    // so three means exactly one was added, at 0.6, the green part of the picked colour.
    const std::vector<CurvePoint>& green = o.panel->WorkingChannels().at(3).Points;
    ASSERT_EQ(green.size(), 3u);
    EXPECT_NEAR(green[1].X, 0.6f, 1e-3f);
    emit o.panel->EyeDroppers().Tool().colorSelected(rgb(0.1f, 0.6f, 0.3f), IPoint(0, 40));
    EXPECT_EQ(o.panel->WorkingChannels().at(3).Points.size(), 3u);

    // Pen mode switches the eyedropper off: the window gets its tool back, the button is off.
    o.child<QToolButton>("btnPenMode")->click();
    EXPECT_FALSE(add->isChecked());
    EXPECT_EQ(window.GetTool(), &previous);
    EXPECT_EQ(o.panel->EyeDroppers().ActiveButton(), nullptr);
    // Picks without an active eyedropper change nothing.
    const CurvesChannels before = o.panel->WorkingChannels();
    emit o.panel->EyeDroppers().Tool().mousePress(rgb(0.9f, 0.9f, 0.9f), IPoint(0, 0));
    EXPECT_TRUE(SameCurvesChannels(o.panel->WorkingChannels(), before));

    // accept gives the tool back too.
    o.child<QToolButton>("btnSplineMode")->click();
    // Left on deliberately, so that accept has a borrowed tool to return.
    o.child<QToolButton>("btnWhitePoint")->click();
    ASSERT_EQ(window.GetTool(), &o.panel->EyeDroppers().Tool());
    o.accept(true);
    EXPECT_EQ(window.GetTool(), &previous);
    // The window and the previous tool are locals declared after the panel's scene, so they are
    // destroyed first. Both links are cut here so that neither the workspace nor the window keeps
    // a pointer to a dead object.
    o.scene.ws.SetImageWindow(nullptr);
    window.SetTool(nullptr);
}

TEST_F(CurvesPanelTest, AnEditorDragIsOneUndoStep)
{
    Open o(curves());
    o.panel->show();
    // The editor needs its laid out size before its area is measured, since the pointer positions
    // are computed from it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(o.panel.get()));
    // Green, then a point inserted on its line and dragged up.
    o.channel->setCurrentIndex(2);
    ASSERT_EQ(o.panel->CurrentChannel(), 3);
    const int fw = o.box->frameWidth();
    const int h = o.box->AreaHeight();
    // Turns a column and a row counted upwards from the bottom of the plot into widget pixels. Row
    // 0 lands on fw + h - 1, the lowest line inside the frame, so a larger r lies higher on the
    // screen.
    const auto at = [&](int c, int r) { return QPoint(fw + c, fw + h - 1 - r); };
    const int mid = o.box->AreaWidth() / 2;
    vftest::pointerPress(o.box, at(mid, mid));
    // The same column and 40 pixels higher, so only the output of the inserted point rises.
    vftest::pointerMove(o.box, at(mid, mid + 40));
    vftest::pointerRelease(o.box, at(mid, mid + 40));
    // Only green gets a record: with no composite edit, the other channels are left out.
    ASSERT_EQ(keys(o.panel->WorkingChannels()), (std::vector<int>{3}));
    EXPECT_EQ(o.panel->WorkingChannels().at(3).Points.size(), 3u);
    EXPECT_EQ(o.child<Zenfa::Document::PresetsUI>("Presets")->Combo()->currentText(),
              QStringLiteral("Custom"));
    // The working document shows the curve at once.
    EXPECT_EQ(keys(curvesOf(o.scene.adjustment()).Channels), (std::vector<int>{3}));
    o.accept(true);
    // Press, move and release each reach the panel, and the document had already changed before
    // accept, yet all of it must collapse into a single step.
    ASSERT_EQ(o.scene.undoSteps(), 1u);
    EXPECT_EQ(o.scene.lastStep(), QStringLiteral("Adjustment Property"));
    // Reports after accept go nowhere.
    o.box->SetCurvePoint(0.2f, 0.9f);
    EXPECT_EQ(o.panel->WorkingChannels().at(3).Points.size(), 3u);
    o.scene.ws.Undo();
    // Undo brings back the empty map the scene started with, not a set of identity curves.
    EXPECT_TRUE(curvesOf(o.scene.adjustment()).Channels.empty());
}

TEST_F(CurvesPanelTest, AcceptWithoutAChangeMakesNoStep)
{
    // Starts with a stored curve, so the missing step cannot be explained by an empty map.
    Open o(curves({{2, kBent}}));
    o.accept(true);
    EXPECT_EQ(o.scene.undoSteps(), 0u);
    // Even with nothing to record, accept must not leave the workspace inside a transaction.
    EXPECT_FALSE(o.scene.ws.InTransaction());
}

TEST_F(CurvesPanelTest, RecordsTheCommandOnlyWhenCurvesRemain)
{
    struct Case {
        const char* name;
        std::vector<std::vector<CurvePoint>> composites;
        // Expected number of commands. It also steers the loop: when it is not 0 the composite is
        // selected before the points are set, otherwise red stays current.
        std::size_t commands;
    };
    const Case cases[] = {
        {"a bent composite", {kBent.Points}, 1},
        {"red reset to the line", {{{0, 0}, {1, 1}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o(curves({{2, kBent}}));
        // Has to be on before accept, which is where the command is expected to be written.
        o.panel->recording = true;
        std::vector<std::string> log;
        QObject::connect(o.panel.get(), &BaseAutomationUI::WriteCommand,
                         [&](const char* tag, WorkSpace*, SettingsGroupRO*) { log.emplace_back(tag); });
        // Red is current: the first case bends the composite too, the second resets red.
        if (c.commands)
            o.channel->setCurrentIndex(0);
        // The points go to whichever curve is active. In the second case that is red, the only
        // bent curve, so after the reset just the identity line is left and no command is written.
        for (const auto& points : c.composites)
            o.box->SetCurvePoints(o.box->ActiveCurve(), points);
        o.accept(true);
        // Either way the change is one undo step.
        EXPECT_EQ(o.scene.undoSteps(), 1u);
        EXPECT_EQ(log.size(), c.commands);
        if (!log.empty()) {
            EXPECT_EQ(log[0], "SetAdjustLayerParams");
        }
    }
}

TEST_F(CurvesPanelTest, TheCompositeReachesEveryColourChannel)
{
    struct Case {
        const char* name;
        // Composite curves set one after the other, each reported by the editor.
        std::vector<std::vector<CurvePoint>> composites;
        // Ids expected in the document, not in the working map. In the second case the composite
        // is the line again, so its record and the identity ones for green and blue go, and only
        // the bent red, id 2, remains.
        std::vector<int> edited;
    };
    const Case cases[] = {
        {"a bent composite gives every colour channel a record", {kBent.Points}, {0, 2, 3, 4}},
        {"a composite bent and reset to the line is dropped", {kBent.Points, {{0, 0}, {1, 1}}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o(curves({{2, kBent}}));
        // Red is current (the first curve that is not identity): the composite is chosen first.
        o.channel->setCurrentIndex(0);
        // Index 0 is the composite's position in the editor, which matches its id only by being
        // first.
        for (const auto& points : c.composites)
            o.box->SetCurvePoints(0, points);
        EXPECT_EQ(keys(curvesOf(o.scene.adjustment()).Channels), c.edited);
        // The working map itself keeps what the user edited.
        EXPECT_EQ(o.panel->WorkingChannels().count(0), 1u);
    }
}

TEST_F(CurvesPanelTest, SliderHandlesMoveTheEndPoints)
{
    Open o(curves({{0, spline({{0, 0}, {0.4f, 0.6f}, {1, 1}})}}));
    // Setting the value and emitting the signal by hand imitates a user's drag. The handle is
    // asked to go to 0.7, beyond the middle point at 0.4, and the end point has to stop 0.01 short
    // of it, at 0.39.
    o.slider->SetValue(0, false, 0.7f);
    emit o.slider->valueChanged(0, 0.7f);
    const std::vector<CurvePoint>& points = o.panel->WorkingChannels().at(0).Points;
    EXPECT_NEAR(points.front().X, 0.39f, 1e-6f);
    // The handle snaps back to the value applied.
    EXPECT_NEAR(o.slider->Value(0), 0.39f, 1e-6f);
    // The same rule from the other side: 0.2 lies below the middle point, so the last point stops
    // at 0.4 + 0.01 = 0.41.
    emit o.slider->valueChanged(1, 0.2f);
    EXPECT_NEAR(o.panel->WorkingChannels().at(0).Points.back().X, 0.41f, 1e-6f);
    EXPECT_NEAR(o.slider->Value(1), 0.41f, 1e-6f);
}

TEST_F(CurvesPanelTest, ModeSwitchesConvertTheCurve)
{
    Open o(curves({{0, kBent}}));
    // Mode switches are announced by this signal, so its count tells a real switch from a click
    // that changes nothing.
    QSignalSpy clipped(o.panel.get(), &Adj_CurvesUI::DefferedUpdateIfClipped);
    auto* pen = o.child<QToolButton>("btnPenMode");
    auto* splineButton = o.child<QToolButton>("btnSplineMode");
    pen->click();
    EXPECT_EQ(clipped.count(), 1);
    const CurvesChannelData& record = o.panel->WorkingChannels().at(0);
    EXPECT_FALSE(record.SplineMode);
    // The pen table holds one entry per column of the editor's area, so its length follows the
    // widget's width.
    EXPECT_EQ(int(record.PenCurve.size()), o.box->AreaWidth());
    EXPECT_TRUE(o.child<QPushButton>("btnSmooth")->isEnabled());
    EXPECT_FALSE(o.slider->isEnabled());
    // A table has no end points to drag, so the slider loses its handles as well as being
    // disabled.
    EXPECT_EQ(o.slider->Count(), 0);
    // Clicking the checked button again keeps it checked and changes nothing.
    pen->click();
    EXPECT_TRUE(pen->isChecked());
    EXPECT_EQ(clipped.count(), 1);
    // Back to spline: the table becomes points again.
    splineButton->click();
    // Fetched again by id after the conversion instead of relying on the earlier reference.
    const CurvesChannelData& back = o.panel->WorkingChannels().at(0);
    EXPECT_TRUE(back.SplineMode);
    EXPECT_GE(back.Points.size(), 2u);
    EXPECT_LE(back.Points.size(), 11u);
    // The points are derived from the table, so the curve is only near the old one. At 0.5 the
    // original passed through 0.7.
    EXPECT_NEAR(o.box->ValueAt(0.5f), 0.7f, 0.05f);
    EXPECT_EQ(o.slider->Count(), 2);
}

TEST_F(CurvesPanelTest, DefaultsAndPresets)
{
    // The composite has an explicit identity record, so the map is not empty and the first restore
    // has something to clear.
    Open o(curves({{0, spline({{0, 0}, {1, 1}})}}));
    QSignalSpy updates(o.panel.get(), &Adj_CurvesUI::DefferedUpdate);
    // Only identity records: cleared, "Default" shown.
    QMetaObject::invokeMethod(o.panel.get(), "OnRestoreDefaults");
    EXPECT_TRUE(o.panel->WorkingChannels().empty());
    EXPECT_EQ(updates.count(), 1);
    // An empty map: nothing happens.
    QMetaObject::invokeMethod(o.panel.get(), "OnRestoreDefaults");
    EXPECT_EQ(updates.count(), 1);

    Presets::Preset::ptr_t made;
    o.panel->Preset_GetParams(made);
    // With an empty working map the preset belongs to no colour space and reports 0.
    EXPECT_EQ(static_cast<const Adj_CurvesUI::sPreset&>(*made).params.ColorSpace, 0);
    o.box->SetCurvePoint(0.5f, 0.8f);
    o.panel->Preset_GetParams(made);
    // Refers into the object held by made, so made must not be filled again while preset is in
    // use.
    const auto& preset = static_cast<const Adj_CurvesUI::sPreset&>(*made);
    // The document is RGB, and one composite point is enough to tie the preset to it.
    EXPECT_EQ(preset.params.ColorSpace, 2);
    // The records the normalisation adds are identity, and identity records are not kept.
    EXPECT_EQ(keys(preset.params.Channels), (std::vector<int>{0}));

    bool valid = false;
    o.panel->Preset_Validate(true, made.get(), valid);
    EXPECT_TRUE(valid);
    Adj_CurvesUI::sPreset cmyk;
    cmyk.params.ColorSpace = 3;
    // valid is still true from the check above, so the panel has to write false itself for the
    // next line to pass.
    o.panel->Preset_Validate(true, &cmyk, valid);
    EXPECT_FALSE(valid);

    // "Default" clears every curve; the current channel stays.
    o.channel->setCurrentIndex(1);
    o.panel->Preset_Activated(QStringLiteral("Default"));
    EXPECT_TRUE(o.panel->WorkingChannels().empty());
    EXPECT_EQ(o.panel->CurrentChannel(), 2);
}

TEST_F(CurvesPanelTest, LooksLikeItsGoldens)
{
    // Set before the loop builds any panel, so that each one is created and drawn in the style its
    // golden is named after.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct Case {
        const char* name;
        ChannelSet colours;
        CurvesChannels stored;
    };
    const Case cases[] = {
        {"Adj_CurvesUI-RGB", RgbSet, {{2, kBent}, {4, spline({{0, 0.2f}, {0.6f, 0.3f}, {1, 0.9f}})}}},
        {"Adj_CurvesUI-CMYK", CmykSet, {{0, spline({{0.1f, 0}, {0.5f, 0.4f}, {0.9f, 1}})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open o(curves(c.stored), c.colours);
        // The panel is never shown here, so it gets its size from its own layout: the size hint,
        // raised to the minimum size where that is larger.
        o.panel->resize(o.panel->sizeHint().expandedTo(o.panel->minimumSize()));
        const QImage picture = vftest::grabPage(*o.panel);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels/adjustments", vftest::goldenName("Fusion", 1, QLatin1String(c.name))),
            8));
        // Ends the panel's work by refusing it while the scene still exists; o is destroyed at the
        // end of this pass.
        o.accept(false);
    }
}

} // namespace
