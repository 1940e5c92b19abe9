#pragma once
// The native layered document: its block codecs, block directories and window streams, tile
// store and records. The operations are static members; each source file holds one group of
// them.

#include <cstdint>
#include <memory>
#include <vector>

#include "colour/cProfile.h"
#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/FileFormatBase.h"
#include "pixels/ColorExchange.h"

#include <QFont>
#include <QImage>
#include <QString>

namespace Zenfa::DataStorage {
class ChannelTile;
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {
class Adjustment;
class DocumentData;
class GradientData;
struct GradientFillSettings;
class Shapes;
struct ShapeStyle;
class Layer;
struct LayerSelectionState;
class Selection;
} // namespace Zenfa::Document

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ContainerNode;
class ZenfaFileStruct;
struct LayerDocumentRecord;
struct ZenfaLayerStruct;
struct ZenfaLoadContext;
struct TextureLayerParams;

namespace Codecs {
class BaseCodec;
}

// One entry of a directory as read: the id's low 24 bits, the start relative to the record's
// base and the size.
struct BlockDirectoryEntry {
    uint32_t id;
    uint64_t start;
    uint64_t size;
};
using BlockDirectory = std::vector<BlockDirectoryEntry>;

// One entry of a directory to write, in the order the blocks were written.
struct BlockDirectoryItem {
    uint32_t id;
    uint64_t size;
};

// The format: one or more layered documents per file, with a flattened image, a thumbnail and
// the list's metadata beside them.
class FileFormatZenfa : public FileFormatBase {
public:
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return QByteArrayLiteral("zenfa"); }
    QByteArray GetFilterString() override;
    bool Check(QIODevice* device) override;
    uint32_t GetCapabilities() override { return 0x7FFFFFFF; }
    int GetFormatId() override { return 0; }
    // Every document of the file, the active one current (-1 when its stored index is past them).
    bool LoadData(QIODevice* device, DocumentList& documents,
                  Zenfa::DataStorage::ProgressData* progress) override;
    // The flattened image, with the active document's profile (else the default of the image's
    // colour channels) and metadata, and the stored thumbnail.
    bool LoadPlane(QIODevice* device, Zenfa::DataStorage::PixelPlane& plane,
                   Zenfa::CMM::cProfile::ptr_t& profile, Zenfa::Document::MetaData::ptr_t& metadata,
                   QImage* preview, Zenfa::DataStorage::ProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata) override;
    bool GetImageInfo(QIODevice* device, ImageInfo* info) override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) override;
    // Up to 256 the stored thumbnail; larger sizes scale the flattened image.
    bool LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide,
                       Zenfa::DataStorage::ProgressData* progress) override;
    void ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                        const Zenfa::DataStorage::PixelPlane& image) override;
    void ExportImage(FileSaveOptionsPtr& options, const Zenfa::DataStorage::PixelPlane& image,
                     const Zenfa::CMM::cProfile::ptr_t& profile,
                     const Zenfa::Document::MetaData::ptr_t& metadata) override;
    // Thumbnail, flattened image, list metadata, the documents, their tiles, the directory.
    bool Save(FileSaveOptionsPtr& options, Zenfa::DataStorage::ProgressData* progress) override;

    // Block ids at the top of the file and inside records.
    enum BlockId : uint32_t {
        ImageBlock = 0x800001,
        PlaneRecordBlock = 0x800002,
        JpegThumbnailBlock = 0x800003,
        MetaTreeBlock = 0x800004,
        MetaContainerBlock = 0x800005,
        LayerDocumentBlock = 0x80000D,
        SelectionBlock = 0x80000E,
        DocumentMetadataBlock = 0x80000F,
        ThumbnailBlock = 0x800013,
        ChannelBlockV1 = 2,
        ProfileBlock = 3,
        MetaDataNodeBlock = 4,
        LegacyTileDataBlock = 13,
        ChannelBlock = 25,
        TileDataBlock = 30,
    };

    // Codec kinds as the file stores them.
    enum CodecKind : uint32_t { RawCodec = 0, ZipCodec = 1, ZipPredCodec = 2, LossyCodec = 3 };

    // Makes a fresh codec of the kind on the stream and sets it as the stream's codec; a kind
    // above 3 leaves the stream's codec in place and returns null.
    static std::shared_ptr<Codecs::BaseCodec> SelectCodec(BaseReadWrite& stream, uint32_t kind);
    // The kind of a codec object, by its type: kinds 2 and 3 derive from kind 1, anything else
    // that is none of them is 0.
    static uint32_t CodecKindOf(const Codecs::BaseCodec* codec);

    // Writes the directory at the stream's position: its entries, the CRC-32 of their bytes and
    // the length. Returns the bytes written (entries + 8).
    static uint64_t WriteBlockDirectory(BaseReadWrite& stream, const std::vector<BlockDirectoryItem>& items);
    // Reads the directory at the end of the stream (the file body or a window over one record)
    // and leaves the stream after the CRC field. Throws "CRC error!" when the entries do not
    // match their CRC.
    static BlockDirectory ReadBlockDirectory(BaseReadWrite& stream);
    // The first entry with the id, or null.
    static const BlockDirectoryEntry* FindBlock(const BlockDirectory& directory, uint32_t id);

    // The write side of the tile store: the tile's number, a new one (with the kind of the
    // stream's codec) for a tile not seen before.
    static uint32_t RegisterTile(ZenfaFileStruct& stream, const Zenfa::DataStorage::ChannelTile* tile);
    // One tile data block per run of equal codec kinds in the tile list; appends an entry per
    // block to the directory items.
    static void WriteTileDataBlocks(ZenfaFileStruct& stream, std::vector<BlockDirectoryItem>& items,
                                    Zenfa::DataStorage::ProgressData* progress);
    // One tile record through the stream's codec; returns its size.
    static uint64_t WriteTileRecord(BaseReadWrite& stream, const Zenfa::DataStorage::ChannelTile* tile);

    // Indexes the records of every tile data block of the directory, whose record has its base
    // at base in the context's stream.
    static void BuildTileIndex(ZenfaLoadContext& context, const BlockDirectory& directory, uint64_t base);
    // Makes the channel's tile at the slot the stored tile of that number, loaded once per load.
    static void LoadTile(ZenfaLoadContext& context, Zenfa::DataStorage::DataChannel& channel, uint32_t slot,
                         uint32_t number);

    // Plane, channel and selection records. The writers return the record's size, 0 when they
    // write nothing: a plane without channels or whose channels have no tiles, a channel without
    // tiles. A channel of a user element type stores uniform tiles only; a mixed tile of one
    // fails the save with "Unsupported channel type!".
    static uint64_t WritePlane(ZenfaFileStruct& stream, const Zenfa::DataStorage::PixelPlane& plane);
    static uint64_t WriteChannel(ZenfaFileStruct& stream, const Zenfa::DataStorage::DataChannel& channel);
    static uint64_t WriteUniformChannel(ZenfaFileStruct& stream,
                                        const Zenfa::DataStorage::DataChannel& channel);
    static uint64_t WriteSelection(ZenfaFileStruct& stream, Zenfa::Document::Selection& selection);
    // The readers read the record at the window's position (a plane or selection record: the
    // whole window) and replace out only when the whole record was read.
    static void ReadChannel(BaseReadWrite& window, ZenfaLoadContext& tiles,
                            Zenfa::DataStorage::DataChannel& out, Zenfa::DataStorage::ProgressData* progress);
    static void ReadChannelV1(BaseReadWrite& window, ZenfaLoadContext& tiles,
                              Zenfa::DataStorage::DataChannel& out,
                              Zenfa::DataStorage::ProgressData* progress);
    static void ReadPlane(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::DataStorage::PixelPlane& out,
                          Zenfa::DataStorage::ProgressData* progress);
    static void ReadSelection(BaseReadWrite& window, ZenfaLoadContext& tiles,
                              Zenfa::Document::Selection& out);
    // A channel record of either form at the stream's position (current form with the form
    // byte, the older one uniform when recordBytes - 9 is the element size); returns the
    // position after the record.
    static int64_t ReadChannelRecord(BaseReadWrite& stream, ZenfaLoadContext& tiles,
                                     Zenfa::DataStorage::DataChannel& out,
                                     Zenfa::DataStorage::ProgressData* progress, bool currentForm,
                                     uint64_t recordBytes);
    // A tile number: 7 bits a byte, least significant first. More than 32 bits is a number no
    // index holds: "Read error!".
    static uint32_t ReadTileNumber(BaseReadWrite& stream);
    static uint64_t WriteTileNumber(BaseReadWrite& stream, uint32_t number);
    // One element value of the type into out (at least the element size): a scalar for types
    // -1 to -4, the raw bytes of a user type (reversed on a big-endian stream), which must all
    // arrive inside the stream ("Read error!"); type 0 is "Damaged file!".
    static void ReadElementValue(BaseReadWrite& stream, int type, uint8_t* out);
    // A stored count taken as signed (0 or negative: no entries) whose entries of entryBytes
    // each must fit in the bytes left ("Read beyond of file!"), checked before anything is sized.
    static uint32_t ReadEntryCount(BaseReadWrite& stream, uint64_t entryBytes);
    // The bytes from the stream's position to its end; 0 outside.
    static uint64_t BytesLeft(BaseReadWrite& stream);

    // Value forms. Writers return the bytes written; readers read at the stream's position.
    static uint64_t WriteUtf16String(BaseReadWrite& stream, const QString& text);
    static QString ReadUtf16String(BaseReadWrite& stream);
    static uint64_t WriteByteString(BaseReadWrite& stream, const QByteArray& text);
    static QByteArray ReadByteString(BaseReadWrite& stream);
    // A colour with a profile other than its kind's default is stored as Lab; an indexed colour
    // as its RGB value.
    static uint64_t WriteColor(BaseReadWrite& stream, const Zenfa::DataStorage::ColorExchange& color);
    static Zenfa::DataStorage::ColorExchange ReadColor(BaseReadWrite& stream);
    static uint64_t WriteGradient(BaseReadWrite& stream, const Zenfa::Document::GradientData& gradient);
    static Zenfa::Document::GradientData ReadGradient(BaseReadWrite& stream);
    static uint64_t WriteFont(BaseReadWrite& stream, const QFont& font);
    static QFont ReadFont(BaseReadWrite& stream);
    // The profile's bytes and a text's UTF-16 units, each through a prediction codec of its own.
    // A byte count that the window's bytes cannot hold even at zlib's largest ratio reads as a
    // short decode, before anything is allocated.
    static uint64_t WriteProfileBlock(BaseReadWrite& stream, const Zenfa::CMM::cProfile::ptr_t& profile);
    static bool ReadProfileBlock(BaseReadWrite& window, Zenfa::CMM::cProfile::ptr_t& profile);
    static uint64_t WriteCodedText(BaseReadWrite& stream, const QString& text);
    static QString ReadCodedText(BaseReadWrite& window);
    // The metadata tree: a container record per non-empty section, a data node per entry whose
    // value has a stored code.
    static uint64_t WriteMetaSection(ZenfaFileStruct& stream,
                                     const Zenfa::Document::MetaDataSection& section);
    static uint64_t WriteMetaEntry(ZenfaFileStruct& stream,
                                   const Zenfa::Document::MetaDataSection::Entry& entry);
    static bool ReadMetaBlock(BaseReadWrite& window, ZenfaLoadContext& tiles,
                              Zenfa::Document::MetaData::ptr_t& metadata);
    // Containers nest at most MaxMetaDepth deep; a deeper one is "Damaged file!".
    static bool ReadMetaContainer(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& parent,
                                  int depth = 1);
    static bool ReadMetaEntry(BaseReadWrite& window, ZenfaLoadContext& tiles, ContainerNode& container);
    static void MergeMetaSection(Zenfa::Document::MetaDataSection::ptr_t& destination,
                                 const Zenfa::Document::MetaDataSection& source);
    static constexpr int MaxMetaDepth = 64;

    // Image, thumbnail and metadata blocks. The thumbnail block is the plane record of an 8-bit
    // plane made from the image; the metadata tree keeps every non-empty section of the root but
    // "TMP", and "EXIF", "IPTC", "GPS" and "XMP" only with the sections flag. Both return 0 and
    // write nothing when there is nothing to keep.
    static uint64_t WriteThumbnailBlock(ZenfaFileStruct& stream, const QImage& image);
    static uint64_t WriteMetaTree(ZenfaFileStruct& stream, const Zenfa::Document::MetaData::ptr_t& metadata,
                                  bool sections);
    // The thumbnail of longest side size at most; a picture that does not convert is
    // "Damaged file!".
    static void ReadPlaneThumbnail(BaseReadWrite& window, ZenfaLoadContext& tiles, QImage& out, int size);
    static void ReadJpegThumbnail(BaseReadWrite& window, QImage& out, int size);

    // Layer documents. Kind ids of layer records and the sub-block ids inside them.
    enum LayerBlockId : uint32_t {
        GroupLayerKind = 0x800006,
        RasterLayerKind = 0x800007,
        TextLayerKindV1 = 0x800009,
        AdjustLayerKind = 0x80000A,
        ShapesLayerKind = 0x80000B,
        TextureLayerKind = 0x80000C,
        TextLayerKind = 0x800011,
        TextOnPathLayerKindV1 = 0x800014,
        TextOnPathLayerKind = 0x800015,
        LayerMaskBlock = 26,
        LayerMaskBlockV1 = 5,
        EffectListBlock = 0x800010,
        AdjustmentParamsBlock = 34,
        TextHtmlBlock = 7,
        TextFontBlock = 8,
        PathTextBlock = 6,
        TextureNoImageBlock = 35,
        TextureImageBlock = 9,
        TextureHeightBlock = 27,
        TextureHeightBlockV1 = 10,
        TextureSecondBlock = 28,
        TextureSecondBlockV1 = 11,
        ReliefMapBlock = 29,
        ReliefMapBlockV1 = 12,
        FillGradientBlock = 31,
        FillGeometryBlock = 32,
        ShapeListBlock = 37,
        ShapeListBlockV2 = 36,
        ShapeListBlockV1 = 33,
    };
    // Groups nest at most this deep below the root; a deeper one is "Damaged file!".
    static constexpr int MaxGroupDepth = 64;

    static uint64_t WriteLayerDocument(ZenfaFileStruct& stream, const LayerDocumentRecord& record,
                                       bool writeMetadata, bool writeProfile);
    static uint64_t WriteLayerRecord(ZenfaFileStruct& stream, const std::shared_ptr<ZenfaLayerStruct>& layer);
    static uint64_t WriteLayerHeader(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
    // Effects go under the id of their type; a type without one is left out.
    static uint64_t WriteLayerEffects(ZenfaFileStruct& stream,
                                      const std::vector<Zenfa::Document::Scriptable::ptr_t>& effects);

    // Appends the document of the block to out. Its size passes CheckImageSize before anything
    // of that size is made.
    static void ReadLayerDocument(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                  std::vector<DocumentListEntry>& out,
                                  Zenfa::DataStorage::ProgressData* progress);
    static std::shared_ptr<ZenfaLayerStruct> ReadLayerHeader(BaseReadWrite& stream);
    static void ApplyLayerHeader(Zenfa::Document::Layer& layer, const ZenfaLayerStruct& header);
    // The kind readers. depth counts the groups above the record, 0 for the block's top record,
    // which is the document's root whatever its id. A stored id of 0, or one the document
    // already has, is replaced by a new one.
    static void ReadGroupLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                               Zenfa::Document::DocumentData& document,
                               Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                               Zenfa::DataStorage::ProgressData* progress, int depth = 0);
    // A record without pixels gives a raster layer without pixels, as it was saved.
    static void ReadRasterLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                Zenfa::Document::DocumentData& document,
                                Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                                Zenfa::DataStorage::ProgressData* progress);
    // Effect ids without a reader are skipped.
    static void ReadEffectList(BaseReadWrite& window,
                               std::vector<Zenfa::Document::Scriptable::ptr_t>& effects);
    // Adjustment layer records: the common header and the adjustment's code, then its parameter
    // record in a sub-block. Codes outside 1 to 15 make no adjustment, and a
    // sub-block for one is skipped.
    static void ReadAdjustLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                Zenfa::Document::DocumentData& document,
                                Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                                Zenfa::DataStorage::ProgressData* progress);
    static std::shared_ptr<ZenfaLayerStruct>
    ReadAdjustKindRecord(BaseReadWrite& stream, Zenfa::IntrusivePtr<Zenfa::Document::Adjustment>& adjustment);
    // Writes code 0 for a layer without an adjustment the format stores.
    static uint64_t WriteAdjustKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
    static void ReadAdjustmentParams(BaseReadWrite& stream, Zenfa::Document::Adjustment& adjustment);
    static uint64_t WriteAdjustmentParams(BaseReadWrite& stream,
                                          const Zenfa::Document::Adjustment& adjustment);
    // A new adjustment of the file's code with its defaults; null for a code without a class.
    static Zenfa::IntrusivePtr<Zenfa::Document::Adjustment> MakeAdjustment(uint32_t code);
    // The file's code of the adjustment's class; 0 for none or one the format does not store.
    static uint32_t AdjustmentCode(const Zenfa::Document::Adjustment* adjustment);
    // Effect records: the new effect of the sub-block id, null for an id without a class; the
    // id an effect is stored under, 0 when the format does not store it.
    static Zenfa::Document::Scriptable::ptr_t ReadLayerEffect(uint32_t blockId, BaseReadWrite& stream);
    static uint64_t WriteLayerEffect(BaseReadWrite& stream, const Zenfa::Document::Scriptable& effect);
    static uint32_t EffectBlockId(const Zenfa::Document::Scriptable* effect);
    // Text layer records: the holder's placement, resolution and antialiasing in the kind record
    // (the older kind without the third placement pair), the default font and the HTML text in
    // sub-blocks. The layer is rendered in the document's format once read.
    static void ReadTextLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                              Zenfa::Document::DocumentData& document,
                              Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                              Zenfa::DataStorage::ProgressData* progress, bool older);
    static std::shared_ptr<ZenfaLayerStruct>
    ReadTextKindRecord(BaseReadWrite& stream, bool older, Zenfa::Document::TextLayer::sDataHolder& data);
    static uint64_t WriteTextKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
    // Shapes layer records: the style in the kind record, the fill gradient and its geometry,
    // and the shape list (the current form written, two older ones read).
    static void ReadShapesLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                Zenfa::Document::DocumentData& document,
                                Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                                Zenfa::DataStorage::ProgressData* progress);
    static void ReadShapeStyle(BaseReadWrite& stream, Zenfa::Document::ShapeStyle& style);
    static uint64_t WriteShapeStyle(BaseReadWrite& stream, const Zenfa::Document::ShapeStyle& style);
    static void ReadFillGeometry(BaseReadWrite& stream, Zenfa::Document::GradientFillSettings& fill);
    static uint64_t WriteFillGeometry(BaseReadWrite& stream,
                                      const Zenfa::Document::GradientFillSettings& fill);
    // Appends the elements of the list of the form (its sub-block id) and replaces the list's
    // placement.
    static void ReadShapeList(BaseReadWrite& stream, Zenfa::Document::Shapes& shapes, uint32_t form);
    static uint64_t WriteShapeList(BaseReadWrite& stream, const Zenfa::Document::Shapes& shapes);
    // Text-on-path layer records: the holder's values and shape style in the kind record (the
    // older kind with a fill colour in place of the style), the fill sub-blocks for a gradient
    // fill, and the text. The path's points are not stored.
    static void ReadTextOnPathLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                    Zenfa::Document::DocumentData& document,
                                    Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                                    Zenfa::DataStorage::ProgressData* progress, bool older);
    static std::shared_ptr<ZenfaLayerStruct>
    ReadTextOnPathKindRecord(BaseReadWrite& stream, bool older,
                             Zenfa::Document::TextOnPathLayer::sDataHolder& data);
    static uint64_t WriteTextOnPathKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
    // Texture layers of older files, never written: rendered once into a raster layer. A record
    // with a texture image needs its height and second channel; the image needs red, green, blue
    // and alpha, and the height channel its size ("Damaged file!").
    static void ReadTextureLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                 Zenfa::Document::DocumentData& document,
                                 Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                                 Zenfa::DataStorage::ProgressData* progress);
    static std::shared_ptr<ZenfaLayerStruct> ReadTextureKindRecord(BaseReadWrite& stream,
                                                                   TextureLayerParams& params);
    static bool ReadLayerDocumentInfo(BaseReadWrite& stream, ImageInfo& info);
    // The colour model of a channel set by its bits 1 to 12, 0 when it is none of the five.
    static int ColorModelOfChannelSet(uint32_t channels);

protected:
    const char* LogClassName() const override { return "FileFormatZenfa"; }
    FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override;
};

} // namespace Zenfa::Document::FileFormat
