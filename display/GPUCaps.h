#pragma once
// What the video card of a screen can do: one capability record per screen, filled once by
// probing the card with a temporary context, and the check that decides whether the image display
// can run on it. Also the texture formats the display uploads and the extension entry points.

#include "frame/RefCounted.h"

#include <QString>
#include <qopengl.h>

#include <cstdint>

// The eight texture formats the display uploads; 8 means none.
using TextureFormat = int;
enum TextureFormatCode : TextureFormat {
    TF_8A = 0,
    TF_8L = 1,
    TF_16LA = 2,
    TF_16RGB = 3,
    TF_16BGRA1555 = 4,
    TF_16BGRA4444 = 5,
    TF_32BGRX = 6, // no meaningful alpha byte
    TF_32BGRA = 7, // bytes blue, green, red, alpha: QColor::rgba on a little-endian machine
    TF_None = 8,
};

// The OpenGL internal format, format, type and bytes per pixel of a format; a format of 8 or
// more stops the process.
void TextureFormatInfo(TextureFormat format, GLint& internalFormat, GLenum& pixelFormat, GLenum& type,
                       int& bytesPerPixel);
// 0 for a format above 7.
int TextureFormatBpp(TextureFormat format);
bool TextureFormatHasAlpha(TextureFormat format);

namespace Zenfa::GPU {

// Bits of GPUCaps::Extensions, one per extension of the table the probe looks for.
enum ExtensionBit : int {
    EXT_NV_blend_square = 0,
    EXT_EXT_blend_color = 1,
    EXT_EXT_blend_minmax = 2,
    EXT_EXT_blend_subtract = 3,
    EXT_EXT_secondary_color = 4,
    EXT_EXT_bgra = 5,
    EXT_EXT_abgr = 6,
    EXT_ARB_multitexture = 7,
    EXT_ARB_texture_compression = 8,
    EXT_ARB_texture_border_clamp = 9,
    EXT_SGIS_generate_mipmap = 10,
    EXT_EXT_texture_filter_anisotropic = 11,
    EXT_EXT_texture_env_add = 12,
    EXT_EXT_texture_env_dot3 = 13,
    EXT_ARB_texture_env_dot3 = 14,
    EXT_ARB_texture_env_combine = 15,
    EXT_EXT_texture_env_combine = 16,
    EXT_ATI_texture_env_combine3 = 17,
    EXT_NV_texture_env_combine4 = 18,
    EXT_NV_register_combiners = 19,
    EXT_APPLE_texture_range = 25,
};

// The extensions the video-card check asks for: bits 0, 7, 9, 10, 15, 16 and 25.
constexpr std::uint32_t RequiredExtensions = 0x2018681;

class GPUCaps : public RefCounted<MultiThreadedLocks> {
public:
    explicit GPUCaps(int screen) : Screen(screen) {}

    void SetError(const QString& text, std::int32_t state);
    std::uint32_t GetExtensions() const { return Extensions; }
    // Fills the record on this screen's card, testing the extensions whose bits are in mask.
    bool Probe(std::uint32_t mask);
    // The renderer's quirks after a probe: a "Generic" renderer (any case) is the software
    // fall-back, whose 8-bit alpha and luminance formats are not used.
    void ApplyRendererRules();

    std::int32_t State = 0; // 0 not probed, 1 probed and accepted, -1 failed or refused
    std::int32_t Screen = 0;
    QString Version;
    QString Vendor;
    QString Renderer;
    std::int32_t MaxTextureSize = -1;
    std::int32_t TextureUnits = -1; // the blend stages
    bool FormatSupported[8] = {};
    std::uint32_t Extensions = 0;
    QString ErrorText; // the user-facing text of the last refusal or OpenGL error report
};

// The record of a screen (-1: the primary screen), created on first use; valid for the life of
// the process.
GPUCaps* GetCapsForScreen(int screen);

// Judges a record after its probe (probed: whether the probe succeeded): accepted cards return
// true; refusals set the record's error text (translated) and state -1 and log in English.
bool JudgeVideoCard(GPUCaps& caps, bool probed);
// The translated line asking to send the log file to the support address.
QString SupportLine();

} // namespace Zenfa::GPU

namespace OGL {

// Whole-token, case-sensitive lookup of name in a space-separated extension string; a miss is
// logged unless quiet.
bool HasExtension(const char* name, const char* extensions, bool quiet);
// The loader of one row of the extension table (by its bit): the name, then its entry points in
// order, stopping at the first one missing. False for a bit that names no extension.
bool LoadExtension(int bit, const char* extensions, bool quiet);
// The rows of mask in the probe's order, with the rule for the two combine rows; returns the bits
// of the rows found.
std::uint32_t LoadExtensions(const char* extensions, std::uint32_t mask);

// Entry points loaded by the probe, one set for the process. They shadow the driver's names in
// this namespace on purpose: call them as OGL::glActiveTextureARB.
extern PFNGLBLENDCOLOREXTPROC glBlendColorEXT;
extern PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT;
extern PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT;
extern PFNGLSECONDARYCOLOR3FEXTPROC glSecondaryColor3fEXT;
extern PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT;
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
extern PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB;
extern PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB;
extern PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB;
extern PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB;
extern PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB;
extern PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
extern PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB;
extern PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB;
extern PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB;
extern PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV;
extern PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV;
extern PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV;
extern PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV;
extern PFNGLCOMBINERINPUTNVPROC glCombinerInputNV;
extern PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV;
extern PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV;
extern PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV;
extern PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV;
extern PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV;
extern PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV;
extern PFNGLTEXTURERANGEAPPLEPROC glTextureRangeAPPLE;
extern PFNGLGETTEXPARAMETERPOINTERVAPPLEPROC glGetTexParameterPointervAPPLE;

} // namespace OGL
