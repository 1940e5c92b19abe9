// The window's view commands over the test host's document: the tabs once the image has
// arrived, the initial zoom, the double clicks on the hand and zoom buttons, the selection fill
// colour from the preferences, the hint panes, and the navigator's picture as the document changes.

#include "product/PluginUIHostSession.h"

#include "worker/GlueEntryPoint2.h"
#include "worker/SlaveLoop.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "view/Navigator.h"
#include "workspace/WorkSpace.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>

#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

using namespace windowtest;

namespace {

enum : std::uint64_t {
    TabsAfterLoad = 1u << 20,  // tabbed split, "Processing" current once loaded
    AtOneHundred = 1u << 21,   // the zoom was 100 %
    FittedBelowOne = 1u << 22, // the zoom was below 100 % and the image fits the viewport
    HandFits = 1u << 23,       // a double click on the hand button fitted the image
    ZoomResets = 1u << 24,     // a double click on the zoom button went back to 100 %
    TipRecoloured = 1u << 25,  // the maker's hint colour became white in both panes
    LowerCaseKept = 1u << 26,  // ... but not when written in lower case
    EmptyTipKept = 1u << 27,   // an empty tip left the panes as they were
    UndoneOnly = 1u << 28,     // after Undo: only Redo enabled
    RedoneOnly = 1u << 29,     // after Redo: only Undo enabled
};

double zoom(PluginUI& w)
{
    return w.mainView->GetImageZoom();
}

std::uint64_t zoomBits(PluginUI& w, std::uint64_t oneBit, std::uint64_t fitBit)
{
    if (std::abs(zoom(w) - 1.0) < 1e-9)
        return oneBit;
    if (zoom(w) < 1.0)
        return fitBit;
    return 0;
}

// The zoom the loaded image starts at, after the queued initial zoom has run.
std::uint64_t settledZoom(PluginUI& w)
{
    if (!vftest::processQueuedCalls())
        return 0;
    return zoomBits(w, AtOneHundred, FittedBelowOne);
}

class ViewCommands : public WindowRun {};

TEST_F(ViewCommands, OnceLoadedTheProcessingTabOfTheTabbedSplitShows)
{
    const Outcome out = loadedWindow(document(true), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        // The split and its tabs are set up by the queued initial zoom.
        if (!vftest::processQueuedCalls())
            return 0;
        std::uint64_t bits = 0;
        if (w.mainView->GetSplitMode() == 1 && w.mainView->GetCurrentTab() == 0 &&
            w.mainView->GetTabClickToggle())
            bits |= TabsAfterLoad;
        w.close();
        return bits;
    });
    EXPECT_TRUE(out.bits & TabsAfterLoad) << out.errors;
}

struct ZoomCase {
    const char* name;
    int width, height;
    const char* initZoom; // the stored "InitZoom", or none
    std::uint64_t expected;
};

class InitialZoom : public ViewCommands, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(InitialZoom, LargeImagesAreFittedUnlessAskedOtherwise)
{
    const ZoomCase& c = GetParam();
    if (c.initZoom)
        env.setUserSetting(QStringLiteral("InitZoom"), QString::fromLatin1(c.initZoom));
    const Outcome out =
        loadedWindow(document(true, c.width, c.height), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
            const std::uint64_t bits = settledZoom(w);
            w.close();
            return bits;
        });
    EXPECT_EQ(out.bits & (AtOneHundred | FittedBelowOne), c.expected) << out.errors;
}

INSTANTIATE_TEST_SUITE_P(Sizes, InitialZoom,
                         ::testing::Values(ZoomCase{"LargeFitted", 2400, 300, nullptr, FittedBelowOne},
                                           ZoomCase{"LargeAtOneHundred", 2400, 300, "true", AtOneHundred},
                                           ZoomCase{"SmallNeverEnlarged", 300, 200, nullptr, AtOneHundred}),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ViewCommands, DoubleClicksOnTheHandAndZoomButtonsFitAndReset)
{
    env.setUserSetting(QStringLiteral("InitZoom"), QStringLiteral("true"));
    const Outcome out =
        loadedWindow(document(true, 2400, 300), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
            // Each double click queues its zoom change behind what is already queued.
            std::uint64_t bits = 0;
            if (!vftest::processQueuedCalls())
                return 0;
            QTest::mouseDClick(w.btnHandTool, Qt::LeftButton);
            if (vftest::processQueuedCalls())
                bits |= zoomBits(w, 0, HandFits);
            QTest::mouseDClick(w.btnZoomTool, Qt::LeftButton);
            if (vftest::processQueuedCalls())
                bits |= zoomBits(w, ZoomResets, 0);
            w.close();
            return bits;
        });
    EXPECT_TRUE(out.bits & HandFits) << out.errors;
    EXPECT_TRUE(out.bits & ZoomResets) << out.errors;
}

