// The viewport's connections without OpenGL: the base-image rule, the drawing order of sources
// and decorations, kind changes that swap the item class, the warnings of wrong calls and the
// repaint delay of source updates. Requests go through the repaint timer, driven by a test clock.

#include "colour/ProfileRegistry.h"
#include "display/Decoration.h"
#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/SelectionDI.h"
#include "display/VirtualImage.h"
#include "pixels/DataPyramid.h"
#include "support/GLDisplay.h"
#include "support/QtApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using Zenfa::DataStorage::DataPyramid;

namespace {

// Kept at namespace scope so that the captureless clock lambda can read it. SetUp puts it back to
// 1000 for each test, and the time stands still while a test runs.
std::int64_t testNow = 0;

// The fixture owns the widget, the viewport and the pyramids made by pyramid(). The raw pointers
// its helpers return are borrowed and stay valid until the fixture is destroyed, which is after
// TearDown.
class FastViewportSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No OpenGL context: every repaint request waits for the timer.
        qunsetenv("DISPLAY");
        // Qt needs the application object before the first widget is constructed, so this comes
        // ahead of the GPUWidget and the FastViewport.
        vftest::offscreenApplication<QApplication>();
        testNow = 1000;
        // The first function supplies the time from testNow. The second takes an int and does
        // nothing with it.
        SetViewportClock({[] { return testNow; }, [](int) {}});
        widget = std::make_unique<GPUWidget>();
        widget->resize(640, 480);
        widget->show();
        viewport = std::make_unique<FastViewport>();
        viewport->SetGeometry(IRect(0, 0, 400, 300));
        viewport->SetGPUWidget(widget.get());
        viewport->show();
        // The lambda captures this without a context object, so the connection lasts as long as
        // the viewport. TearDown destroys the viewport while the fixture still exists, so the
        // counter is never written after its end.
        QObject::connect(viewport.get(), &FastViewport::SetBaseImage, [this] { ++baseSignals; });
    }
    void TearDown() override
    {
        // Destroying a source or decoration that is still connected is fatal, and the pyramids
        // outlive TearDown only briefly, so everything is disconnected here first. The test for
        // null covers a SetUp that ended before the viewport was made.
        if (viewport)
            viewport->DisconnectAll();
        // The viewport was given a raw pointer to the widget, so it goes first.
        viewport.reset();
        widget.reset();
        // The clock is not part of the fixture, so the test functions are taken out again here.
        SetViewportClock({});
    }

    DataPyramid* pyramid(ISize size = ISize(100, 80))
    {
        // Each pyramid lives in its own heap allocation, so pointers handed out earlier survive a
        // reallocation of the vector. The profile pointer is empty, which lets a later setProfile
        // count as a change.
        pyramids.push_back(std::make_unique<DataPyramid>(DataStorage::RgbSet, DataStorage::TypeU8, size,
                                                         Zenfa::CMM::cProfile::ptr_t()));
        return pyramids.back().get();
    }
    // Connects a new pyramid at the origin. Place 1 without an anchor puts it on top of its kind
    // group, and place 0 puts it at the bottom.
    DataPyramid* connect(int kind, int place = 1, DataPyramid* anchor = nullptr, ISize size = ISize(100, 80))
    {
        DataPyramid* p = pyramid(size);
        const DPoint origin(0, 0);
        viewport->ConnectSource(p, &origin, kind, place, anchor, 1.0f);
        return p;
    }
    // Lists the sources in the order of the viewport's own list, with the bottom one at index 0.
    std::vector<DataPyramid*> order() const
    {
        std::vector<DataPyramid*> out;
        for (DrawItemWO* item : viewport->Sources())
            out.push_back(item->GetSource());
        return out;
    }
    // Stops the timer so that the next request shows its own delay.
    void idle()
    {
        // Pending requests are dropped before the timer is restarted. In the other order the
        // restart would still find them and the timer would keep an id other than 0.
        viewport->ResetRepaintRequests();
        viewport->RestartFrameTimer();
        // A failed ASSERT returns from this helper only, so the calling test goes on after it.
        ASSERT_EQ(viewport->TimerId(), 0);
    }

    // Members are destroyed in reverse order, so the viewport goes before the pyramids and the
    // widget even when TearDown has not reset it.
    std::unique_ptr<GPUWidget> widget;
    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::unique_ptr<FastViewport> viewport;
    // Tests compare this with a value taken just before a step, so signals from earlier
    // connections don't matter.
    int baseSignals = 0;
};

} // namespace

