/*
 * Builds ICC profiles in memory by two routes and checks what comes back from them. By hand,
 * BeBytes appends big-endian fields and buildIcc lays out header, tag table and data, with
 * overrides that let the declared numbers disagree with the real ones. Through the engine,
 * profileWithEveryTagType fills a cProfile, saveToBytes and loadFromBytes carry it through bytes,
 * and expectSameTags compares the two ends exactly. tagTable and tagBytes read raw bytes without
 * the engine. CmmMessages diverts log messages through file-level pointers, which allow one live
 * object at a time.
 */
#include "support/IccTestSupport.h"

#include "colour/cLUT.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace Zenfa::CMM;

namespace vftest {

// Packs four characters with the first in the top byte: "RGB " gives 0x52474220. The string must
// have at least four characters, hence the padding space. The uint8_t casts keep a character above
// 0x7F from sign-extending into the other bytes.
uint32_t sig(const char* s)
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

BeBytes& BeBytes::u8(uint32_t v)
{
    m_data.append(char(v & 0xFF));
    return *this;
}
// Bits above the sixteenth fall to the mask in u8: u16(0x12345) appends 0x23 0x45.
BeBytes& BeBytes::u16(uint32_t v)
{
    return u8(v >> 8).u8(v);
}
BeBytes& BeBytes::u32(uint32_t v)
{
    return u16(v >> 16).u16(v);
}
BeBytes& BeBytes::s15(double v)
{
    return u32(uint32_t(int32_t(std::lround(v * 65536.0))));
}
BeBytes& BeBytes::bytes(const QByteArray& b)
{
    m_data.append(b);
    return *this;
}
BeBytes& BeBytes::zeros(int n)
{
    m_data.append(QByteArray(n, '\0'));
    return *this;
}

// Works in two passes, because the table precedes the data but needs its offsets: the first pass
// places the blocks, the second writes header, table and data. Two tags of 10 and 8 bytes land at
// 156 (128 + 4 + 2 * 12) and 168, and the profile is 176 bytes long.
QByteArray buildIcc(const std::vector<RawTag>& tags, const RawHeader& h)
{
    const int count = int(tags.size());
    int64_t pos = 128 + 4 + 12 * count;
    std::vector<int64_t> offsets, sizes;
    QByteArray data;
    for (const RawTag& t : tags) {
        // A shared entry adds no data and leaves pos alone. ShareWith has to be the index of an
        // earlier tag, since only those have an offset and size by now.
        if (t.ShareWith >= 0) {
            offsets.push_back(offsets[size_t(t.ShareWith)]);
            sizes.push_back(sizes[size_t(t.ShareWith)]);
        } else {
            offsets.push_back(pos);
            sizes.push_back(t.Data.size());
            data.append(t.Data);
            pos += t.Data.size();
            // The padding moves the next block but is not counted in this tag's size, which was
            // recorded before it.
            while (pos % 4) {
                data.append('\0');
                ++pos;
            }
        }
    }
    BeBytes b;
    // Overrides change only the number written here; the layout still follows the real sizes. The
    // fields from here to the zeros must add up to 128 bytes, because the offsets above assume it.
    b.u32(uint32_t(h.Size >= 0 ? h.Size : pos)).tagSig("ZNFA").u32(h.Version).tagSig(h.DeviceClass);
    b.tagSig(h.ColorSpace).tagSig(h.Pcs);
    b.u16(2024).u16(5).u16(6).u16(7).u16(8).u16(9);
    b.tagSig(h.Magic).tagSig("APPL").u32(0).tagSig("ZNFA").u32(0).u32(0).u32(0).u32(0);
    b.s15(h.Illuminant[0]).s15(h.Illuminant[1]).s15(h.Illuminant[2]).tagSig("ZNFA").zeros(44);
    b.u32(uint32_t(h.TagCount >= 0 ? h.TagCount : count));
    for (size_t i = 0; i < tags.size(); ++i) {
        b.tagSig(tags[i].Signature);
        b.u32(uint32_t(tags[i].Offset >= 0 ? tags[i].Offset : offsets[i]));
        b.u32(uint32_t(tags[i].Size >= 0 ? tags[i].Size : sizes[i]));
    }
    b.bytes(data);
    return b.data();
}

// The buffer is handed over unopened. A failed save returns an empty array even if some bytes were
// written, and ok may be null when the caller doesn't need the distinction.
QByteArray saveToBytes(cProfile& profile, bool* ok)
{
    QBuffer buffer;
    const bool saved = profile.SaveToDevice(&buffer);
    if (ok)
        *ok = saved;
    return saved ? buffer.data() : QByteArray();
}

cProfile::ptr_t loadFromBytes(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile);
    if (!p->LoadFromMemory(bytes.constData(), bytes.size()))
        return nullptr;
    return p;
}

