/*
 * Checks how PSD and PSB headers are recognised, parsed and refused, how the colour mode section
 * behind them is read, and how the read position drives progress. headerBytes turns a Header into
 * file bytes, and a QBuffer over those bytes goes to FileFormatPSD::Check, to PsdFileStruct or to
 * both. PsdFileStruct is used in file order: ReadHeader first, then ReadColorModeData with the
 * offset just behind the header. Refused bytes make Check return false and set GetLastError, while
 * PsdFileStruct throws a FileFormatError whose message and partly filled fields are compared.
 */
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "frame/ProgressData.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::ProgressData;

namespace {

// The defaults form a valid version 1 RGB header of 3 by 2 pixels at 8 bits, so a case changes
// just the fields it is about. The signature must stay four characters long, because headerBytes
// neither pads nor cuts it and the later offsets depend on it.
struct Header {
    std::string signature = "8BPS";
    uint16_t version = 1;
    uint8_t reserved = 0;
    uint16_t channels = 3;
    uint32_t height = 2;
    uint32_t width = 3;
    uint16_t depth = 8;
    uint16_t mode = 3;
};

// Writes the high byte first, as PSD stores its numbers: 0x0102 becomes 01 02. The cast to char
// keeps only the low eight bits.
void put16(QByteArray& out, uint16_t v)
{
    out.append(char(v >> 8));
    out.append(char(v));
}

// The high half goes first, so 30000 (0x7530) becomes 00 00 75 30.
void put32(QByteArray& out, uint32_t v)
{
    put16(out, uint16_t(v >> 16));
    put16(out, uint16_t(v));
}

// The layout adds up to 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26 bytes, which is where the 26 passed to
// ReadColorModeData comes from.
QByteArray headerBytes(const Header& h)
{
    QByteArray out(h.signature.data(), int(h.signature.size()));
    put16(out, h.version);
    // Five fixed zeros and the settable byte fill offsets 6 to 11, so Header::reserved lands at
    // offset 11, the last byte before the channel count.
    out.append(5, '\0');
    out.append(char(h.reserved));
    put16(out, h.channels);
    put32(out, h.height);
    put32(out, h.width);
    put16(out, h.depth);
    put16(out, h.mode);
    return out;
}

TEST(PsdFormatClasses, IdentityOfBothClasses)
{
    FileFormatPSD psd;
    FileFormatPSB psb;
    EXPECT_EQ(psd.GetExtension(), "psd");
    EXPECT_EQ(psb.GetExtension(), "psb");
    EXPECT_EQ(psd.GetFilterString(), "Photoshop Format (*.psd)");
    EXPECT_EQ(psb.GetFilterString(), "Large Document Photoshop Format (*.psb)");
    EXPECT_EQ(psd.GetFormatId(), 5);
    EXPECT_EQ(psb.GetFormatId(), 7);
    EXPECT_EQ(psd.GetMaxDimension(), 30000u);
    EXPECT_EQ(psb.GetMaxDimension(), 300000u);
    // The casts give both list elements the same type, which the braced list needs for its element
    // type to be deduced.
    for (FileFormatPSD* format : {static_cast<FileFormatPSD*>(&psd), static_cast<FileFormatPSD*>(&psb)}) {
        EXPECT_EQ(format->GetCapabilities(), 0x5Fu);
        EXPECT_EQ(format->GetFormatFlags(), 0u);
        EXPECT_EQ(format->Flags(), 0u);
    }
    psd.SetFlags(2);
    EXPECT_EQ(psd.Flags(), 2u);
}

TEST(PsdFormatClasses, SaveMappings)
{
    FileFormatPSB format; // the mappings are the PSD class's
    // Models 1 to 4 are kept; the values outside that range, 0, 5 and -1, fall back to 2, the
    // model an RGB header yields.
    const std::vector<std::pair<int, int>> models{{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {-1, 2}};
    for (const auto& [asked, saved] : models)
        EXPECT_EQ(format.GetSaveColorModel(asked), saved) << asked;
    // Types -1 to -3 are kept and -4 is saved as -3. The remaining inputs, positive or below -4,
    // end as -1, the 8-bit type.
    const std::vector<std::pair<int, int>> types{{-1, -1}, {-2, -2}, {-3, -3}, {-4, -3},
                                                 {0, -1},  {-5, -1}, {3, -1}};
    for (const auto& [asked, saved] : types)
        EXPECT_EQ(format.GetSaveDataType(asked), saved) << asked;
    // Channel sets are bit masks in which bit n stands for channel id n. The expected results all
    // contain 0x2000, the bit of alpha channel 13. An unrelated bit is dropped, as in 0x4002 to
    // 0x2002, but gray mixed with RGB, 0x1E, becomes RGB with alpha, 0x201C.
    const std::vector<std::pair<uint32_t, uint32_t>> channels{
        {0x2, 0x2002},    {0x2002, 0x2002}, {0x1E0, 0x21E0},  {0x21E0, 0x21E0},
        {0xE00, 0x2E00},  {0x1C, 0x201C},   {0x201C, 0x201C}, {0x1E, 0x201C},
        {0x1000, 0x201C}, {0, 0x201C},      {0x4002, 0x2002}, {0x1, 0x201C}};
    for (const auto& [asked, saved] : channels)
        EXPECT_EQ(format.GetSaveChannels(asked), saved) << std::hex << asked;
}

TEST(PsdFormatClasses, ProbeAcceptsBothVersionsInEitherClass)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    Header v2;
    v2.version = 2;
    // Copied from the accepted version 2 header, so the reserved byte is the only difference that
    // can cause the refusal.
    Header v2reserved = v2;
    v2reserved.reserved = 1;
    Header v3;
    v3.version = 3;
    Header other;
    other.signature = "8BPT";
    const std::vector<Case> cases{
        {"version 1", headerBytes(Header{}), true},
        {"version 2", headerBytes(v2), true},
        {"version 2, reserved byte set", headerBytes(v2reserved), false},
        {"version 3", headerBytes(v3), false},
        {"other signature", headerBytes(other), false},
        {"eleven bytes", headerBytes(Header{}).left(11), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        FileFormatPSD psd;
        FileFormatPSB psb;
        for (FileFormatPSD* format : {static_cast<FileFormatPSD*>(&psd), static_cast<FileFormatPSD*>(&psb)}) {
            QByteArray data = c.bytes;
            // QBuffer works on the array through a pointer, so the case's bytes are first copied
            // into a local that is writable and outlives the buffer.
            QBuffer buffer(&data);
            // A marker text: it must survive an accepted probe and be replaced by a refused one.
            format->SetLastError("before");
            EXPECT_EQ(format->Check(&buffer), c.accepted) << c.name;
            if (c.accepted) {
                EXPECT_EQ(format->GetLastError(), "before") << c.name;
                // The probe has to hand the device back at its start, or a reader that follows
                // would begin in the middle of the header.
                EXPECT_EQ(buffer.pos(), 0) << c.name;
            } else {
                EXPECT_EQ(format->GetLastError(), "Bad File Format") << c.name;
            }
        }
    }
    FileFormatPSD format;
    format.SetLastError("kept");
    // Without a device the answer is false, but the earlier error text stays, unlike a refusal
    // based on content.
    EXPECT_FALSE(format.Check(nullptr));
    EXPECT_EQ(format.GetLastError(), "kept");
}

TEST(PsdHeader, FailuresAndAcceptedCombinations)
{
    // An empty error means that ReadHeader succeeds. The model and type are expected for failing
    // rows too, which pins down how far parsing got before it threw.
    struct Case {
        const char* name;
        Header header;
        bool probe;
        const char* error;
        uint32_t model;
        int32_t type;
    };
    // Applies a change to a fresh default header and returns it, so rows cannot influence each
    // other.
    auto with = [](auto change) {
        Header h;
        change(h);
        return h;
    };
    // The failing rows fix the order of checks. Multichannel at depth 24 reports the colour space
    // and leaves both fields 0, RGB at depth 24 has model 2 but type 0, and size or channel errors
    // appear with both fields set. Depths 1 and 8 give type -1, 16 gives -2 and 32 gives -3.
    const std::vector<Case> cases{
        {"RGB 8", Header{}, true, "", 2, -1},
        {"bitmap 1 as gray", with([](Header& h) { h.mode = 0, h.depth = 1; }), true, "", 1, -1},
        {"gray 16", with([](Header& h) { h.mode = 1, h.depth = 16; }), true, "", 1, -2},
        {"indexed 8 as RGB", with([](Header& h) { h.mode = 2; }), true, "", 2, -1},
        {"CMYK 32", with([](Header& h) { h.mode = 4, h.depth = 32; }), true, "", 3, -3},
        {"duotone as gray", with([](Header& h) { h.mode = 8; }), true, "", 1, -1},
        {"Lab 16", with([](Header& h) { h.mode = 9, h.depth = 16; }), true, "", 4, -2},
        {"bitmap mode at depth 32", with([](Header& h) { h.mode = 0, h.depth = 32; }), true, "", 1, -3},
        {"largest PSD size", with([](Header& h) { h.width = 30000, h.height = 30000; }), true, "", 2, -1},
        {"largest PSB size", with([](Header& h) { h.version = 2, h.width = 300000, h.height = 300000; }),
         true, "", 2, -1},
        {"56 channels", with([](Header& h) { h.channels = 56; }), true, "", 2, -1},
        {"PSD wider than its format", with([](Header& h) { h.width = 30001; }), true, "Image is too large!",
         2, -1},
        {"PSD taller than its format", with([](Header& h) { h.height = 30001; }), true, "Image is too large!",
         2, -1},
        {"PSB wider than its format", with([](Header& h) { h.version = 2, h.width = 300001; }), true,
         "Image is too large!", 2, -1},
        {"all sides at their maximum", with([](Header& h) { h.width = 0xFFFFFFFF, h.height = 0xFFFFFFFF; }),
         true, "Image is too large!", 2, -1},
        {"width 0", with([](Header& h) { h.width = 0; }), true, "Damaged file!", 2, -1},
        {"height 0", with([](Header& h) { h.height = 0; }), true, "Damaged file!", 2, -1},
        {"no channel", with([](Header& h) { h.channels = 0; }), true, "Damaged file!", 2, -1},
        {"57 channels", with([](Header& h) { h.channels = 57; }), true, "Damaged file!", 2, -1},
        {"65535 channels", with([](Header& h) { h.channels = 65535; }), true, "Damaged file!", 2, -1},
        {"multichannel 8", with([](Header& h) { h.mode = 7; }), true, "Unsupported color space!", 0, 0},
        {"RGB 24", with([](Header& h) { h.depth = 24; }), true, "Unsupported bit depth!", 2, 0},
        {"multichannel 24: mode first", with([](Header& h) { h.mode = 7, h.depth = 24; }), true,
         "Unsupported color space!", 0, 0},
        {"mode 5", with([](Header& h) { h.mode = 5; }), true, "Unsupported color space!", 0, 0},
        {"mode 6", with([](Header& h) { h.mode = 6; }), true, "Unsupported color space!", 0, 0},
        {"mode 10", with([](Header& h) { h.mode = 10; }), true, "Unsupported color space!", 0, 0},
        {"depth 0", with([](Header& h) { h.depth = 0; }), true, "Unsupported bit depth!", 2, 0},
        {"version 3 reads, probe refuses", with([](Header& h) { h.version = 3; }), false, "", 2, -1},
        {"other signature", with([](Header& h) { h.signature = "8BIM"; }), false, "Bad File Format", 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray data = headerBytes(c.header);
        QBuffer buffer(&data);
        FileFormatPSD format;
        // The probe does not judge size, mode, depth or channel count, so it accepts many headers
        // that ReadHeader refuses below.
        EXPECT_EQ(format.Check(&buffer), c.probe) << c.name;
        buffer.open(QIODevice::ReadOnly);
        // The constructor gets version 1 even for version 2 headers; m_version and the larger size
        // limit have to come from the bytes that ReadHeader parses.
        PsdFileStruct psd(&buffer, 1);
        std::string error;
        try {
            psd.ReadHeader();
        } catch (const FileFormatError& e) {
            error = e.Message().toStdString();
        }
        // Compared after the try block, so this catches both an unexpected error and an expected
        // one that never came.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(psd.m_colorModel, c.model) << c.name;
        EXPECT_EQ(psd.m_dataType, c.type) << c.name;
        if (error.empty()) {
            EXPECT_EQ(psd.m_version, c.header.version) << c.name;
            EXPECT_EQ(psd.m_width, c.header.width) << c.name;
            EXPECT_EQ(psd.m_height, c.header.height) << c.name;
            EXPECT_EQ(psd.m_channels, c.header.channels) << c.name;
        }
    }
}

TEST(PsdHeader, ShortFilesAndNullDevice)
{
    // A file that ends inside the header.
    QByteArray data = headerBytes(Header{}).left(20);
    // Twenty bytes end after two of the four width bytes, which occupy offsets 18 to 21.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    try {
        psd.ReadHeader();
        ADD_FAILURE() << "short header read";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    // The 26-byte file: a header and nothing else; its colour mode data length cannot be read.
    QByteArray only = headerBytes(Header{});
    QBuffer onlyBuffer(&only);
    FileFormatPSD format;
    // The test never opens onlyBuffer itself: ReadHeader below reads it in the state that Check
    // and the constructor leave it in, so the order matters.
    ASSERT_TRUE(format.Check(&onlyBuffer));
    PsdFileStruct bare(&onlyBuffer, 1);
    bare.ReadHeader();
    try {
        // The section length would take bytes 26 to 29, but the file ends at 26.
        bare.ReadColorModeData(26);
        ADD_FAILURE() << "missing section length read";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    try {
        PsdFileStruct none(nullptr, 1);
        ADD_FAILURE() << "stream without a device";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Can not create PsdFileStruct!");
    }
}

TEST(PsdHeader, ColorModeData)
{
    // The expected resources position is 26 + 4 + length. It follows the declared length, not the
    // bytes present: the table cut to 300 bytes still gives 30 + 768 = 798.
    struct Case {
        const char* name;
        uint32_t length;
        int present; // bytes of the section actually in the file
        uint64_t resourcesPos;
    };
    const std::vector<Case> cases{
        {"none", 0, 0, 30},
        {"colour table", 768, 768, 30 + 768},
        {"four bytes skipped", 4, 4, 34},
        {"colour table cut short", 768, 300, 30 + 768},
    };
    for (const Case& c : cases) {
        Header h;
        h.mode = 2;
        QByteArray data = headerBytes(h);
        put32(data, c.length);
        // The filler runs from 1 to 255 with 7 in place of 256, which would wrap to 0. No stored
        // byte is 0, so a zero in a table can only mean that nothing was read there.
        for (int i = 0; i < c.present; ++i)
            data.append(char(i % 256 + 1 == 256 ? 7 : i % 256 + 1));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct psd(&buffer, 1);
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        EXPECT_EQ(psd.m_imageResourcesPos, c.resourcesPos) << c.name;
        // Always 256 entries, so that an indexed reader never indexes past a table.
        ASSERT_EQ(psd.m_red.size(), 256u) << c.name;
        ASSERT_EQ(psd.m_green.size(), 256u) << c.name;
        ASSERT_EQ(psd.m_blue.size(), 256u) << c.name;
        for (int i = 0; i < 768; ++i) {
            // The section is planar: 256 red values, then 256 green, then 256 blue.
            const auto& table = i < 256 ? psd.m_red : i < 512 ? psd.m_green : psd.m_blue;
            // Only a length of 768 counts as a colour table, so the four-byte section leaves
            // zeros. With 300 bytes present, red is complete, green has its first 44 entries and
            // the rest stays 0.
            const int expected =
                c.length == 768 && i < c.present ? (i % 256 + 1 == 256 ? 7 : i % 256 + 1) : 0;
            ASSERT_EQ(table[size_t(i % 256)], expected) << c.name << " entry " << i;
        }
    }
}

TEST(PsdProgress, FollowsTheReadPositionAndNeverMovesBack)
{
    // With 1000 bytes, ten bytes make one percent: position 255 gives 25, with the fraction
    // dropped.
    QByteArray data(1000, '\0');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Declared outside the block because the stream closes its stage in this record when it is
    // destroyed, so the record must live longer.
    ProgressData progress;
    {
        PsdFileStruct psd(&buffer, 1);
        psd.SetProgress(&progress);
        EXPECT_EQ(progress.total.load(), 100);
        EXPECT_EQ(progress.stages.size(), 1u);
        psd.Seek(255);
        psd.Progress().Step();
        EXPECT_EQ(progress.count.load(), 25);
        psd.Seek(100); // a seek back reports nothing
        psd.Progress().Step();
        EXPECT_EQ(progress.count.load(), 25);
        psd.Seek(1000);
        psd.Progress().Step();
        EXPECT_EQ(progress.count.load(), 100);
        psd.Progress().Step();
        EXPECT_EQ(progress.count.load(), 100);
        // The flag takes effect at the next Step, which throws even though the position has not
        // moved.
        progress.cancel = true;
        try {
            psd.Progress().Step();
            ADD_FAILURE() << "cancelled step";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Canceled by user");
        }
    }
    EXPECT_TRUE(progress.stages.empty()); // the stream's end closed its stage

    // An empty stream reports nothing, and no record means a silent engine.
    QByteArray empty;
    QBuffer emptyBuffer(&empty);
    emptyBuffer.open(QIODevice::ReadOnly);
    ProgressData quiet;
    PsdFileStruct psd(&emptyBuffer, 1);
    // The size is 0 here, so a percentage of it has no meaning and the count has to stay 0.
    psd.SetProgress(&quiet);
    psd.Progress().Step();
    EXPECT_EQ(quiet.count.load(), 0);
    // Detaching closes the stage in the old record while the stream lives on.
    psd.SetProgress(nullptr);
    EXPECT_TRUE(quiet.stages.empty());
    // Passes simply by returning, since no record is attached any more.
    psd.Progress().Step();
}

} // namespace
