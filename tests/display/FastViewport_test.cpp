// The fast viewport's view arithmetic, coordinate mappers, effects and repaint scheduling, with a
// test clock: the timer is driven by calling its handler, never by waiting.

#include "colour/ProfileRegistry.h"
#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "pixels/DataPyramid.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using Zenfa::DataStorage::DataPyramid;

namespace {

// Draws nothing and holds no GPU data. Its public fields set what the viewport reads back (source,
// kind, offset, visibility), and recreated records one of the calls it makes.
class Item : public DrawItemWO {
public:
    // Keeps the raw pointer without owning the pyramid, so the pyramid has to outlive the item.
    Item(DataPyramid* source, int kind) : source(source), kind(kind) {}

    // Leaves the damage list alone. Adding to the counter is how a source asks for another frame,
    // and RestartFrameTimer later reads that counter.
    bool UpdateDamage(FastViewport*, RectList&, const IRect&, bool, int* requests) override
    {
        if (asksFrames)
            *requests += 1;
        return true;
    }
    bool IntersectsRegion(const RectList&) override { return true; }
    void Draw(FastViewport*, const RectList&) override {}
    bool HasGPUData() override { return false; }
    void ReleaseGPUData() override {}
    ClipperItem* GetClipper() override { return nullptr; }
    DataPyramid* GetSource() override { return source; }
    DPoint GetOffset() override { return offset; }
    void SetOffset(const DPoint& o) override { offset = o; }
    int GetKind() override { return kind; }
    void SetKind(int k) override { kind = k; }
    float GetAmount() override { return 1.0f; }
    void SetAmount(float) override {}
    bool IsVisible() override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    DataStorage::ChannelSet GetChannels() override { return DataStorage::RgbSet; }
    void SetChannels(DataStorage::ChannelSet) override {}
    // True by default, meaning the item does not depend on the monitor profile. The profile test
    // turns it off so that a change of profile concerns this item.
    bool IsProfileIndependent() override { return profileIndependent; }
    // Keeps the argument of each call in order, so a test can check both how often it was called
    // and with what.
    void SourceRecreated(int t) override { recreated.push_back(t); }
    void SourceUpdated(int) override {}

    DataPyramid* source;
    int kind;
    DPoint offset{0, 0};
    bool visible = true;
    bool asksFrames = false;
    bool profileIndependent = true;
    std::vector<int> recreated;
};

// Milliseconds, read by the clock that SetUp installs. Tests move it forward by hand, and SetUp
// puts it back to 1000 so that no test starts from the time another one left.
std::int64_t testNow = 0;
// Counts calls to the clock's sleep function. The requested length is dropped, so a pause in the
// handler costs no real time.
int sleeps = 0;

// What the viewport has emitted, in order of arrival. The connected lambdas write through the
// fixture, so assigning an empty Signals clears the record and leaves the connections working.
struct Signals {
    int baseImage = 0;
    std::vector<double> zoomed;
    std::vector<DPoint> moved;
    std::vector<ISize> sized;
    std::vector<int> effects;
};

class FastViewportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No X display: the widget then has no OpenGL context, so every request goes through the
        // repaint timer whatever the suite runs under.
        qunsetenv("DISPLAY");
        // Qt needs the application object before any QWidget is built, and attach builds one.
        vftest::offscreenApplication<QApplication>();
        testNow = 1000;
        sleeps = 0;
        // Installed before the viewport is constructed, so a time read during construction already
        // comes from testNow.
        SetViewportClock({[] { return testNow; }, [](int) { ++sleeps; }});
        viewport = std::make_unique<FastViewport>();
        connect();
    }
    void TearDown() override
    {
        // The viewport goes first, while the widget, the test clock and the pyramids its items
        // point to still exist. Left to the fixture's destructor, pyramids would be destroyed
        // before it, because that member is declared later.
        viewport.reset();
        widget.reset();
        SetViewportClock({});
    }

    // Called straight after construction, so signals sent before attach are recorded too. The
    // connections end with the viewport, which TearDown destroys while sig is still alive.
    void connect()
    {
        QObject::connect(viewport.get(), &FastViewport::SetBaseImage, [this] { ++sig.baseImage; });
        QObject::connect(viewport.get(), &FastViewport::ImageZoomed,
                         [this](double z) { sig.zoomed.push_back(z); });
        QObject::connect(viewport.get(), &FastViewport::ViewportMoved,
                         [this](DPoint p) { sig.moved.push_back(p); });
        QObject::connect(viewport.get(), &FastViewport::ViewportSized,
                         [this](ISize s) { sig.sized.push_back(s); });
        QObject::connect(viewport.get(), &FastViewport::EffectSchemeChanged,
                         [this](int e) { sig.effects.push_back(e); });
    }

    // A shown viewport in a shown widget (no OpenGL context on the offscreen platform).
    void attach(IRect area, bool showViewport = true)
    {
        // Geometry and widget are set before the viewport is shown. Showing comes last because it
        // makes a repaint request of its own, which tests that count requests have to allow for.
        widget = std::make_unique<GPUWidget>();
        widget->resize(640, 480);
        widget->show();
        viewport->SetGeometry(area);
        viewport->SetGPUWidget(widget.get());
        // A failed ASSERT returns from attach alone. The calling test carries on, with the
        // viewport still hidden.
        ASSERT_FALSE(widget->HasContext());
        if (showViewport)
            viewport->show();
    }

    // A base image of the given size, made ready.
    Item* base(ISize size)
    {
        // Held by unique_ptr, so the pyramid keeps its address when the vector grows and the
        // item's raw pointer stays valid.
        pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8, size,
                                                         Zenfa::CMM::cProfile::ptr_t()));
        auto* item = new Item(pyramids.back().get(), KindBaseImage);
        // The source list is filled directly and the viewport is not told. Until a test calls
        // UpdateBaseImage the view is not ready, and a zoom sends no signals.
        viewport->Sources().push_back(item);
        return item;
    }

    // Takes the id from the viewport at the moment of the call, so it matches the timer now
    // running. Whether the event counts as a tick depends on testNow and not on real time.
    void fire()
    {
        QTimerEvent e(viewport->TimerId());
        viewport->timerEvent(&e);
    }

    std::unique_ptr<GPUWidget> widget;
    std::unique_ptr<FastViewport> viewport;
    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    Signals sig;
};

} // namespace