namespace {

// Samples of x to the power gamma over 0 to 1, scaled to 65535. n must be at least 2, as the step
// divides by n - 1. With n = 32 and gamma 1.0, sample 1 is 65535 / 31, rounded to 2114.
cCurve ramp(uint32_t n, double gamma)
{
    cCurve c;
    c.Samples.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        c.Samples[i] = uint16_t(std::lround(std::pow(double(i) / (n - 1), gamma) * 65535.0));
    return c;
}

// Repeatable scattered 16-bit values: the product is shifted right by 7 and cut to its low 16
// bits. With seed 1, entry 0 is 0 and entry 1 is 28403.
void fillGrid(cLUT& t, uint32_t seed)
{
    for (size_t i = 0; i < t.Table.size(); ++i)
        t.Table[i] = uint16_t((i * 2654435761u + seed) >> 7);
}

} // namespace

cProfile::ptr_t profileWithEveryTagType(uint32_t version)
{
    cProfile::ptr_t p(new cProfile);
    p->SetVersion(version);
    p->SetDeviceClass(sig("scnr"));
    p->SetColorSpace(sig("RGB "));
    p->SetPcs(sig("Lab "));
    // Fixed, so that the content doesn't depend on when the test runs.
    p->SetCreated(QDateTime(QDate(2023, 11, 12), QTime(13, 14, 15), Qt::LocalTime));
    p->SetRenderingIntent(1);
    p->SetFlags(0x00010000);

    p->SetXYZTag(sig("wtpt"), {0.9505f, 1.0f, 1.0890f});
    p->SetXYZTag(sig("bkpt"), {0.0031f, 0.0033f, 0.0027f});
    p->SetXYZTag(sig("rXYZ"), {0.4361f, 0.2225f, 0.0139f});
    auto chad = std::make_unique<cAdaptationMatrixTag>();
    chad->Value = {
        {{1.0478f, 0.0229f, -0.0501f}, {0.0295f, 0.9905f, -0.0171f}, {-0.0092f, 0.0150f, 0.7521f}}};
    p->SetTag(sig("chad"), std::move(chad), false);

    cCurve gamma;
    // The three channel curves take three forms: a single exponent, a parametric curve and a list
    // of samples. This exponent is 563/256, which eight fractional bits hold exactly.
    const float g = 2.19921875f;
    makeParametricCurve(gamma, 4096, 1, &g);
    p->SetCurveTag(sig("rTRC"), gamma);
    // The sRGB decoding curve: exponent 2.4, then 1/1.055, 0.055/1.055, 1/12.92 and the threshold
    // 0.04045 below which it is linear.
    const float srgb[5] = {2.4f, 0.947867334f, 0.0521327034f, 0.0773993805f, 0.04045f};
    cCurve para;
    makeParametricCurve(para, 4096, 4, srgb);
    p->SetCurveTag(sig("gTRC"), para);
    p->SetCurveTag(sig("bTRC"), ramp(300, 1.8));

    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    p->SetChromaticityTag(sig("chrm"), primaries);
    auto calt =
        std::make_unique<cDateTimeTag>(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58), Qt::LocalTime));
    p->SetTag(sig("calt"), std::move(calt), false);

    // This text has characters outside Latin-1, so storing it with one byte a character would lose
    // some of them; the "targ" text below is plain ASCII.
    p->SetTextTag(sig("desc"), QString::fromUtf8("Profil d’essai — Grüße, 色"));
    p->SetTextTag(sig("cprt"), QString::fromUtf8("© Vestiform"));
    p->SetTextTag(sig("targ"), QStringLiteral("IT8.7/2"));
    p->SetTextTag(sig("dmdd"), QString::fromUtf8("Modèle"));

    // 16-bit table with curves on both sides and a matrix.
    cLUT lut16(5, 3, 3, false);
    lut16.TagType = sig("mft2");
    fillGrid(lut16, 1);
    cCurve in16[3] = {ramp(64, 1.5), ramp(64, 0.8), ramp(64, 1.1)};
    cCurve out16[3] = {ramp(32, 0.9), ramp(32, 1.2), ramp(32, 1.0)};
    lut16.SetCurves(1, in16);
    lut16.SetCurves(2, out16);
    // Entries mirrored across the diagonal differ (1000 against 200), so a transposed matrix would
    // not compare equal.
    const int32_t m[9] = {70000, 1000, -500, 200, 60000, 0, 0, -300, 65000};
    lut16.SetMatrix(cLUT::StageMatrix, m, nullptr);
    p->SetLUTTag(sig("A2B0"), lut16);

    // 8-bit table toward the device of a Lab-connection profile.
    cLUT lut8(9, 3, 3, false);
    lut8.TagType = sig("mft1");
    // An mft1 table stores one byte per entry. Multiples of 257 are bytes repeated in both halves
    // (37 becomes 0x2525), so they survive the narrowing and widening unchanged. As 37 is odd, 256
    // consecutive entries take every byte value.
    for (size_t i = 0; i < lut8.Table.size(); ++i)
        lut8.Table[i] = uint16_t(((i * 37) % 256) * 257);
    cCurve in8[3] = {ramp(256, 1.3), ramp(256, 1.0), ramp(256, 0.7)};
    // Rounds the ramps to the nearest multiple of 257 for the same reason: 1000 becomes 1028, and
    // 65535 stays as it is. The 256 samples match the fixed length of an mft1 input curve.
    for (cCurve& c : in8)
        for (uint16_t& v : c.Samples)
            v = uint16_t((v + 128) / 257 * 257);
    lut8.SetCurves(1, in8);
    p->SetLUTTag(sig("B2A0"), lut8);

    // lutAtoB with every element, and lutBtoA with some.
    cLUT ab(3, 3, 3, false);
    ab.TagType = sig("mAB ");
    ab.ClutPrecision = 2;
    fillGrid(ab, 7);
    cCurve b3[3] = {ramp(20, 1.0), ramp(20, 2.0), ramp(20, 0.5)};
    // One curve of each form used for the channel curves above, so a single set mixes them.
    cCurve mc[3] = {gamma, para, ramp(10, 1.7)};
    cCurve a3[3] = {ramp(17, 1.4), ramp(17, 1.4), ramp(17, 1.4)};
    // In an mAB the A curves sit on the input side and the B curves on the output side; the mBA
    // below has them the other way round.
    ab.SetCurves(2, b3);
    ab.SetCurves(4, mc);
    ab.SetCurves(1, a3);
    const int32_t om[9] = {65536, 100, 0, 0, 65000, 50, -20, 0, 66000};
    const int32_t oo[3] = {100, -200, 300};
    ab.SetMatrix(cLUT::StageOutputMatrix, om, oo);
    p->SetLUTTag(sig("A2B1"), ab);

    cLUT ba(4, 3, 4, false);
    ba.TagType = sig("mBA ");
    // One byte per table entry here, so the values are again multiples of 257; the mAB above uses
    // two bytes and can hold any 16-bit value.
    ba.ClutPrecision = 1;
    for (size_t i = 0; i < ba.Table.size(); ++i)
        ba.Table[i] = uint16_t(((i * 11) % 256) * 257);
    cCurve b4[3] = {ramp(40, 1.1), ramp(40, 1.0), ramp(40, 0.9)};
    cCurve a4[4] = {ramp(8, 1.0), ramp(8, 1.3), ramp(8, 1.6), ramp(8, 1.9)};
    ba.SetCurves(1, b4);
    ba.SetCurves(2, a4);
    p->SetLUTTag(sig("B2A1"), ba);

    // The data starts with its own type signature and four reserved zero bytes, as every ICC tag
    // element does, followed by two bytes of content.
    auto unknown =
        std::make_unique<cUnknownTag>(std::vector<uint8_t>{'z', 'z', 'z', 'z', 0, 0, 0, 0, 0xAB, 0xCD});
    p->SetTag(sig("zzzz"), std::move(unknown), false);
    return p;
}

