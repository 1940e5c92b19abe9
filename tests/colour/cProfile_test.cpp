/*
 * Exercises profile reading, editing and writing from both ends of the format. Profiles filled
 * through setters are saved to bytes, loaded again and compared with their source, while layouts
 * that setters do not produce are assembled byte by byte from a raw header and a list of raw tags
 * and given to the loader. Written bytes are examined at fixed header offsets or through the
 * parsed tag table. Tests of logged errors create a message collector before the call, so that
 * what the call logs can be matched.
 */
#include "colour/CmmLog.h"
#include "colour/Colorimetry.h"
#include "colour/cProfile.h"
#include "support/IccTestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Zenfa::CMM;
using vftest::BeBytes;
using vftest::buildIcc;
using vftest::CmmMessages;
using vftest::RawHeader;
using vftest::RawTag;
using vftest::sig;

// MD5 of the fixture of profileWithEveryTagType(0x04300000) as written, bytes 44-47, 64-67 and
// 84-99 zeroed, computed with Python's hashlib when the fixture was made.
#define VF_EVERY_TAG_V4_ID "7baaeaaf5da8153882a12ced5df5b6bb"

namespace {

// The base writes 8 bytes, the type signature and four reserved ones, and each fixed-point number
// takes 4, so the element is 8 + 3 * 4 = 20 bytes long.
QByteArray xyzElement(double x, double y, double z)
{
    return BeBytes().base("XYZ ").s15(x).s15(y).s15(z);
}

// The closing zero counts towards the element's size: "x" gives 8 + 1 + 1 = 10 bytes.
QByteArray textElement(const char* text)
{
    return BeBytes().base("text").bytes(QByteArray(text)).u8(0);
}

// The digest of written bytes as the identifier defines it, by Qt's own MD5.
QByteArray qtProfileDigest(QByteArray bytes)
{
    // Flags and rendering intent may be altered by users of a profile without making it another
    // profile, so the ICC definition blanks them. The array is a by-value copy; the caller's bytes
    // stay as they were.
    for (int i : {44, 45, 46, 47, 64, 65, 66, 67})
        bytes[i] = 0;
    for (int i = 84; i < 100; ++i)
        bytes[i] = 0;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray idOf(const cProfile& p)
{
    // The length is given because a digest may contain zero bytes, and the bytes are copied, so
    // the result does not depend on the profile's lifetime.
    return QByteArray(reinterpret_cast<const char*>(p.profileId().data()), 16);
}

} // namespace

TEST(cProfile, NewProfileHasTheDocumentedDefaults)
{
    cProfile p;
    EXPECT_EQ(p.deviceClass(), 0xFFFFFFFFu);
    EXPECT_EQ(p.colorSpace(), sig("RGB "));
    EXPECT_EQ(p.pcs(), sig("XYZ "));
    EXPECT_EQ(p.version(), 0x02300000u);
    EXPECT_EQ(p.cmmType(), sig("ZNFA"));
    EXPECT_EQ(p.platform(), sig("APPL"));
    EXPECT_EQ(p.manufacturer(), sig("ZNFA"));
    EXPECT_EQ(p.creator(), sig("ZNFA"));
    EXPECT_FLOAT_EQ(p.illuminant().X, 0.9642f);
    EXPECT_FLOAT_EQ(p.mediaWhitePoint().Z, 0.8249f);
    EXPECT_EQ(p.mediaBlackPoint().Y, 0.0f);
    EXPECT_LE(std::llabs(p.created().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(p.tags().empty());
}

TEST(cProfile, HeaderFieldsSurviveSaveAndLoad)
{
    cProfile p;
    // The signatures and the illuminant differ from a new profile's defaults, so a field lost on
    // the way would read back as something else.
    p.SetDeviceClass(sig("prtr"));
    p.SetColorSpace(sig("CMYK"));
    p.SetPcs(sig("Lab "));
    p.SetRenderingIntent(2);
    p.SetFlags(0x00030000);
    p.SetAttributes(0x12345678);
    p.SetModel(0xCAFEBABE);
    p.SetCmmType(sig("lcms"));
    p.SetPlatform(sig("MSFT"));
    p.SetManufacturer(sig("abcd"));
    p.SetCreator(sig("wxyz"));
    p.SetIlluminant({0.9505f, 1.0f, 1.089f});
    // A tag is needed because the loader refuses a profile with an empty tag table.
    p.SetTextTag(sig("desc"), QStringLiteral("header"));

    const QByteArray bytes = vftest::saveToBytes(p);
    ASSERT_FALSE(bytes.isEmpty());
    // The second attributes word and the reserved area are regenerated as zeros.
    EXPECT_EQ(bytes.mid(60, 4), QByteArray(4, '\0'));
    // Bytes 84 to 127 are the rest of the 128-byte header. The identifier lies in this range too
    // and stays zero because the version is still 2.3.
    EXPECT_EQ(bytes.mid(84, 44), QByteArray(44, '\0'));
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("acsp"));

    cProfile::ptr_t q = vftest::loadFromBytes(bytes);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->deviceClass(), sig("prtr"));
    EXPECT_EQ(q->colorSpace(), sig("CMYK"));
    EXPECT_EQ(q->pcs(), sig("Lab "));
    EXPECT_EQ(q->renderingIntent(), 2u);
    EXPECT_EQ(q->flags(), 0x00030000u);
    EXPECT_EQ(q->attributes(), 0x12345678u);
    EXPECT_EQ(q->model(), 0xCAFEBABEu);
    EXPECT_EQ(q->cmmType(), sig("lcms"));
    EXPECT_EQ(q->platform(), sig("MSFT"));
    EXPECT_EQ(q->manufacturer(), sig("abcd"));
    EXPECT_EQ(q->creator(), sig("wxyz"));
    EXPECT_EQ(q->version(), 0x02300000u);
    // The file stores s15Fixed16 numbers, whose step is 1/65536, so the value can come back
    // changed by that much.
    EXPECT_NEAR(q->illuminant().X, 0.9505f, 1.0 / 65536);
    EXPECT_NEAR(q->illuminant().Z, 1.089f, 1.0 / 65536);
    // Compared as text to whole seconds, because the header's date has no room for milliseconds.
    EXPECT_EQ(q->created().toString(Qt::ISODate), p.created().toString(Qt::ISODate));
}

class EveryTagType : public ::testing::TestWithParam<uint32_t> {};

// Load, save and load again keeps every tag and value; the second and third saves are the same
// bytes (the profile identifier of version 4 included).
TEST_P(EveryTagType, LoadSaveLoadKeepsTagsAndValues)
{
    cProfile::ptr_t original = vftest::profileWithEveryTagType(GetParam());
    bool ok = false;
    const QByteArray first = vftest::saveToBytes(*original, &ok);
    ASSERT_TRUE(ok);
    cProfile::ptr_t a = vftest::loadFromBytes(first);
    ASSERT_TRUE(a);
    const QByteArray second = vftest::saveToBytes(*a, &ok);
    ASSERT_TRUE(ok);
    cProfile::ptr_t b = vftest::loadFromBytes(second);
    ASSERT_TRUE(b);
    vftest::expectSameTags(*a, *b);
    // The first save already brought the values to file precision, so from here on nothing is left
    // to round and the bytes must repeat.
    EXPECT_EQ(vftest::saveToBytes(*b), second);
    // Compared with the original because a tag lost by the first save or load would be missing
    // from both a and b.
    EXPECT_EQ(a->tags().size(), original->tags().size());

    // Text, non-ASCII included, is what was set.
    for (uint32_t s : {sig("desc"), sig("cprt"), sig("targ"), sig("dmdd")})
        EXPECT_EQ(a->textTag(s)->toStdString(), original->textTag(s)->toStdString());
    EXPECT_EQ(*a->dateTimeTag(sig("calt")), *original->dateTimeTag(sig("calt")));
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryTagType, ::testing::Values(0x02100000u, 0x04300000u));

TEST(cProfile, TextTypesFollowTheVersion)
{
    struct Case {
        uint32_t version;
        const char* tag;
        const char* type;
    };
    // The element type depends on version and tag together: desc is written as desc in 2.1 but as
    // mluc in 4.2, while targ remains text in both.
    const Case cases[] = {
        {0x02100000, "desc", "desc"}, {0x02100000, "dmdd", "desc"}, {0x02100000, "cprt", "text"},
        {0x02100000, "targ", "text"}, {0x04200000, "desc", "mluc"}, {0x04200000, "cprt", "mluc"},
        {0x04200000, "targ", "text"},
    };
    for (const Case& c : cases) {
        cProfile::ptr_t p = vftest::profileWithEveryTagType(c.version);
        const QByteArray bytes = vftest::saveToBytes(*p);
        EXPECT_EQ(vftest::tagBytes(bytes, c.tag).left(4), QByteArray(c.type))
            << c.tag << " " << std::hex << c.version;
    }
}

// The identifier of the fixture profile was computed when the fixture was made, with Python's
// hashlib over the written bytes with bytes 44-47, 64-67 and 84-99 zeroed.
TEST(cProfile, Version4IdentifierMatchesTheDigestComputedOutside)
{
    cProfile::ptr_t p = vftest::profileWithEveryTagType(0x04300000);
    const QByteArray bytes = vftest::saveToBytes(*p);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.mid(84, 16).toHex().toStdString(), std::string(VF_EVERY_TAG_V4_ID));
    EXPECT_EQ(idOf(*p).toHex().toStdString(), std::string(VF_EVERY_TAG_V4_ID));
}

