// The eyedropper on a real image window over a workspace: what it samples from 8-bit, 16-bit,
// float and double images, the loupe it draws, and what a click and a click on the loupe pick.

#include "product/tools/EyeDropperTool.h"

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "product/tools/HslToRgb.h"
#include "product/tools/WorkspaceWindowFixture.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace Zenfa;
using DataStorage::ColorExchange;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using Zenfa::Document::WorkSpace;

// ramp divides by 199 and 149, the last column and row of this size, so a change here has to be
// carried over there and to the corner point (199, 149) that the sampling test uses.
constexpr ISize kImage(200, 150);
constexpr DataStorage::ChannelSet kRgba = 0x201C;

// Components run from 0 to 1. meanOf uses alpha 0 to mean that there is no colour, and r, g and b
// then carry nothing.
struct Rgba {
    float r, g, b, a;
};

using Pattern = std::function<Rgba(int, int)>;

// A plane of the pattern in the element type, through the float layout.
PixelPlane::shared_ptr_t makePlane(int type, const Pattern& pattern, ISize size = kImage)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(kRgba, type, size, PixelPlane::ProfilePtr()));
    std::vector<float> pixels(std::size_t(size.width * size.height) * 4);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const Rgba c = pattern(x, y);
            float* p = &pixels[std::size_t(y * size.width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    // The stride is in bytes: four floats take 16 bytes a pixel, so a row of 200 pixels is 3200.
    // The format describes the source buffer, not the plane, so the same floats can fill a plane
    // of another element type.
    DataStorage::tSetData(*plane, IRect(0, 0, size.width, size.height), pixels.data(),
                          unsigned(size.width * 16), PixelFormat(kRgba, DataStorage::TypeFloat));
    return plane;
}

// Red follows x and green follows y, while blue jumps by 7/49 or wraps from one column to the
// next. Neighbouring pixels therefore differ clearly, which the hover and loupe tests need to tell
// sampled points apart.
Rgba ramp(int x, int y)
{
    // Scattered transparent pixels exercise the skipping of alpha 0. Pixel (3, 1) is one of them,
    // since 3 % 17 is 3 and 1 % 5 is 1.
    const bool hole = x % 17 == 3 && y % 5 == 1;
    return {x / 199.0f, y / 149.0f, float((x * 7 + y * 3) % 50) / 49.0f, hole ? 0.0f : 1.0f};
}

// The pixels of a pyramid's base level as floats, read by the pyramid itself.
std::vector<float> floatsOf(const DataStorage::DataPyramid& pyramid)
{
    const DataStorage::PyramidLevel& base = pyramid.level(0);
    const ISize size = base.size();
    std::vector<float> out(std::size_t(size.width * size.height) * 4);
    // meanOf indexes the result as y * width + x with four floats a pixel, so the rows have to
    // arrive without padding.
    base.getData(IRect(0, 0, size.width, size.height), out.data(), 0,
                 PixelFormat(kRgba, DataStorage::TypeFloat));
    return out;
}

// The mean over the window's opaque pixels, alpha 1; alpha 0 when it has none.
Rgba meanOf(const std::vector<float>& px, ISize size, IRect window)
{
    // Clipping first keeps the indexing within the buffer. A window wholly beside the image leaves
    // the loops nothing to visit, so n stays 0 and the result is the transparent colour.
    window = window.intersected(IRect(0, 0, size.width, size.height));
    // The sums are doubles because adding up thousands of floats in single precision could drift
    // past the 2e-6 that expectColour allows.
    double s[3] = {};
    int n = 0;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            const float* p = &px[std::size_t(y * size.width + x) * 4];
            // Alpha only decides whether a pixel counts. It does not weight the mean, so a
            // half-transparent pixel would count in full.
            if (p[3] == 0.0f)
                continue;
            for (int k = 0; k < 3; ++k)
                s[k] += p[k];
            ++n;
        }
    if (n == 0)
        return {0, 0, 0, 0};
    return {float(s[0] / n), float(s[1] / n), float(s[2] / n), 1.0f};
}

