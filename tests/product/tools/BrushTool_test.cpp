// The restore brush and the smudge tool on a real image window and workspace: the undo step of a
// stroke, strokes without a workspace or layer, the strength parameter and its pop-up row, the
// restore mix against the alpha-weighted formula and the smudge against its integer and float
// formulas, on 8-bit, 16-bit and float layers with uniform and varying alpha.

#include "product/tools/BrushTool.h"

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/EventWait.h"
#include "view/ImageWindowFixture.h"
#include "widgets/ZenfaParam.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

using namespace Zenfa;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::WorkSpace;

// The tests read buffers as four values a pixel with alpha last. kRgba is kRgb plus bit 13, and 13
// is the channel id that baseValue and sourceValue treat as alpha.
constexpr ISize kImage(120, 90);
constexpr DataStorage::ChannelSet kRgb = 0x1C;
constexpr DataStorage::ChannelSet kRgba = 0x201C;

// Lets a test queue a whole stroke before the tool handles it, and records the codes the tool
// signals so that a test can wait for them.
class Recorder : public BrushTool {
public:
    // The thread has to stop here, not in the base destructor: by then the mutex, the list and the
    // overrides that the thread may still use would be gone.
    ~Recorder() override { StopThread(); }
    void hold() { holding = true; }
    void release()
    {
        // The flag is cleared first, so that the run started by ExecLocked finds TakeMessages open
        // again.
        holding = false;
        ExecLocked(nullptr);
    }
    std::vector<int> codes()
    {
        // Returns a copy made under the lock, since codes may be added while the caller looks
        // through it.
        QMutexLocker lock(&m);
        return seen;
    }
    void SignalFromWorkThread(int code, const void* data) override
    {
        // The base class handles the signal before it is recorded, so a code seen by a test is one
        // whose base call has returned. The lock is taken afterwards and is not held during that
        // call.
        BrushTool::SignalFromWorkThread(code, data);
        QMutexLocker lock(&m);
        seen.push_back(code);
    }
    // While holding, the base class is not asked at all, so its messages stay queued and are taken
    // together after release.
    bool TakeMessages() override { return !holding && BrushTool::TakeMessages(); }
    bool StrokeActive() const { return strokeActive; }

private:
    std::atomic<bool> holding{false};
    QMutex m;
    std::vector<int> seen;
};

// A plane whose channel c at (x, y) holds value(c, x, y) in 0..1.
template <class F> PixelPlane makePlane(DataStorage::ChannelSet set, int type, F value)
{
    PixelPlane plane(set, type, kImage, PixelPlane::ProfilePtr());
    // The values are written as interleaved floats whatever the plane's type, and tSetData
    // converts them. Integer planes therefore hold rounded values, and tests should compare with
    // what floats reads back, not with the formula.
    const PixelFormat f(set, DataStorage::TypeFloat);
    std::vector<float> buffer(std::size_t(kImage.width) * kImage.height * f.count());
    for (int y = 0; y < kImage.height; ++y)
        for (int x = 0; x < kImage.width; ++x)
            for (std::uint32_t c = 0; c < f.count(); ++c)
                buffer[(std::size_t(y) * kImage.width + x) * f.count() + c] = value(f.channelId(c), x, y);
    // The row stride is in bytes: width times the size of a whole pixel, not of one channel.
    DataStorage::tSetData(plane, IRect(0, 0, kImage.width, kImage.height), buffer.data(),
                          unsigned(kImage.width * f.pixelSize()), f);
    return plane;
}

// Reads a plane of whatever type as packed floats in the order of the set, so that layers of
// different formats can be compared with the same index arithmetic. With kRgba, pixel p has its
// colours at p * 4 to p * 4 + 2 and alpha at p * 4 + 3.
std::vector<float> floats(const PixelPlane& plane, DataStorage::ChannelSet set)
{
    const PixelFormat f(set, DataStorage::TypeFloat);
    std::vector<float> out(std::size_t(kImage.width) * kImage.height * f.count());
    DataStorage::tGetData(plane, IRect(0, 0, kImage.width, kImage.height), out.data(),
                          unsigned(kImage.width * f.pixelSize()), f);
    return out;
}

