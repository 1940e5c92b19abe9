/*
 * Builds ICC profiles byte by byte, loads them and checks both the decoded tag objects and the
 * bytes that a save produces. Most tests follow the same path: an element is assembled with
 * BeBytes, wrapped by load into a profile with a chosen header, inspected through the typed
 * accessors and compared with what savedTag returns. The header matters because version, colour
 * spaces and device class change how the same element is decoded or written. Malformed elements
 * are covered too, some kept or read as empty text and others failing the load or the save.
 */
#include "colour/IccTags.h"
#include "colour/cProfile.h"
#include "support/IccTestSupport.h"

#include <QTextCodec>
#include <cmath>
#include <gtest/gtest.h>

using namespace Zenfa::CMM;
using vftest::BeBytes;
using vftest::buildIcc;
using vftest::CmmMessages;
using vftest::RawHeader;
using vftest::RawTag;
using vftest::sig;

namespace {

// The defaults describe an RGB display profile with an XYZ connection space, so a test names only
// the fields that matter to it.
RawHeader header(uint32_t version, const char* space = "RGB ", const char* pcs = "XYZ ",
                 const char* cls = "mntr")
{
    RawHeader h;
    h.Version = version;
    h.ColorSpace = space;
    h.Pcs = pcs;
    h.DeviceClass = cls;
    return h;
}

cProfile::ptr_t load(const std::vector<RawTag>& tags, const RawHeader& h = RawHeader())
{
    return vftest::loadFromBytes(buildIcc(tags, h));
}

// The element of a tag after a save of the profile.
QByteArray savedTag(cProfile& p, const char* tag)
{
    return vftest::tagBytes(vftest::saveToBytes(p), tag);
}

// An 8-bit curve in which entry i holds i, which is the identity.
QByteArray rampBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// An 8-bit table element: 3 inputs, 3 outputs, the given grid bytes (grid of 2 points).
QByteArray lut8Element(const double matrix[9], const QByteArray& inputCurve0, const QByteArray& grid)
{
    // The order is fixed by the format: channel counts and grid size, nine matrix values, input
    // curves of 256 bytes each, the grid, then the output curves. Only the first input curve can
    // be chosen; the other five are ramps.
    BeBytes b;
    b.base("mft1").u8(3).u8(3).u8(2).u8(0);
    for (int i = 0; i < 9; ++i)
        b.s15(matrix[i]);
    b.bytes(inputCurve0).bytes(rampBytes()).bytes(rampBytes());
    b.bytes(grid);
    b.bytes(rampBytes()).bytes(rampBytes()).bytes(rampBytes());
    return b;
}

QByteArray gridBytes(std::initializer_list<int> head)
{
    // Two points on each of 3 inputs with 3 outputs need 2 * 2 * 2 * 3 = 24 bytes, so head may
    // hold at most 24 values. The rest is filled from the index, for example 41 at index 1 and 287
    // & 255 = 31 at index 7, so that swapped entries would show.
    QByteArray g(24, '\0');
    int i = 0;
    for (int v : head)
        g[i++] = char(v);
    for (; i < 24; ++i)
        g[i] = char((i * 41) & 0xFF);
    return g;
}

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// One mluc record: language, country, string.
struct Record {
    // Exactly two characters of each code are written, so both strings need at least two.
    const char* language;
    const char* country;
    QString text;
};

// Records first, then the strings in record order; each offset counts from the element start.
QByteArray mlucElement(const std::vector<Record>& records, uint32_t declaredCount = 0)
{
    BeBytes b;
    // A nonzero declaredCount replaces only the count field. Offsets still follow the real number
    // of records, which lets a test claim more records than the element holds.
    b.base("mluc").u32(declaredCount ? declaredCount : uint32_t(records.size())).u32(12);
    // The fixed part is 16 bytes and each record takes 12, so with three records the first string
    // starts at 52.
    uint32_t offset = 16 + 12 * uint32_t(records.size());
    for (const Record& r : records) {
        // The length is in bytes of UTF-16, so "Hallo" counts as 10.
        const uint32_t length = uint32_t(r.text.size() * 2);
        b.u8(uint8_t(r.language[0])).u8(uint8_t(r.language[1]));
        b.u8(uint8_t(r.country[0])).u8(uint8_t(r.country[1]));
        b.u32(length).u32(offset);
        offset += length;
    }
    for (const Record& r : records)
        for (QChar c : r.text)
            b.u16(c.unicode());
    return b;
}

} // namespace

