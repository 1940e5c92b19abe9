// The context's format resolution, attribute list, granted values, error reports, screen modes,
// raw context state and the context stack, all without a display.

#include "display/ContextStack.h"
#include "display/GPUCaps.h"
#include "display/OGLContext.h"
#include "support/GLDisplay.h"
#include "support/QtApplication.h"
#include "support/QtPrint.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Called only by the tests that create a native context or ask for a real screen; the others work
// on plain values and need no application.
QGuiApplication& app()
{
    return vftest::offscreenApplication<QGuiApplication>();
}

// One request, the list it must produce, the sizes written back into the format and the warnings
// in the order they are logged.
struct AttributeCase {
    const char* name;
    int color, depth, stencil;
    bool doubleBuffer;
    std::vector<std::int32_t> attributes;
    int colorAfter, depthAfter, stencilAfter;
    std::vector<const char*> warnings;
};

TEST(OGLContext, AttributeListAndBufferDepths)
{
    // Only lowering a size that was asked for is logged. Raising colour 8 to 16, deriving depth
    // from -1 and turning stencil -1 into 0 happen silently. Depth follows colour: -1 becomes 16
    // on 16 bits and 24 on 24 bits, and a request for 24 on 16 bits is cut to 16.
    const std::vector<AttributeCase> cases = {
        {"8 bits raised to 16, depth by colour",
         8,
         -1,
         0,
         true,
         {76, 72, 8, 16, 5, 12, 16, 0},
         16,
         16,
         0,
         {}},
        {"widget default on a 32-bit screen", 32, 24, 0, true, {76, 72, 8, 32, 5, 12, 24, 0}, 32, 24, 0, {}},
        {"colour 16 lowers depth 24",
         16,
         24,
         0,
         true,
         {76, 72, 8, 16, 5, 12, 16, 0},
         16,
         16,
         0,
         {"Change Z-Buffer from 24 to 16 depth\n"}},
        {"colour 24 keeps depth 32", 24, 32, 0, false, {76, 72, 8, 24, 12, 32, 0}, 24, 32, 0, {}},
        {"stencil 12 lowered to 8",
         32,
         24,
         12,
         true,
         {76, 72, 8, 32, 5, 13, 8, 12, 24, 0},
         32,
         24,
         8,
         {"Change S-Buffer from 12 to 8 depth\n"}},
        {"stencil -1 asks for none", 32, 24, -1, true, {76, 72, 8, 32, 5, 12, 24, 0}, 32, 24, 0, {}},
        {"depth 0 asks for none", 32, 0, 0, true, {76, 72, 8, 32, 5, 0}, 32, 0, 0, {}},
        {"depth -1 on 24 bits", 24, -1, -1, true, {76, 72, 8, 24, 5, 12, 24, 0}, 24, 24, 0, {}},
        {"both warnings",
         16,
         32,
         16,
         true,
         {76, 72, 8, 16, 5, 13, 8, 12, 16, 0},
         16,
         16,
         8,
         {"Change Z-Buffer from 32 to 16 depth\n", "Change S-Buffer from 16 to 8 depth\n"}},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so warnings of an earlier row are not counted again.
        vftest::MessageCapture log;
        OGL::ContextFormat format;
        format.ColorBits = c.color;
        format.DepthBits = c.depth;
        format.StencilBits = c.stencil;
        format.DoubleBuffer = c.doubleBuffer;
        // The call also changes the format it is given, so the size checks below depend on it
        // having run first.
        EXPECT_EQ(OGL::PixelFormatAttributes(format), c.attributes);
        EXPECT_EQ(format.ColorBits, c.colorAfter);
        EXPECT_EQ(format.DepthBits, c.depthAfter);
        EXPECT_EQ(format.StencilBits, c.stencilAfter);
        const std::vector<QString> warnings = log.texts("lib.dv", QtWarningMsg);
        // A fatal check, because the loop below uses one index for both vectors.
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(warnings[i], QString::fromLatin1(c.warnings[i]));
    }
}

