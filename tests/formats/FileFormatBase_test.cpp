/*
 * Exercises the behaviour that concrete image formats inherit from FileFormatBase, using a small
 * format whose answers, load result and failures are set per test. A load goes from LoadData
 * through LoadOneLayer to the format's own LoadPlane and LoadMask, then ends as a new entry in a
 * DocumentList. A save first computes an available and a lost word, puts them in an options
 * record, exports the image into that record and last prepares it for the format's limits.
 * Expected values are mostly raw bit words, so a changed bit assignment shows up here as a failed
 * comparison.
 */
#include "colour/ProfileRegistry.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/TextLayer.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileSaveOptionsBase.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "support/PlaneFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::CMM::cProfile;
using Zenfa::Document::DocumentData;
using Zenfa::Document::MetaData;

namespace {

// Selects how LoadPlane ends. FormatError carries a text meant for the user, while Runtime and
// BadAlloc stand for exceptions whose own text must not reach the last error.
enum class Failure { None, FormatError, Runtime, BadAlloc };

// A format whose answers and load behaviour a test sets.
class TestFormat : public FileFormatBase {
public:
    // In the initialiser the outer name is the member and the inner one the parameter. The default
    // 0x1F contains the alpha, profile and metadata bits but not the layer bit 0x40.
    explicit TestFormat(uint32_t caps = 0x1F) : caps(caps) {}

    // Stays 0 even after SetFlags, so a test that changes behaviour through SetFlags shows that
    // the base reads m_flags and not this answer.
    uint32_t GetFormatFlags() override { return 0; }
    QByteArray GetExtension() override { return "tst"; }
    QByteArray GetFilterString() override { return "Test (*.tst)"; }
    // The signature is compared by the shared probe; randomAccess decides whether a sequential
    // device is refused before its bytes are looked at.
    bool Check(QIODevice* device) override { return ProbeSignature(device, "TST!", randomAccess); }
    uint32_t GetCapabilities() override { return caps; }
    int GetFormatId() override { return 99; }
    // A negative saveModel keeps the model that was asked about. Zero or more forces a conversion,
    // which the save checks then report as a loss.
    int GetSaveColorModel(int model) override { return saveModel >= 0 ? saveModel : model; }
    // Here 0 is the value for no change, unlike the -1 of saveModel.
    int GetSaveDataType(int type) override { return saveType != 0 ? saveType : type; }

    bool LoadPlane(QIODevice*, PixelPlane& plane, cProfile::ptr_t& profile, MetaData::ptr_t& metadata,
                   QImage* preview, ProgressData* progress) override
    {
        // Guarded turns an exception from the lambda into a false return plus a last error, so
        // nothing thrown below escapes to the caller. LogCatch::Yes also writes one critical
        // message.
        return Guarded("FileFormatTest", "LoadPlane", LogCatch::Yes, [&] {
            // Lives inside the guarded lambda so that unwinding destroys it and closes its
            // progress stage, also after a cancel or a failure.
            ProgressSteps steps(progress, rows);
            for (int row = 0; row < rows; ++row) {
                // Has to come before the increment: a cancel throws here, so with cancel set in
                // advance rowsDone stays 0.
                StepProgress(steps);
                ++rowsDone;
            }
            switch (failure) {
            case Failure::FormatError:
                // This call throws and does not return, which is why no break stands between it
                // and the next case.
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            case Failure::Runtime:
                throw std::runtime_error("boom");
            case Failure::BadAlloc:
                throw std::bad_alloc();
            case Failure::None:
                break;
            }
            // The outputs are written only after the last point where a chosen failure can throw,
            // so a failed load leaves the caller's plane and profile as they were.
            plane = source;
            profile = sourceProfile;
            // Dereferences metadata without a check, so the caller must pass an existing object.
            // The width written here lets a test see that the same object travelled up to the
            // loaded contents.
            metadata->GetSection("/STD")->SetValue("Width", source.width());
            // preview may be null when the caller wants none. With withPreview off the image is
            // left alone, and the base has to treat the preview as absent.
            if (preview && withPreview)
                *preview = QImage(4, 2, QImage::Format_RGB32);
            return true;
        });
    }
    bool LoadMetaInfo(QIODevice*, MetaData::ptr_t&) override
    {
        // The explicit bool is needed because the body has no return statement, and the lambda
        // would otherwise be deduced as void.
        return Guarded("FileFormatTest", "LoadMetaInfo", LogCatch::No, [&]() -> bool {
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
        });
    }
    bool LoadMask(QIODevice*, DataChannel& mask) override
    {
        // False means that the file has no mask; it is an ordinary answer and sets no error.
        if (!withMask)
            return false;
        const uint8_t v = 200;
        // Fills only a 2 by 2 corner and does not size the channel, so the caller must hand over
        // one already allocated at the layer's size.
        mask.fillRect(IRect{0, 0, 2, 2}, &v);
        return true;
    }
    bool Save(FileSaveOptionsPtr&, ProgressData*) override { return false; }
    const char* LogClassName() const override { return "FileFormatTest"; }

    using FileFormatBase::CheckSaveFacts;
    using FileFormatBase::LoadOneLayer;
    // Writes the base's protected flag word directly. The document save checks react to flag 4 in
    // it.
    void SetFlags(uint32_t flags) { m_flags = flags; }

