/*
 * Runs the channel half of PsdFileStruct in memory: WriteChannelData codes a pixel plane into a
 * QBuffer, ReadChannelData decodes one from the current position, and ReadLayerChannels goes
 * through the layer records and decodes their channels in turn. Source planes come from a seeded
 * generator, so a failure repeats exactly. Records are built by hand and list their channels in
 * the order in which the bytes lie in the stream. Data type and colour model are set before any
 * read or write. Several refusal tests compare the exception's message, which also fixes which
 * check comes first.
 */
#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::ProgressData;
using Zenfa::DataStorage::TypeFloat;
using Zenfa::DataStorage::TypeU16;
using Zenfa::DataStorage::TypeU8;

namespace {

// Bytes per sample. Whatever is neither TypeU8 nor TypeU16 counts as 4, so a further sample type
// needs its own case here before the buffer sizes below are right for it.
size_t elementSize(int type)
{
    return type == TypeU8 ? 1 : type == TypeU16 ? 2 : 4;
}

// Copies a channel into tightly packed rows, width times sample size with no padding, so two
// channels compare as plain byte vectors. An empty channel gives an empty vector without a call to
// getData.
std::vector<uint8_t> samples(const DataChannel& channel)
{
    const ISize s = channel.size();
    std::vector<uint8_t> out(size_t(s.width) * size_t(s.height) * elementSize(channel.type()));
    if (!out.empty())
        Zenfa::DataStorage::getData(channel, IRect(0, 0, s.width, s.height), out.data(),
                                    unsigned(size_t(s.width) * elementSize(channel.type())), 1);
    return out;
}

// Runs of equal values beside noise, so that every codec has both to code.
DataChannel::shared_ptr_t randomChannel(ISize size, int type, uint32_t seed)
{
    DataChannel::shared_ptr_t channel(new DataChannel(size, type));
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size_t(size.width) * size_t(size.height) * elementSize(type));
    // In each group of seven bytes the first three are 0x40 and the other four random, so bytes 0
    // to 2 form a run and bytes 3 to 6 are noise.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 7 < 3 ? 0x40 : uint8_t(random());
    // Float samples replace the byte pattern completely, because arbitrary bytes could form NaN or
    // infinity. The values run from 0 to 1 with both ends possible: a remainder of 999 gives
    // exactly 1.
    if (type == TypeFloat)
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const float v = float(random() % 1000) / 999.0f;
            std::memcpy(&bytes[i], &v, 4);
        }
    Zenfa::DataStorage::setData(*channel, IRect(0, 0, size.width, size.height), bytes.data(),
                                unsigned(size_t(size.width) * elementSize(type)), 1);
    return channel;
}

struct Stream {
    explicit Stream(uint16_t version, int type, uint32_t model = 2) : buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
        psd = std::make_unique<PsdFileStruct>(&buffer, version);
        psd->m_dataType = type;
        psd->m_colorModel = model;
    }
    // The order of these members matters. They are destroyed in reverse, so the PsdFileStruct goes
    // while its device still exists, and the buffer goes before the array it points to.
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<PsdFileStruct> psd;
};

// Bounds are left, top, right, bottom. A ChannelInfo in the lists below is the channel's id in the
// file, its kind, its stored length including the two code bytes, and its data, which stays null
// until a read fills it.
ImageInfoRecord record(ImageInfoRecord::Rect bounds, std::vector<ChannelInfo> channels)
{
    ImageInfoRecord r;
    r.Bounds = bounds;
    r.Channels = std::move(channels);
    return r;
}

