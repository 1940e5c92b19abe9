/*
 * Fills the options record for PDF saving: the base class takes the features and settings group,
 * and the constructor adds the channel depth and an optional panel.
 */
#include "formats/pdf/FileSaveOptionsPDF.h"

#include "pixels/DataTypes.h"

#include <typeinfo>

namespace Zenfa::Document::FileFormat {

FileSaveOptionsPDF::FileSaveOptionsPDF(FileFormatBase* format, int, int dataType, const ISize&,
                                       uint32_t available, uint32_t lost, const QString& group,
                                       bool makeWidget)
    : FileSaveOptionsBase(format, available, lost, group)
{
    SetUsedLayers(true);
    // Elements of 2 bytes give 16.
    bitsPerChannel = uint16_t(8 * Zenfa::DataStorage::elementSize(dataType));
    if (makeWidget)
        widget = MakePanel(typeid(FileSaveOptionsPDF), this);
}

FileSaveOptionsPDF::~FileSaveOptionsPDF() = default;

} // namespace Zenfa::Document::FileFormat