    uint32_t caps;
    int saveModel = -1;
    int saveType = 0;
    bool randomAccess = true;
    Failure failure = Failure::None;
    int rows = 3;
    // Accumulates over loads and is not reset, so a test reading it after several loads sees their
    // sum.
    int rowsDone = 0;
    bool withPreview = true;
    bool withMask = false;
    PixelPlane source;
    cProfile::ptr_t sourceProfile;
};

// Two lookups of the same name compare equal, and tests rely on this to check that a profile was
// passed on and not replaced.
cProfile::ptr_t builtIn(const char* name)
{
    return cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(name));
}

// Builds a plane with uniform colour and uniform alpha. T must be the element type that type
// names, because fillRect receives only the address of the value.
template <class T>
PixelPlane planeWithAlpha(ChannelSet colours, int type, T colour, T alpha, ISize size = {70, 40})
{
    PixelPlane plane(colours | channelBit(ChannelAlpha), type, size, cProfile::ptr_t());
    // Ids 1 to 12 cover the colour channels; alpha is outside that range and is filled separately
    // with its own value.
    for (uint32_t id = 1; id <= 12; ++id) {
        if (colours & channelBit(id))
            plane.channelForWrite(id)->fillRect(IRect{0, 0, size.width, size.height}, &colour);
    }
    plane.channelForWrite(ChannelAlpha)->fillRect(IRect{0, 0, size.width, size.height}, &alpha);
    return plane;
}

// Reads one element through a rectangle of one pixel, with right and bottom exclusive. T must
// match the plane's element type, since the buffer holds exactly one T.
template <class T> T elementAt(const PixelPlane& plane, uint32_t id, int x, int y)
{
    T v{};
    getData(*plane.channel(id), IRect{x, y, x + 1, y + 1}, &v, sizeof(T));
    return v;
}

// Collects the critical messages of the process while it lives.
struct CriticalLog {
    // The handler is process wide, so the former one is kept and put back by the destructor.
    // Messages caught in between are not forwarded to it.
    CriticalLog() { previous = qInstallMessageHandler(&handle); }
    ~CriticalLog() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Other severities and named logging categories are dropped, which keeps unrelated
        // messages out of the exact line counts.
        if (type == QtCriticalMsg && qstrcmp(context.category, "default") == 0)
            lines() << message;
    }
    // A function static, because the message handler is a plain function pointer without an
    // instance to reach. The list outlives each CriticalLog, so tests clear it before they count.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Save checks over the capability words of BMP, JPEG, TIFF and the native format.

struct SaveCase {
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // or underscores.
    const char* label;
    // Returns the plane, fills profile and metadata.
    PixelPlane (*make)(cProfile::ptr_t& profile, MetaData::ptr_t& metadata);
    // Copied into the format, where -1 here and 0 in saveType mean that no conversion takes place.
    int saveModel;
    int saveType;
    // Expected available and lost words for BMP, JPEG, TIFF and native.
    uint32_t available[4];
    // The two words number their bits differently: alpha is 4 in available but 2 in lost, the
    // profile 8 and 4, metadata 0x10 and 8. Conversions of model (0x80) and element type (0x100)
    // appear only in lost.
    uint32_t lost[4];
};

// The order must match the columns of SaveCase. 0x1B differs from 0x1F just by the alpha bit 4,
// and 0x07 lacks both 8 and 0x10, so it loses profile and metadata.
const uint32_t kCaps[4] = {0x07, 0x1B, 0x1F, 0x7FFFFFFF};

// The neutral starting point: a fully opaque alpha and the built-in RGB profile both count as
// nothing to save, so every word is 0.
PixelPlane opaqueRgb(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    profile = builtIn("*sRGB");
    metadata = new MetaData();
    return planeWithAlpha<uint8_t>(RgbSet, TypeU8, 10, 255);
}

PixelPlane oneTranslucentPixel(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    PixelPlane plane = opaqueRgb(profile, metadata);
    const uint8_t v = 254;
    // Lowers the very last pixel of the 70 by 40 plane by one step, so an opacity scan that stops
    // early or samples would miss it.
    plane.channelForWrite(ChannelAlpha)->fillRect(IRect{69, 39, 70, 40}, &v);
    return plane;
}

// Overload for callers that need only the plane. In the case table the plain name still resolves
// to the other overload, because the type of make selects it.
PixelPlane oneTranslucentPixel()
{
    cProfile::ptr_t profile;
    MetaData::ptr_t metadata;
    return oneTranslucentPixel(profile, metadata);
}

PixelPlane ownRgbProfile(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    PixelPlane plane = opaqueRgb(profile, metadata);
    // Replaces only the profile and keeps the opaque alpha, so the profile bits stand alone in the
    // result.
    profile = vftest::profileOf("RGB ");
    return plane;
}

// Unlike the built-in RGB profile, this one is reported as available while the model stays CMYK.
// Metadata is left null, which the checks must accept.
PixelPlane cmykWithProfile(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    profile = builtIn("*CMYK");
    return PixelPlane(CmykSet, TypeU8, ISize{8, 8}, cProfile::ptr_t());
}