namespace {

// Exact comparison, without tolerance. All ten parameters count, including those the curve's type
// doesn't use.
void expectSameCurve(const cCurve& a, const cCurve& b, const QString& where)
{
    EXPECT_EQ(a.Type, b.Type) << where.toStdString();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Params[i], b.Params[i]) << where.toStdString() << " parameter " << i;
    EXPECT_EQ(a.Samples, b.Samples) << where.toStdString();
}

void expectSameCurveSet(const sCurveSet& a, const sCurveSet& b, uint32_t n, const QString& where)
{
    EXPECT_EQ(a.Entries, b.Entries) << where.toStdString();
    for (uint32_t i = 0; i < n; ++i)
        expectSameCurve(a.Curves[i], b.Curves[i], where + QString(" curve %1").arg(i));
}

// The values outside the curve sets are compared whatever the flags say. Curve sets and the table
// precision are compared only for stages set in a; if b's flags differ, the check on Flags has
// already failed.
void expectSameLUT(const cLUT& a, const cLUT& b, const QString& w)
{
    const std::string where = w.toStdString();
    EXPECT_EQ(a.TagType, b.TagType) << where;
    EXPECT_EQ(a.Flags, b.Flags) << where;
    EXPECT_EQ(a.InputChannels, b.InputChannels) << where;
    EXPECT_EQ(a.OutputChannels, b.OutputChannels) << where;
    EXPECT_EQ(a.MatrixLabShift, b.MatrixLabShift) << where;
    EXPECT_EQ(a.ClutParams.samples, b.ClutParams.samples) << where;
    EXPECT_EQ(a.Table, b.Table) << where;
    EXPECT_EQ(a.IsValid(), b.IsValid()) << where;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.Matrix[i], b.Matrix[i]) << where;
        EXPECT_EQ(a.InputMatrix[i], b.InputMatrix[i]) << where;
        EXPECT_EQ(a.OutputMatrix[i], b.OutputMatrix[i]) << where;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.InputOffset[i], b.InputOffset[i]) << where;
        EXPECT_EQ(a.OutputOffset[i], b.OutputOffset[i]) << where;
    }
    if (a.Flags & cLUT::StagePreLinearization)
        expectSameCurveSet(a.PreLinearization, b.PreLinearization, a.InputChannels, w + " input");
    if (a.Flags & cLUT::StagePostLinearization)
        expectSameCurveSet(a.PostLinearization, b.PostLinearization, a.OutputChannels, w + " output");
    if (a.Flags & cLUT::StageInputMCurves)
        expectSameCurveSet(a.InputMCurves, b.InputMCurves, a.InputChannels, w + " input M");
    if (a.Flags & cLUT::StageOutputMCurves)
        expectSameCurveSet(a.OutputMCurves, b.OutputMCurves, a.OutputChannels, w + " output M");
    if (a.Flags & cLUT::StageCLUT) {
        EXPECT_EQ(a.ClutPrecision, b.ClutPrecision) << where;
    }
}

