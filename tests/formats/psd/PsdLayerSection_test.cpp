/*
 * Tests how PsdFileStruct reads and writes the layer and mask section: record fields, tagged
 * blocks, channel data and the position where the image data starts. Round trips fill
 * m_layerRecords, call WriteLayerAndMaskInfo and read the bytes back through a second
 * PsdFileStruct. Other tests assemble sections with the PsdBuilder helpers, often altering single
 * bytes, and pass them through readSection or readOne. Expected offsets are sums of field widths,
 * so a change to the written layout moves them. Two tests call helpers directly, for blend keys
 * and channel kinds, and one runs the grouping pass alone.
 */
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"

#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "formats/FileFormatError.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include "tests/support/AllocationFailure.h"
#include "tests/support/PsdBuilder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdBlock;
using vftest::PsdLayer;
using vftest::psdLayerInfo;
using vftest::psdLayerSection;
using vftest::psdPut16;
using vftest::psdPut32;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;

namespace {

struct Stream {
    Stream(uint16_t version, uint16_t depth, uint32_t model = 2) : buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
        psd = std::make_unique<PsdFileStruct>(&buffer, version);
        psd->m_depth = depth;
        // The data type must agree with the depth: 8 gives -1, 16 gives -2 and any other depth
        // gives -3. Channels handed to this stream have to be of the matching sample type.
        psd->m_dataType = depth == 8 ? -1 : depth == 16 ? -2 : -3;
        psd->m_colorModel = model;
    }
    // A reader of the bytes written.
    std::unique_ptr<Stream> reread() const
    {
        auto other = std::make_unique<Stream>(psd->m_version, psd->m_depth, psd->m_colorModel);
        // The buffer reads the array it was made over.
        other->bytes = bytes;
        // Makes the reader afresh once the bytes are in place. It starts with its own defaults, so
        // depth, data type and colour model have to be set again before a read.
        other->psd = std::make_unique<PsdFileStruct>(&other->buffer, psd->m_version);
        other->psd->m_depth = psd->m_depth;
        other->psd->m_dataType = psd->m_dataType;
        other->psd->m_colorModel = psd->m_colorModel;
        return other;
    }
    // Declared before the buffer and the PsdFileStruct, so it outlives both when the members are
    // destroyed in reverse order.
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> psd;
};

// Reads a section given after its length field.
ImageInfoRecords readSection(const QByteArray& section, uint16_t version = 1, uint32_t model = 2,
                             std::set<uint32_t> selected = {}, bool* negative = nullptr)
{
    QByteArray bytes;
    // The section's length field takes 8 bytes in version 2 and 4 in version 1.
    version == 2 ? vftest::psdPut64(bytes, uint64_t(section.size()))
                 : psdPut32(bytes, uint32_t(section.size()));
    bytes += section;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, version);
    psd.m_colorModel = model;
    psd.m_dataType = -1;
    psd.m_depth = 8;
    psd.m_selectedLayerIds = std::move(selected);
    psd.ReadLayerAndMaskInfo(0);
    if (negative)
        *negative = psd.m_negativeLayerCount;
    // Checked on every call: whatever the records contain, the image data must be placed right
    // behind the section. A test that damages a record therefore also shows that the reader finds
    // the section's end.
    EXPECT_EQ(psd.m_imageDataPos, uint64_t(bytes.size()));
    return psd.m_layerRecords;
}

ImageInfoRecord readOne(const PsdLayer& layer, std::set<uint32_t> selected = {})
{
    const ImageInfoRecords records =
        readSection(psdLayerSection(psdLayerInfo({layer}, 1), 1), 1, 2, selected);
    EXPECT_EQ(records.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty list gives a default record here and is
    // not indexed.
    return records.empty() ? ImageInfoRecord() : records[0];
}

PsdLayer rgbaLayer(int32_t width, int32_t height)
{
    PsdLayer layer;
    layer.right = width;
    layer.bottom = height;
    // Channel -1 comes first, and the test without transparency relies on that when it erases the
    // first entry. Each channel has its own fill value, 0x3F for -1 up to 0x42 for 2, so swapped
    // channels would differ.
    for (int16_t id : {-1, 0, 1, 2})
        layer.channels.emplace_back(id, PsdLayer::rawFill(width, height, uint8_t(0x40 + id)));
    return layer;
}

DataChannel::shared_ptr_t randomChannel(ISize size, int type, uint32_t seed)
{
    DataChannel::shared_ptr_t channel(new DataChannel(size, type));
    const size_t element = type == Zenfa::DataStorage::TypeU8    ? 1
                           : type == Zenfa::DataStorage::TypeU16 ? 2
                                                                 : 4;
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size_t(size.width) * size_t(size.height) * element);
    // Two equal bytes, then three random ones, so a coder meets both repeats and noise.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 5 < 2 ? 0x11 : uint8_t(random());
    // Floats are built from numbers between 0 and 1, since random bytes could form NaN or
    // infinity.
    if (type == Zenfa::DataStorage::TypeFloat)
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const float v = float(random() % 1000) / 999.0f;
            std::memcpy(&bytes[i], &v, 4);
        }
    Zenfa::DataStorage::setData(*channel, IRect(0, 0, size.width, size.height), bytes.data(),
                                unsigned(size_t(size.width) * element), 1);
    return channel;
}

std::vector<uint8_t> samples(const DataChannel& channel)
{
    const ISize s = channel.size();
    const size_t element = channel.type() == Zenfa::DataStorage::TypeU8    ? 1
                           : channel.type() == Zenfa::DataStorage::TypeU16 ? 2
                                                                           : 4;
    std::vector<uint8_t> out(size_t(s.width) * size_t(s.height) * element);
    if (!out.empty())
        Zenfa::DataStorage::getData(channel, IRect(0, 0, s.width, s.height), out.data(),
                                    unsigned(size_t(s.width) * element), 1);
    return out;
}