TEST(cProfile, Version4IdentifierIsTheDigestOfTheWrittenProfile)
{
    for (uint32_t flags : {0u, 0xFFFFFFFFu}) {
        cProfile::ptr_t p = vftest::profileWithEveryTagType(0x04000000);
        p->SetFlags(flags);
        p->SetRenderingIntent(flags ? 3 : 0);
        const QByteArray bytes = vftest::saveToBytes(*p);
        ASSERT_GT(bytes.size(), 1024 * 2) << "the digest must span several read-back blocks";
        EXPECT_EQ(bytes.mid(84, 16), qtProfileDigest(bytes));
        EXPECT_EQ(idOf(*p), qtProfileDigest(bytes));
        // Flags and intent do not enter the digest.
        static QByteArray previous;
        // The first pass has nothing to compare with; the second checks that its identifier equals
        // the one stored by the first.
        if (!previous.isEmpty()) {
            EXPECT_EQ(bytes.mid(84, 16), previous);
        }
        previous = bytes.mid(84, 16);
    }
}

TEST(cProfile, Version2ProfileKeepsTheIdentifierZero)
{
    cProfile::ptr_t p = vftest::profileWithEveryTagType(0x02400000);
    const QByteArray bytes = vftest::saveToBytes(*p);
    EXPECT_EQ(bytes.mid(84, 16), QByteArray(16, '\0'));
}

