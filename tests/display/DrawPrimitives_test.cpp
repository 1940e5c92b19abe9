// The drawing primitives under an X display, read back from the framebuffer: every draw mode over
// a known background, lines with their stipple words, blending and moving patterns, the threshold
// inversion with and without GL_NV_blend_square, depth masks, and the default state each routine
// leaves behind.

#include "display/ContextStack.h"
#include "display/DrawPrimitives.h"
#include "display/GPUCaps.h"
#include "display/Texture.h"
#include "support/GLCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zenfa::GPU;
using vftest::alpha;
using vftest::blue;
using vftest::GLCanvas;
using vftest::green;
using vftest::red;

namespace {

// Runs the primitives on an OpenGL canvas and compares the pixels read back with values worked out
// beforehand. The fixture opens the canvas for each test, remembers the widget's capability record
// and builds a red and blue checker as the pattern. Tests clear to a known colour, draw, and
// expect GLCanvas::stateDeviations() to be empty, because the routines share one GL state and a
// leftover setting would affect whatever is drawn next. Begin, tile and End calls belong together
// in that order; a mask likewise needs BeginMask, EndMask and, after the masked drawing,
// DepthTestOff.
constexpr GLPoint TileQuad[4] = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};

class DrawPrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vftest::glApplication())
            FAIL() << vftest::noDisplayMessage();
        canvas = std::make_unique<GLCanvas>();
        ASSERT_TRUE(canvas->ready());
        ASSERT_TRUE(canvas->begin());
        widget = &canvas->widget;
        ASSERT_NE(widget->CurrentCaps, nullptr);
        // Kept so that TearDown can put it back after a test has swapped in a record of its own.
        realCaps = widget->CurrentCaps;
        // Checker of 8-pixel cells: red at (8, 0), blue at the origin cell, both opaque.
        MakeCheckerTexture(pattern, 8, QColor(255, 0, 0), QColor(0, 0, 255));
    }
    void TearDown() override
    {
        // SetUp can fail before the canvas exists or a context is current, so both are checked
        // first.
        if (canvas && OGL::CurrentContext()) {
            // A test may have pointed the widget at a record on its own stack, which is gone by
            // now, so the real one goes back before the canvas ends.
            widget->CurrentCaps = realCaps;
            canvas->end();
        }
    }

    // A 128 x 128 tile whose pixels come from f(x, y), in the format's bytes.
    void makeTile(cTexture& tile, TextureFormat format, const std::function<std::uint32_t(int, int)>& f,
                  int uniformTest = 0)
    {
        tile.Create(128, 128, format, 1, false, 0, 0);
        cTexture::sLock lock;
        ASSERT_TRUE(tile.Lock(lock, uniformTest));
        const int bpp = TextureFormatBpp(format);
        auto* bytes = static_cast<std::uint8_t*>(lock.buffer);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const std::uint32_t v = f(x, y);
                // Copies the low bpp bytes of v, which relies on a little-endian machine: in a
                // one-byte format 200 is stored as C8, and in TF_32BGRA 0xFF00FF00 is stored as 00
                // FF 00 FF, blue first. Rows are packed without padding, so pixel (x, y) starts at
                // byte (y * 128 + x) * bpp.
                std::memcpy(bytes + (y * 128 + x) * bpp, &v, std::size_t(bpp));
            }
        tile.Unlock(lock);
    }

    std::unique_ptr<GLCanvas> canvas;
    GPUWidget* widget = nullptr;
    GPUCaps* realCaps = nullptr;
    cTexture pattern;
};

// Compares channel by channel, because a difference of the whole words would mislead: 0x0100 and
// 0x00FF are one apart as numbers, yet their channels differ by 1 and by 255.
bool near(std::uint32_t actual, std::uint32_t expected, int tolerance = 1)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(actual >> shift & 255) - int(expected >> shift & 255)) > tolerance)
            return false;
    return true;
}

} // namespace