TEST_F(FastViewportTest, ConstructionDefaults)
{
    EXPECT_EQ(viewport->objectName(), "FastViewport");
    EXPECT_EQ(viewport->GetBackgroundColor(), QColor(136, 136, 136, 255));
    EXPECT_EQ(viewport->GetOverlayColor(), QColor(255, 0, 0, 128));
    const EffectScheme checker = viewport->GetEffectScheme();
    EXPECT_EQ(checker.first, QColor(214, 214, 214, 255));
    EXPECT_EQ(checker.second, QColor(255, 255, 255, 255));
    EXPECT_EQ(checker.size, 8);
    const EffectScheme second = viewport->GetSecondEffectScheme();
    EXPECT_EQ(second.first, QColor(240, 240, 200, 255));
    EXPECT_EQ(second.second, QColor(15, 15, 15, 255));
    EXPECT_EQ(second.size, 4);
    const EffectScheme outline = viewport->GetOutlineScheme();
    EXPECT_EQ(outline.first, QColor(255, 255, 255, 255));
    EXPECT_EQ(outline.second, QColor(0, 0, 0, 255));
    EXPECT_EQ(outline.size, 4);
    // These are the codes EffectSchemeChanged sends for the first scheme, the second scheme and
    // the outline. The other two codes, 0 and 3, belong to the plain background and overlay
    // colours.
    for (int e : {1, 2, 4})
        EXPECT_FALSE(viewport->IsEffectTextureValid(e));
    // The state is 0 without a ready base image, 1 once UpdateBaseImage has accepted one, and -1
    // after the viewport is hidden.
    EXPECT_EQ(viewport->GetViewState(), 0);
    EXPECT_TRUE(viewport->FullRepaint());
    // The default frame interval in milliseconds, which the animation test below depends on.
    EXPECT_EQ(viewport->PendingDelay(), 32);
    EXPECT_EQ(viewport->GetScale(), DPoint(1, 1));
    EXPECT_FALSE(viewport->IsShown());
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(0, 0));
}

