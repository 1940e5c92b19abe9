// The viewport pair with real viewports in one shown GPU widget: the split area's geometry, the
// synchronisation of master and slave in the split modes, fitting, the signal filter, the
// window-facing operations and random sequences of the drives the image window makes.

#include "display/Decoration.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "pixels/DataPyramid.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/GLFixture.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Zenfa::DPoint;
using Zenfa::DRect;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataPyramid;
using Zenfa::DataView::MultiViewport;
using Zenfa::GPU::FastViewport;
using Zenfa::GPU::GPUWidget;

constexpr int kBase = Zenfa::GPU::KindBaseImage;

double roundAway(double v)
{
    return std::trunc(v >= 0.0 ? v + 0.5 : v - 0.5);
}

// The pair's five signals, counted.
struct Spies {
    explicit Spies(MultiViewport* pair)
        : base(pair, &MultiViewport::SetBaseImage), zoomed(pair, &MultiViewport::ImageZoomed),
          moved(pair, &MultiViewport::ViewportMoved), sized(pair, &MultiViewport::ViewportSized),
          effect(pair, &MultiViewport::EffectSchemeChanged)
    {
    }
    void clear()
    {
        for (QSignalSpy* s : {&base, &zoomed, &moved, &sized, &effect})
            s->clear();
    }
    int total() const
    {
        return base.count() + zoomed.count() + moved.count() + sized.count() + effect.count();
    }
    std::string text() const
    {
        std::ostringstream out;
        out << "base " << base.count() << ", zoomed " << zoomed.count() << ", moved " << moved.count()
            << ", sized " << sized.count() << ", effect " << effect.count();
        return out.str();
    }

    QSignalSpy base;
    QSignalSpy zoomed;
    QSignalSpy moved;
    QSignalSpy sized;
    QSignalSpy effect;
};

// A shown GPU widget with the pair's master and slave attached, and the base images they show.
class MultiViewportTest : public ::testing::Test {
protected:
    static constexpr int W = 403;
    static constexpr int H = 300;

    void SetUp() override
    {
        if (!vftest::glApplication())
            FAIL() << vftest::noDisplayMessage();
        qRegisterMetaType<Zenfa::DPoint>("Zenfa::DPoint");
        qRegisterMetaType<Zenfa::ISize>("Zenfa::ISize");
        canvas = std::make_unique<vftest::GLCanvas>(W, H);
        ASSERT_TRUE(canvas->ready());
        pair = std::make_unique<MultiViewport>();
        pair->SetGPUWidget(&canvas->widget);
        pair->SetViewport(0, new FastViewport);
        pair->SetViewport(1, new FastViewport);
        master()->show();
        slave()->show();
        spies = std::make_unique<Spies>(pair.get());
    }

    void TearDown() override
    {
        spies.reset();
        pair.reset();
    }

    FastViewport* master() const { return pair->GetViewport(0); }
    FastViewport* slave() const { return pair->GetViewport(1); }

    DataPyramid* image(ISize size)
    {
        pyramids.push_back(std::make_unique<DataPyramid>(vftest::patternPlane(size)));
        return pyramids.back().get();
    }
    // Connects a new base image of the size to the viewport.
    DataPyramid* showImage(FastViewport* v, ISize size)
    {
        DataPyramid* p = image(size);
        v->ConnectSource(p, nullptr, kBase, 1, nullptr, 1.0f);
        return p;
    }

    // Side-by-side geometry of the layout: the slave left, the divider, the master right.
    void placeSideBySide(int slaveWidth, int masterWidth, int height = H)
    {
        slave()->SetGeometry(IRect(0, 0, slaveWidth, height));
        master()->SetGeometry(IRect(slaveWidth + 3, 0, slaveWidth + 3 + masterWidth, height));
    }

    // Mode 3, or mode 2 with the split axis left free as the window leaves it, side by side, the
    // master and the slave showing images of the sizes.
    void splitWith(int mode, ISize masterImage, ISize slaveImage, int slaveWidth = 200, int masterWidth = 200)
    {
        placeSideBySide(slaveWidth, masterWidth);
        showImage(master(), masterImage);
        showImage(slave(), slaveImage);
        if (mode == 2) {
            master()->SetScrollMode(1);
            slave()->SetScrollMode(1);
        }
        pair->SetSplitMode(mode);
    }

    // The split area's origin in viewport index's own coordinates.
    DPoint areaOrigin(int index) const
    {
        FastViewport* v = pair->GetViewport(index);
        const DRect r = pair->GetCombinedRect(index, v->GetSize(), pair->GetViewportSize());
        return DPoint(r.x1, r.y1);
    }

    // The image point q of the master in split-area coordinates, through the master and through
    // the slave (q carried into the slave's image).
    std::pair<DPoint, DPoint> areaPoints(DPoint q) const
    {
        const ISize m = master()->GetBaseImageSize();
        const ISize s = slave()->GetBaseImageSize();
        const DPoint k(double(m.width) / s.width, double(m.height) / s.height);
        const DPoint om = areaOrigin(0);
        const DPoint os = areaOrigin(1);
        const DPoint a = master()->ImageToViewport(q);
        const DPoint b = slave()->ImageToViewport(DPoint(q.x / k.x, q.y / k.y));
        return {DPoint(a.x - om.x, a.y - om.y), DPoint(b.x - os.x, b.y - os.y)};
    }

    std::unique_ptr<vftest::GLCanvas> canvas;
    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::unique_ptr<MultiViewport> pair;
    std::unique_ptr<Spies> spies;
};