// Compares a colour held by the tool with a reference from meanOf. The ASSERT leaves only this
// helper, not the calling test, so a colour without an alpha component is reported and the test
// goes on.
void expectColour(const ColorExchange& c, const Rgba& want, const char* what)
{
    const int a = c.alphaIndex();
    ASSERT_GE(a, 0) << what;
    EXPECT_EQ(c.component(a), want.a) << what;
    // With alpha 0 there is no colour to compare, so whatever the other components hold is
    // accepted.
    if (want.a == 0.0f)
        return;
    // The tolerance covers rounding from a different order or precision of summing. It is far
    // below one 8-bit step, about 0.0039, so a wrongly included or missing pixel in a small window
    // still shows.
    EXPECT_NEAR(c.component(0), want.r, 2e-6) << what;
    EXPECT_NEAR(c.component(1), want.g, 2e-6) << what;
    EXPECT_NEAR(c.component(2), want.b, 2e-6) << what;
}

QColor qcolorOf(const ColorExchange& c)
{
    return c.toQColor();
}

// The loupe of the Part's formulas for the colours the tool holds.
std::vector<std::uint8_t> expectedLoupe(EyeDropperTool& tool)
{
    // The colours are taken from the tool, so a wrong sample would pass here unnoticed. This
    // checks the drawing alone; expectColour checks the samples.
    const QColor grey(136, 136, 136);
    QColor P = qcolorOf(tool.PointColor()), L = qcolorOf(tool.LastPickedColor());
    if (L.alpha() == 0)
        L = P;
    // The gradient below is derived from P as well. For a transparent point it therefore has no
    // hue or saturation and runs through plain greys, from lightness 0.333 to 0.733 around 136 /
    // 255.
    if (P.alpha() == 0)
        P = grey;
    if (L.alpha() == 0)
        L = grey;
    QColor A[6], N[6];
    for (int k = 0; k < 6; ++k) {
        A[k] = qcolorOf(tool.WindowAverage(k));
        N[k] = qcolorOf(tool.NeighbourColor(k));
        if (A[k].alpha() == 0)
            A[k] = grey;
        if (N[k].alpha() == 0)
            N[k] = grey;
    }
    const float r = float(P.redF()), g = float(P.greenF()), b = float(P.blueF());
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float l = (mx + mn) / 2;
    float h = 0, s = 0;
    // A grey has equal components, and dividing by their difference would be a division by zero.
    // Below the threshold hue and saturation stay 0.
    if (mx - mn > 1e-5f) {
        s = l < 0.5f ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
        // Hue is a fraction of a full turn. When red is the largest and blue exceeds green it
        // comes out negative and is wrapped: magenta (1, 0, 1) gives -1/6, then 5/6.
        h = r == mx   ? ((g - b) / (mx - mn)) / 6
            : g == mx ? ((b - r) / (mx - mn) + 2) / 6
                      : ((r - g) / (mx - mn) + 4) / 6;
        if (h < 0)
            h += 1;
    }
    // The gradient spans 0.2 to either side of the point's lightness, cut off at black and white,
    // so near either end it becomes shorter and is no longer centred on the point.
    const float lo = std::max(0.0f, l - 0.2f), hi = std::min(1.0f, l + 0.2f);
    const float pi = 3.14159265358979f;
    std::vector<std::uint8_t> out(125 * 125 * 4, 0);
    for (int row = 0; row < 125; ++row)
        for (int col = 0; col < 125; ++col) {
            // The centre pixel is (62, 62), so x and y run from -62 to 62. Rows grow downwards,
            // which makes the angle positive in the lower half and negative in the upper half.
            const int x = col - 62, y = row - 62;
            const int d2 = x * x + y * y;
            const float a = atan2f(float(y), float(x));
            // What remains is a band from radius 34 to 60 (1156 and 3600 are their squares)
            // without the lower-left quadrant. Skipped pixels keep the zeros of the buffer and so
            // are transparent. Pixels on the axes are excluded from the quadrant test and stay in
            // the band.
            if ((x != 0 && y != 0 && a > pi / 2) || d2 < 1156 || d2 > 3600)
                continue;
            // Each wedge is a twelfth of pi, 15 degrees, so the lower-right quadrant holds six,
            // numbered clockwise from the right. Offset (40, 15) has angle 0.359 and falls in
            // wedge 1. k is used only inside that quadrant, where it stays within 0 to 5.
            const int k = int(a / 0.2617994f);
            int rgb[3];
            auto take = [&](const QColor& c) {
                rgb[0] = c.red();
                rgb[1] = c.green();
                rgb[2] = c.blue();
            };
            // Radius 48 separates the two rings. The inner one shows single colours: last pick
            // upper left, point upper right, neighbours lower right.
            if (d2 <= 2304) {
                if (a <= -pi / 2)
                    take(L);
                else if (x != 0 && y != 0 && a >= 0)
                    take(N[k]);
                else
                    take(P);
            } else if (x != 0 && y != 0 && a >= 0) {
                take(A[k]);
            } else {
                // Over the upper half t goes from 0 at the right to 1 at the left, so the ring
                // darkens from hi to lo. Straight up t is 0.5, the mean of both.
                const float t = a / -pi;
                const RgbF c = hslToRgb(h, s, t * lo + (1 - t) * hi);
                // The drawing rounds to the nearest value, whereas a pick from the same ring
                // truncates, as the gradient test expects. The two can differ by one.
                rgb[0] = int(c.r * 255 + 0.5f);
                rgb[1] = int(c.g * 255 + 0.5f);
                rgb[2] = int(c.b * 255 + 0.5f);
            }
            std::uint8_t* p = &out[std::size_t(row * 125 + col) * 4];
            p[0] = std::uint8_t(rgb[0]);
            p[1] = std::uint8_t(rgb[1]);
            p[2] = std::uint8_t(rgb[2]);
            p[3] = 255;
        }
    return out;
}