// Holds a window, a workspace with one raster layer, and the tool under test. A test calls
// openDocument first, which connects the three, then stroke, and then looks at layer and
// stepCount.
class BrushStrokes : public vftest::ImageWindowTest {
public:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        // A fatal assertion in the base SetUp just returns from that function, so without this
        // check the code below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        showWithArea(300, 200);
        tool = std::make_unique<Recorder>();
        // The undo step takes its name and icon from these, so AStrokeIsOneStepNamedByTheRole
        // expects the same strings.
        tool->SetTitle(BrushTool::RestoreRole, "PluginUIClass", "Restore Brush");
        tool->SetIconName(BrushTool::RestoreRole, "tools/history_brush");
        tool->SetTitle(BrushTool::SmudgeRole, "PluginUIClass", "Smudge Tool");
        tool->SetIconName(BrushTool::SmudgeRole, "tools/smudge");
        tool->ToolId = BrushTool::RestoreRole;
    }
    void TearDown() override
    {
        // Takes things down against the order of their connection: the window lets go of the tool
        // before the tool is destroyed, and the workspace lets go of the window. The window can be
        // null when SetUp failed.
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        if (ws)
            ws->SetImageWindow(nullptr);
        // The utils were built on the workspace pointer, so they go before it.
        utils.reset();
        ws.reset();
        ImageWindowTest::TearDown();
    }

    // A document whose one layer is the plane, the source image beside it.
    void openDocument(const PixelPlane& layerPlane, const PixelPlane* sourcePlane, bool withWorkspace = true)
    {
        // May be called again within a test; callers that do so first detach the tool from the
        // window and drop the old workspace.
        if (withWorkspace) {
            ws = std::make_unique<WorkSpace>(QThread::NormalPriority, false);
            utils = std::make_unique<DataUtils>(ws.get());
            Document::UndoHistory history;
            PixelPlane::shared_ptr_t plane(new PixelPlane(layerPlane));
            const Document::Layer::ptr_t layer =
                WorkSpace::NewDocument(history, Document::Layer::RasterKind, plane, QImage(), 72);
            // Kept because layer() looks the layer up by this id each time instead of holding a
            // reference.
            layerId = layer->Id();
            ws->SetDocument(history, "title", true);
            // A stroke needs a selected layer to work on; clearing this selection is how one test
            // below gets strokes that do nothing.
            ws->SelectionState().SelectOnly(layerId);
            ws->SetImageWindow(window.get());
            ws->ImagePyramid(2);
            QCoreApplication::processEvents();
            viewport().SetSourceVisible(ws->ImagePyramid(0), false, false);
        } else {
            utils = std::make_unique<DataUtils>(nullptr);
        }
        // The restore brush paints from this image. Smudge tests pass null and leave the pyramid
        // as it is.
        if (sourcePlane)
            utils->pyramid() = DataStorage::DataPyramid(*sourcePlane);
        // The tool gets its data before the window activates it at the end of this function.
        tool->SetDataUtils(utils.get());
        showImage(&viewport(), kImage);
        // At zoom 1 one viewport pixel is one image pixel, so rounding in at() moves a point by
        // half an image pixel at most.
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), 1.0, false);
        QCoreApplication::processEvents();
        window->SetTool(tool.get());
    }

    GPU::FastViewport& viewport() { return *window->GetMasterViewport(); }
    // Mouse events take whole viewport pixels, so the point is rounded. A test that needs the
    // place the tool really gets converts the result back with imageOf.
    IPoint at(double x, double y)
    {
        const DPoint v = viewport().ImageToViewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    DPoint imageOf(IPoint p) { return viewport().ViewportToImageF(DPoint(p.x, p.y)); }
    // Press at the first point, move through the others, release at the last; one batch.
    void stroke(const std::vector<IPoint>& points)
    {
        // Holding the messages makes the outcome independent of how fast the thread runs: press,
        // moves and release are all queued before the first is handled.
        tool->hold();
        bool accepted = false;
        // p ends as the last point and is also where the button is released, so a list of one
        // point is a click without a move. The list must not be empty.
        IPoint p = points.front();
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        for (std::size_t k = 1; k < points.size(); ++k) {
            p = points[k];
            tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        }
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        // Counted while the tool is still held. Waiting for IsBusy alone could end at once, before
        // the tool has begun.
        const std::size_t before = tool->codes().size();
        tool->release();
        vftest::processEventsUntil(5000, [&] {
            const auto c = tool->codes();
            return c.size() > before && !tool->IsBusy();
        });
        // Runs whatever the last signals have left in the event queue before the test looks at the
        // document.
        QCoreApplication::processEvents();
    }
    // Each committed stroke adds a branch to the current undo node, the newest at the back. Tests
    // compare with a count taken before the stroke and not with a fixed number.
    std::size_t stepCount() const { return ws->UndoTree().CurrentNode()->Branches.size(); }
    const PixelPlane& layer() const { return ws->FindRasterLayer(layerId); }

    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<DataUtils> utils;
    std::unique_ptr<Recorder> tool;
    std::uint32_t layerId = 0;
};

