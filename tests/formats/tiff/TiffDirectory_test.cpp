// The directory reader: which fields a directory container gives, which values are refused, in
// which order, and how a missing PhotometricInterpretation is inferred. Containers are built as
// the tag engine builds them; one case goes through the tag engine itself.

#include "support/TiffBlockBuilder.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace Zenfa::Document::FileFormat;

namespace {

using Tag = std::pair<const char*, std::vector<QVariant>>;

// Adds or replaces a data node per tag, as the tag engine stores them.
void addTags(ContainerNode& dir, std::initializer_list<Tag> tags)
{
    // Values keep the order of the list, which matters for multi-value tags such as ColorMap and
    // BitsPerSample.
    for (const Tag& t : tags) {
        auto node = std::make_shared<DataNode>(QByteArray(t.first));
        for (const QVariant& v : t.second)
            node->AddValue(v);
        dir.AddData(node);
    }
}

// Gives exactly the listed tags, with nothing filled in, so a test can leave out a field that
// image would supply.
ContainerNodePtr directory(std::initializer_list<Tag> tags)
{
    auto dir = std::make_shared<ContainerNode>(QByteArray("IFD0"));
    addTags(*dir, tags);
    return dir;
}

// Wraps plain numbers as unsigned variants, so the tables below can state a tag's values as u({8,
// 8, 8}).
std::vector<QVariant> u(std::initializer_list<uint32_t> values)
{
    std::vector<QVariant> out;
    for (uint32_t v : values)
        out.push_back(QVariant(v));
    return out;
}

// The minimal readable directory with the given tags added or replaced.
ContainerNodePtr image(std::initializer_list<Tag> extra)
{
    // The extras are added after the base tags, so a repeated name replaces the base value:
    // image({{"ImageWidth", u({0})}}) has width 0, length 5 and one strip at offset 8.
    ContainerNodePtr dir =
        directory({{"ImageWidth", u({10})}, {"ImageLength", u({5})}, {"StripOffsets", u({8})}});
    addTags(*dir, extra);
    return dir;
}

// Keeps apart the two ways a directory is refused: an exception with a message, or a plain false.
// The message is empty unless something was thrown.
struct Outcome {
    bool thrown = false;
    QString message;
    bool result = false;
};

// On an exception result stays false. Only FileFormatError is turned into an outcome; another
// exception type leaves this function and fails the test. The fields that were read remain in
// stream for the caller to check.
Outcome read(TiffFileStruct& stream, const ContainerNodePtr& dir, uint32_t orientation = 1)
{
    Outcome o;
    try {
        o.result = FileFormatTiff::ReadImage(stream, dir, orientation);
    } catch (const FileFormatError& e) {
        o.thrown = true;
        o.message = e.Message();
    }
    return o;
}

// GoogleTest makes a new fixture for each test, but within a test one stream serves all reads. No
// test opens this device: the directories come from containers built in memory. The declaration
// order matters, since stream points at device and device at bytes.
class TiffDirectory : public ::testing::Test {
protected:
    QByteArray bytes;
    QBuffer device{&bytes};
    TiffFileStruct stream{&device};
};

// The two expectations exclude each other: with a message the throw and its text are checked and
// result is ignored; without one, nothing may be thrown and result decides.
struct RefusalCase {
    const char* name;
    ContainerNodePtr dir;
    const char* message; // null: no throw
    bool result;
};

TEST_F(TiffDirectory, RefusalsAndTheirOrder)
{
    // Width, height, compression and depth are refused by exception, in that order, and the rows
    // with several bad fields pin the order down. The other refusals here return false. For
    // SamplesPerPixel the limit is colour samples + declared extras + 1: RGB allows 3 + 0 + 1 = 4,
    // with one ExtraSamples value 5, and six inks allow 7. Gray stops at 2, so 3 samples are
    // refused.
    const RefusalCase cases[] = {
        {"empty container", directory({}), nullptr, false},
        {"width absent", directory({{"ImageLength", u({5})}, {"StripOffsets", u({8})}}),
         "Image width is zero!", false},
        {"width 0", image({{"ImageWidth", u({0})}}), "Image width is zero!", false},
        // Width is tested before height, compression and depth.
        {"width 0 before the rest",
         image({{"ImageWidth", u({0})}, {"ImageLength", u({0})}, {"Compression", u({9})}}),
         "Image width is zero!", false},
        {"height 0", image({{"ImageLength", u({0})}, {"Compression", u({9})}}), "Image height is zero!",
         false},
        {"compression 9", image({{"Compression", u({9})}}), "Unsupported compression: 9", false},
        {"compression 34712", image({{"Compression", u({34712})}}), "Unsupported compression: JP2000", false},
        {"compression 32766", image({{"Compression", u({32766})}}), "Unsupported compression: NeXT", false},
        {"compression 32895", image({{"Compression", u({32895})}}),
         "Unsupported compression: IT8 CT w/padding", false},
        {"compression 32896", image({{"Compression", u({32896})}}),
         "Unsupported compression: IT8 Linework RLE", false},
        {"compression 32897", image({{"Compression", u({32897})}}),
         "Unsupported compression: IT8 Monochrome picture", false},
        {"compression 32898", image({{"Compression", u({32898})}}),
         "Unsupported compression: IT8 Binary line art", false},
        {"compression 32908", image({{"Compression", u({32908})}}), "Unsupported compression: PixarFilm",
         false},
        {"compression 32909", image({{"Compression", u({32909})}}), "Unsupported compression: PixarLog",
         false},
        {"compression 32947", image({{"Compression", u({32947})}}), "Unsupported compression: Kodak DCS",
         false},
        {"compression 34661", image({{"Compression", u({34661})}}), "Unsupported compression: ISO JBIG",
         false},
        {"compression 34925", image({{"Compression", u({34925})}}), "Unsupported compression: LZMA", false},
        // An unsupported compression is reported even without strips, and before the depth.
        {"compression before strips",
         directory({{"ImageWidth", u({10})}, {"ImageLength", u({5})}, {"Compression", u({34712})}}),
         "Unsupported compression: JP2000", false},
        {"compression before depth", image({{"Compression", u({9})}, {"BitsPerSample", u({65})}}),
         "Unsupported compression: 9", false},
        {"compression 8", image({{"Compression", u({8})}}), nullptr, true},
        {"compression 32946", image({{"Compression", u({32946})}}), nullptr, true},
        {"bits 65", image({{"BitsPerSample", u({65, 8, 8})}}), "Invalid bit depth!", false},
        {"bits 0", image({{"BitsPerSample", u({0})}}), "Invalid bit depth!", false},
        {"bits 65 without strips",
         directory({{"ImageWidth", u({10})}, {"ImageLength", u({5})}, {"BitsPerSample", u({65})}}),
         "Invalid bit depth!", false},
        {"bits 20 passes", image({{"BitsPerSample", u({20})}}), nullptr, true},
        {"no strips or tiles", directory({{"ImageWidth", u({10})}, {"ImageLength", u({5})}}), nullptr, false},
        {"tile offsets",
         directory({{"ImageWidth", u({10})}, {"ImageLength", u({5})}, {"TileOffsets", u({8})}}), nullptr,
         true},
        {"subsampling (1, 2)", image({{"YCbCrSubSampling", u({1, 2})}}), nullptr, false},
        {"subsampling (3, 1)", image({{"YCbCrSubSampling", u({3, 1})}}), nullptr, false},
        {"subsampling one value", image({{"YCbCrSubSampling", u({2})}}), nullptr, false},
        {"subsampling (2, 1)", image({{"YCbCrSubSampling", u({2, 1})}}), nullptr, true},
        {"subsampling (2, 2)", image({{"YCbCrSubSampling", u({2, 2})}}), nullptr, true},
        {"subsampling (4, 2)", image({{"YCbCrSubSampling", u({4, 2})}}), nullptr, true},
        {"photometric 7", image({{"PhotometricInterpretation", u({7})}}), nullptr, false},
        {"photometric 11", image({{"PhotometricInterpretation", u({11})}}), nullptr, false},
        {"photometric 9", image({{"PhotometricInterpretation", u({9})}}), nullptr, true},
        {"photometric 10", image({{"PhotometricInterpretation", u({10})}}), nullptr, true},
        {"photometric 32803", image({{"PhotometricInterpretation", u({32803})}}), nullptr, true},
        {"photometric 32844", image({{"PhotometricInterpretation", u({32844})}}), nullptr, true},
        {"YCbCr 8 bits", image({{"PhotometricInterpretation", u({6})}, {"BitsPerSample", u({8})}}), nullptr,
         true},
        {"YCbCr 12 bits", image({{"PhotometricInterpretation", u({6})}, {"BitsPerSample", u({12})}}), nullptr,
         true},
        {"YCbCr 16 bits", image({{"PhotometricInterpretation", u({6})}, {"BitsPerSample", u({16})}}), nullptr,
         false},
        {"two samples, no extra", image({{"SamplesPerPixel", u({2})}}), nullptr, false},
        {"five samples, inferred", image({{"SamplesPerPixel", u({5})}}), nullptr, false},
        // SamplesPerPixel against the colour samples and the declared extras, one undeclared
        // extra allowed.
        {"RGB of 65535 samples",
         image({{"PhotometricInterpretation", u({2})},
                {"SamplesPerPixel", u({65535})},
                {"BitsPerSample", u({8, 8, 8})}}),
         nullptr, false},
        {"RGB of 4 samples", image({{"PhotometricInterpretation", u({2})}, {"SamplesPerPixel", u({4})}}),
         nullptr, true},
        {"RGB of 5 samples", image({{"PhotometricInterpretation", u({2})}, {"SamplesPerPixel", u({5})}}),
         nullptr, false},
        {"RGB of 5 samples, one extra",
         image(
             {{"PhotometricInterpretation", u({2})}, {"SamplesPerPixel", u({5})}, {"ExtraSamples", u({2})}}),
         nullptr, true},
        {"RGB of 6 samples, one extra",
         image(
             {{"PhotometricInterpretation", u({2})}, {"SamplesPerPixel", u({6})}, {"ExtraSamples", u({2})}}),
         nullptr, false},
        {"gray of 3 samples", image({{"PhotometricInterpretation", u({1})}, {"SamplesPerPixel", u({3})}}),
         nullptr, false},
        {"CMYK of 6 samples", image({{"PhotometricInterpretation", u({5})}, {"SamplesPerPixel", u({6})}}),
         nullptr, false},
        {"six inks of 7 samples",
         image({{"PhotometricInterpretation", u({5})},
                {"InkSet", u({2})},
                {"NumberOfInks", u({6})},
                {"SamplesPerPixel", u({7})}}),
         nullptr, true},
        {"LogLuv of 5 samples",
         image({{"PhotometricInterpretation", u({32845})}, {"SamplesPerPixel", u({5})}}), nullptr, false},
    };
    // All cases share one stream, so a refused directory must not affect the result of the next.
    // EXPECT is used so that one wrong row does not hide the rows after it; the trace names the
    // row.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = read(stream, c.dir);
        EXPECT_EQ(o.thrown, c.message != nullptr);
        if (c.message)
            EXPECT_EQ(o.message, QString::fromLatin1(c.message));
        else
            EXPECT_EQ(o.result, c.result);
    }
}

