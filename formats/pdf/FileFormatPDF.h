#pragma once
// PDF files, written only: an image is saved as a one-page PDF whose media box is the image size
// in pixels and whose "UserUnit" gives the pixel its physical size. PDF files are recognised by
// their signature but never loaded.

#include "formats/FileFormatBase.h"

namespace Zenfa::Document::FileFormat {

class FileFormatPDF : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("pdf"); }
    QByteArray GetFilterString() override;
    // "%PDF-" at 0.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 2; }
    int GetFormatId() override { return 10; }
    int GetSaveColorModel(int colorModel) override
    {
        return colorModel == 1 || colorModel == 3 ? colorModel : 2;
    }
    int GetSaveDataType(int dataType) override { return dataType == -2 ? -2 : -1; }
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override
    {
        const Zenfa::DataStorage::ChannelSet colour = channels & 0x1FFE;
        return colour == 0x2 ? 0x2002 : colour == 0x1E0 ? 0x1E0 : 0x201C;
    }

    // Fails with "Unsupported loading" for a PDF file, with the probe's text otherwise.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice*, Zenfa::Document::MetaData::ptr_t&) override { return false; }
    bool GetImageInfo(QIODevice*, ImageInfo*) override { return false; }
    QList<QSize> GetThumbnailSizes(QIODevice*) override { return {}; }
    bool LoadThumbnail(QIODevice*, QImage*, uint32_t, Zenfa::DataStorage::ProgressData*) override
    {
        return false;
    }
    // The record's image as the one page, at the screen resolution or the "/STD" "XResolution"
    // (centimetres when "ResolutionUnit" is 3). A device that takes fewer bytes fails with
    // "Write error!", a file reaching 4 GiB with "Image is too large!"; the partial file stays.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // The resolution in dots per inch that Save gives the page.
    static double SaveResolution(Zenfa::Document::MetaData* metadata);

protected:
    const char* LogClassName() const override { return "FileFormatPDF"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
