#pragma once
// WebP pictures. The installed toolkit has no reader for it, so every file ends in "Bad File
// Format" until the format's own reader arrives.

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatWebp : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("webp"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1F; }
    int GetFormatId() override { return 11; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("webp"); }
};

} // namespace Zenfa::Document::FileFormat