// Author makes the metadata count, while the section under /TMP must add nothing, so only the bit
// 0x10 appears.
PixelPlane authorAndTmp(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    metadata = new MetaData();
    metadata->GetSection("/STD")->SetValue("Author", QStringLiteral("me"));
    metadata->GetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("PNG"));
    return PixelPlane(RgbSet, TypeU8, ISize{8, 8}, cProfile::ptr_t());
}

PixelPlane authorTmpAndZenfa(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    PixelPlane plane = authorAndTmp(profile, metadata);
    // A section of its own kind adds 0x80 to the available word: 0x10 | 0x80 = 0x90. In the lost
    // word it is 0x10, hence 8 | 0x10 = 0x18 for the first format.
    metadata->GetSection("/ZENFA")->SetValue("Guidelines", QStringLiteral("g"));
    return plane;
}

// Neither a width in /STD nor a GPS section makes the metadata worth reporting; without Author or
// EXIF data the result is 0.
PixelPlane stdWithoutAuthor(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    metadata = new MetaData();
    metadata->GetSection("/STD")->SetValue("Width", 8);
    metadata->GetSection("/GPS")->SetValue("GPSLatitude", 1.0);
    return PixelPlane(GraySet, TypeU16, ISize{8, 8}, cProfile::ptr_t());
}

PixelPlane exifSection(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    metadata = new MetaData();
    metadata->GetSection("/EXIF")->SetValue("Make", QStringLiteral("cam"));
    return PixelPlane(GraySet, TypeU16, ISize{8, 8}, cProfile::ptr_t());
}

// Leaves profile and metadata null, so the type conversion is the only thing that can be reported.
PixelPlane sixteenBitRgb(cProfile::ptr_t& profile, MetaData::ptr_t& metadata)
{
    return PixelPlane(RgbSet, TypeU16, ISize{8, 8}, cProfile::ptr_t());
}

class SaveChecks : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveChecks, AvailableAndLostWords)
{
    const SaveCase& c = GetParam();
    for (int f = 0; f < 4; ++f) {
        TestFormat format(kCaps[f]);
        format.saveModel = c.saveModel;
        format.saveType = c.saveType;
        cProfile::ptr_t profile;
        MetaData::ptr_t metadata;
        // Made afresh for each format, so no metadata or profile object is shared between the four
        // checks.
        const PixelPlane plane = c.make(profile, metadata);
        // Nonzero start values prove that the check assigns both words and does not merely add
        // bits to them.
        uint32_t available = 0xDEAD, lost = 0xBEEF;
        format.CheckSaveImage(plane, profile, metadata, available, lost);
        EXPECT_EQ(available, c.available[f]) << "caps " << std::hex << kCaps[f];
        EXPECT_EQ(lost, c.lost[f]) << "caps " << std::hex << kCaps[f];
    }
}

