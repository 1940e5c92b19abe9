#pragma once
// The one exception of the image file framework: streams, codecs and formats throw it by value
// with a message translated in the context "FileFormat", and every format operation catches it
// (FileFormatBase's catch convention) and keeps the message as its last error.

#include <QString>

namespace Zenfa::Document::FileFormat {

class FileFormatError {
public:
    explicit FileFormatError(const QString& message) : m_message(message) {}

    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// The text translated in the context "FileFormat". Call sites mark their source texts with
// QT_TRANSLATE_NOOP("FileFormat", ...) so that the translation tools find them.
QString FileFormatText(const char* sourceText);

// Throws FileFormatError with the translated text.
[[noreturn]] void ThrowFileFormatError(const char* sourceText);

// Throws "Read error!", the readers' answer to input that ends early or cannot be read.
[[noreturn]] void ThrowReadError();

} // namespace Zenfa::Document::FileFormat
