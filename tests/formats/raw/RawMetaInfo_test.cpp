// A RAW file's metadata without its pixels: the tree of LibRaw's lens, standard, XMP, GPS and
// EXIF data and the development parameters, read from DNG fixtures that tests/support/make_dng.py
// writes, compared with what the script wrote, with the fields of a LibRaw processor of the
// test's own and with LibRaw's own raw-identify.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawMetaInfo.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <libraw/libraw.h>

#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QVariantList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// Short names for Qt's type ids keep the table in layout() readable. None is the type of an
// invalid QVariant, which is what DateTime holds: the key exists and has one value, but that value
// is empty.
constexpr int Text = QMetaType::QString;
constexpr int Float = QMetaType::Float;
constexpr int Double = QMetaType::Double;
constexpr int Int = QMetaType::Int;
constexpr int UInt = QMetaType::UInt;
constexpr int S64 = QMetaType::LongLong;
constexpr int U64 = QMetaType::ULongLong;
constexpr int None = QMetaType::UnknownType;

struct Key {
    const char* name;
    int type;
};

// One expected container. An empty path means the root, and the order of children and keys is part
// of the expectation because the test compares them by index.
struct Container {
    const char* path;
    std::vector<const char*> children;
    std::vector<Key> keys;
};

// Every container the tree gets, its children and its keys in order, with their types.
const std::vector<Container>& layout()
{
    // Built once, on the first call, and then shared by reference. The name "gpstimestamp " ends
    // in a space that belongs to it, both as a child of GPS and in its own path, so trimming it
    // would break the lookup.
    static const std::vector<Container> containers = {
        {"", {"TMP", "STD", "XMP", "GPS", "EXIF"}, {}},
        {"TMP", {"LensInfo"}, {}},
        {"TMP/LensInfo",
         {"dng", "makernotes", "nikon"},
         {{"EXIF_MaxAp", Float},
          {"FocalLengthIn35mmFormat", Int},
          {"InternalLensSerial", Text},
          {"Lens", Text},
          {"LensMake", Text},
          {"LensSerial", Text},
          {"MaxAp4MaxFocal", Float},
          {"MaxAp4MinFocal", Float},
          {"MaxFocal", Float},
          {"MinFocal", Float}}},
        {"TMP/LensInfo/dng",
         {},
         {{"MaxAp4MaxFocal", Float}, {"MaxAp4MinFocal", Float}, {"MaxFocal", Float}, {"MinFocal", Float}}},
        {"TMP/LensInfo/makernotes",
         {},
         {{"Adapter", Text},
          {"AdapterID", U64},
          {"Attachment", Text},
          {"AttachmentID", U64},
          {"body", Text},
          {"CameraFormat", Int},
          {"CameraMount", Int},
          {"CamID", U64},
          {"CurAp", Float},
          {"CurFocal", Float},
          {"FocalLengthIn35mmFormat", Float},
          {"FocalType", Int},
          {"FocalUnits", Int},
          {"FocusRangeIndex", Float},
          {"Lens", Text},
          {"LensFeatures_pre", Text},
          {"LensFeatures_suf", Text},
          {"LensFormat", Int},
          {"LensFStops", Float},
          {"LensID", U64},
          {"LensMount", Int},
          {"MaxAp", Float},
          {"MaxAp4CurFocal", Float},
          {"MaxAp4MaxFocal", Float},
          {"MaxAp4MinFocal", Float},
          {"MaxFocal", Float},
          {"MinAp", Float},
          {"MinAp4CurFocal", Float},
          {"MinAp4MaxFocal", Float},
          {"MinAp4MinFocal", Float},
          {"MinFocal", Float},
          {"MinFocusDistance", Float},
          {"Teleconverter", Text},
          {"TeleconverterID", U64}}},
        {"TMP/LensInfo/nikon",
         {},
         {{"EffectiveMaxAp", Float},
          {"LensFStops", Int},
          {"LensIDNumber", Int},
          {"LensType", Int},
          {"MCUVersion", Int}}},
        {"STD",
         {},
         {{"Author", Text},
          {"Software", Text},
          {"Comment", Text},
          {"CreationDate", S64},
          {"DateTime", None},
          {"Width", Int},
          {"Height", Int},
          {"Make", Text},
          {"Model", Text}}},
        {"XMP", {}, {{"XMLPacket", Text}}},
        {"GPS",
         {"Longitude", "Latitude", "gpstimestamp "},
         {{"altitude", Float},
          {"altref", Int},
          {"latref", Int},
          {"longref", Int},
          {"gpsstatus", Int},
          {"gpsparsed", Int}}},
        {"GPS/Longitude", {}, {{"Deg", Float}, {"min", Float}, {"sec", Float}}},
        {"GPS/Latitude", {}, {{"Deg", Float}, {"min", Float}, {"sec", Float}}},
        {"GPS/gpstimestamp ", {}, {{"Deg", Float}, {"min", Float}, {"sec", Float}}},
        {"EXIF",
         {},
         {{"ExifColorSpace", Int},
          {"UniqueCameraModel", Text},
          {"LocalizedCameraModel", Text},
          {"iso_speed", Float},
          {"shutter", Float},
          {"aperture", Float},
          {"focal_len", Float},
          {"timestamp", S64},
          {"shot_order", UInt},
          {"desc", Text},
          {"artist", Text},
          {"width", Int},
          {"height", Int},
          {"flip", Int},
          {"pixel_aspect", Double},
          {"make", Text},
          {"model", Text},
          {"maker_index", UInt},
          {"normalized_make", Text},
          {"normalized_model", Text},
          {"software", Text},
          {"dng_version", UInt},
          {"colors", Int}}},
    };
    return containers;
}