TEST(cProfile, TagDataStartsOnMultiplesOfFourAndSizesExcludePadding)
{
    cProfile::ptr_t p = vftest::profileWithEveryTagType(0x02100000);
    const QByteArray bytes = vftest::saveToBytes(*p);
    const auto table = vftest::tagTable(bytes);
    ASSERT_EQ(table.size(), p->tags().size());
    // Records that at least one tag has a length that is not a multiple of four. Without such a
    // tag the checks on padding would prove nothing.
    bool sawUnaligned = false;
    for (const auto& e : table) {
        EXPECT_EQ(e.Offset % 4, 0u);
        sawUnaligned = sawUnaligned || e.Size % 4 != 0;
        if (e.Signature == sig("zzzz")) {
            // This element of 10 bytes takes up 12 in the file; the tag table must give the 10.
            EXPECT_EQ(e.Size, 10u);
        }
    }
    EXPECT_TRUE(sawUnaligned);
    // The last tag is padded as well, and the size in the header's first four bytes includes that
    // padding.
    EXPECT_EQ(uint32_t(bytes.size()) % 4, 0u);
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData()), uint32_t(bytes.size()));
}

TEST(cProfile, IlluminantInTheHundredsIsScaledDown)
{
    RawHeader h;
    // These are D50 values on a scale where Y is 100. The loader is expected to bring them to Y =
    // 1, so 96.42 becomes 0.9642.
    h.Illuminant[0] = 96.42;
    h.Illuminant[1] = 100.0;
    h.Illuminant[2] = 82.49;
    cProfile::ptr_t p = vftest::loadFromBytes(buildIcc({{"desc", textElement("x")}}, h));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->illuminant().X, 0.9642, 1e-4);
    EXPECT_NEAR(p->illuminant().Y, 1.0, 1e-4);
    EXPECT_NEAR(p->illuminant().Z, 0.8249, 1e-4);
}

