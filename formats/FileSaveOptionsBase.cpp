#include "formats/FileSaveOptionsBase.h"

namespace Zenfa::Document::FileFormat {

FileSaveOptionsBase::FileSaveOptionsBase(FileFormatBase* format, uint32_t available, uint32_t lost,
                                         const QString& group)
    : availableFeatures(available), lostFeatures(lost),
      settingsGroup(group.isEmpty() ? QStringLiteral("FileOptions") : group), format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // A widget that a dialog took into its own tree belongs to that dialog.
    if (widget && !widget->parent())
        delete widget.data();
}

} // namespace Zenfa::Document::FileFormat
