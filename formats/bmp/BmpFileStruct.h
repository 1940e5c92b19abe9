#pragma once
// The stream of one load or save of a Windows bitmap: the file header, the info header and the
// palette, the row readers that turn stored rows into pixel planes, and the header writer. Every
// multi-byte field is little-endian. A BmpFileStruct lives for one call and is used by that
// call's thread only.

#include "colour/cProfile.h"
#include "formats/BaseReadWrite.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class BmpFileStruct : public BaseReadWrite {
public:
    // Blue, green, red, reserved: a palette entry as the file stores it.
    using PaletteEntry = std::array<uint8_t, 4>;

    static constexpr uint32_t ColorSpaceSRGB = 0x73524742;
    static constexpr uint32_t ColorSpaceEmbedded = 0x4D424544;

    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    // The file header at 0, then the info header and the palette.
    void ReadHeaders();
    // The info header at 14 by its layout, the masks that follow a small header of a bit-field
    // file, the palette; sets colorModel and sampleType. A header under 40 bytes has no layout of
    // its own here and fails with "Unsupported color space!".
    void ReadInfoHeader();
    // colorsUsed entries (2^bitCount when 0) at 14 + headerSize; "Read error!" when the file
    // cannot hold them.
    void ReadPalette();
    // A profile the header names: the built-in RGB profile for the sRGB type (its intent is left in
    // the intent field for the caller to put on the image's own copy), or the embedded profile.
    // False for any other header, and for an embedded profile that is beyond the file, larger
    // than the profile cap, or does not parse.
    bool ReadProfile(Zenfa::CMM::cProfile::ptr_t& profile);

    // Every step-th pixel of every step-th stored row into a new plane swapped into plane.
    void ReadImage(Zenfa::DataStorage::PixelPlane& plane, uint32_t step,
                   Zenfa::DataStorage::ProgressData* progress);
    // The whole image into plane and, in the same pass, into preview what ReadImage with the
    // reduction factor of limit would give.
    void ReadImageWithPreview(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane& preview,
                              uint32_t limit, Zenfa::DataStorage::ProgressData* progress);

    void ReadRows1Bit(Zenfa::DataStorage::PixelPlane& plane, uint32_t step, bool hasAlpha,
                      Zenfa::DataStorage::ProgressData* progress);
    void ReadRows4Bit(Zenfa::DataStorage::PixelPlane& plane, uint32_t step, bool hasAlpha,
                      Zenfa::DataStorage::ProgressData* progress);
    void ReadRows8To32Bit(Zenfa::DataStorage::PixelPlane& plane, uint32_t step, bool hasAlpha,
                          Zenfa::DataStorage::ProgressData* progress);
    void ReadRows1BitWithPreview(Zenfa::DataStorage::PixelPlane& plane,
                                 Zenfa::DataStorage::PixelPlane& preview, uint32_t f, bool hasAlpha,
                                 Zenfa::DataStorage::ProgressData* progress);
    void ReadRows4BitWithPreview(Zenfa::DataStorage::PixelPlane& plane,
                                 Zenfa::DataStorage::PixelPlane& preview, uint32_t f, bool hasAlpha,
                                 Zenfa::DataStorage::ProgressData* progress);
    void ReadRows8To32BitWithPreview(Zenfa::DataStorage::PixelPlane& plane,
                                     Zenfa::DataStorage::PixelPlane& preview, uint32_t f, bool hasAlpha,
                                     Zenfa::DataStorage::ProgressData* progress);

    // Both headers at the current position, by headerSize.
    void WriteHeaders();

    // The factor 8, 4, 2 or 1: the first whose reduced width or height still reaches limit.
    uint32_t ReductionFactor(uint32_t limit) const;
    // The image height: the magnitude of height, INT_MIN included.
    uint32_t Height() const { return height < 0 ? uint32_t(0) - uint32_t(height) : uint32_t(height); }
    // The padded bytes of one stored row.
    uint64_t StoredRowBytes() const;
    // The bytes of one stored row that hold pixels, without the padding.
    uint64_t LastRowPixelBytes() const;

    uint32_t colorModel = 0;
    int32_t sampleType = -1;

    uint16_t fileType = 0;
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    uint32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t xPelsPerMeter = 0;
    uint32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t colorSpaceType = 0;
    std::array<uint32_t, 9> endpoints{};
    uint32_t gammaRed = 0;
    uint32_t gammaGreen = 0;
    uint32_t gammaBlue = 0;
    uint32_t intent = 0;
    uint32_t profileData = 0;
    uint32_t profileSize = 0;
    uint32_t reserved = 0;

    std::vector<PaletteEntry> palette;

private:
    bool runLength() const { return compression == 1 || compression == 2; }
    // The run-length codec in use ran out of data inside a row.
    bool runLengthEnded() const;
    // Throws unless a plane of the header's size may be made and its rows read: the pixel limit,
    // a row the codecs can take, and (on a device of known size) rows that the file can hold.
    void checkDecodable();
    // The frame of every row reader; convert(storedRow, storedPixel, out) writes one output pixel.
    template <class Convert>
    void readRows(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane* preview,
                  uint32_t step, bool hasAlpha, Zenfa::DataStorage::ProgressData* progress,
                  Convert&& convert);
    // Plain 32-bit rows at full size: each stored row read straight into its band, which moves
    // into the channels as blue, green, red and alpha bytes with no conversion pass of its own.
    // Fills the alpha of plane and preview opaque when the rows held none (hasAlpha false) or, unless
    // the header gives an alpha mask, when every stored alpha byte was 0.
    void fillOpaque(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane* preview,
                    bool hasAlpha, bool alphaSeen) const;
    void readRowsBgra(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::ProgressData* progress);
    void dispatch(Zenfa::DataStorage::PixelPlane& plane, Zenfa::DataStorage::PixelPlane* preview,
                  uint32_t step, Zenfa::DataStorage::ProgressData* progress);
};

} // namespace Zenfa::Document::FileFormat
