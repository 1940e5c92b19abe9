#include "formats/FileFormatWebp.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatWebp::GetFilterString()
{
    return QByteArrayLiteral("Web Picture (*.webp)");
}

bool FileFormatWebp::Check(QIODevice* device)
{
    // "RIFF", the chunk's length, then "WEBP".
    if (!ProbeSignature(device, QByteArrayLiteral("RIFF"), false))
        return false;
    const QByteArray head = device->peek(12);
    if (head.size() < 12 || head.mid(8, 4) != "WEBP") {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    return true;
}

} // namespace Zenfa::Document::FileFormat