TEST(cProfile, LaterEntryWithTheSameSignatureWins)
{
    cProfile::ptr_t p = vftest::loadFromBytes(
        buildIcc({{"wtpt", xyzElement(0.5, 0.6, 0.7)}, {"wtpt", xyzElement(0.9, 1.0, 0.8)}}));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->xyzTag(sig("wtpt"))->X, 0.9, 1e-4);
    // The white point is derived from the tag, so it must follow the later entry as well; 0.5 here
    // would mean it was taken from the first.
    EXPECT_NEAR(p->mediaWhitePoint().X, 0.9, 1e-4);
}

TEST(cProfile, SharedTagDataIsAccepted)
{
    // The final 0 makes gXYZ and bXYZ refer to the data of entry 0, while -1 leaves offset and
    // size to the builder. All three therefore read the value of rXYZ.
    cProfile::ptr_t p = vftest::loadFromBytes(
        buildIcc({{"rXYZ", xyzElement(0.4, 0.2, 0.01)}, {"gXYZ", {}, -1, -1, 0}, {"bXYZ", {}, -1, -1, 0}}));
    ASSERT_TRUE(p);
    for (const char* s : {"rXYZ", "gXYZ", "bXYZ"})
        ASSERT_TRUE(p->xyzTag(sig(s))) << s;
    EXPECT_NEAR(p->xyzTag(sig("bXYZ"))->X, 0.4, 1e-4);
    // Written back, each gets a block of its own.
    const auto table = vftest::tagTable(vftest::saveToBytes(*p));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_NE(table[0].Offset, table[1].Offset);
}

TEST(cProfile, TagDataBeyondTheEndEndsTagReadingWithEarlierTagsKept)
{
    // The damaged tag comes last in each variant, so the two before it can be read before the
    // loader meets it.
    const QByteArray intact = buildIcc(
        {{"desc", textElement("kept")}, {"wtpt", xyzElement(0.9, 1.0, 0.8)}, {"cprt", textElement("lost")}});
    const auto table = vftest::tagTable(intact);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The last tag starts beyond the block; it runs past the end; the block is cut inside it.
    QByteArray beyond = buildIcc({{"desc", textElement("kept")},
                                  {"wtpt", xyzElement(0.9, 1.0, 0.8)},
                                  {"cprt", textElement("lost"), 100000}});
    QByteArray pastEnd = buildIcc({{"desc", textElement("kept")},
                                   {"wtpt", xyzElement(0.9, 1.0, 0.8)},
                                   {"cprt", textElement("lost"), -1, 4000}});
    // Ends the block 6 bytes into the third element, within its 8-byte base. The header is left as
    // it was and still states the full length.
    QByteArray cut = intact.left(int(table[2].Offset + 6));
    for (const Case& c : {Case{"beyond", beyond}, Case{"past end", pastEnd}, Case{"cut", cut}}) {
        cProfile::ptr_t p = vftest::loadFromBytes(c.bytes);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->tags().size(), 2u) << c.name;
        EXPECT_EQ(*p->textTag(sig("desc")), QStringLiteral("kept")) << c.name;
        EXPECT_NEAR(p->mediaWhitePoint().X, 0.9, 1e-4) << c.name;
        EXPECT_FALSE(p->hasTag(sig("cprt"))) << c.name;
    }
}

// The message is a fragment to look for in the log, so a row can pin down the part that carries
// the numbers and leave out the rest.
struct Malformed {
    const char* name;
    QByteArray bytes;
    const char* message;
};

