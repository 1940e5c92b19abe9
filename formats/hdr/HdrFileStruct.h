#pragma once
// The stream of a Radiance picture and the values of its header: the signature line
// "#?RADIANCE\n", header lines up to an empty one, the resolution line and the scanlines of RGBE
// pixels (three mantissas sharing one exponent biased by 128), flat or run-length coded.
//
// The resolution line's first token names the axis that steps from scanline to scanline, its
// third the axis along a scanline; the eight forms are the EXIF orientations 1-8 of the stored
// raster, whose rows are the scanlines.

#include "colour/cProfile.h"
#include "formats/BaseReadWrite.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class ContainerNode;

class HdrFileStruct : public BaseReadWrite {
public:
    // Big-endian; the resolutions start at the screen resolution.
    explicit HdrFileStruct(QIODevice* device);

    // The header lines into the child container "IFD0" of tree (one data node a key, the last
    // line of a name winning); "FORMAT", "EXPOSURE" and "PRIMARIES" also set their fields. A
    // header without its empty line throws "Read error!".
    void ReadHeader(ContainerNode& tree);
    // An RGB profile with the sRGB curve from primaries that differ from the standard ones by
    // more than 0.002 (rounded in thousandths); the argument is untouched otherwise.
    void MakeProfile(Zenfa::CMM::cProfile::ptr_t& profile) const;
    // False for a line of none of the eight forms or with a size that is no number; a size that
    // is not positive or exceeds the pixel limit throws "Damaged file!" or "Image is too large!".
    bool ReadResolution();
    // Flat data when the rest of the file is exactly the pixels' 4 bytes each, else run-length
    // data when it starts with 2, 2, else the pass-through codec. A claim the rest cannot hold
    // (4 bytes a pixel; run-length: per scanline its 4 header bytes and 2 bytes for every 127
    // values of each component) throws "Read error!" before any plane is made.
    void SelectCodec();
    // Every step-th pixel of every step-th scanline into a new RGBA float plane, tone-corrected,
    // turned to the display orientation, alpha 1. The caller's plane changes only on success.
    void ReadImage(Zenfa::DataStorage::PixelPlane& plane, uint32_t step,
                   Zenfa::DataStorage::ProgressData* progress);
    // The whole image and a preview reduced by PreviewFactor(limit) in one pass, both corrected
    // with the whole image's values.
    void ReadImageWithPreview(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane& preview,
                              uint32_t limit, Zenfa::DataStorage::ProgressData* progress);
    // The plane's red, green and blue as run-length scanlines (the plane must be RGB).
    void WriteImage(const Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::ProgressData* progress);

    // 1 when L / 2 and S / 2 are both below limit, else 2 when L / 4 and S / 4 are, else 4 when
    // L / 8 and S / 8 are, else 8 (L, S: the stored raster's scanline length and count).
    uint32_t PreviewFactor(uint32_t limit) const;
    uint32_t ScanlineLength() const { return orientation <= 4 ? width : height; }
    uint32_t ScanlineCount() const { return orientation <= 4 ? height : width; }

    // The child container of that name, added to the tree when it has none.
    static ContainerNode& ChildContainer(ContainerNode& tree, const QByteArray& name);

    // (mantissa + 0.5) x 2^(e - 136) each, black for e = 0.
    static void FromRgbe(const uint8_t* rgbe, float* rgb);
    // The largest component split into a fraction f in 0.5..1 and an exponent e; each positive
    // component times f x 255.9999 / max, truncated, and e + 128. A largest component not above
    // 1e-32 gives 0, 0, 0, 0. NaN counts as 0 and components beyond the largest RGBE value
    // saturate to it, so no value wraps into the exponent byte.
    static void ToRgbe(const float* rgb, uint8_t* rgbe);

    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = 1;
    double xResolution;
    double yResolution;
    uint32_t resolutionUnit = 2;
    bool xyze = false;
    double exposure = 0.0;
    // Red, green, blue and white, each x, y, Y.
    float primaries[4][3];
    // Off only for readers that want the converted values before the correction.
    bool correctTones = true;

private:
    QByteArray readLine();
    void finish(Zenfa::DataStorage::PixelPlane& plane, bool correct, float low, float mid, float high) const;
};

} // namespace Zenfa::Document::FileFormat
