// The LUT editor over a record and temporary LUT folders: its 1D curves fitted from a LUT's
// tables and sampled back after each drag, the comparison of two LUTs, the size and quality
// controls, the name check, "OK", "Save to file" and "Cancel", and its pictures.

#include "LUTPanelFixture.h"
#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTFile.h"
#include "panels/adjustments/Adj_LUTedit_UI.h"
#include "panels/adjustments/LUTEditCurves.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/CurveModel.h"
#include "widgets/CurvesWidget.h"
#include "widgets/RangeGradientSlider.h"

// The gallery header names the program's style class without its namespace.
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::RangeGradientSlider;
using Params = Adjustment_LUT3D::sParams;
using LutPtr = cLUT_1D3_3D::shared_ptr_t;

namespace {

// NaN compares unequal to everything, itself included, so a table holding it can't equal even its
// own copy, and range checks against it come out false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Entry i is (i / (n - 1)) to the power gamma, so the table starts at 0 and ends at 1: three
// entries with gamma 2 give 0, 0.25, 1. It needs n of at least 2, as one entry would divide by
// zero.
std::vector<float> gammaTable(int n, double gamma)
{
    std::vector<float> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        t[std::size_t(i)] = float(std::pow(double(i) / double(n - 1), gamma));
    return t;
}

// Tables = 1 names the curve stage alone and the cube keeps its defaults. CurveSize is taken from
// r, so g and b must have the same length as r.
LutPtr curvesLut(const std::vector<float>& r, const std::vector<float>& g, const std::vector<float>& b, int format = 3)
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Format = format;
    lut->Tables = 1;
    lut->CurveR = r;
    lut->CurveG = g;
    lut->CurveB = b;
    lut->CurveSize = int(r.size());
    return lut;
}

// A record named name holding three gamma curves of n entries.
Params curvesRecord(const char* name, int n, double r, double g, double b)
{
    Params p;
    p.Name = QLatin1String(name);
    p.Lut = curvesLut(gammaTable(n, r), gammaTable(n, g), gammaTable(n, b));
    return p;
}

// An RGB plane whose every value shows in the histogram, with a peak at 200 to 207 a hundred
// times higher; or a plane without colour channels.
PixelPlane gradientPlane(bool colours = true)
{
    // A ChannelSet holds one bit per channel id, so the second form has alpha and nothing to build
    // a colour histogram from.
    const ChannelSet set = colours ? (RgbSet | (1u << ChannelAlpha)) : ChannelSet(1u << ChannelAlpha);
    PixelPlane plane(set, TypeU8, ISize(256, 16), PixelPlane::ProfilePtr());
    std::vector<uint8_t> row(256);
    // The loop tries a range of ids and skips those the plane lacks, so it serves both kinds of
    // plane.
    for (uint32_t id = 2; id <= 13; ++id)
        if (plane.channel(id))
            for (int y = 0; y < 16; ++y) {
                // The first four rows are a ramp that gives each value 4 pixels. The other twelve
                // hold the 8 values 200 to 207, 32 pixels each per row, so each peak value has 12
                // * 32 + 4 = 388 pixels against 4.
                for (int x = 0; x < 256; ++x)
                    row[std::size_t(x)] = uint8_t(y < 4 ? x : 200 + x / 32);
                setData(*plane.channelForWrite(id), IRect(0, y, 256, y + 1), row.data(), 256u);
            }
    return plane;
}

// Compares floats exactly, as it is meant for curves that were copied from one another, not fitted
// separately. The size check comes first so that b[i] stays in range.
bool samePoints(const std::vector<CurvePoint>& a, const std::vector<CurvePoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].X != b[i].X || a[i].Y != b[i].Y)
            return false;
    return true;
}

// The spline through points sampled at the table's positions, against the table.
float fitError(const std::vector<CurvePoint>& points, const std::vector<float>& table)
{
    // BuildCurveTable yields 256 integers from 0 to 255. Dividing by 255 brings them back to the
    // scale of the table, at the cost of a small rounding error that the callers' bounds must
    // allow for.
    std::vector<int> h;
    Zenfa::GUI::BuildCurveTable(points, h, 256, 256);
    float worst = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Positions spread evenly over 0 to 1 and go to the nearest of the 256 samples: entry 1 of
        // 3 is at x = 0.5 and reads h[128], as 127.5 rounds up. The table needs at least two
        // entries.
        const float x = float(i) / float(table.size() - 1);
        const float y = float(h[std::size_t(std::lround(x * 255))]) / 255.0f;
        worst = std::max(worst, std::fabs(y - table[i]));
    }
    return worst;
}

class LUTEditorTest : public vftest::LUTFixture {
protected:
    // Opens the dialog on a record and looks up the widgets the tests use most. The dialog gets
    // the record's address, so the record must outlive the Editor; the tests declare it first for
    // that reason.
    struct Editor {
        // Mode 0 edits the LUT of an existing record, mode 1 creates a new one.
        Editor(int mode, Params& record, const PixelPlane& preview = gradientPlane()) : dialog(mode, nullptr)
        {
            dialog.Init(&record, preview);
            box = child<CurvesWidget>("curveBox");
            range = child<RangeGradientSlider>("slRange");
            all = child<QCheckBox>("checkAllChannels");
            format = child<QComboBox>("cboxFormat");
            channel = child<QComboBox>("cbChannel");
            // Runs the calls that opening the dialog has queued, so a test starts from a settled
            // state. It is an EXPECT because gtest's fatal assertions can't be used in a
            // constructor.
            EXPECT_TRUE(vftest::processQueuedCalls());
        }
        // findChild gives null when no child has both this name and this type. Most callers use
        // the result unchecked, so a widget renamed in the dialog's form must be renamed here too.
        template <class W> W* child(const char* name) { return dialog.findChild<W*>(QLatin1String(name)); }
        // Moves the current curve through (0, 0), (x, y), (1, 1), as a drag leaves it.
        void bend(float x, float y)
        {
            // The dialog's handler is called directly, so the working LUT is already rebuilt when
            // bend returns, with no window or pointer events needed. x must lie strictly between 0
            // and 1 to keep the points in order.
            const int i = box->ActiveCurve();
            box->SetCurvePoints(i, {{0, 0}, {x, y}, {1, 1}});
            dialog.OnCurveBoxChanged(i);
        }
        // A curve through the two corners alone counts as no curve: the dialog drops its record,
        // and once all three channels are straight the 1D tables go as well.
        void straighten()
        {
            const int i = box->ActiveCurve();
            box->SetCurvePoints(i, {{0, 0}, {1, 1}});
            dialog.OnCurveBoxChanged(i);
        }
        // Declared ahead of the pointers below, which refer to its child widgets and are valid
        // only as long as it lives.
        Adj_LUTedit_UI dialog;
        CurvesWidget* box = nullptr;
        RangeGradientSlider* range = nullptr;
        QCheckBox* all = nullptr;
        QComboBox* format = nullptr;
        QComboBox* channel = nullptr;
    };
};

