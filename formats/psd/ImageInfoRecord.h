#pragma once
// One Photoshop layer record in memory, already in the framework's terms (internal channel ids,
// combiner mode codes, the layer's flag and lock words), with its channels' pixels and the
// descriptor trees of its tagged blocks. The one record type of reading, building and saving.
//
// A plain value: a copy owns its own name, channel list, blend ranges and restriction set, and
// shares the channels' pixels, the adjustment, the four trees and the shape data with the record
// it was made from.

#include "compositing/BlendModes.h"
#include "document/Adjustment.h"
#include "document/ShapesLayer.h"
#include "formats/DataTree.h"
#include "pixels/DataChannel.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Zenfa::Document::FileFormat {

// Blend-if limits: this layer's range, then the underlying layer's, each begin and end of the
// lower and of the upper limit, as the combiner's filter orders them.
struct BlendRange {
    uint8_t SrcMinBeg = 0;
    uint8_t SrcMinEnd = 0;
    uint8_t SrcMaxBeg = 255;
    uint8_t SrcMaxEnd = 255;
    uint8_t DstMinBeg = 0;
    uint8_t DstMinEnd = 0;
    uint8_t DstMaxBeg = 255;
    uint8_t DstMaxEnd = 255;

    bool operator==(const BlendRange& other) const
    {
        return SrcMinBeg == other.SrcMinBeg && SrcMinEnd == other.SrcMinEnd && SrcMaxBeg == other.SrcMaxBeg &&
               SrcMaxEnd == other.SrcMaxEnd && DstMinBeg == other.DstMinBeg && DstMinEnd == other.DstMinEnd &&
               DstMaxBeg == other.DstMaxBeg && DstMaxEnd == other.DstMaxEnd;
    }
    bool operator!=(const BlendRange& other) const { return !(*this == other); }
};

struct ChannelInfo {
    // The file's id: -3 real user mask, -2 user mask, -1 transparency, 0 and up colour.
    int16_t PsdId = 0;
    // The internal id: 13 transparency, 14 user mask, 16 real user mask, colour ids; 0 unknown.
    int32_t ChannelId = 0;
    // In the file, the compression code included.
    uint64_t DataLength = 0;
    // None until the channel data are read, or when a writer supplies none.
    Zenfa::DataStorage::DataChannel::shared_ptr_t Data;
    // Where the data start in the file while their decoding waits until the record is built as
    // pixels; -1 once decoded or when never put off.
    int64_t DataPos = -1;
};

struct ImageInfoRecord {
    // Left, top, right, bottom.
    using Rect = std::array<int32_t, 4>;

    // The record's index in its layer information, or the file's "lyid" value.
    uint32_t LayerId = 0;
    // 0 layer, 1 open folder, 2 closed folder, 3 the divider that ends a group.
    uint32_t SectionType = 0;
    // The "clbl" value, 0 when the block is absent.
    uint32_t BlendClipped = 0;
    // When a save writes "clbl": where BlendClipped is not 0, unless the record says otherwise.
    // The layer visitor writes it only where the layer's value differs from the format's default
    // (1, clipped layers blended as a group), so that readers that group an adjustment with a
    // layer below do not do so for every layer we save.
    enum class BlendClippedBlock : uint8_t { WhenSet, Always, Never };
    BlendClippedBlock WriteBlendClipped = BlendClippedBlock::WhenSet;
    // Four characters, the first in the most significant byte.
    uint32_t NameSource = 0;
    QString Name;
    // The document layer's extra flag word: 1 position, 2 pixels, 4 transparency, 16 all locked.
    uint32_t Locks = 0;
    // The document layer's flag word.
    uint32_t Flags = 0;
    Rect Bounds{};
    // Empty when right <= left or bottom <= top.
    Rect MaskBounds{};
    std::array<int32_t, 2> Position{};
    // The combiner's mode code.
    int32_t BlendMode = BlendNormal;
    float Opacity = 1.0f;
    BlendRange GrayBlendRange;
    uint8_t Clipping = 0;
    uint8_t PsdFlags = 0;
    uint8_t MaskDefaultColor = 0;
    uint8_t MaskFlags = 0;
    std::vector<ChannelInfo> Channels;
    // Never fewer than four: the writer writes the first four.
    std::vector<BlendRange> ChannelBlendRanges = std::vector<BlendRange>(4);
    std::set<uint32_t> ChannelRestrictions;
    Zenfa::Document::Adjustment::ptr_t Adjustment;
    ContainerNodePtr TypeToolTree = std::make_shared<ContainerNode>();
    ContainerNodePtr SolidColorTree = std::make_shared<ContainerNode>();
    ContainerNodePtr GradientFillTree = std::make_shared<ContainerNode>();
    ContainerNodePtr VectorStrokeTree = std::make_shared<ContainerNode>();
    ShapesLayer::sDataHolder::ptr_t ShapesData;
    uint8_t StrokeEnabled = 1;
    uint8_t FillEnabled = 1;

    // Added entries take the full range; the list never shrinks below four.
    void ResizeChannelBlendRanges(size_t count) { ChannelBlendRanges.resize(std::max<size_t>(count, 4)); }
};

using ImageInfoRecords = std::vector<ImageInfoRecord>;

} // namespace Zenfa::Document::FileFormat
