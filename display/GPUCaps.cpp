/*
 * Probes the video card of a screen and decides whether the image display can run on it.
 * GetCapsForScreen hands out one record per screen, Probe fills it through a temporary context,
 * and JudgeVideoCard must come after Probe because it reads the fields Probe wrote. Probe relies
 * on LoadExtensions, which walks a static table of extension names and stores the driver's
 * addresses in pointers shared by the whole process. The format table serves both the probe and
 * code that uploads textures. A refusal ends up in the record as translated text with state -1,
 * and in the log in English.
 */
#include "display/GPUCaps.h"

#include "display/DisplayLog.h"
#include "display/OGLContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QScreen>
#include <QSettings>

#include <cstring>
#include <map>
#include <mutex>

namespace {

// One upload format: the first three fields are what glTexImage2D takes as internal format, format
// and type. The alpha field exists because those three can't tell a format with meaningful alpha
// from one without.
struct FormatRow {
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum type;
    int bytesPerPixel;
    bool alpha;
};

// Indexed directly by the TextureFormat code, so the row order must follow TextureFormatCode. Rows
// 6 and 7 are the same to OpenGL and differ only in the alpha flag.
constexpr FormatRow kFormats[8] = {
    {0x803C, 0x1906, 0x1401, 1, true},  // GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE
    {0x8040, 0x1909, 0x1401, 1, false}, // GL_LUMINANCE8, GL_LUMINANCE
    {0x8045, 0x190A, 0x1401, 2, true},  // GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA
    {0x1907, 0x1907, 0x8363, 2, false}, // GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5
    {0x8057, 0x80E1, 0x8366, 2, true},  // GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV
    {0x8056, 0x80E1, 0x8365, 2, true},  // GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV
    {0x8058, 0x80E1, 0x8367, 4, false}, // GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV
    {0x8058, 0x80E1, 0x8367, 4, true},
};

} // namespace

// Copies one table row into the four output references; they are written only for a code from 0 to
// 7.
void TextureFormatInfo(TextureFormat format, GLint& internalFormat, GLenum& pixelFormat, GLenum& type,
                       int& bytesPerPixel)
{
    // The code is a plain int, so negative values are tested too. qFatal does not return, which
    // keeps the table read below in range.
    if (format < 0 || format >= 8)
        qFatal("unknown the texture format: %d\n", format);
    const FormatRow& row = kFormats[format];
    internalFormat = row.internalFormat;
    pixelFormat = row.pixelFormat;
    type = row.type;
    bytesPerPixel = row.bytesPerPixel;
}

// The result is in bytes, not bits: format 2 gives 2 and format 7 gives 4. Unlike
// TextureFormatInfo, it accepts TF_None and answers 0.
int TextureFormatBpp(TextureFormat format)
{
    return format >= 0 && format < 8 ? kFormats[format].bytesPerPixel : 0;
}

// Format 6 gives false and format 7 true, although both take 4 bytes per pixel; a code outside the
// table gives false.
bool TextureFormatHasAlpha(TextureFormat format)
{
    return format >= 0 && format < 8 && kFormats[format].alpha;
}