TEST(LUTEditCurves, IsSameLUTComparesTheStagesTheFormatNames)
{
    // Both stages are filled and both bits of Tables are set: bit 1 for the curves, bit 2 for the
    // cube. The curves are 0, 1/3, 2/3, 1 and the cube alternates 0 and 1, so a change to one
    // value in either can be seen.
    const auto base = [] {
        cLUT_1D3_3D l;
        l.Format = 3;
        l.Tables = 3;
        l.Resize1D(4);
        for (int i = 0; i < 4; ++i)
            l.CurveR[std::size_t(i)] = l.CurveG[std::size_t(i)] = l.CurveB[std::size_t(i)] = float(i) / 3.0f;
        l.Resize3D(2);
        for (std::size_t i = 0; i < l.Cube.values.size(); ++i)
            l.Cube.values[i] = float(i % 2);
        return l;
    };
    struct Case {
        const char* name;
        std::function<void(cLUT_1D3_3D& a, cLUT_1D3_3D& b)> change;
        bool same;
    };
    // The pairs 1e-7 and 1e-5 put the tolerance between them. At 1/3 a float step is about 3e-8,
    // so adding 1e-7 really changes the stored value and the case isn't a comparison of equal
    // numbers. Two LUTs without tables are the same even when their formats differ.
    const Case cases[] = {
        {"equal", [](cLUT_1D3_3D&, cLUT_1D3_3D&) {}, true},
        {"both empty", [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) { a = cLUT_1D3_3D(); b = cLUT_1D3_3D(); b.Format = 2; }, true},
        {"a curve value 1e-7 off", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.CurveG[1] += 1e-7f; }, true},
        {"a curve value 1e-5 off", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.CurveG[1] += 1e-5f; }, false},
        {"a cube value 1e-5 off", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.Cube.values[5] += 1e-5f; }, false},
        {"cube differs, curves only compared",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // With only the curve bit set on both sides, a cube value of 9 must go unnoticed.
             a.Tables = b.Tables = 1;
             b.Cube.values[5] = 9;
         },
         true},
        {"curves differ, cube only compared",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             a.Tables = b.Tables = 2;
             b.CurveR[2] = 9;
         },
         true},
        {"other table bits", [](cLUT_1D3_3D& a, cLUT_1D3_3D&) { a.Tables = 1; }, false},
        {"mesh against both bits", [](cLUT_1D3_3D& a, cLUT_1D3_3D&) { a.Format = 1; }, true},
        {"mesh against curves only",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // Format 1 counts as having both stages whatever its Tables say. It therefore equals
             // a LUT with Tables 3 but not one with Tables 1.
             a.Format = 1;
             b.Tables = 1;
         },
         false},
        {"curves only against mesh",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // The same pair with the sides swapped, as the result must not depend on the order of
             // the arguments.
             a.Tables = 1;
             b.Format = 1;
         },
         false},
        {"mesh compares the cube whatever its bits",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // Tables names the curves alone here, yet Format 1 still brings the cube into the
             // comparison, so the changed cube value counts.
             a.Format = b.Format = 1;
             a.Tables = b.Tables = 1;
             b.Cube.values[0] = 5;
         },
         false},
        {"curve domain switched on", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.CurveDomainOn = true; }, false},
        {"curve scale apart with the domain off", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.CurveScale[1] = 2; }, true},
        {"curve scale apart with the domain on",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // The scale is compared only while the domain is on; the case before has the same
             // difference with the domain off and is equal.
             a.CurveDomainOn = b.CurveDomainOn = true;
             b.CurveScale[1] = 2;
         },
         false},
        {"cube offset 1e-7 apart with the domain on",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             // The domain's numbers get the same tolerance as the table values, as this case and
             // the next show.
             a.CubeDomainOn = b.CubeDomainOn = true;
             b.CubeOffset[2] = 1e-7f;
         },
         true},
        {"cube offset 1e-5 apart with the domain on",
         [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) {
             a.CubeDomainOn = b.CubeDomainOn = true;
             b.CubeOffset[2] = 1e-5f;
         },
         false},
        {"other curve length", [](cLUT_1D3_3D&, cLUT_1D3_3D& b) { b.Resize1D(5); }, false},
        {"NaN in both", [](cLUT_1D3_3D& a, cLUT_1D3_3D& b) { a.CurveR[0] = b.CurveR[0] = kNaN; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so that a change made by one can't reach the next.
        cLUT_1D3_3D a = base(), b = base();
        c.change(a, b);
        EXPECT_EQ(IsSameLUT(a, b), c.same);
    }
}

