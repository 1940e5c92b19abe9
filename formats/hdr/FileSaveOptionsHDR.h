#pragma once
// The save options of Radiance pictures: nothing to choose, no settings and no widget; the
// record only carries the image and the device to the writer, and keeps no optional content.

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsHDR : public FileSaveOptionsBase {
public:
    // The colour model, element type and size are not used.
    FileSaveOptionsHDR(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup);
    ~FileSaveOptionsHDR() override;
};

} // namespace Zenfa::Document::FileFormat
