/*
 * Tests the compressing device and the PDF writer directly, down to single bytes, on devices held
 * in memory. A page goes through BeginPage, optional SetUserUnit, AddImage and EndPage; the page
 * tree, cross-reference table and trailer follow when the writer finishes or is destroyed.
 * Expected files are built by hand with offsets that depend on the compressed size, and image
 * streams are cut out and inflated with zlib for comparison. A recording device supplies refused
 * writes and very large file positions.
 */
#include "formats/pdf/FlateEncode.h"
#include "formats/pdf/PdfDocumentWriter.h"

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Records the size of every write and takes at most `room` bytes in all.
class RecordingDevice : public QIODevice {
public:
    // A negative room means no limit. The base is added to the reported position only, so a file
    // can appear to start near 4 GiB without holding that much data.
    explicit RecordingDevice(qint64 room = -1, qint64 base = 0) : m_room(room), m_base(base)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 pos() const override { return m_base + qint64(bytes.size()); }
    bool isSequential() const override { return false; }

    QByteArray bytes;
    std::vector<qint64> writes;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Notes the size asked for, not the size taken, so the list shows how the caller splits
        // its output even when the room runs out.
        writes.push_back(size);
        qint64 taken = size;
        if (m_room >= 0)
            taken = std::min(size, m_room - qint64(bytes.size()));
        bytes.append(data, int(std::max<qint64>(taken, 0)));
        return taken;
    }

private:
    qint64 m_room;
    qint64 m_base;
};

// Unpacks a whole zlib stream in pieces of 4096 bytes. It also serves as a check that the stream
// is complete: cut-off or damaged data ends the loop with another code than Z_STREAM_END and fails
// the test.
QByteArray inflate(const QByteArray& data)
{
    QByteArray out;
    z_stream s{};
    inflateInit(&s);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    char chunk[4096];
    int result = Z_OK;
    while (result == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        // The leading colons are needed, because the helper of the same name hides zlib's function
        // here.
        result = ::inflate(&s, Z_NO_FLUSH);
        out.append(chunk, int(sizeof chunk - s.avail_out));
    }
    inflateEnd(&s);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

// Fills the plane from a formula, so the same arguments give the same picture each time. The
// shifted product is cut to its low 16 bits: with seed 1 the first value is 7100. tSetData then
// converts to the plane's type.
PixelPlane planeOf(Zenfa::DataStorage::ChannelSet set, int type, int w, int h, uint32_t seed = 1)
{
    PixelPlane plane(set, type, ISize(w, h), nullptr);
    const PixelFormat format(set, -2);
    std::vector<uint16_t> values(size_t(w) * h * format.count());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t((i + seed) * 2654435761u >> 9);
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(),
                                             unsigned(w * format.count() * 2), format);
    return plane;
}

// Writes a complete file with a single image at the page's top left corner. Finish is not called;
// the inner scope ends the writer, and its destructor completes the file before the bytes are
// returned. At the default 72 dpi the page scale is 1.
QByteArray onePage(const PixelPlane& image, Zenfa::Document::MetaData* metadata = nullptr, double dpi = 72.0)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        PDF::DocumentWriter writer(&buffer);
        writer.SetInfo(metadata);
        writer.BeginPage(image.width(), image.height());
        writer.SetUserUnit(dpi);
        writer.AddImage(image, 0, 0);
        writer.EndPage();
    }
    return out;
}

// The bytes of the stream that starts after "stream\n" following the given object header.
QByteArray streamOf(const QByteArray& file, int number)
{
    // The newline before the number keeps object 5 from matching the end of a header such as 15 0
    // obj.
    const int object = file.indexOf("\n" + QByteArray::number(number) + " 0 obj\n");
    // Seven is the length of the keyword with its newline, so start points at the first data byte.
    const int start = file.indexOf("stream\n", object) + 7;
    const int end = file.indexOf("\nendstream", start);
    return file.mid(start, end - start);
}

} // namespace