TEST_F(FastViewportTest, ZoomLimitsAndRounding)
{
    struct Case {
        double zoom;
        bool limit;
        // The zoom kept as the request. With the limit it is clamped to 0.01..64 and rounded to
        // three decimals, so 0.0125 becomes 0.013. Without it, digits past the sixth decimal are
        // cut off, so 0.9999995 becomes 0.999999.
        double requested;
        // The scale the view really uses. A request of 0.999999 is applied as 1, and a request of
        // 0 is raised to 1e-6, so the mappers never divide by zero.
        double applied;
    };
    const Case cases[] = {
        {0.004, true, 0.01, 0.01},
        {100, true, 64, 64},
        {1.23456, true, 1.235, 1.235},
        {0.0125, true, 0.013, 0.013},
        {0.9999995, false, 0.999999, 1.0},
        {1.0000004, false, 1.0, 1.0},
        {2.5, false, 2.5, 2.5},
        // Beyond the 32-bit range of z x 1,000,000.
        {5000.25, false, 5000.25, 5000.25},
        {3.0e9, false, 3.0e9, 3.0e9},
        {0.0, false, 0.0, double(1e-6f)},
    };
    for (const Case& c : cases) {
        FastViewport v;
        // Starts from 3, which no case expects, so a second call that did nothing would fail the
        // checks.
        v.SetImageZoom(DPoint(0, 0), DPoint(3, 3), false);
        // The vertical zoom asks for 5, yet both axes are expected to follow the horizontal value:
        // the zoom is uniform and taken from x.
        v.SetImageZoom(DPoint(0, 0), DPoint(c.zoom, 5), c.limit);
        EXPECT_DOUBLE_EQ(v.GetRequestedZoom().x, c.requested) << c.zoom;
        EXPECT_DOUBLE_EQ(v.GetRequestedZoom().y, c.requested) << c.zoom;
        EXPECT_DOUBLE_EQ(v.GetScale().x, c.applied) << c.zoom;
        EXPECT_DOUBLE_EQ(v.GetScale().y, c.applied) << c.zoom;
    }
    FastViewport exact;
    exact.SetImageZoom(DPoint(0, 0), DPoint(3, 3), false);
    exact.SetImageZoom(DPoint(0, 0), DPoint(0.9999995, 1), false);
    // Compared exactly, because EXPECT_DOUBLE_EQ in the loop would also accept the doubles next to
    // 1.
    EXPECT_EQ(exact.GetScale().x, 1.0);
}

TEST_F(FastViewportTest, NonFiniteZoomLeavesTheView)
{
    for (double z : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        // With the limit on, infinity must not turn into 64 either. The value has to be refused
        // before clamping, and NaN would slip through plain range comparisons anyway.
        for (bool limit : {false, true}) {
            FastViewport v;
            // Starts from 2 and not from the default 1, so keeping the view can be told apart from
            // resetting it.
            v.SetImageZoom(DPoint(0, 0), DPoint(2, 2), false);
            v.SetImageZoom(DPoint(0, 0), DPoint(z, z), limit);
            EXPECT_EQ(v.GetScale(), DPoint(2, 2));
            EXPECT_EQ(v.GetRequestedZoom(), DPoint(2, 2));
        }
    }
}

