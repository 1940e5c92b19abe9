// The formats' one meeting point with the document's classes: building the one-layer document of
// a load and reading what the save check needs of a document.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "formats/FileFormatBase.h"
#include "pixels/PixelPlane.h"

#include <QImage>

namespace Zenfa::Document::FileFormat {

Zenfa::IntrusivePtr<DocumentData> MakeOneLayerDocument(const OneLayerContents& contents, uint32_t& layerId)
{
    Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
    document->SetChannelSet(contents.documentChannels & 0x7FFFFFFEu);
    document->SetDataType(contents.documentType);
    document->SetSize(contents.size);
    document->SetProfile(contents.profile);
    document->SetMetaData(contents.metadata);
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    raster->SetName(contents.layerName);
    if (contents.plane)
        raster->SetPixelPlane(contents.plane);
    if (contents.mask)
        raster->SetMask(contents.mask);
    raster->SetChannelMask(contents.layerChannels);
    raster->SetCombiner(LayerCombinerHandle(new LayerCombiner()));
    Layer::ptr_t layer(raster.get());
    layerId = document->InsertLayer(layer, 0, 0, 0);
    // The thumbnails are stamped with the document's keys, so they are set once the layer is in.
    if (contents.mask && contents.maskThumbnail && !contents.maskThumbnail->isNull())
        document->SetThumbnail(DocumentData::LayerMaskThumbnail, layerId, *contents.maskThumbnail, QString());

    LayerSelectionState selection;
    selection.SelectOnly(layerId);
    if (contents.preview && !contents.preview->isNull()) {
        document->SetThumbnail(DocumentData::LayerThumbnail, 0, *contents.preview, QString());
        document->SetThumbnail(DocumentData::LayerThumbnail, layerId, *contents.preview, QString());
    }
    document->SetLayerSelection(selection);
    return document;
}

DocumentSaveFacts GetDocumentSaveFacts(const DocumentData& document)
{
    DocumentSaveFacts facts;
    facts.profile = document.Profile();
    facts.metadata = document.GetMetaData();
    if (const LayerGroup::ptr_t& root = document.Root()) {
        LayersCountVisitor visitor;
        root->Accept(visitor);
        facts.layerCount = visitor.count;
    }
    return facts;
}

} // namespace Zenfa::Document::FileFormat
