// Extension lookup, the extension rows, texture formats, the capability registry and the
// video-card check on records filled by hand, all without a display.

#include "display/GPUCaps.h"
#include "support/GLDisplay.h"
#include "support/QtApplication.h"
#include "support/QtPrint.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zenfa::GPU::GPUCaps;

namespace {

// For tests that need screens or user text. The extension and texture format tests run without an
// application.
QGuiApplication& app()
{
    return vftest::offscreenApplication<QGuiApplication>();
}

TEST(GPUCaps, HasExtensionMatchesWholeTokens)
{
    // A name of over 5000 characters, to show that a long token is neither cut short nor allowed
    // to hide the ones after it. The table keeps pointers into both strings, so they must outlive
    // it.
    const std::string longToken = "GL_" + std::string(5000, 'x');
    const std::string withLong = "GL_A " + longToken + " GL_B";
    struct Case {
        const char* name;
        const char* extensions;
        bool found;
    };
    // A name must equal a whole token, in the same case: GL_EXT_abg is not found inside
    // GL_EXT_abgr. Repeated spaces separate tokens without making an empty one, so the empty name
    // is never found, and a null list counts as having no extensions.
    for (const Case& c : {
             Case{"GL_EXT_abg", "GL_EXT_bgra GL_EXT_abgr", false},
             Case{"GL_EXT_abgr", "GL_EXT_bgra GL_EXT_abgr", true},
             Case{"GL_EXT_bgra", "GL_EXT_bgra GL_EXT_abgr", true},
             Case{"GL_EXT_bgr", "GL_EXT_bgra", false},
             Case{"GL_EXT_bgra", "GL_EXT_bgr", false},
             Case{"GL_EXT_BGRA", "GL_EXT_bgra", false},
             Case{"GL_B", "  GL_A   GL_B  ", true},
             Case{"GL_B", withLong.c_str(), true},
             Case{longToken.c_str(), withLong.c_str(), true},
             Case{"GL_A", "", false},
             Case{"GL_A", nullptr, false},
             Case{"", "GL_A  GL_B", false},
         }) {
        // The last argument keeps misses quiet. The null check is for the message, since a null
        // char pointer must not be streamed.
        EXPECT_EQ(OGL::HasExtension(c.name, c.extensions, true), c.found)
            << c.name << " in " << (c.extensions ? c.extensions : "(null)");
    }
}

TEST(GPUCaps, MissingExtensionIsLoggedUnlessQuiet)
{
    vftest::MessageCapture log;
    EXPECT_FALSE(OGL::HasExtension("GL_EXT_abg", "GL_EXT_bgra GL_EXT_abgr", true));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_FALSE(OGL::HasExtension("GL_EXT_abg", "GL_EXT_bgra GL_EXT_abgr", false));
    // A name that is found logs nothing even when not quiet, so the single line below belongs to
    // the miss before it.
    EXPECT_TRUE(OGL::HasExtension("GL_EXT_abgr", "GL_EXT_bgra GL_EXT_abgr", false));
    const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "OGL extention 'GL_EXT_abg' not found\n");
}

// The bits used in these tests follow this order: bit 0 is the first name, bit 9
// GL_ARB_texture_border_clamp, bit 15 GL_ARB_texture_env_combine and bit 16 its EXT form.
const char* kAllRowNames =
    "GL_NV_blend_square GL_EXT_blend_color GL_EXT_blend_minmax GL_EXT_blend_subtract GL_EXT_secondary_color "
    "GL_EXT_bgra GL_EXT_abgr GL_ARB_multitexture GL_ARB_texture_compression GL_ARB_texture_border_clamp "
    "GL_SGIS_generate_mipmap GL_EXT_texture_filter_anisotropic GL_EXT_texture_env_add "
    "GL_EXT_texture_env_dot3 "
    "GL_ARB_texture_env_dot3 GL_ARB_texture_env_combine GL_EXT_texture_env_combine "
    "GL_ATI_texture_env_combine3 "
    "GL_NV_texture_env_combine4 GL_NV_register_combiners GL_APPLE_texture_range";