// Flags, Position, Adjustment and DataLength are not compared here; tests that care about them
// check them separately. Channel data is compared sample by sample, not by pointer.
void expectSameRecord(const ImageInfoRecord& a, const ImageInfoRecord& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.LayerId, b.LayerId);
    EXPECT_EQ(a.SectionType, b.SectionType);
    EXPECT_EQ(a.BlendClipped, b.BlendClipped);
    EXPECT_EQ(a.NameSource, b.NameSource);
    EXPECT_EQ(a.Locks, b.Locks);
    EXPECT_EQ(a.Bounds, b.Bounds);
    EXPECT_EQ(a.MaskBounds, b.MaskBounds);
    EXPECT_EQ(a.BlendMode, b.BlendMode);
    EXPECT_EQ(a.Opacity, b.Opacity);
    EXPECT_EQ(a.GrayBlendRange, b.GrayBlendRange);
    EXPECT_EQ(a.Clipping, b.Clipping);
    EXPECT_EQ(a.PsdFlags, b.PsdFlags);
    EXPECT_EQ(a.MaskDefaultColor, b.MaskDefaultColor);
    EXPECT_EQ(a.MaskFlags, b.MaskFlags);
    EXPECT_EQ(a.ChannelBlendRanges, b.ChannelBlendRanges);
    EXPECT_EQ(a.ChannelRestrictions, b.ChannelRestrictions);
    // The loop indexes both lists, so unequal sizes must end it first. An ASSERT leaves only this
    // helper, and the calling test goes on with its next record.
    ASSERT_EQ(a.Channels.size(), b.Channels.size());
    for (size_t i = 0; i < a.Channels.size(); ++i) {
        EXPECT_EQ(a.Channels[i].PsdId, b.Channels[i].PsdId);
        EXPECT_EQ(a.Channels[i].ChannelId, b.Channels[i].ChannelId);
        ASSERT_TRUE(a.Channels[i].Data && b.Channels[i].Data);
        EXPECT_EQ(samples(*a.Channels[i].Data), samples(*b.Channels[i].Data)) << "channel " << i;
    }
}

} // namespace

TEST(PsdLayerSection, RecordsWrittenAndReadBackKeepEveryFieldTheFileCarries)
{
    for (uint16_t version : {1, 2})
        for (uint16_t depth : {8, 16, 32}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " depth " << depth);
            Stream out(version, depth);
            const int type = depth == 8    ? Zenfa::DataStorage::TypeU8
                             : depth == 16 ? Zenfa::DataStorage::TypeU16
                                           : Zenfa::DataStorage::TypeFloat;
            ImageInfoRecords written;
            for (uint32_t k = 0; k < 3; ++k) {
                ImageInfoRecord r;
                // Without a selection list the reader numbers records by position, so the ids
                // written here have to be 0, 1 and 2 to compare equal.
                r.LayerId = k;
                // The middle name has characters outside ASCII, which shows that the name comes
                // back from its Unicode form.
                r.Name = k == 1 ? QStringLiteral("Ebene \u00e4 \u4e2d") : QStringLiteral("Layer %1").arg(k);
                r.NameSource = PsdKey("layr");
                // The rectangle moves with k but stays 12 by 7: for k = 1 it is -2, 2, 10, 9. The
                // negative left edge checks that coordinates are read as signed.
                r.Bounds = {int32_t(-3 + k), int32_t(2 * k), int32_t(9 + k), int32_t(7 + 2 * k)};
                r.Position = {r.Bounds[0], r.Bounds[1]};
                r.BlendMode = k == 0 ? 11 : k == 1 ? 54 : 2;
                // Opacity is one byte in the file. Values made as a whole number over 255 return
                // exactly, which the plain equality in the comparison needs.
                r.Opacity = float((100 + k) / 255.0);
                r.Clipping = uint8_t(k == 2);
                r.PsdFlags = uint8_t(k == 1 ? 2 : 0);
                // The third layer gets 16 and the others 4 | 1 = 5. These values survive the lock
                // word; 16 together with 4 would not, as the lock test shows.
                r.Locks = k == 2 ? 16 : 4 | 1;
                r.BlendClipped = k;
                r.GrayBlendRange = {10, 20, 200, 250, 0, 5, 240, 255};
                r.ChannelBlendRanges[2] = {1, 2, 3, 4, 5, 6, 7, 8};
                if (k == 1) {
                    r.ChannelRestrictions = {0, 2};
                    // The mask is 5 - 1 = 4 by 6 - 2 = 4 pixels. The mask channel added further
                    // down must have just this size, because the reader sizes channel -2 from
                    // these bounds.
                    r.MaskBounds = {1, 2, 5, 6};
                    r.MaskDefaultColor = 255;
                    r.MaskFlags = 4;
                }
                const ISize size(r.Bounds[2] - r.Bounds[0], r.Bounds[3] - r.Bounds[1]);
                for (int16_t id : {-1, 0, 1, 2}) {
                    ChannelInfo info;
                    info.PsdId = id;
                    info.ChannelId = PsdChannelKind(2, id);
                    // Seeds run from 0 for the first layer's channel -1 to 23 for the last layer's
                    // channel 2, so no two of these channels share a pattern.
                    info.Data = randomChannel(size, type, uint32_t(k * 10 + id + 1));
                    r.Channels.push_back(info);
                }
                if (k == 1) {
                    ChannelInfo mask;
                    mask.PsdId = -2;
                    mask.ChannelId = 14;
                    mask.Data = randomChannel(ISize(4, 4), type, 99);
                    r.Channels.push_back(mask);
                }
                written.push_back(r);
            }
            out.psd->m_layerRecords = written;
            const int64_t length = out.psd->WriteLayerAndMaskInfo();
            EXPECT_EQ(length, out.bytes.size());
            auto in = out.reread();
            in->psd->ReadLayerAndMaskInfo(0);
            EXPECT_EQ(in->psd->m_imageDataPos, uint64_t(out.bytes.size()));
            const ImageInfoRecords& read = in->psd->m_layerRecords;
            ASSERT_EQ(read.size(), written.size());
            for (size_t i = 0; i < read.size(); ++i) {
                SCOPED_TRACE(i);
                ImageInfoRecord expected = written[i];
                // The flags byte's visibility bit and the mask's flag become the layer's flags.
                expectSameRecord(read[i], expected);
                // The file's bit 2 means hidden while the lowest bit of Flags means visible, so
                // the sense turns round: PsdFlags of 2 gives 0.
                EXPECT_EQ(read[i].Flags & 1u, (expected.PsdFlags & 2) ? 0u : 1u);
            }
        }
}

