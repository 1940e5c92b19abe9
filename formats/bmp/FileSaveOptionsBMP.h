#pragma once
// The save options of Windows bitmaps. Settings under the record's group plus "/BMP":
// "UsedAlpha" (used bit 0x04), "Compress" and "Flipped".

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsBMP : public FileSaveOptionsBase {
public:
    // The colour model decides the bit count: gray is written as 8-bit palette pixels (and may be
    // run-length coded), RGB, CMYK, Lab and indexed images at 32 bits when transparency is kept and
    // 24 otherwise, never compressed; a model without a bitmap form gives 0. size is not used.
    FileSaveOptionsBMP(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                       bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsBMP() override;

    void ReadSettings();
    void WriteSettings();

    uint32_t bitsPerPixel = 0;
    bool Compress = false;
    bool Flipped = false;
    // Only 8-bit palette output can be run-length coded.
    bool indexedOutput = false;
};

} // namespace Zenfa::Document::FileFormat
