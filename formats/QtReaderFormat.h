#pragma once
// The common body of the formats that still decode through the toolkit's image reader of their
// own format. The reader is named explicitly and never picks a decoder by content, so a file is
// only read by the format the registry is trying. Each format's own reader replaces its class in
// place; this base then loses that user.

#include "formats/FileFormatBase.h"

class QImageReader;

namespace Zenfa::Document::FileFormat {

class QtReaderFormat : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return m_flags; }
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    // "/STD" "Width" and "Height".
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    // The picture's own size: the reader makes a thumbnail of any size from it.
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // The toolkit's reader cannot write: saving fails with "Bad File Format".
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

protected:
    // The toolkit's name of the format's reader ("png").
    virtual QByteArray QtReaderName() = 0;
    // The fewest bytes a file must hold for the size its header claims, read from the first bytes
    // of the file; 0 when the format gives no such bound.
    virtual qint64 MinimumBytes(const QByteArray& head, const QSize& size);

private:
    // Probe, size checks, then the whole picture, or one whose longer side is at most maxSide
    // (0: full size). Throws FileFormatError.
    QImage decode(QIODevice* device, uint32_t maxSide);
    // Probe and the header's size; throws "Bad File Format" when the reader cannot tell the size.
    QSize probeSize(QIODevice* device, QImageReader& reader);
};

} // namespace Zenfa::Document::FileFormat
