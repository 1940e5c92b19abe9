/*
 * Supplies the JPEG filter text and probes for the two leading bytes FF D8, JPEG's start-of-image
 * marker.
 */
#include "formats/FileFormatJpeg.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatJpeg::GetFilterString()
{
    return QByteArrayLiteral("Joint Photographic Experts Group (*.jpg *.jpeg)");
}

bool FileFormatJpeg::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArray("\xFF\xD8", 2), false);
}

} // namespace Zenfa::Document::FileFormat