struct FillCase {
    const char* name;
    const char* colour;  // the stored "FillColor", or none
    const char* opacity; // the stored "FillOpacity", or none
    QRgb expected;       // the viewports' fill colour with its alpha
};

class SelectionFill : public ViewCommands, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SelectionFill, ThePreferencesReachTheViewports)
{
    const FillCase& c = GetParam();
    if (c.colour)
        env.setUserSetting(QStringLiteral("FillColor"), QString::fromLatin1(c.colour));
    if (c.opacity)
        env.setUserSetting(QStringLiteral("FillOpacity"), QString::fromLatin1(c.opacity));
    const QRgb expected = c.expected;
    const Outcome out = loadedWindow(document(true), [expected](PluginUI& w, std::int16_t*) -> std::uint64_t {
        // The queued initial zoom sets the views up with the preferences.
        if (!vftest::processQueuedCalls())
            return 0;
        std::uint64_t bits = 0;
        int viewports = 0;
        for (Zenfa::GPU::FastViewport* v :
             {w.mainView->GetMasterViewport(), w.mainView->GetSlaveViewport()}) {
            if (!v)
                continue;
            ++viewports;
            const QColor fill = v->GetOverlayColor();
            if (fill.rgba() == expected)
                bits |= 1u << viewports;
        }
        w.close();
        return viewports == 2 ? bits : 0;
    });
    EXPECT_EQ(out.bits & 6u, 6u) << out.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, SelectionFill,
    ::testing::Values(FillCase{"Defaults", nullptr, nullptr, qRgba(255, 0, 0, 153)},
                      FillCase{"GreenQuarter", "#00ff00", "0.25", qRgba(0, 255, 0, 64)},
                      FillCase{"Transparent", "#0000ff", "0", qRgba(0, 0, 255, 0)},
                      FillCase{"NotANumberGivesTheDefault", "#0000ff", "nan", qRgba(0, 0, 255, 153)},
                      FillCase{"AboveOneIsOpaque", "#0000ff", "7", qRgba(0, 0, 255, 255)}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(ViewCommands, StatusTipsGoToBothHintPanes)
{
    const Outcome out = loadedWindow(document(true), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        const auto tip = [&w](const QString& text) {
            QStatusTipEvent e(text);
            QCoreApplication::sendEvent(&w, &e);
        };
        const auto panesHave = [&w](const QString& part) {
            return w.PLtextInfo->toHtml().contains(part, Qt::CaseSensitive) &&
                   w.PLtextInfo_2->toHtml().contains(part, Qt::CaseSensitive);
        };
        std::uint64_t bits = 0;
        tip(QStringLiteral("<FONT COLOR=\"#18115A\">Brush</FONT> paints"));
        if (panesHave(QStringLiteral("#ffffff")) && panesHave(QStringLiteral("Brush")) &&
            !panesHave(QStringLiteral("#18115a")))
            bits |= TipRecoloured;
        tip(QString());
        if (panesHave(QStringLiteral("Brush")))
            bits |= EmptyTipKept;
        tip(QStringLiteral("<FONT COLOR=\"#18115a\">Eraser</FONT>"));
        if (panesHave(QStringLiteral("#18115a")) && panesHave(QStringLiteral("Eraser")))
            bits |= LowerCaseKept;
        w.close();
        return bits;
    });
    for (std::uint64_t bit : {TipRecoloured, EmptyTipKept, LowerCaseKept})
        EXPECT_TRUE(out.bits & bit) << "missing bit " << bit << "\n" << out.errors;
}

TEST_F(ViewCommands, UndoAndRedoButtonsFollowTheHistory)
{
    const Outcome out = loadedWindow(document(true), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.run();
        std::uint64_t bits = 0;
        QTest::mouseClick(w.btnUndo, Qt::LeftButton);
        if (!w.btnUndo->isEnabled() && w.btnRedo->isEnabled())
            bits |= UndoneOnly;
        QTest::mouseClick(w.btnRedo, Qt::LeftButton);
        if (w.btnUndo->isEnabled() && !w.btnRedo->isEnabled())
            bits |= RedoneOnly;
        g_answers.emplace_back(QStringLiteral("&Don't apply"));
        w.close();
        return bits;
    });
    EXPECT_TRUE(out.bits & UndoneOnly) << out.errors;
    EXPECT_TRUE(out.bits & RedoneOnly) << out.errors;
}

