#pragma once
// The save options of PDF files: no settings; layers are always merged into the one page image.
// The widget, when asked for, is the plain panel registered for this record.

#include "formats/FileSaveOptionsBase.h"
#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsPDF : public FileSaveOptionsBase {
public:
    // The colour model and size are not used.
    FileSaveOptionsPDF(FileFormatBase* format, int colorModel, int dataType, const ISize& size,
                       uint32_t availableFeatures, uint32_t lostFeatures, const QString& settingsGroup,
                       bool makeWidget);
    ~FileSaveOptionsPDF() override;

    // 8 x the element size in bytes of the data type.
    uint16_t bitsPerChannel = 0;
};

} // namespace Zenfa::Document::FileFormat