QString sigText(uint32_t s)
{
    // The inverse of sig. The first byte is made a QByteArray so that each + appends a character;
    // plain chars would be added as integers.
    return QString::fromLatin1(QByteArray(1, char(s >> 24)) + char(s >> 16) + char(s >> 8) + char(s));
}

} // namespace

// Walks both tag maps in step. The ASSERTs leave this function at once, though not the calling
// test: equal sizes keep ib within b, and equal kinds make it valid to read y as the type of x.
void expectSameTags(const cProfile& a, const cProfile& b)
{
    ASSERT_EQ(a.tags().size(), b.tags().size());
    auto ib = b.tags().begin();
    for (auto ia = a.tags().begin(); ia != a.tags().end(); ++ia, ++ib) {
        const QString where = sigText(ia->first);
        ASSERT_EQ(ia->first, ib->first);
        ASSERT_EQ(ia->second->kind(), ib->second->kind()) << where.toStdString();
        const cTagObject* x = ia->second.get();
        const cTagObject* y = ib->second.get();
        // A new tag kind needs a case here, or its value goes uncompared.
        switch (x->kind()) {
        case TagKind::XYZ: {
            const sCIEXYZ &p = *tagValue<cXYZTag>(x), &q = *tagValue<cXYZTag>(y);
            EXPECT_EQ(p.X, q.X) << where.toStdString();
            EXPECT_EQ(p.Y, q.Y) << where.toStdString();
            EXPECT_EQ(p.Z, q.Z) << where.toStdString();
            break;
        }
        case TagKind::AdaptationMatrix:
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(tagValue<cAdaptationMatrixTag>(x)->m[r][c],
                              tagValue<cAdaptationMatrixTag>(y)->m[r][c]);
            break;
        case TagKind::Curve:
            expectSameCurve(*tagValue<cCurveTag>(x), *tagValue<cCurveTag>(y), where);
            break;
        case TagKind::LUT:
            expectSameLUT(*tagValue<cLUTTag>(x), *tagValue<cLUTTag>(y), where);
            break;
        case TagKind::Chromaticity:
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(tagValue<cChromaticityTag>(x)->Primaries[i].x,
                          tagValue<cChromaticityTag>(y)->Primaries[i].x);
                EXPECT_EQ(tagValue<cChromaticityTag>(x)->Primaries[i].y,
                          tagValue<cChromaticityTag>(y)->Primaries[i].y);
                EXPECT_EQ(tagValue<cChromaticityTag>(x)->Primaries[i].Y,
                          tagValue<cChromaticityTag>(y)->Primaries[i].Y);
            }
            break;
        case TagKind::DateTime:
            EXPECT_EQ(*tagValue<cDateTimeTag>(x), *tagValue<cDateTimeTag>(y)) << where.toStdString();
            break;
        case TagKind::Text:
            EXPECT_EQ(tagValue<cTextTag>(x)->toStdString(), tagValue<cTextTag>(y)->toStdString())
                << where.toStdString();
            break;
        case TagKind::Unknown:
            EXPECT_EQ(*tagValue<cUnknownTag>(x), *tagValue<cUnknownTag>(y)) << where.toStdString();
            break;
        }
    }
}