// Each malformed profile is refused with its message and nothing else happens.
TEST(cProfile, MalformedProfilesAreRefusedWithAClearError)
{
    // The edit runs before the bytes are built, so a row can spoil chosen header fields while
    // everything else keeps the builder's defaults.
    auto withHeader = [](auto edit, std::vector<RawTag> tags) {
        RawHeader h;
        edit(h);
        return buildIcc(tags, h);
    };
    const std::vector<RawTag> oneTag = {{"desc", textElement("x")}};
    // Offset 100 lies inside the 128-byte header, where no tag data can be.
    QByteArray badOffset = buildIcc({{"desc", textElement("x"), 100}});
    // With one tag the data starts at 128 + 4 for the count + 12 for the table entry = 144, the
    // offset that the expected messages quote.
    QByteArray zeroSize = buildIcc({{"desc", textElement("x"), -1, 0}});

    // Rows go from the header through the tag table to single elements, with sizes picked to reach
    // a particular check. In the mft1 grid row, 256 * 6 bytes cover three input and three output
    // curves, but a 200-point grid needs another 200 * 200 * 200 * 3 = 24,000,000. Where an mAB or
    // mBA row gives an element offset of 32, it points just behind the fixed part: 8 + 4 + 5 * 4 =
    // 32.
    const Malformed cases[] = {
        {"empty", QByteArray(), "Invalid 'MemoryBlock' profile header"},
        {"short header", buildIcc(oneTag).left(100), "Invalid 'MemoryBlock' profile header"},
        {"bad magic", withHeader([](RawHeader& h) { h.Magic = "abcd"; }, oneTag), "Corrupted profile header"},
        {"size 127", withHeader([](RawHeader& h) { h.Size = 127; }, oneTag),
         "Invalid 'MemoryBlock' profile header"},
        {"size 128, one tag", withHeader([](RawHeader& h) { h.Size = 128; }, oneTag),
         "Corrupted 'MemoryBlock' profile structure"},
        {"no tags", buildIcc({}), "Corrupted 'MemoryBlock' profile structure"},
        {"negative count", withHeader([](RawHeader& h) { h.TagCount = 0x80000000; }, oneTag),
         "Corrupted 'MemoryBlock' profile structure"},
        {"count beyond the bytes",
         withHeader(
             [](RawHeader& h) {
                 // This many entries of 12 bytes need 0xC0000000 bytes. As a signed 32-bit number
                 // that is negative, so a limit check done in that width would let the count pass.
                 h.TagCount = 0x10000000;
                 h.Size = 0x7FFFFFFF;
             },
             oneTag),
         "Corrupted 'MemoryBlock' profile structure"},
        {"offset inside the header", badOffset, "Invalid icTags1["},
        {"size zero", zeroSize, ", offset: 144, size: 0"},
        {"size of 1 GiB", buildIcc({{"desc", textElement("x"), -1, 1 << 30}}),
         ", offset: 144, size: 1073741824"},
        {"zero type", buildIcc({{"wtpt", BeBytes().u32(0).u32(0).s15(1).s15(1).s15(1)}}), "Bad icTagBase"},
        {"XYZ of another type", buildIcc({{"wtpt", BeBytes().base("curv").s15(1).s15(1).s15(1)}}),
         "Bad tag signature 63757276 found"},
        {"XYZ cut short", buildIcc({{"wtpt", BeBytes().base("XYZ ").s15(1)}}),
         "Corrupted 'MemoryBlock' profile structure"},
        {"chad of 56 bytes", buildIcc({{"chad", BeBytes().base("sf32").zeros(48)}}),
         "Bad array size of 4 entries."},
        {"curve of 65536 entries", buildIcc({{"rTRC", BeBytes().base("curv").u32(65536)}}),
         "Too large curve table: 65536 items."},
        {"curve longer than its tag", buildIcc({{"rTRC", BeBytes().base("curv").u32(60000).u16(1).u16(2)}}),
         "Corrupted 'MemoryBlock' profile structure"},
        {"para of function type 5", buildIcc({{"rTRC", BeBytes().base("para").u16(5).u16(0).zeros(28)}}),
         "Unknown parametric curve type '5' found."},
        {"curve of an unknown type", buildIcc({{"kTRC", BeBytes().base("sf32").zeros(8)}}),
         "Bad tag signature 73663332 found"},
        {"table of an unknown type", buildIcc({{"A2B0", BeBytes().base("mft3").zeros(40)}}),
         "Bad tag signature 6d667433 found"},
        {"mft1 with 20 inputs",
         buildIcc({{"A2B0", BeBytes().base("mft1").u8(20).u8(3).u8(2).u8(0).zeros(36)}}),
         "Unsupported lookup table of 20 inputs and 3 outputs"},
        {"mft1 with 16 outputs",
         buildIcc({{"A2B0", BeBytes().base("mft1").u8(3).u8(16).u8(2).u8(0).zeros(36)}}),
         "Unsupported lookup table of 3 inputs and 16 outputs"},
        {"mft2 with 16 inputs",
         buildIcc({{"A2B0", BeBytes().base("mft2").u8(16).u8(3).u8(2).u8(0).zeros(36).u16(2).u16(2)}}),
         "Unsupported lookup table of 16 inputs and 3 outputs"},
        {"mAB with 16 outputs", buildIcc({{"A2B0", BeBytes().base("mAB ").u8(3).u8(16).u16(0).zeros(20)}}),
         "Unsupported lookup table of 3 inputs and 16 outputs"},
        {"mft2 grid beyond the cap",
         buildIcc({{"A2B0", BeBytes().base("mft2").u8(15).u8(15).u8(255).u8(0).zeros(36).u16(2).u16(2)}}),
         "Lookup table grid too large: 255 points, 15 inputs, 15 outputs"},
        {"mft2 grid larger than its tag",
         buildIcc(
             {{"A2B0", BeBytes().base("mft2").u8(4).u8(3).u8(60).u8(0).zeros(36).u16(2).u16(2).zeros(64)}}),
         "Corrupted 'MemoryBlock' profile structure"},
        {"mft1 grid larger than its tag",
         buildIcc({{"B2A0", BeBytes().base("mft1").u8(3).u8(3).u8(200).u8(0).zeros(36).zeros(256 * 6)}}),
         "Corrupted 'MemoryBlock' profile structure"},
        {"mAB element beyond its tag",
         buildIcc({{"A2B0",
                    BeBytes().base("mAB ").u8(3).u8(3).u16(0).u32(0).u32(0).u32(0).u32(0x7FFFFFF0).u32(0)}}),
         "Lookup table element outside its tag"},
        {"mAB short CLUT header",
         buildIcc(
             {{"A2B0",
               BeBytes().base("mAB ").u8(3).u8(3).u16(0).u32(0).u32(0).u32(0).u32(32).u32(0).zeros(10)}}),
         "Invalid CLUT structure"},
        {"mAB grid differing per dimension",
         buildIcc({{"A2B0", BeBytes()
                                .base("mAB ")
                                .u8(3)
                                .u8(3)
                                .u16(0)
                                .u32(0)
                                .u32(0)
                                .u32(0)
                                .u32(32)
                                .u32(0)
                                .u8(2)
                                .u8(2)
                                .u8(17)
                                .zeros(13)
                                .u8(2)
                                .zeros(3)
                                .zeros(2 * 2 * 17 * 3 * 2)}}),
         "Unsupported CLUT with differing grid points"},
        {"mAB precision 3",
         buildIcc({{"A2B0", BeBytes()
                                .base("mAB ")
                                .u8(3)
                                .u8(3)
                                .u16(0)
                                .u32(0)
                                .u32(0)
                                .u32(0)
                                .u32(32)
                                .u32(0)
                                .u8(2)
                                .u8(2)
                                .u8(2)
                                .zeros(13)
                                .u8(3)
                                .zeros(3)
                                .zeros(48)}}),
         "Unknow CLUT precission of 3"},
        {"mBA curve of a bad type",
         buildIcc({{"B2A0", BeBytes()
                                .base("mBA ")
                                .u8(3)
                                .u8(3)
                                .u16(0)
                                .u32(32)
                                .u32(0)
                                .u32(0)
                                .u32(0)
                                .u32(0)
                                .base("XYZ ")
                                .zeros(12)}}),
         "Bad tag signature 58595a20 found"},
        {"chrm of 4 channels", buildIcc({{"chrm", BeBytes().base("chrm").u16(4).u16(0).zeros(32)}}),
         "Bad channels count 4."},
        {"dtim of another type", buildIcc({{"calt", BeBytes().base("XYZ ").zeros(12)}}),
         "Bad tag signature 58595a20 found"},
        {"desc count beyond its tag", buildIcc({{"desc", BeBytes().base("desc").u32(50).bytes("abc").u8(0)}}),
         "Invalid TextDescriptionType structure"},
        {"desc without count", buildIcc({{"desc", BeBytes().base("desc").u16(0)}}),
         "Invalid TextDescriptionType structure"},
        {"text tag of another type", buildIcc({{"desc", BeBytes().base("XYZ ").zeros(12)}}),
         "Bad tag signature 58595a20 found"},
    };
    for (const Malformed& c : cases) {
        // A new collector for each row, made before the load, keeps the message of an earlier row
        // from satisfying this one.
        CmmMessages messages;
        cProfile p;
        EXPECT_FALSE(p.LoadFromMemory(c.bytes.constData(), c.bytes.size())) << c.name;
        EXPECT_TRUE(messages.contains(QString::fromLatin1(c.message)))
            << c.name << ": " << messages.all().toStdString();
    }
}