std::vector<std::uint8_t> loupeBytes(const EyeDropperTool& tool)
{
    // The buffer starts with a non-zero filler so that bytes the read fails to write cannot pass
    // for the transparent zeros of the hole and the open quadrant.
    std::vector<std::uint8_t> out(125 * 125 * 4, 0xCD);
    DataStorage::tGetData(tool.LoupeImage(), IRect(0, 0, 125, 125), out.data(), 125 * 4,
                          PixelFormat(kRgba, DataStorage::TypeU8));
    return out;
}

// Owns the tool under test and drives its mouse and key handlers directly, without going through
// the window's event delivery. The window only receives a raw pointer to the tool.
class EyeDropper : public vftest::WorkspaceWindowTest {
public:
    void dropTool() override { tool.reset(); }

    void openDocument(int type, const Pattern& pattern)
    {
        WorkspaceWindowTest::openDocument(makePlane(type, pattern));
    }

    // Calling this again destroys the previous tool, so the window has to be given another tool or
    // nullptr first. The closing MouseEnter is what connects the tool to a viewport, without which
    // Control is not accepted.
    EyeDropperTool& makeTool()
    {
        tool = std::make_unique<EyeDropperTool>();
        tool->SetDataUtils(utils.get());
        window->SetTool(tool.get());
        IPoint centre(150, 100);
        tool->MouseEnter(centre);
        return *tool;
    }

    GPU::FastViewport& viewport() { return *window->GetMasterViewport(); }

    // A full click. The flag is reset in between, so the check at the end concerns the release
    // alone. Outside loupe mode the position does not choose the colour: tests sample one point
    // with SampleAt, click at (150, 100) and expect the sampled colour.
    void release(IPoint p)
    {
        bool accepted = false;
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        accepted = false;
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        EXPECT_TRUE(accepted);
    }
    // Returns whether the tool took the key, so a test can also check that it was refused.
    bool key(int k, bool press)
    {
        bool accepted = false;
        if (press)
            tool->KeyPress(k, Qt::NoModifier, false, &accepted, 0);
        else
            tool->KeyRelease(k, Qt::NoModifier, false, &accepted, 0);
        return accepted;
    }
    // The translation of the loupe's transform is its centre in the view, not its corner; in the
    // hover test it equals the pointer position. Click offsets are added to it.
    IPoint loupeCentre()
    {
        const DAffineTransform& t = tool->Loupe().Transform();
        return IPoint(int(t.m31), int(t.m32));
    }