TEST(PsdLayerChannels, EveryCodeDepthAndVersionRoundTrips)
{
    for (uint16_t version : {1, 2})
        for (int type : {TypeU8, TypeU16, TypeFloat})
            for (uint16_t code : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message()
                             << "version " << version << " type " << type << " code " << code);
                const DataChannel::shared_ptr_t source =
                    randomChannel(ISize(13, 7), type, code + 10u * version);
                Stream out(version, type);
                const int64_t length = out.psd->WriteChannelData(*source, code, false);
                EXPECT_EQ(length, out.bytes.size());
                if (code == 1) {
                    // The row table holds each row's coded length, in 4 bytes in a PSB.
                    const int width = version == 2 ? 4 : 2;
                    int64_t sum = 0;
                    // Table entries are big-endian: byte k moves up by 8 * (width - 1 - k) bits,
                    // so byte 0 of a 4-byte entry moves by 24. The cast to uint8_t comes first
                    // because a plain char may be signed and would turn 0x80 into a negative
                    // number.
                    for (int y = 0; y < 7; ++y)
                        for (int k = 0; k < width; ++k)
                            sum += int64_t(uint8_t(out.bytes[2 + y * width + k])) << (8 * (width - 1 - k));
                    // Two code bytes, seven table entries, then the rows: 16 + sum in version 1
                    // and 30 + sum in version 2.
                    EXPECT_EQ(length, 2 + 7 * width + sum);
                }
                // Writing left the position behind the channel, and ReadChannelData starts
                // wherever the stream stands.
                out.psd->Seek(0);
                DataChannel back(ISize(13, 7), type);
                out.psd->ReadChannelData(back, 2);
                EXPECT_EQ(samples(back), samples(*source));
            }
}

TEST(PsdLayerChannels, EmptyChannelsAndMaskSizes)
{
    // An empty channel is its code alone under every compression.
    for (uint16_t code : {0, 1, 2, 3}) {
        // With no rows there is no row table either, so code 1 also ends after its two bytes.
        Stream out(1, TypeU8);
        EXPECT_EQ(out.psd->WriteChannelData(DataChannel(ISize(0, 0), TypeU8), code, false), 2) << code;
    }
    Stream s(1, TypeU8);
    const DataChannel::shared_ptr_t layer = randomChannel(ISize(5, 4), TypeU8, 1);
    QByteArray data;
    {
        Stream out(1, TypeU8);
        out.psd->WriteChannelData(*layer, 0, false);
        data = out.bytes;
    }
    // The bounds give 15 - 10 = 5 by 24 - 20 = 4 pixels. Channel -2 comes first and takes its size
    // from MaskBounds instead, so its length of 2 is complete. The second -2 entry uses the
    // layer's bytes only if its size is taken from the layer.
    ImageInfoRecord r = record({10, 20, 15, 24}, {{-2, 14, 2, {}}, {-2, 14, uint64_t(data.size()), {}}});
    r.MaskBounds = {3, 3, 3, 9}; // empty
    s.bytes = QByteArray(2, '\0') + data;
    s.psd->m_layerRecords = {r};
    // The result is the number of bytes used by both channels: 2 for the empty one and 2 + 20 for
    // the raw 5 by 4 samples, 24 in all.
    EXPECT_EQ(s.psd->ReadLayerChannels(), 2 + data.size());
    const auto& channels = s.psd->m_layerRecords[0].Channels;
    EXPECT_EQ(channels[0].Data->size(), ISize(0, 0));
    EXPECT_EQ(channels[1].Data->size(), ISize(5, 4));
    EXPECT_EQ(samples(*channels[1].Data), samples(*layer));
}

