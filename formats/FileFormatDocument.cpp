// The formats' one meeting point with the document's classes: building the one-layer document of
// a load and reading what the save check needs of a document.

#include "document/DocumentData.h"
#include "formats/FileFormatBase.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document::FileFormat {

Zenfa::IntrusivePtr<DocumentData> MakeOneLayerDocument(const OneLayerContents& contents, uint32_t& layerId)
{
    // The document classes hold the size and the layers so far; the name, mask, channel masks,
    // combiner, profile, metadata, thumbnails and the layer selection of the contents go onto the
    // document once it keeps them.
    Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
    document->SetSize(contents.size);
    Zenfa::IntrusivePtr<RasterLayer> layer(new RasterLayer());
    if (contents.plane)
        layer->SetPixelPlane(*contents.plane);
    layerId = 1;
    document->InsertLayer(layerId, layer);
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
