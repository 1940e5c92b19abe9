/*
 * Builds the save options of an SVG export, handing the feature masks and settings group to the
 * base and switching layers on.
 */
#include "formats/svg/FileSaveOptionsSVG.h"

namespace Zenfa::Document::FileFormat {

FileSaveOptionsSVG::FileSaveOptionsSVG(FileFormatBase* format, int, int, const ISize&, uint32_t available,
                                       uint32_t lost, const QString& group)
    : FileSaveOptionsBase(format, available, lost, group)
{
    SetUsedLayers(true);
}

FileSaveOptionsSVG::~FileSaveOptionsSVG() = default;

} // namespace Zenfa::Document::FileFormat