// Opens a fixture and fills a new tree from it. The processor is handed back through keep, so the
// caller can compare the tree with LibRaw's own fields; references into it last only as long as
// that pointer holds it.
ContainerNodePtr treeOf(const char* name, std::unique_ptr<vftest::DngProcessor>& keep)
{
    keep = std::make_unique<vftest::DngProcessor>(name);
    // The tree is made first and then passed to FillMetaInfo, which puts the values into it.
    ContainerNodePtr tree = makeMetaTree();
    FillMetaInfo(tree, *keep->raw);
    return tree;
}

// Reads the single value of a key, with an empty path meaning the root. The nodes found are used
// without a null check, so path and key must be ones that layout() lists.
QVariant value(const ContainerNodePtr& tree, const char* path, const char* key)
{
    const ContainerNodePtr c = path[0] ? tree->GetContainerByPath(path) : tree;
    const DataNodePtr d = c->GetData(key);
    EXPECT_EQ(d->ValueCount(), 1u) << path << "/" << key;
    return d->GetValue(0);
}

// What one LoadMetaInfo call leaves behind: its result, the metadata it wrote to and the lines it
// logged in the "default" category.
struct Loaded {
    bool ok = false;
    MetaData::ptr_t metadata;
    QStringList defaultLog;
};

// Runs the whole format class on a fixture, where treeOf() calls only the tree filler. The keep
// flag goes to setKeepRawData, and the tests below show that it decides which development
// parameters are recorded.
Loaded loadMeta(const char* name, bool keep)
{
    Loaded out;
    FileFormatLibRaw format;
    format.setKeepRawData(keep);
    // The file is passed on without being opened here, so LoadMetaInfo has to cope with a closed
    // device.
    QFile file(vftest::dngFixtures().path(name));
    out.metadata = new MetaData;
    // An entry written before the load shows whether loading adds to the existing sections or
    // replaces them.
    out.metadata->GetSection("/STD")->SetValue("Title", QStringLiteral("kept"));
    // The capture starts after the setup and right before the load, so that the lines it holds
    // belong to the load.
    vftest::CriticalLogCapture log("default");
    out.ok = format.LoadMetaInfo(&file, out.metadata);
    out.defaultLog = log.lines();
    return out;
}