TEST(PsdLayerSection, EmptyListsWriteAnEmptySection)
{
    for (uint16_t version : {1, 2}) {
        Stream out(version, 8);
        // Version 1 writes three 4-byte fields, 12 bytes. Version 2 widens the section length and
        // the layer information length to 8 but keeps the global mask length at 4, giving 20.
        EXPECT_EQ(out.psd->WriteLayerAndMaskInfo(), version == 2 ? 20 : 12);
        QByteArray expected;
        if (version == 2) {
            // The section length does not count itself: 8 + 4 = 12 here, and 4 + 4 = 8 in version
            // 1.
            vftest::psdPut64(expected, 12);
            vftest::psdPut64(expected, 0);
        } else {
            psdPut32(expected, 8);
            psdPut32(expected, 0);
        }
        psdPut32(expected, 0);
        EXPECT_EQ(out.bytes, expected);
    }
}

TEST(PsdLayerSection, SectionOfLengthZeroHasNoRecords)
{
    QByteArray bytes(4, '\0');
    bytes += "tail";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.ReadLayerAndMaskInfo(0);
    EXPECT_TRUE(psd.m_layerRecords.empty());
    // The image data starts right behind the 4-byte length field, so the bytes of "tail" are not
    // taken for layer data.
    EXPECT_EQ(psd.m_imageDataPos, 4u);
}

TEST(PsdLayerSection, LayerCountsAndTheirSign)
{
    struct Case {
        int16_t count;
        size_t records;
        bool negative;
    };
    // A negative count stands for its absolute value and sets the flag, so -3 gives three records.
    // The absolute value of -32768 does not fit in 16 bits; it is read as no layers and leaves the
    // flag unset.
    for (const Case& c : {Case{3, 3, false}, Case{-3, 3, true}, Case{0, 0, false}, Case{-32768, 0, false}}) {
        SCOPED_TRACE(c.count);
        std::vector<PsdLayer> layers(c.records, rgbaLayer(2, 2));
        QByteArray info = psdLayerInfo(layers, 1);
        // The count is the first field of the layer information, big-endian. The cast to uint16_t
        // first makes -3 the bytes 0xFF and 0xFD.
        info[0] = char(uint16_t(c.count) >> 8);
        info[1] = char(uint16_t(c.count) & 0xFF);
        bool negative = false;
        const ImageInfoRecords records = readSection(psdLayerSection(info, 1), 1, 2, {}, &negative);
        EXPECT_EQ(records.size(), c.records);
        EXPECT_EQ(negative, c.negative);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].LayerId, i);
    }
}

TEST(PsdLayerSection, HighDepthLayersTravelInTheirBlockWithWideLengthsInLargeDocuments)
{
    for (uint16_t version : {1, 2}) {
        Stream out(version, 16);
        ImageInfoRecord r;
        r.Name = QStringLiteral("deep");
        r.Bounds = {0, 0, 3, 2};
        ChannelInfo info;
        info.PsdId = 0;
        info.ChannelId = 2;
        info.Data = randomChannel(ISize(3, 2), Zenfa::DataStorage::TypeU16, 5);
        r.Channels.push_back(info);
        out.psd->m_layerRecords = {r};
        out.psd->WriteLayerAndMaskInfo();
        const int w = version == 2 ? 8 : 4;
        // Section length, a zero layer information length, a zero global mask, then "Lr16".
        const QByteArray& b = out.bytes;
        EXPECT_EQ(b.mid(w, w), QByteArray(w, '\0'));
        // The two w-byte lengths and the 4-byte mask length come before the block: it starts at 12
        // in version 1 and at 20 in version 2.
        EXPECT_EQ(b.mid(2 * w + 4, 8), QByteArray("8BIMLr16"));
        // The record's own blocks keep 4-byte lengths: the first is "luni" after the block's
        // length, the count, the record's fixed fields, the extra data and the name.
        const int luni = b.indexOf("8BIMluni");
        ASSERT_GT(luni, 0);
        const uint32_t luniLength = uint32_t(uint8_t(b[luni + 8])) << 24 |
                                    uint32_t(uint8_t(b[luni + 9])) << 16 |
                                    uint32_t(uint8_t(b[luni + 10])) << 8 | uint8_t(b[luni + 11]);
        // A 4-byte character count and four UTF-16 units for "deep": 4 + 4 * 2 = 12. Were the
        // length 8 bytes wide in version 2, these four bytes would be its upper half and read as
        // 0.
        EXPECT_EQ(luniLength, 12u);
        auto in = out.reread();
        in->psd->ReadLayerAndMaskInfo(0);
        ASSERT_EQ(in->psd->m_layerRecords.size(), 1u);
        EXPECT_EQ(in->psd->m_layerRecords[0].Name, QStringLiteral("deep"));
        EXPECT_EQ(samples(*in->psd->m_layerRecords[0].Channels[0].Data), samples(*info.Data));
    }
}