TEST(cProfile, MissingFileIsReported)
{
    QTemporaryDir dir;
    CmmMessages messages;
    cProfile p;
    const QString name = dir.filePath("absent.icc");
    EXPECT_FALSE(p.LoadFromFile(name));
    EXPECT_TRUE(messages.contains("Failed to open file " + name + ": ")) << messages.all().toStdString();
}

TEST(cProfile, SavesToAndLoadsFromAFile)
{
    QTemporaryDir dir;
    cProfile::ptr_t p = vftest::profileWithEveryTagType(0x04200000);
    // The file is handed over unopened; SaveToDevice opens it itself.
    QFile out(dir.filePath("every.icc"));
    ASSERT_TRUE(p->SaveToDevice(&out));
    // QFile buffers writes, so the file is closed before a second reader opens it by name.
    out.close();
    cProfile q;
    ASSERT_TRUE(q.LoadFromFile(out.fileName()));
    EXPECT_EQ(q.tags().size(), p->tags().size());
    EXPECT_EQ(idOf(q), idOf(*p));
}

// A version 4 identifier is read back from the device; a device that cannot be read fails the
// save and is closed.
TEST(cProfile, SaveToADeviceThatCannotBeReadFails)
{
    // Writing works as in any QBuffer, but each read reports an error, which isolates the step
    // that reads the data back for the digest.
    class UnreadableBuffer : public QBuffer {
    protected:
        qint64 readData(char*, qint64) override { return -1; }
    };
    cProfile::ptr_t p = vftest::profileWithEveryTagType(0x04200000);
    UnreadableBuffer device;
    EXPECT_FALSE(p->SaveToDevice(&device));
    // The save opened the device, so it must close it on failure too.
    EXPECT_FALSE(device.isOpen());
    // Version 2 has no identifier to compute, so nothing is read back and the same device now
    // serves.
    p->SetVersion(0x02100000);
    EXPECT_TRUE(p->SaveToDevice(&device));
}

