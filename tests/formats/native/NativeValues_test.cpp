/*
 * Checks the stored forms of the smaller values in a native file: colours, gradients, fonts,
 * colour profiles, coded text and the metadata tree. Most tests write a value to a memory stream
 * or a NativeFile, read it back and compare; others build the bytes by hand to pin the layout or
 * to feed the reader damaged records. A BlockFileStruct limits reading to a window, which is how a
 * count or size larger than its data gets noticed. containerRecord() and node() assemble metadata
 * for readTree().
 */
#include "gradient/GradientData.h"
#include "formats/DataTree.h"
#include "formats/native/ZenfaZipPredCodec.h"
#include "pixels/ColorConversion.h"

#include "NativeFixtures.h"
#include "support/AllocationFailure.h"
#include "support/ColorValues.h"
#include "support/QtApplication.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QColor>
#include <QDate>
#include <QFile>
#include <QGuiApplication>

using namespace Zenfa::Document::FileFormat;
using Zenfa::CMM::cProfile;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataChannel;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;
using nativetest::errorOf;
using nativetest::MemoryStream;
using nativetest::NativeFile;

namespace {

class NativeValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// Runs the writer on an empty stream and returns what it produced, so expected bytes can stand
// next to the call.
template <class Write> QByteArray bytesOf(Write&& write)
{
    MemoryStream m;
    write(*m.stream);
    return m.bytes;
}

QByteArray f32(float v)
{
    // Copies the float in the machine's byte order, which matches the little-endian records on the
    // platforms this runs on.
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

using vftest::rgbValue;

TEST_F(NativeValues, StoredForms)
{
    ColorExchange gray(ColorExchange::KindGray);
    gray.setComponent(0, 0.5f);
    gray.setComponent(1, 1.0f);
    ColorExchange grayAlpha(gray);
    // 0.999 would round to 255 in eight bits. The writer must still store it as an alpha of its
    // own and may leave alpha out only when it is exactly 1.
    grayAlpha.setComponent(1, 0.999f);
    struct Case {
        const char* what;
        QByteArray stored;
        QByteArray expected;
    };
    // A colour starts with its length, which counts itself, and its kind: three floats give 2 + 12
    // = 0x0E, four give 0x12, gray gives 0x06 and gray with alpha 0x0A. An opaque colour leaves
    // alpha out, so the length tells the reader whether there is one.
    const Case cases[] = {
        {"empty UTF-16 string", bytesOf([](BaseReadWrite& s) { Native::WriteUtf16String(s, QString()); }),
         QByteArray(2, '\0')},
        {"opaque RGB", bytesOf([](BaseReadWrite& s) { Native::WriteColor(s, rgbValue(0.5f, 0.25f, 1.0f, 1.0f)); }),
         QByteArray("\x0E\x02") + f32(0.5f) + f32(0.25f) + f32(1.0f)},
        {"RGB with alpha", bytesOf([](BaseReadWrite& s) { Native::WriteColor(s, rgbValue(0.5f, 0.25f, 1.0f, 0.5f)); }),
         QByteArray("\x12\x02") + f32(0.5f) + f32(0.25f) + f32(1.0f) + f32(0.5f)},
        {"opaque gray", bytesOf([&](BaseReadWrite& s) { Native::WriteColor(s, gray); }),
         QByteArray("\x06\x01") + f32(0.5f)},
        {"gray with alpha", bytesOf([&](BaseReadWrite& s) { Native::WriteColor(s, grayAlpha); }),
         QByteArray("\x0A\x01") + f32(0.5f) + f32(0.999f)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.what;

    // Read back: components and alpha as stored, no profile.
    MemoryStream m(BaseReadWrite::LittleEndian, cases[2].expected + cases[4].expected);
    const ColorExchange a = Native::ReadColor(*m.stream);
    EXPECT_EQ(a.kind(), 2u);
    EXPECT_EQ(a.component(1), 0.25f);
    EXPECT_EQ(a.component(3), 0.5f);
    const ColorExchange b = Native::ReadColor(*m.stream);
    EXPECT_EQ(b.component(1), 0.999f);
    EXPECT_FALSE(b.profile());
}

TEST_F(NativeValues, ColoursWithProfilesKindsAndFaults)
{
    // A profile other than the kind's default: stored as Lab, loaded as Lab without a profile.
    ColorExchange tagged = rgbValue(0.2f, 0.6f, 0.4f, 1.0f);
    // A gray profile on an RGB colour is certain to differ from the default of the colour's kind.
    tagged.setProfile(Zenfa::DataStorage::defaultProfileOfKind(ColorExchange::KindGray));
    ColorExchange plain = rgbValue(0.2f, 0.6f, 0.4f, 1.0f);
    // The counterpart: the default profile set explicitly counts as no special profile, so this
    // colour stays RGB.
    plain.setProfile(Zenfa::DataStorage::defaultProfileOfKind(ColorExchange::KindRGB));
    MemoryStream m;
    Native::WriteColor(*m.stream, tagged);
    Native::WriteColor(*m.stream, plain);
    // An indexed colour is stored as the RGB it shows: the reader knows no indexed kind.
    ColorExchange indexed(ColorExchange::KindIndexed);
    Native::WriteColor(*m.stream, indexed);
    // A single-channel colour, here channel 13. It is stored as kind 0 with the channel number,
    // and both must return.
    ColorExchange alphaValue(Zenfa::DataStorage::PixelFormat(Zenfa::DataStorage::channelBit(13), -3), nullptr, nullptr);
    alphaValue.setComponent(0, 0.75f);
    Native::WriteColor(*m.stream, alphaValue);
    // All four colours share the stream and are read in the order they were written, so a wrong
    // length in one would upset those after it.
    m.stream->Seek(0);
    const ColorExchange lab = Native::ReadColor(*m.stream);
    EXPECT_EQ(lab.kind(), 4u);
    EXPECT_FALSE(lab.profile());
    EXPECT_EQ(Native::ReadColor(*m.stream).kind(), 2u);
    const ColorExchange shown = Native::ReadColor(*m.stream);
    EXPECT_EQ(shown.kind(), 2u);
    EXPECT_EQ(shown.toQColor().rgba(), indexed.toQColor().rgba());
    const ColorExchange back = Native::ReadColor(*m.stream);
    EXPECT_EQ(back.kind(), 0u);
    EXPECT_EQ(back.channel(), 13u);
    EXPECT_EQ(back.component(0), 0.75f);

    struct Fault {
        QByteArray record;
        QString error;
    };
    // The first record announces 14 bytes and has 6. The others have a correct length of 7: one
    // has the unknown kind 5, and two are of kind 0 with the channel numbers 12 and 17, which the
    // reader refuses.
    for (const Fault& f : {Fault{QByteArray("\x0E\x02") + f32(1), "Read beyond of file!"},
                           Fault{QByteArray("\x07\x05\x0D", 3) + f32(1), "Damaged file!"},
                           Fault{QByteArray("\x07\x00\x0C", 3) + f32(1), "Damaged file!"},
                           Fault{QByteArray("\x07\x00\x11", 3) + f32(1), "Damaged file!"}}) {
        MemoryStream r(BaseReadWrite::LittleEndian, f.record);
        BlockFileStruct window(*r.stream, 0, uint64_t(f.record.size()));
        EXPECT_EQ(errorOf([&] { Native::ReadColor(window); }), f.error);
    }
}

TEST_F(NativeValues, Gradients)
{
    Zenfa::Document::GradientData gradient;
    gradient.Smooth = 37;
    Zenfa::Document::GradientPoint middle;
    middle.Position = 0.5f;
    middle.OpacityEnabled = 0;
    middle.Opacity = 40;
    middle.Color = rgbValue(1, 0, 0, 1);
    // A new gradient already has its two end stops; the extra one goes between them, which makes
    // the three expected below.
    gradient.Points.insert(gradient.Points.begin() + 1, middle);
    MemoryStream m;
    const uint64_t written = Native::WriteGradient(*m.stream, gradient);
    // The return value must match the bytes written, since callers add such sizes up for the block
    // directory.
    EXPECT_EQ(written, uint64_t(m.bytes.size()));
    m.stream->Seek(0);
    const Zenfa::Document::GradientData back = Native::ReadGradient(*m.stream);
    EXPECT_EQ(back.Smooth, 37);
    ASSERT_EQ(back.Points.size(), 3u);
    EXPECT_EQ(back.Points[1].Position, 0.5f);
    EXPECT_EQ(back.Points[1].OpacityEnabled, 0);
    EXPECT_EQ(back.Points[1].Opacity, 40);
    EXPECT_EQ(back.Points[1].Color.component(0), 1.0f);

    // One stop keeps the default stops with the stored smoothness.
    MemoryStream one;
    // The record is the smoothness, then the number of stops. No stop data follows here, so the
    // reader must not try to fetch the one it announces.
    one.stream->WriteUInt32(12);
    one.stream->WriteUInt32(1);
    one.stream->Seek(0);
    const Zenfa::Document::GradientData single = Native::ReadGradient(*one.stream);
    EXPECT_EQ(single.Smooth, 12);
    const Zenfa::Document::GradientData fresh;
    ASSERT_EQ(single.Points.size(), fresh.Points.size());
    EXPECT_EQ(single.Points[1].Color.component(0), fresh.Points[1].Color.component(0));

    // A count the bytes cannot hold is refused before the stops are made. Made first, the stops
    // would fail on the read after them with the same text, so allocations from 64 MiB on fail
    // here: four billion stops end the read in std::bad_alloc instead.
    MemoryStream huge;
    huge.stream->WriteUInt32(100);
    huge.stream->WriteUInt32(0xFFFFFFF0u);
    huge.stream->WriteData(QByteArray(40, '\0').constData(), 40);
    // The window covers the two leading integers, 8 bytes, and the 40 bytes that stand in for
    // stops.
    BlockFileStruct window(*huge.stream, 0, 8 + 40);
    {
        vftest::AllocationFailureScope cap(std::size_t(64) << 20);
        EXPECT_EQ(errorOf([&] { Native::ReadGradient(window); }), "Read beyond of file!");
    }
}

TEST_F(NativeValues, Fonts)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    font.setWeight(75);
    font.setItalic(true);
    font.setUnderline(true);
    font.setCapitalization(QFont::SmallCaps);
    // The two fonts differ in style strategy, underline and strike-out, so each flag is seen both
    // set and unset.
    font.setStyleStrategy(QFont::PreferDefault);
    MemoryStream m;
    Native::WriteFont(*m.stream, font);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setUnderline(false);
    font.setStrikeOut(true);
    Native::WriteFont(*m.stream, font);
    m.stream->Seek(0);
    const QFont a = Native::ReadFont(*m.stream);
    EXPECT_EQ(a.family(), QStringLiteral("DejaVu Sans"));
    // The half point is lost: 10.5 returns as 10.
    EXPECT_EQ(a.pointSize(), 10);
    EXPECT_EQ(a.weight(), 75);
    EXPECT_TRUE(a.italic());
    EXPECT_TRUE(a.underline());
    EXPECT_EQ(a.capitalization(), QFont::SmallCaps);
    // Written with PreferDefault, the font comes back with antialiasing off; only PreferAntialias
    // returns unchanged, as the second font shows.
    EXPECT_EQ(a.styleStrategy(), QFont::NoAntialias);
    const QFont b = Native::ReadFont(*m.stream);
    EXPECT_EQ(b.styleStrategy(), QFont::PreferAntialias);
    EXPECT_TRUE(b.strikeOut());
    EXPECT_FALSE(b.underline());

    // Sizes and weights out of every range stay defined.
    MemoryStream wild;
    Native::WriteUtf16String(*wild.stream, QStringLiteral("DejaVu Sans"));
    // A font record is the family, the size as a float, a 32-bit weight and two bytes. Each value
    // after the family is outside what QFont accepts.
    wild.stream->WriteFloat(std::numeric_limits<float>::quiet_NaN());
    wild.stream->WriteUInt32(0xFFFFFFFFu);
    wild.stream->WriteUInt8(200);
    wild.stream->WriteUInt8(0xFF);
    wild.stream->Seek(0);
    const QFont c = Native::ReadFont(*wild.stream);
    EXPECT_GT(c.pointSize(), 0);
    // The weight is limited to 99, the top of Qt 5's scale, instead of turning negative through a
    // signed conversion.
    EXPECT_EQ(c.weight(), 99);
    EXPECT_EQ(c.capitalization(), QFont::MixedCase);
}

std::vector<QString> freeProfiles()
{
    std::vector<QString> paths;
    // The package manager's list of files installed by the Debian package, one path per line.
    // Without the package the result is empty, and the test using it fails instead of passing with
    // nothing checked.
    QFile list(QStringLiteral("/var/lib/dpkg/info/icc-profiles-free.list"));
    if (list.open(QIODevice::ReadOnly))
        for (const QByteArray& line : list.readAll().split('\n'))
            if (line.endsWith(".icc") || line.endsWith(".icm"))
                paths.push_back(QString::fromUtf8(line));
    return paths;
}

TEST_F(NativeValues, EveryFreeProfileRoundTrips)
{
    const std::vector<QString> paths = freeProfiles();
    ASSERT_FALSE(paths.empty()) << "icc-profiles-free is installed by scripts/install-deps.sh";
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        cProfile::ptr_t profile(new cProfile());
        ASSERT_TRUE(profile->LoadFromFile(path));
        // The profile's own serialized form is the reference; the file it was loaded from may
        // differ in its bytes.
        QByteArray saved;
        QBuffer device(&saved);
        device.open(QIODevice::WriteOnly);
        ASSERT_TRUE(profile->SaveToDevice(&device));
        NativeFile f;
        f.add(3, [&](ZenfaFileStruct& s) { return Native::WriteProfileBlock(s, profile); });
        // Writing the block must leave the file on codec kind 2, because tiles registered
        // afterwards take whatever codec is selected.
        EXPECT_EQ(Native::CodecKindOf(f.file->GetCodec().get()), 2u);
        f.finish();
        auto window = f.block(0);
        // Skips the count of decoded bytes in front of the coded data. The test then decodes the
        // data directly, which checks the stored bytes apart from ReadProfileBlock.
        window->ReadUInt32();
        QByteArray decoded(saved.size(), '\0');
        window->SetCodec(std::make_shared<Codecs::ZenfaZipPredCodec>(window.get()));
        ASSERT_EQ(window->DecodeUInt8(reinterpret_cast<uint8_t*>(decoded.data()), decoded.size()), saved.size());
        EXPECT_EQ(decoded, saved);
        // Back to the count, as ReadProfileBlock expects to start there.
        window->Seek(0);
        cProfile::ptr_t back;
        EXPECT_TRUE(Native::ReadProfileBlock(*window, back));
        ASSERT_TRUE(back);
    }
}

TEST_F(NativeValues, CodedBlocksRefuseCountsTheirBytesCannotHold)
{
    NativeFile f;
    const QString text = QStringLiteral("Ein l\u00e4ngerer Text, ") .repeated(50);
    f.add(7, [&](ZenfaFileStruct& s) { return Native::WriteCodedText(s, text); });
    f.finish();
    auto window = f.block(0);
    // Text that repeats this much compresses strongly, so the check on counts must not refuse it.
    EXPECT_EQ(Native::ReadCodedText(*window), text);

    struct Case {
        uint32_t count;
        QByteArray body;
    };
    QByteArray small(64, '\0');
    uLongf smallLength = uLongf(small.size());
    const QByteArray hundred(100, 'a');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(small.data()), &smallLength,
                       reinterpret_cast<const Bytef*>(hundred.constData()), uLong(hundred.size())),
              Z_OK);
    // compress() reports the length it really used; without the cut the unused zeros would count
    // as body.
    small.resize(int(smallLength));
    // Counts beyond what the bytes can inflate to, and a body that ends before the count.
    for (const Case& c : {Case{0xFFFFFFFFu, small}, Case{40 * 1032, small}, Case{500, small}}) {
        MemoryStream m;
        m.stream->WriteUInt32(c.count);
        m.stream->WriteData(c.body.constData(), c.body.size());
        BlockFileStruct w(*m.stream, 0, uint64_t(m.bytes.size()));
        EXPECT_TRUE(Native::ReadCodedText(w).isEmpty()) << c.count;
        w.Seek(0);
        cProfile::ptr_t profile(new cProfile());
        EXPECT_FALSE(Native::ReadProfileBlock(w, profile)) << c.count;
    }
    // An unreadable profile clears the caller's profile.
    MemoryStream junk;
    // The block itself is coded correctly, so decoding succeeds and the failure comes from the
    // content not being a profile.
    Native::WriteCodedText(*junk.stream, QStringLiteral("not a profile"));
    BlockFileStruct w(*junk.stream, 0, uint64_t(junk.bytes.size()));
    cProfile::ptr_t profile(new cProfile());
    EXPECT_FALSE(Native::ReadProfileBlock(w, profile));
    EXPECT_FALSE(profile);
}