TEST_F(FastViewportSourcesTest, OneBaseImageIsVisibleAtATime)
{
    // The two sizes differ so that GetBaseImageSize tells which of the base images the view is set
    // up for.
    DataPyramid* first = connect(KindBaseImage, 1, nullptr, ISize(100, 80));
    EXPECT_EQ(viewport->GetViewState(), 1);
    // A base image connected while another is shown starts hidden and leaves the view as it was.
    DataPyramid* second = connect(KindBaseImage, 1, nullptr, ISize(300, 200));
    EXPECT_TRUE(viewport->IsSourceVisible(first));
    EXPECT_FALSE(viewport->IsSourceVisible(second));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(100, 80));

    viewport->SetSourceVisible(second, true, true);
    EXPECT_FALSE(viewport->IsSourceVisible(first));
    EXPECT_TRUE(viewport->IsSourceVisible(second));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(300, 200));

    // Hiding the shown base does not empty the view while another base is connected: the view
    // falls back to the first one, at 100 x 80.
    viewport->SetSourceVisible(second, false, true);
    EXPECT_TRUE(viewport->IsSourceVisible(first));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(100, 80));

    // Disconnecting the visible base shows the other one and sets the view up for it.
    viewport->SetSourceVisible(second, true, true);
    const int before = baseSignals;
    viewport->DisconnectSource(second);
    EXPECT_FALSE(viewport->IsConnected(second));
    EXPECT_TRUE(viewport->IsSourceVisible(first));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(100, 80));
    EXPECT_EQ(viewport->GetViewState(), 1);
    EXPECT_GT(baseSignals, before);
    EXPECT_TRUE(viewport->FullRepaint());

    // With no base image left to take over, the size drops to 0 x 0.
    viewport->DisconnectSource(first);
    EXPECT_TRUE(viewport->Sources().empty());
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(0, 0));
}

TEST_F(FastViewportSourcesTest, SourcesAreOrderedByKindGroup)
{
    // The selection is connected first and the base image last, so the expected order can come
    // only from the kind groups and not from the order of the calls.
    DataPyramid* selection = connect(KindSelection);
    DataPyramid* layer = connect(KindPatternAlpha);
    DataPyramid* greyA = connect(KindAlphaGrey);
    DataPyramid* tonesB = connect(KindMaskTones);
    DataPyramid* base = connect(KindBaseImage);
    EXPECT_EQ(order(), (std::vector<DataPyramid*>{base, layer, greyA, tonesB, selection}));

    // Kinds 3 to 6 are one group: place 1 lands on top of it, place 0 at its bottom.
    DataPyramid* overlayTop = connect(KindOverlay, 1);
    DataPyramid* overlayBottom = connect(KindOverlayInverted, 0);
    EXPECT_EQ(order(),
              (std::vector<DataPyramid*>{base, layer, overlayBottom, greyA, tonesB, overlayTop, selection}));

    // An anchor of the same group places directly above or below it.
    DataPyramid* aboveA = connect(KindOverlay, 1, greyA);
    // Both go next to greyA: the first call gives greyA, aboveA and the second belowA, greyA,
    // aboveA. The neighbours overlayBottom and tonesB move outwards.
    DataPyramid* belowA = connect(KindOverlay, 0, greyA);
    EXPECT_EQ(order(), (std::vector<DataPyramid*>{base, layer, overlayBottom, belowA, greyA, aboveA, tonesB,
                                                  overlayTop, selection}));

    // An anchor of a lower group puts the source at the bottom of its own group, a higher one on top.
    DataPyramid* afterLow = connect(KindMaskTones, 1, layer);
    DataPyramid* beforeHigh = connect(KindMaskTones, 0, selection);
    // The list now has 11 entries. Base and layer take 0 and 1, so the bottom of the group is
    // index 2. The selection is at 10, so the top of the group is at 9, which is size minus 2.
    const std::vector<DataPyramid*> now = order();
    EXPECT_EQ(now[2], afterLow);
    EXPECT_EQ(now[now.size() - 2], beforeHigh);
    EXPECT_EQ(now.back(), selection);
}