TEST(PsdLayerSection, DefaultRecordIsWrittenNormalOpaqueWithFullRanges)
{
    Stream out(1, 8);
    ImageInfoRecord r;
    out.psd->m_layerRecords = {r};
    out.psd->WriteLayerAndMaskInfo();
    const QByteArray& b = out.bytes;
    // Section length, info length, count, rectangle, channel count.
    const int fixed = 4 + 4 + 2 + 16 + 2;
    EXPECT_EQ(b.mid(fixed, 8), QByteArray("8BIMnorm"));
    EXPECT_EQ(uint8_t(b[fixed + 8]), 255);
    // Signature, key, opacity, clipping, flags and one filler byte make 12, so the extra data
    // length stands at 40, the mask length at 44 and the ranges length at 48.
    const int extra = fixed + 12;
    EXPECT_EQ(b.mid(extra + 4, 4), QByteArray(4, '\0')) << "no mask data";
    QByteArray ranges;
    // One gray range and four channel ranges of 8 bytes each make 40. In each half the pairs are
    // 0, 0 and 255, 255, which is the full range.
    psdPut32(ranges, 40);
    for (int i = 0; i < 5; ++i)
        ranges += QByteArray::fromHex("0000ffff0000ffff");
    EXPECT_EQ(b.mid(extra + 8, 44), ranges);
    // These blocks depend on a value that differs from the default, so a plain record has none of
    // them. The four keys after them are written even here.
    for (const char* key : {"lsct", "clbl", "brst", "TySh", "hue2", "nvrt"})
        EXPECT_EQ(b.indexOf(QByteArray("8BIM") + key), -1) << key;
    for (const char* key : {"luni", "lnsr", "lyid", "lspf"})
        EXPECT_NE(b.indexOf(QByteArray("8BIM") + key), -1) << key;
}

TEST(PsdLayerSection, OneEightBitLayerOfFourChannelsPadsItsInformationToFour)
{
    Stream out(1, 8);
    ImageInfoRecord r;
    r.Bounds = {0, 0, 3, 3};
    for (int16_t id : {-1, 0, 1, 2}) {
        ChannelInfo info;
        info.PsdId = id;
        info.ChannelId = PsdChannelKind(2, id);
        info.Data = randomChannel(ISize(3, 3), Zenfa::DataStorage::TypeU8, uint32_t(id + 7));
        r.Channels.push_back(info);
    }
    out.psd->m_layerRecords = {r};
    out.psd->WriteLayerAndMaskInfo();
    // The layer information length stands at byte 4, behind the 4-byte section length.
    const uint32_t info = uint32_t(uint8_t(out.bytes[4])) << 24 | uint32_t(uint8_t(out.bytes[5])) << 16 |
                          uint32_t(uint8_t(out.bytes[6])) << 8 | uint8_t(out.bytes[7]);
    EXPECT_EQ(info % 4, 0u);
    // The second pass stored the lengths the channel writer learnt.
    for (const ChannelInfo& c : out.psd->m_layerRecords[0].Channels)
        EXPECT_GT(c.DataLength, 2u);
}

