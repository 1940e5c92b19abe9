#pragma once
// Camera RAW pictures, read only. Until the camera decoder arrives, no file is recognised: every
// load ends in "Bad File Format" ("File is sequential!" on a sequential device).

#include "formats/QtReaderFormat.h"

namespace Zenfa::Document::FileFormat {

class FileFormatLibRaw : public QtReaderFormat {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("raw"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x11; }
    int GetFormatId() override { return 12; }

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("raw"); }
};

} // namespace Zenfa::Document::FileFormat
