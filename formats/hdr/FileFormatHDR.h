#pragma once
// Radiance pictures (".hdr"): loaded into an RGBA float plane tone-mapped into 0..1 (alpha 1),
// with the header values in the metadata and a profile from primaries that differ from the
// standard ones; saved as run-length RGBE scanlines of an RGB float plane, orientation 1.

#include "formats/FileFormatBase.h"

namespace Zenfa::Document::FileFormat {

class FileFormatHDR : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("hdr"); }
    QByteArray GetFilterString() override;
    // "#?RADIANCE\n" at 0 on a random-access device.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 3; }
    uint32_t GetMaxDimension() override { return 32767; }
    int GetFormatId() override { return 6; }
    int GetSaveColorModel(int colorModel) override { return colorModel == 4 ? 4 : 2; }
    int GetSaveDataType(int) override { return -3; }
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override
    {
        return (channels & 0x1FFE) == 0xE00 ? 0x2E00 : 0x201C;
    }

    // An invalid resolution line fails without a text of its own; the caller's plane changes only
    // on success.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    // Width, height, 8 bits, 4 samples, RGB.
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    // Every 1st, 2nd, 4th or 8th pixel of every such scanline, by the preview rule with maxSide as
    // the limit, corrected by the statistics of the pixels it samples.
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // Planes of another colour model are written as their colours converted to RGB. A width above
    // 32767 fails with "Image is too large!" before the first byte.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

protected:
    // The record never has a widget: the request for one is ignored.
    const char* LogClassName() const override { return "FileFormatHDR"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