TEST(FlateEncode, EmptyStreamsLargeWritesAndReads)
{
    {
        RecordingDevice target;
        {
            Filters::FlateEncode device(&target);
        }
        // An untouched device still writes a valid zlib stream when destroyed: two header bytes,
        // an empty final block in two bytes, and the checksum 1 in four bytes.
        EXPECT_EQ(target.bytes, QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
    }
    RecordingDevice target;
    QByteArray all;
    {
        Filters::FlateEncode device(&target);
        char byte = 0;
        EXPECT_EQ(device.read(&byte, 1), -1);
        // Noise compresses to more than its size: the output of one write exceeds 1024 bytes.
        QByteArray noise;
        uint32_t state = 7;
        for (int i = 0; i < 300000; ++i) {
            // The unsigned arithmetic wraps at 32 bits by definition. The top byte is used because
            // the low bits of such a generator repeat in short cycles.
            state = state * 1664525u + 1013904223u;
            noise.append(char(state >> 24));
        }
        const QByteArray text = QByteArray("row of text ").repeated(1000);
        for (const QByteArray& part : {text, noise, text}) {
            ASSERT_EQ(device.write(part), part.size());
            all += part;
        }
        ASSERT_GE(target.writes.size(), 2u);
        // The last recorded write is left out of the limit. The check runs before Finish, so it
        // covers only what the writes themselves sent on.
        for (size_t i = 0; i + 1 < target.writes.size(); ++i)
            EXPECT_LE(target.writes[i], 1024);
        EXPECT_TRUE(device.Finish());
    }
    // The parts must come back joined in order: 12000 + 300000 + 12000 = 324000 bytes.
    EXPECT_EQ(inflate(target.bytes), all);
}

TEST(FlateEncode, ARefusingTargetFailsTheWrite)
{
    RecordingDevice target(10);
    Filters::FlateEncode device(&target);
    // The amount matters: zlib holds back output for small inputs, and the refusal might then come
    // only at the end. With 200000 bytes of noise it has to pass data on during the write, which
    // must report -1 and not a partial count.
    QByteArray noise;
    uint32_t state = 3;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.append(char(state >> 24));
    }
    EXPECT_EQ(device.write(noise), -1);
}

// Rebuilds the whole file for a 2 x 2 RGB image and compares it in one piece. Only the compressed
// samples are taken from the output; they are inflated separately below.
TEST(PdfWriter, WorkedExampleByteForByte)
{
    const PixelPlane image = planeOf(0x1C, -1, 2, 2);
    const QByteArray file = onePage(image);
    const QByteArray samples = streamOf(file, 5);
    const int n = samples.size();
    QByteArray expected = "%PDF-1.7\n";
    // A comment line of seven bytes whose middle five are above 127, marking the file as binary.
    // With the nine bytes before it, object 1 starts at 16.
    expected += QByteArray("\x25\xC0\xEA\xE2\xE8\xF1\x0A", 7);
    expected +=
        "1 0 obj\n<<\n   /Pages 2 0 R\n   /Type /Catalog\n>>\nendobj\n"
        "3 0 obj\n<<\n   /Contents 4 0 R\n   /MediaBox [ 0 0 2 2 ]\n   /Parent 2 0 R\n   /Resources \n   <<\n"
        "      /XObject \n      <<\n         /Img1 5 0 R\n      >>\n   >>\n   /Type /Page\n   /UserUnit "
        "1\n>>\n"
        "endobj\n"
        "4 0 obj\n<<\n   /Length 33\n>>\nstream\nq\n   2 0 0 2 0 0 cm\n   /Img1 Do\nQ\nendstream\nendobj\n"
        "5 0 obj\n<<\n   /BitsPerComponent 8\n   /ColorSpace /DeviceRGB\n   /Filter /FlateDecode\n   /Height "
        "2\n"
        "   /Length 6 0 R\n   /Subtype /Image\n   /Type /XObject\n   /Width 2\n>>\nstream\n";
    // Fixes the start of the image data. Everything before it has a constant size, which is why
    // the offsets 16, 71, 265 and 351 can be written as plain numbers in the table.
    ASSERT_EQ(expected.size(), 524);
    expected += samples;
    expected += "\nendstream\nendobj\n";
    // The closing keywords take 18 bytes, so object 6 starts at 524 + n + 18. It holds the stream
    // length, which is known only once the samples have been compressed.
    ASSERT_EQ(expected.size(), 542 + n);
    // Offsets are padded to ten digits, which makes each table entry exactly 20 bytes long.
    auto offset = [](int v) { return QByteArray::number(v).rightJustified(10, '0'); };
    expected += "6 0 obj\n" + QByteArray::number(n) + "\nendobj\n";
    // Object 2 comes last in the file because it lists the pages and their count, yet it keeps its
    // place by number in the table.
    const int pagesAt = expected.size();
    expected += "2 0 obj\n<<\n   /Count 1\n   /Kids [ 3 0 R ]\n   /Type /Pages\n>>\nendobj\n";
    const int xrefAt = expected.size();
    expected += "xref\n0 7\n0000000000 65535 f \n" + offset(16) + " 00000 n \n" + offset(pagesAt) +
                " 00000 n \n" + offset(71) + " 00000 n \n" + offset(265) + " 00000 n \n" + offset(351) +
                " 00000 n \n" + offset(542 + n) + " 00000 n \n";
    expected +=
        "trailer\n<<\n   /Root 1 0 R\n   /Size 7\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    EXPECT_EQ(file, expected);
    std::vector<uint8_t> raw(12);
    Zenfa::DataStorage::tGetData<PixelPlane>(image, IRect(0, 0, 2, 2), raw.data(), 6, PixelFormat(0x1C, -1));
    EXPECT_EQ(inflate(samples), QByteArray(reinterpret_cast<const char*>(raw.data()), 12));
    // These totals hold only if zlib packs the 12 samples into 16 bytes; another build may give
    // another size, and the comparison above still applies. With 16, object 6 starts at 558 and
    // takes 18 bytes, which puts object 2 at 576.
    if (n == 16) {
        EXPECT_EQ(pagesAt, 576);
        EXPECT_EQ(file.size(), 853);
    }
}