// The metadata tree written and read back through a whole file.
struct MetaFile {
    // Kept as a member because its context is needed to load channels stored in the metadata,
    // whose tiles lie in other blocks of the file.
    NativeFile f;
    MetaData::ptr_t read;
    bool ok = false;
    explicit MetaFile(const MetaDataSection& root)
    {
        f.add(0x800004, [&](ZenfaFileStruct& s) { return Native::WriteMetaSection(s, root); });
        f.finish();
        // A tree that stores nothing leaves no block to open; ok then stays false.
        if (f.directory.empty())
            return;
        auto window = f.block(0);
        ok = Native::ReadMetaBlock(*window, f.context, read);
    }
};

TEST_F(NativeValues, MetadataTreeRoundTrip)
{
    MetaData::ptr_t metadata(new MetaData());
    // GetSection creates the sections on the path that do not exist yet.
    MetaDataSection::ptr_t& section = metadata->GetSection("/STD/Inner");
    DataChannel::shared_ptr_t channel(new DataChannel(Zenfa::ISize(70, 3), -2));
    const uint16_t v = 4242;
    channel->fillRect(Zenfa::IRect(0, 0, 70, 3), &v);
    section->SetValue("Bool", true);
    section->SetValue("Int", -5);
    // Above the range of a signed int. The next two need 64 bits, and the last of them fits only
    // an unsigned value, so a wrong integer type would show.
    section->SetValue("UInt", 4000000000u);
    section->SetValue("Long", -(qlonglong(1) << 40));
    section->SetValue("ULong", qulonglong(1) << 63);
    section->SetValue("Double", 0.1);
    section->SetValue("Bytes", QByteArray("abc"));
    section->SetValue("Text", QStringLiteral("\u00fcber"));
    section->SetValue("Colour", QColor(10, 20, 30, 40));
    section->SetValue("Channel", QVariant::fromValue(channel));
    section->SetValue("Char", QChar('A'));
    section->SetValue("List", QVariantList{1, 2, 3});
    // One element of a kind that cannot be stored drops the entire list; the 5 beside the date is
    // not saved by itself.
    section->SetValue("Dates", QVariantList{QDate(2020, 1, 1), 5});
    section->SetValue("Float", 1.5f);
    metadata->GetSection("/Empty");
    MetaFile m(*metadata->Root());
    ASSERT_TRUE(m.ok);
    const MetaDataSection::ptr_t& back = m.read->FindSection("/STD/Inner");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetValue("Bool"), QVariant(true));
    EXPECT_EQ(back->GetValue("Int"), QVariant(-5));
    EXPECT_EQ(back->GetValue("UInt"), QVariant(4000000000u));
    EXPECT_EQ(back->GetValue("Long"), QVariant(-(qlonglong(1) << 40)));
    EXPECT_EQ(back->GetValue("ULong"), QVariant(qulonglong(1) << 63));
    EXPECT_EQ(back->GetValue("Double"), QVariant(0.1));
    EXPECT_EQ(back->GetValue("Bytes"), QVariant(QByteArray("abc")));
    EXPECT_EQ(back->GetValue("Text"), QVariant(QStringLiteral("\u00fcber")));
    EXPECT_EQ(back->GetValue("Colour").value<QColor>().rgba(), QColor(10, 20, 30, 40).rgba());
    // A character comes back as its code, an int, and not as a QChar.
    EXPECT_EQ(back->GetValue("Char"), QVariant(65));
    EXPECT_EQ(back->GetValue("List"), QVariant(QVariantList{1, 2, 3}));
    EXPECT_FALSE(back->HasKey("Dates"));
    // A single-precision value is not written, although the reader does understand stored ones, as
    // MetadataRecordsAsStored shows.
    EXPECT_FALSE(back->HasKey("Float"));
    const DataChannel::shared_ptr_t channelBack = back->GetValue("Channel").value<DataChannel::shared_ptr_t>();
    ASSERT_TRUE(channelBack);
    uint16_t value = 0;
    EXPECT_TRUE(channelBack->isUniform(&value));
    EXPECT_EQ(value, 4242);
    EXPECT_FALSE(m.read->HasSection("/Empty")) << "an empty section is not stored";
}

