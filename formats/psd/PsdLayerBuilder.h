#pragma once
// The document's layer tree from the stream's layer records (bottom-most first): a group for each
// divider and header pair, and for every other record the first kind that takes it, a shapes layer
// (with editable shapes), an adjustment layer or else a raster layer of its pixels, each with its name,
// flags, position, blending, blend-if, channel mask, layer mask and thumbnails; the layers the file marks are
// selected.

#include "document/DocumentData.h"
#include "formats/psd/ImageInfoRecord.h"
#include "formats/psd/PsdThreadScope.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

// Groups nested deeper are "Damaged file!".
constexpr int MaxPsdGroupDepth = 100;

// Builds from the record at position on into the group parentId (0: the root) until the list ends
// or, inside a group, until that group's header record, where position then stays. "Damaged
// file!" for a header record outside any group. Records that end inside a group leave the groups
// as built.
void BuildLayers(PsdFileStruct& stream, Zenfa::Document::DocumentData& document, size_t& position,
                 Zenfa::Document::LayerSelectionState& selection, uint32_t parentId, int depth = 0);

// The faces that the text layers of one build name, each looked up once: a look-up walks the whole
// font database, and the layers of a file name the same few faces. The outermost BuildLayers
// holds one for its thread; ReadTextLayer outside any build looks every name up.
class PsdFontLookups : public PsdThreadScope<PsdFontLookups> {
public:
    // The face of a PostScript name, through the lookups of the build running on this thread.
    static QFont Find(const QString& name);

private:
    std::map<QString, QFont> m_fonts;
};

// The renders of the text and shapes layers of one build, run once every layer is built: the text
// layers' one after another, then the shapes layers', so that each kind's painting runs back to back
// instead of between the reading and building of the layers. The outermost BuildLayers holds one
// for its thread; outside a build a layer renders as it is made.
class PsdBuildRenders : public PsdThreadScope<PsdBuildRenders> {
public:
    enum Kind { Text = 0, Shapes = 1 };

    // Queues render with the build running on this thread, or runs it now without one.
    static void Add(Kind kind, std::function<void()> render);
    // Runs what was queued, texts first, each kind in the order it was queued.
    void Run();

private:
    std::vector<std::function<void()>> m_queued[2];
};

// A text layer for a horizontal, unwarped type record whose runs the text document can hold
// (automatic leading, scales of 100 %, one baseline shift); false, with nothing changed, otherwise.
bool ReadTextLayer(PsdFileStruct& stream, Zenfa::Document::DocumentData& document, ImageInfoRecord& record,
                   std::vector<uint32_t>& selection, uint32_t parentId);
// The channel mask with the user mask and restricted channels, the combiner and blend-if of a
// layer made from the record.
void SetUpBuiltLayer(Zenfa::Document::Layer& layer, const Zenfa::Document::DocumentData& document,
                     const ImageInfoRecord& record);
// Inserts the layer at the front of the parent group and selects it when the file marks the
// record; its id. "Damaged file!" when the parent is missing.
uint32_t InsertBuiltLayer(PsdFileStruct& stream, Zenfa::Document::DocumentData& document,
                          Zenfa::Document::Layer::ptr_t layer, const ImageInfoRecord& record,
                          std::vector<uint32_t>& selection, uint32_t parentId);
// Gives plane the document's channels, type and profile and runs render, which renders the layer's
// data into it, so that the plane ends as a render onto a blank document-size plane would leave it.
// The plane starts empty, since a render replaces a plane of the wrong size with a fitted one; only
// where the render may keep what it was given (nothing drawn, or a fitted size close enough to the
// document's to keep a larger plane) does it run again on the blank document-size plane.
void RenderBuiltPlane(Zenfa::DataStorage::PixelPlane& plane, const Zenfa::Document::DocumentData& document,
                      const std::function<void()>& render);
// A shapes layer, its paths rendered, for a shape or content record with paths; false, with
// nothing changed, otherwise.
bool ReadShapesLayer(PsdFileStruct& stream, Zenfa::Document::DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId);
// An adjustment layer for a record with an adjustment; false, with nothing changed, otherwise.
bool ReadAdjustLayer(PsdFileStruct& stream, Zenfa::Document::DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId);
// A raster layer of the record's channels, always.
bool ReadRasterLayer(PsdFileStruct& stream, Zenfa::Document::DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId);

} // namespace Zenfa::Document::FileFormat