// The photometric member is the value expected in the stream after a successful read, not an
// input.
struct InferenceCase {
    const char* name;
    ContainerNodePtr dir;
    uint32_t photometric;
};

// Makes a full map for 8 bits: 3 x 256 values. The step of 85 keeps each value distinct and within
// 16 bits, as the largest is 767 x 85 = 65195.
std::vector<QVariant> map768()
{
    std::vector<QVariant> v;
    for (uint32_t i = 0; i < 768; ++i)
        v.push_back(QVariant(i * 85));
    return v;
}

TEST_F(TiffDirectory, PhotometricInferredFromTheSamples)
{
    // The count that decides is samples less declared extras: four samples with one extra leave 3
    // and give 2, while four without extras give 5. One colour sample gives 0, or 3 when a
    // ColorMap is present. A stated value is kept, so four samples with a stated 2 do not become
    // 5.
    const InferenceCase cases[] = {
        {"one sample", image({}), 0},
        {"one sample with a map", image({{"ColorMap", map768()}}), 3},
        {"two samples with an extra", image({{"SamplesPerPixel", u({2})}, {"ExtraSamples", u({2})}}), 0},
        {"two samples, extra and map",
         image({{"SamplesPerPixel", u({2})}, {"ExtraSamples", u({1})}, {"ColorMap", map768()}}), 3},
        {"three samples", image({{"SamplesPerPixel", u({3})}}), 2},
        {"four samples", image({{"SamplesPerPixel", u({4})}}), 5},
        {"four samples with an extra", image({{"SamplesPerPixel", u({4})}, {"ExtraSamples", u({0})}}), 2},
        {"stated wins", image({{"SamplesPerPixel", u({4})}, {"PhotometricInterpretation", u({2})}}), 2},
    };
    for (const InferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The read must succeed before the field is compared, or the value could be left from the
        // row before. A failure here ends the whole test.
        ASSERT_TRUE(read(stream, c.dir).result);
        EXPECT_EQ(stream.PhotometricInterpretation, c.photometric);
    }
}

