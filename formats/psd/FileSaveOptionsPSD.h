#pragma once
// The save options of the Photoshop formats, PSD and PSB alike. Settings under the record's group
// plus "/PSD": "UsedAlpha" (used bit 0x04), "UsedProfile" (0x08), "UsedExif" (0x10), "UsedLayers"
// (0x40) and "UsedEditableLayers" (0x100, text and shape layers kept editable beside their
// pixels). The export step fills the layer records and the set of selected layer ids.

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

    // The feature of a document with text or shape layers, offered when the format's own option
    // word does not already keep them editable; its lost bit is LostEditableLayers.
    static constexpr uint32_t FeatureEditableLayers = 0x100;

    void ReadSettings();
    void WriteSettings();
    // The base's bits and the editable layers' lost bit.
    void UpdateLostFeatures() override;
    void SetUsedEditableLayers(bool used)
    {
        usedFeatures =
            used ? (usedFeatures | FeatureEditableLayers) : (usedFeatures & ~FeatureEditableLayers);
    }

    ImageInfoRecords layerRecords;
    std::set<uint32_t> selectedLayerIds;
    uint32_t bitsPerChannel;
    uint16_t fileVersion;
};

} // namespace Zenfa::Document::FileFormat