// A white with a component of 0 or below, or not a number, never reaches a conversion.
TEST(cProfile, UnusableWhiteAndBlackPointsAreReplaced)
{
    struct Case {
        const char* name;
        sCIEXYZ white;
    };
    // NaN and infinity would both pass a plain test for 0 or below: ordered comparisons with NaN
    // are false, and infinity is above 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{"zero", {0.0f, 1.0f, 0.8f}}, Case{"negative", {0.9f, -1.0f, 0.8f}},
                          Case{"nan", {nan, 1.0f, 0.8f}}, Case{"infinite", {0.9f, 1.0f, inf}}}) {
        CmmMessages messages;
        cProfile p;
        p.SetXYZTag(sig("wtpt"), c.white);
        EXPECT_EQ(p.mediaWhitePoint().X, kD50White.X) << c.name;
        // The whole white is replaced, not just the faulty component: in the first case X is bad,
        // yet Z goes from 0.8 to that of D50.
        EXPECT_EQ(p.mediaWhitePoint().Z, kD50White.Z) << c.name;
        EXPECT_TRUE(messages.contains("Invalid media white point")) << c.name;
    }
    {
        CmmMessages messages;
        cProfile p;
        // Unlike a white, a black may have components of 0, which is also the default; NaN is what
        // makes this one unusable.
        p.SetXYZTag(sig("bkpt"), {nan, 0.0f, 0.0f});
        EXPECT_EQ(p.mediaBlackPoint().X, 0.0f);
        EXPECT_TRUE(messages.contains("Invalid media black point"));
    }
    {
        CmmMessages messages;
        cProfile p;
        p.SetIlluminant({inf, 1.0f, 1.0f});
        p.SetXYZTag(sig("wtpt"), {0.9f, 1.0f, 0.8f});
        EXPECT_EQ(p.illuminant().X, kD50White.X);
        EXPECT_TRUE(messages.contains("Invalid profile illuminant"));
    }
    // From a file: a white of zeros.
    CmmMessages messages;
    // Fixed-point numbers cannot hold NaN or infinity, so in a file an unusable white takes the
    // form of zeros or negatives. The load still succeeds, with the white replaced.
    cProfile::ptr_t q = vftest::loadFromBytes(buildIcc({{"wtpt", xyzElement(0, 0, 0)}}));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->mediaWhitePoint().Y, 1.0f);
    EXPECT_TRUE(messages.contains("Invalid media white point"));
}

