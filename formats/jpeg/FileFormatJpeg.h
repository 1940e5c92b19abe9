#pragma once
// JPEG pictures, read through the JPEG stream (libjpeg): pixels turned upright by the file's
// orientation, the colour profile (EXIF, then the APP2 chunks, then the default of the colour
// model), comments, XMP, the JFIF resolution, previews and thumbnails decoded at reduced scale.
// Saving writes baseline JPEG at 4:4:4 with optimised tables, JFIF density, EXIF with a
// thumbnail, XMP, IPTC and always an ICC profile.

#include "formats/QtReaderFormat.h"

#include <QList>
#include <QSize>

#include <memory>

namespace Zenfa::Document::FileFormat {

class ContainerNode;
using ContainerNodePtr = std::shared_ptr<ContainerNode>;
class JpegFileStruct;

class FileFormatJpeg : public QtReaderFormat {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("jpg"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x1B; }
    uint32_t GetMaxDimension() override { return 65535; }
    int GetFormatId() override { return 3; }

    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;

    // Planes not 8-bit ("Unsupported bit depth!") or not exactly gray, RGB or CMYK ("Unsupported
    // color space!") are refused before anything is written.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // The scale denominator (1, 2, 4, 8) of a reduced decode of a width x height image for a
    // picture of about limit pixels per side.
    static unsigned PreviewDenominator(uint32_t width, uint32_t height, uint32_t limit);

protected:
    QByteArray QtReaderName() override { return QByteArrayLiteral("jpeg"); }

private:
    static void ReadResolution(JpegFileStruct& jpeg);
    static bool ReadMetaData(JpegFileStruct& jpeg, const ContainerNodePtr& root);
    static bool ReadExifProfile(const ContainerNodePtr& root, Zenfa::CMM::cProfile::ptr_t& profile);
    // The EXIF thumbnail decoded into plane when it has the image's aspect and a larger side of at
    // least minimum; failures give false.
    static bool ReadExifThumbnail(JpegFileStruct& jpeg, const ContainerNodePtr& root,
                                  Zenfa::DataStorage::PixelPlane& plane, uint32_t minimum,
                                  Zenfa::DataStorage::ProgressData* progress);
    static QList<QSize> ListThumbnailSizes(JpegFileStruct& jpeg, const ContainerNodePtr& root);
    static bool ReadIccProfile(JpegFileStruct& jpeg, Zenfa::CMM::cProfile::ptr_t& profile);
    static void ReadStdInfo(JpegFileStruct& jpeg, ContainerNode& root);
    // The profile found in the file, or the default profile of the colour model.
    static void ReadProfile(JpegFileStruct& jpeg, const ContainerNodePtr& root, int colorModel,
                            Zenfa::CMM::cProfile::ptr_t& profile);
    static int ColorModelOf(const JpegFileStruct& jpeg);

protected:
    const char* LogClassName() const override { return "FileFormatJpeg"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

// The JPEG bytes of the EXIF thumbnail: the image at most 256 pixels on its longer side,
// flattened on white, RGB at quality 90.
QByteArray MakeExifThumbnail(const Zenfa::DataStorage::PixelPlane& image);
// The image at most maxSide pixels on its longer side, flattened on white, as a baseline RGB JPEG
// at the quality: JFIF 72 x 72 dots per inch, the Adobe marker, optimised Huffman tables, no
// chroma subsampling. size, when given, receives the JPEG's width and height.
QByteArray MakeFlatJpeg(const Zenfa::DataStorage::PixelPlane& image, int maxSide, int quality,
                        QSize* size = nullptr);

} // namespace Zenfa::Document::FileFormat