TEST_F(FastViewportTest, PanAndPivot)
{
    attach(IRect(0, 0, 400, 300));
    base(ISize(1000, 200));
    viewport->UpdateBaseImage();
    ASSERT_EQ(viewport->GetViewState(), 1);

    // Half the viewport is 200 wide, so this pivot would need a pan of 100 - 200 = -100. That is
    // clamped to 0, and the pivot in effect becomes 0 + 200 = 200.
    viewport->SetImagePivot(DPoint(100, 100), false);
    EXPECT_EQ(viewport->GetPan().x, 0);
    EXPECT_EQ(viewport->GetImagePivot().x, 200);
    // 900 - 200 = 700 is past the last full view at 1000 - 400 = 600, so the pan stops at 600 and
    // the pivot at 800.
    viewport->SetImagePivot(DPoint(900, 100), false);
    EXPECT_EQ(viewport->GetPan().x, 600);
    EXPECT_EQ(viewport->GetImagePivot().x, 800);
    // 200 high in 300: centred, round(-50) on the vertical axis.
    EXPECT_EQ(viewport->GetPan().y, -50);
    // The signal carries the pivot after clamping, not the requested 900. Vertically, -50 + 150
    // gives 100.
    EXPECT_EQ(sig.moved.back(), DPoint(800, 100));

    // a = 301 in w = 400: round(-49.5) = -50.
    FastViewport narrow;
    // This viewport has no widget and never calls UpdateBaseImage. The pan is still worked out
    // from the size of the source in the list.
    narrow.SetGeometry(IRect(0, 0, 400, 300));
    pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8,
                                                     ISize(301, 300), Zenfa::CMM::cProfile::ptr_t()));
    narrow.Sources().push_back(new Item(pyramids.back().get(), KindBaseImage));
    narrow.SetImagePivot(DPoint(10, 10), false);
    EXPECT_EQ(narrow.GetPan().x, -50);

    // Scroll mode +1: horizontal follows without clamping, vertical clamped, pivot kept.
    narrow.SetGeometry(IRect(0, 0, 100, 100));
    narrow.SetScrollMode(1);
    narrow.SetImagePivot(DPoint(-100, -100), false);
    // -100 - 50 = -150 is kept horizontally, while the same sum on the vertical axis is clamped to
    // 0.
    EXPECT_EQ(narrow.GetPan().x, -150);
    EXPECT_EQ(narrow.GetPan().y, 0);
    EXPECT_EQ(narrow.GetRequestedPivot(), DPoint(-100, -100));
    // The pivot is returned as requested. Worked back from the clamped vertical pan it would have
    // been 0 + 50 = 50.
    EXPECT_EQ(narrow.GetImagePivot(), DPoint(-100, -100));

    // An empty viewport still gives a finite pivot.
    narrow.SetScrollMode(0);
    narrow.SetGeometry(IRect(0, 0, 0, 0));
    narrow.SetImagePivot(DPoint(50, 50), false);
    EXPECT_TRUE(std::isfinite(narrow.GetImagePivot().x));
    EXPECT_TRUE(std::isfinite(narrow.GetImagePivot().y));
}

TEST_F(FastViewportTest, ZoomSignalsOnlyWhenReady)
{
    attach(IRect(0, 0, 400, 300));
    base(ISize(1000, 800));
    // Sent before UpdateBaseImage, so the zoom is taken in silence even though a source is already
    // in the list.
    viewport->SetImageZoom(DPoint(500, 400), DPoint(2, 2), false);
    EXPECT_TRUE(sig.zoomed.empty());
    EXPECT_TRUE(sig.moved.empty());
    viewport->UpdateBaseImage();
    EXPECT_EQ(sig.baseImage, 1);
    viewport->SetImageZoom(DPoint(500, 400), DPoint(0.5, 0.5), false);
    // The record was not cleared after UpdateBaseImage, so a size of one also shows that making
    // the image ready announces no zoom.
    ASSERT_EQ(sig.zoomed.size(), 1u);
    EXPECT_EQ(sig.zoomed[0], 0.5);
    EXPECT_EQ(viewport->GetImageTransform().m11, 0.5);
    EXPECT_GT(viewport->RepaintRequests(), 0);
}