// A missing section is reported as a failure and gives an invalid QVariant, so the test goes on to
// its other entries instead of dereferencing an empty pointer.
QVariant entry(const MetaData::ptr_t& m, const char* path, const char* key)
{
    const MetaDataSection::ptr_t& section = m->FindSection(path);
    EXPECT_TRUE(section) << path;
    return section ? section->GetValue(key) : QVariant();
}

} // namespace

TEST(RawMetaInfo, EveryContainerAndKeyInOrderWithItsType)
{
    // The four fixtures differ in content and colour layout, yet must give the same tree. A file
    // without GPS data still has the GPS containers and keys.
    for (const char* name : {"described.dng", "bayer.dng", "gmcy.dng", "linear-rgb.dng"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<vftest::DngProcessor> p;
        const ContainerNodePtr tree = treeOf(name, p);
        for (const Container& c : layout()) {
            SCOPED_TRACE(c.path);
            const ContainerNodePtr node = c.path[0] ? tree->GetContainerByPath(c.path) : tree;
            // The sizes are asserted before the loops because the loops index the node's lists by
            // the expected count; a shorter list would be read past its end.
            ASSERT_EQ(node->Children().size(), c.children.size());
            for (size_t i = 0; i < c.children.size(); ++i)
                EXPECT_EQ(node->Children()[i]->Name(), c.children[i]);
            ASSERT_EQ(node->Data().size(), c.keys.size());
            for (size_t i = 0; i < c.keys.size(); ++i) {
                const DataNode& d = *node->Data()[i];
                EXPECT_EQ(d.Name(), c.keys[i].name);
                // This has to stop the test on failure, since the next line reads value 0.
                ASSERT_EQ(d.ValueCount(), 1u) << c.keys[i].name;
                EXPECT_EQ(int(d.GetValue(0).userType()), c.keys[i].type) << c.keys[i].name;
            }
        }
    }
}

TEST(RawMetaInfo, ValuesOfTheDescribedFileAgainstTheScriptAndLibRaw)
{
    std::unique_ptr<vftest::DngProcessor> p;
    const ContainerNodePtr tree = treeOf("described.dng", p);
    // A reference into the processor held by p, so p must stay alive until the last comparison.
    const libraw_data_t& d = p->raw->imgdata;
    // Some expected values are written out as the script put them into the file, others are taken
    // from LibRaw's fields. The casts choose the QVariant type that the tree stores, such as
    // qlonglong for the timestamp. The GPS references are kept as character codes, so 'N' is
    // expected as the integer 78.
    const struct Case {
        const char* path;
        const char* key;
        QVariant want;
    } cases[] = {
        {"STD", "Author", QStringLiteral("Ana Artist")},
        {"STD", "Software", QStringLiteral("make_dng 2")},
        {"STD", "Comment", QStringLiteral("A described test shot")},
        {"STD", "CreationDate", qlonglong(d.other.timestamp)},
        {"STD", "DateTime", QVariant()},
        {"STD", "Width", 64},
        {"STD", "Height", 48},
        {"STD", "Make", QStringLiteral("Vestiform")},
        {"STD", "Model", QString::fromLatin1(d.idata.model)},
        {"XMP", "XMLPacket", QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>")},
        {"GPS/Longitude", "Deg", 2.0f},
        {"GPS/Longitude", "min", 21.0f},
        {"GPS/Longitude", "sec", 7.2f},
        {"GPS/Latitude", "Deg", 48.0f},
        {"GPS/Latitude", "sec", 24.24f},
        {"GPS/gpstimestamp ", "Deg", 7.0f},
        {"GPS/gpstimestamp ", "sec", 9.0f},
        {"GPS", "altitude", 35.0f},
        {"GPS", "altref", 0},
        {"GPS", "latref", int('N')},
        {"GPS", "longref", int('E')},
        {"GPS", "gpsstatus", int('A')},
        {"GPS", "gpsparsed", 1},
        {"EXIF", "iso_speed", 400.0f},
        {"EXIF", "shutter", 1.0f / 125.0f},
        {"EXIF", "aperture", 2.8f},
        {"EXIF", "focal_len", 35.0f},
        {"EXIF", "timestamp", qlonglong(d.other.timestamp)},
        {"EXIF", "desc", QStringLiteral("A described test shot")},
        {"EXIF", "artist", QStringLiteral("Ana Artist")},
        {"EXIF", "width", 64},
        {"EXIF", "height", 48},
        {"EXIF", "flip", 0},
        {"EXIF", "pixel_aspect", 1.0},
        {"EXIF", "make", QStringLiteral("Vestiform")},
        {"EXIF", "software", QStringLiteral("make_dng 2")},
        {"EXIF", "dng_version", uint(0x01040000)},
        {"EXIF", "colors", 3},
        {"EXIF", "UniqueCameraModel", QStringLiteral("Vestiform Test exr")},
        {"EXIF", "ExifColorSpace", d.color.ExifColorSpace},
        {"EXIF", "normalized_model", QString::fromLatin1(d.idata.normalized_model)},
        {"EXIF", "maker_index", uint(d.idata.maker_index)},
        {"TMP/LensInfo/makernotes", "CurFocal", d.lens.makernotes.CurFocal},
        {"TMP/LensInfo/makernotes", "CamID", qulonglong(d.lens.makernotes.CamID)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(tree, c.path, c.key), c.want) << c.path << "/" << c.key;
    // The timestamp cases above take their expected value from LibRaw as well, so they would also
    // pass if no date had been read and both sides were 0. This check rules that out.
    EXPECT_GT(d.other.timestamp, 0);
    EXPECT_TRUE(QString::fromLatin1(d.idata.model).endsWith("exr"));

    // LibRaw's own program reads the same shot.
    const auto identify =
        vftest::runChild("/usr/bin/raw-identify", {"-v", vftest::dngFixtures().dir() + "/described.dng"});
    ASSERT_EQ(identify.exitCode, 0) << identify.err;
    const QString out = QString::fromStdString(identify.out);
    // Each pattern captures one field of the program's text in its first group. The wanted string
    // is formatted the way the program prints it: the aperture 2.8 becomes "2.8" and the focal
    // length 35 becomes "35.0", both with one decimal, while the ISO speed 400 has none.
    const struct Line {
        const char* pattern;
        QString want;
    } lines[] = {
        {"Camera: (.+) ID:", "Vestiform " + value(tree, "STD", "Model").toString()},
        {"Owner: (.+)\\n", value(tree, "STD", "Author").toString()},
        {"ISO speed: (\\d+)", QString::number(value(tree, "EXIF", "iso_speed").toFloat())},
        {"Aperture: f/([\\d.]+)", QString::number(value(tree, "EXIF", "aperture").toFloat(), 'f', 1)},
        {"Focal length: ([\\d.]+) mm", QString::number(value(tree, "EXIF", "focal_len").toFloat(), 'f', 1)},
    };
    for (const Line& l : lines) {
        const auto match = QRegularExpression(l.pattern).match(out);
        // Without a match captured(1) would be an empty string, and the comparison would hide that
        // the line is missing from the output.
        ASSERT_TRUE(match.hasMatch()) << l.pattern;
        // The greedy group can take in spaces that pad the field, hence the trimming.
        EXPECT_EQ(match.captured(1).trimmed(), l.want) << l.pattern;
    }
}

TEST(RawMetaInfo, AFileWithoutGpsOrXmp)
{
    std::unique_ptr<vftest::DngProcessor> p;
    const ContainerNodePtr tree = treeOf("bayer.dng", p);
    // Missing coordinates are stored as 0 and not left out, so a reader can't tell them from a
    // real position at 0 by these values alone; gpsparsed, checked below, makes the difference.
    for (const char* path : {"GPS/Longitude", "GPS/Latitude", "GPS/gpstimestamp "})
        for (const char* key : {"Deg", "min", "sec"})
            EXPECT_EQ(value(tree, path, key), QVariant(0.0f)) << path << key;
    EXPECT_EQ(value(tree, "GPS", "gpsparsed"), QVariant(0));
    const QVariant packet = value(tree, "XMP", "XMLPacket");
    // The type is checked as well, because toString() on an invalid QVariant is empty too. The key
    // must hold a real, empty string.
    EXPECT_EQ(int(packet.userType()), Text);
    EXPECT_TRUE(packet.toString().isEmpty());
}

TEST(RawMetaInfo, TextsAndPacketsAreReadWithinTheirBounds)
{
    // No file is opened. The processor only supplies the data structure, whose fields are set by
    // hand to values that a file would rarely give.
    auto processor = std::make_unique<LibRaw>(0);
    libraw_data_t& d = processor->imgdata;
    // The arrays are filled to the last byte and have no terminating zero. A plain C string read
    // would run on into the neighbouring fields, so the reader must stop at the array size, and
    // the expected strings are exactly that long.
    std::memset(d.idata.make, 'M', sizeof d.idata.make);
    std::memset(d.lens.Lens, 'L', sizeof d.lens.Lens);
    std::memset(d.lens.makernotes.body, 'b', sizeof d.lens.makernotes.body);
    char packet[] = "<x/>trailing";
    d.idata.xmpdata = packet;
    // The packet has 12 characters but a stated length of 4, so only "<x/>" may be read. The
    // length decides, not the terminating zero.
    d.idata.xmplen = 4;
    ContainerNodePtr tree = makeMetaTree();
    FillMetaInfo(tree, *processor);
    EXPECT_EQ(value(tree, "STD", "Make").toString(), QString(int(sizeof d.idata.make), 'M'));
    EXPECT_EQ(value(tree, "TMP/LensInfo", "Lens").toString(), QString(int(sizeof d.lens.Lens), 'L'));
    EXPECT_EQ(value(tree, "TMP/LensInfo/makernotes", "body").toString(), QString(64, 'b'));
    EXPECT_EQ(value(tree, "XMP", "XMLPacket").toString(), "<x/>");
    // The opposite case: a length of 100 with no data. The pointer must be checked before the
    // length is used, and the result is an empty text.
    d.idata.xmpdata = nullptr;
    d.idata.xmplen = 100;
    // A new tree keeps the values of the first fill from being mistaken for those of the second.
    tree = makeMetaTree();
    FillMetaInfo(tree, *processor);
    EXPECT_TRUE(value(tree, "XMP", "XMLPacket").toString().isEmpty());
    d.idata.xmpdata = nullptr; // the processor must not free the test's packet
    d.idata.xmplen = 0;
}

TEST(RawMetaInfo, LoadMetaInfoRecordsTheCameraDataWithoutAWhitePoint)
{
    // A second, independent reading of the same file supplies the expected numbers. camMul points
    // into it, so p has to outlive the comparisons.
    vftest::DngProcessor p("described.dng");
    const float* camMul = p.raw->imgdata.color.cam_mul;
    const Loaded plain = loadMeta("described.dng", false);
    ASSERT_TRUE(plain.ok);
    const MetaData::ptr_t& m = plain.metadata;
    // The title set by loadMeta() before the load is still there, so the tree's STD values were
    // merged into the existing section.
    EXPECT_EQ(entry(m, "/STD", "Title"), QStringLiteral("kept"));
    EXPECT_EQ(entry(m, "/STD", "Author"), QStringLiteral("Ana Artist"));
    EXPECT_EQ(entry(m, "/EXIF", "colors"), QVariant(3));
    EXPECT_EQ(entry(m, "/TMP/LensInfo/nikon", "LensType"), QVariant(0));
    // The development parameters are stored under /TMP/FILTER_Raw. A matrix takes two keys: a flat
    // list of its values and a "_Size" list with rows and then columns, so a 3 x 3 matrix gives
    // nine values. Orientation is 0 here although a newly constructed record has 1, so the load
    // did set it.
    const struct Case {
        const char* key;
        QVariant want;
    } cases[] = {
        {"Type", QStringLiteral("Zenfa::Document::Filters::PostProcessing")},
        {"Orientation", 0},
        {"BitsPerSample", 16u},
        {"WhiteBalance0", camMul[0]},
        {"WhiteBalance1", camMul[1]},
        {"WhiteBalance2", camMul[2]},
        {"WhiteBalance3", camMul[3]},
        {"ExposureTime", 1.0f / 125.0f},
        {"ColorTempAsShot", 0},
        {"TintAsShot", 0},
        {"ISO", 400u},
        {"FocalLength", 35.0f},
        {"ApertureValue", 2.8f},
        {"FNumber", 35.0f / 2.8f},
        {"Make", QStringLiteral("Vestiform")},
        {"Model", QString::fromLatin1(p.raw->imgdata.idata.model)},
        {"ShutterCount", 1u},
        {"DefaultCropOrigin", QVariantList{uint(p.raw->imgdata.color.dng_levels.default_crop[0]),
                                           uint(p.raw->imgdata.color.dng_levels.default_crop[1])}},
        {"CameraToPCS_Size", QVariantList{3, 3}},
        {"CameraToPCS",
         QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}, // LibRaw has no matrix here
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry(m, "/TMP/FILTER_Raw", c.key), c.want) << c.key;
    // A neutral of 0.5 gives the multiplier 1 / 0.5 = 2. Fixing one absolute number keeps the
    // WhiteBalance cases from passing with zeros on both sides.
    EXPECT_EQ(camMul[0], 2.0f); // the as-shot neutral's inverse
    // When the raw data is not kept these keys are missing altogether, so a reader must test for
    // them with HasKey and not expect a zero or an empty list.
    for (const char* absent :
         {"ToneCurve", "ColorMatrix1", "Temperature1", "ColorTempAuto", "TintAuto", "CFAPattern"})
        EXPECT_FALSE(m->FindSection("/TMP/FILTER_Raw")->HasKey(absent)) << absent;
    // The whole log is compared, so one additional line fails the test. The message also shows
    // that the extended fill ran in this load, even though ColorMatrix1 was not recorded.
    EXPECT_EQ(plain.defaultLog,
              QStringList{"FillCameraSensorWithExtendedData: empty ColorMatrix, use default"});

    const Loaded full = loadMeta("described.dng", true);
    ASSERT_TRUE(full.ok);
    // The list has one value for each of the table's 4096 counted intervals; the two additional
    // entries that the table stores at its end are not written out.
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "ToneCurve").toList().size(), 4096);
    // LibRaw has no colour matrix for this file, so the identity that the log message calls the
    // default is recorded, row after row. The two temperatures below have likewise replaced the
    // 5000 that a new record starts with.
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "ColorMatrix1"),
              (QVariantList{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "Temperature1"), QVariant(2850.0));
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "Temperature2"), QVariant(7500.0));
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "ColorTempAuto"), QVariant(0));
    EXPECT_EQ(entry(full.metadata, "/TMP/FILTER_Raw", "TintAuto"), QVariant(0));

    const Loaded gmcy = loadMeta("gmcy.dng", false);
    ASSERT_TRUE(gmcy.ok);
    // Four colours need four rows, one for each camera channel, while the three columns stay the
    // same.
    EXPECT_EQ(entry(gmcy.metadata, "/TMP/FILTER_Raw", "CameraToPCS_Size"), (QVariantList{4, 3}));
    EXPECT_EQ(entry(gmcy.metadata, "/EXIF", "colors"), QVariant(4));
    // For these layouts only the success of the load is required; what the sensor fill makes of
    // most of them is checked in the next test.
    for (const char* name : {"xtrans.dng", "linear-rgb.dng", "linear-mono.dng", "jpeg-preview.dng"})
        EXPECT_TRUE(loadMeta(name, true).ok) << name;
}