TEST(PsdLayerSection, EveryOpacityByteSurvivesAReadAndAWrite)
{
    std::vector<PsdLayer> layers(256, rgbaLayer(1, 1));
    for (int i = 0; i < 256; ++i)
        layers[size_t(i)].opacity = uint8_t(i);
    const ImageInfoRecords read = readSection(psdLayerSection(psdLayerInfo(layers, 1), 1));
    ASSERT_EQ(read.size(), 256u);
    Stream out(1, 8);
    out.psd->m_layerRecords = read;
    out.psd->WriteLayerAndMaskInfo();
    auto in = out.reread();
    in->psd->ReadLayerAndMaskInfo(0);
    ASSERT_EQ(in->psd->m_layerRecords.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(in->psd->m_layerRecords[size_t(i)].Opacity, float(i / 255.0)) << i;
}

TEST(PsdLayerSection, FlagsByteNameSourceLocksAndVisibility)
{
    struct Case {
        uint8_t flags;
        uint32_t nameSource;
        uint32_t locks;
        uint32_t visible;
    };
    for (const Case& c :
         {Case{0x18, 0, 0, 1}, Case{0x08, PsdKey("layr"), 0, 1}, Case{0x00, PsdKey("layr"), 0, 1},
          Case{0x01, PsdKey("layr"), 4, 1}, Case{0x02, PsdKey("layr"), 0, 0}}) {
        SCOPED_TRACE(int(c.flags));
        PsdLayer layer = rgbaLayer(1, 1);
        layer.flags = c.flags;
        const ImageInfoRecord r = readOne(layer);
        EXPECT_EQ(r.NameSource, c.nameSource);
        EXPECT_EQ(r.Locks, c.locks);
        EXPECT_EQ(r.Flags & 1, c.visible);
    }
}

TEST(PsdLayerSection, RecordWithoutTransparencyIsLockedAndNamedBackground)
{
    PsdLayer layer = rgbaLayer(1, 1);
    // Removes channel -1, which rgbaLayer puts first, so the record has colour channels only.
    layer.channels.erase(layer.channels.begin());
    ImageInfoRecord r = readOne(layer);
    // Locks 4 and 1 together. They are set by the missing transparency channel alone, as the layer
    // carries no lock block.
    EXPECT_EQ(r.Locks, 5u);
    EXPECT_EQ(r.Name, QStringLiteral("Background"));
    layer.name = "Paper";
    EXPECT_EQ(readOne(layer).Name, QStringLiteral("Paper"));
    // A Unicode name wins over the Pascal name.
    QByteArray luni;
    // The block holds a count of UTF-16 units, not of bytes, followed by the units in big-endian
    // order.
    psdPut32(luni, 2);
    psdPut16(luni, 0x00E4);
    psdPut16(luni, 0x4E2D);
    layer.blocks = psdBlock("luni", luni);
    EXPECT_EQ(readOne(layer).Name, QString::fromUtf16(u"\u00e4\u4e2d"));
}

TEST(PsdLayerSection, LayerGroupNameMakesADivider)
{
    PsdLayer layer = rgbaLayer(1, 1);
    layer.name = "</Layer group>";
    // The layer has no "lsct" block, so type 3 can only come from the name.
    EXPECT_EQ(readOne(layer).SectionType, 3u);
}

TEST(PsdLayerSection, BlendingRangesOfTheirStoredLengths)
{
    const QByteArray gray = QByteArray::fromHex("0a141e28323c4650");
    const QByteArray channel = QByteArray::fromHex("0102030405060708");
    struct Case {
        QByteArray ranges;
        size_t entries;
        bool firstChannelSet;
    };
    // The first field is the gray range. One channel range still gives the minimum of four
    // entries, with the rest at their defaults, and five give five. Four loose bytes make no entry
    // and are skipped, so entry 0 is not set.
    for (const Case& c : {Case{gray + channel, 4, true}, Case{gray + channel.repeated(5), 5, true},
                          Case{gray + QByteArray::fromHex("01020304"), 4, false}}) {
        SCOPED_TRACE(c.ranges.size());
        PsdLayer layer = rgbaLayer(1, 1);
        layer.ranges = c.ranges;
        layer.name = "after";
        const ImageInfoRecord r = readOne(layer);
        const BlendRange expectedGray{10, 20, 30, 40, 50, 60, 70, 80};
        EXPECT_EQ(r.GrayBlendRange, expectedGray);
        ASSERT_EQ(r.ChannelBlendRanges.size(), c.entries);
        const BlendRange expectedChannel{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(r.ChannelBlendRanges[0] == expectedChannel, c.firstChannelSet);
        EXPECT_EQ(r.ChannelBlendRanges[1], c.entries == 5 ? expectedChannel : BlendRange());
        // The name follows the ranges in the extra data, so reading it correctly shows that the
        // whole stored length was passed over.
        EXPECT_EQ(r.Name, QStringLiteral("after"));
    }
    PsdLayer layer = rgbaLayer(1, 1);
    // Each half is 200, 100, 50, 20, which falls where a range has to rise. All four values come
    // out as the last and smallest one, 20.
    layer.ranges = QByteArray::fromHex("c8643214c8643214");
    const ImageInfoRecord r = readOne(layer);
    const BlendRange flat{20, 20, 20, 20, 20, 20, 20, 20};
    EXPECT_EQ(r.GrayBlendRange, flat);
}

TEST(PsdLayerSection, LengthsInsideARecordNeverReachPastIt)
{
    // Each forged length would read into the next record, or size a list by it.
    const auto forged = [](int which) {
        PsdLayer layer = rgbaLayer(1, 1);
        layer.name = "first";
        QByteArray rec = layer.record(1);
        // Offsets within the record: 16 + 2 + 4 * 6 fixed bytes, 12 more before the extra data.
        const int extra = 16 + 2 + 4 * 6 + 12;
        if (which == 0) {
            // Blending ranges of 2^32 - 1 bytes.
            rec[extra + 8] = rec[extra + 9] = rec[extra + 10] = rec[extra + 11] = char(0xFF);
        } else if (which == 1) {
            // A mask length of 7: too short for a mask, skipped.
            PsdLayer masked = layer;
            masked.mask = QByteArray(7, char(0x7F));
            rec = masked.record(1);
        } else {
            // A "luni" count far over its block, and a block longer than the record.
            PsdLayer named = layer;
            QByteArray luni;
            // Claims 1073741824 characters while the block holds one. The name must be cut to what
            // is there, giving "x".
            psdPut32(luni, 0x40000000);
            psdPut16(luni, 'x');
            named.blocks = psdBlock("luni", luni) + QByteArray("8BIMlyid") + QByteArray::fromHex("7fffffff");
            rec = named.record(1);
        }
        return rec;
    };
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        PsdLayer second = rgbaLayer(1, 1);
        second.name = "second";
        second.opacity = 77;
        QByteArray info;
        psdPut16(info, 2);
        // The second record is intact, with its own name and opacity. It reads correctly only if
        // the reader moves on by the first record's extra data length and not by the lengths
        // inside it.
        info += forged(which) + second.record(1);
        // Channel data follows after all records, so both layers' channels are added here, each
        // layer with the same contents as its record describes.
        for (int i = 0; i < 2; ++i)
            for (const auto& channel : rgbaLayer(1, 1).channels)
                info += channel.second;
        const ImageInfoRecords records = readSection(psdLayerSection(info, 1));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].Name, QStringLiteral("second"));
        EXPECT_EQ(records[1].Opacity, float(77 / 255.0));
        // Holds for all three cases: seven bytes are too few for a mask, and the other two records
        // carry none.
        EXPECT_EQ(records[0].MaskBounds, (ImageInfoRecord::Rect{0, 0, 0, 0}));
        if (which == 2) {
            EXPECT_EQ(records[0].Name, QStringLiteral("x"));
        }
    }
}

TEST(PsdLayerSection, MisreadBlockDoesNotShiftTheNextRecord)
{
    PsdLayer first = rgbaLayer(1, 1);
    // "lyid" longer than its value, then a foreign signature inside the extra data.
    first.blocks = psdBlock("lyid", QByteArray::fromHex("0000000501020304")) + QByteArray("XXXXjunkjunk");
    PsdLayer second = rgbaLayer(1, 1);
    second.name = "second";
    const ImageInfoRecords records = readSection(psdLayerSection(psdLayerInfo({first, second}, 1), 1));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].Name, QStringLiteral("second"));
}

// Without the record's end the channel data after the records cannot be found.
TEST(PsdLayerSection, BadRecordSignatureIsRefused)
{
    PsdLayer first = rgbaLayer(2, 1);
    PsdLayer second = rgbaLayer(1, 1);
    QByteArray info = psdLayerInfo({first, second}, 1);
    // The last match belongs to the second record. Four bytes replace four, so all lengths in the
    // section still hold and only the signature is wrong.
    info.replace(info.lastIndexOf("8BIMnorm"), 4, "XXXX");
    try {
        readSection(psdLayerSection(info, 1));
        ADD_FAILURE() << "no refusal";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), "Damaged file!");
    }
}