TEST_F(DrawPrimitives, DrawModesOverAKnownBackground)
{
    cTexture opaqueGreen, halfGreen, clear8A, grey8L, uniformClear, tones;
    makeTile(opaqueGreen, TF_32BGRA, [](int, int) { return 0xFF00FF00u; });
    makeTile(halfGreen, TF_32BGRA, [](int, int) { return 0x8000FF00u; });
    makeTile(clear8A, TF_8A, [](int, int) { return 0u; });
    makeTile(grey8L, TF_8L, [](int, int) { return 200u; });
    makeTile(
        uniformClear, TF_8A, [](int, int) { return 0u; }, 1);
    // The "skips uniform clear" cases prove something only if the lock recognised this tile as
    // uniform. clear8A holds the same zeros but was locked with uniformTest 0, and it serves the
    // overlay cases.
    ASSERT_EQ(uniformClear.UniformCode(), -1);
    // Mask tones: columns of 0, 1, 100, 254 and 255.
    makeTile(tones, TF_8A, [](int x, int) {
        return x < 20 ? 0u : x < 40 ? 1u : x < 60 ? 100u : x < 80 ? 254u : 255u;
    });

    struct Probe {
        int x, y;
        std::uint32_t expected;
    };
    // One Begin, tile, End sequence with its probes. begin is a std::function because the lambdas
    // capture the widget and pattern; tile and end stay plain function pointers, which lets the
    // loop compare end with EndPatternAlpha and EndOverlay, something std::function does not
    // support.
    struct Case {
        std::string name;
        std::function<bool()> begin;
        void (*tile)(GPUWidget*, const GLPoint*, GLPoint, int, int, cTexture*);
        void (*end)(GPUWidget*);
        cTexture* texture;
        // With 8-pixel checker cells, x = 4 lies in a blue cell and x = 12 in a red one, so
        // probing both shows whether the pattern came through.
        std::vector<Probe> probes;
    };
    // 0.6 * 255 is 153, hex 99; the blended values below start from it.
    const std::uint32_t background = 0xFF999999; // (0.6, 0.6, 0.6)
    cTexture* pat = &pattern;
    GPUWidget* w = widget;
    // Worked values: in "1 amount 1.5 is 1" the tile's alpha of one half weighs the pattern, so
    // over a blue cell red and green keep 0.5 * 153, hex 4C, and blue gains 0.5 * 255, giving CC.
    // Alpha becomes 0.5 * 0.5 + 0.5 * 1, about C0. "2 amount 0.5 on 8L" gives 0.5 * 200 + 0.5 *
    // 153 = 176, hex B0. Mode 0 covers the background altogether: half green over a blue cell
    // gives 007F80.
    const std::vector<Case> cases = {
        {"0 opaque tile",
         [&] { return BeginBaseImage(w, pat); },
         DrawBaseImageTile,
         EndBaseImage,
         &opaqueGreen,
         {{4, 4, 0xFF00FF00}}},
        {"0 half tile over the pattern",
         [&] { return BeginBaseImage(w, pat); },
         DrawBaseImageTile,
         EndBaseImage,
         &halfGreen,
         {{4, 4, 0xFF007F80}, {12, 4, 0xFF7F8000}}},
        {"0 uniform clear tile shows the pattern",
         [&] { return BeginBaseImage(w, pat); },
         DrawBaseImageTile,
         EndBaseImage,
         &uniformClear,
         {{4, 4, 0xFF0000FF}, {12, 4, 0xFFFF0000}}},
        {"1 amount 1.5 is 1",
         [&] { return BeginPatternAlpha(w, pat, 1.5f); },
         DrawPatternAlphaTile,
         EndPatternAlpha,
         &halfGreen,
         {{4, 4, 0xC04C4CCC}, {12, 4, 0xC0CC4C4C}}},
        {"1 amount 0.5",
         [&] { return BeginPatternAlpha(w, pat, 0.5f); },
         DrawPatternAlphaTile,
         EndPatternAlpha,
         &opaqueGreen,
         {{4, 4, 0xBF4C4CCC}}},
        {"1 skips uniform clear",
         [&] { return BeginPatternAlpha(w, pat, 1.0f); },
         DrawPatternAlphaTile,
         EndPatternAlpha,
         &uniformClear,
         {{4, 4, background}}},
        {"2 amount 0.5 on 8L",
         [&] { return BeginFaded(w, TF_8L, 0.5f); },
         DrawFadedTile,
         EndFaded,
         &grey8L,
         {{4, 4, 0xBFB0B0B0}}},
        {"2 amount 0.999995 keeps the alpha",
         [&] { return BeginFaded(w, TF_32BGRA, 0.999995f); },
         DrawFadedTile,
         EndFaded,
         &halfGreen,
         {{4, 4, 0xC04CCC4C}}},
        {"2 skips uniform clear",
         [&] { return BeginFaded(w, TF_8A, 1.0f); },
         DrawFadedTile,
         EndFaded,
         &uniformClear,
         {{4, 4, background}}},
        {"3 alpha as grey",
         [&] { return BeginAlphaGrey(w); },
         DrawAlphaGreyTile,
         EndAlphaGrey,
         &halfGreen,
         {{4, 4, 0xFF808080}}},
        {"4 mask tones",
         [&] { return BeginMaskTones(w); },
         DrawMaskTonesTile,
         EndMaskTones,
         &tones,
         {{10, 4, 0x00000000},
          {30, 4, 0x01808080},
          {50, 4, 0x64808080},
          {70, 4, 0xFE808080},
          {90, 4, 0xFFFFFFFF}}},
        {"5 transparent colour shows the pattern",
         [&] { return BeginOverlay(w, pat, QColor(0, 0, 0, 0), false); },
         DrawOverlayTile,
         EndOverlay,
         &clear8A,
         {{4, 4, 0xFF0000FF}, {12, 4, 0xFFFF0000}}},
        {"5 opaque red",
         [&] { return BeginOverlay(w, pat, QColor(255, 0, 0), false); },
         DrawOverlayTile,
         EndOverlay,
         &clear8A,
         {{4, 4, 0xFFFF0000}}},
        {"6 inverted leaves the background",
         [&] { return BeginOverlay(w, pat, QColor(255, 0, 0), true); },
         DrawOverlayTile,
         EndOverlay,
         &clear8A,
         {{4, 4, background}}},
        // The inversion inverts the destination's alpha too.
        {"9 inverting mask",
         [&] { return BeginInvertMask(w); },
         DrawInvertMaskTile,
         EndInvertMask,
         &opaqueGreen,
         {{4, 4, 0x00000000}}},
        {"9 skips uniform clear",
         [&] { return BeginInvertMask(w); },
         DrawInvertMaskTile,
         EndInvertMask,
         &uniformClear,
         {{4, 4, background}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same background, so nothing drawn by the case before it can
        // satisfy a probe.
        canvas->clear(0.6f, 0.6f, 0.6f, 1.0f);
        ASSERT_TRUE(c.begin()) << c.name;
        c.tile(widget, TileQuad, GLPoint{0, 0}, 128, 128, c.texture);
        c.end(widget);
        EXPECT_EQ(GLCanvas::stateDeviations(), "") << c.name;
        for (const Probe& p : c.probes) {
            const std::uint32_t actual = canvas->pixel(p.x, p.y);
            // Two steps per channel are allowed for rounding, as a half alpha is stored as 128 of
            // 255 and may round either way while blending.
            EXPECT_TRUE(near(actual, p.expected, 2)) << c.name << " at " << p.x << "," << p.y << ": "
                                                     << std::hex << actual << " wanted " << p.expected;
        }
        // Modes 1, 5 and 6 keep their pattern; mode 0 clears it; the others never set it.
        const bool keeps = c.end == EndPatternAlpha || c.end == EndOverlay;
        EXPECT_EQ(widget->PatternTexture, keeps ? pat : nullptr) << c.name;
        // Cleared by hand because some modes leave it set, and the next case's check would
        // otherwise see the old pattern.
        widget->PatternTexture = nullptr;
    }
}

// A refused Begin gets no matching End, so it has to return with the GL state at its defaults; the
// last check holds it to that.
TEST_F(DrawPrimitives, AmountsBelowTheThresholdRefuse)
{
    EXPECT_FALSE(BeginPatternAlpha(widget, &pattern, 0.000005f));
    EXPECT_FALSE(BeginFaded(widget, TF_8A, 0.000005f));
    // A negative amount is refused as well, not taken as a magnitude.
    EXPECT_FALSE(BeginFaded(widget, TF_8A, -1.0f));
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
}

TEST_F(DrawPrimitives, InversionThresholdsWithBlendSquare)
{
    // A copy of the real capabilities with one extension bit cleared, which sends the routines
    // down their other path on the same machine.
    GPUCaps withoutSquare(0);
    withoutSquare.Extensions = realCaps->Extensions & ~(1u << EXT_NV_blend_square);
    withoutSquare.TextureUnits = realCaps->TextureUnits;
    // Without the real extension both passes of the loop would test the same path.
    ASSERT_TRUE(realCaps->Extensions & (1u << EXT_NV_blend_square));
    const GLPoint line[2] = {{0, 10}, {100, 10}};
    const GLPoint points[1] = {{20, 30}};
    for (bool square : {true, false}) {
        // Points the widget at a local object; TearDown restores the real record after the test
        // has returned.
        widget->CurrentCaps = square ? realCaps : &withoutSquare;
        canvas->clear(0.6f, 0.6f, 0.6f, 1.0f);
        DrawLinesInverted(widget, line, 2, false, SolidStipple, 1.0f);
        DrawPointsInverted(widget, points, 1);
        EXPECT_EQ(GLCanvas::stateDeviations(), "");
        // The colour only: the destination's alpha is inverted with it.
        auto rgb = [&](int x, int y) { return canvas->pixel(x, y) & 0xFFFFFFu; };
        // With the threshold 0.6 counts as bright and turns black. Without it the result is the
        // plain inverse, 1 - 0.6 = 0.4, hex 66.
        const std::uint32_t expected = square ? 0x000000 : 0x666666;
        EXPECT_TRUE(near(rgb(50, 10), expected)) << square << " " << std::hex << rgb(50, 10);
        EXPECT_TRUE(near(rgb(20, 30), expected)) << square << " " << std::hex << rgb(20, 30);
        // A dark background turns white with the threshold, light grey without.
        canvas->clear(0.2f, 0.2f, 0.2f, 1.0f);
        // Here 0.2 is dark, so the threshold gives white, while the plain inverse is 1 - 0.2 =
        // 0.8, hex CC.
        DrawLinesInverted(widget, line, 2, false, SolidStipple, 1.0f);
        EXPECT_TRUE(near(rgb(50, 10), square ? 0xFFFFFF : 0xCCCCCC)) << std::hex << rgb(50, 10);
    }
}

TEST_F(DrawPrimitives, LineStippleWords)
{
    // The lit runs along a horizontal line.
    auto runs = [&] {
        std::vector<int> lengths;
        int run = 0;
        // The line runs from x = 0 to 64 with its end excluded, so these 64 pixels are all of it.
        for (int x = 0; x < 64; ++x) {
            if (red(canvas->pixel(x, 10)) > 128) {
                ++run;
            } else if (run) {
                lengths.push_back(run);
                run = 0;
            }
        }
        // A run that reaches the last pixel has no dark pixel after it to close it. The solid line
        // depends on this, since its single run of 64 is recorded here.
        if (run)
            lengths.push_back(run);
        return lengths;
    };
    const GLPoint line[2] = {{0, 10}, {64, 10}};
    struct Case {
        // The low 16 bits are the pattern and the high bits the repeat of each pattern bit.
        // 0x00020F0F doubles the four lit bits to runs of 8 in a period of 16, so 64 pixels hold 4
        // runs. With a repeat of 0 the bits count once: runs of 4 in a period of 8, so 8 runs.
        // 0x00010000 has no lit bit and draws nothing.
        std::uint32_t stipple;
        int longestRun;
        int runCount;
    };
    for (const Case& c :
         {Case{0x0000FFFF, 64, 1}, Case{0x00020F0F, 8, 4}, Case{0x00000F0F, 4, 8}, Case{0x00010000, 0, 0}}) {
        canvas->clear(0, 0, 0, 1);
        DrawLines(widget, line, 2, false, QColor(255, 0, 0), c.stipple, 1.0f);
        EXPECT_EQ(GLCanvas::stateDeviations(), "") << std::hex << c.stipple;
        const std::vector<int> lengths = runs();
        EXPECT_EQ(int(lengths.size()), c.runCount) << std::hex << c.stipple;
        int longest = 0;
        for (int l : lengths)
            longest = std::max(longest, l);
        EXPECT_EQ(longest, c.longestRun) << std::hex << c.stipple;
    }
}

TEST_F(DrawPrimitives, LinesBlendOnlyBelowFullAlpha)
{
    // Three points joined as a strip make two segments, one along y = 10 and one down x = 50.
    const GLPoint strip[3] = {{0, 10}, {50, 10}, {50, 40}};
    canvas->clear(0, 0, 1, 1);
    DrawLines(widget, strip, 3, true, QColor(255, 0, 0), SolidStipple, 1.0f);
    // An exact comparison works here, because an opaque line replaces the blue completely.
    EXPECT_EQ(canvas->pixel(25, 10), 0xFFFF0000u);
    EXPECT_EQ(canvas->pixel(50, 25), 0xFFFF0000u); // the strip's second segment
    canvas->clear(0, 0, 1, 1);
    DrawLines(widget, strip, 3, true, QColor(255, 0, 0, 128), SolidStipple, 1.0f);
    // An alpha of 128 mixes about half red with half blue, giving 80 and 7F. The alpha channel is
    // blended by the same weights, 0.5 * 0.5 + 0.5 * 1, about BF.
    EXPECT_TRUE(near(canvas->pixel(25, 10), 0xBF80007F)) << std::hex << canvas->pixel(25, 10);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
    // Nothing for a transparent colour or no points.
    canvas->clear(0, 0, 1, 1);
    DrawLines(widget, strip, 3, true, QColor(255, 0, 0, 0), SolidStipple, 1.0f);
    DrawPoints(widget, strip, 0, QColor(255, 0, 0));
    // Still the cleared blue, so neither call left a mark.
    EXPECT_EQ(canvas->pixel(25, 10), 0xFF0000FFu);
    DrawPoints(widget, strip, 3, QColor(0, 255, 0));
    // The strip's last point, drawn as a single pixel.
    EXPECT_EQ(canvas->pixel(50, 40), 0xFF00FF00u);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
}

TEST_F(DrawPrimitives, PatternLinesRunWithTheAnimationTime)
{
    // A 256-wide pattern whose red channel is its column.
    cTexture ramp;
    ramp.Create(256, 256, TF_32BGRA, 0, false, 0, 0);
    cTexture::sLock lock;
    ASSERT_TRUE(ramp.Lock(lock, 0));
    // Columns 0 to 255 fit one byte exactly, so the red value read from the screen names the
    // pattern column that was sampled.
    for (int i = 0; i < 256 * 256; ++i)
        static_cast<std::uint32_t*>(lock.buffer)[i] = 0xFF000000u | std::uint32_t(i % 256) << 16;
    ramp.Unlock(lock);
    const GLPoint line[2] = {{0, 20}, {200, 20}};
    struct Case {
        std::int64_t time;
        // The column expected at x is x minus the shift, modulo 256. The cases agree with a shift
        // of 256 columns per 10000 units of time: 12500 gives 320, which is 64 after wrapping, so
        // x = 100 shows column 36 and x = 10 shows -54, that is 202. 7500 gives 192, so x = 150
        // shows -42, that is 214.
        int x, column;
    };
    for (const Case& c :
         {Case{0, 100, 100}, Case{12500, 100, 36}, Case{12500, 10, 202}, Case{7500, 150, 214}}) {
        // Set before drawing, because the pattern's position is taken from the widget's time.
        widget->SetAnimationTime(c.time);
        canvas->clear(0, 0, 0, 1);
        DrawPatternLines(widget, line, 2, false, &ramp, QColor(255, 255, 255));
        EXPECT_EQ(GLCanvas::stateDeviations(), "");
        EXPECT_NEAR(red(canvas->pixel(c.x, 20)), c.column, 1) << c.time << " at " << c.x;
    }
    // A tint modulates the pattern.
    widget->SetAnimationTime(0);
    canvas->clear(0, 0, 0, 1);
    DrawPatternLines(widget, line, 2, false, &ramp, QColor(128, 0, 0));
    // Column 100 times a tint of 128 / 255 is about 50.
    EXPECT_NEAR(red(canvas->pixel(100, 20)), 50, 1);
}

TEST_F(DrawPrimitives, FilledShapes)
{
    canvas->clear(0, 0, 0, 1);
    const GLPoint quad[4] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
    FillQuad(widget, quad, QColor(0, 255, 0));
    EXPECT_EQ(canvas->pixel(20, 15), 0xFF00FF00u);
    // Just beyond the quad's right edge at x = 30.
    EXPECT_EQ(canvas->pixel(31, 15), 0xFF000000u);
    const GLPoint rim[3] = {{100, 100}, {140, 100}, {140, 140}};
    FillFan(widget, GLPoint{100, 140}, rim, 3, QColor(255, 0, 0, 255));
    // The centre (100, 140) and three rim points make two triangles split by the diagonal x + y =
    // 240. This pixel has the sum 260, so it lies in the second triangle and would stay black if
    // the last rim point were dropped.
    EXPECT_EQ(canvas->pixel(130, 130), 0xFFFF0000u);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
}

TEST_F(DrawPrimitives, DepthMasksLimitDrawing)
{
    const GLPoint everything[4] = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    // Inclusive: cleared to 1.0, the rectangles write 0.0, drawing lands inside them only.
    canvas->clear(0, 0, 0, 1);
    BeginMask(widget, true, 1.0f);
    EXPECT_EQ(widget->MaskDepth, 0.0f);
    const Zenfa::IRect rects[2] = {{10, 10, 20, 20}, {100, 50, 140, 60}};
    DrawMaskRects(widget, rects, 2);
    // Ends the writing of the mask; from here until DepthTestOff the depth test limits what is
    // drawn.
    EndMask(widget);
    FillQuad(widget, everything, QColor(255, 0, 0));
    DepthTestOff(widget);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
    EXPECT_EQ(canvas->pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(canvas->pixel(120, 55), 0xFFFF0000u);
    // Right and bottom edges are exclusive: the first rectangle ends at x = 20 and the second at y
    // = 60, so these probes lie outside both.
    EXPECT_EQ(canvas->pixel(25, 15), 0xFF000000u);
    EXPECT_EQ(canvas->pixel(120, 65), 0xFF000000u);
    EXPECT_EQ(canvas->pixel(5, 5), 0xFF000000u);

    // Exclusive: cleared to 0.0, shapes drawn at MaskDepth -1 write 1.0, drawing lands outside.
    canvas->clear(0, 0, 0, 1);
    BeginMask(widget, true, 0.0f);
    EXPECT_EQ(widget->MaskDepth, -1.0f);
    const GLPoint hole[4] = {{50, 50}, {80, 50}, {80, 80}, {50, 80}};
    // Drawn in black on black, so the mask shape cannot be seen itself; the green quad shows where
    // it was.
    FillQuad(widget, hole, QColor(0, 0, 0));
    EndMask(widget);
    // EndMask puts the depth back, so the quad below is drawn at 0.0 and not at the mask's -1.0.
    EXPECT_EQ(widget->MaskDepth, 0.0f);
    FillQuad(widget, everything, QColor(0, 255, 0));
    DepthTestOff(widget);
    EXPECT_EQ(canvas->pixel(60, 60), 0xFF000000u);
    EXPECT_EQ(canvas->pixel(40, 60), 0xFF00FF00u);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
}

TEST_F(DrawPrimitives, NoMaskWithoutADepthBuffer)
{
    OGL::Context* context = widget->CurrentContext;
    const std::int32_t depthBits = context->Format.DepthBits;
    // Makes the context look as if it had no depth buffer for the length of one call; the true
    // value returns at once so that later code sees the real format.
    context->Format.DepthBits = 0;
    BeginMask(widget, true, 0.0f);
    context->Format.DepthBits = depthBits;
    // The same arguments set -1.0 when a depth buffer exists, so 0.0 shows that no mask was begun.
    EXPECT_EQ(widget->MaskDepth, 0.0f);
    EXPECT_EQ(GLCanvas::stateDeviations(), "");
    // Starts as GL_TRUE, so the check below passes only if the query wrote GL_FALSE.
    GLboolean depthWrites = GL_TRUE;
    GLCanvas::gl()->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
}