TEST(IccTags, GammaCurveStaysAOneEntryCurve)
{
    // The single entry is a gamma with 8 fraction bits: 0x0233 / 256 = 563 / 256 = 2.19921875.
    const QByteArray element = BeBytes().base("curv").u32(1).u16(0x0233);
    cProfile::ptr_t p = load({{"rTRC", element}});
    ASSERT_TRUE(p);
    const cCurve& c = *p->curveTag(sig("rTRC"));
    EXPECT_EQ(c.Type, 1);
    EXPECT_FLOAT_EQ(c.Params[0], 2.19921875f);
    // In memory the gamma is also expanded to 4096 samples, yet the save goes back to the
    // one-entry form.
    EXPECT_EQ(c.count(), 4096u);
    EXPECT_EQ(savedTag(*p, "rTRC"), element);

    // Samples that no longer match the parameters are written as a table.
    cCurve changed = c;
    // Flipping the lowest bit of one sample is the smallest possible change, and Type and Params
    // still claim a pure gamma.
    changed.Samples[100] ^= 1;
    p->SetCurveTag(sig("rTRC"), changed);
    const QByteArray table = savedTag(*p, "rTRC");
    EXPECT_EQ(table.left(4), QByteArray("curv"));
    // 12 bytes of type, reserved field and count, then two bytes per sample: 8204 in all.
    EXPECT_EQ(table.size(), 12 + 4096 * 2);
}

TEST(IccTags, EmptyCurveIsTheIdentity)
{
    cProfile::ptr_t p = load({{"kTRC", BeBytes().base("curv").u32(0)}});
    ASSERT_TRUE(p);
    // A count of zero stands for the identity, held in memory as its two end points.
    EXPECT_EQ(p->curveTag(sig("kTRC"))->Samples, (std::vector<uint16_t>{0, 65535}));
}

TEST(IccTags, OldTypeSignaturesAreRead)
{
    // The layouts are those of 'curv' and 'XYZ ', and only the leading type signature differs.
    cProfile::ptr_t p = load({{"kTRC", BeBytes().u32(0x9478EE00).u32(0).u32(2).u16(0).u16(40000)},
                              {"wtpt", BeBytes().u32(0x07C3B10C).u32(0).s15(0.9).s15(1).s15(0.8)}});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->curveTag(sig("kTRC"))->Samples, (std::vector<uint16_t>{0, 40000}));
    EXPECT_NEAR(p->xyzTag(sig("wtpt"))->X, 0.9, 1e-4);
}

TEST(IccTags, ParametricCurveIsATableInVersion2AndParaInVersion4)
{
    // These are the sRGB curve values: a power of 2.4 above 0.04045 and a straight line of slope
    // 0.077399, or 1/12.92, below it.
    const double params[5] = {2.4, 0.947867, 0.052133, 0.077399, 0.04045};
    BeBytes element;
    element.base("para").u16(3).u16(0);
    for (double v : params)
        element.s15(v);
    for (uint32_t version : {0x02100000u, 0x04200000u}) {
        cProfile::ptr_t p = load({{"gTRC", element}}, header(version));
        ASSERT_TRUE(p);
        const cCurve& c = *p->curveTag(sig("gTRC"));
        // The function type in memory is one higher than in the file, so file type 3 becomes 4 and
        // a plain gamma, 0 in the file, becomes 1.
        EXPECT_EQ(c.Type, 4);
        EXPECT_EQ(c.count(), 4096u);
        const QByteArray saved = savedTag(*p, "gTRC");
        // The 'para' type belongs to version 4, so a version 2 profile gets the sampled curve
        // instead.
        if (version < 0x04000000) {
            EXPECT_EQ(saved.left(4), QByteArray("curv"));
            EXPECT_EQ(saved.size(), 12 + 4096 * 2);
        } else {
            EXPECT_EQ(saved, element.data());
        }
    }
}

