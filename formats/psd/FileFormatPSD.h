#pragma once
// Photoshop documents (PSD, version 1) and large documents (PSB, version 2). Both classes probe
// and read either version: the file's own header decides the layout; the class decides only the
// version a save writes, its extension, filter, id and largest dimension.

#include "formats/FileFormatBase.h"
#include "formats/psd/ImageInfoRecord.h"

namespace Zenfa::Document::FileFormat {

class FileFormatPSD : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("psd"); }
    QByteArray GetFilterString() override;
    // Accepts a version 1 or version 2 header with zero reserved bytes.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x5F; }
    uint32_t GetMaxDimension() override { return 30000; }
    int GetFormatId() override { return 5; }
    int GetSaveColorModel(int colorModel) override;
    int GetSaveDataType(int dataType) override;
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override;

    // The framework's answer, and what the layer records cannot hold: layer effects, adjustment
    // kinds other than invert and hue/saturation, text on a path, and text and shape layers,
    // which become pixels unless option bit 2 or the record's editable-layers choice keeps them
    // editable (LostEditableLayers, with FileSaveOptionsPSD::FeatureEditableLayers offered).
    void CheckSaveDocument(const DocumentList& documents, const Zenfa::DataStorage::PixelPlane& image,
                           uint32_t& available, uint32_t& lost) override;
    // The framework's answer, except that a "/ZENFA" section holding only "Guidelines" (which the
    // guides resource keeps) is no other section, and "TEXT" is one.
    void CheckSaveImage(const Zenfa::DataStorage::PixelPlane& image,
                        const Zenfa::CMM::cProfile::ptr_t& profile,
                        const Zenfa::Document::MetaData::ptr_t& metadata, uint32_t& available,
                        uint32_t& lost) override;

    // A layered document: a layer for each layer record of the file, or one "Background" layer of
    // the merged image when it has none. Option bit 2 would take text and shape records as
    // editable layers.
    bool LoadData(QIODevice* device, DocumentList& documents,
                  Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    // Width, height, the header's depth and channel count (extra channels included), colour model.
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    // The image size, then the stored thumbnail's when both its sides are 1 to 160.
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    // The stored JPEG when its larger side reaches maxSide, else the merged image read reduced.
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    // The current document's merged image and metadata, and its layer records when layers or
    // transparency are kept (or its first record carries locks).
    void ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                        const Zenfa::DataStorage::PixelPlane& image) override;
    // The image, and one layer record of it when transparency is kept.
    void ExportImage(FileSaveOptionsPtr& options, const Zenfa::DataStorage::PixelPlane& image,
                     const Zenfa::CMM::cProfile::ptr_t& profile,
                     const Zenfa::Document::MetaData::ptr_t& metadata) override;
    // One file from the record: gray, RGB, CMYK and Lab only ("Unsupported color space!"), sides
    // up to the version's limit ("Image is too large!"), both refused before anything is written.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

protected:
    // The version a save of this class writes.
    virtual uint16_t SaveVersion() const { return 1; }
    const char* LogClassName() const override { return "FileFormatPSD"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

// The record of a single image: "Layer 1", its transparency's extent (the whole plane without
// one) and the plane's channels over it, the transparency first.
void LayerRecordFromPlane(ImageInfoRecord& record, const Zenfa::DataStorage::PixelPlane& plane);

class FileFormatPSB : public FileFormatPSD {
public:
    QByteArray GetExtension() override { return QByteArrayLiteral("psb"); }
    QByteArray GetFilterString() override;
    uint32_t GetMaxDimension() override { return 300000; }
    int GetFormatId() override { return 7; }

protected:
    uint16_t SaveVersion() const override { return 2; }
};

} // namespace Zenfa::Document::FileFormat