// ---- the navigator's picture -------------------------------------------------------------------

// A flat gray document: every view shows one colour wherever the picture was not changed, so
// that the navigator's reduced picture and the image window's can be compared at one point.
constexpr QRgb kGray = 0x787878;
const Zenfa::DPoint kInside(40.5, 31.5); // the middle of the host's selection
const Zenfa::DPoint kOutside(8.5, 31.5);

// 0xRRGGBB that the viewport's drawing shows at the document point.
QRgb shownAt(Zenfa::GPU::FastViewport& viewport, Zenfa::DPoint at)
{
    Zenfa::GPU::GPUWidget* gpu = viewport.GetGPUWidget();
    const Zenfa::DPoint v = viewport.ImageToViewport(at);
    const int x = int(std::floor(v.x)) + viewport.GetGeometry().left;
    const int y = int(std::floor(v.y)) + viewport.GetGeometry().top;
    if (!gpu || !gpu->MakeCurrent())
        return 0xFF000000u;
    auto* f = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_3>();
    std::uint32_t value = 0;
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(x, gpu->height() - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &value);
    gpu->DoneCurrent();
    return value & 0xFFFFFFu;
}

bool similar(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 &&
           std::abs(qBlue(a) - qBlue(b)) <= 6;
}

// A stroke of the active tool through the document points, as a person draws it in the view.
void stroke(PluginUI& w, std::initializer_list<Zenfa::DPoint> points)
{
    Zenfa::GPU::FastViewport* view = w.mainView->GetMasterViewport();
    QWidget* gpu = w.mainView->GetGPUWidget();
    const auto widgetPoint = [&](Zenfa::DPoint p) {
        const Zenfa::DPoint v = view->ImageToViewport(p);
        return QPoint(int(v.x) + view->GetGeometry().left, int(v.y) + view->GetGeometry().top);
    };
    const Zenfa::DPoint* first = points.begin();
    QTest::mouseMove(gpu, widgetPoint(*first));
    QTest::mousePress(gpu, Qt::LeftButton, Qt::NoModifier, widgetPoint(*first));
    for (const Zenfa::DPoint& p : points) {
        QMouseEvent move(QEvent::MouseMove, widgetPoint(p), gpu->mapToGlobal(widgetPoint(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(gpu, &move);
        vftest::processEventsUntil(20);
    }
    QTest::mouseRelease(gpu, Qt::LeftButton, Qt::NoModifier, widgetPoint(*(points.end() - 1)));
    // The brush's outline follows the pointer: it leaves the picture.
    QTest::mouseMove(gpu, QPoint(2, 2));
}

// The image window's viewport that shows the current tab.
Zenfa::GPU::FastViewport* shownView(PluginUI& w)
{
    Zenfa::GPU::FastViewport* master = w.mainView->GetMasterViewport();
    return master->IsShown() ? master : w.mainView->GetSlaveViewport();
}

struct PictureStep {
    const char* name;
    bool changesThePicture; // at the point inside the selection, in the image window
    std::function<void(PluginUI&)> change;
    // A stroke: its worker paints it in parts, and it is over once its history step is recorded.
    bool isStroke = false;
};

// The document as the history's current step holds it: a recorded step gives a new one.
const void* currentSnapshot(PluginUI& w)
{
    return w.workspace().UndoTree().CurrentSnapshot().get();
}

// After each change of the document's picture the navigator shows what the image window shows, at
// the same document point, within the time the image window takes plus the navigator's delay.
TEST_F(ViewCommands, TheNavigatorFollowsTheDocumentsPicture)
{
    QImage gray(96, 80, QImage::Format_RGB32);
    gray.fill(kGray);
    DocumentOptions o;
    o.width = gray.width();
    o.height = gray.height();
    o.imageFile = dir.file("gray.png");
    ASSERT_TRUE(gray.save(QString::fromStdString(o.imageFile)));
    QImage mask(o.width, o.height, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter(&mask).fillRect(kSelected, QColor(255, 255, 255));
    o.maskFile = dir.file("mask.png");
    o.selectionMask = true;
    ASSERT_TRUE(mask.save(QString::fromStdString(o.maskFile)));
    auto doc = vftest::makeDocument(o);
    ASSERT_TRUE(doc->error().empty()) << doc->error();

    static const std::vector<PictureStep> steps = {
        {"loaded", false, [](PluginUI&) {}},
        {"run", true, [](PluginUI& w) { w.run(); }},
        {"restore brush", true,
         [](PluginUI& w) {
             QTest::mouseClick(w.btnRestoreBrush, Qt::LeftButton);
             stroke(w, {{30.5, 31.5}, {36.5, 31.5}, {40.5, 31.5}, {44.5, 31.5}});
         },
         true},
        {"undo", true, [](PluginUI& w) { QTest::mouseClick(w.btnUndo, Qt::LeftButton); }},
        {"redo", true, [](PluginUI& w) { QTest::mouseClick(w.btnRedo, Qt::LeftButton); }},
        {"undo again", true, [](PluginUI& w) { QTest::mouseClick(w.btnUndo, Qt::LeftButton); }},
        {"smudge", true,
         [](PluginUI& w) {
             QTest::mouseClick(w.btnSmudgeTool, Qt::LeftButton);
             stroke(w, {{4.5, 31.5}, {12.5, 31.5}, {20.5, 31.5}, {28.5, 31.5}, {36.5, 31.5}, {42.5, 31.5}});
         },
         true},
        {"select all", false, [](PluginUI& w) { w.AllSelect(); }},
        {"the original tab", true, [](PluginUI& w) { w.mainView->SetCurrentTab(1, true); }},
        {"undo on the original tab", false,
         [](PluginUI& w) {
             QTest::mouseClick(w.btnUndo, Qt::LeftButton);
             QTest::mouseClick(w.btnUndo, Qt::LeftButton);
         }},
        {"the processing tab", true, [](PluginUI& w) { w.mainView->SetCurrentTab(0, true); }},
    };
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        Zenfa::GPU::FastViewport* navigator = w.mainNavigator->GetViewport();
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Zenfa::GPU::FastViewport* main = shownView(w);
            const QRgb before = shownAt(*main, kInside);
            const void* historyBefore = currentSnapshot(w);
            steps[i].change(w);
            // A stroke's first painted part already changes the picture; the next step must not
            // begin while the rest is still being painted.
            const bool strokeOver = !steps[i].isStroke || vftest::processEventsUntil(30000, [&] {
                return !w.workspace().InTransaction() && currentSnapshot(w) != historyBefore;
            });
            // Once recorded, a stroke's final picture may still be on its way to the window (an
            // in-between picture shows first): the window counts as settled when its picture
            // inside the selection has stayed the same for a second.
            if (steps[i].isStroke) {
                QRgb last = shownAt(*shownView(w), kInside);
                QElapsedTimer still;
                still.start();
                vftest::processEventsUntil(30000, [&] {
                    const QRgb now = shownAt(*shownView(w), kInside);
                    if (now != last) {
                        last = now;
                        still.restart();
                    }
                    return still.elapsed() >= 1000;
                });
            }
            // The image window has the new picture once the graph has published it. A change, and
            // the navigator following it, are waited for generously, since a loaded machine can
            // take many seconds to render them; a step that must not change the picture is
            // watched for a fixed time.
            const bool changed = vftest::processEventsUntil(steps[i].changesThePicture ? 30000 : 3000, [&] {
                main = shownView(w);
                return i > 0 && !similar(shownAt(*main, kInside), before);
            });
            bool same = strokeOver && changed == steps[i].changesThePicture;
            for (const Zenfa::DPoint& at : {kInside, kOutside})
                same = same && vftest::processEventsUntil(30000, [&] {
                           return similar(shownAt(*main, at), shownAt(*navigator, at));
                       });
            if (same)
                bits |= std::uint64_t(1) << i;
            std::fprintf(stderr, "step %s: window %06x navigator %06x (before %06x)\n", steps[i].name,
                         shownAt(*main, kInside), shownAt(*navigator, kInside), before);
        }
        g_answers.emplace_back(QStringLiteral("&Don't apply"));
        w.close();
        return bits;
    });
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_TRUE(out.bits & (std::uint64_t(1) << i)) << "after " << steps[i].name << "\n" << out.errors;
}

} // namespace
