#include "formats/tiff/FileFormatTiff.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatTiff::GetFilterString()
{
    return QByteArrayLiteral("Tagged Image File Format (*.tif *.tiff)");
}

bool FileFormatTiff::Check(QIODevice* device)
{
    // Either byte order.
    if (ProbeSignature(device, QByteArray("II*\0", 4), false))
        return true;
    if (!m_lastError.contains(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"))))
        return false;
    return ProbeSignature(device, QByteArray("MM\0*", 4), false);
}

} // namespace Zenfa::Document::FileFormat
