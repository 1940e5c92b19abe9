/*
 * Hands the format, both feature masks and the settings group to the base record and adds nothing
 * of its own.
 */
#include "formats/hdr/FileSaveOptionsHDR.h"

namespace Zenfa::Document::FileFormat {

FileSaveOptionsHDR::FileSaveOptionsHDR(FileFormatBase* format, int, int, const ISize&, uint32_t available,
                                       uint32_t lost, const QString& group)
    : FileSaveOptionsBase(format, available, lost, group)
{
}

FileSaveOptionsHDR::~FileSaveOptionsHDR() = default;

} // namespace Zenfa::Document::FileFormat