    std::unique_ptr<EyeDropperTool> tool;
};

// Every element type, at points inside, at the corner and beside the image: the point, the six
// neighbours and the six averages against the source read on its own, and the loupe, pixel for
// pixel, against the drawing rules.
TEST_F(EyeDropper, SamplesEveryElementTypeAndDrawsTheLoupe)
{
    for (int type :
         {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat, DataStorage::TypeDouble}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        openDocument(type, ramp);
        makeTool();
        ASSERT_EQ(tool->ConnectedViewport(), &viewport());
        // The reference is read back from the workspace rather than computed from ramp, because
        // storing the ramp in 8 bits alone shifts values by up to 0.002, far more than the
        // tolerance.
        const std::vector<float> source = floatsOf(*ws->ImagePyramid(2));
        // In order: well inside, the two opposite corners where windows are clipped, a transparent
        // pixel of ramp, and a point beside the image but near enough not to count as outside.
        for (IPoint p : {IPoint(100, 70), IPoint(0, 0), IPoint(199, 149), IPoint(3, 1), IPoint(-30, 160)}) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            tool->SampleAt(p);
            EXPECT_FALSE(tool->IsOutside());
            expectColour(tool->PointColor(), meanOf(source, kImage, IRect(p.x, p.y, p.x + 1, p.y + 1)),
                         "point");
            for (int k = 0; k < 6; ++k) {
                const int h = EyeDropperTool::WindowHalves[k];
                // Right and bottom are exclusive, hence the + 1: a half of h covers 2h + 1 pixels
                // each way, centred on p.
                expectColour(tool->WindowAverage(k),
                             meanOf(source, kImage, IRect(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1)),
                             "average");
                const IPoint q = p + EyeDropperTool::NeighbourOffsets[k];
                expectColour(tool->NeighbourColor(k),
                             meanOf(source, kImage, IRect(q.x, q.y, q.x + 1, q.y + 1)), "neighbour");
            }
            EXPECT_EQ(loupeBytes(*tool), expectedLoupe(*tool));
        }
        // Detach the tool before the next round, where makeTool destroys it while the window would
        // still have its pointer.
        window->SetTool(nullptr);
    }
}

TEST_F(EyeDropper, AUniformImageShowsItsColourAllRound)
{
    // These fractions are whole 8-bit values, 0.2 * 255 = 51, 0.6 * 255 = 153 and 0.4 * 255 = 102,
    // so the colour can be compared exactly.
    openDocument(DataStorage::TypeU8, [](int, int) { return Rgba{0.2f, 0.6f, 0.4f, 1.0f}; });
    makeTool();
    tool->SampleAt(IPoint(0, 0));
    const QColor c = tool->PointColor().toQColor();
    EXPECT_EQ(c, QColor(51, 153, 102));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(tool->WindowAverage(k).toQColor(), c);
        // At the corner (0, 0) only neighbours 2 and 3 lie on the image and the rest are fully
        // transparent. The averages are clipped instead and still give the colour.
        EXPECT_EQ(tool->NeighbourColor(k).toQColor(), k == 2 || k == 3 ? c : QColor(0, 0, 0, 0)) << k;
    }
    tool->SampleAt(IPoint(100, 100));
    const std::vector<std::uint8_t> loupe = loupeBytes(*tool);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &loupe[std::size_t((y + 62) * 125 + x + 62) * 4];
        return QColor(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(30, -30), c);                      // inner ring, upper right: the point
    EXPECT_EQ(at(30, 20), c);                       // inner ring, lower right: a neighbour
    EXPECT_EQ(at(-30, -30), QColor(136, 136, 136)); // the last pick, none yet
    EXPECT_EQ(at(52, 20), c);                       // outer ring, lower right: an average
    EXPECT_EQ(at(-30, 30), QColor(0, 0, 0, 0));     // the open quadrant
    EXPECT_EQ(at(0, 0), QColor(0, 0, 0, 0));        // the hole
}