TEST_F(BrushStrokes, AStrokeIsOneStepNamedByTheRole)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.2f; });
    const PixelPlane s = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.8f; });
    openDocument(l, &s);
    struct Case {
        int role;
        const char* name;
        const char* icon;
    };
    for (const Case c :
         {Case{BrushTool::RestoreRole, "Restore Brush{TC}PluginUIClass", "tools/history_brush"},
          Case{BrushTool::SmudgeRole, "Smudge Tool{TC}PluginUIClass", "tools/smudge"}}) {
        // Both roles paint on the same document one after the other, which is why the step count
        // is read anew in each round.
        tool->ToolId = c.role;
        const std::size_t before = stepCount();
        stroke({at(30, 30), at(50, 40), at(70, 30)});
        ASSERT_EQ(stepCount(), before + 1) << c.name;
        const auto& step = ws->UndoTree().CurrentNode()->Branches.back();
        // The expected name is the title and its context from SetUp, joined by {TC}.
        EXPECT_EQ(step.Name, QString::fromLatin1(c.name));
        EXPECT_EQ(step.Icon, QString::fromLatin1(c.icon));
        EXPECT_FALSE(ws->InTransaction());
    }
}

TEST_F(BrushStrokes, WithoutWorkspaceOrSingleLayerNothingIsTouched)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.2f; });
    const PixelPlane s = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.8f; });
    openDocument(l, &s);
    // No selected layer: as without a workspace.
    ws->SelectionState().Clear();
    const std::size_t before = stepCount();
    for (const int role : {BrushTool::RestoreRole, BrushTool::SmudgeRole}) {
        tool->ToolId = role;
        stroke({at(30, 30), at(60, 30), at(90, 30)});
        EXPECT_EQ(stepCount(), before);
        EXPECT_FALSE(ws->InTransaction());
        EXPECT_FALSE(tool->StrokeActive());
        // An empty result plane shows that the stroke was refused at its start and did not paint
        // something that was dropped later.
        EXPECT_TRUE(tool->ResultPlane().size().isEmpty());
    }
    // Exact equality is right here, as both sides are read from 8-bit planes by the same
    // conversion.
    EXPECT_EQ(floats(layer(), kRgba), floats(l, kRgba));
}

TEST_F(BrushStrokes, WithoutWorkspaceStrokesPaintNothing)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.2f; });
    // There is a source image but no workspace, so neither layer() nor stepCount() may be called
    // in this test.
    openDocument(l, &l, false);
    for (const int role : {BrushTool::RestoreRole, BrushTool::SmudgeRole}) {
        tool->ToolId = role;
        stroke({at(30, 30), at(60, 30)});
        EXPECT_FALSE(tool->StrokeActive());
    }
    const auto codes = tool->codes();
    // One start for each role: the tool did receive the strokes, so the result is not down to lost
    // mouse events.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(StrokeStarted)), 2);
}

