#pragma once
// Which groups of formats the registry creates. Each switch is a constant of the build; a group
// switched off in this build may still be built (the native, PSD/PSB, HDR, SVG, ODI and PDF groups
// are) and is then created only by a registry given switches of its own.

namespace Zenfa::Document::FileFormat {

// PNG, BMP, JPEG, TIFF and WebP together.
bool rasterFormatsEnabled();
// The native layered document.
bool nativeFormatEnabled();
// PSD and PSB together.
bool psdFormatEnabled();
bool hdrFormatEnabled();
bool svgFormatEnabled();
bool odiFormatEnabled();
bool pdfFormatEnabled();

// The eight values the registry builder reads; the camera RAW switch is the product
// configuration's rawImportEnabled.
struct FormatSwitches {
    bool raster = false;
    bool native = false;
    bool psd = false;
    bool raw = false;
    bool hdr = false;
    bool svg = false;
    bool odi = false;
    bool pdf = false;

    // The switches of this build, each evaluated once.
    static FormatSwitches OfThisBuild();
};

} // namespace Zenfa::Document::FileFormat
