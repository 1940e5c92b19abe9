#include "formats/FileFormatPNG.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatPNG::GetFilterString()
{
    return QByteArrayLiteral("Portable Network Graphics (*.png)");
}

bool FileFormatPNG::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArray("\x89PNG\r\n\x1a\n", 8), false);
}

} // namespace Zenfa::Document::FileFormat