TEST(LUTEditCurves, PointsFitTheTablesOfEverySize)
{
    struct Case {
        int n;
        double gamma;
    };
    // 2 and 1024 entries go through 256 rounded samples, 17 through the spline of its samples.
    for (const Case& c : {Case{2, 1.0}, Case{17, 0.5}, Case{1024, 2.2}, Case{64, 0.7}, Case{65, 1.8}}) {
        SCOPED_TRACE(c.n);
        // Gammas below and above 1 bend the curve up and down, so the fit is tried on both shapes
        // as well as on the straight line.
        const std::vector<float> table = gammaTable(c.n, c.gamma);
        const std::vector<CurvePoint> points = CurvePointsFromTable(table, 1.0f, 0.0f);
        ASSERT_GE(points.size(), 2u);
        // The comparison is with 256 entries of the same gamma, not with the n entries given, so
        // the spline must also be right between the samples of a short table. 0.06 is about 15
        // steps of 255.
        EXPECT_LT(fitError(points, gammaTable(256, c.gamma)), 0.06f);
    }
    // The domain transform is read: scale 0.5 shows only the lower half of the table.
    const std::vector<CurvePoint> half = CurvePointsFromTable(gammaTable(1024, 1.0), 0.5f, 0.0f);
    // With scale 0.5 the position x reads the ramp at 0.5 * x, so x = 0, 0.5 and 1 must give 0,
    // 0.25 and 0.5. If the scale were ignored the last value would be 1.
    EXPECT_LT(fitError(half, std::vector<float>{0.0f, 0.25f, 0.5f}), 0.03f);
}

TEST(LUTEditCurves, NaNAndOutOfRangeValuesGiveBoundedPoints)
{
    struct Case {
        const char* name;
        std::vector<float> table;
        float scale, offset;
    };
    // The bad number sits in the table, in the scale or in the offset, with tables of different
    // lengths so that more than one way of sampling is met. An infinite scale is also a source of
    // NaN, since infinity times position 0 is NaN.
    const Case cases[] = {
        {"NaN values, 256 samples", {kNaN, 0.5f, kNaN, 1.0f, kNaN}, 1.0f, 0.0f},
        {"NaN values, 300 entries", std::vector<float>(300, kNaN), 1.0f, 0.0f},
        {"NaN scale", gammaTable(20, 1.0), kNaN, 0.0f},
        {"NaN offset", gammaTable(200, 1.0), 1.0f, kNaN},
        {"huge values", {-1e30f, 1e30f, 3e38f, -3e38f}, 1.0f, 0.0f},
        {"infinite scale", gammaTable(10, 1.0), std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CurvePoint> points = CurvePointsFromTable(c.table, c.scale, c.offset);
        // Without this an empty result would pass, as the loop below would check nothing.
        ASSERT_FALSE(points.empty());
        for (const CurvePoint& p : points) {
            // Written as two comparisons that must hold, so that NaN fails: both are false for it.
            // Testing for "less than 0 or greater than 1" would let NaN through.
            EXPECT_TRUE(p.X >= 0 && p.X <= 1) << p.X;
            EXPECT_TRUE(p.Y >= 0 && p.Y <= 1) << p.Y;
        }
    }
}

TEST_F(LUTEditorTest, CurvesOpenFromTheLUTAndFollowEveryChange)
{
    // Equal curves open with "All channels" and one curve on the three channels.
    Params equal = curvesRecord("eq.cube", 17, 0.5, 0.5, 0.5);
    {
        Editor e(0, equal);
        EXPECT_TRUE(e.all->isChecked());
        // The records are keyed by channel id: 2 is red, 3 green and 4 blue.
        ASSERT_EQ(e.dialog.CurveRecords().size(), 3u);
        EXPECT_TRUE(samePoints(e.dialog.CurveRecords().at(2).Points, e.dialog.CurveRecords().at(4).Points));
        EXPECT_EQ(e.child<QSpinBox>("sboxCurveSize")->value(), 17);
        // The list keeps the LUT's Format value as item data, which isn't the same as the item's
        // index.
        EXPECT_EQ(e.format->currentData().toInt(), 3);
        EXPECT_TRUE(e.box->CurveChanged(0));
    }
    Params split = curvesRecord("split.cube", 9, 0.5, 1.0, 2.0);
    Editor e(0, split);
    EXPECT_FALSE(e.all->isChecked());
    // Green's gamma of 1 is a plain ramp, yet opening a LUT with curves gives it a record too. It
    // goes only when the curve is straightened by an edit.
    ASSERT_EQ(e.dialog.CurveRecords().size(), 3u);
    EXPECT_FALSE(samePoints(e.dialog.CurveRecords().at(2).Points, e.dialog.CurveRecords().at(4).Points));
    // Holding the old LUT keeps it alive, so its address can't be reused and the later pointer
    // comparison means what it says.
    const LutPtr source = split.Lut;

    // Red bent alone, at the curve table size: green and blue straight get the ramp.
    e.child<QSpinBox>("sboxCurveSize")->setValue(5);
    e.straighten();
    // Index 0, 1 and 2 of the channel list stand for channels 2, 3 and 4.
    e.channel->setCurrentIndex(1);
    e.straighten();
    e.channel->setCurrentIndex(2);
    e.straighten();
    EXPECT_TRUE(e.dialog.CurveRecords().empty());
    EXPECT_TRUE(e.dialog.WorkingLUT().CurveR.empty()) << "all three straight: no 1D stage";
    e.channel->setCurrentIndex(0);
    e.bend(0.5f, 0.75f);
    // One bent channel is enough to bring back all three tables, as the stage needs values for
    // each colour. A straight channel gets i / 4 for 5 entries; those fractions are exact in
    // binary, so the vectors can be compared for equality.
    ASSERT_EQ(e.dialog.WorkingLUT().CurveR.size(), 5u);
    EXPECT_EQ(e.dialog.WorkingLUT().CurveG, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(e.dialog.WorkingLUT().CurveB, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    // Entry 2 of 5 is at x = 0.5, right on the point that was set to 0.75. The tolerance covers
    // the sampling of the spline.
    EXPECT_NEAR(e.dialog.WorkingLUT().CurveR[2], 0.75f, 1e-3f);
    EXPECT_TRUE(e.dialog.UpdateTimer().isActive());
    EXPECT_EQ(split.Lut, source) << "nothing published before the timer";

    // "All channels" copies the current curve, and straightening it removes all three.
    e.all->setChecked(true);
    e.bend(0.5f, 0.25f);
    EXPECT_EQ(e.dialog.CurveRecords().size(), 3u);
    EXPECT_EQ(e.dialog.WorkingLUT().CurveR, e.dialog.WorkingLUT().CurveB);
    e.straighten();
    EXPECT_TRUE(e.dialog.CurveRecords().empty());
    EXPECT_TRUE(e.dialog.WorkingLUT().CurveR.empty());

    // ".3dl" samples at the cube dimension.
    e.format->setCurrentIndex(0);
    e.child<QSpinBox>("sboxGridSize")->setValue(33);
    e.bend(0.3f, 0.6f);
    // The curve size control still stands at 5 here, so 33 entries can only come from the cube
    // dimension.
    EXPECT_EQ(e.dialog.WorkingLUT().CurveR.size(), 33u);
    EXPECT_EQ(e.dialog.WorkingLUT().CurveSize, 33);
}

TEST_F(LUTEditorTest, ScriptedDragsWithAndWithoutAllChannels)
{
    // Three equal straight tables, so the editor opens with "All channels" on and the curves lie
    // on the diagonal, where the drags below begin.
    Params record = curvesRecord("flat.cube", 2, 1, 1, 1);
    Editor e(0, record);
    e.dialog.show();
    // The drags use real pointer events and the channel list real key events, both of which need a
    // window on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.dialog));
    e.child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    // An odd size puts an entry exactly in the middle: entry 101 / 2 = 50 is at 50 / 100 = 0.5,
    // the place that is dragged.
    e.child<QSpinBox>("sboxCurveSize")->setValue(101);
    // Blue by keyboard, then a drag of its middle upwards.
    e.channel->setFocus();
    QTest::keyClick(e.channel, Qt::Key_Down);
    QTest::keyClick(e.channel, Qt::Key_Down);
    ASSERT_EQ(e.dialog.CurrentChannel(), 4);
    // Must be off before the drag, or the new shape would go to red and green as well and three
    // records would result.
    e.all->setChecked(false);
    const int fw = e.box->frameWidth();
    const int h = e.box->AreaHeight();
    // Turns a column and a row of the curve area into widget coordinates. Rows count from the
    // bottom as curve values do, while widget y grows downwards, so row 0 is at fw + h - 1.
    const auto at = [&](int c, int r) { return QPoint(fw + c, fw + h - 1 - r); };
    // Used as column and as row, which puts the press on the diagonal of a square area, where the
    // straight curve passes.
    const int mid = e.box->AreaWidth() / 2;
    vftest::pointerPress(e.box, at(mid, mid));
    vftest::pointerMove(e.box, at(mid, mid + 50));
    vftest::pointerRelease(e.box, at(mid, mid + 50));
    ASSERT_EQ(e.dialog.CurveRecords().size(), 1u);
    EXPECT_EQ(e.dialog.CurveRecords().count(4), 1u);
    // Bound once and read again after the second drag, so it relies on WorkingLUT giving a
    // reference to an object that edits change in place.
    const cLUT_1D3_3D& w = e.dialog.WorkingLUT();
    ASSERT_FALSE(w.CurveB.empty());
    EXPECT_GT(w.CurveB[w.CurveB.size() / 2], 0.6f);
    EXPECT_NEAR(w.CurveR[w.CurveR.size() / 2], 0.5f, 1e-3f);

    // With "All channels" the drag of red reaches green and blue.
    QTest::keyClick(e.channel, Qt::Key_Up);
    QTest::keyClick(e.channel, Qt::Key_Up);
    ASSERT_EQ(e.dialog.CurrentChannel(), 2);
    // The click goes near the left edge, where the indicator is, because a check box reacts only
    // on its indicator and text and may be wider than both.
    vftest::pointerClick(e.all, QPoint(4, e.all->height() / 2));
    ASSERT_TRUE(e.all->isChecked());
    // Red has not been touched yet and is still straight, so the same starting pixel hits its
    // curve.
    vftest::pointerPress(e.box, at(mid, mid));
    vftest::pointerMove(e.box, at(mid, mid - 50));
    vftest::pointerRelease(e.box, at(mid, mid - 50));
    ASSERT_EQ(e.dialog.CurveRecords().size(), 3u);
    EXPECT_LT(w.CurveG[w.CurveG.size() / 2], 0.4f);
    EXPECT_EQ(w.CurveR, w.CurveB);

    // The preview follows once the timer runs out, as a new object.
    QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return published.count() == 1; }));
    // The record gets a copy, so further edits of the working LUT can't alter tables that are
    // already published.
    EXPECT_NE(record.Lut.get(), &w);
    EXPECT_EQ(record.Lut->CurveG, w.CurveG);
    EXPECT_EQ(record.Modified, 1);
    e.dialog.hide();
}