TEST_F(FastViewportTest, Mappers)
{
    FastViewport v;
    v.SetGeometry(IRect(0, 0, 100, 100));
    v.SetImageZoom(DPoint(0, 0), DPoint(2, 2), false);
    // No image: pan 0; -1 / 2 = -0.5 truncates to 0.
    EXPECT_EQ(v.ViewportToImage(IPoint(-1, -1)), IPoint(0, 0));
    // 5 / 2 = 2.5 gives 2 and -3 / 2 = -1.5 gives -1. The integer mapper cuts towards zero on both
    // sides.
    EXPECT_EQ(v.ViewportToImage(IPoint(5, -3)), IPoint(2, -1));
    FastViewport h;
    h.SetImageZoom(DPoint(0, 0), DPoint(0.5, 0.5), false);
    // 2.5 becomes 3 and -2.5 becomes -3: this mapper rounds halves away from zero, unlike the
    // truncating one above.
    EXPECT_EQ(h.ImageToViewportRounded(IPoint(5, -5)), IPoint(3, -3));

    // Offset counts for a connected source of another kind only.
    pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8, ISize(50, 50),
                                                     Zenfa::CMM::cProfile::ptr_t()));
    DataPyramid* p = pyramids.back().get();
    auto* item = new Item(p, KindBaseImage);
    item->offset = DPoint(10, 20);
    v.Sources().push_back(item);
    // While the item is the base image its offset of (10, 20) has no effect, so naming the source
    // changes nothing.
    EXPECT_EQ(v.ViewportToImageF(DPoint(8, 8), p), v.ViewportToImageF(DPoint(8, 8)));
    item->kind = KindOverlay;
    // 8 / 2 = 4, then the offset is taken off in image units: 4 - 10 = -6 and 4 - 20 = -16.
    EXPECT_EQ(v.ViewportToImageF(DPoint(8, 8), p), DPoint(-6, -16));
    // The way back adds the offset before scaling: (0 + 10) x 2 = 20 and (0 + 20) x 2 = 40. The
    // transform below holds the same two numbers as its translation.
    EXPECT_EQ(v.ImageToViewport(DPoint(0, 0), p), DPoint(20, 40));
    const DAffineTransform t = v.GetImageTransform(p);
    EXPECT_EQ(t.m31, 20);
    EXPECT_EQ(t.m32, 40);
    EXPECT_EQ(t.m12, 0);
    EXPECT_EQ(t.m33, 1);
    const DRect f = v.ImageRectToViewportF(DRect(1, 1, 1, 1));
    // The rectangle has no width, and its far edge 1 x 2 = 2 gets a small margin. The margin is a
    // float widened to double, and the expected value is built the same way so that exact
    // comparison holds.
    EXPECT_EQ(f.x2, 2 + double(1e-5f));
    EXPECT_EQ(v.ImageRectToViewport(IRect(0, 0, 3, 3)), IRect(0, 0, 6, 6));
    // Clipped to the source's level 0.
    const DRect c = v.ViewportRectToImageClipped(p, true);
    // The 100 pixel viewport covers 50 image pixels. Less the offset, that is -10..40 by -20..30,
    // and the part outside the 50 x 50 source is cut away.
    EXPECT_EQ(c, DRect(0, 0, 40, 30));
}

TEST_F(FastViewportTest, BaseImageResizeMovesThePivot)
{
    attach(IRect(0, 0, 400, 300));
    Item* item = base(ISize(1000, 500));
    // Set before the first UpdateBaseImage, which must keep this pivot instead of scaling it.
    viewport->SetRequestedPivot(DPoint(500, 250));
    viewport->UpdateBaseImage();
    EXPECT_EQ(viewport->GetRequestedPivot(), DPoint(500, 250));

    pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8,
                                                     ISize(2000, 1000), Zenfa::CMM::cProfile::ptr_t()));
    // The same item now shows a pyramid of twice the size. The viewport learns of it in the next
    // UpdateBaseImage.
    item->source = pyramids.back().get();
    viewport->UpdateBaseImage();
    // The pivot keeps its relative place in the image: 500 x 2000 / 1000 = 1000 and 250 x 1000 /
    // 500 = 500.
    EXPECT_EQ(viewport->GetRequestedPivot(), DPoint(1000, 500));

    // After SetRequestedPivot the new size is taken as it is.
    item->source = pyramids.front().get();
    viewport->SetRequestedPivot(DPoint(600, 250));
    viewport->UpdateBaseImage();
    // Scaling from 2000 x 1000 back to 1000 x 500 would have given (300, 125). A pivot set
    // explicitly is already meant for the new size.
    EXPECT_EQ(viewport->GetRequestedPivot(), DPoint(600, 250));
}

TEST_F(FastViewportTest, NoBaseImageResetsTheView)
{
    attach(IRect(0, 0, 400, 300));
    viewport->SetImageZoom(DPoint(10, 10), DPoint(3, 3), false);
    viewport->UpdateBaseImage();
    // Without a source the applied scale falls back to 1, while the requested zoom of 3 is kept.
    EXPECT_EQ(viewport->GetScale(), DPoint(1, 1));
    EXPECT_EQ(viewport->GetRequestedZoom(), DPoint(3, 3));
    EXPECT_EQ(viewport->GetViewState(), 0);
    // The signal is sent even though there is no image, so listeners also hear that the view is
    // empty.
    EXPECT_EQ(sig.baseImage, 1);
}