TEST_F(FastViewportSourcesTest, KindChangesKeepTheGroupOrderAndSwapTheSelectionItem)
{
    connect(KindBaseImage);
    DataPyramid* a = pyramid();
    // An offset other than the origin shows whether it is carried over when the item is replaced.
    const DPoint offset(3, 4);
    viewport->ConnectSource(a, &offset, KindPatternAlpha, 1, nullptr, 0.5f);
    DataPyramid* grey = connect(KindAlphaGrey);
    // Hidden before the change, so that the new item has to take over the visibility as well.
    viewport->SetSourceVisible(a, false, true);

    viewport->SetSourceKind(a, KindSelection, true);
    DrawItemWO* item = viewport->FindSourceItem(a);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<SelectionDI*>(item), nullptr);
    EXPECT_EQ(item->GetOffset(), offset);
    EXPECT_FALSE(item->IsVisible());
    EXPECT_EQ(order().back(), a);

    viewport->SetSourceVisible(a, true, true);
    viewport->SetSourceKind(a, KindFaded, true);
    // The kind change can put another object in the list, so the item is looked up again and the
    // earlier pointer is not used.
    item = viewport->FindSourceItem(a);
    auto* image = dynamic_cast<VirtualImage*>(item);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetKind(), KindFaded);
    EXPECT_EQ(image->GetOffset(), offset);
    EXPECT_TRUE(image->IsVisible());
    // The faded kind belongs between the base image and the grey source, so the order is base, a,
    // grey.
    EXPECT_EQ(order()[1], a);

    // Within one group the item stays where it is and keeps its class.
    viewport->SetSourceKind(grey, KindOverlay, true);
    EXPECT_EQ(viewport->FindSourceItem(grey)->GetKind(), KindOverlay);
    EXPECT_EQ(order()[2], grey);
}

TEST_F(FastViewportSourcesTest, KindChangesHandTheViewToAnotherBaseImage)
{
    DataPyramid* first = connect(KindBaseImage, 1, nullptr, ISize(100, 80));
    DataPyramid* second = connect(KindBaseImage, 1, nullptr, ISize(300, 200));
    ASSERT_TRUE(viewport->IsSourceVisible(first));

    // The visible base leaving the group shows the next base and sets the view up for it.
    int before = baseSignals;
    // Only base images exclude each other. As a layer the first pyramid stays visible, drawn above
    // the second, which is now the base.
    viewport->SetSourceKind(first, KindPatternAlpha, true);
    EXPECT_TRUE(viewport->IsSourceVisible(second));
    EXPECT_TRUE(viewport->IsSourceVisible(first));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(300, 200));
    EXPECT_GT(baseSignals, before);
    EXPECT_EQ(order(), (std::vector<DataPyramid*>{second, first}));

    // Back among the base images it stays hidden behind the one shown.
    before = baseSignals;
    // The source was visible before this call and is hidden by it, since a base image is already
    // shown. The view does not change, so no signal is expected.
    viewport->SetSourceKind(first, KindBaseImage, true);
    EXPECT_FALSE(viewport->IsSourceVisible(first));
    EXPECT_TRUE(viewport->IsSourceVisible(second));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(300, 200));
    EXPECT_EQ(baseSignals, before);

    // A hidden base leaving the group shows nothing new.
    viewport->SetSourceKind(first, KindSelection, true);
    EXPECT_FALSE(viewport->IsSourceVisible(first));
    EXPECT_TRUE(viewport->IsSourceVisible(second));

    // The only base leaving the group leaves the view without an image.
    viewport->SetSourceKind(second, KindFaded, true);
    EXPECT_TRUE(viewport->IsSourceVisible(second));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(0, 0));
}

TEST_F(FastViewportSourcesTest, DecorationsAreOrderedByLayer)
{
    // These decorations die at the end of the test body, before TearDown runs, so the test has to
    // disconnect them itself.
    std::vector<std::unique_ptr<Decoration>> owned;
    auto make = [&](int layer) {
        owned.push_back(std::make_unique<Decoration>());
        owned.back()->Init(2, true, layer, 1.0f);
        return owned.back().get();
    };
    Decoration* l0 = make(0);
    Decoration* l3a = make(3);
    Decoration* l3b = make(3);
    Decoration* l4 = make(4);
    // Connected out of order on purpose. Layers sort upwards, and with place 1 the later of two
    // equal layers goes on top, so l3a stays below l3b.
    for (Decoration* d : {l4, l3a, l0, l3b})
        viewport->Connect(d, 1, nullptr);
    EXPECT_EQ(viewport->Decorations(), (std::vector<Decoration*>{l0, l3a, l3b, l4}));

    Decoration* top3 = make(3);
    viewport->Connect(top3, 1, nullptr);
    EXPECT_EQ(viewport->Decorations(), (std::vector<Decoration*>{l0, l3a, l3b, top3, l4}));

    Decoration* below = make(3);
    // Place 0 puts the decoration directly below its anchor, place 1 directly above. From l3a,
    // l3b, top3 this gives l3a, above, below, l3b, top3.
    viewport->Connect(below, 0, l3b);
    Decoration* above = make(3);
    viewport->Connect(above, 1, l3a);
    EXPECT_EQ(viewport->Decorations(), (std::vector<Decoration*>{l0, l3a, above, below, l3b, top3, l4}));

    // An anchor in another layer only starts the search.
    Decoration* l2 = make(2);
    // The anchor is in layer 4, yet l2 lands at index 1, between l0 and the layer 3 decorations.
    // The layer order wins over the anchor.
    viewport->Connect(l2, 1, l4);
    EXPECT_EQ(viewport->Decorations()[1], l2);

    for (Decoration* d : viewport->Decorations())
        EXPECT_TRUE(viewport->IsConnected(d));
    viewport->Disconnect(l3a);
    EXPECT_FALSE(viewport->IsConnected(l3a));
    EXPECT_FALSE(l3a->Flags() & Decoration::Connected);
    // Has to come before owned goes out of scope, and clears the Connected flag of each
    // decoration.
    viewport->DisconnectAll();
    EXPECT_TRUE(viewport->Decorations().empty());
    for (auto& d : owned)
        EXPECT_FALSE(d->Flags() & Decoration::Connected);
}