TEST_F(LUTEditorTest, RestoreNullAndTheEndPointHandle)
{
    Params record = curvesRecord("a.cube", 9, 0.5, 1.0, 2.0);
    Editor e(0, record);
    // The signal is counted from here on. Restore and reset publish at once, so the test needs no
    // wait for the timer.
    QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
    e.dialog.on_btnRestore1D_clicked();
    EXPECT_EQ(published.count(), 0) << "an unchanged LUT is not restored";

    // The first point's handle stops 0.01 before the second point and jumps back there.
    e.bend(0.3f, 0.5f);
    // Asks for 0.5, which is beyond the second point at 0.3. The point is held at 0.3 - 0.01 =
    // 0.29, and the slider must be moved back to the same value or it would show a place the curve
    // doesn't have.
    e.range->SetValue(0, false, 0.5f);
    ASSERT_EQ(e.dialog.CurveRecords().at(2).Points.size(), 3u);
    EXPECT_NEAR(e.dialog.CurveRecords().at(2).Points[0].X, 0.29f, 1e-5f);
    EXPECT_NEAR(e.range->Value(0), 0.29f, 1e-5f);

    e.dialog.on_btnRestore1D_clicked();
    EXPECT_EQ(published.count(), 1);
    // Restoring brings back the source's tables and refits the curves, so the three records
    // return, green's straight one included.
    EXPECT_TRUE(IsSameLUT(e.dialog.WorkingLUT(), *e.dialog.SourceLUT()));
    EXPECT_EQ(e.dialog.CurveRecords().size(), 3u);

    e.dialog.on_btnReset1D_clicked();
    EXPECT_EQ(published.count(), 2);
    EXPECT_TRUE(e.dialog.CurveRecords().empty());
    // The record itself has lost its curves already, not just the working LUT.
    EXPECT_TRUE(record.Lut->CurveR.empty());
    e.dialog.on_btnReset1D_clicked();
    EXPECT_EQ(published.count(), 2) << "\"To null\" without curves does nothing";
}

