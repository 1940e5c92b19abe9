#pragma once
// Which groups of formats the registry creates. Each switch is a constant of the build; a
// switched-off group is not created, whether or not its code is part of the build (a group that is
// built and tested while its switch is off is created by a registry made with its switch on).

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
