#pragma once
// Windows bitmaps: read with 40-, 108- and 124-byte info headers at 1 to 32 bits, run-length and
// bit-field coded; written as 8-bit gray (optionally run-length coded), 24-bit or 32-bit.

#include "formats/FileFormatBase.h"

namespace Zenfa::Document::FileFormat {

class BmpFileStruct;

class FileFormatBMP : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("bmp"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x07; }
    uint32_t GetMaxDimension() override { return 0x7FFFFFFF; }
    int GetFormatId() override { return 1; }
    int GetSaveColorModel(int colorModel) override { return colorModel == 1 ? 1 : 2; }
    int GetSaveDataType(int) override { return -1; }
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override
    {
        return (channels & 0x1FFE) == 0x2 ? 0x2 : 0x201C;
    }

    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // Writes the record's plane to its device as the record says; fails with nothing written when
    // the plane is neither gray nor RGB, or the bit count does not fit it.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // Attaches the codec the compression and bit count need: run-length for 1 and 2, bit fields
    // for 3 (the file's masks) and for any other 16-bit file (5 bits each of red, green and blue),
    // the pass-through codec otherwise.
    static void CreateCodec(BmpFileStruct& bmp, uint32_t compression, uint32_t bitCount);

protected:
    // A FileSaveOptionsBMP record; the colour model decides its bit count.
    const char* LogClassName() const override { return "FileFormatBMP"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
