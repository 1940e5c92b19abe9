// The tag engine against an independent implementation: cjpeg makes JPEG files from pictures the
// test draws, exiftool writes EXIF and IPTC metadata into them and reads its own numbers back
// (-j -n); the blocks cut out of the APP1 and APP13 markers must read to the same values.

#include "formats/DataTree.h"
#include "formats/tags/TagsFileStruct.h"
#include "support/ChildProcess.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::Document::FileFormat;

namespace {

// Searches the executable path and gives an empty string when the program is not found, which
// SetUp turns into a failure with a hint.
std::string tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    return path.toStdString();
}

// A binary PPM of a gradient with a few stripes.
QByteArray drawPicture(int width, int height)
{
    // The header is followed by three bytes per pixel, red, green and blue, with 255 as the
    // maximum value.
    QByteArray ppm = "P6\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red stays below 255 because x is below width: at width 32 the last column gives 31 *
            // 255 / 32 = 247.
            ppm += char(x * 255 / width);
            // Stripes are four rows high: rows 0 to 3 get 40, rows 4 to 7 get 200.
            ppm += char((y / 4) % 2 ? 200 : 40);
            // Blue wraps past 255 when narrowed to a byte: in the 96 by 64 picture the last pixel
            // gives (95 + 63) * 3 = 474, stored as 218.
            ppm += char((x + y) * 3);
        }
    return ppm;
}

// googletest builds a new fixture object for each test, so each test works in its own temporary
// directory and the fixed file names cannot collide between tests.
class TagsOracle : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. A missing tool therefore fails the
    // test instead of skipping it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_exiftool = tool("exiftool");
        m_cjpeg = tool("cjpeg");
        ASSERT_FALSE(m_exiftool.empty()) << "exiftool missing: run scripts/install-deps.sh";
        ASSERT_FALSE(m_cjpeg.empty()) << "cjpeg missing: run scripts/install-deps.sh";
    }

    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Each call overwrites picture.ppm, and only the JPEG called name is meant to last, so one
    // test can make several pictures in a row.
    void makeJpeg(const char* name, int width, int height)
    {
        QFile ppm(m_dir.filePath("picture.ppm"));
        ASSERT_TRUE(ppm.open(QIODevice::WriteOnly));
        ppm.write(drawPicture(width, height));
        // Closing flushes the buffered pixels to disk, which has to happen before cjpeg opens the
        // file.
        ppm.close();
        const vftest::ChildResult r =
            vftest::runChild(m_cjpeg, {"-quality", "85", "-outfile", path(name), path("picture.ppm")});
        ASSERT_EQ(r.shellStatus(), 0) << r.err;
    }

    // The output comes back through a pointer because the ASSERT macros can only be used in
    // functions that return void.
    void exiftool(std::vector<std::string> args, std::string* out = nullptr)
    {
        const vftest::ChildResult r = vftest::runChild(m_exiftool, args);
        ASSERT_EQ(r.shellStatus(), 0) << r.err;
        if (out)
            *out = r.out;
    }

    // With -n the values come without print conversion, and -G1 puts the group before each tag
    // name, which gives keys such as "IFD0:Make". The JSON is an array with one object per file,
    // hence at(0). Output that does not parse ends as an empty object, which the callers' checks
    // on keys then reject.
    QJsonObject exiftoolNumbers(const char* name)
    {
        std::string out;
        exiftool({"-j", "-n", "-G1", path(name)}, &out);
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out));
        return doc.array().at(0).toObject();
    }

    // The payload of the first APPn marker whose data starts with the signature, and the file
    // position where the payload starts after the signature.
    QByteArray segment(const char* name, uint8_t marker, const QByteArray& signature, int* start = nullptr)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray jpeg = file.readAll();
        // Skips the two bytes of the start-of-image marker, which has no length field.
        int pos = 2;
        while (pos + 4 <= jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) {
            const uint8_t m = uint8_t(jpeg[pos + 1]);
            // The length is big-endian and counts its own two bytes but not the marker. A marker
            // at 2 with length 16 has 14 bytes of data at 6 to 19, and the next marker is at 2 + 2
            // + 16 = 20.
            const int length = (uint8_t(jpeg[pos + 2]) << 8) | uint8_t(jpeg[pos + 3]);
            const QByteArray data = jpeg.mid(pos + 4, length - 2);
            // The marker number alone is not enough, since APP1 can also carry XMP; the signature
            // tells the payloads apart.
            if (m == marker && data.startsWith(signature)) {
                if (start)
                    *start = pos + 4 + signature.size();
                return data.mid(signature.size());
            }
            // After start of scan comes compressed image data, which is not a chain of segments
            // with lengths, so the walk has to end here.
            if (m == 0xDA)
                break;
            pos += 2 + length;
        }
        // An unopened file and a segment that is not found both give an empty array, and start is
        // then left unchanged.
        return QByteArray();
    }

    QTemporaryDir m_dir;
    std::string m_exiftool;
    std::string m_cjpeg;
};

