#pragma once
// The save options of TIFF files. Settings under the record's group plus "/Tiff": "UsedAlpha",
// "UsedProfile", "UsedExif" (used bits 0x04, 0x08, 0x10), "Planar", "Quality", "Compression" and
// "Format"; the layout ("Division", tile size, "RowsPerStrip") is written back but computed afresh
// by every record from the image's size and sample size.

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsTiff : public FileSaveOptionsBase {
public:
    // colorModel 1 gray, 2 RGB, 3 CMYK, 4 Lab, 5 indexed (any other counts as RGB's four channels);
    // dataType the element type code of the samples saved.
    FileSaveOptionsTiff(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                        uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                        bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsTiff() override;

    void ReadSettings();
    void WriteSettings();

    // The compressions the panel offers.
    enum Choice : uint8_t {
        ChoiceNone = 0x01,
        ChoiceLZW = 0x02,
        ChoicePackBits = 0x04,
        ChoiceDeflate = 0x08,
        ChoiceJPEG = 0x10,
    };

    // JPEG quality, 0 to 100.
    uint32_t Quality = 100;
    // 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits.
    uint16_t Compression = 1;
    // 1 interleaved, 2 one plane per channel.
    uint16_t Planar = 1;
    // 0x4949 little-endian, 0x4D4D big-endian.
    uint32_t Format = 0x4949;
    // 0 one strip, 1 strips of RowsPerStrip rows, 2 tiles.
    uint32_t Division = 0;
    uint32_t TileWidth = 64;
    uint32_t TileHeight = 64;
    uint32_t RowsPerStrip = 20;
    uint8_t compressionChoices = 0x0F;
    // Fewer than 5,000,000 pixels.
    bool smallImage = false;
    uint16_t bitsPerSample = 8;
    bool stripsFit = false;
    // The rows of one strip that fit in 32 MiB, at most 320; the bound of RowsPerStrip under JPEG.
    uint32_t maxStripRows = 0;
};

} // namespace Zenfa::Document::FileFormat
