#pragma once
// Portable Network Graphics.

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatPNG : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("png"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x0F; }
    int GetFormatId() override { return 2; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("png"); }
};

} // namespace Zenfa::Document::FileFormat
