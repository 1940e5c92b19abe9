#pragma once
// The save options of WebP files. Settings under the record's group plus "/Webp": "UsedProfile"
// (used bit 0x08), "UsedExif" (0x10, the EXIF and XMP chunks), "Lostless" and "Quality" (at most
// 100). Transparency is always kept and has no key.

#include "formats/FileSaveOptionsBase.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsWebp : public FileSaveOptionsBase {
public:
    FileSaveOptionsWebp(FileFormatBase* format, uint32_t availableFeatures, uint32_t lostFeatures,
                        const QString& settingsGroup, bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsWebp() override;

    void ReadSettings();
    void WriteSettings();

    // The lossy quality handed to the encoder; lossless saves use 100 whatever it holds.
    uint32_t Quality = 75;
    // The key is spelled so in every user's settings.
    bool Lostless = false;
};

} // namespace Zenfa::Document::FileFormat