TEST_F(LUTEditorTest, HistogramsOnlyWithColourChannels)
{
    Params record = curvesRecord("a.cube", 9, 0.5, 1.0, 2.0);
    {
        Editor e(0, record);
        EXPECT_FALSE(e.dialog.Histograms().Empty());
        EXPECT_TRUE(e.dialog.Histograms().Find(2));
    }
    // A plane with only alpha and a plane without any size must both leave the histograms empty
    // rather than fail.
    Editor none(0, record, gradientPlane(false));
    EXPECT_TRUE(none.dialog.Histograms().Empty());
    Editor empty(0, record, PixelPlane());
    EXPECT_TRUE(empty.dialog.Histograms().Empty());
}

TEST_F(LUTEditorTest, FormatAndSizeControls)
{
    Params record;
    Editor e(1, record);
    auto* size = e.child<QSpinBox>("sboxCurveSize");
    auto* sizeSlider = e.child<QSlider>("sldrCurveSize");
    auto* grid = e.child<QSpinBox>("sboxGridSize");
    auto* gridSlider = e.child<QSlider>("sldrGridSize");
    auto* quality = e.child<QComboBox>("cboxGridList");
    auto* r1 = e.child<QCheckBox>("radio1D");
    auto* r3 = e.child<QCheckBox>("radio3D");

    // ".3dl": the size controls and the two boxes hidden, "All channels" forced on.
    ASSERT_EQ(e.format->currentText(), QStringLiteral(".3dl"));
    // isVisibleTo tells whether the widget would show if the dialog did. The dialog isn't open
    // yet, so isVisible would be false for everything and prove nothing.
    EXPECT_FALSE(size->isVisibleTo(&e.dialog));
    EXPECT_FALSE(sizeSlider->isVisibleTo(&e.dialog));
    EXPECT_FALSE(e.child<QWidget>("wCubeDataset")->isVisibleTo(&e.dialog));
    EXPECT_TRUE(e.all->isChecked());
    EXPECT_FALSE(e.all->isEnabled());

    // ".cube (IRIDAS)": one box at a time.
    e.dialog.show();
    e.format->setCurrentIndex(1);
    // Asked relative to the page, so that a page that is itself disabled can't mask the state of
    // the check box.
    EXPECT_TRUE(e.all->isEnabledTo(e.child<QWidget>("tabCurves")));
    EXPECT_TRUE(r3->isChecked());
    EXPECT_FALSE(r1->isChecked());
    // The two are check boxes in spite of their names, so Qt doesn't make them exclude each other;
    // the dialog has to do it, and also has to keep one of them checked.
    r1->click();
    EXPECT_TRUE(r1->isChecked());
    EXPECT_FALSE(r3->isChecked()) << "checking the second box unchecks the first";
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(e.dialog.WorkingLUT().Tables, 1);
    r1->click();
    EXPECT_TRUE(r3->isChecked()) << "unchecking the only box checks the other";
    EXPECT_FALSE(r1->isChecked());
    // ".cube (Resolve)" takes both; back to IRIDAS keeps only "1D Curves".
    e.format->setCurrentIndex(2);
    // Here the second box adds its bit instead of replacing the other: 1 for the curves and 2 for
    // the cube make Tables 3.
    r1->click();
    EXPECT_TRUE(r1->isChecked() && r3->isChecked());
    EXPECT_EQ(e.dialog.WorkingLUT().Tables, 3);
    e.format->setCurrentIndex(1);
    EXPECT_TRUE(r1->isChecked());
    EXPECT_FALSE(r3->isChecked());
    EXPECT_EQ(e.child<QTabWidget>("tabWidget")->currentWidget(), e.child<QWidget>("tabCurves"));

    struct Size {
        int size;
        int slider;
    };
    // The scale is in pieces: the first half of the slider covers 2 to 1024, the next 500 steps go
    // to 2048, and two stretches of 250 reach 4096 and 16384. The values tested are the joints
    // between the pieces.
    for (const Size& s : {Size{2, 0}, Size{1024, 1000}, Size{2048, 1500}, Size{4096, 1750}, Size{16384, 2000}}) {
        SCOPED_TRACE(s.size);
        size->setValue(s.size);
        EXPECT_EQ(sizeSlider->value(), s.slider);
        // Moves both controls away first. Setting the slider to the value it already has would
        // emit no signal, and the check after it would pass without any conversion.
        size->setValue(100);
        sizeSlider->setValue(s.slider);
        EXPECT_EQ(size->value(), s.size);
    }
    struct Quality {
        int n;
        const char* item;
    };
    for (const Quality& q : {Quality{17, "Low"}, Quality{25, "Normal"}, Quality{100, "High"}, Quality{128, "Maximum"},
                             Quality{129, "Maximum"}, Quality{2, "Minimum"}, Quality{3, "Minimum"}}) {
        SCOPED_TRACE(q.n);
        grid->setValue(q.n);
        EXPECT_EQ(quality->currentText(), QLatin1String(q.item));
        // The slider holds 100 times the base 2 logarithm of the dimension: 2 gives 100, 17 gives
        // 409 and 128 gives 700.
        EXPECT_EQ(gridSlider->value(), int(std::lround(100 * std::log2(q.n))));
    }
    // The way back: 500 / 100 = 5, and 2 to the power 5 is 32.
    gridSlider->setValue(500);
    EXPECT_EQ(grid->value(), 32);
    EXPECT_EQ(quality->currentText(), QStringLiteral("Middle"));
    // "Very Low" by keyboard: dimension 9, slider 317.
    e.format->setCurrentIndex(2);
    quality->setFocus();
    quality->setCurrentIndex(0);
    // From index 0 the key moves to index 1. A key press counts as the user's choice and emits
    // activated, which setCurrentIndex alone does not.
    QTest::keyClick(quality, Qt::Key_Down);
    ASSERT_EQ(quality->currentText(), QStringLiteral("Very Low"));
    EXPECT_EQ(grid->value(), 9);
    // The logarithm of 9 is 3.16993, and times 100 that rounds to 317.
    EXPECT_EQ(gridSlider->value(), 317);
    e.dialog.hide();
}