TEST(PdfWriter, EmptyDocumentHasOnlyCatalogueAndPageTree)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        PDF::DocumentWriter writer(&buffer);
    }
    const QByteArray tail = "2 0 obj\n<<\n   /Count 0\n   /Kids [ ]\n   /Type /Pages\n>>\nendobj\nxref\n0 3\n"
                            "0000000000 65535 f \n0000000016 00000 n \n0000000071 00000 n \ntrailer\n<<\n"
                            "   /Root 1 0 R\n   /Size 3\n>>\nstartxref\n";
    // Object 1 fills bytes 16 to 70, and with no pages the page tree follows at once. The table
    // then has three entries, counting the free entry 0.
    EXPECT_EQ(out.mid(71, tail.size()), tail);
    EXPECT_TRUE(out.endsWith("\n%%EOF\n"));
}

TEST(PdfWriter, InformationEntriesAndTheirForms)
{
    auto metadata = Zenfa::IntrusivePtr<Zenfa::Document::MetaData>(new Zenfa::Document::MetaData());
    auto& section = metadata->GetSection("/STD");
    section->SetValue("title", QStringLiteral("a(b)\\c"));
    section->SetValue("Author", QString::fromUtf8("\xC3\xA9"));
    section->SetValue("CreationDate", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    section->SetValue("Copyright", QStringLiteral("not written"));
    const QByteArray file = onePage(planeOf(0x2, -1, 1, 1), metadata.get());
    // The title keeps its letters as UTF-16 with the byte-order mark; parentheses and the
    // backslash are escaped.
    EXPECT_NE(file.indexOf(QByteArray("/Title (\xFE\xFF\x00"
                                      "a\x00\\(\x00"
                                      "b\x00\\)\x00\\\\\x00"
                                      "c)",
                                      22)),
              -1);
    // The letter U+00E9 becomes the two bytes 00 E9. The explicit length is needed because the
    // zero byte would otherwise end the literal.
    EXPECT_NE(file.indexOf(QByteArray("/Author (\xFE\xFF\x00\xE9)", 14)), -1);
    EXPECT_NE(file.indexOf("/CreationDate (D:20240305140709)"), -1);
    EXPECT_EQ(file.indexOf("Copyright"), -1);
    // Author comes first although the title was set first: the entries are sorted by name.
    EXPECT_NE(file.indexOf("7 0 obj\n<<\n   /Author"), -1);
    // The information object takes the next free number after the image length, 7, and is written
    // between that object and the page tree. The trailer's size therefore grows to 8.
    EXPECT_LT(file.indexOf("7 0 obj"), file.indexOf("2 0 obj"));
    EXPECT_GT(file.indexOf("7 0 obj"), file.indexOf("6 0 obj"));
    EXPECT_NE(file.indexOf("trailer\n<<\n   /Info 7 0 R\n   /Root 1 0 R\n   /Size 8\n>>"), -1);

    auto empty = Zenfa::IntrusivePtr<Zenfa::Document::MetaData>(new Zenfa::Document::MetaData());
    // Present but unusable values are still written: an empty title leaves only the byte-order
    // mark, and text that is not a date leaves the prefix D: alone.
    empty->GetSection("/STD")->SetValue("Title", QString(""));
    empty->GetSection("/STD")->SetValue("CreationDate", QStringLiteral("no date"));
    const QByteArray plain = onePage(planeOf(0x2, -1, 1, 1), empty.get());
    EXPECT_NE(plain.indexOf(QByteArray("/Title (\xFE\xFF)", 11)), -1);
    EXPECT_NE(plain.indexOf("/CreationDate (D:)"), -1);
}

TEST(PdfWriter, PageScalesAndImageLayouts)
{
    struct Scale {
        double dpi;
        const char* text;
    };
    // The scale is 72 divided by the resolution, so 300 dpi gives 0.24. For 0.01 dpi it would be
    // 7200 and for 0 it has no value; in both cases the entry is left out.
    for (const Scale& s : {Scale{300, "/UserUnit 0.24\n"}, Scale{96, "/UserUnit 0.75\n"},
                           Scale{72, "/UserUnit 1\n"}, Scale{0.01, nullptr}, Scale{0, nullptr}}) {
        const QByteArray file = onePage(planeOf(0x2, -1, 1, 1), nullptr, s.dpi);
        if (s.text)
            EXPECT_NE(file.indexOf(s.text), -1) << s.dpi;
        else
            EXPECT_EQ(file.indexOf("UserUnit"), -1) << s.dpi;
    }
    struct Layout {
        const char* name;
        Zenfa::DataStorage::ChannelSet set;
        int type;
        const char* space;
        int bits;
        Zenfa::DataStorage::ChannelSet samples;
    };
    // The last field names the channels expected in the stream. For gray with alpha it is 0x2
    // alone, so 5 x 3 pixels give 15 bytes.
    const Layout layouts[] = {
        {"gray with alpha", 0x2002, -1, "/DeviceGray", 8, 0x2},
        {"16-bit RGB", 0x1C, -2, "/DeviceRGB", 16, 0x1C},
        {"16-bit CMYK", 0x1E0, -2, "/DeviceCMYK", 16, 0x1E0},
    };
    for (const Layout& l : layouts) {
        const PixelPlane image = planeOf(l.set, l.type, 5, 3);
        const QByteArray file = onePage(image);
        EXPECT_NE(file.indexOf(QByteArray("/ColorSpace ") + l.space), -1) << l.name;
        EXPECT_NE(file.indexOf("/BitsPerComponent " + QByteArray::number(l.bits)), -1) << l.name;
        const PixelFormat format(l.samples, l.type);
        std::vector<uint8_t> raw(size_t(5) * 3 * format.pixelSize());
        Zenfa::DataStorage::tGetData<PixelPlane>(image, IRect(0, 0, 5, 3), raw.data(), 5 * format.pixelSize(),
                                                 format);
        // The stream holds 16-bit samples with the high byte first, so the expected bytes are
        // swapped from the machine's little-endian order.
        if (l.type == -2)
            for (size_t i = 0; i + 1 < raw.size(); i += 2)
                std::swap(raw[i], raw[i + 1]);
        EXPECT_EQ(inflate(streamOf(file, 5)),
                  QByteArray(reinterpret_cast<const char*>(raw.data()), int(raw.size())))
            << l.name;
    }
}

TEST(PdfWriter, SecondImageOnAPage)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        PDF::DocumentWriter writer(&buffer);
        writer.BeginPage(10, 8);
        writer.AddImage(planeOf(0x2, -1, 2, 2), 1, 1);
        writer.AddImage(planeOf(0x1C, -1, 3, 4), 5, 6);
        writer.EndPage();
    }
    // PDF counts y upwards from the bottom of the page, while AddImage takes the distance from the
    // top. On a page 8 high, the first image gets 8 - 1 - 2 = 5 and the second 8 - 6 - 4 = -2, so
    // it hangs over the lower edge without being clipped or refused.
    const QByteArray content = "q\n   2 0 0 2 1 5 cm\n   /Img1 Do\nQ\nq\n   3 0 0 4 5 -2 cm\n   /Img2 Do\nQ";
    EXPECT_NE(out.indexOf("/Length " + QByteArray::number(content.size()) + "\n>>\nstream\n" + content +
                          "\nendstream"),
              -1);
    // Each image uses two numbers, its own and that of its length, so the second one is object 7
    // and its length object 8. With entry 0 the table has nine entries.
    EXPECT_NE(out.indexOf("/Img1 5 0 R\n         /Img2 7 0 R"), -1);
    EXPECT_LT(out.indexOf("\n6 0 obj"), out.indexOf("\n7 0 obj"));
    EXPECT_LT(out.indexOf("\n7 0 obj"), out.indexOf("\n8 0 obj"));
    EXPECT_NE(out.indexOf("xref\n0 9\n"), -1);
}

