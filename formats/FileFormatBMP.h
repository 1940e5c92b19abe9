#pragma once
// Windows bitmaps.

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatBMP : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("bmp"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x07; }
    uint32_t GetMaxDimension() override { return 0x7FFFFFFF; }
    int GetFormatId() override { return 1; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("bmp"); }
    // Uncompressed rows: every row takes its bits rounded up to whole 32-bit words, except the
    // last row's padding; run-length files and embedded JPEG/PNG pixels get no bound.
    qint64 MinimumBytes(const QByteArray& head, const QSize& size) override;
};

} // namespace Zenfa::Document::FileFormat