// Converting CMYK to model 2 removes the profile from the available word, as it describes the old
// model, and reports 0x80 as lost for all four formats, whatever they can store.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveChecks,
    ::testing::Values(
        SaveCase{"OpaqueAlphaBuiltInProfile", opaqueRgb, -1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        SaveCase{"OneAlpha254", oneTranslucentPixel, -1, 0, {4, 4, 4, 4}, {0, 2, 0, 0}},
        SaveCase{"OwnRgbProfile", ownRgbProfile, -1, 0, {8, 8, 8, 8}, {4, 0, 0, 0}},
        SaveCase{"CmykKept", cmykWithProfile, -1, 0, {8, 8, 8, 8}, {4, 0, 0, 0}},
        SaveCase{"CmykConverted", cmykWithProfile, 2, 0, {0, 0, 0, 0}, {0x80, 0x80, 0x80, 0x80}},
        SaveCase{"AuthorAndTmp", authorAndTmp, -1, 0, {0x10, 0x10, 0x10, 0x10}, {8, 0, 0, 0}},
        SaveCase{"ExtraSection", authorTmpAndZenfa, -1, 0, {0x90, 0x90, 0x90, 0x90}, {0x18, 0x10, 0x10, 0}},
        SaveCase{"StdWithoutAuthorAndGps", stdWithoutAuthor, -1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        SaveCase{"ExifIsMetadata", exifSection, -1, 0, {0x10, 0x10, 0x10, 0x10}, {8, 0, 0, 0}},
        SaveCase{
            "ElementTypeConverted", sixteenBitRgb, -1, TypeU8, {0, 0, 0, 0}, {0x100, 0x100, 0x100, 0x100}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.label; });

TEST(FileFormatBase, DocumentSaveChecks)
{
    // Has no alpha, profile or metadata, so any bit in the results comes from the document facts.
    const PixelPlane plane(RgbSet, TypeU8, ISize{8, 8}, cProfile::ptr_t());
    struct Case {
        uint32_t caps;
        bool hasCurrent;
        uint32_t layers;
        uint32_t flags;
        uint32_t available;
        uint32_t lost;
    };
    // A current entry gives 0x20 and more than one layer gives 0x40, so the last row yields 0x60.
    // Flag 4 suppresses the layer report: two layers then give 0 in both words.
    const Case cases[] = {
        {0x1F, true, 1, 0, 0x20, 0x20},     {0x1F, false, 1, 0, 0, 0},
        {0x7FFFFFFF, true, 1, 0, 0x20, 0},  {0x1F, false, 2, 0, 0x40, 0x40},
        {0x7FFFFFFF, false, 2, 0, 0x40, 0}, {0x1F, false, 2, 4, 0, 0},
        {0x07, true, 3, 0, 0x60, 0x60},
    };
    for (const Case& c : cases) {
        TestFormat format(c.caps);
        format.SetFlags(c.flags);
        DocumentSaveFacts facts;
        facts.layerCount = c.layers;
        uint32_t available = 0, lost = 0;
        format.CheckSaveFacts(plane, facts, c.hasCurrent, available, lost);
        EXPECT_EQ(available, c.available) << std::hex << c.caps << " " << c.layers;
        EXPECT_EQ(lost, c.lost) << std::hex << c.caps << " " << c.layers;
    }

    // Through the list: index 0 for TIFF reports the list, index -1 examines the last entry.
    DocumentList list;
    list.entries.push_back({Zenfa::IntrusivePtr<DocumentData>(new DocumentData()), QString()});
    list.entries.push_back({Zenfa::IntrusivePtr<DocumentData>(new DocumentData()), QString()});
    TestFormat tiff(0x1F);
    uint32_t available = 0, lost = 0;
    // The documents hold no layers, so selecting an entry explicitly is the only reason for the
    // 0x20.
    list.current = 0;
    tiff.CheckSaveDocument(list, plane, available, lost);
    EXPECT_EQ(available, 0x20u);
    EXPECT_EQ(lost, 0x20u);
    list.current = -1;
    EXPECT_EQ(list.Pick(), &list.entries.back());
    // The same variables still hold 0x20 from the call before, so the zeros below show that the
    // check resets them.
    tiff.CheckSaveDocument(list, plane, available, lost);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(lost, 0u);
    // An index past the end yields null and is not clamped to the last entry.
    list.current = 5;
    EXPECT_EQ(list.Pick(), nullptr);
}

// The save facts are read off the document itself: its profile, its metadata and its layers at
// any depth, groups not counted.
TEST(FileFormatBase, DocumentSaveFactsReadTheDocument)
{
    DocumentData::ptr_t document(new DocumentData());
    DocumentSaveFacts facts = GetDocumentSaveFacts(*document);
    EXPECT_EQ(facts.layerCount, 0u);
    EXPECT_FALSE(facts.profile);
    EXPECT_FALSE(facts.metadata);

    const cProfile::ptr_t profile = builtIn("*sRGB");
    MetaData::ptr_t metadata(new MetaData());
    document->SetProfile(profile);
    document->SetMetaData(metadata);
    Zenfa::Document::Layer::ptr_t group(new Zenfa::Document::LayerGroup());
    // The group goes in first because its id is the parent for the two inner layers; a parent of 0
    // places a layer at the top level.
    const uint32_t groupId = document->InsertLayer(group, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        Zenfa::Document::Layer::ptr_t inner(new Zenfa::Document::RasterLayer());
        document->InsertLayer(inner, groupId, 0, 0);
    }
    Zenfa::Document::Layer::ptr_t top(new Zenfa::Document::RasterLayer());
    document->InsertLayer(top, 0, 0, 0);

    facts = GetDocumentSaveFacts(*document);
    // Two nested layers plus one at the top make 3; counting the group as well would give 4.
    EXPECT_EQ(facts.layerCount, 3u);
    EXPECT_EQ(facts.profile, profile);
    EXPECT_EQ(facts.metadata, metadata);

    // Through the save check: three layers are reported, and lost by a format without layers.
    DocumentList list;
    list.entries.push_back({document, QString()});
    const PixelPlane plane(RgbSet, TypeU8, ISize{8, 8}, cProfile::ptr_t());
    uint32_t available = 0, lost = 0;
    TestFormat flat(0x1F);
    flat.CheckSaveDocument(list, plane, available, lost);
    // Only the layer bit is masked out, since the document also carries a profile and metadata
    // that may set other bits.
    EXPECT_EQ(available & 0x40u, 0x40u);
    EXPECT_EQ(lost & 0x40u, 0x40u);
    // 0x5F is 0x1F with 0x40 added, so the layer capability is the sole difference from the flat
    // format above.
    TestFormat layered(0x5F);
    layered.CheckSaveDocument(list, plane, available, lost);
    EXPECT_EQ(available & 0x40u, 0x40u);
    EXPECT_EQ(lost & 0x40u, 0u);
}

TEST(FileFormatBase, LayersCountVisitorSkipsGroups)
{
    LayersCountVisitor visitor;
    EXPECT_TRUE(visitor.forwardOrder);
    EXPECT_TRUE(visitor.visitGroupFirst);
    Zenfa::Document::RasterLayer raster;
    Zenfa::Document::AdjustLayer adjust;
    Zenfa::Document::TextLayer text;
    Zenfa::Document::LayerGroup group;
    raster.Accept(visitor);
    adjust.Accept(visitor);
    text.Accept(visitor);
    // Calls the group callback directly, so the count is checked for the group itself without a
    // walk over children.
    visitor.VisitGroup(group);
    EXPECT_EQ(visitor.count, 3u);
}

// ---------------------------------------------------------------------------------------------
// Probe, catch convention and base answers.

class SequentialBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // A QBuffer is normally random access; overriding this answer is enough to take the probe's
    // branch for pipes and sockets.
    bool isSequential() const override { return true; }
};

TEST(FileFormatBase, ProbeSteps)
{
    TestFormat format;
    format.SetLastError(QStringLiteral("before"));
    // A null device fails before any error is recorded, so the earlier text survives.
    EXPECT_FALSE(format.Check(nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("before"));

    // Passed unopened: the probe tries to open the device itself and reports when that fails.
    QFile missing(QStringLiteral("/nonexistent/folder/file.tst"));
    EXPECT_FALSE(format.Check(&missing));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Can not open file"));

    QByteArray bytes("TST!rest");
    SequentialBuffer sequential(&bytes);
    EXPECT_FALSE(format.Check(&sequential));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("File is sequential!"));
    // The same device and bytes now pass, which shows that the refusal came from the access
    // requirement and not from the signature.
    format.randomAccess = false;
    EXPECT_TRUE(format.Check(&sequential));
    format.randomAccess = true;

    QByteArray wrong("TSX!rest");
    QBuffer wrongBuffer(&wrong);
    EXPECT_FALSE(format.Check(&wrongBuffer));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Bad File Format"));
    // The probe opened this buffer and leaves it open even on a mismatch; closing stays with the
    // caller.
    EXPECT_TRUE(wrongBuffer.isOpen());

    QBuffer good(&bytes);
    good.open(QIODevice::ReadOnly);
    // Starts in the middle of the data to show that the probe reads from the beginning and leaves
    // the position at 0, ready for a loader.
    good.seek(5);
    format.SetLastError(QString());
    EXPECT_TRUE(format.Check(&good));
    EXPECT_EQ(good.pos(), 0);
    EXPECT_TRUE(format.GetLastError().isEmpty());
}

TEST(FileFormatBase, CatchConvention)
{
    CriticalLog log;
    const struct {
        Failure failure;
        const char* error;
        // Only a format error has its text in the log; for other exceptions neither the log nor
        // the last error contains the exception's own message, such as "boom".
        const char* line;
    } cases[] = {
        {Failure::FormatError, "Damaged file!",
         "FileFormatTest::LoadPlane() : exception caught Damaged file!\n"},
        {Failure::Runtime, "Unknown exception", "FileFormatTest::LoadPlane() : exception caught\n"},
        {Failure::BadAlloc, "Unknown exception", "FileFormatTest::LoadPlane() : exception caught\n"},
    };
    for (const auto& c : cases) {
        CriticalLog::lines().clear();
        TestFormat format;
        format.failure = c.failure;
        PixelPlane plane;
        cProfile::ptr_t profile;
        MetaData::ptr_t metadata(new MetaData());
        EXPECT_FALSE(format.LoadPlane(nullptr, plane, profile, metadata, nullptr, nullptr));
        EXPECT_EQ(format.GetLastError(), QString::fromLatin1(c.error));
        // Must stop the test when it fails, since front() on an empty list is undefined.
        ASSERT_EQ(CriticalLog::lines().size(), 1);
        EXPECT_EQ(CriticalLog::lines().front(), QString::fromLatin1(c.line));
    }
    // Operations outside LoadData, LoadPlane and Save do not log.
    CriticalLog::lines().clear();
    TestFormat format;
    // May stay null here because the LoadMetaInfo of the test format throws before it looks at its
    // arguments.
    MetaData::ptr_t metadata;
    EXPECT_FALSE(format.LoadMetaInfo(nullptr, metadata));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("CRC error!"));
    EXPECT_TRUE(CriticalLog::lines().isEmpty());
}