TEST_F(LUTEditorTest, TheNameCheck)
{
    // result is the name returned, with the extension of the chosen format; shown is what remains
    // in the field, without an extension. An empty result means the name was refused.
    struct Case {
        const char* typed;
        int format;
        const char* result;
        const char* shown;
    };
    // In the fourth case the outer blanks go, ".3DL" is recognised in capitals, the double blank
    // becomes one and the forbidden characters drop out, leaving "a bc" to take the format's
    // ".cube". Leading dots are removed as well, so ".cube" turns into the name "cube". "Untitled"
    // counts as no name at all.
    const Case cases[] = {
        {"Untitled.3dl", 0, "", "Untitled"},
        {"   ", 0, "", ""},
        {"my:lut?.cube", 0, "mylut.3dl", "mylut"},
        {" a  b/<c>|!%@*.3DL ", 2, "a bc.cube", "a bc"},
        {"..hidden.cube", 1, "hidden.cube", "hidden"},
        {".cube", 1, "cube.cube", "cube"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The alerts collect over the whole test, so each case has to start with none.
        alerts.clear();
        Params record;
        Editor e(1, record);
        e.format->setCurrentIndex(c.format);
        e.child<QLineEdit>("lineFName")->setText(QLatin1String(c.typed));
        EXPECT_EQ(e.dialog.CheckedName(), QLatin1String(c.result));
        EXPECT_EQ(e.child<QLineEdit>("lineFName")->text(), QLatin1String(c.shown));
        // The first character of result is the terminator when the text is empty, and then exactly
        // one alert is expected.
        EXPECT_EQ(alertTexts(), *c.result ? QStringList() : QStringList({"Preset name not specified"}));
    }
}

TEST_F(LUTEditorTest, OkInNewModeStoresTheLUTAndCancelRestores)
{
    scan();
    Params record;
    {
        // Cancel in new mode restores the source and signals once.
        Editor e(1, record);
        EXPECT_EQ(record.Modified, 1) << "the new LUT is published at once";
        // Attached after the opening, so the first publication isn't counted and the one signal is
        // that of "Cancel".
        QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
        e.dialog.on_btnCancel_clicked();
        EXPECT_EQ(published.count(), 1);
        EXPECT_EQ(record.Modified, 0);
        // The record came without a LUT, so restoring it means null again, not an empty LUT.
        EXPECT_FALSE(record.Lut);
        EXPECT_EQ(e.dialog.result(), QDialog::Rejected);
    }
    Editor e(1, record);
    EXPECT_FALSE(e.child<QWidget>("wPresetName")->isHidden());
    EXPECT_EQ(e.dialog.windowTitle(), QStringLiteral("LUT Editor - Creating"));
    e.format->setCurrentIndex(2);
    e.child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    // The curves are switched on before the cube is switched off, so one box is checked at each
    // step and the automatic switching stays out of it.
    e.child<QCheckBox>("radio1D")->click();
    e.child<QCheckBox>("radio3D")->click();
    ASSERT_EQ(e.dialog.WorkingLUT().Tables, 1);
    e.child<QSpinBox>("sboxCurveSize")->setValue(64);
    e.all->setChecked(false);
    e.bend(0.4f, 0.7f);
    e.dialog.show();
    auto* name = e.child<QLineEdit>("lineFName");
    name->clear();
    name->setFocus();
    // Typed without an extension; ".cube" comes from the format chosen above.
    QTest::keyClicks(name, QStringLiteral("warm"));
    e.child<QLineEdit>("lineTitle")->setText(QStringLiteral("Warm look"));
    e.child<QPlainTextEdit>("textComment")->setPlainText(QStringLiteral("one\n\ntwo"));
    e.child<QLineEdit>("lineCopyrt")->setText(QStringLiteral("(c) us"));
    QTest::mouseClick(e.child<QPushButton>("btnSave"), Qt::LeftButton);
    EXPECT_TRUE(alerts.empty()) << alertTexts().join('|').toStdString();
    EXPECT_EQ(e.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.Name, QStringLiteral("warm.cube"));
    // Stored and published are now the same, so the record no longer counts as modified.
    EXPECT_EQ(record.Modified, 0);
    EXPECT_EQ(record.Comments, QStringList({"one", "two"}));

    // The file reads back with the same texts and tables, and the library knows the name.
    Params back;
    readLUTFile(userFolder + "/warm.cube", back);
    ASSERT_TRUE(back.Lut);
    EXPECT_TRUE(back.Lut->ErrorText.isEmpty()) << back.Lut->ErrorText.toStdString();
    EXPECT_EQ(back.Title, QStringLiteral("Warm look"));
    EXPECT_EQ(back.Comments, QStringList({"one", "two"}));
    EXPECT_EQ(back.Copyright, QStringLiteral("(c) us"));
    // No author is typed here. Whatever the dialog has put into the record must come back from the
    // file unchanged.
    EXPECT_EQ(back.Author, record.Author);
    ASSERT_EQ(back.Lut->CurveR.size(), 64u);
    // The tables pass through decimal text in the file, so they agree closely but not bit for bit.
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_NEAR(back.Lut->CurveR[i], record.Lut->CurveR[i], 1e-5f);
    Params loaded;
    loaded.Name = QStringLiteral("warm.cube");
    // Only the name is given; the load succeeds because saving has told the library of the file,
    // with no new scan.
    EXPECT_TRUE(library->Load(loaded));

    // The same name again is refused with the path.
    Params other;
    Editor again(1, other);
    again.child<QLineEdit>("lineFName")->setText(QStringLiteral("warm.cube"));
    again.format->setCurrentIndex(2);
    again.bend(0.4f, 0.7f);
    again.dialog.on_btnSave_clicked();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, QStringLiteral("LUT-file already exist\n") + userFolder + "/warm.cube");
    // A refused name must not close the dialog as accepted, so the user can type another.
    EXPECT_NE(again.dialog.result(), QDialog::Accepted);
}

