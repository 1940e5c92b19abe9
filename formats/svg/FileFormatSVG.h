#pragma once
// Scalable Vector Graphics files: the format entry and the load driver. The file is read by the
// format's own XML reader into an item tree, the "svg" root gives the canvas, and layer records
// become the document's layers. The format has no single-plane load.

#include "formats/FileFormatBase.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsSVG;
class SvgFileStruct;
namespace SVG {
class DocumentWriter;
}

class FileFormatSVG : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("svg"); }
    QByteArray GetFilterString() override { return QByteArrayLiteral("Scalable Vector Graphics (*.svg)"); }
    // Whether the device's first token is XML; the device is not repositioned.
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return CapLoad | CapSave | CapAlpha | CapLayers; }
    int GetFormatId() override { return 9; }
    int GetSaveColorModel(int colorModel) override;
    int GetSaveDataType(int dataType) override;
    Zenfa::DataStorage::ChannelSet GetSaveChannels(Zenfa::DataStorage::ChannelSet channels) override;
    // The base's checks, and lost layers when a layer carries what SVG 1.1 cannot hold (a blend
    // mode, a mask, clipping, an adjustment, an effect) or what the file leaves out (a raster
    // layer's opacity).
    void CheckSaveDocument(const DocumentList& documents, const Zenfa::DataStorage::PixelPlane& image,
                           uint32_t& available, uint32_t& lost) override;

    bool LoadData(QIODevice* device, DocumentList& documents,
                  Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    // The layer tree of the chosen document as layer records, with the element ids of the
    // outlines that text on a path follows; then the base's image export.
    void ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                        const Zenfa::DataStorage::PixelPlane& image) override;
    // Converts the pixels of every raster record as the base converts the image.
    void PrepareSaveImage(FileSaveOptionsPtr& options) override;
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;
    // The element tree of the records of an SVG save-options record.
    static void BuildDocument(SVG::DocumentWriter& writer, const FileSaveOptionsSVG& options);

    // Process-wide: the largest canvas, in pixels, a load accepts (MaxImagePixels unless set).
    static void SetCanvasPixelLimit(int64_t pixels);

    // The load core over a reader state: the item tree, the encoding, the "svg" root, the canvas
    // and the layer records.
    static void ReadFile(SvgFileStruct& file);

protected:
    // The record has no widget: the request for one is ignored.
    const char* LogClassName() const override { return "FileFormatSVG"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