TEST_F(BrushStrokes, StrengthClampsAndThePopupCancelRestoresIt)
{
    struct Case {
        int value, stored;
    };
    // Values are limited to 1 to 100 when set, so 0 and -5 are both stored as 1 and 101 as 100.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{100, 100}, Case{101, 100}, Case{-5, 1}}) {
        tool->SetParams({{"penOpacity", c.value}});
        EXPECT_EQ(tool->PenOpacity(), c.stored) << c.value;
    }
    ToolParams p;
    // The restore role, set in SetUp, publishes strength and hardness but no blur radius.
    tool->GetParams(p);
    EXPECT_EQ(p.count("penOpacity"), 1u);
    EXPECT_EQ(p.count("brushHard"), 1u);
    EXPECT_EQ(p.count("blurRadius"), 0u);

    const PixelPlane l = makePlane(kRgb, DataStorage::TypeU8, [](std::uint32_t, int, int) { return 0.2f; });
    openDocument(l, &l);
    tool->SetPenSizeAndHardness(30, 40);
    tool->setPenOpacity(60);
    // Cancel comes first because it has to bring back 30, 40 and 60, the same values the accepting
    // round then starts from.
    for (const bool accept : {false, true}) {
        tool->ExecContextUI();
        QWidget* popup = tool->ContextPopup();
        ASSERT_TRUE(popup);
        auto* row = popup->findChild<ZenfaParam*>(QStringLiteral("ui_penOpacity"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(), 60);
        // The values change while the pop-up is open. Escape must go back to those from when it
        // opened; Return must keep the new ones.
        tool->SetPenSizeAndHardness(70, 90);
        tool->setPenOpacity(25);
        QKeyEvent key(QEvent::KeyPress, accept ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the values can be checked right away.
        QCoreApplication::sendEvent(popup, &key);
        EXPECT_EQ(tool->PenSize(), accept ? 70 : 30);
        EXPECT_EQ(tool->BrushHard(), accept ? 90 : 40);
        EXPECT_EQ(tool->PenOpacity(), accept ? 25 : 60);
        if (!accept) {
            tool->setPenOpacity(60);
        }
    }
}

// One layer format to test. The tolerance is used by the restore test alone; the smudge test
// decides its own from the working format.
struct Format {
    const char* what;
    int type;
    bool varyingAlpha;
    double tolerance;
};

// tolerance: of the restore mix, whose operator mixes premultiplied integers (the division by a
// small mixed alpha magnifies their rounding); smudge: of the float format with varying alpha,
// where a colour multiplied by alpha and divided again may move by one unit in the last place.
const Format kFormats[] = {{"8-bit", DataStorage::TypeU8, false, 2.0 / 255},
                           {"8-bit varying alpha", DataStorage::TypeU8, true, 3.0 / 255},
                           {"16-bit", DataStorage::TypeU16, false, 2.0 / 65535},
                           {"16-bit varying alpha", DataStorage::TypeU16, true, 6.0 / 65535},
                           {"float", DataStorage::TypeFloat, false, 1e-4},
                           {"float varying alpha", DataStorage::TypeFloat, true, 1e-4}};

float baseValue(std::uint32_t id, int x, int y, bool varying)
{
    // The varying alpha takes seven levels from 0.3 to 0.9 and never reaches 0: at (1, 1) it is
    // 0.3 + 0.6 * 3 / 6 = 0.6.
    if (id == 13)
        return varying ? 0.3f + 0.6f * float((x + 2 * y) % 7) / 6.0f : 1.0f;
    // Neighbouring pixels and channels get different colours, so a shift by one pixel or a swapped
    // channel shows. Channel 2 at (1, 1) gives 3 + 5 + 34 = 42, or 0.42.
    return float((x * 3 + y * 5 + int(id) * 17) % 101) / 100.0f;
}

float sourceValue(std::uint32_t id, int x, int y, bool varying)
{
    // Runs from 0.9 down to 0.4 with a period of 5 against the layer's 7, so many pairs of the two
    // alphas occur: at (1, 1) it is 0.9 - 0.5 * 2 / 4 = 0.65.
    if (id == 13)
        return varying ? 0.9f - 0.5f * float((x + y) % 5) / 4.0f : 1.0f;
    return float((x * 7 + y * 2 + int(id) * 31) % 97) / 96.0f;
}

TEST_F(BrushStrokes, RestoreFollowsTheAlphaWeightedMix)
{
    for (const Format& f : kFormats) {
        for (const int strength : {100, 37}) {
            // The tool leaves the window before openDocument replaces the workspace and the utils
            // it works with.
            window->SetTool(nullptr);
            tool->ToolId = BrushTool::RestoreRole;
            const PixelPlane l = makePlane(kRgba, f.type, [&](std::uint32_t id, int x, int y) {
                return baseValue(id, x, y, f.varyingAlpha);
            });
            const PixelPlane s = makePlane(kRgba, f.type, [&](std::uint32_t id, int x, int y) {
                return sourceValue(id, x, y, f.varyingAlpha);
            });
            openDocument(l, &s);
            tool->SetPenSizeAndHardness(40, 60);
            tool->setPenOpacity(strength);
            stroke({at(40, 40), at(60, 45), at(80, 50)});
            ASSERT_FALSE(ws->InTransaction());
            // The coverage is taken from the tool's own mask, which still holds the finished
            // stroke. The test thus checks the mixing alone; the shape of the dabs is checked with
            // the brush tip.
            std::vector<std::uint16_t> mask(std::size_t(kImage.width) * kImage.height);
            DataStorage::getData(tool->StrokeMaskChannel(), IRect(0, 0, kImage.width, kImage.height),
                                 mask.data(), unsigned(kImage.width) * 2, 1);
            const auto got = floats(layer(), kRgba);
            // Both inputs are read back from their planes, so their rounding to 8 or 16 bits is
            // not counted against the tool.
            const auto b = floats(l, kRgba), src = floats(s, kRgba);
            const double op = strength / 100.0;
            double worst = 0;
            int covered = 0;
            for (std::size_t p = 0; p < mask.size(); ++p) {
                // Strength scales the mask once for the whole stroke: full coverage at strength 37
                // gives k = 0.37, however many dabs overlapped.
                const double k = mask[p] / 65535.0 * op;
                covered += mask[p] > 0;
                const double ba = b[p * 4 + 3], sa = src[p * 4 + 3];
                for (int c = 0; c < 3; ++c) {
                    // den is the mixed alpha. With layer alpha 0.6, source alpha 0.65 and k = 0.37
                    // it is 0.2405 + 0.378 = 0.6185, and colours 0.42 and 0.8 mix to about 0.568.
                    // With both alphas 1 this is a plain linear mix.
                    const double den = sa * k + ba * (1 - k);
                    // With no alpha on either side there is nothing to divide by, and the layer's
                    // colour is expected unchanged.
                    const double want = den > 0
                                            ? (src[p * 4 + c] * sa * k + b[p * 4 + c] * ba * (1 - k)) / den
                                            : b[p * 4 + c];
                    worst = std::max(worst, std::fabs(got[p * 4 + c] - want));
                }
                worst = std::max(worst, std::fabs(got[p * 4 + 3] - (ba + (sa - ba) * k)));
            }
            // Pixels outside the stroke match trivially, so the comparison means something only if
            // enough pixels were covered.
            EXPECT_GT(covered, 1000) << f.what;
            EXPECT_LE(worst, f.tolerance) << f.what << " strength " << strength;
            std::printf("restore %s strength %d: largest difference %g\n", f.what, strength, worst);
            window->SetTool(nullptr);
            // The workspace lets go of the window before it is destroyed, and the next round
            // builds a new one.
            ws->SetImageWindow(nullptr);
            ws.reset();
        }
    }
}

// The smudge by its rules on flat buffers in the tool's smudge format.
template <class T>
void smudgeReference(std::vector<T>& img, std::uint32_t channels, int d, int strength,
                     const Zenfa::BrushTip& tip, DPoint p0, DPoint p1, bool premultiplied,
                     std::uint32_t alphaIndex)
{
    // With d = 12 the square reaches 6 pixels left and up of the position and 5 right and down.
    // The stamp is 4 wider than the square.
    const int W = kImage.width, H = kImage.height, half = d / 2, n = tip.stampWidth;
    // Multiplies the colours by alpha before the smudge and divides them afterwards, leaving alpha
    // itself alone. This keeps nearly transparent pixels from spreading their colour at full
    // weight.
    const auto pm = [&](bool divide) {
        if (!premultiplied)
            return;
        for (std::size_t q = 0; q < img.size() / channels; ++q) {
            T* px = img.data() + q * channels;
            // Pixels with an alpha under the limit keep their multiplied colours. The negated
            // comparison skips a NaN as well.
            const float a = float(px[alphaIndex]);
            if (divide && !(a >= 0.000001f))
                continue;
            for (std::uint32_t c = 0; c < channels; ++c)
                if (c != alphaIndex)
                    px[c] = divide ? T(float(px[c]) / a) : T(float(px[c]) * a);
        }
    };
    pm(false);
    // The paint under the brush, one pixel for each cell of the d x d square. A flag tells whether
    // the cell has picked up anything yet; unflagged cells must not be painted from.
    std::vector<T> carried(std::size_t(d) * d * channels);
    std::vector<int> flags(std::size_t(d) * d, 0);
    // Truncation picks the pixel that holds the point: 20.5 becomes 20.
    const int px0 = int(p0.x), py0 = int(p0.y);
    // The press only loads the brush. Cells outside the image stay unflagged and are loaded later,
    // when they first come over a pixel.
    for (int j = 0; j < d; ++j)
        for (int i = 0; i < d; ++i) {
            const int x = px0 - half + i, y = py0 - half + j;
            if (x < 0 || y < 0 || x >= W || y >= H)
                continue;
            flags[std::size_t(j) * d + i] = 1;
            for (std::uint32_t c = 0; c < channels; ++c)
                carried[(std::size_t(j) * d + i) * channels + c] =
                    img[(std::size_t(y) * W + x) * channels + c];
        }
    // The end has to be in another column than the start. The loop begins one step past the start
    // and stops only on reaching ex, so equal columns would never end it.
    const int ex = int(p1.x);
    // Horizontal strokes only here: Bresenham walks x one by one.
    for (int qx = px0 + (ex > px0 ? 1 : -1);; qx += (ex > px0 ? 1 : -1)) {
        const int qy = py0;
        for (int j = 0; j < d; ++j)
            for (int i = 0; i < d; ++i) {
                const int x = qx - half + i, y = qy - half + j;
                if (x < 0 || y < 0 || x >= W || y >= H)
                    continue;
                // Centres the square in the larger stamp: for d = 12 and n = 16, cells 0 to 11
                // read stamp columns 2 to 13. The weight is 64 bits wide because the products
                // below go beyond 32 signed bits.
                const std::int64_t w = tip.at(i - half + n / 2, j - half + n / 2);
                // A cell of weight 0 is passed over entirely, so it neither paints nor loads.
                if (!w)
                    continue;
                const std::size_t k = std::size_t(j) * d + i;
                T* pixel = img.data() + (std::size_t(y) * W + x) * channels;
                T* carry = carried.data() + k * channels;
                // A cell that started outside the image takes up the pixel and paints nothing on
                // this step. On the path from x = 2, column 0 of the square starts at -4 and can
                // load at qx = 6 at the earliest.
                if (!flags[k]) {
                    flags[k] = 1;
                    std::copy(pixel, pixel + channels, carry);
                    continue;
                }
                // The carried colour is mixed with the pixel first and the result is then painted
                // by the stamp's weight. At strength 100 the carried colour never changes; at
                // strength 1 it is almost replaced at each step.
                for (std::uint32_t c = 0; c < channels; ++c) {
                    if constexpr (std::is_floating_point_v<T>) {
                        // The order of the float operations matters, since the test accepts no
                        // difference at all for float layers with uniform alpha.
                        const float cv =
                            (float(carry[c]) * strength + float(pixel[c]) * (100 - strength)) / 100.0f;
                        carry[c] = cv;
                        pixel[c] = (cv * float(w) + float(pixel[c]) * float(65535 - w)) / 65535.0f;
                    } else {
                        // Both divisions truncate. With carry 40000, pixel 20000 and strength 1,
                        // cv is 20200, and a weight of 32768 then paints 20100.
                        const std::int64_t cv =
                            (std::int64_t(carry[c]) * strength + std::int64_t(pixel[c]) * (100 - strength)) /
                            100;
                        carry[c] = T(cv);
                        pixel[c] = T((cv * w + std::int64_t(pixel[c]) * (65535 - w)) / 65535);
                    }
                }
            }
        // Tested after painting, so the end position is painted too.
        if (qx == ex)
            break;
    }
    // The next read of img expects ordinary colours again, so the multiplication is undone once,
    // after the whole path and not after each step.
    pm(true);
}

TEST_F(BrushStrokes, SmudgeFollowsItsFormulas)
{
    struct Path {
        DPoint from, to;
    };
    // Inside the image, and along its top-left corner, where the square reaches over the edge.
    const Path paths[] = {{{20.5, 30.5}, {60.5, 30.5}}, {{2.5, 3.5}, {30.5, 3.5}}};
    for (const Format& f : kFormats) {
        // The two ends of the strength range: at 1 the brush carries almost nothing along, at 100
        // it keeps what it first picked up.
        for (const int strength : {1, 100}) {
            for (const Path& path : paths) {
                window->SetTool(nullptr);
                tool->ToolId = BrushTool::SmudgeRole;
                const PixelPlane l = makePlane(kRgba, f.type, [&](std::uint32_t id, int x, int y) {
                    return baseValue(id, x, y, f.varyingAlpha);
                });
                openDocument(l, nullptr);
                tool->SetPenSizeAndHardness(12, 50);
                tool->setPenOpacity(strength);
                const IPoint a = at(path.from.x, path.from.y), b = at(path.to.x, path.to.y);
                // The reference needs the image points the tool gets, after rounding to viewport
                // pixels, and not the ones in the table.
                const DPoint p0 = imageOf(a), p1 = imageOf(b);
                stroke({a, b});
                ASSERT_FALSE(ws->InTransaction());

                // The format the tool works in: 16-bit for 8-bit layers, floats when alpha varies.
                const DataStorage::ChannelSet set = f.varyingAlpha ? kRgba : kRgb;
                // The reference has to work in the tool's format, since truncation differs between
                // formats. Uniform alpha leaves alpha out and works on the three colours alone.
                const int type = f.varyingAlpha
                                     ? DataStorage::TypeFloat
                                     : (f.type == DataStorage::TypeU8 ? DataStorage::TypeU16 : f.type);
                const PixelFormat format(set, type);
                BrushTip tip;
                // The tip for size 12 and hardness 50, as set on the tool above: outer radius 6,
                // inner radius 3.
                buildBrushTip(tip, 0.5f * 6.0f, 6.0f);
                // Starts as a copy of the layer because the reference may write colours only;
                // alpha then stays as it was.
                PixelPlane expected(l);
                const IRect all(0, 0, kImage.width, kImage.height);
                const unsigned stride = unsigned(kImage.width * format.pixelSize());
                const std::size_t count = std::size_t(kImage.width) * kImage.height * format.count();
                if (type == DataStorage::TypeFloat) {
                    std::vector<float> img(count);
                    DataStorage::tGetData(l, all, img.data(), stride, format);
                    // Colours are multiplied by alpha only when alpha varies; otherwise the buffer
                    // has no alpha channel and the index passed is not used.
                    smudgeReference(img, format.count(), 12, strength, tip, p0, p1, f.varyingAlpha,
                                    format.index(13));
                    DataStorage::tSetData(expected, all, img.data(), stride, format);
                } else {
                    std::vector<std::uint16_t> img(count);
                    DataStorage::tGetData(l, all, img.data(), stride, format);
                    smudgeReference(img, format.count(), 12, strength, tip, p0, p1, false, 0);
                    DataStorage::tSetData(expected, all, img.data(), stride, format);
                }
                const auto got = floats(layer(), kRgba), want = floats(expected, kRgba),
                           before = floats(l, kRgba);
                double worst = 0;
                int changed = 0;
                for (std::size_t k = 0; k < got.size(); ++k) {
                    // Compares all four channels, so a change of alpha would show even where only
                    // colours were smudged.
                    worst = std::max(worst, double(std::fabs(got[k] - want[k])));
                    changed += got[k] != before[k];
                }
                const bool floatAlpha = type == DataStorage::TypeFloat && f.varyingAlpha;
                // Other formats must match exactly. Only multiplying by alpha and dividing again
                // leaves room for a rounding difference.
                EXPECT_LE(worst, floatAlpha ? 1e-6 : 0.0)
                    << f.what << " strength " << strength << " from " << path.from.x;
                // Guards against a stroke that did nothing on both sides, above all at strength 1,
                // where the effect is small.
                EXPECT_GT(changed, 50) << f.what << " strength " << strength << " from " << path.from.x;
                window->SetTool(nullptr);
                ws->SetImageWindow(nullptr);
                ws.reset();
            }
        }
    }
}

TEST_F(BrushStrokes, ASmudgeClickPaintsNothing)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8,
                                   [](std::uint32_t id, int x, int y) { return baseValue(id, x, y, false); });
    openDocument(l, nullptr);
    tool->ToolId = BrushTool::SmudgeRole;
    const std::size_t before = stepCount();
    // A press loads the brush and paints nothing, so without a move there is no change to commit
    // and no undo step may appear.
    stroke({at(40, 40)});
    EXPECT_EQ(stepCount(), before);
    EXPECT_FALSE(ws->InTransaction());
    EXPECT_EQ(floats(layer(), kRgba), floats(l, kRgba));
}