TEST_F(FastViewportSourcesTest, WrongCallsOnlyWarn)
{
    // Created before the first call so that it sees all warnings. The valid calls that follow must
    // add none, since the whole lists are compared below.
    vftest::MessageCapture capture;
    DataPyramid* p = connect(KindPatternAlpha);
    DataPyramid* stranger = pyramid();
    Decoration d;
    viewport->Connect(&d, 1, nullptr);

    // The refused second connection asks for another kind. The source count of 1 at the end shows
    // that it added nothing.
    viewport->ConnectSource(p, nullptr, KindFaded, 1, nullptr, 1.0f);
    viewport->DisconnectSource(stranger);
    viewport->Connect(&d, 1, nullptr);
    Decoration loose;
    viewport->Disconnect(&loose);
    EXPECT_FALSE(viewport->IsConnected(static_cast<DataPyramid*>(nullptr)));
    EXPECT_FALSE(viewport->IsConnected(static_cast<Decoration*>(nullptr)));
    // Slots called without a sender, and signals of a pyramid that is not connected.
    QMetaObject::invokeMethod(viewport.get(), "SourceUpdated", Q_ARG(int, 1));
    QMetaObject::invokeMethod(viewport.get(), "SourceRecreated", Q_ARG(int, 1));
    QMetaObject::invokeMethod(viewport.get(), "SourceFullRepaint", Q_ARG(int, 1));
    // Wired by hand, because the viewport has no connection of its own to this pyramid. Now the
    // slots do have a sender, but one they don't find among their sources.
    QObject::connect(stranger, SIGNAL(Recreated(int)), viewport.get(), SLOT(SourceRecreated(int)));
    QObject::connect(stranger, SIGNAL(ProfileChanged(int)), viewport.get(), SLOT(SourceFullRepaint(int)));
    emit stranger->Recreated(7);
    stranger->setProfile(DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB"));

    const std::vector<QString> expected = {
        "Attempt connect data source twice\n",
        "Data source not connected to this viewport\n",
        "Attempt connect decoration twice\n",
        "Decoration not connected to this viewport\n",
        "FastViewport::IsConnected(DataPyramid==nullptr)\n",
        "FastViewport::IsConnected(Decoration==nullptr)\n",
        "Can't determine updated source sender\n",
        "Can't determine recreated source sender\n",
        "Can't determine recreated source sender\n",
        "Data source not connected to this viewport\n",
    };
    // The order is checked within one logging category only. An extra, missing or reordered
    // warning fails the comparison.
    EXPECT_EQ(capture.texts("lib.dv", QtWarningMsg), expected);
    EXPECT_EQ(capture.texts("lib.ds", QtWarningMsg),
              std::vector<QString>{"Data source not connected to this viewport\n"});
    EXPECT_EQ(viewport->Sources().size(), 1u);
    EXPECT_EQ(viewport->Decorations(), std::vector<Decoration*>{&d});
    QObject::disconnect(stranger, nullptr, viewport.get(), nullptr);
    // The decoration is a local object and would be destroyed while connected if it were left to
    // TearDown.
    viewport->Disconnect(&d);
}

TEST_F(FastViewportSourcesTest, SourceUpdatesRepaintWithoutAFullRepaint)
{
    struct Case {
        const char* name;
        int delay;
    };
    // The object name alone selects the delay: 1 for the ordinary viewport, 500 for the navigator.
    for (const Case& c : {Case{"FastViewport", 1}, Case{"NavigatorViewport", 500}}) {
        viewport->setObjectName(c.name);
        DataPyramid* p = connect(KindBaseImage);
        idle();
        // Connecting the base image asked for a full repaint. The flag is cleared so that a true
        // value later could come only from the update.
        viewport->SetFullRepaint(false);
        const std::uint8_t white[3] = {255, 255, 255};
        RectList changed;
        changed.unite(IRect(0, 0, 10, 10));
        p->fill(changed, white, DataStorage::PixelFormat(DataStorage::RgbSet, DataStorage::TypeU8));
        p->flushUpdated();
        EXPECT_NE(viewport->TimerId(), 0) << c.name;
        EXPECT_EQ(viewport->PendingDelay(), c.delay) << c.name;
        EXPECT_FALSE(viewport->FullRepaint()) << c.name;

        // A hidden source asks for nothing.
        viewport->SetSourceVisible(p, false, false);
        // Called after hiding, so that a request made by the hiding itself is not taken for one
        // from the update below.
        idle();
        p->fill(changed, white, DataStorage::PixelFormat(DataStorage::RgbSet, DataStorage::TypeU8));
        p->flushUpdated();
        EXPECT_EQ(viewport->TimerId(), 0) << c.name;
        // Empties the viewport, so that the next round starts with a single base image of its own.
        viewport->DisconnectSource(p);
    }
}

TEST_F(FastViewportSourcesTest, RecreatedAndProfileChangesRepaintEverything)
{
    DataPyramid* p = connect(KindBaseImage);
    idle();
    viewport->SetFullRepaint(false);
    emit p->Recreated(3);
    EXPECT_TRUE(viewport->FullRepaint());
    EXPECT_EQ(viewport->PendingDelay(), 1);

    // Clears the request of the first half, so the timer and the flag checked below are due to the
    // profile change alone.
    idle();
    viewport->SetFullRepaint(false);
    p->setProfile(DataStorage::cManagerCMM_Profile::instance()->GetProfile("*sRGB"));
    EXPECT_TRUE(viewport->FullRepaint());
    EXPECT_NE(viewport->TimerId(), 0);
}

TEST_F(FastViewportSourcesTest, DisconnectAllKeepsTheCaption)
{
    connect(KindBaseImage);
    Decoration d;
    viewport->Connect(&d, 1, nullptr);
    viewport->SetCaption(QStringLiteral("Caption"));
    // Setting the caption connects the viewport's own decoration. Without this the checks after
    // DisconnectAll would prove nothing.
    ASSERT_TRUE(viewport->IsConnected(&viewport->CaptionDecoration()));
    viewport->DisconnectAll();
    EXPECT_TRUE(viewport->Sources().empty());
    EXPECT_EQ(viewport->Decorations(), std::vector<Decoration*>{&viewport->CaptionDecoration()});
    EXPECT_TRUE(viewport->IsConnected(&viewport->CaptionDecoration()));
    EXPECT_TRUE(viewport->CaptionDecoration().Flags() & Decoration::Visible);
    EXPECT_FALSE(viewport->IsConnected(&d));
    EXPECT_EQ(viewport->GetBaseImageSize(), ISize(0, 0));
}

// Uses no fixture, because the objects have to be built and destroyed inside the statement that
// dies.
TEST(FastViewportSourcesDeathTest, DestroyingAConnectedSourceIsFatal)
{
    // This style runs the test binary again for the child process instead of continuing from a
    // plain fork, which matters when the parent already has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so it builds its own application and viewport. The source is
    // deleted while the viewport is still alive, and the text is matched against the child's error
    // output.
    EXPECT_DEATH(
        {
            qunsetenv("DISPLAY");
            vftest::offscreenApplication<QApplication>();
            FastViewport viewport;
            auto* p = new DataPyramid(DataStorage::RgbSet, DataStorage::TypeU8, ISize(10, 10),
                                      Zenfa::CMM::cProfile::ptr_t());
            viewport.ConnectSource(p, nullptr, KindPatternAlpha, 1, nullptr, 1.0f);
            delete p;
        },
        "Data source destroyed before disconnect from viewport");
    EXPECT_DEATH(
        {
            qunsetenv("DISPLAY");
            vftest::offscreenApplication<QApplication>();
            FastViewport viewport;
            auto* d = new Decoration;
            viewport.Connect(d, 1, nullptr);
            delete d;
        },
        "Decoration destroyed before disconnect from viewport");
}