// Curves read from a profile are written back as the elements they were read from: a 'para'
// gamma of a version 4 profile keeps its 16 fraction bits (1.8 is 0x0001CCCD, which the one-entry
// 'curv' form would round to 1.80078125), in 'TRC' tags and inside lutAtoB tables alike, and an
// empty 'curv' stays empty. The transforms of the reloaded profile are then the same.
TEST(IccTags, CurvesAreWrittenBackAsTheyWereRead)
{
    const QByteArray gamma = BeBytes().base("para").u16(0).u16(0).u32(0x0001CCCD);
    // This gamma, 2.19921875, would fit the one-entry 'curv' form exactly as 0x0233. It must still
    // come back as 'para', which shows that the original form decides and not the loss of
    // precision.
    const QByteArray exactGamma = BeBytes().base("para").u16(0).u16(0).u32(0x00023300);
    const QByteArray empty = BeBytes().base("curv").u32(0);
    BeBytes lut;
    // Only the first offset is set, so the element holds nothing but B curves, starting right
    // after its 32-byte header. Each gamma takes 16 bytes and needs no padding.
    lut.base("mAB ").u8(1).u8(3).u16(0).u32(32).u32(0).u32(0).u32(0).u32(0);
    for (int c = 0; c < 3; ++c)
        lut.bytes(gamma);
    cProfile::ptr_t p =
        load({{"rTRC", gamma}, {"gTRC", exactGamma}, {"bTRC", empty}, {"A2B0", lut}}, header(0x04200000));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->curveTag(sig("rTRC"))->Type, 1);
    const QByteArray saved = vftest::saveToBytes(*p);
    EXPECT_EQ(vftest::tagBytes(saved, "rTRC"), gamma);
    EXPECT_EQ(vftest::tagBytes(saved, "gTRC"), exactGamma);
    EXPECT_EQ(vftest::tagBytes(saved, "bTRC"), empty);
    EXPECT_EQ(vftest::tagBytes(saved, "A2B0"), lut.data());
    const cProfile::ptr_t again = vftest::loadFromBytes(saved);
    ASSERT_TRUE(again);
    // The exact comparison would fail if the gamma had passed through 8 fraction bits on the way.
    EXPECT_EQ(again->curveTag(sig("rTRC"))->Params[0], p->curveTag(sig("rTRC"))->Params[0]);
    EXPECT_EQ(again->curveTag(sig("rTRC"))->Samples, p->curveTag(sig("rTRC"))->Samples);

    // A curve built in memory, or a version 2 profile, keeps the written forms of before.
    cCurve built;
    const float g = 1.8f;
    makeParametricCurve(built, 4096, 1, &g);
    p->SetCurveTag(sig("rTRC"), built);
    // 1.8 * 256 = 460.8 rounds to 461, which is 0x01CD.
    EXPECT_EQ(savedTag(*p, "rTRC"), BeBytes().base("curv").u32(1).u16(0x01CD).data());
    cProfile::ptr_t v2 = load({{"rTRC", gamma}}, header(0x02100000));
    ASSERT_TRUE(v2);
    EXPECT_EQ(savedTag(*v2, "rTRC"), BeBytes().base("curv").u32(1).u16(0x01CD).data());
}

TEST(IccTags, RampCurvesOf8BitTablesAreDroppedAndWrittenAsRamps)
{
    const QByteArray grid = gridBytes({});
    cProfile::ptr_t p = load({{"A2B0", lut8Element(kIdentity, rampBytes(), grid)}});
    ASSERT_TRUE(p);
    const cLUT& t = *p->lutTag(sig("A2B0"));
    // Ramps and an identity matrix change nothing, so their stages are left out. The writer has to
    // put them back, because the 8-bit element has no way to omit them.
    EXPECT_EQ(t.Flags & cLUT::StagePreLinearization, 0u);
    EXPECT_EQ(t.Flags & cLUT::StagePostLinearization, 0u);
    EXPECT_EQ(t.Flags & cLUT::StageMatrix, 0u);
    EXPECT_EQ(savedTag(*p, "A2B0"), lut8Element(kIdentity, rampBytes(), grid));

    // One curve that is not a ramp keeps every input curve.
    QByteArray bent = rampBytes();
    for (int i = 0; i < 256; ++i)
        bent[i] = char(i * i / 255);
    cProfile::ptr_t q = load({{"A2B0", lut8Element(kIdentity, bent, grid)}});
    ASSERT_TRUE(q);
    const cLUT& u = *q->lutTag(sig("A2B0"));
    EXPECT_NE(u.Flags & cLUT::StagePreLinearization, 0u);
    EXPECT_EQ(u.PreLinearization.Entries, 256u);
    // Curve 1 is still a ramp but is stored in full, since the flag covers all input curves
    // together.
    EXPECT_EQ(u.PreLinearization.Curves[1].Samples[255], 65535);
    // 128 * 128 / 255 is 64 in integer arithmetic, and 64 * 257 = 16448 widens the byte to 16
    // bits.
    EXPECT_EQ(u.PreLinearization.Curves[0].Samples[128], (128 * 128 / 255) * 257);
    EXPECT_EQ(savedTag(*q, "A2B0"), lut8Element(kIdentity, bent, grid));
}

