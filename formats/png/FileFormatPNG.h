#pragma once
// Portable Network Graphics, read with the project's own chunk layer, zlib codec and row
// converters: every colour type and bit depth, Adam7 included.

#include "formats/FileFormatBase.h"

namespace Zenfa::Document::FileFormat {

class FileFormatPNG : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("png"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x0F; }
    int GetFormatId() override { return 2; }
    int GetSaveColorModel(int colorModel) override { return colorModel == 1 ? 1 : 2; }
    int GetSaveDataType(int dataType) override { return dataType == -2 ? -2 : -1; }
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override
    {
        return (channels & 0x1FFE) == 0x2 ? 0x2002 : 0x201C;
    }

    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // Signature, IHDR, tIME, tEXt "Software", pHYs (when the record asks), iCCP, IDAT, IEND.
    // Planes neither gray nor RGB fail with "Unsupported color space!" before anything is
    // written.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

protected:
    const char* LogClassName() const override { return "FileFormatPNG"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