TEST_F(BrushStrokes, PanelChangesApplyFromTheNextStroke)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8,
                                   [](std::uint32_t id, int x, int y) { return baseValue(id, x, y, false); });
    const PixelPlane s = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t id, int x, int y) {
        return sourceValue(id, x, y, false);
    });
    openDocument(l, &s);
    tool->SetPenSizeAndHardness(20, 50);
    tool->setPenOpacity(80);
    // The first half of a stroke reaches the layer, then the panel changes while the button is
    // still down; the stroke goes on with the values it began with.
    bool accepted = false;
    IPoint p = at(20, 20);
    // Sent without hold, so that the tool can work on the first half while the button is still
    // down.
    tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    p = at(40, 20);
    tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
    // Waiting for the first changes makes sure that the stroke has built its tip and painted
    // before the panel values change.
    vftest::processEventsUntil(5000, [&] {
        const auto c = tool->codes();
        return std::count(c.begin(), c.end(), int(ChangesReady)) >= 1 && !tool->IsBusy();
    });
    tool->SetPenSizeAndHardness(60, 0);
    tool->setPenOpacity(5);
    p = at(60, 20);
    tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
    tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    vftest::processEventsUntil(5000, [&] {
        const auto c = tool->codes();
        // The last code has to be the finish; the codes of the first half are already in the list
        // and prove nothing here.
        return !c.empty() && c.back() == StrokeFinished && !tool->IsBusy();
    });
    // Size 20 and hardness 50 give radii 10 and 5, so the second half did not take up size 60. The
    // next stroke does, with radii 30 and 0.
    EXPECT_FLOAT_EQ(tool->Tip().outerRadius, 10.0f);
    EXPECT_FLOAT_EQ(tool->Tip().innerRadius, 5.0f);
    stroke({at(20, 60), at(60, 60)});
    EXPECT_FLOAT_EQ(tool->Tip().outerRadius, 30.0f);
    EXPECT_FLOAT_EQ(tool->Tip().innerRadius, 0.0f);
}

