#include "formats/FileFormatLibRaw.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

QByteArray FileFormatLibRaw::GetFilterString()
{
    return QByteArrayLiteral(
        "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef "
        "*.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)");
}

bool FileFormatLibRaw::Check(QIODevice* device)
{
    // The camera decoder needs random access; until it is here no file is recognised.
    if (device && device->isSequential())
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"));
    else
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

} // namespace Zenfa::Document::FileFormat