// Extra data longer than the file would let the blending ranges inside it ask for half a billion
// entries: the record is refused before any list is sized. Sized from the count, the list would
// then be read past the end with the same text, so allocations from 64 MiB on fail here: the
// list's 4.3 GB ends the read in std::bad_alloc instead.
TEST(PsdLayerSection, ExtraDataPastTheFileIsRefused)
{
    QByteArray info = psdLayerInfo({rgbaLayer(1, 1)}, 1);
    // After the count: 16 + 2 + 4 * 6 fixed bytes and 12 more, then the extra data length, the
    // mask length and the ranges length, big-endian.
    const int extraLength = 2 + 16 + 2 + 4 * 6 + 12;
    for (int i = 0; i < 4; ++i) {
        info[extraLength + i] = char(i == 3 ? 0xF0 : 0xFF);
        info[extraLength + 8 + i] = char(i == 3 ? 0xF8 : 0xFF);
    }
    const QByteArray section = psdLayerSection(info, 1);
    // Starts after the section is built, so the limit covers only the read.
    vftest::AllocationFailureScope cap(std::size_t(64) << 20);
    try {
        readSection(section);
        ADD_FAILURE() << "no refusal";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), "Read error!");
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "a list was sized from the count";
    }
}

TEST(PsdLayerSection, PassThroughIsWrittenNormalInTheRecordAndKeptInItsDivider)
{
    Stream out(1, 8);
    ImageInfoRecord r;
    r.BlendMode = 1;
    r.SectionType = 1;
    out.psd->m_layerRecords = {r};
    out.psd->WriteLayerAndMaskInfo();
    EXPECT_NE(out.bytes.indexOf("8BIMnorm"), -1);
    // The divider block is 12 bytes long: a 4-byte type, here 1, then a signature and the blend
    // key. That is where pass-through survives, while the record itself says "norm".
    EXPECT_NE(out.bytes.indexOf("8BIMlsct" + QByteArray::fromHex("0000000c00000001") + "8BIMpass"), -1);
    PsdLayer layer = rgbaLayer(1, 1);
    layer.blendKey = "pass";
    EXPECT_EQ(readOne(layer).BlendMode, 1);
}

TEST(PsdLayerSection, BlendKeyTableBothWays)
{
    const char* keys[] = {"pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite", "scrn",
                          "div ", "lddg", "lgCl", "over", "sLit", "hLit", "lLit", "vLit", "pLit", "hMix",
                          "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum "};
    const int modes[] = {1,  2,  3,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30,
                         31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 51, 52, 53, 54};
    std::set<int> keyed;
    for (size_t i = 0; i < 28; ++i) {
        // Packs the four characters with the first in the highest byte, the order in which they
        // stand in the file. The casts keep characters above 0x7F from being extended as negative
        // numbers.
        const uint32_t key = uint32_t(uint8_t(keys[i][0])) << 24 | uint32_t(uint8_t(keys[i][1])) << 16 |
                             uint32_t(uint8_t(keys[i][2])) << 8 | uint8_t(keys[i][3]);
        EXPECT_EQ(BlendModeFromKey(key), modes[i]) << keys[i];
        EXPECT_EQ(BlendKeyFromMode(modes[i]), key) << modes[i];
        keyed.insert(modes[i]);
    }
    int unkeyed = 0;
    for (int mode = 1; mode <= 54; ++mode)
        if (!keyed.count(mode)) {
            EXPECT_EQ(BlendKeyFromMode(mode), PsdKey("norm")) << mode;
            ++unkeyed;
        }
    // 54 modes less the 28 with a key leave 26. This fails if a mode is listed twice above.
    EXPECT_EQ(unkeyed, 26);
    for (int mode : {0, -1, 55, 1000})
        EXPECT_EQ(BlendKeyFromMode(mode), PsdKey("norm"));
    // Byte-reversed keys, as some writers store them, are unknown: Normal.
    for (const char* key : {"mron", " lum", "xxxx"})
        EXPECT_EQ(BlendModeFromKey(uint32_t(uint8_t(key[0])) << 24 | uint32_t(uint8_t(key[1])) << 16 |
                                   uint32_t(uint8_t(key[2])) << 8 | uint8_t(key[3])),
                  2);
}

TEST(PsdLayerSection, LockWords)
{
    struct Case {
        uint32_t word;
        uint32_t locks;
    };
    // In the file's word 1 stands for lock 4 and 4 for lock 1, while 2 is the same in both. So 3 =
    // 1 + 2 becomes 4 + 2 = 6, and 5 stays 5. The top bit alone becomes 16.
    for (const Case& c : {Case{0x80000000u, 16}, Case{5, 5}, Case{3, 6}, Case{1, 4}, Case{0, 0}}) {
        PsdLayer layer = rgbaLayer(1, 1);
        QByteArray data;
        psdPut32(data, c.word);
        layer.blocks = psdBlock("lspf", data);
        EXPECT_EQ(readOne(layer).Locks, c.locks) << c.word;
    }
    struct Written {
        uint32_t locks;
        QByteArray word;
    };
    for (const Written& w :
         {Written{6, QByteArray::fromHex("00000003")}, Written{16 | 4, QByteArray::fromHex("80000000")},
          Written{1, QByteArray::fromHex("00000004")}}) {
        Stream out(1, 8);
        ImageInfoRecord r;
        r.Locks = w.locks;
        out.psd->m_layerRecords = {r};
        out.psd->WriteLayerAndMaskInfo();
        EXPECT_NE(out.bytes.indexOf("8BIMlspf" + QByteArray::fromHex("00000004") + w.word), -1) << w.locks;
    }
}

TEST(PsdLayerSection, LayerIdsFromBlocksOnlyWithASelectionList)
{
    PsdLayer layer = rgbaLayer(1, 1);
    layer.blocks = psdBlock("lyid", QByteArray::fromHex("0000002a"));
    // Without a selection the stored id is ignored and the record gets its position, 0. With one,
    // the block's 0x2a is used, which is 42.
    EXPECT_EQ(readOne(layer).LayerId, 0u);
    EXPECT_EQ(readOne(layer, {42}).LayerId, 42u);
}