TEST_F(BrushStrokes, DeactivationMidStrokeCommitsOneStep)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8,
                                   [](std::uint32_t id, int x, int y) { return baseValue(id, x, y, false); });
    const PixelPlane s = makePlane(kRgba, DataStorage::TypeU8, [](std::uint32_t id, int x, int y) {
        return sourceValue(id, x, y, false);
    });
    openDocument(l, &s);
    for (const int role : {BrushTool::RestoreRole, BrushTool::SmudgeRole}) {
        tool->ToolId = role;
        // The previous round ended by taking the tool off the window, so it is set again here.
        window->SetTool(tool.get());
        const std::size_t before = stepCount();
        bool accepted = false;
        IPoint p = at(20, 40);
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        p = at(50, 40);
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        p = at(80, 45);
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        // A hot key switches the tool during the drag.
        window->SetTool(nullptr);
        // Checked with no wait in between: SetTool itself has to finish the queued moves, commit
        // the one step and leave the tool idle before it returns.
        EXPECT_FALSE(ws->InTransaction()) << role;
        EXPECT_EQ(stepCount(), before + 1) << role;
        EXPECT_FALSE(tool->IsBusy());
    }
}

TEST_F(BrushStrokes, PopupCancelDuringAStrokeLeavesTheStrokeAlone)
{
    const PixelPlane l = makePlane(kRgba, DataStorage::TypeU8,
                                   [](std::uint32_t id, int x, int y) { return baseValue(id, x, y, false); });
    openDocument(l, &l);
    tool->SetPenSizeAndHardness(16, 50);
    const std::size_t before = stepCount();
    // Five strokes follow each other without a wait, so a later one may be queued while an earlier
    // one is still being painted.
    for (int k = 0; k < 5; ++k) {
        bool accepted = false;
        IPoint p = at(10 + 20 * k, 30);
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        tool->ExecContextUI();
        tool->SetPenSizeAndHardness(30 + k, 10 * k);
        // Cancelling during the drag has to bring the size back to 16 each time and must neither
        // end the stroke nor split its undo step.
        tool->AcceptContextUI(false);
        p = at(20 + 20 * k, 50);
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    }
    // A timeout is not reported here; the checks that follow fail in that case.
    vftest::processEventsUntil(5000, [&] { return stepCount() == before + 5 && !tool->IsBusy(); });
    EXPECT_EQ(stepCount(), before + 5);
    EXPECT_EQ(tool->PenSize(), 16);
    EXPECT_FALSE(ws->InTransaction());
}

} // namespace