namespace OGL {

// Each pointer stays null until LoadExtension stores an address in it, which happens only if the
// probe's mask holds the extension's bit and the card lists its name. Of the rows in
// RequiredExtensions, only bits 7 and 25 have entry points, so a probe with that mask leaves the
// blend, secondary colour, compression and combiner pointers null.
PFNGLBLENDCOLOREXTPROC glBlendColorEXT = nullptr;
PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT = nullptr;
PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT = nullptr;
PFNGLSECONDARYCOLOR3FEXTPROC glSecondaryColor3fEXT = nullptr;
PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT = nullptr;
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV = nullptr;
PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV = nullptr;
PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV = nullptr;
PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV = nullptr;
PFNGLTEXTURERANGEAPPLEPROC glTextureRangeAPPLE = nullptr;
PFNGLGETTEXPARAMETERPOINTERVAPPLEPROC glGetTexParameterPointervAPPLE = nullptr;

namespace {

// Pairs a driver function's name with the address of the pointer variable that receives it.
struct EntryPoint {
    const char* name;
    ProcAddress* target;
};

// F is deduced from the variable, so the table can list pointers of different signatures without a
// cast at each row. The reference matters: the row has to hold the address of the namespace
// variable, not of a copy.
template <class F> EntryPoint entry(const char* name, F& pointer)
{
    // Every target is a plain function pointer; the table stores them under one type.
    return {name, reinterpret_cast<ProcAddress*>(&pointer)};
}

// The bit is the position in the masks and matches GPUCaps' ExtensionBit. An empty entryPoints
// list means that finding the name is enough.
struct ExtensionRow {
    int bit;
    const char* name;
    std::vector<EntryPoint> entryPoints;
};

// The table is built on the first call and then shared. Bits 20 to 24 have no row, so rows must be
// searched by their bit and not indexed by it.
const std::vector<ExtensionRow>& extensionRows()
{
    static const std::vector<ExtensionRow> rows = {
        {0, "GL_NV_blend_square", {}},
        {1, "GL_EXT_blend_color", {entry("glBlendColorEXT", glBlendColorEXT)}},
        {2, "GL_EXT_blend_minmax", {entry("glBlendEquationEXT", glBlendEquationEXT)}},
        {3, "GL_EXT_blend_subtract", {}},
        {4,
         "GL_EXT_secondary_color",
         {entry("glSecondaryColorPointerEXT", glSecondaryColorPointerEXT),
          entry("glSecondaryColor3fEXT", glSecondaryColor3fEXT),
          entry("glSecondaryColor3fvEXT", glSecondaryColor3fvEXT)}},
        {5, "GL_EXT_bgra", {}},
        {6, "GL_EXT_abgr", {}},
        {7,
         "GL_ARB_multitexture",
         {entry("glActiveTextureARB", glActiveTextureARB),
          entry("glClientActiveTextureARB", glClientActiveTextureARB),
          entry("glMultiTexCoord1fARB", glMultiTexCoord1fARB),
          entry("glMultiTexCoord1fvARB", glMultiTexCoord1fvARB),
          entry("glMultiTexCoord2fARB", glMultiTexCoord2fARB),
          entry("glMultiTexCoord2fvARB", glMultiTexCoord2fvARB),
          entry("glMultiTexCoord3fARB", glMultiTexCoord3fARB),
          entry("glMultiTexCoord3fvARB", glMultiTexCoord3fvARB),
          entry("glMultiTexCoord4fARB", glMultiTexCoord4fARB),
          entry("glMultiTexCoord4fvARB", glMultiTexCoord4fvARB)}},
        {8,
         "GL_ARB_texture_compression",
         {entry("glCompressedTexImage3DARB", glCompressedTexImage3DARB),
          entry("glCompressedTexImage2DARB", glCompressedTexImage2DARB),
          entry("glCompressedTexImage1DARB", glCompressedTexImage1DARB),
          entry("glCompressedTexSubImage3DARB", glCompressedTexSubImage3DARB),
          entry("glCompressedTexSubImage2DARB", glCompressedTexSubImage2DARB),
          entry("glCompressedTexSubImage1DARB", glCompressedTexSubImage1DARB),
          entry("glGetCompressedTexImageARB", glGetCompressedTexImageARB)}},
        {9, "GL_ARB_texture_border_clamp", {}},
        {10, "GL_SGIS_generate_mipmap", {}},
        {11, "GL_EXT_texture_filter_anisotropic", {}},
        {12, "GL_EXT_texture_env_add", {}},
        {13, "GL_EXT_texture_env_dot3", {}},
        {14, "GL_ARB_texture_env_dot3", {}},
        {15, "GL_ARB_texture_env_combine", {}},
        {16, "GL_EXT_texture_env_combine", {}},
        {17, "GL_ATI_texture_env_combine3", {}},
        {18, "GL_NV_texture_env_combine4", {}},
        {19,
         "GL_NV_register_combiners",
         {entry("glCombinerParameterfvNV", glCombinerParameterfvNV),
          entry("glCombinerParameterivNV", glCombinerParameterivNV),
          entry("glCombinerParameterfNV", glCombinerParameterfNV),
          entry("glCombinerParameteriNV", glCombinerParameteriNV),
          entry("glCombinerInputNV", glCombinerInputNV), entry("glCombinerOutputNV", glCombinerOutputNV),
          entry("glFinalCombinerInputNV", glFinalCombinerInputNV),
          entry("glGetCombinerInputParameterfvNV", glGetCombinerInputParameterfvNV),
          entry("glGetCombinerInputParameterivNV", glGetCombinerInputParameterivNV),
          entry("glGetCombinerOutputParameterfvNV", glGetCombinerOutputParameterfvNV),
          entry("glGetCombinerOutputParameterivNV", glGetCombinerOutputParameterivNV),
          entry("glGetFinalCombinerInputParameterfvNV", glGetFinalCombinerInputParameterfvNV),
          entry("glGetFinalCombinerInputParameterivNV", glGetFinalCombinerInputParameterivNV)}},
        {25,
         "GL_APPLE_texture_range",
         {entry("glTextureRangeAPPLE", glTextureRangeAPPLE),
          entry("glGetTexParameterPointervAPPLE", glGetTexParameterPointervAPPLE)}},
    };
    // Returning a reference is fine here because the static table lives until the process ends.
    return rows;
}

} // namespace

// Steps through the string token by token instead of using a substring search, since one
// extension's name can be the beginning of another's. A null name or a null string counts as a
// miss.
bool HasExtension(const char* name, const char* extensions, bool quiet)
{
    if (name && extensions) {
        const std::size_t length = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            while (*p == ' ')
                ++p;
            // The token is the run from p up to the next space or the terminator.
            const char* end = p;
            while (*end && *end != ' ')
                ++end;
            // Length is compared before content: looking for GL_EXT_texture (14 characters) does
            // not match the token GL_EXT_texture_env_add (22). The end > p test stops an empty
            // name from matching the empty token left after trailing spaces.
            if (end > p && static_cast<std::size_t>(end - p) == length && std::memcmp(p, name, length) == 0)
                return true;
            // Here end is at a space or at the terminator, so the next round either skips the
            // spaces or ends the loop.
            p = end;
        }
    }
    if (!quiet)
        qCCritical(Zenfa::GPU::dataViewLog()).noquote()
            << QStringLiteral("OGL extention '%1' not found\n").arg(QString::fromUtf8(name ? name : ""));
    return false;
}