// The IPTC resource 0x0404 of a Photoshop APP13 payload.
QByteArray iptcResource(const QByteArray& app13)
{
    int pos = 0;
    // The smallest resource header takes 12 bytes: 4 for the signature, 2 for the id, 2 for an
    // empty padded name and 4 for the size.
    while (pos + 12 <= app13.size() && app13.mid(pos, 4) == "8BIM") {
        const int id = (uint8_t(app13[pos + 4]) << 8) | uint8_t(app13[pos + 5]);
        int namePos = pos + 6;
        int nameLength = uint8_t(app13[namePos]);
        // The name is a length byte and its characters, padded together to an even count. Length 0
        // takes 2 bytes, length 3 takes 4, and length 4 takes 6.
        int sizePos = namePos + ((nameLength + 2) & ~1);
        // The top byte is made unsigned before the shift by 24, because a value of 0x80 or more
        // would not fit a signed int.
        const int size = int(uint32_t(uint8_t(app13[sizePos])) << 24 | uint8_t(app13[sizePos + 1]) << 16 |
                             uint8_t(app13[sizePos + 2]) << 8 | uint8_t(app13[sizePos + 3]));
        if (id == 0x0404)
            return app13.mid(sizePos + 4, size);
        // Data of odd size is followed by a pad byte that the size does not count: size 5 moves on
        // by 6.
        pos = sizePos + 4 + ((size + 1) & ~1);
    }
    return QByteArray();
}

double number(const DataNodePtr& node, int index = 0)
{
    return node->GetValue(uint32_t(index)).toDouble();
}

// Byte arrays lose their trailing NULs and are read as UTF-8, so that padded or terminated values
// compare equal to exiftool's text. Other types use QVariant's own conversion.
QString text(const DataNodePtr& node)
{
    const QVariant v = node->GetValue(0);
    if (v.userType() == QMetaType::QByteArray) {
        QByteArray b = v.toByteArray();
        while (b.endsWith('\0'))
            b.chop(1);
        return QString::fromUtf8(b);
    }
    return v.toString();
}

// Adds up the degrees, minutes and seconds: 48, 8 and 15 give 48 + 8/60 + 15/3600 = 48.1375. The
// result has no sign; the hemisphere is in the separate Ref tag.
double degrees(const DataNodePtr& node)
{
    return number(node, 0) + number(node, 1) / 60 + number(node, 2) / 3600;
}

class TagsOracleExif : public TagsOracle, public ::testing::WithParamInterface<const char*> {};

// "II" is little-endian and "MM" big-endian TIFF data, so the same metadata is read through both
// byte orders.
INSTANTIATE_TEST_SUITE_P(ByteOrder, TagsOracleExif, ::testing::Values("II", "MM"));