TEST(OGLContext, AttributeListDrivesTheSurfaceFormat)
{
    OGL::ContextFormat format;
    format.ColorBits = 32;
    // Reaches the surface format as 8, since building the list has already lowered it. The depth
    // is not set here and comes from the format's defaults.
    format.StencilBits = 12;
    QSurfaceFormat surface;
    ASSERT_TRUE(OGL::SurfaceFormatFromAttributes(OGL::PixelFormatAttributes(format), surface));
    EXPECT_EQ(surface.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(surface.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(surface.depthBufferSize(), 24);
    EXPECT_EQ(surface.stencilBufferSize(), 8);
    // 32 bits of colour become four channels of 8, alpha included.
    EXPECT_EQ(surface.redBufferSize(), 8);
    EXPECT_EQ(surface.alphaBufferSize(), 8);

    // Starts from a fresh object because the first call wrote its adjusted sizes back into the old
    // one.
    format = OGL::ContextFormat();
    format.ColorBits = 16;
    format.DoubleBuffer = false;
    format.DepthBits = 0;
    ASSERT_TRUE(OGL::SurfaceFormatFromAttributes(OGL::PixelFormatAttributes(format), surface));
    EXPECT_EQ(surface.swapBehavior(), QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(surface.depthBufferSize(), 0);
    // 16 bits are split 5, 6 and 5, which leaves nothing for alpha.
    EXPECT_EQ(surface.greenBufferSize(), 6);
    EXPECT_EQ(surface.alphaBufferSize(), 0);

    // Lists that cannot be met: a negative size, a size without its value, no terminator, no colour.
    for (const std::vector<std::int32_t>& bad : std::vector<std::vector<std::int32_t>>{
             {76, 72, 8, 32, 12, -2, 0}, {76, 72, 8}, {76, 72, 8, 32}, {76, 72, 5, 0}, {8, 32, 999, 0}}) {
        // A new object for each list, so that nothing left by an earlier list can influence the
        // next one.
        QSurfaceFormat untouched;
        EXPECT_FALSE(OGL::SurfaceFormatFromAttributes(bad, untouched));
    }
}

TEST(OGLContext, UnsupportedPixelFormatIsReportedAndCreateFails)
{
    app();
    vftest::MessageCapture log;
    OGL::ContextFormat format;
    format.ColorBits = 16;
    format.DepthBits = -2; // only -1 is resolved; a negative size cannot be asked for
    format.StencilBits = 0;
    OGL::Context context(format, nullptr);
    EXPECT_FALSE(OGL::Create(context));
    // A failed creation leaves the context object usable for queries but without a native context,
    // and this is what callers can test.
    EXPECT_EQ(context.NativeContext, nullptr);
    const std::vector<QString> lines = log.texts("default", QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1u);
    // The numbers are the colour, depth and stencil sizes set above, so the message shows the
    // request that failed.
    EXPECT_EQ(lines[0], "ERROR: OGL::Create, Unsupported PixelFormat( [0] 16:-2_0 )\n");
}

TEST(OGLContext, GrantedValuesAreReadBack)
{
    struct Case {
        int r, g, b, a;
        QSurfaceFormat::SwapBehavior swap;
        int color, channel;
        bool doubleBuffer;
    };
    // The total is the sum of the channels, alpha included: 8 + 8 + 8 + 8 = 32 and 5 + 6 + 5 + 0 =
    // 16. GreenBits reads 5 in the second case although 6 were granted, as the three colour fields
    // share one value. A default swap behaviour counts as double buffered.
    for (const Case& c : {Case{8, 8, 8, 8, QSurfaceFormat::DoubleBuffer, 32, 8, true},
                          Case{5, 6, 5, 0, QSurfaceFormat::SingleBuffer, 16, 5, false},
                          Case{8, 8, 8, 0, QSurfaceFormat::DefaultSwapBehavior, 24, 8, true}}) {
        QSurfaceFormat granted;
        granted.setRedBufferSize(c.r);
        granted.setGreenBufferSize(c.g);
        granted.setBlueBufferSize(c.b);
        granted.setAlphaBufferSize(c.a);
        granted.setDepthBufferSize(24);
        granted.setStencilBufferSize(8);
        granted.setSwapBehavior(c.swap);
        OGL::ContextFormat format;
        OGL::ReadGrantedFormat(format, granted);
        EXPECT_EQ(format.ColorBits, c.color);
        EXPECT_EQ(format.AlphaBits, c.a);
        EXPECT_EQ(format.RedBits, c.channel);
        EXPECT_EQ(format.GreenBits, c.channel);
        EXPECT_EQ(format.BlueBits, c.channel);
        EXPECT_EQ(format.DoubleBuffer, c.doubleBuffer);
        EXPECT_EQ(format.DepthBits, 24);
        EXPECT_EQ(format.StencilBits, 8);
    }
}

TEST(OGLContext, SwapIntervalRule)
{
    struct Case {
        bool windowed, sync;
        int interval;
    };
    // All four combinations: waiting for the vertical blank needs both a format that is not
    // windowed and the request for it. A windowed format gets 0 whatever was asked.
    for (const Case& c :
         {Case{true, true, 0}, Case{true, false, 0}, Case{false, true, 1}, Case{false, false, 0}}) {
        OGL::ContextFormat format;
        format.Windowed = c.windowed;
        format.SyncToVBlank = c.sync;
        EXPECT_EQ(OGL::SwapInterval(format), c.interval) << c.windowed << c.sync;
    }
}

TEST(OGLContext, ErrorReportTexts)
{
    // A new record is unprobed, which stands apart from 1 for accepted and -1 for refused.
    Zenfa::GPU::GPUCaps unprobed(0);
    EXPECT_EQ(OGL::ErrorReportText(&unprobed, "Can't OGL::CreateContext->CreateContext", 0x500),
              "ERROR: Can't OGL::CreateContext->CreateContext[ 0x500 ]\n");
    // A null record is allowed, and an error code of 0 leaves out the bracket altogether.
    EXPECT_EQ(OGL::ErrorReportText(nullptr, "m", 0), "ERROR: m\n");
    Zenfa::GPU::GPUCaps failed(0);
    // The vendor is filled in on purpose: the card line depends on the state being 1 and not on
    // whether a name is known.
    failed.State = -1;
    failed.Vendor = "V";
    EXPECT_EQ(OGL::ErrorReportText(&failed, "m", 0x502), "ERROR: m[ 0x502 ]\n");

    Zenfa::GPU::GPUCaps probed(0);
    probed.State = 1;
    probed.Vendor = "Mesa";
    probed.Renderer = "llvmpipe";
    probed.Version = "4.5";
    EXPECT_EQ(OGL::ErrorReportText(&probed, "m", 0x500),
              "ERROR: m[ 0x500 ]\nVideocard: Mesa ( llvmpipe : 4.5 )\n");
    // A second code with letters pins down the number format, which is lower-case hexadecimal
    // without padding.
    EXPECT_EQ(OGL::ErrorReportText(&probed, "m", 0xabc),
              "ERROR: m[ 0xabc ]\nVideocard: Mesa ( llvmpipe : 4.5 )\n");

    // Without a current context there is no pending error; a probed record keeps the text.
    vftest::MessageCapture log;
    OGL::ReportError(&probed, "broken");
    EXPECT_EQ(probed.ErrorText, "ERROR: broken\nVideocard: Mesa ( llvmpipe : 4.5 )\n");
    // Reporting an error stores the text but does not turn an accepted card into a refused one.
    EXPECT_EQ(probed.State, 1);
    OGL::ReportError(&unprobed, "broken");
    // An unprobed record stays without a text, yet the message is still logged, as the second line
    // below shows.
    EXPECT_TRUE(unprobed.ErrorText.isEmpty());
    const std::vector<QString> lines = log.texts("default", QtCriticalMsg);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], probed.ErrorText);
    EXPECT_EQ(lines[1], "ERROR: broken\n");
}

TEST(OGLContext, ScreenModes)
{
    struct Case {
        int depth;
        int r, g, b, a;
        bool logged;
    };
    const QRect geometry(0, 0, 1280, 1024);
    // Depths 30 and 8 have no known channel split: they are logged and leave the channels at 0,
    // while the mode still carries the size and the depth that were passed in.
    for (const Case& c :
         {Case{32, 8, 8, 8, 8, false}, Case{24, 8, 8, 8, 0, false}, Case{16, 5, 6, 5, 0, false},
          Case{30, 0, 0, 0, 0, true}, Case{8, 0, 0, 0, 0, true}}) {
        vftest::MessageCapture log;
        const OGL::ScreenMode mode = OGL::ScreenModeFor(geometry, c.depth, 1);
        EXPECT_EQ(mode.Width, 1280);
        EXPECT_EQ(mode.Height, 1024);
        EXPECT_EQ(mode.ColorBpp, c.depth);
        EXPECT_EQ(mode.Red, c.r);
        EXPECT_EQ(mode.Green, c.g);
        EXPECT_EQ(mode.Blue, c.b);
        EXPECT_EQ(mode.Alpha, c.a);
        const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], QStringLiteral("Invalid ColorBpp:%1 for screenNum: 1\n").arg(c.depth));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }

    struct ScreenCase {
        int asked, count, primary, used;
        bool logged;
    };
    // Valid numbers run from 0 to count - 1, so 2 of 2 is already out of range. Both -1 and an
    // invalid number end at the primary screen, but only the invalid one is logged: -1 is the
    // regular way to ask for it.
    for (const ScreenCase& c :
         {ScreenCase{-1, 2, 1, 1, false}, ScreenCase{1, 2, 0, 1, false}, ScreenCase{5, 2, 0, 0, true},
          ScreenCase{2, 2, 1, 1, true}, ScreenCase{-3, 2, 0, 0, true}}) {
        vftest::MessageCapture log;
        EXPECT_EQ(OGL::ResolveScreenNumber(c.asked, c.count, c.primary), c.used) << c.asked;
        const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0],
                      QStringLiteral("Invalid screenNum: %1, switch to parimary screenNum\n").arg(c.asked));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST(OGLContext, ScreenModeOfTheDesktop)
{
    app();
    const OGL::ScreenMode mode = OGL::GetScreenMode(-1);
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // Compared with what Qt reports and not with fixed numbers, because the size of the offscreen
    // screen is up to the platform plugin.
    EXPECT_EQ(mode.Width, primary->geometry().width());
    EXPECT_EQ(mode.Height, primary->geometry().height());
    EXPECT_EQ(mode.ColorBpp, primary->depth());
}

