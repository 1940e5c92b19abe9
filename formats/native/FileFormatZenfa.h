#pragma once
// The native layered document. The file's blocks are read and written by units of their own
// (the container, values, records, tile store, metadata tree, thumbnails, layers, effects and
// adjustments); this class is the format's face to the format manager.

#include <cstdint>

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"

#include <QImage>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

// The format: one or more layered documents per file, with a flattened image, a thumbnail and
// the list's metadata beside them.
class FileFormatZenfa : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("zenfa"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x7FFFFFFF; }
    int GetFormatId() override { return 0; }
    // Every document of the file, the active one current (-1 when its stored index is past them).
    bool LoadData(QIODevice* device, DocumentList& documents,
                  Zenfa::DataStorage::ProgressData* progress) override;
    // The flattened image, with the active document's profile (else the default of the image's
    // colour channels) and metadata, and the stored thumbnail.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    // Up to 256 the stored thumbnail; larger sizes scale the flattened image.
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    void ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                        const Zenfa::DataStorage::PixelPlane& image) override;
    void ExportImage(FileSaveOptionsPtr& options, const Zenfa::DataStorage::PixelPlane& image,
                     const Zenfa::CMM::cProfile::ptr_t& profile,
                     const Zenfa::Document::MetaData::ptr_t& metadata) override;
    // Thumbnail, flattened image, list metadata, the documents, their tiles, the directory.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

protected:
    const char* LogClassName() const override { return "FileFormatZenfa"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
