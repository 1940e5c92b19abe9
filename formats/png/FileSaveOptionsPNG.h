#pragma once
// The save options of PNG files. Settings under the record's group plus "/PNG": "UsedAlpha" (used
// bit 0x04), "UsedProfile" (0x08), "Interlaced", "Resolution" and "Compression" (0..9).

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPNG : public FileSaveOptionsBase {
public:
    // A 16-bit image (element type -2) is written with 16-bit samples, every other one with 8.
    // size is not used.
    FileSaveOptionsPNG(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                       bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsPNG() override;

    void ReadSettings();
    void WriteSettings();

    uint32_t bitDepth = 8;
    uint32_t Compression = 6;
    bool Interlaced = false;
    bool Resolution = true;
};

} // namespace Zenfa::Document::FileFormat