TEST_F(MultiViewportTest, SideRulePlacesTheSplitAreaInEachViewport)
{
    struct Case {
        bool swapped;
        int direction;
        ISize master;
        ISize slave;
        double position;
        ISize area;
        DPoint masterOrigin;
        DPoint slaveOrigin;
    };
    const Case cases[] = {
        // Unswapped: the slave on the near side, the master 303 pixels into the area.
        {false, 0, {400, 300}, {300, 300}, 0.5, {700, 300}, {-303, 0}, {0, 0}},
        {false, 0, {400, 300}, {300, 300}, 0.2, {700, 300}, {-303, 0}, {0, 0}},
        {true, 0, {400, 300}, {300, 300}, 0.5, {700, 300}, {0, 0}, {-403, 0}},
        {false, 1, {400, 400}, {400, 300}, 0.5, {400, 700}, {0, -303}, {0, 0}},
        {true, 1, {400, 400}, {400, 300}, 0.7, {400, 700}, {0, 0}, {0, -403}},
        // Across the axis the larger extent.
        {false, 0, {400, 300}, {300, 250}, 0.5, {700, 300}, {-303, 0}, {0, 0}},
        {false, 1, {350, 400}, {400, 300}, 0.5, {400, 700}, {0, -303}, {0, 0}},
        // The ends of the divider's range.
        {false, 0, {400, 300}, {300, 300}, 0.0, {400, 300}, {-3, 0}, {0, 0}},
        {false, 0, {400, 300}, {300, 300}, 1.0, {700, 300}, {0, 0}, {0, 0}},
    };
    pair->SetSplitMode(2);
    for (const Case& c : cases) {
        std::ostringstream name;
        name << "swapped " << c.swapped << ", direction " << c.direction << ", position " << c.position
             << ", slave " << c.slave.width << "x" << c.slave.height;
        SCOPED_TRACE(name.str());
        pair->SetSplitSwapped(c.swapped);
        pair->SetSplitDirection(c.direction);
        pair->SetSplitPosition(c.position);
        master()->SetGeometry(IRect(0, 0, c.master.width, c.master.height));
        slave()->SetGeometry(IRect(0, 0, c.slave.width, c.slave.height));
        EXPECT_EQ(pair->GetViewportSize(), c.area);
        const DRect m = pair->GetCombinedRect(0, c.master, c.area);
        const DRect s = pair->GetCombinedRect(1, c.slave, c.area);
        EXPECT_EQ(m, DRect(c.masterOrigin.x, c.masterOrigin.y, c.masterOrigin.x + c.area.width,
                           c.masterOrigin.y + c.area.height));
        EXPECT_EQ(s, DRect(c.slaveOrigin.x, c.slaveOrigin.y, c.slaveOrigin.x + c.area.width,
                           c.slaveOrigin.y + c.area.height));
    }
    // Each direction keeps its own divider position.
    pair->SetSplitDirection(0);
    pair->SetSplitPosition(0.25);
    pair->SetSplitDirection(1);
    pair->SetSplitPosition(0.75);
    pair->SetSplitDirection(0);
    EXPECT_EQ(pair->GetSplitPosition(), 0.25);

    // A missing slave counts as size 0; outside mode 2 the size is the driven viewport's.
    pair->SetViewport(1, nullptr);
    master()->SetGeometry(IRect(10, 0, 410, 300));
    EXPECT_EQ(pair->GetViewportSize(), ISize(400, 300));
    pair->SetSplitMode(3);
    master()->SetGeometry(IRect(0, 0, 123, 45));
    EXPECT_EQ(pair->GetViewportSize(), ISize(123, 45));
}

TEST_F(MultiViewportTest, ModeThreeZoomShowsTheSameRegionWithOneSignal)
{
    splitWith(3, {800, 600}, {400, 300});
    pair->SetImagePivot(DPoint(500, 260));
    spies->clear();
    QSignalSpy slaveZoomed(slave(), &FastViewport::ImageZoomed);

    pair->SetImageZoom(2.0);
    EXPECT_EQ(master()->GetScale(), DPoint(2.0, 2.0));
    EXPECT_EQ(slave()->GetScale(), DPoint(4.0, 4.0));
    const DPoint pm = master()->GetImagePivot();
    EXPECT_EQ(slave()->GetImagePivot(), DPoint(pm.x / 2, pm.y / 2));
    ASSERT_EQ(spies->zoomed.count(), 1) << spies->text();
    EXPECT_EQ(spies->zoomed.at(0).at(0).toDouble(), 2.0);
    // The slave did zoom, but its echo is dropped and starts no second synchronisation.
    EXPECT_EQ(slaveZoomed.count(), 1);
    EXPECT_EQ(spies->total(), 1) << spies->text();
    EXPECT_EQ(pair->GetImageZoom(), 2.0);

    // A pan: the slave follows, one move.
    spies->clear();
    pair->SetImagePivot(DPoint(300, 200));
    EXPECT_EQ(master()->GetImagePivot(), DPoint(300, 200));
    EXPECT_EQ(slave()->GetImagePivot(), DPoint(150, 100));
    EXPECT_EQ(spies->moved.count(), 1) << spies->text();
    EXPECT_EQ(spies->total(), 1) << spies->text();

    // The slave driven on its own is followed by the master.
    spies->clear();
    slave()->SetImagePivot(DPoint(120, 90), true);
    EXPECT_EQ(master()->GetImagePivot(), DPoint(240, 180));
    EXPECT_EQ(spies->moved.count(), 1) << spies->text();
    EXPECT_EQ(spies->total(), 1) << spies->text();
}

TEST_F(MultiViewportTest, ModeTwoPanPlacesTheSlaveThroughTheAreaPivot)
{
    splitWith(2, {800, 600}, {400, 300});
    pair->SetImageZoom(1.0);
    spies->clear();

    pair->SetImagePivot(DPoint(420, 310));
    EXPECT_EQ(pair->GetImagePivot(), DPoint(420, 310));
    EXPECT_EQ(pair->GetViewportSize(), ISize(400, 300));
    const DPoint ps = pair->GetViewportPivot(1, pair->GetImagePivot(), master()->GetScale());
    EXPECT_EQ(slave()->GetImagePivot(), DPoint(ps.x / 2, ps.y / 2));
    EXPECT_EQ(slave()->GetScale(), DPoint(2.0, 2.0));
    EXPECT_EQ(spies->moved.count(), 1) << spies->text();
    EXPECT_EQ(spies->total(), 1) << spies->text();
    // One picture across the divider: the master's image corners meet in the same area points.
    for (DPoint q : {DPoint(0, 0), DPoint(800, 600), DPoint(415, 123)}) {
        const auto [a, b] = areaPoints(q);
        EXPECT_NEAR(a.x, b.x, 1.0);
        EXPECT_NEAR(a.y, b.y, 1.0);
    }
    // The area pivot sits at the area's centre in both viewports.
    const DPoint centre = pair->MapImageToViewport(pair->GetImagePivot(), false);
    EXPECT_NEAR(centre.x, 200, 1.0);
    EXPECT_NEAR(centre.y, 150, 1.0);
}