TEST(PsdLayerSection, LongNamesWriteATruncatedPascalNameAndTheWholeUnicodeName)
{
    Stream out(1, 8);
    ImageInfoRecord r;
    r.Name = QString(300, QChar('n'));
    out.psd->m_layerRecords = {r};
    out.psd->WriteLayerAndMaskInfo();
    // Adds up to 92, the length byte of the Pascal name. The final 44 is the ranges length field
    // and its 40 bytes.
    const int name = 4 + 4 + 2 + 16 + 2 + 12 + 4 + 4 + 44;
    // One length byte can count no more than 255, so the last 45 of the 300 characters exist only
    // in the Unicode name.
    EXPECT_EQ(uint8_t(out.bytes[name]), 255);
    EXPECT_EQ(out.bytes.mid(name + 1, 255), QByteArray(255, 'n'));
    auto in = out.reread();
    in->psd->ReadLayerAndMaskInfo(0);
    ASSERT_EQ(in->psd->m_layerRecords.size(), 1u);
    EXPECT_EQ(in->psd->m_layerRecords[0].Name, r.Name);
}

TEST(PsdLayerSection, RestrictionsClippingAndAdjustmentsRoundTrip)
{
    Stream out(1, 8);
    ImageInfoRecord invert;
    invert.Adjustment = Zenfa::Document::Adjustment::ptr_t(new Zenfa::Document::Adjustment_Invert());
    invert.ChannelRestrictions = {1, 2};
    ImageInfoRecord hue;
    // The record's pointer owns this object. The raw pointer and the reference to its entries stay
    // valid while hue lives, so the checks below can compare with them.
    auto* hs = new Zenfa::Document::Adjustment_HueSaturation();
    hue.Adjustment = Zenfa::Document::Adjustment::ptr_t(hs);
    auto& e = hs->Params.Entries;
    // Angles are kept in radians, and the factor is pi / 180. Whole degrees and whole percents are
    // used because the block stores 16-bit integers; a fraction of a degree would not come back.
    e[0].Hue = 30 * 0.017453292f;
    e[0].Saturation = -0.25f;
    e[0].Lightness = 0.5f;
    // Range bounds are kept shifted by 180 degrees, so 45 in the file is -135 here.
    e[3].pH0 = (45 - 180) * 0.017453292f;
    e[3].pH3 = (200 - 180) * 0.017453292f;
    e[3].Hue = -90 * 0.017453292f;
    e[3].Saturation = 0.1f;
    hue.BlendClipped = 1;
    out.psd->m_layerRecords = {hue, invert};
    // The group pass would wrap the adjustment: only the records' own fields are compared here.
    out.psd->WriteLayerAndMaskInfo();
    // The "clbl" data is four bytes with the value in the first. It is found because the first
    // record differs from the default; the second one leaves it out.
    EXPECT_NE(out.bytes.indexOf("8BIMclbl" + QByteArray::fromHex("0000000401000000")), -1);
    auto in = out.reread();
    in->psd->ReadLayerAndMaskInfo(0);
    const ImageInfoRecords& read = in->psd->m_layerRecords;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].ChannelRestrictions, invert.ChannelRestrictions);
    ASSERT_TRUE(read[1].Adjustment);
    EXPECT_EQ(read[1].Adjustment->TypeId(), Zenfa::Document::Adjustment_Invert::kTypeId);
    ASSERT_TRUE(read[0].Adjustment);
    // Must hold before the static_cast below, which does no check of its own.
    ASSERT_EQ(read[0].Adjustment->TypeId(), Zenfa::Document::Adjustment_HueSaturation::kTypeId);
    const auto& r = static_cast<const Zenfa::Document::Adjustment_HueSaturation&>(*read[0].Adjustment).Params;
    EXPECT_NEAR(r.Entries[0].Hue, e[0].Hue, 1e-5f);
    EXPECT_NEAR(r.Entries[0].Saturation, -0.25f, 1e-6f);
    EXPECT_NEAR(r.Entries[3].pH0, e[3].pH0, 1e-5f);
    EXPECT_NEAR(r.Entries[3].pH3, e[3].pH3, 1e-5f);
    EXPECT_NEAR(r.Entries[3].Hue, e[3].Hue, 1e-5f);
}

TEST(PsdLayerSection, HueSaturationBlockValues)
{
    // Colorize: hue 120, saturation 75, lightness -20.
    QByteArray colorize = QByteArray::fromHex("0002 0100 0078 004b ffec");
    colorize += QByteArray(90, '\0');
    QByteArray plain = QByteArray::fromHex("0002 0000 0000 0000 0000");
    // The master values are -30, 50 and -10, giving a saturation of 50 / 100 = 0.5. Six ranges of
    // seven numbers follow: the bounds 0, 90, 270, 360 and the changes 10, 20, 30. The whole block
    // has 10 + 6 + 6 * 14 = 100 bytes.
    plain += QByteArray::fromHex("ffe2 0032 fff6");
    for (int m = 0; m < 6; ++m)
        plain += QByteArray::fromHex("0000 005a 010e 0168 000a 0014 001e");
    struct Case {
        QByteArray data;
        float hue, saturation, lightness;
    };
    for (const Case& c :
         {Case{colorize, 120 * 0.017453292f, 0.5f, -0.2f}, Case{plain, -30 * 0.017453292f, 0.5f, -0.1f}}) {
        PsdLayer layer = rgbaLayer(1, 1);
        layer.blocks = psdBlock("hue2", c.data);
        const ImageInfoRecord r = readOne(layer);
        ASSERT_TRUE(r.Adjustment);
        const auto& p = static_cast<const Zenfa::Document::Adjustment_HueSaturation&>(*r.Adjustment).Params;
        EXPECT_FLOAT_EQ(p.Entries[0].Hue, c.hue);
        EXPECT_FLOAT_EQ(p.Entries[0].Saturation, c.saturation);
        EXPECT_FLOAT_EQ(p.Entries[0].Lightness, c.lightness);
        if (c.data == plain) {
            // Entry 0 is the master, so the sixth range is entry 6. Its bounds lose 180 degrees: 0
            // becomes -180, 90 becomes -90 and 360 becomes 180.
            EXPECT_FLOAT_EQ(p.Entries[6].pH0, -180 * 0.017453292f);
            EXPECT_FLOAT_EQ(p.Entries[6].pH1, -90 * 0.017453292f);
            EXPECT_FLOAT_EQ(p.Entries[6].pH3, 180 * 0.017453292f);
            EXPECT_FLOAT_EQ(p.Entries[6].Hue, 10 * 0.017453292f);
            EXPECT_FLOAT_EQ(p.Entries[6].Saturation, 0.2f);
            EXPECT_FLOAT_EQ(p.Entries[6].Lightness, 0.3f);
        }
    }
    // Shorter than its form: no adjustment, and the next block still reads.
    PsdLayer layer = rgbaLayer(1, 1);
    // 40 bytes end inside the second range. The name source block behind it shows that the reader
    // still moves on by the block's full length.
    layer.blocks = psdBlock("hue2", plain.left(40)) + psdBlock("lnsr", QByteArray("cont"));
    const ImageInfoRecord r = readOne(layer);
    EXPECT_FALSE(r.Adjustment);
    EXPECT_EQ(r.NameSource, PsdKey("cont"));
}