TEST(IccTags, EightBitGridOfALabConnectionTowardPCSKeepsTheHighByte)
{
    const QByteArray grid = gridBytes({0x80, 0xFF, 0x01});
    cProfile::ptr_t p = load({{"A2B0", lut8Element(kIdentity, rampBytes(), grid)},
                              {"B2A0", lut8Element(kIdentity, rampBytes(), grid)}},
                             header(0x02100000, "RGB ", "Lab ", "scnr"));
    ASSERT_TRUE(p);
    const cLUT& toPcs = *p->lutTag(sig("A2B0"));
    // The 16-bit Lab encoding puts a = 0 at 0x8000 and L = 100 at 0xFF00. Repeating the byte, as
    // for device values, would give 0x8080 and 0xFFFF and shift neutral colours.
    EXPECT_EQ(toPcs.Table[0], 0x8000);
    EXPECT_EQ(toPcs.Table[1], 0xFF00);
    EXPECT_EQ(toPcs.Table[2], 0x0100);
    EXPECT_EQ(toPcs.Flags & cLUT::StageMatrix, 0u);
    // Toward the device the grid stays and the 257/256 matrix is added.
    const cLUT& toDevice = *p->lutTag(sig("B2A0"));
    EXPECT_EQ(toDevice.Table[0], 0x8080);
    EXPECT_NE(toDevice.Flags & cLUT::StageMatrix, 0u);
    // 65536 * 257 / 256 = 65792 in 16.16 fixed point. It stretches a 16-bit Lab value to the full
    // range that the 8-bit curves expect: 0xFF00 becomes 0xFFFF and 0x8000 becomes 0x8080.
    EXPECT_EQ(toDevice.Matrix[0], 65792);
    EXPECT_EQ(toDevice.Matrix[1], 0);
    // Both are written back as they were read.
    EXPECT_EQ(savedTag(*p, "A2B0"), lut8Element(kIdentity, rampBytes(), grid));
    EXPECT_EQ(savedTag(*p, "B2A0"), lut8Element(kIdentity, rampBytes(), grid));
}

// A Lab-to-Lab 8-bit table: the reader scales the matrix by 257/256 and cuts the grid to its
// high bytes; the writer undoes both, so the tag bytes never drift over load and save cycles.
TEST(IccTags, LabEightBitTableSurvivesRepeatedLoadAndSave)
{
    const double matrix[9] = {1.1, 0.02, 0, 0, 0.95, 0.01, -0.03, 0, 1.05};
    const QByteArray grid = gridBytes({0xFF, 0x80, 0x00, 0x01, 0xFE, 0x7F});
    const QByteArray element = lut8Element(matrix, rampBytes(), grid);
    const RawHeader h = header(0x02400000, "Lab ", "Lab ", "abst");
    cProfile::ptr_t p = load({{"A2B0", element}, {"B2A0", element}}, h);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lutTag(sig("A2B0"))->Table[0], 0xFF00);
    // The file value comes first: 1.1 * 65536 rounds to 72090. Scaling then gives 72371.6, which
    // rounds to 72372. The order of the two roundings has to match the reader.
    EXPECT_EQ(p->lutTag(sig("A2B0"))->Matrix[0],
              int32_t(std::lround(std::lround(1.1 * 65536) * 257.0 / 256.0)));

    const QByteArray first = vftest::saveToBytes(*p);
    cProfile::ptr_t q = vftest::loadFromBytes(first);
    ASSERT_TRUE(q);
    const QByteArray second = vftest::saveToBytes(*q);
    // Both saves are compared with the original element, not only with each other, so an error
    // that settles after the first cycle is caught as well.
    for (const char* tag : {"A2B0", "B2A0"}) {
        EXPECT_EQ(vftest::tagBytes(first, tag), element) << tag;
        EXPECT_EQ(vftest::tagBytes(second, tag), element) << tag;
    }
    vftest::expectSameTags(*p, *q);

    // A table without a matrix gets the 257/256 diagonal and is written back without one.
    cProfile::ptr_t r = load({{"A2B0", lut8Element(kIdentity, rampBytes(), grid)}}, h);
    ASSERT_TRUE(r);
    // Index 4 is the middle of the diagonal in the row-major matrix.
    EXPECT_EQ(r->lutTag(sig("A2B0"))->Matrix[4], 65792);
    EXPECT_EQ(savedTag(*r, "A2B0"), lut8Element(kIdentity, rampBytes(), grid));
}