TEST_F(MultiViewportTest, ModeTwoPlacesTheMasterForTheZoomItTakes)
{
    // A wide pair, so that the master's centre lies far from the area's: a zoom that the range
    // test changes must not shift the master against the slave.
    splitWith(2, {1600, 1200}, {400, 300}, 300, 600);
    for (const double z : {0.1234, 0.004, 80.0, 0.6666}) {
        SCOPED_TRACE(z);
        pair->SetImagePivotZoom(DPoint(700, 500), z);
        for (DPoint q : {DPoint(0, 0), DPoint(1600, 1200), DPoint(700, 500)}) {
            const auto [a, b] = areaPoints(q);
            EXPECT_NEAR(a.x, b.x, 1.0);
            EXPECT_NEAR(a.y, b.y, 1.0);
        }
        // The area pivot lands at the area's centre.
        const DPoint centre = pair->MapImageToViewport(pair->GetImagePivot(), false);
        EXPECT_NEAR(centre.x, pair->GetViewportSize().width / 2.0, 1.0);
    }
    EXPECT_EQ(master()->GetScale(), DPoint(0.667, 0.667));
}

TEST_F(MultiViewportTest, ModeTwoCentresAnImageSmallerThanTheArea)
{
    splitWith(2, {120, 90}, {60, 45});
    pair->SetImagePivotZoom(DPoint(5, 80), 1.0);
    EXPECT_EQ(pair->GetImagePivot(), DPoint(60, 45));
    pair->SetImagePivot(DPoint(1000, -40));
    EXPECT_EQ(pair->GetImagePivot(), DPoint(60, 45));
    // At a zoom that makes the image larger than the area the pivot is only clamped to its edge.
    pair->SetImagePivotZoom(DPoint(1000, -40), 8.0);
    EXPECT_EQ(pair->GetImagePivot(), DPoint(120 - 400 / 8.0 / 2, 300 / 8.0 / 2));
}

TEST_F(MultiViewportTest, FitsTakeTheirZoomRangeTestsByDefault)
{
    pair->SetViewport(1, nullptr);
    master()->SetGeometry(IRect(0, 0, 400, 300));
    DataPyramid* wide = showImage(master(), {3000, 2000});
    struct Case {
        const char* name;
        std::function<void()> fit;
        double zoom;
    };
    const Case cases[] = {
        {"Fit2Viewport()", [&] { pair->Fit2Viewport(); }, 0.133333},
        {"FitWidth2Viewport()", [&] { pair->FitWidth2Viewport(); }, 0.133333},
        {"FitHeight2Viewport()", [&] { pair->FitHeight2Viewport(); }, 0.15},
        {"FitRect2Viewport(image)", [&] { pair->FitRect2Viewport(IRect(0, 0, 3000, 2000)); }, 0.133},
        {"Fit2Viewport(true)", [&] { pair->Fit2Viewport(true); }, 0.133},
        {"Reset()", [&] { pair->Reset(); }, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pair->SetImagePivotZoom(DPoint(10, 10), 3.0);
        spies->clear();
        c.fit();
        EXPECT_DOUBLE_EQ(pair->GetImageZoom(), c.zoom);
        // The image centre, moved by the viewport to its whole-pixel pan.
        EXPECT_NEAR(pair->GetImagePivot().x, 1500, 1 / c.zoom);
        EXPECT_NEAR(pair->GetImagePivot().y, 1000, 1 / c.zoom);
        EXPECT_EQ(spies->zoomed.count(), 1) << spies->text();
    }

    // A rectangle: its centre becomes the pivot.
    pair->FitRect2Viewport(IRect(1000, 600, 1200, 750));
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 2.0);
    EXPECT_EQ(pair->GetImagePivot(), DPoint(1100, 675));

    // A rectangle of zero size does nothing, nor does a line of zero width and height.
    spies->clear();
    pair->FitRect2Viewport(IRect(50, 60, 50, 60));
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 2.0);
    EXPECT_EQ(spies->total(), 0) << spies->text();
    // A zero width leaves the height to decide.
    pair->FitRect2Viewport(IRect(100, 100, 100, 400));
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 1.0);

    // The filled fit covers the viewport without the range test, whatever it is asked.
    master()->ConnectSource(image({3000, 2100}), nullptr, kBase, 1, nullptr, 1.0f);
    master()->DisconnectSource(wide);
    ASSERT_EQ(pair->GetImageSize(), ISize(3000, 2100));
    pair->FitFilled2Viewport(true);
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 0.142857);
    pair->FitFilled2Viewport(false);
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 0.142857);
    master()->SetGeometry(IRect(0, 0, 400, 200));
    pair->FitFilled2Viewport(true);
    EXPECT_DOUBLE_EQ(pair->GetImageZoom(), 0.133333);
}

TEST_F(MultiViewportTest, UnderTheUpdateLockNothingIsEmittedOrSynchronised)
{
    splitWith(3, {800, 600}, {400, 300});
    pair->SetImagePivotZoom(DPoint(400, 300), 1.0);
    const DPoint slavePivot = slave()->GetImagePivot();
    const DPoint slaveScale = slave()->GetScale();
    spies->clear();

    pair->BeginUpdate();
    pair->BeginUpdate();
    pair->SetImagePivotZoom(DPoint(200, 100), 3.0);
    master()->SetGeometry(IRect(203, 0, 400, 300));
    master()->ConnectSource(image({1600, 1200}), nullptr, kBase, 1, nullptr, 1.0f);
    pair->EndUpdate();
    slave()->SetImagePivot(DPoint(10, 10), true);
    EXPECT_EQ(spies->total(), 0) << spies->text();
    EXPECT_EQ(master()->GetScale(), DPoint(3.0, 3.0)) << "the drive itself reaches the master";
    EXPECT_EQ(slave()->GetScale(), slaveScale);
    EXPECT_NE(slave()->GetImagePivot(), slavePivot) << "moved by hand, not by the pair";
    pair->EndUpdate();

    // Unlocked, the next change synchronises again.
    pair->SetImageZoom(2.0);
    EXPECT_EQ(slave()->GetScale(), DPoint(4.0, 4.0));
    EXPECT_EQ(spies->zoomed.count(), 1);
}

