#pragma once
// The save options of the native layered document. Settings under the record's group plus
// "/Zenfa": "UsedProfile" (used bit 0x08) and "UsedExif" (0x10); transparency, layers and extra
// sections are always kept. The export step fills one document entry per document of the list.

#include "formats/FileSaveOptionsBase.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "frame/Rect.h"

#include <QImage>

#include <vector>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsZenfa : public FileSaveOptionsBase {
public:
    FileSaveOptionsZenfa(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                         uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                         bool makeWidget);
    // Writes the settings back.
    ~FileSaveOptionsZenfa() override;

    void ReadSettings();
    void WriteSettings();

    int colorModel;
    uint16_t bitsPerChannel;
    std::vector<LayerDocumentRecord> documents;
    int activeIndex = 0;
    Zenfa::Document::MetaData::ptr_t listMetadata;
    uint32_t blockCodec = 2;
    bool writeThumbnail = true;
    QImage thumbnail;
};

} // namespace Zenfa::Document::FileFormat