TEST_F(EyeDropper, FarOutsideTheImageNothingIsPicked)
{
    openDocument(DataStorage::TypeU8, ramp);
    makeTool();
    QSignalSpy picked(tool.get(), &EyeDropperTool::colorSelected);
    tool->SampleAt(IPoint(-51, 20));
    EXPECT_TRUE(tool->IsOutside());
    EXPECT_EQ(tool->PointColor().toQColor().alpha(), 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(tool->WindowAverage(k).toQColor().alpha(), 0);
    release(IPoint(150, 100));
    EXPECT_EQ(picked.count(), 0);
    // Within 50 pixels the averages see the image, but the point itself is not on it.
    tool->SampleAt(IPoint(-50, 20));
    EXPECT_FALSE(tool->IsOutside());
    // Column 0 is 50 pixels away from x = -50, so the last window has to reach at least that far
    // to find an opaque pixel.
    EXPECT_EQ(tool->WindowAverage(5).toQColor().alpha(), 255);
    release(IPoint(150, 100));
    EXPECT_EQ(picked.count(), 0);
    // On the image a release hands over the point colour.
    tool->SampleAt(IPoint(40, 30));
    const QColor want = tool->PointColor().toQColor();
    release(IPoint(150, 100));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QColor>(), want);
    EXPECT_EQ(tool->LastPickedColor().toQColor(), want);
    // The picked colour shows as the last pick in the upper-left inner quadrant.
    const std::vector<std::uint8_t> loupe = loupeBytes(*tool);
    const std::uint8_t* ul = &loupe[std::size_t((62 - 30) * 125 + 62 - 30) * 4];
    EXPECT_EQ(QColor(ul[0], ul[1], ul[2]), want);
}

// A click at an offset from the loupe's centre and the colour it should pick. k matters only for a
// neighbour or an average.
struct LoupePick {
    int dx, dy;
    const char* expect; // "none", "last", "base", "neighbour k", "average k", "gradient"
    int k;
};

TEST_F(EyeDropper, InLoupeModeAClickPicksTheRingUnderIt)
{
    openDocument(DataStorage::TypeU8, ramp);
    makeTool();
    QSignalSpy picked(tool.get(), &EyeDropperTool::colorSelected);
    // Squared distance picks the ring and the angle picks the wedge. (52, 20) gives 3104, beyond
    // 2304, so the outer ring, and angle 0.367, so average 1. (20, 35) gives 1625, the inner ring,
    // and angle 1.052, so neighbour 4. (61, 0) gives 3721, just past 3600, so nothing.
    const LoupePick picks[] = {
        {0, 0, "none", 0},    {-30, -30, "last", 0},  {30, -30, "base", 0},     {40, 15, "neighbour", 1},
        {0, 55, "none", 0},   {52, 20, "average", 1}, {5, 52, "average", 5},    {0, -40, "base", 0},
        {-30, 40, "none", 0}, {61, 0, "none", 0},     {20, 35, "neighbour", 4},
    };
    for (const LoupePick& p : picks) {
        SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
        // Every round after the first starts in the loupe mode left by the one before. Leaving it
        // also drops the viewport, so the tool has to enter the view again or the next Control
        // press would be refused.
        if (tool->InLoupeMode()) {
            // The pointer is not over the view here: releasing Control leaves it.
            EXPECT_TRUE(key(Qt::Key_Control, false));
            EXPECT_EQ(tool->ConnectedViewport(), nullptr);
            IPoint centre(150, 100);
            tool->MouseEnter(centre);
        }
        // A plain click makes the last pick; Control freezes the loupe over another point.
        tool->SampleAt(IPoint(150, 20));
        release(IPoint(150, 100));
        const QColor last = tool->LastPickedColor().toQColor();
        tool->SampleAt(IPoint(60, 90));
        // The two sampled points have clearly different ramp colours, so a pick that confuses the
        // last pick with the base cannot pass.
        ASSERT_TRUE(key(Qt::Key_Control, true));
        ASSERT_TRUE(tool->InLoupeMode());
        const QColor base = tool->LoupeBaseColor().toQColor();
        ASSERT_NE(base, last);
        const IPoint c = loupeCentre();
        // The preparing click above has emitted a signal too, and only the click on the loupe is
        // to be counted.
        picked.clear();
        release(IPoint(c.x + p.dx, c.y + p.dy));
        const std::string what = p.expect;
        if (what == "none") {
            EXPECT_EQ(picked.count(), 0);
            EXPECT_EQ(tool->LastPickedColor().toQColor(), last);
            continue;
        }
        ASSERT_EQ(picked.count(), 1);
        const QColor got = picked.at(0).at(0).value<QColor>();
        QColor want;
        if (what == "last") {
            want = last;
        } else if (what == "base") {
            want = base;
        } else if (what == "neighbour") {
            // Neighbours and averages can be read after the click because a pick is not expected
            // to change them. The last pick and the base are overwritten by it, so both were saved
            // beforehand.
            want = tool->NeighbourColor(p.k).toQColor();
        } else {
            want = tool->WindowAverage(p.k).toQColor();
        }
        EXPECT_EQ(got, want);
        // A pick in loupe mode becomes the last pick and the loupe's base.
        EXPECT_EQ(tool->LastPickedColor().toQColor(), got);
        EXPECT_EQ(tool->LoupeBaseColor().toQColor(), got);
    }
    // The neighbour at (40, 15) is the one at offset (1, -1).
    const IPoint q = IPoint(60, 90) + EyeDropperTool::NeighbourOffsets[1];
    EXPECT_EQ(q, IPoint(61, 89));
}