TEST_F(MultiViewportTest, ImageViewportIndexFollowsTheModeAndTab)
{
    EXPECT_EQ(pair->GetImageViewportIndex(), 2);
    EXPECT_FALSE(pair->HasImage());
    showImage(master(), {80, 60});
    struct Case {
        int mode;
        int tab;
        int index;
    };
    // In mode 1 the shown tab decides even when the other viewport has an image.
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 2}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", tab " << c.tab);
        pair->SetSplitMode(c.mode);
        pair->SetTabIndex(c.tab);
        EXPECT_EQ(pair->GetImageViewportIndex(), c.index);
        EXPECT_EQ(pair->HasImage(), c.index != 2);
    }
    showImage(slave(), {40, 30});
    pair->SetSplitMode(1);
    pair->SetTabIndex(1);
    EXPECT_EQ(pair->GetImageViewportIndex(), 1);
    EXPECT_EQ(pair->GetTabbedIndex(), 1);
    EXPECT_EQ(pair->GetImageSize(), ISize(40, 30)) << "mode 1 drives the shown tab";
    pair->SetSplitMode(3);
    EXPECT_EQ(pair->GetImageViewportIndex(), 1);
    EXPECT_EQ(pair->GetTabbedIndex(), 0);
    EXPECT_EQ(pair->GetImageSize(), ISize(80, 60)) << "other modes drive the master";
    EXPECT_EQ(pair->GetCurrentViewport(), slave());
    pair->SetTabIndex(2);
    EXPECT_EQ(pair->GetCurrentViewport(), nullptr);

    // Without a driven viewport the neutral values.
    pair->SetSplitMode(1);
    EXPECT_EQ(pair->GetImagePivot(), DPoint(0, 0));
    EXPECT_EQ(pair->GetImageScale(), DPoint(1, 1));
    EXPECT_EQ(pair->GetImageZoom(), 1.0);
    EXPECT_EQ(pair->GetImageRect(), IRect());
    EXPECT_EQ(pair->GetViewportSize(), ISize(0, 0));
    EXPECT_EQ(pair->MapImageToViewport(DPoint(5, 5), false), DPoint(0, 0));
    EXPECT_TRUE(pair->GetVisibleImageRect(true).isEmpty());
    spies->clear();
    pair->SetImageZoom(2.0);
    pair->Fit2Viewport();
    EXPECT_EQ(spies->total(), 0);
}

