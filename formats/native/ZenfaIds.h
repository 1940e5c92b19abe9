#pragma once
// The numbers a native document is made of: the block ids at the top of the file and inside its
// records, the codec kinds as the file stores them, and the depths a reader follows.

#include <cstdint>

namespace Zenfa::Document::FileFormat {

namespace Native {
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

// Metadata containers nest at most MaxMetaDepth deep, groups at most MaxGroupDepth below the
// root; a deeper one is "Damaged file!".
constexpr int MaxMetaDepth = 64;
constexpr int MaxGroupDepth = 64;
} // namespace Native
} // namespace Zenfa::Document::FileFormat
