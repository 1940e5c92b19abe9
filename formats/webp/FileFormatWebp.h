#pragma once
// WebP pictures through libwebp and its mux library. Loading gives the first image of the file
// (the first frame of an animation, at the frame's own size) as 8-bit RGBA, with the profile of
// the "ICCP" chunk and the metadata of the "EXIF" and "XMP " chunks; "/STD" "Width" and "Height"
// hold the canvas size. Saving writes one still image, lossy or lossless, converting any colour
// model to RGB, with the optional "ICCP", "EXIF" and "XMP " chunks.

#include "formats/FileFormatBase.h"

#include <QList>
#include <QSize>

struct WebPMux;

namespace Zenfa::Document::FileFormat {

class FileFormatWebp : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("webp"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1F; }
    int GetFormatId() override { return 11; }

    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    // True also for bytes that pass the probe but form no container (no metadata is added then).
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    // One size, the first image's, or 0 x 0 when its features cannot be read.
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;

    // Fails when the encoder, the assembly or the device fails; a device that takes fewer bytes
    // than the file fails with "Write error!".
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // The metadata of the mux's chunks and its canvas size into the document's root section;
    // nothing for a null mux or handle.
    static void ReadMetaData(WebPMux* mux, Zenfa::Document::MetaData::ptr_t& metadata);
    // The first image's size and alpha flag without decoding; both unchanged on failure.
    static void ReadFeatures(QIODevice* device, ISize& size, bool& hasAlpha);

private:
    bool LoadFirstImage(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                        Zenfa::CMM::cProfile::ptr_t* profile, Zenfa::Document::MetaData::ptr_t* metadata,
                        QImage* preview, QImage* thumbnail, uint32_t maxSide,
                        Zenfa::DataStorage::ProgressData* progress);

protected:
    // FileSaveOptionsWebp records; the colour model, element type and size are not used.
    const char* LogClassName() const override { return "FileFormatWebp"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

// The kept XMP text of a packet: from the first "<x:xmpmeta" (the whole text without one) to the
// end of the first "</x:xmpmeta>" after it (the end of the text without one).
QString KeptXmpText(const QString& packet);

} // namespace Zenfa::Document::FileFormat