// A version 4 profile stores its white already adapted to D50, with the matrix used in the chad
// tag. The white point reported is the original one, so the stored value is multiplied by the
// inverse of that matrix.
TEST(cProfile, Version4MediaWhiteUndoesTheAdaptation)
{
    RawHeader h;
    h.Version = 0x04200000;
    const double chad[9] = {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171, -0.0092, 0.0150, 0.7521};
    BeBytes chadElement;
    chadElement.base("sf32");
    for (double v : chad)
        chadElement.s15(v);
    cProfile::ptr_t p = vftest::loadFromBytes(buildIcc({{"wtpt", xyzElement(0.9642, 1.0, 0.8249)},
                                                        {"bkpt", xyzElement(0.01, 0.01, 0.01)},
                                                        {"chad", chadElement}},
                                                       h));
    ASSERT_TRUE(p);
    // Taken from the loaded profile rather than from the array above, because storing in fixed
    // point rounds the entries.
    Matrix3 m = *p->matrixTag(sig("chad")), inverse;
    ASSERT_TRUE(invertMatrix3(m, inverse));
    const sCIEXYZ expected = inverse * sCIEXYZ{float(0.9642), 1.0f, float(0.8249)};
    EXPECT_NEAR(p->mediaWhitePoint().X, expected.X, 1e-5);
    EXPECT_NEAR(p->mediaWhitePoint().Z, expected.Z, 1e-5);
    // About D65 for this matrix, not D50.
    EXPECT_NEAR(p->mediaWhitePoint().X, 0.9505, 2e-3);

    // Setting the white again adapts both points once, not cumulatively.
    const sCIEXYZ black = p->mediaBlackPoint();
    p->SetXYZTag(sig("wtpt"), {0.9642f, 1.0f, 0.8249f});
    p->SetXYZTag(sig("wtpt"), {0.9642f, 1.0f, 0.8249f});
    // Only the white was set, but the black is checked too: undoing the adaptation on an already
    // converted black would shift it with each call.
    EXPECT_NEAR(p->mediaBlackPoint().X, black.X, 1e-7);
    EXPECT_NEAR(p->mediaWhitePoint().X, expected.X, 1e-5);
}

TEST(cProfile, AdaptationMatrixOfDisplayProfilesComesFromTheWhite)
{
    cProfile p;
    Matrix3 m;
    // With neither a device class nor any tag set, the result is still a success, with the
    // identity matrix.
    ASSERT_TRUE(p.ReadAdaptationMatrix(m));
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);

    p.SetDeviceClass(sig("mntr"));
    // No chad tag is set. For a display profile the matrix is then computed from the white, here
    // D65, to D50 by the Bradford method.
    p.SetXYZTag(sig("wtpt"), {0.9505f, 1.0f, 1.089f});
    ASSERT_TRUE(p.ReadAdaptationMatrix(m));
    Matrix3 expected;
    ASSERT_TRUE(ChromaticAdaptationMatrix(expected, {0.9505f, 1.0f, 1.089f}, kD50White, &kBradford));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(m.m[r][c], expected.m[r][c]);
}

TEST(cProfile, SetTagRefusesAnObjectOfAnotherKind)
{
    cProfile p;
    // The tag's signature decides what kind of object it may hold: wtpt takes an XYZ value and
    // desc a text. A refusal must leave the tag list untouched.
    EXPECT_FALSE(p.SetTag(sig("wtpt"), std::make_unique<cTextTag>(QStringLiteral("x")), false));
    EXPECT_FALSE(p.SetXYZTag(sig("desc"), {1, 1, 1}));
    EXPECT_TRUE(p.tags().empty());
    EXPECT_TRUE(p.SetTextTag(sig("desc"), QStringLiteral("a")));
    EXPECT_TRUE(p.SetTextTag(sig("desc"), QStringLiteral("b")));
    EXPECT_EQ(*p.textTag(sig("desc")), QStringLiteral("b"));
    // Asking for a tag through the getter of another kind gives null instead of a wrongly typed
    // object.
    EXPECT_EQ(p.curveTag(sig("desc")), nullptr);
}