TEST(IccTags, EightBitGridAboveOneHundredPointsIsReadWithItsOwnCount)
{
    BeBytes element;
    // One input keeps the element small: 120 grid points need only 120 bytes.
    element.base("mft1").u8(1).u8(1).u8(120).u8(0);
    for (double v : kIdentity)
        element.s15(v);
    element.bytes(rampBytes());
    for (int i = 0; i < 120; ++i)
        element.u8(uint8_t(i * 2));
    element.bytes(rampBytes());
    cProfile::ptr_t p = load({{"A2B0", element}}, header(0x02100000, "GRAY"));
    ASSERT_TRUE(p);
    const cLUT& t = *p->lutTag(sig("A2B0"));
    EXPECT_EQ(t.ClutParams.samples, 120);
    ASSERT_EQ(t.Table.size(), 120u);
    // The last byte is 119 * 2 = 238, widened by 257 to 61166.
    EXPECT_EQ(t.Table[119], 238 * 257);
    EXPECT_EQ(savedTag(*p, "A2B0"), element.data());
}

TEST(IccTags, SixteenBitTableWithOneEntryCurvesIsKeptWithoutCrashing)
{
    BeBytes element;
    element.base("mft2").u8(1).u8(1).u8(2).u8(0);
    for (double v : kIdentity)
        element.s15(v);
    // The fields are one input entry and two output entries, then the input curve 1234, a grid of
    // 0 and 65535, and the output curve. A single entry leaves nothing to interpolate between.
    element.u16(1).u16(2).u16(1234).u16(0).u16(65535).u16(0).u16(65535);
    cProfile::ptr_t p = load({{"A2B0", element}}, header(0x02100000, "GRAY"));
    ASSERT_TRUE(p);
    // The table is refused for evaluation but keeps its contents, so a load and save does not
    // alter the profile.
    EXPECT_FALSE(p->lutTag(sig("A2B0"))->IsValid());
    EXPECT_EQ(savedTag(*p, "A2B0"), element.data());
}

TEST(IccTags, LutAtoBWithUnusedGridDimensionsIsAccepted)
{
    BeBytes e;
    e.base("mAB ").u8(1).u8(1).u16(0).u32(0).u32(0).u32(0).u32(32).u32(0);
    // The grid size list has 16 places, and only the first belongs to the single input. Counting
    // the 9 and the 5 as well would ask for 3 * 9 * 5 = 135 values where three are stored.
    e.u8(3).u8(9).u8(5).zeros(13).u8(2).zeros(3).u16(0).u16(30000).u16(65535).zeros(2);
    cProfile::ptr_t p = load({{"A2B0", e}}, header(0x04200000, "GRAY"));
    ASSERT_TRUE(p);
    const cLUT& t = *p->lutTag(sig("A2B0"));
    EXPECT_EQ(t.ClutParams.samples, 3);
    EXPECT_EQ(t.Table, (std::vector<uint16_t>{0, 30000, 65535}));
}

TEST(IccTags, LutBtoAOfAVersion4LabProfileIsFlaggedForTheLabEncodings)
{
    cProfile::ptr_t source = vftest::profileWithEveryTagType(0x04200000);
    // The detour through bytes matters, since the flags checked here must come from the reader.
    cProfile::ptr_t p = vftest::loadFromBytes(vftest::saveToBytes(*source));
    ASSERT_TRUE(p);
    // The mask selects the two Lab conversion flags. Version 4 puts L = 100 at 0xFFFF and version
    // 2 at 0xFF00, so a table needs the conversion on the side where it meets Lab.
    EXPECT_EQ(p->lutTag(sig("A2B1"))->Flags & 0xC000u, uint32_t(cLUT::StageLabV4ToV2Output));
    EXPECT_EQ(p->lutTag(sig("B2A1"))->Flags & 0xC000u, uint32_t(cLUT::StageLabV2ToV4Input));
    EXPECT_TRUE(p->lutTag(sig("A2B1"))->IsValid());
    EXPECT_TRUE(p->lutTag(sig("B2A1"))->IsValid());
    // Precision 1 means that the grid is stored in single bytes.
    EXPECT_EQ(p->lutTag(sig("B2A1"))->ClutPrecision, 1u);
}

