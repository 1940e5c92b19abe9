// The formats' one meeting point with the document's classes: building the one-layer document of
// a load and reading what the save check needs of a document.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "formats/FileFormatBase.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document::FileFormat {

Zenfa::IntrusivePtr<DocumentData> MakeOneLayerDocument(const OneLayerContents& contents, uint32_t& layerId)
{
    // Thumbnails of the contents are not put on the document yet.
    Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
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
    return document;
}

DocumentSaveFacts GetDocumentSaveFacts(const DocumentData&)
{
    // The document keeps no profile, metadata or layer tree yet: nothing to report beyond one
    // layer.
    DocumentSaveFacts facts;
    facts.layerCount = 1;
    return facts;
}

} // namespace Zenfa::Document::FileFormat