TEST(GPUCaps, RowsWithoutTheirEntryPointsCountAsAbsent)
{
    // No context is current, so no entry point can be found: only the rows that load none count.
    vftest::MessageCapture log;
    // The mask asks for every bit. A row whose name is listed but whose functions cannot be found
    // is left out of the result without a log line.
    const std::uint32_t found = OGL::LoadExtensions(kAllRowNames, 0xFFFFFFFFu);
    std::uint32_t withoutEntryPoints = 0;
    for (int bit : {0, 3, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        withoutEntryPoints |= 1u << bit;
    EXPECT_EQ(found, withoutEntryPoints) << std::hex << found;
    EXPECT_TRUE(log.messages().empty());                       // the names were all there
    EXPECT_FALSE(OGL::LoadExtension(20, kAllRowNames, false)); // a bit that names no extension
}

TEST(GPUCaps, CombineRowsAreLoggedTogether)
{
    const char* withoutCombine = "GL_NV_blend_square GL_ARB_texture_border_clamp GL_SGIS_generate_mipmap";
    {
        vftest::MessageCapture log;
        const std::uint32_t found = OGL::LoadExtensions(withoutCombine, Zenfa::GPU::RequiredExtensions);
        // These three rows load no functions, so they are found even without a context.
        EXPECT_EQ(found, (1u << 0) | (1u << 9) | (1u << 10));
        const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
        const std::vector<QString> expected = {
            "OGL extention 'GL_APPLE_texture_range' not found\n",
            "OGL extention 'GL_ARB_multitexture' not found\n",
            "OGL extention 'GL_EXT_texture_env_combine' not found\n",
            "OGL extention 'GL_ARB_texture_env_combine' not found\n",
            "OGL extention XXX_texture_env_combine not found\n",
        };
        // Compared as a whole, so the order counts too. The summary line comes last and appears
        // because both combine rows were asked for and both are missing.
        EXPECT_EQ(lines, expected);
    }
    {
        // Only one of the two asked for: looked up quietly, no summary line.
        vftest::MessageCapture log;
        EXPECT_EQ(OGL::LoadExtensions(withoutCombine, 1u << 15), 0u);
        EXPECT_TRUE(log.messages().empty());
        // The result holds requested bits alone. One combine row is enough to avoid the summary,
        // though the missing one still gets its own line.
        EXPECT_EQ(OGL::LoadExtensions("GL_EXT_texture_env_combine", (1u << 15) | (1u << 16)), 1u << 16);
        EXPECT_TRUE(log.texts("lib.dv").size() == 1u); // the ARB row's own line, no summary
    }
}

TEST(GPUCaps, TextureFormatTable)
{
    struct Row {
        GLint internalFormat;
        GLenum format, type;
        int bpp;
        bool alpha;
    };
    // Indexed by format number. The last two rows share the same GL values and differ only in
    // alpha, so alpha cannot be worked out from the GL format.
    const Row rows[8] = {
        {0x803C, 0x1906, 0x1401, 1, true},  {0x8040, 0x1909, 0x1401, 1, false},
        {0x8045, 0x190A, 0x1401, 2, true},  {0x1907, 0x1907, 0x8363, 2, false},
        {0x8057, 0x80E1, 0x8366, 2, true},  {0x8056, 0x80E1, 0x8365, 2, true},
        {0x8058, 0x80E1, 0x8367, 4, false}, {0x8058, 0x80E1, 0x8367, 4, true},
    };
    for (int f = 0; f < 8; ++f) {
        // Cleared for each format, so a value left over from the previous one cannot pass for an
        // answer.
        GLint internalFormat = 0;
        GLenum format = 0, type = 0;
        int bpp = 0;
        TextureFormatInfo(f, internalFormat, format, type, bpp);
        EXPECT_EQ(internalFormat, rows[f].internalFormat) << f;
        EXPECT_EQ(format, rows[f].format) << f;
        EXPECT_EQ(type, rows[f].type) << f;
        EXPECT_EQ(bpp, rows[f].bpp) << f;
        EXPECT_EQ(TextureFormatBpp(f), rows[f].bpp) << f;
        EXPECT_EQ(TextureFormatHasAlpha(f), rows[f].alpha) << f;
    }
    // The two simple queries accept a number outside the table and answer 0 or false, whereas
    // TextureFormatInfo ends the process, as the next test shows.
    EXPECT_EQ(TextureFormatBpp(TF_None), 0);
    EXPECT_EQ(TextureFormatBpp(-1), 0);
    EXPECT_FALSE(TextureFormatHasAlpha(TF_None));
}

// GoogleTest runs suites whose name ends in DeathTest before the others. The statement dies in a
// child process, so the variables can stay unset: the call never returns to read them.
TEST(GPUCapsDeathTest, UnknownTextureFormatIsFatal)
{
    GLint internalFormat;
    GLenum format, type;
    int bpp;
    EXPECT_DEATH(TextureFormatInfo(TF_None, internalFormat, format, type, bpp),
                 "unknown the texture format: 8");
}

TEST(GPUCaps, RegistryKeepsOneRecordPerScreen)
{
    app();
    GPUCaps* primary = Zenfa::GPU::GetCapsForScreen(-1);
    ASSERT_NE(primary, nullptr);
    // State 0 means not probed yet, and -1 marks a limit still unknown. This holds as long as
    // nothing in the process has probed the primary screen before.
    EXPECT_EQ(primary->State, 0);
    EXPECT_EQ(primary->MaxTextureSize, -1);
    EXPECT_EQ(primary->TextureUnits, -1);
    EXPECT_EQ(primary->Extensions, 0u);
    EXPECT_EQ(Zenfa::GPU::GetCapsForScreen(primary->Screen), primary);
    vftest::MessageCapture log;
    // An unknown number gives the primary screen's record and not null, with one line in the log.
    // This needs a platform that has no screen 5.
    EXPECT_EQ(Zenfa::GPU::GetCapsForScreen(5), primary);
    const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Invalid screenNum: 5, switch to parimary screenNum\n");
}

// A record that passes the check. Tests then spoil one thing at a time, so a rejection can be
// traced to that change.
GPUCaps goodCard()
{
    GPUCaps caps(0);
    caps.State = 1;
    caps.Version = "2.1 Test";
    caps.Vendor = "Vendor";
    caps.Renderer = "Renderer";
    caps.MaxTextureSize = 4096;
    caps.TextureUnits = 4;
    for (bool& f : caps.FormatSupported)
        f = true;
    // Left unsupported on purpose: the unchanged record is still accepted, which shows that this
    // format is not required.
    caps.FormatSupported[TF_32BGRX] = false;
    // Exactly the required set. This matters for the user text, where an extra bit makes a
    // difference too.
    caps.Extensions = Zenfa::GPU::RequiredExtensions;
    return caps;
}

TEST(GPUCaps, VideoCardCheck)
{
    app();
    // Built from the vendor, renderer and version in goodCard, so the two have to be changed
    // together.
    const QString header = "Videocard < Vendor ( Renderer : 2.1 Test ) > not supported required caps:\n";
    const QString support = Zenfa::GPU::SupportLine();
    ASSERT_TRUE(support.startsWith('\n') && support.endsWith('\n'));
    ASSERT_TRUE(support.contains("ZENFA.log"));
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        void (*change)(GPUCaps&);
        // Whether the probe succeeded. When false, the message speaks of failed initialisation and
        // lists no shortfalls.
        bool probed;
        bool accepted;
        QString log;      // empty when nothing is logged
        bool supportLine; // the user text ends with it
    };
    // For a probed card that is rejected, the support line follows in the cases where Extensions
    // is not exactly the required set. A small texture size or too few blend stages alone do not
    // bring it.
    const std::vector<Case> cases = {
        {"all there", [](GPUCaps&) {}, true, true, {}, false},
        {"texture size 64", [](GPUCaps& c) { c.MaxTextureSize = 64; }, true, false,
         header + " Too small texture size: 64x64\n", false},
        {"only GL_NV_blend_square missing", [](GPUCaps& c) { c.Extensions &= ~1u; }, true, true, {}, false},
        {"no combine row", [](GPUCaps& c) { c.Extensions &= ~((1u << 15) | (1u << 16)); }, true, false,
         header + " XXX_texture_env_combine\n", true},
        {"EXT combine without ARB", [](GPUCaps& c) { c.Extensions &= ~(1u << 15); }, true, true, {}, false},
        {"one blend stage", [](GPUCaps& c) { c.TextureUnits = 1; }, true, false,
         header + " Not enough blend stages: 1\n", false},
        {"no 32BGRA", [](GPUCaps& c) { c.FormatSupported[TF_32BGRA] = false; }, true, false,
         header + " Not supported texture format: 32BGRA\n", false},
        {"every shortfall",
         [](GPUCaps& c) {
             c.MaxTextureSize = 127;
             c.TextureUnits = 0;
             c.FormatSupported[TF_32BGRA] = false;
             // Clears every required bit, yet just two extension lines are expected. The other
             // required extensions may be absent without being reported, as with
             // GL_NV_blend_square above.
             c.Extensions = 0;
         },
         true, false,
         header + " Too small texture size: 127x127\n Not enough blend stages: 0\n Not supported texture "
                  "format: 32BGRA\n"
                  " ARB_multitexture\n XXX_texture_env_combine\n",
         true},
        {"an optional extra extension found",
         [](GPUCaps& c) {
             // One bit more than required. The blend stage is still the only fault listed, but the
             // set now differs, so the support line is added.
             c.Extensions |= 1u << 19;
             c.TextureUnits = 1;
         },
         true, false, header + " Not enough blend stages: 1\n", true},
        {"probe failed after reading the version", [](GPUCaps& c) { c.State = -1; }, false, false,
         "Can't initialize hardware accelerator:\n Vendor ( Renderer : 2.1 Test ) ", true},
        {"no context at all",
         [](GPUCaps& c) {
             c.State = -1;
             // The empty version is what chooses this message. With a version present, the failed
             // probe above names the card instead.
             c.Version.clear();
         },
         false, false, "No graphic 3d accelerator has been found.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, because JudgeVideoCard writes the state and the error text
        // into it.
        GPUCaps caps = goodCard();
        c.change(caps);
        const std::int32_t stateBefore = caps.State;
        vftest::MessageCapture log;
        EXPECT_EQ(Zenfa::GPU::JudgeVideoCard(caps, c.probed), c.accepted);
        const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
        if (c.accepted) {
            EXPECT_TRUE(log.messages().empty());
            EXPECT_EQ(caps.State, stateBefore);
            EXPECT_TRUE(caps.ErrorText.isEmpty());
            continue;
        }
        // All shortfalls of a card are joined into one message, so there is a single line even
        // when several things are missing.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.log);
        // A rejection marks the record as failed, even if the probe itself had set the state to 1.
        EXPECT_EQ(caps.State, -1);
        // Without a translator the user text is the log text, with the support line when due.
        EXPECT_EQ(caps.ErrorText, c.supportLine ? c.log + support : c.log);
    }
}

TEST(GPUCaps, GenericRendererLosesTheEightBitFormats)
{
    app();
    for (const char* renderer : {"Generic", "GENERIC", "generic"}) {
        GPUCaps caps = goodCard();
        caps.Renderer = renderer;
        caps.ApplyRendererRules();
        EXPECT_FALSE(caps.FormatSupported[TF_8A]) << renderer;
        EXPECT_FALSE(caps.FormatSupported[TF_8L]) << renderer;
        EXPECT_FALSE(caps.FormatSupported[TF_16LA]) << renderer;
        EXPECT_TRUE(caps.FormatSupported[TF_16RGB]) << renderer;
        // The three formats taken away are not among the required ones, so the card is still
        // accepted.
        EXPECT_TRUE(Zenfa::GPU::JudgeVideoCard(caps, true)) << renderer;
    }
    GPUCaps other = goodCard();
    // The rule compares the whole renderer name, ignoring case. A longer name that merely starts
    // with the word keeps its formats.
    other.Renderer = "Generic Renderer";
    other.ApplyRendererRules();
    EXPECT_TRUE(other.FormatSupported[TF_8A]);
}

} // namespace