// A lutBtoA table toward the device takes version 4 Lab in and gives device values out: full
// ink stays full ink. Preview tables give Lab out and convert it.
TEST(IccTags, LutBtoAToTheDeviceKeepsItsDeviceValues)
{
    // Only the grid offset is set. Two points on each of three inputs make 8 nodes, all full ink,
    // so the result does not depend on the Lab input.
    BeBytes e;
    e.base("mBA ").u8(3).u8(1).u16(0).u32(0).u32(0).u32(0).u32(32).u32(0);
    e.u8(2).u8(2).u8(2).zeros(13).u8(2).zeros(3);
    for (int i = 0; i < 8; ++i)
        e.u16(0xFFFF);
    cProfile::ptr_t p = load({{"B2A0", e}, {"pre0", e}}, header(0x04200000, "GRAY", "Lab ", "prtr"));
    ASSERT_TRUE(p);
    const uint16_t lab[3] = {0x8000, 0x8000, 0x8000};
    uint16_t out[4] = {};
    p->lutTag(sig("B2A0"))->Eval(lab, out);
    // A Lab conversion on the output would turn 0xFFFF into 0xFF00, a little less than full ink.
    EXPECT_EQ(out[0], 0xFFFF);
    // The same element under 'pre0' carries both flags, so the tag and not the element decides
    // which conversions apply.
    EXPECT_EQ(p->lutTag(sig("pre0"))->Flags & 0xC000u,
              uint32_t(cLUT::StageLabV4ToV2Output | cLUT::StageLabV2ToV4Input));
}

TEST(IccTags, UnknownTagIsWrittenBackByteForByte)
{
    // The leading zero is no type signature, so nothing in the block tells a reader how to decode
    // it.
    const QByteArray block = BeBytes().u32(0).u32(0x01020304).u16(0xABCD);
    cProfile::ptr_t p = load({{"zzzz", block}});
    ASSERT_TRUE(p);
    EXPECT_EQ(savedTag(*p, "zzzz"), block);
}