TEST_F(LUTEditorTest, EditModeCancelOkAndSaveToFile)
{
    writeCurves(userFolder + "/mine.cube", 33, 0.6f, false);
    scan();
    Params record;
    record.Name = QStringLiteral("mine.cube");
    ASSERT_TRUE(library->Load(record));
    // Keeps the loaded LUT alive through the whole test, so a pointer equal to it really is the
    // same object.
    const LutPtr source = record.Lut;
    {
        // Before a preview "Cancel" leaves the record alone; after one it restores and signals.
        Editor e(0, record);
        EXPECT_TRUE(e.child<QWidget>("wPresetName")->isHidden());
        EXPECT_EQ(e.dialog.windowTitle(), QStringLiteral("LUT Editor - mine.cube"));
        QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
        e.bend(0.5f, 0.9f);
        e.dialog.on_btnCancel_clicked();
        EXPECT_EQ(published.count(), 0);
        EXPECT_EQ(record.Lut, source);
    }
    {
        Editor e(0, record);
        QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
        e.bend(0.5f, 0.9f);
        // Calls the timer's handler directly instead of waiting for it.
        e.dialog.OnDefferedUpdate();
        EXPECT_NE(record.Lut, source);
        EXPECT_EQ(record.Modified, 1);
        e.dialog.on_btnCancel_clicked();
        // One signal from the preview and one from the restoring, which tells listeners to go back
        // to the old tables.
        EXPECT_EQ(published.count(), 2);
        EXPECT_EQ(record.Lut, source);
        EXPECT_EQ(record.Modified, 0);
    }
    {
        // The Escape key leaves the same way.
        Editor e(0, record);
        e.bend(0.5f, 0.9f);
        e.dialog.OnDefferedUpdate();
        e.dialog.show();
        // QDialog turns Escape into reject without any button, so the restoring must also happen
        // on that path.
        QTest::keyClick(&e.dialog, Qt::Key_Escape);
        EXPECT_FALSE(e.dialog.isVisible());
        EXPECT_EQ(record.Lut, source);
        EXPECT_EQ(record.Modified, 0);
    }

    // "Save to file" writes the edited tables elsewhere; record, library and dialog stay.
    Editor e(0, record);
    e.channel->setCurrentIndex(1);
    e.bend(0.5f, 0.2f);
    e.dialog.show();
    // The answer has no extension, and the file is expected as "copy.cube": the dialog adds it,
    // and the remembered path includes it.
    saveAnswer = dir.filePath("copy");
    e.child<QPushButton>("btnSaveAs")->click();
    EXPECT_TRUE(alerts.empty()) << alertTexts().join('|').toStdString();
    EXPECT_EQ(dialogCaptions, QStringList({"Export LUT"}));
    EXPECT_EQ(dialogFilters, QStringList({"3D LUTs (*.cube)"}));
    EXPECT_TRUE(e.dialog.isVisible());
    EXPECT_EQ(record.Lut, source);
    // The copy lies outside the library's folder and must not show up as a second entry.
    EXPECT_EQ(library->Entries().size(), 1u);
    Params written;
    readLUTFile(dir.filePath("copy.cube"), written);
    ASSERT_TRUE(written.Lut);
    ASSERT_EQ(written.Lut->CurveG.size(), 33u);
    for (std::size_t i = 0; i < 33; ++i)
        EXPECT_NEAR(written.Lut->CurveG[i], e.dialog.WorkingLUT().CurveG[i], 1e-5f);
    EXPECT_EQ(app->settings(QString()).value("Filters/LastLUTsPath").toString(), dir.filePath("copy.cube"));

    // "OK" asks first; No keeps the dialog open.
    answers = {1};
    e.dialog.on_btnSave_clicked();
    EXPECT_EQ(alertTexts().back(), QStringLiteral("Overwrite preset?"));
    EXPECT_TRUE(e.dialog.isVisible());
    // Yes stores the file, and the library reads it again on the next load.
    answers = {0};
    e.dialog.on_btnSave_clicked();
    EXPECT_EQ(e.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.Modified, 0);
    Params again;
    again.Name = QStringLiteral("mine.cube");
    // Loads by name after the save. Tables kept from the first load would still have green as it
    // was before the edit.
    ASSERT_TRUE(library->Load(again));
    EXPECT_NE(again.Lut, source) << "the library hands out the stored tables, not the old ones";
    ASSERT_EQ(again.Lut->CurveG.size(), 33u);
    // Entry 16 of 33 is at x = 0.5, where the bend put green at 0.2.
    EXPECT_NEAR(again.Lut->CurveG[16], e.dialog.WorkingLUT().CurveG[16], 1e-5f);
}

