#pragma once
// The save options of the Photoshop formats, PSD and PSB alike. Settings under the record's group
// plus "/PSD": "UsedAlpha" (used bit 0x04), "UsedProfile" (0x08), "UsedExif" (0x10) and
// "UsedLayers" (0x40). The export step fills the layer records and the set of selected layer ids.

#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/ImageInfoRecord.h"
#include "frame/Rect.h"

#include <cstdint>
#include <set>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPSD : public FileSaveOptionsBase {
public:
    // fileVersion is 1 for PSD, 2 for PSB.
    FileSaveOptionsPSD(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                       uint16_t fileVersion, bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsPSD() override;

    void ReadSettings();
    void WriteSettings();

    ImageInfoRecords layerRecords;
    std::set<uint32_t> selectedLayerIds;
    uint32_t bitsPerChannel;
    uint16_t fileVersion;
};

} // namespace Zenfa::Document::FileFormat