TEST(FileFormatBase, BaseAnswers)
{
    TestFormat format;
    EXPECT_EQ(format.GetMaxDimension(), 0xFFFFFFFFu);
    // The base places no limit on channels and returns the request unchanged.
    EXPECT_EQ(format.GetSaveChannels(0x201C), 0x201Cu);
    ImageInfo info;
    EXPECT_FALSE(format.GetImageInfo(nullptr, &info));
    EXPECT_TRUE(format.GetThumbnailSizes(nullptr).isEmpty());
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(nullptr, &image, 128, nullptr));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Bad File Format"));
    EXPECT_EQ(format.Reserved(), 0);
    // The colour bits must belong to one model. Alpha (0x2000) is ignored, so 0x201C still gives
    // 2, while 0x1E mixes the bit of model 1 with those of model 2 and gives 0.
    EXPECT_EQ(ColorModelOfChannels(0x2), 1);
    EXPECT_EQ(ColorModelOfChannels(0x201C), 2);
    EXPECT_EQ(ColorModelOfChannels(0x1E0), 3);
    EXPECT_EQ(ColorModelOfChannels(0xE00), 4);
    EXPECT_EQ(ColorModelOfChannels(0x1000), 5);
    EXPECT_EQ(ColorModelOfChannels(0x1E), 0);
    EXPECT_EQ(ColorModelOfChannels(0), 0);
}

// ---------------------------------------------------------------------------------------------
// The one-layer document load.