TEST(RawMetaInfo, CameraDataOfTheFixtures)
{
    using Zenfa::DataStorage::RawImageRecord;
    // Each check receives the filled record together with the LibRaw data it was filled from, so
    // it can test a flag and also the input that led to it.
    const struct Case {
        const char* name;
        std::function<void(const RawImageRecord&, const libraw_data_t&)> check;
    } cases[] = {
        {"described.dng",
         [](const RawImageRecord& r, const libraw_data_t& d) {
             EXPECT_TRUE(r.IsExr);
             EXPECT_EQ(std::vector<uint16_t>(r.BlackLevels.begin(), r.BlackLevels.end()),
                       (std::vector<uint16_t>{100, 101, 102}));
             EXPECT_EQ(d.color.cblack[9], 103u);
             EXPECT_EQ(r.BaselineExposure, -0.5);
             EXPECT_EQ(r.ISO, 400u);
             EXPECT_EQ(r.Artist, "Ana Artist");
             EXPECT_FLOAT_EQ(r.FNumber, 12.5f);
             // LibRaw holds these matrices as floats and the record as doubles. The expected
             // values are therefore floats widened to double: double(0.6f) is about 0.60000002 and
             // does not equal 0.6.
             const float forward1[9] = {0.6f, 0.3f, 0.05f, 0.25f, 0.7f, 0.05f, 0.0f, 0.1f, 0.75f};
             const float calibration2[9] = {1.05f, 0, 0, 0, 1.0f, 0, 0, 0, 0.95f};
             for (int i = 0; i < 9; ++i) {
                 EXPECT_EQ(r.ForwardMatrix1.data()[i], double(forward1[i])) << i;
                 EXPECT_EQ(r.CameraCalibration2.data()[i], double(calibration2[i])) << i;
             }
             EXPECT_EQ(r.ForwardMatrix2.at(2, 0), double(0.01f));
             EXPECT_EQ(r.AnalogBalance.at(2, 0), 1.0);
         }},
        {"bayer.dng",
         [](const RawImageRecord& r, const libraw_data_t&) {
             EXPECT_FALSE(r.IsExr);
             EXPECT_TRUE(r.BlackLevels.empty());
             EXPECT_EQ(r.ColorMatrix1.at(1, 1), 1.0); // the identity in place of LibRaw's zeros
             EXPECT_EQ(r.CameraToPCS.rows(), 3);
             // Unlike ColorMatrix1, this matrix gets no identity in place of missing data: it has
             // its full size but holds zeros.
             EXPECT_EQ(r.CameraToPCS.at(1, 1), 0.0);
         }},
        {"gmcy.dng",
         [](const RawImageRecord& r, const libraw_data_t& d) {
             // Confirms that LibRaw itself reports these four colours, so a failure of the
             // following lines points at the fill and not at the fixture.
             EXPECT_EQ(std::string(d.idata.cdesc), "GMCY");
             EXPECT_TRUE(r.IsGmcy);
             EXPECT_EQ(r.ColorCount, 4u);
             EXPECT_EQ(r.CameraToPCS.rows(), 4);
         }},
        {"xtrans.dng",
         [](const RawImageRecord& r, const libraw_data_t&) {
             EXPECT_TRUE(r.IsXTrans);
             EXPECT_FALSE(r.IsFullColor);
         }},
        {"linear-rgb.dng",
         [](const RawImageRecord& r, const libraw_data_t& d) {
             EXPECT_TRUE(r.IsFullColor);
             // For this file LibRaw delivers the pixels as a four-component image instead of a
             // mosaic, which agrees with the flag above.
             EXPECT_NE(d.rawdata.color4_image, nullptr);
         }},
        {"linear-mono.dng",
         [](const RawImageRecord& r, const libraw_data_t&) {
             EXPECT_TRUE(r.IsMonochrome);
             EXPECT_EQ(r.ColorMatrix2.at(2, 2), 1.0);
             // For a monochrome file the matrix stays at the 0 x 0 it was constructed with, while
             // ColorMatrix2 still gets the identity.
             EXPECT_EQ(r.CameraToPCS.rows(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::DngProcessor p(c.name);
        // Each fixture starts with a new record, because flags or lists left from the one before
        // could satisfy a check by accident.
        RawImageRecord r;
        Zenfa::DataStorage::FillCameraSensor(r, *p.raw);
        // The extended fill works on the record that the sensor fill has already been through, and
        // the checks describe the state after both.
        Zenfa::DataStorage::FillCameraSensorWithExtendedData(r, *p.raw);
        c.check(r, p.raw->imgdata);
    }
}