TEST_F(FastViewportTest, GeometrySignals)
{
    attach(IRect(0, 0, 400, 300));
    base(ISize(1000, 800));
    viewport->UpdateBaseImage();
    // Drops what attaching and loading emitted, so the checks below see geometry changes alone.
    sig = {};
    viewport->SetGeometry(IRect(0, 0, 400, 300));
    EXPECT_TRUE(sig.sized.empty());
    // The rectangle is given by its edges, so the size is 210 - 10 = 200 by 110 - 10 = 100.
    viewport->SetGeometry(IRect(10, 10, 210, 110));
    ASSERT_EQ(sig.sized.size(), 1u);
    EXPECT_EQ(sig.sized[0], ISize(200, 100));
    EXPECT_TRUE(sig.zoomed.empty());
    EXPECT_TRUE(sig.moved.empty());
    EXPECT_EQ(viewport->GetSize(), ISize(200, 100));
    // Starts from a widget point, so the check holds wherever the window is placed. With the
    // viewport's corner at (10, 10), the point (15, 20) becomes (5, 10).
    const QPoint g = widget->mapToGlobal(QPoint(15, 20));
    EXPECT_EQ(viewport->MapFromGlobal(IPoint(g.x(), g.y())), IPoint(5, 10));
}

TEST_F(FastViewportTest, EffectSetters)
{
    // Hidden: the signal without a repaint request.
    viewport->SetBackgroundColor(QColor(136, 136, 136, 255));
    EXPECT_TRUE(sig.effects.empty());
    viewport->SetBackgroundColor(QColor(1, 2, 3));
    viewport->SetOverlayColor(QColor(1, 2, 3));
    viewport->SetEffectScheme({QColor(1, 1, 1), QColor(2, 2, 2), 16});
    // The same scheme again. It must send nothing, which is why code 1 appears once in the list
    // below.
    viewport->SetEffectScheme({QColor(1, 1, 1), QColor(2, 2, 2), 16});
    viewport->SetSecondEffectScheme({QColor(1, 1, 1), QColor(2, 2, 2), 16});
    viewport->SetOutlineScheme({QColor(1, 1, 1), QColor(2, 2, 2), 16});
    EXPECT_EQ(sig.effects, (std::vector<int>{0, 3, 1, 2, 4}));
    EXPECT_EQ(viewport->RepaintRequests(), 0);
    EXPECT_EQ(viewport->GetEffectScheme().size, 16);

    attach(IRect(0, 0, 100, 100));
    // Read after attach, because showing the viewport has already made a request.
    const int before = viewport->RepaintRequests();
    // The size alone differs from the scheme set earlier, and that is enough to count as a change.
    viewport->SetOutlineScheme({QColor(1, 1, 1), QColor(2, 2, 2), 8});
    EXPECT_EQ(viewport->RepaintRequests(), before + 1);
    EXPECT_TRUE(viewport->FullRepaint());
}

TEST_F(FastViewportTest, MonitorProfileFollowsItsOwnScreen)
{
    attach(IRect(0, 0, 100, 100));
    auto profile = viewport->GetMonitorProfile();
    ASSERT_TRUE(profile);
    pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8, ISize(5, 5),
                                                     Zenfa::CMM::cProfile::ptr_t()));
    auto* item = new Item(pyramids.back().get(), KindBaseImage);
    item->profileIndependent = false;
    viewport->Sources().push_back(item);
    auto other = DataStorage::cManagerCMM_Profile::instance()->GetProfile("*Lab");
    ASSERT_TRUE(other);
    // Called by name, so the type written in Q_ARG has to match the slot's declaration. The second
    // argument is the profile being replaced. Here it is not this viewport's own, so the call must
    // be ignored.
    QMetaObject::invokeMethod(viewport.get(), "MonitorProfileChanged",
                              Q_ARG(Zenfa::CMM::cProfile::ptr_t, other),
                              Q_ARG(Zenfa::CMM::cProfile::ptr_t, other));
    EXPECT_TRUE(item->recreated.empty());
    // Now the second argument is the viewport's current profile, so it takes over the new one and
    // tells the dependent source once, with 0.
    QMetaObject::invokeMethod(viewport.get(), "MonitorProfileChanged",
                              Q_ARG(Zenfa::CMM::cProfile::ptr_t, other),
                              Q_ARG(Zenfa::CMM::cProfile::ptr_t, profile));
    EXPECT_EQ(item->recreated, std::vector<int>{0});
    EXPECT_EQ(viewport->GetMonitorProfile(), other);
    viewport->SetGPUWidget(nullptr);
    EXPECT_FALSE(viewport->GetMonitorProfile());
}

// ---- repaint scheduling