// Stops at the last entry that fits whole, whatever count the profile declares: 160 bytes yield at
// most two entries. Offsets and sizes are returned as written, without a check against the data.
std::vector<TableEntry> tagTable(const QByteArray& icc)
{
    std::vector<TableEntry> out;
    if (icc.size() < 132)
        return out;
    const auto* p = reinterpret_cast<const uchar*>(icc.constData());
    const uint32_t count = qFromBigEndian<quint32>(p + 128);
    for (uint32_t i = 0; i < count && 132 + 12 * (i + 1) <= uint32_t(icc.size()); ++i) {
        const uchar* e = p + 132 + 12 * i;
        out.push_back(
            {qFromBigEndian<quint32>(e), qFromBigEndian<quint32>(e + 4), qFromBigEndian<quint32>(e + 8)});
    }
    return out;
}

// The first entry with the signature wins. A size reaching past the end is cut to the bytes
// present.
QByteArray tagBytes(const QByteArray& icc, const char* signature)
{
    for (const TableEntry& e : tagTable(icc))
        if (e.Signature == sig(signature))
            return icc.mid(int(e.Offset), int(e.Size));
    return QByteArray();
}

namespace {
// Points into the living CmmMessages, and is null when there is none.
QStringList* g_sink = nullptr;
QtMessageHandler g_previous = nullptr;

// Messages of the category are kept from the previous handler; the rest pass on to it. The
// category is compared by content, as a QByteArray.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_sink && context.category && QByteArray(context.category) == "lib.cmm")
        g_sink->append(message);
    else if (g_previous)
        g_previous(type, context, message);
}
} // namespace

// Must not be nested: a second object would record capture itself as the previous handler, and
// capture would then call itself.
CmmMessages::CmmMessages()
{
    g_sink = &m_messages;
    g_previous = qInstallMessageHandler(capture);
}

CmmMessages::~CmmMessages()
{
    // The handler goes first, so capture is out of use before its sink is cleared and the list
    // destroyed.
    qInstallMessageHandler(g_previous);
    g_sink = nullptr;
}

} // namespace vftest