TEST_F(TiffDirectory, FieldsTakenAndDefaults)
{
    // The base directory names only size and strip offset, so the checks that follow show the
    // defaults. The 6 is the orientation passed by the caller, not a tag.
    ASSERT_TRUE(read(stream, image({}), 6).result);
    EXPECT_EQ(stream.ImageWidth, 10u);
    EXPECT_EQ(stream.ImageLength, 5u);
    EXPECT_EQ(stream.RowsPerStrip, 5u); // the image length when absent
    EXPECT_EQ(stream.Compression, 1u);
    EXPECT_EQ(stream.BitsPerSample, 1u);
    EXPECT_EQ(stream.SamplesPerPixel, 1u);
    EXPECT_EQ(stream.Orientation, 6u); // the caller's default
    EXPECT_FALSE(stream.Tiled);
    EXPECT_EQ(stream.BlockOffsets, std::vector<uint32_t>{8});

    // Mixes values that are taken with values out of range. Orientation 9, Predictor 4,
    // SampleFormat 7, PlanarConfiguration 3 and FillOrder 3 do not make the read fail; each falls
    // back to its default. For Orientation that is the argument, now 3.
    ASSERT_TRUE(read(stream,
                     image({{"ExtraSamples", u({2, 5})},
                            {"Orientation", u({9})},
                            {"Predictor", u({4})},
                            {"SampleFormat", u({7})},
                            {"PlanarConfiguration", u({3})},
                            {"FillOrder", u({3})},
                            {"InkSet", u({2})},
                            {"RowsPerStrip", u({2})},
                            {"BitsPerSample", u({12, 12, 12})},
                            {"StripByteCounts", u({15})},
                            {"ResolutionUnit", u({3})},
                            {"XResolution", {QVariant(300.0)}}}),
                     3)
                    .result);
    // The list is filtered value by value: 5 is no defined kind of extra sample and is dropped,
    // while the 2 beside it is kept.
    EXPECT_EQ(stream.ExtraSamples, std::vector<uint32_t>{2});
    EXPECT_EQ(stream.Orientation, 3u);
    EXPECT_EQ(stream.Predictor, 1u);
    EXPECT_EQ(stream.SampleFormat, 1u);
    EXPECT_EQ(stream.PlanarConfiguration, 1u);
    EXPECT_EQ(stream.FillOrder, 1u);
    EXPECT_EQ(stream.InkSet, 2u);
    EXPECT_EQ(stream.RowsPerStrip, 2u);
    // Three values were given and the field holds one number, the depth of a single sample, not a
    // sum of 36.
    EXPECT_EQ(stream.BitsPerSample, 12u);
    EXPECT_EQ(stream.BlockByteCounts, std::vector<uint32_t>{15});
    EXPECT_EQ(stream.ResolutionUnit, 3u);
    EXPECT_DOUBLE_EQ(stream.XResolution, 300.0);
    // Only XResolution was given. The missing YResolution takes its own default and does not copy
    // the 300.
    EXPECT_DOUBLE_EQ(stream.YResolution, 72.0);

    // TileWidth alone reads as strips; both make a tiled directory with TileDepth.
    ASSERT_TRUE(read(stream, image({{"TileWidth", u({16})}})).result);
    EXPECT_FALSE(stream.Tiled);
    EXPECT_EQ(stream.TileWidth, 0u);
    ASSERT_TRUE(
        read(stream, image({{"TileWidth", u({16})}, {"TileLength", u({32})}, {"TileDepth", u({2})}})).result);
    EXPECT_TRUE(stream.Tiled);
    EXPECT_EQ(stream.TileWidth, 16u);
    EXPECT_EQ(stream.TileLength, 32u);
    EXPECT_EQ(stream.TileDepth, 2u);

    // Every directory read starts from the defaults again.
    ASSERT_TRUE(read(stream, image({})).result);
    EXPECT_FALSE(stream.Tiled);
    EXPECT_TRUE(stream.ExtraSamples.empty());
    EXPECT_EQ(stream.BitsPerSample, 1u);
}