TEST_F(FastViewportTest, ShorterRequestReplacesTheWaitingOne)
{
    attach(IRect(0, 0, 100, 100));
    viewport->RestartFrameTimer(); // nothing drawn yet
    // Showing the viewport left a request behind. With the count cleared, RestartFrameTimer finds
    // nothing to wait for and stops the timer, which gives the test an idle start.
    viewport->ResetRepaintRequests();
    viewport->RestartFrameTimer();
    ASSERT_EQ(viewport->TimerId(), 0);

    viewport->Repaint(500);
    EXPECT_EQ(viewport->PendingDelay(), 500);
    // Separates the two requests in time. If the second one restarted the clock, no time would
    // have passed at the event and the tick would not be due.
    testNow += 1;
    viewport->Repaint(1);
    EXPECT_EQ(viewport->PendingDelay(), 1);
    EXPECT_NE(viewport->TimerId(), 0);
    EXPECT_EQ(viewport->RepaintRequests(), 2);
    // The clock runs from the first request: 1 ms has passed.
    fire();
    EXPECT_TRUE(viewport->TickPending());
    EXPECT_EQ(sleeps, 1); // no context: the handler pauses instead of updating
}

TEST_F(FastViewportTest, LongerRequestKeepsTheWaitingOne)
{
    attach(IRect(0, 0, 100, 100));
    viewport->ResetRepaintRequests();
    viewport->RestartFrameTimer();
    viewport->Repaint(1);
    const int id = viewport->TimerId();
    viewport->Repaint(500);
    EXPECT_EQ(viewport->PendingDelay(), 1);
    // The same id shows that the longer request did not restart the timer.
    EXPECT_EQ(viewport->TimerId(), id);
    fire();
    EXPECT_FALSE(viewport->TickPending()); // 0 ms elapsed
    testNow += 1;
    fire();
    EXPECT_TRUE(viewport->TickPending());
}

TEST_F(FastViewportTest, AnimationKeepsTheFrameTimer)
{
    attach(IRect(0, 0, 100, 100));
    Item* item = base(ISize(10, 10));
    item->asksFrames = true;
    RectList damage;

    // Goes through one frame in the order the counter needs: clear it, let the sources add to it,
    // then let RestartFrameTimer decide from it. Clearing any later would lose the sources'
    // requests.
    auto frame = [&] {
        viewport->ResetRepaintRequests();
        for (DrawItemWO* s : viewport->Sources())
            s->UpdateDamage(viewport.get(), damage, IRect(), viewport->TickPending(),
                            viewport->RepaintRequestCounter());
        viewport->RestartFrameTimer();
    };
    frame();
    ASSERT_NE(viewport->TimerId(), 0);
    EXPECT_EQ(viewport->PendingDelay(), 32);
    const int id = viewport->TimerId();
    // Tested every 16 ms, a frame every 32 ms.
    testNow += 16;
    fire();
    EXPECT_FALSE(viewport->TickPending());
    testNow += 16;
    fire();
    EXPECT_TRUE(viewport->TickPending());
    EXPECT_EQ(viewport->AnimationTicks(), 1u);
    frame();
    // The running timer is kept from frame to frame, while the pending tick is used up by
    // RestartFrameTimer.
    EXPECT_EQ(viewport->TimerId(), id);
    EXPECT_FALSE(viewport->TickPending());
    testNow += 40;
    fire();
    EXPECT_EQ(viewport->AnimationTicks(), 2u);
    // The second tick came at 1072 but was counted for 1064, one period after 1032. At 1096 that
    // makes 32 ms. Counting from 1072 would give only 24 ms and no tick.
    testNow += 24; // a whole period since the last one counted
    fire();
    EXPECT_EQ(viewport->AnimationTicks(), 3u);

    // With no source asking, the counter stays at zero and RestartFrameTimer stops the timer.
    item->asksFrames = false;
    frame();
    EXPECT_EQ(viewport->TimerId(), 0);
}

TEST_F(FastViewportTest, HiddenViewportIgnoresRequests)
{
    attach(IRect(0, 0, 100, 100), false);
    viewport->Repaint(1);
    EXPECT_EQ(viewport->RepaintRequests(), 0);
    viewport->show();
    // The one request comes from showing. The earlier Repaint was dropped and not saved up, or
    // there would be two.
    EXPECT_EQ(viewport->RepaintRequests(), 1);
    QMetaObject::invokeMethod(viewport.get(), "OnVisibleChanged", Q_ARG(bool, false));
    EXPECT_EQ(viewport->TimerId(), 0);
    EXPECT_EQ(viewport->GetViewState(), -1);
}