TEST_P(TagsOracleExif, ExiftoolBlocksReadToExiftoolsNumbers)
{
    // The thumbnail file has to exist before exiftool runs, because the "<=" argument below reads
    // the tag's value from it.
    makeJpeg("thumb.jpg", 32, 24);
    makeJpeg("photo.jpg", 96, 64);
    // A "#" after a tag name makes exiftool take the raw number instead of its printed form, as in
    // Orientation#=6. With -overwrite_original it leaves no backup copy.
    exiftool({"-q", "-overwrite_original", std::string("-ExifByteOrder#=") + GetParam(),
              "-Make=Maker", "-Model=Model 1", "-Artist=\xC3\x84rger", "-Copyright=(c) Someone",
              "-ImageDescription=A picture", "-Software=Drawn by a test", "-XResolution=300",
              "-YResolution=240", "-ResolutionUnit#=3", "-Orientation#=6",
              "-ModifyDate=2024:01:31 10:15:30", "-ExposureTime=0.008", "-FNumber=5.6", "-ISO=400",
              "-ExposureCompensation=-0.7", "-FocalLength=35.5", "-DateTimeOriginal=2023:12:24 18:00:05",
              "-UserComment=a comment", "-GPSVersionID=2.3.0.0", "-GPSLatitude=48.1375",
              "-GPSLatitudeRef=N", "-GPSLongitude=11.575", "-GPSLongitudeRef=W", "-GPSAltitude=519.5",
              "-GPSAltitudeRef#=1", "-InteropIndex=R98", "-ThumbnailImage<=" + path("thumb.jpg"),
              path("photo.jpg")});
    const QJsonObject ex = exiftoolNumbers("photo.jpg");
    // Confirms that the requested byte order was really written; otherwise both parameters could
    // end up testing the same one.
    ASSERT_EQ(ex.value("File:ExifByteOrder").toString(), QString(GetParam()));

    int tiffStart = 0;
    // The explicit length 6 keeps the two NULs, at which a plain C string would end. What follows
    // the signature starts with the TIFF header, so the stream below reads from offset 0.
    const QByteArray block = segment("photo.jpg", 0xE1, QByteArray("Exif\0\0", 6), &tiffStart);
    ASSERT_FALSE(block.isEmpty());
    QBuffer buffer;
    buffer.setData(block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct stream(&buffer, 0);
    auto root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(stream.ReadIFDs(root));

    const ContainerNodePtr ifd0 = root->GetContainerByPath("TMP/IFD0");
    const ContainerNodePtr ifd1 = root->GetContainerByPath("TMP/IFD1");
    const ContainerNodePtr exif = root->GetContainer("EXIF");
    const ContainerNodePtr interop = exif->GetContainer("Interoperability");
    const ContainerNodePtr gps = root->GetContainer("GPS");

    struct Text {
        const char* key;
        ContainerNodePtr container;
        const char* name;
    };
    for (const Text& t : std::vector<Text>{{"IFD0:Make", ifd0, "Make"},
                                           {"IFD0:Model", ifd0, "Model"},
                                           {"IFD0:Artist", ifd0, "Artist"},
                                           {"IFD0:Copyright", ifd0, "Copyright"},
                                           {"IFD0:ImageDescription", ifd0, "ImageDescription"},
                                           {"IFD0:Software", ifd0, "Software"},
                                           {"ExifIFD:UserComment", exif, "UserComment"},
                                           {"ExifIFD:ExifVersion", exif, "ExifVersion"},
                                           {"InteropIFD:InteropIndex", interop, "InteroperabilityIndex"},
                                           {"InteropIFD:InteropVersion", interop, "InteroperabilityVersion"},
                                           {"GPS:GPSLatitudeRef", gps, "GPSLatitudeRef"},
                                           {"GPS:GPSLongitudeRef", gps, "GPSLongitudeRef"}}) {
        // A missing key would otherwise compare as an empty string and hide that exiftool reported
        // nothing.
        ASSERT_TRUE(ex.contains(t.key)) << t.key;
        // Going through QVariant turns both JSON strings and JSON numbers into text;
        // QJsonValue::toString would give an empty string for a number.
        EXPECT_EQ(text(t.container->GetData(t.name)), ex.value(t.key).toVariant().toString()) << t.key;
    }

    struct Number {
        const char* key;
        ContainerNodePtr container;
        const char* name;
    };
    // Some of these tags, such as YCbCrPositioning and ColorSpace, are not among the arguments
    // above; exiftool adds them itself when it creates the directories.
    for (const Number& n : std::vector<Number>{{"IFD0:XResolution", ifd0, "XResolution"},
                                               {"IFD0:YResolution", ifd0, "YResolution"},
                                               {"IFD0:ResolutionUnit", ifd0, "ResolutionUnit"},
                                               {"IFD0:Orientation", ifd0, "Orientation"},
                                               {"IFD0:YCbCrPositioning", ifd0, "YCbCrPositioning"},
                                               {"ExifIFD:ExposureTime", exif, "ExposureTime"},
                                               {"ExifIFD:FNumber", exif, "FNumber"},
                                               {"ExifIFD:ISO", exif, "ISOSpeedRatings"},
                                               {"ExifIFD:ExposureCompensation", exif, "ExposureBiasValue"},
                                               {"ExifIFD:FocalLength", exif, "FocalLength"},
                                               {"ExifIFD:ColorSpace", exif, "ColorSpace"},
                                               {"GPS:GPSAltitude", gps, "GPSAltitude"},
                                               {"GPS:GPSAltitudeRef", gps, "GPSAltitudeRef"},
                                               {"IFD1:Compression", ifd1, "Compression"},
                                               {"IFD1:XResolution", ifd1, "XResolution"},
                                               {"IFD1:ThumbnailLength", ifd1, "JPEGInterchangeFormatLength"}}) {
        ASSERT_TRUE(ex.contains(n.key)) << n.key;
        const DataNodePtr node = n.container->GetData(n.name);
        double ours = number(node);
        // Converting a byte array to double would parse it as digits, so the raw byte 1 of
        // GPSAltitudeRef would read as 0. The byte's own value is taken instead.
        if (node->GetValue(0).userType() == QMetaType::QByteArray) // a BYTE value
            ours = uint8_t(node->GetValue(0).toByteArray().at(0));
        EXPECT_NEAR(ours, ex.value(n.key).toDouble(), 1e-9) << n.key;
    }

    EXPECT_NEAR(degrees(gps->GetData("GPSLatitude")), ex.value("GPS:GPSLatitude").toDouble(), 1e-9);
    // Both sides are positive although the reference is W, since the GPS group holds the stored
    // value without a sign.
    EXPECT_NEAR(degrees(gps->GetData("GPSLongitude")), ex.value("GPS:GPSLongitude").toDouble(), 1e-9);
    // exiftool separates the four version bytes with spaces under -n, while GetString uses dots.
    EXPECT_EQ(gps->GetData("GPSVersionID")->GetString(0).replace('.', ' '),
              ex.value("GPS:GPSVersionID").toString());

    const QString format = QStringLiteral("yyyy:MM:dd HH:mm:ss");
    EXPECT_EQ(ifd0->GetData("DateTime")->GetValue(0).toDateTime().toString(format),
              ex.value("IFD0:ModifyDate").toString());
    EXPECT_EQ(exif->GetData("DateTimeOriginal")->GetValue(0).toDateTime().toString(format),
              ex.value("ExifIFD:DateTimeOriginal").toString());

    // The thumbnail: exiftool's offset counts from the file start, ours from the TIFF header.
    EXPECT_EQ(ifd1->GetData("JPEGInterchangeFormat")->GetUInt(0) + uint32_t(tiffStart),
              uint32_t(ex.value("IFD1:ThumbnailOffset").toInt()));
    std::string thumb;
    exiftool({"-b", "-ThumbnailImage", path("photo.jpg")}, &thumb);
    EXPECT_EQ(ifd1->GetData("JPEGInterchangeFormatArray")->GetValue(0).toByteArray(),
              QByteArray::fromStdString(thumb));
    // Without this check, two empty thumbnails would compare equal and pass.
    EXPECT_FALSE(thumb.empty());
}

TEST_F(TagsOracle, ExiftoolIptcReadsToExiftoolsValues)
{
    makeJpeg("photo.jpg", 40, 30);
    // Repeating Keywords adds one list entry each time. The UTF8 character set is declared so that
    // the accented names are stored as UTF-8.
    exiftool({"-q", "-overwrite_original", "-IPTC:CodedCharacterSet=UTF8", "-IPTC:Keywords=alpha",
              "-IPTC:Keywords=b\xC3\xA9ta", "-IPTC:Keywords=gamma", "-IPTC:By-line=Ann Author",
              "-IPTC:ObjectName=\xC3\x84pfel", "-IPTC:City=Z\xC3\xBCrich", "-IPTC:DateCreated=2024:01:31",
              "-IPTC:TimeCreated=10:15:30+01:00", "-IPTC:Caption-Abstract=Line one", path("photo.jpg")});
    const QJsonObject ex = exiftoolNumbers("photo.jpg");
    // Two wrappers come off here: the APP13 signature, 14 bytes with its NUL, and then the
    // Photoshop resource around the IPTC records.
    const QByteArray block =
        iptcResource(segment("photo.jpg", 0xED, QByteArray("Photoshop 3.0\0", 14)));
    ASSERT_FALSE(block.isEmpty());
    auto root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(TagsFileStruct::ReadIPTC(root, block));
    const ContainerNodePtr iptc = root->GetContainer("IPTC");

    QStringList keywords;
    const DataNodePtr stored = iptc->GetData("Keywords");
    for (const QVariant& v : stored->Values())
        keywords << v.toString();
    QStringList theirs;
    for (const QJsonValue& v : ex.value("IPTC:Keywords").toArray())
        theirs << v.toString();
    // List comparison also checks the order, so the repeated records must be kept as they were
    // written.
    EXPECT_EQ(keywords, theirs);
    // The fixed count rules out a match between two empty lists.
    EXPECT_EQ(keywords.size(), 3);

    // The two sides name some fields differently: By-line is stored as Creator, and
    // Caption-Abstract as Caption.
    for (const auto& pair : std::vector<std::pair<const char*, const char*>>{
             {"IPTC:By-line", "Creator"}, {"IPTC:ObjectName", "ObjectName"}, {"IPTC:City", "City"},
             {"IPTC:Caption-Abstract", "Caption"}}) {
        EXPECT_EQ(iptc->GetData(pair.second)->GetString(0), ex.value(pair.first).toString()) << pair.first;
    }
    // Neither record version is set by the arguments above; exiftool writes them along with the
    // records.
    EXPECT_EQ(iptc->GetData("RecordVersion")->GetInt(0), ex.value("IPTC:ApplicationRecordVersion").toInt());
    EXPECT_EQ(iptc->GetData("ModelVersion")->GetInt(0), ex.value("IPTC:EnvelopeRecordVersion").toInt());
    // Compared as bytes, because under -n exiftool gives the raw escape sequence rather than the
    // name UTF8.
    EXPECT_EQ(iptc->GetData("CodeCharacterSet")->GetValue(0).toByteArray(),
              ex.value("IPTC:CodedCharacterSet").toString().toLatin1());
    EXPECT_EQ(iptc->GetData("DateCreated")->GetValue(0).toDate().toString("yyyy:MM:dd"),
              ex.value("IPTC:DateCreated").toString());
    // The zone is dropped on reading.
    EXPECT_EQ(iptc->GetData("TimeCreated")->GetValue(0).toTime().toString("HH:mm:ss"),
              ex.value("IPTC:TimeCreated").toString().left(8));
}

} // namespace