TEST(OGLContext, ContextWithoutNativeContext)
{
    OGL::Context context(OGL::ContextFormat(), nullptr);
    // Both values describe a context that has not drawn yet: the state reset is still due and the
    // drawable has to be brought up to date.
    EXPECT_EQ(context.ResetPending, 2);
    EXPECT_TRUE(context.NeedsUpdate);
    EXPECT_FALSE(context.Painting);
    EXPECT_FALSE(context.Released);
    EXPECT_TRUE(context.MonotoneCache.IsEmpty());

    // Painting is refused without a native context, and Painting must stay false, or a later check
    // would take the context for one in the middle of a frame.
    EXPECT_FALSE(context.BeginPaint());
    EXPECT_FALSE(context.Painting);
    // Ending a paint that never began must do nothing, even when asked to present.
    context.EndPaint(true);
    EXPECT_FALSE(context.Painting);

    // Written straight into the format, so that the first SetSize sees an unchanged size and the
    // second differs in height alone.
    context.Format.Width = 100;
    context.Format.Height = 50;
    context.NeedsUpdate = false;
    context.SetSize(100, 50);
    EXPECT_FALSE(context.NeedsUpdate);
    context.SetSize(100, 51);
    EXPECT_TRUE(context.NeedsUpdate);
    EXPECT_EQ(context.Format.Height, 51);
    context.NeedsUpdate = false;
    context.MarkNeedsUpdate();
    EXPECT_TRUE(context.NeedsUpdate);
}

