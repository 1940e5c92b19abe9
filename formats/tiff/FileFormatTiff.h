#pragma once
// Tagged Image File Format. The installed toolkit has no reader for it, so every file ends in
// "Bad File Format" until the format's own reader arrives.

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatTiff : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("tif"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1F; }
    int GetFormatId() override { return 4; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("tiff"); }
};

} // namespace Zenfa::Document::FileFormat
