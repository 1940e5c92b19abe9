/*
 * Describes JPEG to the QtReaderFormat base through small overrides, among them the Qt reader
 * name, and keeps no state of its own.
 */
#pragma once
// JPEG pictures.

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatJpeg : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("jpg"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1B; }
    // JPEG stores each side in 16 bits, hence this limit.
    uint32_t GetMaxDimension() override { return 65535; }
    int GetFormatId() override { return 3; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("jpeg"); }
};

} // namespace Zenfa::Document::FileFormat