// A channel is read whole or refused: cut inside its rows, its row table claiming more than its
// record's length, or an unknown compression. Whole channels are each read from their own offset.
TEST(PsdLayerChannels, DamagedChannelsAreRefused)
{
    const ISize size(6, 3);
    const DataChannel::shared_ptr_t a = randomChannel(size, TypeU8, 2);
    const DataChannel::shared_ptr_t b = randomChannel(size, TypeU8, 3);
    QByteArray first;
    QByteArray second;
    {
        Stream out(1, TypeU8);
        out.psd->WriteChannelData(*a, 1, false);
        first = out.bytes;
        Stream out2(1, TypeU8);
        out2.psd->WriteChannelData(*b, 1, false);
        second = out2.bytes;
    }
    {
        Stream s(1, TypeU8);
        s.bytes = first + second;
        s.psd->m_layerRecords = {
            record({0, 0, 6, 3}, {{0, 2, uint64_t(first.size()), {}}, {1, 3, uint64_t(second.size()), {}}})};
        s.psd->ReadLayerChannels();
        EXPECT_EQ(samples(*s.psd->m_layerRecords[0].Channels[0].Data), samples(*a));
        EXPECT_EQ(samples(*s.psd->m_layerRecords[0].Channels[1].Data), samples(*b));
    }
    // Low byte of the third table entry, at 2 + 2 * 2 + 1 = 7. A row of six bytes codes to far
    // fewer than 256, so the high byte is zero and can be left out.
    const int lastRow = uint8_t(first[2 + 2 * 2 + 1]);
    QByteArray maxCounts = first;
    // Replaces the three 2-byte counts with 65535 each and keeps the array's size, so only the
    // table disagrees with the record's length.
    maxCounts.replace(2, 6, QByteArray(6, '\xFF'));
    QByteArray unknown = first;
    // The code is a big-endian 16-bit number, so its low byte at index 1 turns 1 into 9.
    unknown[1] = 9;
    struct Case {
        const char* name;
        QByteArray bytes;
        uint64_t length;
    };
    for (const Case& c :
         {Case{"last row cut", first.left(first.size() - lastRow), uint64_t(first.size() - lastRow)},
          Case{"last byte cut", first.left(first.size() - 1), uint64_t(first.size() - 1)},
          Case{"row counts at their maximum", maxCounts, uint64_t(first.size())},
          Case{"compression 9", unknown, uint64_t(first.size())},
          Case{"a length without the code", first, 1}}) {
        SCOPED_TRACE(c.name);
        Stream s(1, TypeU8);
        // The second channel follows at once, so a read running past the first channel's length
        // would meet more bytes, not the end of the stream. The refusal has to come from the
        // length itself.
        s.bytes = c.bytes + second;
        s.psd->m_layerRecords = {
            record({0, 0, 6, 3}, {{0, 2, c.length, {}}, {1, 3, uint64_t(second.size()), {}}})};
        try {
            s.psd->ReadLayerChannels();
            ADD_FAILURE() << "no refusal";
        } catch (const FileFormatError& error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
    }
}

// Channels wider than a tile and taller than a band of tile rows: whole they read back, cut
// inside a band after whole rows or within a row they are refused.
TEST(PsdLayerChannels, RowsAcrossTileBandsReadWholeOrAreRefused)
{
    const ISize size(150, 200);
    for (int type : {TypeU8, TypeU16, TypeFloat})
        for (uint16_t code : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " code " << code);
            const DataChannel::shared_ptr_t source = randomChannel(size, type, 40u + code);
            Stream out(1, type);
            out.psd->WriteChannelData(*source, code, false);
            const size_t rowBytes = size_t(size.width) * elementSize(type);
            // Byte where row y starts: after the code (and the row table of PackBits).
            std::vector<int64_t> starts{2 + (code == 1 ? int64_t(size.height) * 2 : 0)};
            for (int y = 0; y < size.height; ++y) {
                int64_t length = int64_t(rowBytes);
                if (code == 1)
                    length = (int64_t(uint8_t(out.bytes[2 + 2 * y])) << 8) | uint8_t(out.bytes[3 + 2 * y]);
                starts.push_back(starts.back() + length);
            }
            {
                Stream in(1, type);
                in.bytes = out.bytes;
                DataChannel back(size, type);
                in.psd->ReadChannelData(back, 2, uint64_t(out.bytes.size()));
                EXPECT_EQ(samples(back), samples(*source));
            }
            // Two cuts fall exactly between rows, one falls three bytes into row 70, and one drops
            // only the final byte. No length is passed to these reads, so the missing bytes show
            // only when the stream runs out.
            for (int64_t cut : {starts[100], starts[70] + 3, starts[64], int64_t(out.bytes.size()) - 1}) {
                SCOPED_TRACE(cut);
                Stream in(1, type);
                in.bytes = out.bytes.left(qsizetype(cut));
                DataChannel back(size, type);
                EXPECT_THROW(in.psd->ReadChannelData(back, 2), FileFormatError);
            }
        }
}

TEST(PsdLayerChannels, CmykInkIsInvertedInColourChannelsOnly)
{
    Stream s(1, TypeU8, 3);
    // The explicit size of 12 is needed because the literal contains zero bytes, at which the
    // one-argument constructor would stop. Each channel is two code bytes followed by 0x10 and
    // 0xF0.
    s.bytes = QByteArray("\0\0\x10\xF0\0\0\x10\xF0\0\0\x10\xF0", 12);
    ImageInfoRecord r = record({0, 0, 2, 1}, {{0, 5, 4, {}}, {-1, 13, 4, {}}, {-2, 14, 4, {}}});
    r.MaskBounds = {0, 0, 2, 1};
    s.psd->m_layerRecords = {r};
    s.psd->ReadLayerChannels();
    const auto& channels = s.psd->m_layerRecords[0].Channels;
    // Kind 5 is inverted: 255 - 0x10 = 0xEF and 255 - 0xF0 = 0x0F. Kinds 13 and 14 keep their
    // stored bytes.
    EXPECT_EQ(samples(*channels[0].Data), (std::vector<uint8_t>{0xEF, 0x0F}));
    EXPECT_EQ(samples(*channels[1].Data), (std::vector<uint8_t>{0x10, 0xF0}));
    EXPECT_EQ(samples(*channels[2].Data), (std::vector<uint8_t>{0x10, 0xF0}));
    // Written back inverted, the same bytes.
    Stream out(1, TypeU8, 3);
    out.psd->WriteChannelData(*channels[0].Data, 0, true);
    EXPECT_EQ(out.bytes, s.bytes.left(4));
}

