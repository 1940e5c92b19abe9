/*
 * Builds translated messages and throws them by value; the context string here must equal the one
 * at the marking call sites, or no translation is found.
 */
#include "formats/FileFormatError.h"

#include <QCoreApplication>

namespace Zenfa::Document::FileFormat {

QString FileFormatText(const char* sourceText)
{
    return QCoreApplication::translate("FileFormat", sourceText);
}

void ThrowFileFormatError(const char* sourceText)
{
    throw FileFormatError(FileFormatText(sourceText));
}

void ThrowReadError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

} // namespace Zenfa::Document::FileFormat