TEST_F(MultiViewportTest, ModeTwoMappingsAreTheMastersShiftedIntoTheArea)
{
    splitWith(2, {1200, 900}, {400, 300}, 150, 250);
    pair->SetImagePivotZoom(DPoint(610, 420), 0.5);
    const DPoint o = areaOrigin(0);
    ASSERT_EQ(o, DPoint(-153, 0));

    const DPoint q(333.5, 210.25);
    const DPoint own = master()->ImageToViewport(q);
    struct Case {
        int tab;
        bool ownMaster;
        bool shifted;
    };
    for (const Case c :
         {Case{0, false, true}, Case{0, true, false}, Case{1, true, true}, Case{1, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << ", flag " << c.ownMaster);
        pair->SetTabIndex(c.tab);
        const DPoint shift = c.shifted ? o : DPoint(0, 0);
        const DPoint v = pair->MapImageToViewport(q, c.ownMaster);
        EXPECT_EQ(v, DPoint(own.x - shift.x, own.y - shift.y));
        const DPoint back = pair->MapViewportToImage(v, c.ownMaster);
        EXPECT_NEAR(back.x, q.x, 1e-9);
        EXPECT_NEAR(back.y, q.y, 1e-9);
        const DRect r = pair->MapImageRectToViewport(DRect(10, 20, 110, 220), c.ownMaster);
        const DRect ownRect = master()->ImageRectToViewportF(DRect(10, 20, 110, 220));
        EXPECT_EQ(
            r, DRect(ownRect.x1 - shift.x, ownRect.y1 - shift.y, ownRect.x2 - shift.x, ownRect.y2 - shift.y));
        const DRect rb = pair->MapViewportRectToImage(r, c.ownMaster);
        EXPECT_NEAR(rb.x1, 10, 1e-9);
        EXPECT_NEAR(rb.y2, 220, 1e-9);
    }

    // The visible rectangle spans the whole area: the slave's part, the divider and the master's.
    const DRect visible = pair->GetVisibleImageRect(false);
    const DRect inMaster = master()->ViewportRectToImageClipped(nullptr, false);
    const DRect inSlave = slave()->ViewportRectToImageClipped(nullptr, false);
    const double k = 3.0;
    EXPECT_NEAR(visible.x2 - visible.x1, 400 / 0.5, 1e-9);
    EXPECT_NEAR(visible.x1, inSlave.x1 * k, 2.0 / 0.5);
    EXPECT_NEAR(visible.x2, inMaster.x2 - 3 / 0.5, 1e-9);
    EXPECT_EQ(visible.y1, inMaster.y1);
    // Clipped, to the master's image, whose coordinates it is in.
    pair->SetImagePivot(DPoint(0, 0));
    pair->SetTabIndex(1);
    const DRect clipped = pair->GetVisibleImageRect(true);
    EXPECT_EQ(clipped.x1, 0.0);
    EXPECT_EQ(clipped.y1, 0.0);
    EXPECT_NEAR(clipped.x2, 400 / 0.5, 1.0 / 0.5);
    EXPECT_EQ(clipped.y2, 300 / 0.5);

    // Outside mode 2 the driven viewport's own mapping.
    pair->SetSplitMode(0);
    EXPECT_EQ(pair->MapImageToViewport(q, false), master()->ImageToViewport(q));
    EXPECT_EQ(pair->GetVisibleImageRect(false), master()->ViewportRectToImageClipped(nullptr, false));
}

TEST_F(MultiViewportTest, SplitModeChangesCarryTheRegionBetweenTheViewports)
{
    placeSideBySide(200, 200);
    showImage(master(), {800, 600});
    showImage(slave(), {400, 300});

    // Tabbed, the slave shown and zoomed: entering mode 2 from it carries its region over.
    pair->SetSplitMode(1);
    pair->SetTabIndex(1);
    pair->SetImagePivotZoom(DPoint(150, 120), 3.0);
    ASSERT_EQ(slave()->GetScale(), DPoint(3.0, 3.0));
    pair->SetSplitMode(2);
    pair->EnterSplitMode(1);
    EXPECT_EQ(master()->GetRequestedZoom(), DPoint(1.5, 1.5));
    EXPECT_EQ(pair->GetImagePivot(), DPoint(300, 240));
    // From the master the region is its own.
    pair->SetSplitMode(0);
    pair->SetTabIndex(0);
    pair->SetImagePivotZoom(DPoint(410, 330), 1.0);
    pair->SetSplitMode(2);
    pair->EnterSplitMode(0);
    EXPECT_EQ(pair->GetImagePivot(), master()->GetImagePivot());

    // The layout's requests: the slave takes the area pivot's place divided by k, at Zm x k.
    master()->SetScrollMode(1);
    slave()->SetScrollMode(1);
    pair->SetImagePivot(DPoint(380, 290));
    const DPoint split = pair->GetImagePivot();
    const ISize area = pair->GetViewportSize();
    master()->SetRequestedZoom(DPoint(1.25, 1.25));
    pair->ApplySplitLayout(1, ISize(200, 300), pair->GetCombinedRect(1, ISize(200, 300), area));
    const DPoint ps = pair->GetViewportPivot(1, split, DPoint(1.25, 1.25));
    EXPECT_EQ(slave()->GetRequestedPivot(), DPoint(ps.x / 2, ps.y / 2));
    EXPECT_EQ(slave()->GetRequestedZoom(), DPoint(2.5, 2.5));
    pair->ApplySplitLayout(0, ISize(200, 300), pair->GetCombinedRect(0, ISize(200, 300), area));
    const DPoint pm = pair->GetViewportPivot(0, split, DPoint(1.25, 1.25));
    EXPECT_EQ(master()->GetRequestedPivot(), pm);
    // Both requests applied in one go.
    pair->BeginUpdate();
    pair->ApplyRequests();
    pair->EndUpdate();
    EXPECT_EQ(master()->GetScale(), DPoint(1.25, 1.25));
    EXPECT_EQ(slave()->GetScale(), DPoint(2.5, 2.5));
    EXPECT_FALSE(master()->IsViewConstrained());
    EXPECT_FALSE(slave()->IsViewConstrained());

    // Leaving hands both the split pivot back as requests.
    pair->LeaveSplitMode();
    EXPECT_EQ(master()->GetRequestedPivot(), split);
    EXPECT_EQ(slave()->GetRequestedPivot(), DPoint(split.x / 2, split.y / 2));
    EXPECT_EQ(slave()->GetRequestedZoom(), DPoint(2.5, 2.5));

    // The requested view of one tab copied to the other.
    pair->SetSplitMode(1);
    master()->SetRequestedView(DPoint(100, 80), DPoint(0.5, 0.5));
    pair->SyncRequested(0, 1);
    EXPECT_EQ(slave()->GetRequestedPivot(), DPoint(50, 40));
    EXPECT_EQ(slave()->GetRequestedZoom(), DPoint(1.0, 1.0));
}

TEST_F(MultiViewportTest, SynchronisationHandsAnImagelessViewportTheValuesAsRequests)
{
    placeSideBySide(200, 200);
    showImage(master(), {800, 600});
    pair->SetSplitMode(3);
    pair->SetImagePivotZoom(DPoint(300, 200), 2.0);
    EXPECT_EQ(slave()->GetRequestedZoom(), DPoint(2.0, 2.0));
    EXPECT_EQ(slave()->GetRequestedPivot(), master()->GetImagePivot());
    EXPECT_EQ(slave()->GetScale(), DPoint(1.0, 1.0));
}

TEST_F(MultiViewportTest, SetViewportReplacesAndDeletesTheOldOneLater)
{
    showImage(master(), {80, 60});
    QPointer<FastViewport> old = master();
    auto* replacement = new FastViewport;
    pair->SetViewport(0, replacement);
    EXPECT_EQ(master(), replacement);
    EXPECT_EQ(replacement->GetGPUWidget(), &canvas->widget);
    ASSERT_FALSE(old.isNull()) << "deleted later, not at once";
    EXPECT_EQ(old->GetGPUWidget(), nullptr);
    // Its signals no longer reach the pair.
    spies->clear();
    old->SetBackgroundColor(Qt::red);
    EXPECT_EQ(spies->total(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // The same viewport again, or one already installed at the other index: nothing.
    pair->SetViewport(0, replacement);
    pair->SetViewport(1, replacement);
    EXPECT_EQ(master(), replacement);
    EXPECT_NE(slave(), replacement);
    FastViewport stray;
    pair->SetViewport(2, &stray);
    EXPECT_EQ(pair->GetViewport(2), nullptr);
    EXPECT_EQ(stray.GetGPUWidget(), nullptr) << "not taken";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pair->IndexOfViewport(replacement), 0);
    EXPECT_EQ(pair->IndexOfViewport(slave()), 1);
    EXPECT_EQ(pair->IndexOfViewport(nullptr), 2);
    EXPECT_EQ(pair->IndexOfViewport(pair->GetSplitterViewport()), 2);
}

TEST_F(MultiViewportTest, MasterBackgroundIsCopiedToTheSlaveBeforeTheSignal)
{
    QColor seen;
    QObject::connect(pair.get(), &MultiViewport::EffectSchemeChanged,
                     [&](int effect) { seen = effect == 0 ? slave()->GetBackgroundColor() : QColor(); });
    master()->SetBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(slave()->GetBackgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(seen, QColor(10, 20, 30)) << "copied before the pair re-emits";
    ASSERT_EQ(spies->effect.count(), 1);
    EXPECT_EQ(spies->effect.at(0).at(0).toInt(), 0);

    spies->clear();
    master()->SetEffectScheme({Qt::red, Qt::blue, 5});
    ASSERT_EQ(spies->effect.count(), 1);
    EXPECT_EQ(spies->effect.at(0).at(0).toInt(), 1);
    EXPECT_NE(slave()->GetEffectScheme().first, QColor(Qt::red)) << "only the background is copied";
    // The slave's own changes are not the pair's.
    spies->clear();
    slave()->SetBackgroundColor(QColor(1, 2, 3));
    EXPECT_EQ(spies->effect.count(), 0);
}

TEST_F(MultiViewportTest, ViewportAtFindsTheShownViewportUnderAGlobalPoint)
{
    placeSideBySide(200, 200);
    FastViewport* divider = pair->GetSplitterViewport();
    EXPECT_EQ(divider->objectName(), "SplitterLine");
    EXPECT_FALSE(divider->IsShown()) << "hidden until a split mode shows it";
    divider->SetGeometry(IRect(200, 0, 203, H));
    // The GL tests share one X display: out of the corner where the others' windows open, and on
    // top, so that the point finds this widget.
    canvas->widget.move(820, 640);
    canvas->widget.raise();
    auto global = [&](int x, int y) { return canvas->widget.mapToGlobal(QPoint(x, y)); };
    vftest::processEventsUntil(3000, [&] {
        return global(0, 0) == QPoint(820, 640) &&
               QApplication::widgetAt(global(10, 10)) == &canvas->widget &&
               QApplication::widgetAt(global(399, 299)) == &canvas->widget;
    });
    ASSERT_EQ(QApplication::widgetAt(global(10, 10)), &canvas->widget);

    EXPECT_EQ(pair->ViewportAt(global(10, 10), false), slave());
    EXPECT_EQ(pair->ViewportAt(global(399, 299), false), master());
    EXPECT_EQ(pair->ViewportAt(global(201, 10), true), nullptr) << "a hidden divider";
    divider->show();
    EXPECT_EQ(pair->ViewportAt(global(201, 10), false), nullptr);
    EXPECT_EQ(pair->ViewportAt(global(201, 10), true), divider);
    EXPECT_EQ(pair->ViewportAt(global(10, 10), true), slave());
    slave()->hide();
    EXPECT_EQ(pair->ViewportAt(global(10, 10), false), nullptr);
    // A point outside the widget.
    EXPECT_EQ(pair->ViewportAt(global(W + 50, 10), true), nullptr);
    pair->SetGPUWidget(nullptr);
    EXPECT_EQ(pair->ViewportAt(global(300, 10), true), nullptr);
    EXPECT_EQ(master()->GetGPUWidget(), nullptr);
    EXPECT_EQ(divider->GetGPUWidget(), nullptr);
}

TEST_F(MultiViewportTest, DeferredUpdateRestartsTheWindowsTimer)
{
    auto interval = [](QObject* o) {
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(o);
        return timers.size() == 1 ? timers.front().interval : -int(timers.size());
    };
    Zenfa::DataView::ImageWindow window;
    auto* inWindow = new GPUWidget(&window);
    MultiViewport windowed;
    windowed.SetGPUWidget(inWindow);
    windowed.EmitDefferedUpdate(true);
    EXPECT_EQ(interval(&window), 100);
    windowed.EmitDefferedUpdate(false);
    EXPECT_EQ(interval(&window), 30) << "restarted, not added";
    EXPECT_NE(window.DeferredUpdateTimer(), 0);

    // Without a window parent, or without a widget, nothing happens.
    ASSERT_EQ(canvas->widget.parentWidget(), nullptr);
    pair->EmitDefferedUpdate(true);
    MultiViewport bare;
    bare.EmitDefferedUpdate(true);
    EXPECT_EQ(interval(&window), 30);
    // Nor once the widget has left the pair.
    windowed.SetGPUWidget(nullptr);
    windowed.EmitDefferedUpdate(true);
    EXPECT_EQ(interval(&window), 30);
}

TEST_F(MultiViewportTest, WidgetLinksFollowTheWidget)
{
    // Mouse tracking goes to the widget.
    pair->SetMouseTracking(true);
    EXPECT_TRUE(canvas->widget.hasMouseTracking());
    pair->SetMouseTracking(false);
    EXPECT_FALSE(canvas->widget.hasMouseTracking());

    // A widget that goes away first leaves all three viewports detached.
    auto other = std::make_unique<GPUWidget>();
    other->resize(100, 100);
    other->show();
    pair->SetGPUWidget(other.get());
    EXPECT_EQ(master()->GetGPUWidget(), other.get());
    EXPECT_EQ(pair->GetSplitterViewport()->GetGPUWidget(), other.get());
    other.reset();
    EXPECT_EQ(pair->GetGPUWidget(), nullptr);
    for (FastViewport* v : {master(), slave(), pair->GetSplitterViewport()})
        EXPECT_EQ(v->GetGPUWidget(), nullptr);
    pair->SetMouseTracking(true);
    pair->Repaint(5);
}

TEST_F(MultiViewportTest, SplitterLineIsADividerLineOnItsViewport)
{
    Zenfa::GPU::Decoration* line = pair->GetSplitterLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(pair->GetSplitterViewport()->IsConnected(line));
    EXPECT_EQ(line->Layer(), 4);
    EXPECT_FALSE(line->Flags() & Zenfa::GPU::Decoration::Visible);
    ASSERT_EQ(line->Shapes().size(), 1u);
}

TEST_F(MultiViewportTest, DestructionGoesOnWhenTheDividerLineWasTakenOff)
{
    // Someone took the line off the divider viewport: the pair's own disconnect then fails. The
    // viewport logs it and the pair is destroyed all the same, the process going on.
    pair->GetSplitterViewport()->Disconnect(pair->GetSplitterLine());
    vftest::MessageCapture capture;
    pair.reset();
    const std::vector<QString> warnings = capture.texts("lib.dv", QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith("Decoration not connected to this viewport"));
    // And an ordinary destruction logs nothing.
    capture.clear();
    MultiViewport plain;
    plain.SetGPUWidget(&canvas->widget);
    plain.SetViewport(0, new FastViewport);
    {
        MultiViewport gone;
    }
    EXPECT_TRUE(capture.texts("lib.dv").empty());
}

// The image window's part in the pair's life, as its layout does it: the viewports' rectangles in
// each split mode, and the split-mode, direction, swap and tab procedures in their update
// brackets. Every call into the pair or a viewport that the window makes on its own goes
// through `once`, which checks that it announced each change at most once.
class WindowPart {
public:
    WindowPart(MultiViewport& pair, Spies& spies) : pair(pair), spies(spies) {}

    void once(const std::string& what, const std::function<void()>& change)
    {
        spies.clear();
        change();
        for (const QSignalSpy* s : {&spies.base, &spies.zoomed, &spies.moved, &spies.sized, &spies.effect})
            if (s->count() > 1) {
                ADD_FAILURE() << what << " announced a change more than once: " << spies.text();
                break;
            }
    }

    // The layout: mode 0 and 1 give the current viewport the whole widget; modes 2 and 3 split it
    // at the divider, the near side first, each placed for the split area in mode 2.
    void relayout(bool bracketed)
    {
        const int mode = pair.GetSplitMode();
        if (mode == 0 || mode == 1) {
            if (FastViewport* v = pair.GetCurrentViewport())
                place(v, IRect(0, 0, w, h), bracketed);
            return;
        }
        const bool across = pair.GetSplitDirection() == 0;
        const double p = mode == 2 ? pair.GetSplitPosition() : 0.5;
        const double q = pair.IsSplitSwapped() ? p : 1 - p;
        const int d = int(roundAway(q * ((across ? w : h) - 3)));
        const IRect a = across ? IRect(0, 0, d, h) : IRect(0, 0, w, d);
        const IRect b = across ? IRect(d + 3, 0, w, h) : IRect(0, d + 3, w, h);
        const ISize combined = across ? ISize(w - 3, h) : ISize(w, h - 3);
        const int nearIndex = pair.IsSplitSwapped() ? 0 : 1;
        for (const auto& [index, r] : {std::pair<int, IRect>{nearIndex, a}, {1 - nearIndex, b}}) {
            if (mode == 2)
                pair.ApplySplitLayout(index, r.size(), pair.GetCombinedRect(index, r.size(), combined));
            place(pair.GetViewport(index), r, bracketed);
        }
        pair.GetSplitterViewport()->SetGeometry(across ? IRect(d, 0, d + 3, h) : IRect(0, d, w, d + 3));
    }

    void resize(int width, int height, double position)
    {
        w = width;
        h = height;
        pair.SetSplitPosition(position);
        relayout(false);
    }

    void setSplitMode(int mode)
    {
        once("mode " + std::to_string(mode), [&] {
            pair.BeginUpdate();
            const int previousMode = pair.GetSplitMode();
            pair.SetSplitMode(mode);
            int previousTab = previousMode == 1 ? pair.GetTabIndex() : 0;
            if (previousMode == 2 && mode != 2) {
                pair.LeaveSplitMode();
                previousTab = 0;
            }
            configure(mode, mode == 1 ? pair.GetTabIndex() : mode == 0 ? 0 : pair.GetTabIndex(), previousTab);
            pair.ApplyRequests();
            pair.EndUpdate();
            pair.EmitSetBaseImage();
            pair.EmitViewportMoved();
        });
    }

    void setSplitDirection(int direction)
    {
        once("direction " + std::to_string(direction), [&] {
            pair.SetSplitDirection(direction);
            const int mode = pair.GetSplitMode();
            if (mode != 2 && mode != 3)
                return;
            if (mode == 2)
                clampSplitAxis();
            pair.BeginUpdate();
            relayout(true);
            // Each viewport re-applies its own request for its new shape. Those requests can
            // disagree after a resize that left a clamped pan unchanged (a viewport then keeps its
            // old pivot), so in mode 3 the master's is handed to the slave again.
            if (mode == 3) {
                pair.SyncRequested(0, 2);
                pair.ApplyRequests();
            }
            pair.EndUpdate();
            pair.EmitViewportMoved();
        });
    }

    void setSplitSwapped(bool swapped)
    {
        once(swapped ? "swapped" : "unswapped", [&] {
            pair.SetSplitSwapped(swapped);
            const int mode = pair.GetSplitMode();
            if (mode == 0)
                return;
            pair.BeginUpdate();
            if (mode == 2)
                pair.SetSplitPosition(1 - pair.GetSplitPosition());
            relayout(true);
            if (mode == 2)
                pair.ApplyRequests();
            pair.EndUpdate();
            if (mode != 1)
                pair.EmitViewportMoved();
        });
    }

    void switchTab(int tab)
    {
        once("tab " + std::to_string(tab), [&] {
            pair.BeginUpdate();
            const int old = pair.GetTabIndex();
            pair.SetTabIndex(tab);
            pair.SyncRequested(old, tab);
            pair.GetViewport(tab)->show();
            pair.GetViewport(1 - tab)->hide();
            relayout(true);
            pair.ApplyRequests();
            pair.EndUpdate();
            pair.EmitSetBaseImage();
        });
    }

    int w = 403;
    int h = 303;

private:
    void place(FastViewport* v, const IRect& r, bool bracketed)
    {
        if (bracketed)
            v->SetGeometry(r);
        else
            once("placing a viewport", [&] { v->SetGeometry(r); });
    }

    void clampSplitAxis()
    {
        const int free = pair.GetSplitDirection() == 0 ? 1 : -1;
        pair.GetViewport(0)->SetScrollMode(free);
        pair.GetViewport(1)->SetScrollMode(free);
    }

    void configure(int mode, int tab, int previousTab)
    {
        FastViewport* master = pair.GetViewport(0);
        FastViewport* slave = pair.GetViewport(1);
        if (mode == 0) {
            pair.SetTabIndex(0);
            if (previousTab != 0)
                pair.SyncRequested(previousTab, 0);
            master->show();
            slave->hide();
            relayout(true);
            return;
        }
        pair.SetTabIndex(tab);
        if (mode == 1) {
            if (tab != previousTab)
                pair.SyncRequested(previousTab, tab);
            pair.GetViewport(tab)->show();
            pair.GetViewport(1 - tab)->hide();
            // The tab shown now may not have been laid out at the present size.
            relayout(true);
            return;
        }
        if (mode == 3) {
            pair.SyncRequested(previousTab, 2);
        } else {
            clampSplitAxis();
            pair.EnterSplitMode(previousTab);
        }
        master->show();
        slave->show();
        relayout(true);
    }

    MultiViewport& pair;
    Spies& spies;
};

// Whether the two viewports show one view in mode 3 (the same region) or mode 2 (one picture
// across the divider); the failure's text otherwise.
std::string pairInStep(MultiViewport& pair)
{
    FastViewport* m = pair.GetViewport(0);
    FastViewport* s = pair.GetViewport(1);
    const ISize im = m->GetBaseImageSize();
    const ISize is = s->GetBaseImageSize();
    const DPoint k(double(im.width) / is.width, double(im.height) / is.height);
    const double zm = m->GetScale().x;
    std::ostringstream out;
    if (std::fabs(s->GetScale().x - zm * k.x) > 1e-6 * (1 + k.x) ||
        std::fabs(s->GetScale().y - zm * k.y) > 1e-6 * (1 + k.y))
        out << "slave scale " << s->GetScale().x << " for master " << zm << " x " << k.x << "; ";
    const bool split = pair.GetSplitMode() == 2;
    DPoint om, os;
    if (split) {
        const ISize area = pair.GetViewportSize();
        const DRect rm = pair.GetCombinedRect(0, m->GetSize(), area);
        const DRect rs = pair.GetCombinedRect(1, s->GetSize(), area);
        om = DPoint(rm.x1, rm.y1);
        os = DPoint(rs.x1, rs.y1);
    } else {
        // The image points at the viewports' centres: the pivots as shown. (A viewport keeps its
        // pivot field when a new size leaves its pan as it was.)
        const DPoint pm = m->ViewportToImageF(DPoint(m->GetSize().width / 2.0, m->GetSize().height / 2.0));
        const DPoint ps = s->ViewportToImageF(DPoint(s->GetSize().width / 2.0, s->GetSize().height / 2.0));
        const double tolerance = 1.01 / zm + 1e-3;
        if (std::fabs(ps.x * k.x - pm.x) > tolerance || std::fabs(ps.y * k.y - pm.y) > tolerance)
            out << "slave pivot (" << ps.x << ", " << ps.y << ") for master (" << pm.x << ", " << pm.y
                << "); ";
    }
    // Image points of the master where the two views must agree, each within one pixel of
    // rounding per viewport.
    for (DPoint q : {DPoint(0, 0), DPoint(im.width, im.height), DPoint(im.width / 3.0, im.height / 2.0)}) {
        const DPoint a = m->ImageToViewport(q);
        const DPoint b = s->ImageToViewport(DPoint(q.x / k.x, q.y / k.y));
        const DPoint d(a.x - om.x - (b.x - os.x), a.y - om.y - (b.y - os.y));
        if (std::fabs(d.x) > 1.05 || std::fabs(d.y) > 1.05)
            out << "(" << q.x << ", " << q.y << ") lands " << d.x << ", " << d.y << " apart; ";
    }
    return out.str();
}

class MultiViewportSequenceTest : public MultiViewportTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(MultiViewportSequenceTest, RandomDrivesKeepThePairInStep)
{
    const ISize masterSizes[] = {{800, 600}, {1200, 900}, {400, 300}, {160, 120}};
    const ISize slaveSizes[] = {{400, 300}, {200, 150}, {640, 480}, {1000, 750}};
    const double zooms[] = {0.1, 0.25, 0.5, 0.66, 1.0, 1.5, 2.0, 3.0};
    const int widths[] = {303, 403, 503, 643};
    const int heights[] = {203, 303, 451};
    const double positions[] = {0.3, 0.5, 0.7};

    const std::function<void()> fits[] = {
        [&] { pair->Fit2Viewport(); },
        [&] { pair->FitWidth2Viewport(); },
        [&] { pair->FitHeight2Viewport(); },
        [&] { pair->FitFilled2Viewport(); },
        [&] { pair->Reset(); },
        [&] { pair->FitRect2Viewport(IRect(20, 10, 120, 70)); },
    };

    std::mt19937 random(GetParam());
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    DataPyramid* shown[2] = {showImage(master(), masterSizes[0]), showImage(slave(), slaveSizes[0])};
    WindowPart window(*pair, *spies);
    window.relayout(false);
    window.setSplitMode(3);

    int checked[2] = {0, 0};
    for (int step = 0; step < 160 && !HasFailure(); ++step) {
        const int mode = pair->GetSplitMode();
        std::ostringstream what;
        what << "step " << step << " in mode " << mode << " (direction " << pair->GetSplitDirection()
             << (pair->IsSplitSwapped() ? ", swapped" : "") << ", tab " << pair->GetTabIndex() << "): ";
        switch (pick(9)) {
        case 0: {
            const double z = zooms[pick(8)];
            what << "zoom " << z;
            window.once(what.str(), [&] { pair->SetImageZoom(z); });
            break;
        }
        case 1: {
            const ISize s = pair->GetImageSize();
            const DPoint p(pick(s.width + 100) - 50, pick(s.height + 100) - 50);
            what << "pan to " << p.x << ", " << p.y;
            window.once(what.str(), [&] { pair->SetImagePivot(p); });
            break;
        }
        case 2: {
            const int fit = pick(6);
            what << "fit " << fit;
            window.once(what.str(), fits[fit]);
            break;
        }
        case 3: {
            const int width = widths[pick(4)];
            const int height = heights[pick(3)];
            const double position = positions[pick(3)];
            what << "resize to " << width << " x " << height << " at " << position;
            SCOPED_TRACE(what.str());
            window.resize(width, height, position);
            break;
        }
        case 4: {
            const int index = pick(2);
            FastViewport* v = pair->GetViewport(index);
            DataPyramid*& current = shown[index];
            if (current && pick(4) == 0) {
                what << "base image of viewport " << index << " removed";
                window.once(what.str(), [&] { v->DisconnectSource(current); });
                current = nullptr;
            } else {
                const ISize size = (index == 0 ? masterSizes : slaveSizes)[pick(4)];
                what << "base image of viewport " << index << ": " << size.width << " x " << size.height;
                // The new image is connected hidden behind the old one, which then hands over.
                DataPyramid* next = image(size);
                window.once(what.str(), [&] {
                    v->ConnectSource(next, nullptr, kBase, 1, nullptr, 1.0f);
                    if (current)
                        v->DisconnectSource(current);
                });
                current = next;
            }
            break;
        }
        case 5: {
            const int next = (mode + 1 + pick(3)) % 4;
            what << "mode " << next;
            SCOPED_TRACE(what.str());
            window.setSplitMode(next);
            break;
        }
        case 6:
            what << "direction";
            window.setSplitDirection(pair->GetSplitDirection() == 0 ? 1 : 0);
            break;
        case 7:
            what << "swap";
            window.setSplitSwapped(!pair->IsSplitSwapped());
            break;
        default: {
            const int tab = pick(2);
            what << "tab " << tab;
            if (mode == 1 && tab != pair->GetTabIndex())
                window.switchTab(tab);
            else if (mode == 2 || mode == 3)
                pair->SetTabIndex(tab);
            break;
        }
        }
        if ((pair->GetSplitMode() == 2 || pair->GetSplitMode() == 3) && shown[0] && shown[1]) {
            ++checked[pair->GetSplitMode() - 2];
            const std::string failure = pairInStep(*pair);
            if (!failure.empty())
                ADD_FAILURE() << what.str() << ": " << failure;
        }
    }
    // The sequence spent enough of its steps in the split modes with both images to mean something.
    EXPECT_GE(checked[0], 5);
    EXPECT_GE(checked[1], 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MultiViewportSequenceTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