TEST(PsdLayerChannels, CancelEndsTheRead)
{
    ProgressData progress; // outlives the stream, whose end closes its stage
    Stream s(1, TypeU8);
    s.bytes = QByteArray(100, '\0');
    // The channel is complete, with 2 + 16 bytes for 4 by 4 samples and 100 bytes at hand, so
    // nothing but the cancel flag can end this read.
    s.psd->m_layerRecords = {record({0, 0, 4, 4}, {{0, 2, 18, {}}})};
    s.psd->SetProgress(&progress);
    progress.cancel = true;
    try {
        s.psd->ReadLayerChannels();
        ADD_FAILURE() << "no cancel";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Canceled by user");
    }
}

TEST(PsdLayerChannels, SizesAreCheckedBeforeAnyChannelIsMade)
{
    struct Case {
        const char* name;
        std::vector<ImageInfoRecord> records;
    };
    // The width is 4000000000, more than a signed 32-bit integer holds, so it has to be worked out
    // in a wider type to be seen as too large.
    const ImageInfoRecord huge = record({-2000000000, 0, 2000000000, 2}, {{0, 2, 2, {}}});
    // Each channel has 16384 * 16384 = 268435456 samples. Three such layers of two channels ask
    // for 1610612736 together.
    const ImageInfoRecord large = record({0, 0, 16384, 16384}, {{0, 2, 2, {}}, {1, 3, 2, {}}});
    // Within the limit as a plain product of its sides, 64 times over it in whole tiles.
    const ImageInfoRecord strip = record({0, 0, 16777216, 1}, {{0, 2, 2, {}}});
    const Case cases[] = {
        {"one channel past the image size", {huge}},
        {"one channel a pixel high", {strip}},
        {"all channels together past the cap", {large, large, large}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s(1, TypeU8);
        s.psd->m_layerRecords = c.records;
        try {
            s.psd->ReadLayerChannels();
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& e) {
            // The stream is empty and the lengths of 2 could not hold the samples either. This
            // message therefore shows that sizes are checked before lengths and before any byte is
            // read.
            EXPECT_EQ(e.Message(), "Image is too large!");
        }
        for (const ImageInfoRecord& r : s.psd->m_layerRecords)
            for (const ChannelInfo& info : r.Channels)
                EXPECT_FALSE(info.Data);
    }
}

// A channel whose length could not hold its samples under any code, or lengths that together
// pass the end of the file, are refused before any channel is made.
TEST(PsdLayerChannels, LengthsThatCannotHoldTheirSamplesAreRefusedFirst)
{
    const ImageInfoRecord wide = record({0, 0, 16000, 16000}, {{0, 2, 2, {}}});
    // The first channel's 18 bytes would fit by themselves, but 18 + 1000 passes the end of the 36
    // bytes given below. Its data must stay null too, so the lengths are added up over the list
    // before any channel is made.
    const ImageInfoRecord past = record({0, 0, 4, 4}, {{0, 2, 18, {}}, {1, 3, 1000, {}}});
    for (const auto& [name, r] : std::vector<std::pair<const char*, ImageInfoRecord>>{
             {"two bytes for 256 M samples", wide}, {"lengths past the end", past}}) {
        SCOPED_TRACE(name);
        Stream s(1, TypeU8);
        s.bytes = QByteArray(2, 0) + QByteArray(16, 7) + QByteArray(2, 0) + QByteArray(16, 8);
        s.psd->m_layerRecords = {r};
        try {
            s.psd->ReadLayerChannels();
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Damaged file!");
        }
        for (const ChannelInfo& info : s.psd->m_layerRecords[0].Channels)
            EXPECT_FALSE(info.Data);
    }
}

} // namespace