// colord's named-colour profiles hold a 'B2A0' lutBtoA of 3 inputs and 1 output whose M curves
// run into its matrix and B curves (the bytes below are theirs). A named-colour profile is never
// a transform's end, so such a table is kept as its bytes: the profile loads and is written back
// unchanged. In any other profile the table still fails the load.
TEST(IccTags, UndecodableTableOfANamedColourProfileIsKeptAsItsBytes)
{
    BeBytes table;
    // The offsets place the B curves at 64, the matrix at 48 and the M curves at 32. The first M
    // curve fills bytes 32 to 47, so the second would start on the matrix, whose first word is
    // 0x00010000. That is the 10000 in the message expected below.
    table.base("mBA ").u8(3).u8(1).u16(0).u32(64).u32(48).u32(32).u32(0).u32(0);
    table.base("curv").u32(2).u32(0).u32(0x00010000).zeros(12);
    for (int c = 0; c < 3; ++c)
        table.base("curv").u32(2).u32(0);
    ASSERT_EQ(table.size(), 112);
    const QByteArray white = BeBytes().base("XYZ ").s15(0.9642).s15(1).s15(0.8249);
    {
        CmmMessages messages;
        cProfile::ptr_t p =
            load({{"B2A0", table}, {"wtpt", white}}, header(0x04400000, "Lab ", "Lab ", "nmcl"));
        ASSERT_TRUE(p) << messages.all().toStdString();
        EXPECT_TRUE(p->hasTag(sig("B2A0")));
        // The tag counts as present, but the typed accessor returns null, so callers must check
        // the pointer even after hasTag.
        EXPECT_EQ(p->lutTag(sig("B2A0")), nullptr);
        EXPECT_EQ(savedTag(*p, "B2A0"), table.data());
        // A table set in its place replaces the bytes.
        cLUT lut(2, 3, 3, false);
        // The new table has to win over the kept bytes, or the save would still write the old
        // element.
        EXPECT_TRUE(p->SetLUTTag(sig("B2A0"), lut));
        ASSERT_NE(p->lutTag(sig("B2A0")), nullptr);
        EXPECT_EQ(savedTag(*p, "B2A0").left(4), QByteArray("mft2"));
    }
    CmmMessages messages;
    // Only the device class differs from the load above.
    EXPECT_FALSE(load({{"B2A0", table}, {"wtpt", white}}, header(0x04400000, "Lab ", "Lab ", "abst")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Bad tag signature 10000 found")));
}

TEST(IccTags, MultiLocalizedTextPicksTheRecord)
{
    // The preferred order is en/US, then another English record, then the first record. A broken
    // element yields an empty string and the profile still loads. A false count does harm only
    // when the scan has to run past the real records: with en/US found first the text is returned
    // before that. In the case beyond the tag, the string would start at 28, where the element
    // ends.
    struct Case {
        const char* name;
        QByteArray element;
        QString expected;
    };
    const Case cases[] = {
        {"en/US wins", mlucElement({{"de", "DE", "Hallo"}, {"en", "GB", "Colour"}, {"en", "US", "Color"}}),
         "Color"},
        {"first record without English", mlucElement({{"de", "DE", "Hallo"}, {"fr", "FR", "Bonjour"}}),
         "Hallo"},
        {"English without US", mlucElement({{"de", "DE", "Hallo"}, {"en", "GB", "Colour"}}), "Colour"},
        // The scan stops at the first record; its string lies after all three records.
        {"en/US first", mlucElement({{"en", "US", "Color"}, {"de", "DE", "Farbe"}, {"fr", "FR", "Couleur"}}),
         "Color"},
        {"record size 16", BeBytes().base("mluc").u32(1).u32(16).zeros(16), ""},
        {"string beyond the tag",
         BeBytes().base("mluc").u32(1).u32(12).u16(0x656E).u16(0x5553).u32(40).u32(28), ""},
        {"count beyond the tag", mlucElement({{"de", "DE", "Hallo"}}, 0x7FFFFFFF), ""},
        {"count beyond the tag, English found", mlucElement({{"en", "US", "Color"}}, 0x7FFFFFFF), "Color"},
    };
    for (const Case& c : cases) {
        cProfile::ptr_t p = load({{"desc", c.element}}, header(0x04200000));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->textTag(sig("desc"))->toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(IccTags, TextElementsOfVersion2)
{
    // Every element is stored under 'cprt', so the type inside the element chooses the decoder,
    // not the tag. A 'text' string ends at its first zero byte, which cuts off "junk". The 'desc'
    // count includes the terminator, so "Hello" has 6. The 78 zeros are the empty Unicode and
    // script parts, which the UTF-8 case leaves out.
    struct Case {
        const char* name;
        QByteArray element;
        QString expected;
    };
    const Case cases[] = {
        {"text", BeBytes().base("text").bytes("Copyright").u8(0).bytes("junk"), "Copyright"},
        {"empty text", BeBytes().base("text"), ""},
        {"cprt type", BeBytes().base("cprt").bytes("abc"), "abc"},
        {"desc", BeBytes().base("desc").u32(6).bytes("Hello").u8(0).zeros(78), "Hello"},
        {"desc without text", BeBytes().base("desc").u32(0).zeros(78), ""},
        {"desc in UTF-8", BeBytes().base("desc").u32(7).bytes("Gr\xC3\xBC\xC3\x9F").u8(0),
         QString::fromUtf8("Grüß")},
    };
    for (const Case& c : cases) {
        cProfile::ptr_t p = load({{"cprt", c.element}});
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->textTag(sig("cprt"))->toStdString(), c.expected.toStdString()) << c.name;
    }
}

// Version 2 text is written as UTF-8, the encoding its reader decodes, whatever the locale.
TEST(IccTags, Version2TextRoundTripsInAnyLocale)
{
    // ISO-8859-1 has no code for the Chinese characters or the long dash, so text that passed
    // through the locale codec on either side would come back changed.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QString text = QString::fromUtf8("Grüße — 色空間");
    cProfile p;
    p.SetVersion(0x02100000);
    for (uint32_t s : {sig("desc"), sig("cprt"), sig("targ"), sig("vued")})
        p.SetTextTag(s, text);
    const QByteArray bytes = vftest::saveToBytes(p);
    // Checking the raw bytes rules out a reader and writer that merely agree on some other
    // encoding.
    EXPECT_TRUE(vftest::tagBytes(bytes, "desc").contains(text.toUtf8()));
    cProfile::ptr_t q = vftest::loadFromBytes(bytes);
    ASSERT_TRUE(q);
    for (uint32_t s : {sig("desc"), sig("cprt"), sig("targ"), sig("vued")})
        EXPECT_EQ(q->textTag(s)->toStdString(), text.toStdString());
}

TEST(IccTags, AdaptationMatrixOf52BytesIsAccepted)
{
    BeBytes e;
    e.base("sf32");
    for (int i = 0; i < 9; ++i)
        e.s15(i == 0 || i == 4 || i == 8 ? 1.0 : 0.01 * i);
    // Nine values take 8 + 36 = 44 bytes, and these extra 8 make the 52. They must be ignored and
    // not treated as a size error.
    e.zeros(8);
    cProfile::ptr_t p = load({{"chad", e}});
    ASSERT_TRUE(p);
    // Value 7 in row-major order is row 2, column 1, hence 0.07.
    EXPECT_NEAR(p->matrixTag(sig("chad"))->m[2][1], 0.07, 1e-4);
}

TEST(IccTags, XYZInTheHundredsIsScaledDown)
{
    // White is given here as Y = 100, while the rest of the code works with Y = 1, so the reader
    // divides by 100.
    cProfile::ptr_t p = load({{"bkpt", BeBytes().base("XYZ ").s15(96.42).s15(100).s15(82.49)}});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->xyzTag(sig("bkpt"))->X, 0.9642, 1e-4);
    EXPECT_NEAR(p->xyzTag(sig("bkpt"))->Y, 1.0, 1e-4);
}

TEST(IccTags, ChromaticityAndDateRoundTrip)
{
    const QByteArray chrm =
        BeBytes().base("chrm").u16(3).u16(0).s15(0.64).s15(0.33).s15(0.3).s15(0.6).s15(0.15).s15(0.06);
    const QByteArray dtim = BeBytes().base("dtim").u16(2021).u16(3).u16(4).u16(5).u16(6).u16(7);
    cProfile::ptr_t p = load({{"chrm", chrm}, {"calt", dtim}});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->chromaticityTag(sig("chrm"))->Primaries[2].y, 0.06, 1e-4);
    // The element stores only x and y, so the reader supplies Y = 1.
    EXPECT_EQ(p->chromaticityTag(sig("chrm"))->Primaries[1].Y, 1.0f);
    EXPECT_EQ(p->dateTimeTag(sig("calt"))->toString(Qt::ISODate), QStringLiteral("2021-03-04T05:06:07"));
    EXPECT_EQ(savedTag(*p, "chrm"), chrm);
    EXPECT_EQ(savedTag(*p, "calt"), dtim);
}

TEST(IccTags, TablesThatCannotBeWrittenFailTheSave)
{
    struct Case {
        const char* name;
        cLUT table;
        const char* message;
    };
    cLUT lut8(2, 3, 3, false);
    // TagType selects the element format for writing, and the 8-bit format allows only curves of
    // 256 entries.
    lut8.TagType = sig("mft1");
    cCurve curves[3];
    for (cCurve& c : curves)
        c.Samples = {0, 30000, 65535};
    lut8.SetCurves(1, curves);
    // The copy still has the bad input curves. Clearing their flag hides them from the writer, so
    // that it gets as far as the output curves.
    cLUT lut8Out = lut8;
    lut8Out.Flags &= ~uint32_t(cLUT::StagePreLinearization);
    lut8Out.SetCurves(2, curves);
    cLUT unknown(2, 3, 3, false);
    // 'mft9' in hexadecimal is 6d667439, the number in the expected message.
    unknown.TagType = sig("mft9");
    cLUT wide(2, 16, 1, false);
    const Case cases[] = {
        {"8-bit input curves", lut8, "LUT8 needs 256 entries on prelinearization"},
        {"8-bit output curves", lut8Out, "LUT8 needs 256 entries on postlinearization"},
        {"unknown type", unknown, "Bad tag signature 6d667439 found"},
        {"16 inputs", wide, "Unsupported lookup table of 16 inputs and 1 outputs"},
    };
    for (const Case& c : cases) {
        cProfile p;
        // The table is accepted here; the error appears when the profile is saved.
        p.SetLUTTag(sig("A2B0"), c.table);
        CmmMessages messages;
        // Starting from true proves that the save itself reports the failure.
        bool ok = true;
        vftest::saveToBytes(p, &ok);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(messages.contains(c.message)) << c.name << ": " << messages.all().toStdString();
    }
}

TEST(IccTags, HandlersDuplicateAndFree)
{
    const sTagHandler& xyz = tagHandlerFor(sig("wtpt"));
    cXYZTag source({0.1f, 0.2f, 0.3f});
    // With a source object Duplicate makes an independent copy. With null it makes a fresh object,
    // as the calls further down show, where the count of 12 becomes the size of an unknown tag.
    std::unique_ptr<cTagObject> copy = xyz.Duplicate(&source, 20);
    ASSERT_TRUE(copy);
    EXPECT_EQ(tagValue<cXYZTag>(copy.get())->Y, 0.2f);
    // release gives up ownership before Free destroys the object, otherwise the unique_ptr would
    // delete it a second time.
    xyz.Free(copy.release());
    std::unique_ptr<cTagObject> fresh = tagHandlerFor(sig("abcd")).Duplicate(nullptr, 12);
    EXPECT_EQ(tagValue<cUnknownTag>(fresh.get())->size(), 12u);
    EXPECT_EQ(tagHandlerFor(sig("desc")).Duplicate(nullptr, 0)->kind(), TagKind::Text);
}