TEST_F(TiffDirectory, ColorMapIsRedsThenGreensThenBlues)
{
    // Seven values give 7 / 3 = 2 whole entries and the last value is left over. Each third holds
    // one colour, so entry 0 is values 1, 3 and 5 and entry 1 is values 2, 4 and 6. Reading them
    // as triples would give 1, 2, 3.
    ASSERT_TRUE(read(stream, image({{"ColorMap", u({1, 2, 3, 4, 5, 6, 7})}})).result);
    ASSERT_EQ(stream.ColorMap.size(), 2u);
    EXPECT_EQ(stream.ColorMap[0].red, 1);
    EXPECT_EQ(stream.ColorMap[0].green, 3);
    EXPECT_EQ(stream.ColorMap[0].blue, 5);
    EXPECT_EQ(stream.ColorMap[1].red, 2);
    EXPECT_EQ(stream.ColorMap[1].green, 4);
    EXPECT_EQ(stream.ColorMap[1].blue, 6);
    ASSERT_TRUE(read(stream, image({{"ColorMap", map768()}})).result);
    EXPECT_EQ(stream.ColorMap.size(), 256u);
    // Blue of the last entry is at index 2 x 256 + 255 = 767, the final value of the map.
    EXPECT_EQ(stream.ColorMap[255].blue, uint16_t(767 * 85));
}