TEST_F(EyeDropper, TheGradientPickTruncatesTheLightnessRing)
{
    openDocument(DataStorage::TypeU8, [](int, int) { return Rgba{0.8f, 0.3f, 0.1f, 1.0f}; });
    makeTool();
    QSignalSpy picked(tool.get(), &EyeDropperTool::colorSelected);
    tool->SampleAt(IPoint(50, 50));
    ASSERT_TRUE(key(Qt::Key_Control, true));
    const IPoint c = loupeCentre();
    // Radius 54 lies between 48 and 60, in the outer ring. The colour's lightness is 0.451, so the
    // ends are 0.251 and 0.651.
    release(IPoint(c.x, c.y - 54)); // straight up: the mean of the low and high lightness
    ASSERT_EQ(picked.count(), 1);
    // The pattern as stored in 8 bits: 0.3 and 0.1 become 76.5 and 25.5 and round up to 77 and 26.
    const QColor p(204, 77, 26);
    const float r = p.redF(), g = p.greenF(), b = p.blueF();
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), l = (mx + mn) / 2;
    const float s = l < 0.5f ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
    // Only the case of red as the largest component is needed. Green exceeds blue, so the hue, 51
    // / 178 / 6 or about 0.048, needs no wrapping.
    const float h = ((g - b) / (mx - mn)) / 6;
    const float a = atan2f(-54.0f, 0.0f);
    const float t = a / -3.14159265358979f;
    const RgbF want = hslToRgb(h, s, t * std::max(0.0f, l - 0.2f) + (1 - t) * std::min(1.0f, l + 0.2f));
    // Truncated, not rounded as in expectedLoupe: a component that lands just below a whole number
    // comes out one lower.
    EXPECT_EQ(picked.at(0).at(0).value<QColor>(),
              QColor(int(want.r * 255), int(want.g * 255), int(want.b * 255)));
}

TEST_F(EyeDropper, ControlWithoutAConnectedViewportIsNotTaken)
{
    openDocument(DataStorage::TypeU8, ramp);
    makeTool();
    IPoint none;
    tool->MouseLeave(none);
    EXPECT_EQ(tool->ConnectedViewport(), nullptr);
    EXPECT_FALSE(key(Qt::Key_Control, true));
    EXPECT_FALSE(tool->InLoupeMode());
}

