#pragma once
// OpenDocument image files (".odi"): a zip archive of "content.xml", one PNG image and
// "mimetype". Reading finds the image through "content.xml" and hands its entry to the PNG
// format; saving writes "content.xml" (deflated), "Background.png" (stored, written by the PNG
// format) and "mimetype" (deflated), in that order. The archive is reached through the file's
// path, so every device must be a QFile.

#include "formats/FileFormatBase.h"

namespace Zenfa::Document::FileFormat {

class OdiZipArchive;

class FileFormatODI : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("odi"); }
    QByteArray GetFilterString() override;
    // A QFile whose archive's "mimetype" entry starts with the 40 bytes of the media type.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 15; }
    int GetFormatId() override { return 8; }
    int GetSaveColorModel(int colorModel) override { return colorModel == 1 ? 1 : 2; }
    int GetSaveDataType(int dataType) override { return dataType == -2 ? -2 : -1; }
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override
    {
        return (channels & 0x1FFE) == 0x2 ? 0x2002 : 0x201C;
    }

    // The PNG format's operations on the image entry; an archive without a findable image fails
    // with the last error unchanged.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // True when the archive is complete; false without a text of its own when the device is no
    // QFile or an entry fails, "File saving error" when the archive cannot be closed.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // The image entry's name that "content.xml" gives, empty when it gives none.
    static QByteArray FindImageEntry(OdiZipArchive& archive);
    // The fixed text of the saved "content.xml".
    static const QByteArray& ContentXml();

private:
    template <class Result, class Work>
    Result onImageEntry(QIODevice* device, const char* operation, LogCatch log, Result failure, Work&& work);

protected:
    // FileSaveOptionsPNG records, made as the PNG format makes its own.
    const char* LogClassName() const override { return "FileFormatODI"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