// A container record by hand: name, data nodes (their bytes) and child containers.
QByteArray containerRecord(const QByteArray& name, const std::vector<std::pair<uint32_t, QByteArray>>& blocks)
{
    // The name ends with a zero byte; the blocks follow it.
    return nativetest::recordBytes(name + QByteArray(1, '\0'), blocks);
}

QByteArray node(const QByteArray& key, uint16_t word, const QByteArray& values)
{
    // A node is the key with a zero byte, a 16-bit type word and the values. The top bit of the
    // word marks a list, whose values start with a 16-bit count: 0x8006 is a list of type 6, the
    // ints.
    return key + QByteArray(1, '\0') + QByteArray(reinterpret_cast<const char*>(&word), 2) + values;
}

bool readTree(const QByteArray& record, MetaData::ptr_t& out)
{
    NativeFile f;
    f.add(0x800004, [&](ZenfaFileStruct& s) { return uint64_t(s.WriteData(record.constData(), record.size())); });
    f.finish();
    auto window = f.block(0);
    return Native::ReadMetaBlock(*window, f.context, out);
}

TEST_F(NativeValues, MetadataRecordsAsStored)
{
    // A channel record of the older form: width 3, height 1, type 0xFF for one byte per element,
    // and the final 7. For such a small 8-bit channel that last byte is the value of every pixel.
    // The lengths are given explicitly because the literals contain zeros.
    const QByteArray older = QByteArray("\3\0\0\0\1\0\0\0\xFF", 9) + QByteArray("\x07", 1);
    const QByteArray root = containerRecord(
        "/", {{4, node("S8", 2, "\xFE")},
              {4, node("U8", 3, "\xFE")},
              {4, node("S16", 4, "\xFE\xFF")},
              {4, node("U16", 5, "\xFE\xFF")},
              {4, node("F", 10, f32(2.5f))},
              {4, node("Old", 12, older)},
              {4, node("Zero", 0, "\1")},
              {4, node("High", 17, "\1")},
              {4, node("Empty", 0x8006, QByteArray(2, '\0'))},
              {4, node("Three", 0x8006, QByteArray("\3\0\1\0\0\0\2\0\0\0\3\0\0\0", 14))}});
    MetaData::ptr_t out;
    ASSERT_TRUE(readTree(root, out));
    const MetaDataSection::ptr_t& s = out->Root();
    EXPECT_EQ(s->GetValue("S8"), QVariant(-2));
    EXPECT_EQ(s->GetValue("U8"), QVariant(254));
    EXPECT_EQ(s->GetValue("S16"), QVariant(-2));
    EXPECT_EQ(s->GetValue("U16"), QVariant(65534));
    EXPECT_EQ(s->GetValue("F"), QVariant(2.5f));
    const auto old = s->GetValue("Old").value<DataChannel::shared_ptr_t>();
    ASSERT_TRUE(old);
    uint8_t v = 0;
    EXPECT_TRUE(old->isUniform(&v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(s->HasKey("Zero"));
    EXPECT_FALSE(s->HasKey("High"));
    // An empty list is kept as an entry, unlike an empty section, which is not stored.
    EXPECT_TRUE(s->HasKey("Empty"));
    EXPECT_EQ(s->GetValue("Three"), QVariant(QVariantList{1, 2, 3}));

    // The stored form of a list of three ints.
    NativeFile f;
    MetaDataSection::Entry entry{"L", QVariantList{1, 2, 3}};
    Native::WriteMetaEntry(*f.file, entry);
    EXPECT_EQ(f.bytes.mid(10), node("L", 0x8006, QByteArray("\3\0\1\0\0\0\2\0\0\0\3\0\0\0", 14)));
}

TEST_F(NativeValues, MetadataFaults)
{
    // Containers nested past the limit.
    QByteArray nested = containerRecord("leaf", {{4, node("K", 6, QByteArray(4, '\0'))}});
    // Puts the leaf inside MaxMetaDepth + 1 containers. The accepted case below has MaxMetaDepth
    // around it, counting the root, so the two sit on either side of the limit.
    for (int i = 0; i < Native::MaxMetaDepth + 1; ++i)
        nested = containerRecord("c", {{0x800005, nested}});
    MetaData::ptr_t out;
    EXPECT_EQ(errorOf([&] { readTree(nested, out); }), "Damaged file!");
    QByteArray allowed = containerRecord("leaf", {{4, node("K", 6, QByteArray(4, '\0'))}});
    for (int i = 0; i < Native::MaxMetaDepth - 1; ++i)
        allowed = containerRecord("c", {{0x800005, allowed}});
    EXPECT_EQ(errorOf([&] { readTree(containerRecord("/", {{0x800005, allowed}}), out); }), "(none)");

    // A list count the node's bytes cannot hold.
    const QByteArray counted = containerRecord("/", {{4, node("N", 0x8008, QByteArray("\xFF\xFF", 2) + QByteArray(16, '\0'))}});
    EXPECT_EQ(errorOf([&] { readTree(counted, out); }), "Read beyond of file!");

    // Nothing read leaves the metadata as it was.
    MetaData::ptr_t kept(new MetaData());
    kept->GetSection("/A")->SetValue("k", 1);
    // The only node has an unknown type, so nothing usable is read. The result is false, and the
    // caller's tree must not be replaced by an empty one.
    EXPECT_FALSE(readTree(containerRecord("/", {{4, node("Z", 0, "\1")}}), kept));
    EXPECT_TRUE(kept->HasSection("/A"));
}

TEST_F(NativeValues, MergeKeepsTheStoredKeysCase)
{
    MetaDataSection::ptr_t destination(new MetaDataSection());
    // Section names and keys match without regard to case. The source value replaces the old one,
    // while the spelling and place of the existing entry stay.
    destination->GetSection("Exif")->SetValue("DateTime", 1);
    MetaDataSection source;
    source.GetSection("EXIF")->SetValue("datetime", 2);
    source.GetSection("EXIF")->SetValue("Model", QStringLiteral("X"));
    source.SetValue("Top", 3);
    Native::MergeMetaSection(destination, source);
    const MetaDataSection::ptr_t& exif = destination->FindSection("Exif");
    ASSERT_TRUE(exif);
    // Two entries, not three: datetime was merged into DateTime, and only Model is new.
    ASSERT_EQ(exif->Entries().size(), 2u);
    EXPECT_EQ(exif->Entries()[0].key, QByteArray("DateTime"));
    EXPECT_EQ(exif->Entries()[0].value, QVariant(2));
    EXPECT_EQ(destination->GetValue("Top"), QVariant(3));
}

} // namespace