TEST(FileFormatBase, LayerNames)
{
    struct Case {
        const char* label;
        PixelPlane plane;
        const char* name;
    };
    // Alpha must exist and be at its maximum everywhere to earn "Background". A plane without
    // alpha is "Layer 1", and so is a double plane even when its alpha is 1.0.
    const Case cases[] = {
        {"no alpha", PixelPlane(RgbSet, TypeU8, ISize{5, 5}, cProfile::ptr_t()), "Layer 1"},
        {"8-bit 255", planeWithAlpha<uint8_t>(RgbSet, TypeU8, 1, 255), "Background"},
        {"8-bit 254", planeWithAlpha<uint8_t>(RgbSet, TypeU8, 1, 254), "Layer 1"},
        {"16-bit 65535", planeWithAlpha<uint16_t>(GraySet, TypeU16, 1, 65535), "Background"},
        {"float 1.0", planeWithAlpha<float>(RgbSet, TypeFloat, 0.5f, 1.0f), "Background"},
        {"double 1.0", planeWithAlpha<double>(RgbSet, TypeDouble, 0.5, 1.0), "Layer 1"},
        {"8-bit mixed", oneTranslucentPixel(), "Layer 1"},
    };
    for (const Case& c : cases) {
        TestFormat format;
        format.source = c.plane;
        OneLayerContents contents;
        ASSERT_TRUE(format.LoadOneLayer(nullptr, contents, nullptr)) << c.label;
        EXPECT_EQ(contents.layerName, QString::fromLatin1(c.name)) << c.label;
        EXPECT_EQ(contents.documentChannels, c.plane.channels(PixelPlane::AllChannels)) << c.label;
        EXPECT_EQ(contents.documentType, c.plane.colorType()) << c.label;
    }
}

TEST(FileFormatBase, LoadDataBuildsOneLayerDocument)
{
    TestFormat format;
    format.source = planeWithAlpha<uint8_t>(RgbSet, TypeU8, 7, 255, ISize{30, 20});
    format.sourceProfile = builtIn("*sRGB");

    OneLayerContents contents;
    ASSERT_TRUE(format.LoadOneLayer(nullptr, contents, nullptr));
    ASSERT_TRUE(contents.preview);
    EXPECT_EQ(contents.preview->size(), QSize(4, 2));
    EXPECT_EQ(contents.profile, format.sourceProfile);
    // The contents came in empty, yet LoadPlane could write the width, so the metadata object
    // exists before the format is called.
    EXPECT_EQ(contents.metadata->FindSection("/STD")->GetValue("Width").toInt(), 30);
    EXPECT_EQ(contents.size, (ISize{30, 20}));
    EXPECT_FALSE(contents.mask);
    EXPECT_FALSE(contents.maskThumbnail);
    // 0x201C is RGB (0x1C) plus alpha (0x2000); without a mask the layer has just the channels of
    // its plane.
    EXPECT_EQ(contents.layerChannels, 0x201Cu);

    format.withPreview = false;
    format.withMask = true;
    // Reuses the filled contents on purpose: the preview of the first load must be gone
    // afterwards, not left over.
    ASSERT_TRUE(format.LoadOneLayer(nullptr, contents, nullptr));
    EXPECT_FALSE(contents.preview);
    ASSERT_TRUE(contents.mask);
    // The format touched only a 2 by 2 corner, so this size comes from the base, which allocates
    // the mask to fit the plane.
    EXPECT_EQ(contents.mask->size(), (ISize{30, 20}));
    EXPECT_EQ(contents.mask->type(), TypeU8);
    ASSERT_TRUE(contents.maskThumbnail);
    EXPECT_FALSE(contents.maskThumbnail->isNull());
    EXPECT_EQ(contents.layerChannels, 0x201Cu | 0x4000u);

    DocumentList list;
    // LoadData appends to the list, so a second load into the same list adds an entry and keeps
    // the first.
    ASSERT_TRUE(format.LoadData(nullptr, list, nullptr));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_TRUE(list.entries[0].name.isEmpty());
    const auto& document = list.entries[0].document;
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Size(), (ISize{30, 20}));
    // The single layer of a fresh document gets id 1, which the lookup and the selection check
    // both rely on.
    const auto layer = document->FindLayer(1);
    ASSERT_TRUE(layer);
    // Equal tiles show that the layer shares the pixel storage of the source and that no deep copy
    // was made.
    EXPECT_EQ(layer->PixelPlane().channel(ChannelRed)->tileAt(0),
              format.source.channel(ChannelRed)->tileAt(0));

    // Selected alone; the mask and its thumbnail sit on the layer, no preview was rendered.
    EXPECT_EQ(document->GetLayerSelection().selectedIds, std::vector<uint32_t>{1u});
    // The mask bit 0x4000 belongs to the layer's channel mask alone and must not leak into the
    // document's channels.
    EXPECT_EQ(document->Channels(), 0x201Cu);
    EXPECT_EQ(document->DataType(), int(TypeU8));
    EXPECT_EQ(document->Profile(), format.sourceProfile);
    EXPECT_EQ(layer->ChannelMask(), 0x201Cu | 0x4000u);
    QImage thumbnail;
    // The second argument chooses between the layer's own thumbnail (false) and that of its mask
    // (true).
    EXPECT_FALSE(layer->GetThumbnail(thumbnail, false, -1));
    ASSERT_TRUE(layer->GetThumbnail(thumbnail, true, -1));
    // The key stored in the image has to equal the layer's current key, which ties the thumbnail
    // to the state it was made for.
    EXPECT_EQ(thumbnail.text(QStringLiteral("Thumbnail")), layer->ThumbnailKey(true));
    EXPECT_FALSE(document->Root()->GetThumbnail(thumbnail, false, -1));

    // With a preview, the root and the layer both carry it.
    format.withPreview = true;
    format.withMask = false;
    ASSERT_TRUE(format.LoadData(nullptr, list, nullptr));
    ASSERT_EQ(list.entries.size(), 2u);
    const auto& withPreview = list.entries[1].document;
    const auto previewLayer = withPreview->FindLayer(1);
    ASSERT_TRUE(previewLayer);
    // The cast gives both list elements one type, as the deduction needs. The raw pointers stay
    // valid because the list entry owns the document and previewLayer holds the layer.
    for (Zenfa::Document::Layer* holder :
         {static_cast<Zenfa::Document::Layer*>(withPreview->Root().get()), previewLayer.get()}) {
        ASSERT_TRUE(holder->GetThumbnail(thumbnail, false, -1));
        EXPECT_EQ(thumbnail.size(), QSize(4, 2));
        EXPECT_EQ(thumbnail.text(QStringLiteral("Thumbnail")), holder->ThumbnailKey(false));
    }
    EXPECT_FALSE(previewLayer->GetThumbnail(thumbnail, true, -1));
    EXPECT_EQ(previewLayer->ChannelMask(), 0x201Cu);
    // Brings the list back to one entry for the failure check. withPreview refers into the removed
    // entry and must not be used after this.
    list.entries.pop_back();

    // A failing LoadPlane leaves the list as it was.
    format.failure = Failure::FormatError;
    EXPECT_FALSE(format.LoadData(nullptr, list, nullptr));
    EXPECT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Damaged file!"));
}