struct StackStep {
    char op; // 'm' make current, 'd' done current
    // 'A' or 'B'; any other character, such as '0', stands for a null context.
    char context;
    std::string after; // the stack bottom to top, "A2 B1"
};

// Writes each entry as its letter and count, so A made current twice and then B reads "A1 B1". A
// context that is neither of the two appears as '?' and fails the comparison.
std::string describeStack(OGL::Context* a, OGL::Context* b)
{
    std::string out;
    for (const OGL::ContextStackEntry& e : OGL::ContextStackEntries()) {
        if (!out.empty())
            out += ' ';
        out += e.context == a ? 'A' : e.context == b ? 'B' : '?';
        out += std::to_string(e.count);
    }
    return out;
}

TEST(OGLContext, ContextStackSequences)
{
    struct Sequence {
        const char* name;
        std::vector<StackStep> steps;
    };
    // Making another context current takes one level off the top entry before adding its own: A1
    // then B gives B1, A2 then B gives A1 B1. Null takes a level and adds none, so A2 goes to A1
    // and then to nothing. A done for a context that is not on top changes nothing.
    const std::vector<Sequence> sequences = {
        {"nested on one context", {{'m', 'A', "A1"}, {'m', 'A', "A2"}, {'d', 'A', "A1"}, {'d', 'A', ""}}},
        {"A once, then B replaces it", {{'m', 'A', "A1"}, {'m', 'B', "B1"}, {'d', 'B', ""}}},
        {"A twice, then B nests one level",
         {{'m', 'A', "A1"}, {'m', 'A', "A2"}, {'m', 'B', "A1 B1"}, {'d', 'B', "A1"}, {'d', 'A', ""}}},
        {"done of a context not on top", {{'m', 'A', "A1"}, {'d', 'B', "A1"}, {'d', 'A', ""}}},
        {"done on an empty stack",
         {{'d', 'A', ""}, {'m', 'B', "B1"}, {'m', 'B', "B2"}, {'d', 'B', "B1"}, {'d', 'B', ""}}},
        {"null replaces one level", {{'m', 'A', "A1"}, {'m', 'A', "A2"}, {'m', '0', "A1"}, {'m', '0', ""}}},
    };
    // Neither has a native context, so the sequences test the bookkeeping alone. Both are shared
    // by all sequences.
    OGL::Context a(OGL::ContextFormat(), nullptr);
    OGL::Context b(OGL::ContextFormat(), nullptr);
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // The stack is global and outlives a sequence, so leftovers would distort every later
        // step. For this reason each sequence in the table ends with an empty stack.
        ASSERT_TRUE(OGL::ContextStackEntries().empty());
        int index = 0;
        for (const StackStep& step : sequence.steps) {
            OGL::Context* c = step.context == 'A' ? &a : step.context == 'B' ? &b : nullptr;
            if (step.op == 'm')
                OGL::MakeCurrent(c);
            else
                OGL::DoneCurrent(c);
            EXPECT_EQ(describeStack(&a, &b), step.after) << "step " << index;
            OGL::Context* top =
                OGL::ContextStackEntries().empty() ? nullptr : OGL::ContextStackEntries().back().context;
            // Checked after each step, so the reported current context cannot drift from the top
            // entry; on an empty stack it must be null.
            EXPECT_EQ(OGL::CurrentContext(), top);
            ++index;
        }
    }
}

TEST(OGLContext, ADestroyedContextLeavesNoEntryOnTheStack)
{
    // Nested on the top, and below another context's level: neither may outlive the context.
    OGL::Context b(OGL::ContextFormat(), nullptr);
    {
        OGL::Context a(OGL::ContextFormat(), nullptr);
        OGL::MakeCurrent(&a);
        OGL::MakeCurrent(&a);
        // Leaves A1 below B1, since the switch uses up one of A's two levels. The end of the block
        // then destroys a context that is not on top.
        OGL::MakeCurrent(&b);
        ASSERT_EQ(OGL::ContextStackEntries().size(), 2u);
    }
    // Only the lower entry is gone and B stays current. An entry left behind would point to a
    // destroyed object and be made current by the next done.
    ASSERT_EQ(OGL::ContextStackEntries().size(), 1u);
    EXPECT_EQ(OGL::CurrentContext(), &b);
    // Empties the stack, so the second half starts clean with A as the only entry.
    OGL::DoneCurrent(&b);
    {
        OGL::Context a(OGL::ContextFormat(), nullptr);
        OGL::MakeCurrent(&a);
        // A count of 2, so the destructor has to remove the whole entry and not just one level.
        OGL::MakeCurrent(&a);
    }
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
}

} // namespace