// Needs a current context, because the addresses come from its driver. True means that the name is
// listed and that each entry point of the row was resolved.
bool LoadExtension(int bit, const char* extensions, bool quiet)
{
    for (const ExtensionRow& row : extensionRows()) {
        if (row.bit != bit)
            continue;
        if (!HasExtension(row.name, extensions, quiet))
            return false;
        // Pointers stored before a missing one keep their addresses, so the returned result, not a
        // single non-null pointer, tells that the whole row is usable. A row without entry points
        // falls straight through to true.
        for (const EntryPoint& point : row.entryPoints) {
            *point.target = GetProcAddress(point.name);
            if (!*point.target)
                return false;
        }
        return true;
    }
    return false;
}

// Returns a subset of mask: a bit is set only if it was asked for and its row loaded completely.
std::uint32_t LoadExtensions(const char* extensions, std::uint32_t mask)
{
    std::uint32_t found = 0;
    // A bit outside the mask is neither looked up nor logged, so its absence can't be told from a
    // card that lacks the extension.
    auto test = [&](int bit, bool quiet) {
        if ((mask & (1u << bit)) && LoadExtension(bit, extensions, quiet))
            found |= 1u << bit;
    };
    // The order of this list is the order of the log lines for missing extensions.
    for (int bit : {25, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        test(bit, false);
    // Either combine extension will do: each is looked up quietly unless both are asked for, and
    // only the absence of both is worth a line of its own.
    const bool both = (mask & (1u << 15)) && (mask & (1u << 16));
    // RequiredExtensions holds bits 15 and 16, so with that mask each missing one is logged, and
    // the summary line follows if neither was found. With only one of the two in the mask, its
    // absence leaves no line.
    test(16, !both);
    test(15, !both);
    if (both && !(found & ((1u << 15) | (1u << 16))))
        qCCritical(Zenfa::GPU::dataViewLog(), "OGL extention XXX_texture_env_combine not found\n");
    for (int bit : {12, 13, 14, 17, 18, 19})
        test(bit, false);
    return found;
}

} // namespace OGL

namespace Zenfa::GPU {

// Only stores the two values; logging is left to the caller.
void GPUCaps::SetError(const QString& text, std::int32_t state)
{
    ErrorText = text;
    State = state;
}

// Clears the record's texts and format flags, then fills them from a context that lives only for
// this call. False means that no usable context, OpenGL 1.3 functions or extension string was
// available; whether the card is good enough is left to JudgeVideoCard.
bool GPUCaps::Probe(std::uint32_t mask)
{
    // The state is set to failed first, so each early return below leaves -1 behind and
    // GPUWidget::CheckVideoCard does not probe the same screen again.
    State = -1;
    Version.clear();
    Vendor.clear();
    Renderer.clear();
    ErrorText.clear();
    for (bool& flag : FormatSupported)
        flag = false;

    // The OpenGL calls below run on this context, so it has to stay in scope until the last of
    // them.
    OGL::TempContext temp(Screen);
    if (!temp.NativeContext())
        return false;
    // Qt returns null when the context can't provide the 1.3 functions, and the probe then ends
    // with Version still empty.
    auto* gl = temp.NativeContext()->versionFunctions<QOpenGLFunctions_1_3>();
    if (!gl)
        return false;
    // A null answer from glGetString becomes an empty string, which JudgeVideoCard treats as no
    // accelerator found.
    auto text = [&](GLenum name) {
        return QString::fromUtf8(reinterpret_cast<const char*>(gl->glGetString(name)));
    };
    // Filled before the extension string is checked, so that a failure there can still name the
    // card in the message.
    Version = text(GL_VERSION);
    Vendor = text(GL_VENDOR);
    Renderer = text(GL_RENDERER);

    const char* extensions = reinterpret_cast<const char*>(gl->glGetString(GL_EXTENSIONS));
    if (!extensions) {
        qCCritical(dataViewLog(), "Problems getting GL extension string using glGetString\n");
        return false;
    }
    // Kept in a local variable until the end, so Extensions changes only when the probe succeeds.
    const std::uint32_t found = OGL::LoadExtensions(extensions, mask);
    // The limits are read after the rows rather than between them: the reads log nothing, so the
    // order of the log lines is the same.
    GLint value = -1;
    // If the query writes nothing, value stays -1 and the size check in JudgeVideoCard refuses the
    // card.
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    MaxTextureSize = value;
    // Without the multitexture extension there is one unit, which is below the two that
    // JudgeVideoCard demands.
    TextureUnits = 1;
    if (found & (1u << EXT_ARB_multitexture)) {
        value = -1;
        gl->glGetIntegerv(0x84E2 /* GL_MAX_TEXTURE_UNITS_ARB */, &value);
        TextureUnits = value;
    }

    // Asks the driver about each format through the proxy target, which checks the parameters
    // without storing an image; that is why the pixel pointer can be null.
    for (int format = 0; format < 8; ++format) {
        // Its parameters equal those of TF_32BGRA, so a test would tell nothing new; its flag
        // stays false from the reset above.
        if (format == TF_32BGRX)
            continue;
        GLint internalFormat;
        GLenum pixelFormat, type;
        int bpp;
        TextureFormatInfo(format, internalFormat, pixelFormat, type, bpp);
        gl->glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, 16, 16, 0, pixelFormat, type, nullptr);
        GLint width = 0;
        gl->glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        // A proxy texture the driver refuses reports a width of 0, while an accepted one reports
        // the 16 asked for.
        FormatSupported[format] = width != 0;
    }
    // Refused proxies may leave errors behind; the temporary context goes away, but a bounded
    // drain keeps a lost context from looping.
    for (int i = 0; i < 16 && gl->glGetError() != GL_NO_ERROR; ++i) {
    }
    // Has to follow the format loop, because it clears flags that the loop may have set.
    ApplyRendererRules();

    // The card is only provisionally accepted here: JudgeVideoCard may still turn the state into
    // -1.
    State = 1;
    Extensions = found;
    return true;
}

// Reads only Renderer and changes only three format flags. The whole name has to match apart from
// case, so "GENERIC" qualifies but a longer name that contains the word does not.
void GPUCaps::ApplyRendererRules()
{
    if (Renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        FormatSupported[TF_8A] = FormatSupported[TF_8L] = FormatSupported[TF_16LA] = false;
}

namespace {

// The map holds a counted reference to each record, which keeps the raw pointers given out by
// GetCapsForScreen valid.
struct Registry {
    std::mutex creation;
    std::map<int, IntrusivePtr<GPUCaps>> records;
};

Registry& registry()
{
    // Created on first use under the language's one-time guard; the records themselves are used
    // by the GUI thread only.
    static Registry instance;
    return instance;
}

} // namespace

// The returned pointer is borrowed: the registry keeps its reference and the caller must not
// delete the record. A new record has state 0 until someone probes it.
GPUCaps* GetCapsForScreen(int screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // indexOf gives -1 when the primary screen is not in the list, and the first position is used
    // instead.
    int primary = screens.indexOf(QGuiApplication::primaryScreen());
    if (primary < 0)
        primary = 0;
    // The number is resolved before the lookup, so that -1 and the primary screen's own index lead
    // to the same record and the card is not probed twice.
    const int number = OGL::ResolveScreenNumber(screen, screens.size(), primary);
    Registry& r = registry();
    auto it = r.records.find(number);
    if (it == r.records.end())
        it = r.records.emplace(number, IntrusivePtr<GPUCaps>(new GPUCaps(number))).first;
    return it->second.get();
}

// Reads the address from the settings on each call; without that setting the sentence is built
// with an empty address.
QString SupportLine()
{
    const QString address = QSettings().value(QStringLiteral("Support/EMail")).toString();
    return QCoreApplication::translate(
               "Zenfa::GPU::GPUWidget",
               "\nPlease send the log file \"ZENFA.log\" to %1 so that we can help.\n")
        .arg(address);
}

// Builds two versions of the message side by side, English for the log and translated for the
// user, and collects every shortfall before refusing. With probed false it doesn't look at the
// limits and only picks a general failure text.
bool JudgeVideoCard(GPUCaps& caps, bool probed)
{
    // Must equal the context given to the QT_TRANSLATE_NOOP marks below, or the translations are
    // not found.
    const char* context = "Zenfa::GPU::GPUWidget";
    auto tr = [&](const char* text) { return QCoreApplication::translate(context, text); };
    // Built with one arg call, so a percent sign in a driver's string is not taken for a
    // placeholder of the next value.
    const QString card =
        caps.Version.isEmpty()
            ? QString()
            : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps.Vendor, caps.Renderer, caps.Version);
    QString logText;
    QString userText;
    if (probed) {
        const char* header =
            QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", "Videocard <%1> not supported required caps:\n");
        logText = QString::fromLatin1(header).arg(card);
        userText = tr(header).arg(card);
        bool refused = false;
        // The placeholder is filled before the line is appended, so the text gathered so far is
        // left alone. A size of 64 gives " Too small texture size: 64x64", as arg replaces both %1
        // marks.
        auto shortfall = [&](const char* line, const QString& value) {
            logText += QString::fromLatin1(line).arg(value);
            userText += tr(line).arg(value);
            refused = true;
        };
        // The extension names read the same in every language.
        auto missing = [&](const char* line) {
            logText += QString::fromLatin1(line);
            userText += QString::fromLatin1(line);
            refused = true;
        };
        // 128 is accepted and 64 refused; the -1 of an unanswered query is refused as well.
        if (caps.MaxTextureSize < 128)
            shortfall(QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", " Too small texture size: %1x%1\n"),
                      QString::number(caps.MaxTextureSize));
        if (caps.TextureUnits < 2)
            shortfall(QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", " Not enough blend stages: %1\n"),
                      QString::number(caps.TextureUnits));
        // This is the only format a card must support; refusal of the others does not matter here.
        if (!caps.FormatSupported[TF_32BGRA])
            shortfall(QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", " Not supported texture format: %1\n"),
                      QStringLiteral("32BGRA"));
        // A card without this extension also has its units set to 1 by Probe, so both lines appear
        // in the message.
        if (!(caps.Extensions & (1u << EXT_ARB_multitexture)))
            missing(" ARB_multitexture\n");
        // Either of the two combine extensions is enough.
        if (!(caps.Extensions & ((1u << EXT_ARB_texture_env_combine) | (1u << EXT_EXT_texture_env_combine))))
            missing(" XXX_texture_env_combine\n");
        // The drafted texts are dropped for an accepted card, leaving the state at 1 and the error
        // text empty after Probe.
        if (!refused)
            return true;
        // A card that has all the requested extensions but fails on a limit, such as a texture
        // size of 64, gets no request to send the log.
        if (caps.Extensions != RequiredExtensions)
            userText += SupportLine();
    } else {
        // A known version means that a context existed and a later step failed, so the card can be
        // named; otherwise there is nothing to name.
        if (!caps.Version.isEmpty()) {
            const char* header =
                QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", "Can't initialize hardware accelerator:\n");
            logText = QString::fromLatin1(header) + card;
            userText = tr(header) + card;
        } else {
            const char* header =
                QT_TRANSLATE_NOOP("Zenfa::GPU::GPUWidget", "No graphic 3d accelerator has been found.\n");
            logText = QString::fromLatin1(header);
            userText = tr(header);
        }
        userText += SupportLine();
    }
    // Stores the text that GPUWidget paints in place of the image. The state of -1 makes later
    // checks answer from the record.
    caps.SetError(userText, -1);
    qCCritical(dataViewLog()).noquote() << logText;
    return false;
}

} // namespace Zenfa::GPU