TEST(FileFormatBase, CancelBeforeTheFirstRowEndsTheLoad)
{
    TestFormat format;
    format.source = PixelPlane(GraySet, TypeU8, ISize{4, 4}, cProfile::ptr_t());
    ProgressData progress;
    // Set before the load starts, so the first progress step already sees it.
    progress.cancel = true;
    DocumentList list;
    EXPECT_FALSE(format.LoadData(nullptr, list, &progress));
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(format.rowsDone, 0);
    EXPECT_TRUE(list.entries.empty());
    // The stage opened by the load was closed again.
    EXPECT_TRUE(progress.stages.empty());

    progress.cancel = false;
    // The same format and progress object work again after a cancel, and all three rows are now
    // counted.
    EXPECT_TRUE(format.LoadData(nullptr, list, &progress));
    EXPECT_EQ(format.rowsDone, 3);
    EXPECT_TRUE(progress.stages.empty());
}

// ---------------------------------------------------------------------------------------------
// Export and save preparation.

TEST(FileFormatBase, SaveOptionsRecord)
{
    TestFormat format;
    FileSaveOptionsBase record(&format, 0x5C, 0x1A2, QString());
    // The record lives on the stack and no pointer owns it, so its count is 0; one made through
    // CreateSaveOptions starts at 1.
    EXPECT_EQ(record.refCount(), 0);
    EXPECT_EQ(record.settingsGroup, QStringLiteral("FileOptions"));
    EXPECT_EQ(record.availableFeatures, 0x5Cu);
    EXPECT_EQ(record.lostFeatures, 0x1A2u);
    EXPECT_EQ(record.usedFeatures, 0u);
    EXPECT_EQ(record.format, &format);
    EXPECT_EQ(record.device, nullptr);
    record.SetUsedAlpha(true);
    record.SetUsedProfile(true);
    record.SetUsedExif(true);
    record.SetUsedLayers(true);
    record.SetUsedExtraSections(true);
    // The bits are those of the available word: alpha 4, profile 8, EXIF 0x10, layers 0x40 and
    // extra sections 0x80 add up to 0xDC.
    EXPECT_EQ(record.usedFeatures, 0xDCu);
    record.SetUsedProfile(false);
    // Clearing one use removes just its own bit: 0xDC without 8 is 0xD4.
    EXPECT_EQ(record.usedFeatures, 0xD4u);
    FileSaveOptionsBase named(&format, 0, 0, QStringLiteral("Other"));
    EXPECT_EQ(named.settingsGroup, QStringLiteral("Other"));

    FileSaveOptionsPtr options = format.CreateSaveOptions(2, TypeU8, ISize{1, 1}, 4, 2, QString());
    EXPECT_EQ(options->refCount(), 1);
}