TEST_F(TiffDirectory, JpegTablesBelongToTheirDirectory)
{
    // JPEGTables is one byte array in one value, while JPEGQTables is a list of numbers. The
    // literal needs no explicit length, as it contains no zero byte.
    ASSERT_TRUE(read(stream, image({{"JPEGTables", {QVariant(QByteArray("\xFF\xD8\xFF\xD9"))}},
                                    {"JPEGQTables", u({100, 200})}}))
                    .result);
    EXPECT_EQ(stream.JPEGTables, QByteArray("\xFF\xD8\xFF\xD9"));
    EXPECT_EQ(stream.JPEGQTables, (std::vector<uint32_t>{100, 200}));
    // A later directory without the tag does not inherit the tables.
    ASSERT_TRUE(read(stream, image({})).result);
    EXPECT_TRUE(stream.JPEGTables.isEmpty());
    EXPECT_TRUE(stream.JPEGQTables.empty());
}

TEST_F(TiffDirectory, ReadThroughTheTagEngine)
{
    // Big-endian, a BYTE-typed BitsPerSample and a palette: the values the tag engine stores in
    // byte arrays and in 16-bit lists reach the fields.
    vftest::TiffBlockBuilder b(false);
    // Room is reserved for exactly the six entries written below, which go in by ascending tag
    // number as TIFF requires.
    const uint32_t ifd = b.reserveIfd(6);
    b.setFirst(ifd);
    b.entry(ifd, 256, 3, 1, b.u16(300));
    // A length of 70000 does not fit in 16 bits, so the entry has type 4, LONG, unlike the width
    // before it.
    b.entry(ifd, 257, 4, 1, b.u32(70000));
    b.entry(ifd, 258, 1, 1, QByteArray("\x04", 1));
    b.entry(ifd, 273, 4, 2, b.longs({1000, 2000}));
    QByteArray map;
    // Depth 4 needs 16 palette entries, hence 3 x 16 = 48 values. The largest, 47 x 1000, still
    // fits in 16 bits.
    for (uint32_t i = 0; i < 48; ++i)
        map += b.u16(uint16_t(i * 1000));
    b.entry(ifd, 320, 3, 48, map);
    b.entry(ifd, 338, 3, 1, b.u16(1));
    QByteArray file = b.bytes();
    // This local device hides the fixture's member of the same name, and the test uses its own
    // stream too, because it needs real file bytes.
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    // No byte order is passed, so the BigEndian found below has to come from the file itself.
    TiffFileStruct s(&device);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(s.ReadIFDs(root));
    // ReadIFDs puts the first directory under TMP/IFD0 in root. It has to run first, because
    // ReadImage takes its fields from that container.
    ASSERT_TRUE(FileFormatTiff::ReadImage(s, root->GetContainerByPath("TMP/IFD0"), 1));
    EXPECT_EQ(s.ByteOrder(), BaseReadWrite::BigEndian);
    EXPECT_EQ(s.ImageWidth, 300u);
    EXPECT_EQ(s.ImageLength, 70000u);
    EXPECT_EQ(s.BitsPerSample, 4u);
    EXPECT_EQ(s.BlockOffsets, (std::vector<uint32_t>{1000, 2000}));
    EXPECT_EQ(s.PhotometricInterpretation, 3u); // one sample, a map: palette
    ASSERT_EQ(s.ColorMap.size(), 16u);
    // Entry 15 of each colour block: red is value 15, green 16 + 15 = 31 and blue 32 + 15 = 47,
    // each times 1000.
    EXPECT_EQ(s.ColorMap[15].red, 15000);
    EXPECT_EQ(s.ColorMap[15].green, 31000);
    EXPECT_EQ(s.ColorMap[15].blue, 47000);
    EXPECT_EQ(s.ExtraSamples, std::vector<uint32_t>{1});
}

TEST(TiffFileStruct, NullDeviceIsRefused)
{
    try {
        TiffFileStruct s(nullptr);
        // FAIL ends the test at once, so a constructor that accepted null would skip the checks
        // below.
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not create TiffFileStruct!"));
    }
    QByteArray bytes;
    QBuffer device(&bytes);
    // 0x4D4D is the MM mark of a big-endian TIFF. The unknown mark 0x1234 is not refused but
    // treated as little-endian. Neither call needs an open device.
    EXPECT_EQ(TiffFileStruct(&device, 0x4D4D).ByteOrder(), BaseReadWrite::BigEndian);
    EXPECT_EQ(TiffFileStruct(&device, 0x1234).ByteOrder(), BaseReadWrite::LittleEndian);
}

} // namespace
