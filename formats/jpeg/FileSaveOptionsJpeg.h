#pragma once
// The save options of JPEG files. Settings under the record's group plus "/Jpeg": "UsedProfile"
// (used bit 0x08), "UsedExif" (0x10) and "Quality" (at most 100). Transparency is never kept.

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsJpeg : public FileSaveOptionsBase {
public:
    // colorSpace from the colour model: gray 1, CMYK 4, every other model 2 (the library's
    // JCS_GRAYSCALE, JCS_CMYK, JCS_RGB). size is not used.
    FileSaveOptionsJpeg(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                        uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                        bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsJpeg() override;

    void ReadSettings();
    void WriteSettings();

    uint32_t Quality = 90;
    uint32_t colorSpace = 2;
};

} // namespace Zenfa::Document::FileFormat