// Both requests reach the format's one record maker with every argument; only the widget flag
// tells them apart.
TEST(FileFormatBase, SaveOptionsRequestsReachTheRecordMaker)
{
    struct RequestFormat : TestFormat {
        FileSaveOptionsPtr MakeSaveOptions(const SaveOptionsRequest& request) override
        {
            seen.push_back({request.colorModel, request.dataType, request.size, request.available,
                            request.lost, request.settingsGroup, request.withWidget});
            // The qualified name calls the inherited maker; an unqualified call would come back to
            // this override without end.
            return TestFormat::MakeSaveOptions(request);
        }
        struct Seen {
            int colorModel, dataType;
            ISize size;
            uint32_t available, lost;
            QString group;
            bool withWidget;
        };
        std::vector<Seen> seen;
    } format;
    const QString group = QStringLiteral("Group");
    // Every argument differs between the two requests except the group, so swapped or dropped
    // arguments show up in the recorded values.
    FileSaveOptionsPtr plain = format.CreateSaveOptions(3, TypeU16, ISize{7, 5}, 0x0C, 0x40, group);
    FileSaveOptionsPtr widget =
        format.CreateSaveOptionsWithWidget(1, TypeFloat, ISize{2, 9}, 0x04, 0x02, group);
    ASSERT_EQ(format.seen.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& seen = format.seen[i];
        const bool second = i == 1;
        EXPECT_EQ(seen.colorModel, second ? 1 : 3);
        EXPECT_EQ(seen.dataType, second ? int(TypeFloat) : int(TypeU16));
        EXPECT_EQ(seen.size.width, second ? 2 : 7);
        EXPECT_EQ(seen.size.height, second ? 9 : 5);
        EXPECT_EQ(seen.available, second ? 0x04u : 0x0Cu);
        EXPECT_EQ(seen.lost, second ? 0x02u : 0x40u);
        EXPECT_EQ(seen.group, group);
        EXPECT_EQ(seen.withWidget, second);
    }
    // The base's record: the words and group, one reference.
    for (const FileSaveOptionsPtr* options : {&plain, &widget}) {
        // Looping over pointers avoids copying the smart pointers, which would raise the reference
        // count checked next.
        ASSERT_TRUE(*options);
        EXPECT_EQ((*options)->refCount(), 1);
        EXPECT_EQ((*options)->format, &format);
        EXPECT_EQ((*options)->settingsGroup, group);
    }
    EXPECT_EQ(plain->availableFeatures, 0x0Cu);
    EXPECT_EQ(widget->lostFeatures, 0x02u);
}

TEST(FileFormatBase, ExportSharesThePlaneAndTheMetadata)
{
    TestFormat format;
    // The 1 by 1 size is only part of the request and does not limit the 70 by 40 image exported
    // below.
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, TypeU8, ISize{1, 1}, 0, 0, QString());
    const PixelPlane image = planeWithAlpha<uint8_t>(RgbSet, TypeU8, 9, 100);
    MetaData::ptr_t metadata(new MetaData());
    format.ExportImage(options, image, cProfile::ptr_t(), metadata);
    EXPECT_EQ(options->metadata, metadata);
    EXPECT_EQ(options->plane.channels(), image.channels());
    // Compares tiles and not pixel values, so a deep copy of equal content would fail.
    EXPECT_EQ(options->plane.channel(ChannelRed)->tileAt(0), image.channel(ChannelRed)->tileAt(0));
}

TEST(FileFormatBase, PrepareWithLostAlphaOnlyFlattens)
{
    TestFormat format(0x1B);
    // The words say that alpha is present (4) and will be lost (2), which matches a format without
    // capability 4. Model and element type stay as they are.
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, TypeU8, ISize{1, 1}, 0x04, 0x02, QString());
    PixelPlane image = planeWithAlpha<uint8_t>(RgbSet, TypeU8, 200, 128);
    // Set on the plane itself, while the export receives a null profile; the prepared plane must
    // still carry this one.
    image.setProfile(builtIn("*sRGB"));
    format.ExportImage(options, image, cProfile::ptr_t(), MetaData::ptr_t());
    format.PrepareSaveImage(options);
    const PixelPlane& prepared = options->plane;
    EXPECT_EQ(prepared.channels(), RgbSet);
    EXPECT_EQ(prepared.colorType(), TypeU8);
    EXPECT_EQ(prepared.profile(), builtIn("*sRGB"));
    // Flattening blends over white: (200 * 128 + 255 * 127) / 255 is about 227.4, stored as 227.
    EXPECT_EQ(elementAt<uint8_t>(prepared, ChannelGreen, 3, 3), 227);
    // The exported image itself is untouched.
    EXPECT_TRUE(image.hasChannel(ChannelAlpha));
    // The record shares storage with the image, so flattening must write to separate data or this
    // would read 227.
    EXPECT_EQ(elementAt<uint8_t>(image, ChannelGreen, 3, 3), 200);
}

TEST(FileFormatBase, PrepareConvertsTheElementType)
{
    TestFormat format(0x1F);
    format.saveType = TypeU8;
    // Only the type loss 0x100 is set, not the alpha loss 2, so the alpha channel has to survive
    // the conversion.
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, TypeU16, ISize{1, 1}, 0x04, 0x100, QString());
    PixelPlane image = planeWithAlpha<uint16_t>(RgbSet, TypeU16, 65535, 65535);
    format.ExportImage(options, image, cProfile::ptr_t(), MetaData::ptr_t());
    format.PrepareSaveImage(options);
    const PixelPlane& prepared = options->plane;
    EXPECT_EQ(prepared.channels(), RgbAlphaSet);
    EXPECT_EQ(prepared.colorType(), TypeU8);
    // Conversion scales the full range: 65535 maps to 255, for colour and alpha alike.
    EXPECT_EQ(elementAt<uint8_t>(prepared, ChannelRed, 0, 0), 255);
    EXPECT_EQ(elementAt<uint8_t>(prepared, ChannelAlpha, 0, 0), 255);
}