TEST(PsdLayerSection, ClippedAdjustmentOverAClippedLayerBecomesAClosedGroup)
{
    const auto rec = [](uint32_t clipped, bool adjustment, uint32_t flags, const char* name) {
        ImageInfoRecord r;
        r.BlendClipped = clipped;
        r.Flags = flags;
        r.Name = QString::fromLatin1(name);
        if (adjustment)
            r.Adjustment = Zenfa::Document::Adjustment::ptr_t(new Zenfa::Document::Adjustment_Invert());
        return r;
    };
    Stream s(1, 8);
    // Records run from the bottom layer up: L and A are both clipped to B, and X is free. Only L
    // has flags of 9, so the source of the new group's flags can be told.
    s.psd->m_layerRecords = {rec(0, false, 1, "B"), rec(1, false, 9, "L"), rec(1, true, 1, "A"),
                             rec(0, false, 1, "X")};
    s.psd->BuildGroupStructure();
    const ImageInfoRecords& out = s.psd->m_layerRecords;
    ASSERT_EQ(out.size(), 6u);
    // Two records are added around L and A. The divider of type 3 lies below them and closes the
    // group's extent, and the header of type 2, a closed group, lies above.
    const std::vector<std::pair<QString, uint32_t>> expected = {{"B", 0}, {"", 3}, {"L", 0},
                                                                {"A", 0}, {"", 2}, {"X", 0}};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].Name, expected[i].first) << i;
        EXPECT_EQ(out[i].SectionType, expected[i].second) << i;
    }
    // The header takes its flags from L, the clipped layer, and not from the adjustment or the
    // base.
    EXPECT_EQ(out[4].Flags, 9u);

    Stream low(1, 8);
    // Here L is the lowest record, so there is no base under the clipped pair and the list stays
    // as it was.
    low.psd->m_layerRecords = {rec(1, false, 1, "L"), rec(1, true, 1, "A"), rec(0, false, 1, "X")};
    low.psd->BuildGroupStructure();
    EXPECT_EQ(low.psd->m_layerRecords.size(), 3u);
}

TEST(PsdLayerSection, ChannelKinds)
{
    struct Case {
        uint32_t model;
        int16_t id;
        int32_t kind;
    };
    // Within a model the kinds follow the id: in model 4, id 0 gives 9 and id 2 gives 11. An id
    // past the model's last channel gives 0, as does an unknown model. The negative ids -1, -2 and
    // -3 give the same kinds in whichever model they are tried, and -4 gives 0.
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 0}, Case{2, 2, 4}, Case{2, 3, 0}, Case{3, 3, 8},
                          Case{3, 4, 0}, Case{4, 0, 9}, Case{4, 2, 11}, Case{4, 3, 0}, Case{2, -1, 13},
                          Case{3, -2, 14}, Case{1, -3, 16}, Case{2, -4, 0}, Case{7, 0, 0}})
        EXPECT_EQ(PsdChannelKind(c.model, c.id), c.kind) << c.model << " " << c.id;
}

TEST(PsdLayerSection, DescriptorBlocksFillTheirTreesAndTheStreamGoesOnAfterThem)
{
    // The version, then a descriptor of class "null" with one long item "Nm  " = 7, then bytes the
    // descriptor does not use.
    QByteArray descriptor;
    psdPut32(descriptor, 16);
    // The first zero is the length of an empty name. The second is the length of the class id,
    // where zero means that a four-character id follows; the item's key below is stored in the
    // same way.
    psdPut32(descriptor, 0);
    psdPut32(descriptor, 0);
    descriptor += "null";
    psdPut32(descriptor, 1);
    psdPut32(descriptor, 0);
    descriptor += "Nm  long";
    psdPut32(descriptor, 7);
    // Two bytes left over inside the block. The next block is found only if the reader goes by the
    // block's length and not by where the descriptor ended.
    descriptor += "zz";
    PsdLayer layer = rgbaLayer(1, 1);
    layer.blocks = psdBlock("SoCo", descriptor) + psdBlock("vstk", descriptor) +
                   psdBlock("vscg", "GdFl" + descriptor) + psdBlock("lnsr", "shap");
    const ImageInfoRecord r = readOne(layer);
    EXPECT_EQ(r.NameSource, PsdKey("shap"));
    for (const ContainerNodePtr& tree : {r.SolidColorTree, r.VectorStrokeTree, r.GradientFillTree}) {
        EXPECT_EQ(tree->Name(), QByteArray("0"));
        ASSERT_EQ(tree->Children().size(), 1u);
        EXPECT_EQ(tree->Children()[0]->Name(), QByteArray("null"));
    }
    // No block here fills this tree, and it is still there to be asked: a tree without a block is
    // empty, not null.
    EXPECT_TRUE(r.TypeToolTree->Children().empty());
}