TEST_F(LUTEditorTest, EditModeWithoutTablesEditsAnEmptyLUT)
{
    Params record;
    record.Name = QStringLiteral(".Builtin.cube");
    Editor e(0, record);
    // The leading dot of the name marks a preset that can't be overwritten, so "OK" is disabled;
    // the name field leaves the dot out.
    EXPECT_FALSE(e.dialog.MayOverwrite());
    EXPECT_FALSE(e.child<QPushButton>("btnSave")->isEnabled());
    EXPECT_EQ(e.child<QLineEdit>("lineFName")->text(), QStringLiteral("Builtin.cube"));
    EXPECT_TRUE(e.dialog.CurveRecords().empty());
    QSignalSpy published(&e.dialog, &Adj_LUTedit_UI::DefferedUpdate);
    e.dialog.on_btnRestore1D_clicked();
    // The record has no LUT, and the editor takes an empty one as the source, so an untouched
    // editor has nothing to restore.
    EXPECT_EQ(published.count(), 0);
    e.bend(0.5f, 0.8f);
    e.dialog.on_btnRestore1D_clicked();
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(e.dialog.WorkingLUT().IsEmpty());
    // Calls the handler past the disabled button: it must return without even asking whether to
    // overwrite.
    e.dialog.on_btnSave_clicked();
    EXPECT_TRUE(alerts.empty());
}

// ffmpeg's lut1d filter applies a curves-only ".cube (Resolve)" file like the LUT's own processor.
TEST_F(LUTEditorTest, ACurvesOnlyFileAppliesLikeFfmpeg)
{
    // The comparison needs the external program and is skipped on machines that lack it.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    Params record;
    Editor e(1, record);
    e.format->setCurrentIndex(2);
    e.child<QCheckBox>("radio1D")->click();
    e.child<QCheckBox>("radio3D")->click();
    // With 256 entries an 8-bit value v falls on entry v, so the two sides hardly depend on how
    // each interpolates between entries.
    e.child<QSpinBox>("sboxCurveSize")->setValue(256);
    e.all->setChecked(false);
    e.bend(0.4f, 0.7f);
    // Red and blue get opposite bends while green stays straight, so swapped channels would show
    // up as large differences.
    e.channel->setCurrentIndex(2);
    e.bend(0.6f, 0.2f);
    saveAnswer = dir.filePath("look.cube");
    e.child<QLineEdit>("lineFName")->setText(QStringLiteral("look"));
    e.dialog.on_btnSaveAs_clicked();
    ASSERT_TRUE(QFile::exists(saveAnswer));

    // Red rises in steps of 4, green falls and blue runs in steps of 7, so the three channels
    // carry different values at almost every pixel.
    QImage in(64, 4, QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            in.setPixel(x, y, qRgb(x * 4, 255 - x * 4, (x * 7) % 256));
    ASSERT_TRUE(in.save(dir.filePath("in.png")));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", dir.filePath("in.png"), "-vf",
                                             "lut1d=file=" + saveAnswer + ":interp=linear", "-pix_fmt", "rgb24",
                                             dir.filePath("out.png")});
    // False means that the program didn't start or took over a minute; its exit code has no
    // meaning before this check.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    const QImage out = QImage(dir.filePath("out.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(out.size(), in.size());
    // The layer's rendering: the file read back and run through the LUT's processor on the
    // same pixels.
    Params back;
    readLUTFile(saveAnswer, back);
    ASSERT_TRUE(back.Lut);
    PixelPlane plane(RgbSet | (1u << ChannelAlpha), TypeU8, ISize(64, 4), PixelPlane::ProfilePtr());
    // The ids 2, 3 and 4 pick red, green and blue, and each row is copied into the plane's
    // separate channel.
    for (uint32_t id = 2; id <= 4; ++id)
        for (int y = 0; y < 4; ++y) {
            std::vector<uint8_t> row(64);
            for (int x = 0; x < 64; ++x) {
                const QRgb p = in.pixel(x, y);
                row[std::size_t(x)] = uint8_t(id == 2 ? qRed(p) : id == 3 ? qGreen(p) : qBlue(p));
            }
            setData(*plane.channelForWrite(id), IRect(0, y, 64, y + 1), row.data(), 64u);
        }
    RectList region;
    region.unite(IRect(0, 0, 64, 4));
    // The plane is given twice and is processed in place, so the loop below reads the result from
    // it.
    runLUT3D(-1, region, nullptr, plane, plane, back.Lut.get());
    int worst = 0;
    for (uint32_t id = 2; id <= 4; ++id)
        for (int y = 0; y < 4; ++y) {
            std::vector<uint8_t> row(64);
            getData(*plane.channel(id), IRect(0, y, 64, y + 1), row.data(), 64u);
            for (int x = 0; x < 64; ++x) {
                const QRgb q = out.pixel(x, y);
                const int got = id == 2 ? qRed(q) : id == 3 ? qGreen(q) : qBlue(q);
                worst = std::max(worst, std::abs(got - int(row[std::size_t(x)])));
            }
        }
    // One level of difference is allowed for, as the two sides may round the same value
    // differently.
    EXPECT_LE(worst, 1);
}

// In the program's own style, as every dialog with its own title bar is seen: the dialog paints
// its base in the style's colours.
TEST_F(LUTEditorTest, LooksLikeItsGoldens)
{
    const QString style = Zenfa::Style::defaultStyleName();
    // The style has to be in place before an editor is built, since the picture depends on its
    // colours.
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(style)));
    {
        Params record;
        Editor e(1, record);
        e.dialog.show();
        EXPECT_TRUE(vftest::matchesGolden(
            vftest::grabPage(e.dialog),
            vftest::goldenPath("panels/adjustments", vftest::goldenName(style, 1, QStringLiteral("Adj_LUTedit_UI-new"))),
            8));
        e.dialog.hide();
    }
    Params record;
    record.Name = QStringLiteral("mine.cube");
    record.Title = QStringLiteral("Mine");
    // Three equal ramps open with "All channels" on; it is switched off below so that the picture
    // shows red bent apart from the others.
    record.Lut = curvesLut(gammaTable(33, 1), gammaTable(33, 1), gammaTable(33, 1));
    Editor e(0, record);
    e.all->setChecked(false);
    e.bend(0.35f, 0.6f);
    e.child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    e.dialog.show();
    // Called directly before the grab, so that the picture holds the background for the curve as
    // it is now.
    e.dialog.UpdateCurveBackground();
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(e.dialog),
        vftest::goldenPath("panels/adjustments", vftest::goldenName(style, 1, QStringLiteral("Adj_LUTedit_UI-edit"))),
        8));
    e.dialog.hide();
}

} // namespace