TEST(PdfWriter, RealsInTheirShortestForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits are kept and trailing zeros dropped, as with printf's %g. The
    // resolution 299.9994, which is 118.11 pixels per centimetre, thus still gives 0.24. Seven
    // digits before the point, or a value below 0.0001, switch to an exponent.
    const Case cases[] = {{1.0, "1"},
                          {72.0 / 300, "0.24"},
                          {72.0 / 96, "0.75"},
                          {1.0 / 3, "0.333333"},
                          {72.0 / 299.9994, "0.24"},
                          {123456.0, "123456"},
                          {1234567.0, "1.23457e+06"},
                          {0.0001, "0.0001"},
                          {0.00001, "1e-05"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PDF::DocumentWriter::RealText(c.value), c.text) << c.value;
    }
}

TEST(PdfWriter, FailedWritesAndHugeOffsetsThrowAndTheDestructorDoesNot)
{
    const PixelPlane image = planeOf(0x1C, -1, 64, 64);
    // The limits cut the file at different places: 5 falls inside the nine-byte header, and 100
    // inside the page object that starts at byte 71.
    for (qint64 room : {qint64(5), qint64(100), qint64(700), qint64(2000)}) {
        RecordingDevice device(room);
        bool thrown = false;
        try {
            PDF::DocumentWriter writer(&device);
            writer.BeginPage(64, 64);
            writer.AddImage(image, 0, 0);
            writer.EndPage();
            // Finish is called openly because the destructor does not throw and could not report a
            // failed write. When an earlier call throws, the destructor runs during unwinding,
            // where a second exception would end the program.
            writer.Finish();
        } catch (const FileFormatError& error) {
            thrown = true;
            EXPECT_EQ(error.Message().toStdString(), "Write error!") << room;
        }
        EXPECT_TRUE(thrown) << room;
    }
    // The file appears to start 300 bytes below 4 GiB and crosses that mark before the image data
    // begins. The room is unlimited, so the error can come only from the position.
    RecordingDevice far(-1, (qint64(1) << 32) - 300);
    try {
        PDF::DocumentWriter writer(&far);
        writer.BeginPage(64, 64);
        writer.AddImage(image, 0, 0);
        writer.EndPage();
        writer.Finish();
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message().toStdString(), "Image is too large!");
    }
}