// The second view of a split window shows the input image, and the tool samples that.
TEST_F(EyeDropper, TheSecondViewSamplesTheInputImage)
{
    openDocument(DataStorage::TypeU8, ramp);
    // The input image becomes plain magenta while the document keeps the ramp, so the sampled
    // colour tells which of the two was read.
    utils->pyramid() = DataStorage::DataPyramid(*makePlane(DataStorage::TypeU8, [](int, int) {
        return Rgba{1.0f, 0.0f, 1.0f, 1.0f};
    }));
    window->SetSplitMode(1, 0);
    window->SetCurrentTab(1, true);
    // Lets events queued by the split and the tab change run before the active viewport is checked
    // and the tool is attached to it.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->GetActiveViewport(), window->GetSlaveViewport());
    makeTool();
    ASSERT_EQ(tool->ConnectedViewport(), window->GetSlaveViewport());
    tool->SampleAt(IPoint(20, 20));
    EXPECT_EQ(tool->PointColor().toQColor(), QColor(255, 0, 255));
    window->SetCurrentTab(0, true);
    QCoreApplication::processEvents();
    IPoint centre(150, 100);
    // Switching the tab is followed by a new MouseEnter so that the tool connects to the view that
    // is now active.
    tool->MouseEnter(centre);
    ASSERT_EQ(tool->ConnectedViewport(), &viewport());
    tool->SampleAt(IPoint(20, 21));
    const std::vector<float> doc = floatsOf(*ws->ImagePyramid(2));
    // Pixel (20, 21) is transparent in ramp, as 20 % 17 is 3 and 21 % 5 is 1, so the check comes
    // down to alpha 0. The magenta input is opaque there and would fail it.
    expectColour(tool->PointColor(), meanOf(doc, kImage, IRect(20, 21, 21, 22)), "document");
}

// Hovering resamples only when the pointed image pixel changes; a new activation clears every
// colour but the last pick.
TEST_F(EyeDropper, HoverResamplesPerPixelAndActivationKeepsTheLastPick)
{
    openDocument(DataStorage::TypeU8, ramp);
    makeTool();
    auto imageOf = [&](IPoint v) {
        // The conversion to int drops the fraction, giving the pixel that contains the point as
        // long as the coordinates are not negative.
        const DPoint p = viewport().ViewportToImageF(DPoint(v.x, v.y));
        return IPoint(int(p.x), int(p.y));
    };
    auto hover = [&](IPoint v) {
        bool accepted = false;
        tool->MouseMove(v, Qt::NoButton, Qt::NoModifier, &accepted, 0, nullptr);
        EXPECT_TRUE(accepted);
    };
    const IPoint v(140, 90);
    hover(v);
    EXPECT_EQ(tool->LastSampledPoint(), imageOf(v));
    const DAffineTransform& t = tool->Loupe().Transform();
    EXPECT_EQ(IPoint(int(t.m31), int(t.m32)), v);
    const QColor first = tool->PointColor().toQColor();
    // One view pixel further has to reach another image pixel for the colour to change, so this
    // relies on the view not being magnified much.
    hover(IPoint(141, 90));
    EXPECT_EQ(tool->LastSampledPoint(), imageOf(IPoint(141, 90)));
    EXPECT_NE(tool->PointColor().toQColor(), first);
    // In loupe mode the loupe neither moves nor resamples.
    ASSERT_TRUE(key(Qt::Key_Control, true));
    hover(IPoint(180, 120));
    EXPECT_EQ(tool->LastSampledPoint(), imageOf(IPoint(141, 90)));
    EXPECT_EQ(IPoint(int(tool->Loupe().Transform().m31), int(tool->Loupe().Transform().m32)),
              IPoint(141, 90));
    key(Qt::Key_Control, false);
    IPoint back(150, 100);
    tool->MouseEnter(back);

    tool->SampleAt(IPoint(30, 30));
    release(IPoint(150, 100));
    const QColor picked = tool->LastPickedColor().toQColor();
    // The same tool object is taken off and set again, so its members survive and any cleared
    // colour was cleared by the activation itself.
    window->SetTool(nullptr);
    window->SetTool(tool.get());
    EXPECT_EQ(tool->PointColor().toQColor(), QColor(0, 0, 0, 0));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(tool->WindowAverage(k).toQColor().alpha(), 0);
        EXPECT_EQ(tool->NeighbourColor(k).toQColor().alpha(), 0);
    }
    EXPECT_EQ(tool->LastPickedColor().toQColor(), picked);
    EXPECT_FALSE(tool->IsPressed());
}

} // namespace
