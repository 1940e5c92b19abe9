// ".cube" and ".3dl" files: small files written by the tests, read, written back and read again.

#include "document/lut/LUTFile.h"
#include "support/AllocationFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using Zenfa::Document::cLUT_1D3_3D;
using Params = Zenfa::Document::Adjustment_LUT3D::sParams;
using Zenfa::Document::readLUTFile;
using Zenfa::Document::writeLUTFile;

// Each test gets a directory of its own, deleted with the fixture, so tests can reuse the same
// file names. Within one test a second write to a name replaces the first file.
class LUTFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The file is opened without text mode, so the line ends in the string reach the disk byte for
    // byte, which the CR and CR LF tests depend on. The local file object closes on return, before
    // the caller can open the path.
    QString write(const QString& name, const std::string& text) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return path(name);
    }

    // A failed read shows only in the error text of the returned table, so callers check that
    // before they trust sizes or values.
    Params read(const QString& name, const std::string& text) const
    {
        Params p;
        readLUTFile(write(name, text), p);
        return p;
    }

    QByteArray contents(const QString& file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir m_dir;
};

std::string lines(int count, const std::string& line)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += line + "\n";
    return s;
}

// In memory red is the slowest axis and blue the fastest. With two nodes a side, node (1, 0, 0)
// starts at float ((1 * 2 + 0) * 2 + 0) * 3 = 12. The pointer leads into the table's own storage,
// so the table has to outlive it and must not be resized meanwhile.
const float* node(const cLUT_1D3_3D& lut, int r, int g, int b)
{
    const int n = lut.CubeSize();
    return &lut.Cube.values[std::size_t(((r * n + g) * n + b) * 3)];
}

// Line k of the data belongs to node r + 2g + 4b, the reverse of the memory order, so the reader
// has to reorder while it fills. Each line carries its own index as its red value, which makes a
// swapped axis visible: (1, 0, 0) must hold 1 and (0, 0, 1) must hold 4.
TEST_F(LUTFile, CubeLinesRunRedFastest)
{
    std::string text = "LUT_3D_SIZE 2\n";
    for (int k = 0; k < 8; ++k)
        text += std::to_string(k) + " 0 0\n";
    const Params p = read("order.cube", text);
    ASSERT_TRUE(p.Lut->ErrorText.isEmpty()) << p.Lut->ErrorText.toStdString();
    EXPECT_EQ(node(*p.Lut, 1, 0, 0)[0], 1.0f);
    EXPECT_EQ(node(*p.Lut, 0, 1, 0)[0], 2.0f);
    EXPECT_EQ(node(*p.Lut, 0, 0, 1)[0], 4.0f);
    EXPECT_EQ(node(*p.Lut, 1, 1, 1)[0], 7.0f);
    EXPECT_EQ(p.Lut->Format, 3);
    // Tables works as two bits in these tests: 1 for curves, 2 for the cube, 3 for both and 0 when
    // neither is usable.
    EXPECT_EQ(p.Lut->Tables, 2);
}

// With both sizes declared, the first four data lines fill the curves and the next eight the cube.
// The two groups hold different values, so a reader that took the cube first would fail both value
// checks.
TEST_F(LUTFile, CurvesAndCubeTogetherReadCurvesFirst)
{
    const Params p =
        read("both.cube", "LUT_1D_SIZE 4\nLUT_3D_SIZE 2\n" + lines(4, "0.25 0.5 0.75") + lines(8, "1 0 0"));
    ASSERT_TRUE(p.Lut->ErrorText.isEmpty());
    EXPECT_EQ(p.Lut->Format, 3);
    EXPECT_EQ(p.Lut->Tables, 3);
    EXPECT_EQ(p.Lut->CurveSize, 4);
    EXPECT_EQ(p.Lut->CurveB[3], 0.75f);
    EXPECT_EQ(node(*p.Lut, 1, 1, 1)[0], 1.0f);
}

// A TITLE or DOMAIN keyword turns the format from 3 to 2. The input range keyword alone does not,
// as the last case shows.
TEST_F(LUTFile, KeywordDialectTitleAndDomains)
{
    const Params titled = read("titled.cube", "# Title: from comment\n# Created by: someone\n# free text\n"
                                              "TITLE \"Warm look\"\nlut_3d_size 2\n" +
                                                  lines(8, "0 0 0"));
    ASSERT_TRUE(titled.Lut->ErrorText.isEmpty());
    // The TITLE line wins over the title given in a comment above it. The recognised comment lines
    // go to their own fields, so only the free text is left among the comments.
    EXPECT_EQ(titled.Title, QStringLiteral("Warm look"));
    EXPECT_EQ(titled.Author, QStringLiteral("someone"));
    EXPECT_EQ(titled.Comments, QStringList{QStringLiteral("free text")});
    EXPECT_EQ(titled.Lut->Format, 2);
    EXPECT_EQ(titled.Lut->Tables, 2);

    // A lower bound of 0.0000005 is close enough to 0 to count as the default domain, so no
    // mapping is switched on, yet the keyword still decides the format.
    const Params nearly =
        read("nearly.cube", "DOMAIN_MIN 0 0 0.0000005\nLUT_3D_SIZE 2\n" + lines(8, "0 0 0"));
    EXPECT_FALSE(nearly.Lut->CubeDomainOn);
    EXPECT_EQ(nearly.Lut->Format, 2);

    // Red runs from -0.5 to 1.5, so the scale is 1 / 2 = 0.5 and the offset 0.5 * 0.5 = 0.25:
    // input -0.5 lands on 0 and 1.5 on 1. With only a 1D size in the file, the domain applies to
    // the curves and not to the cube.
    const Params wide =
        read("wide.cube", "DOMAIN_MIN -0.5 0 0\nDOMAIN_MAX 1.5 1 1\nLUT_1D_SIZE 2\n" + lines(2, "0 0 0"));
    ASSERT_TRUE(wide.Lut->ErrorText.isEmpty());
    EXPECT_TRUE(wide.Lut->CurveDomainOn);
    EXPECT_FALSE(wide.Lut->CubeDomainOn);
    EXPECT_FLOAT_EQ(wide.Lut->CurveScale[0], 0.5f);
    EXPECT_FLOAT_EQ(wide.Lut->CurveOffset[0], 0.25f);
    EXPECT_FLOAT_EQ(wide.Lut->CurveScale[1], 1.0f);
    EXPECT_EQ(wide.Lut->Tables, 1);

    const Params ranged = read("ranged.cube", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 2\n" + lines(8, "0 0 0"));
    EXPECT_EQ(ranged.Lut->Format, 3);
    EXPECT_TRUE(ranged.Lut->CubeDomainOn);
    // One range serves all three channels, so blue is checked here: 1 / (2 - 0) = 0.5.
    EXPECT_FLOAT_EQ(ranged.Lut->CubeScale[2], 0.5f);
}

// A full cube needs 33 * 33 * 33 = 35937 lines. One more is accepted, while one fewer is noticed
// only at the end of the file, so the error names the last line read: 2 header lines + 35936 =
// 35938.
TEST_F(LUTFile, ExtraDataLoadsAndAMissingLineFailsWithTheLineCount)
{
    const std::string head = "# 33 nodes\nLUT_3D_SIZE 33\n";
    const Params extra = read("extra.cube", head + lines(33 * 33 * 33 + 1, "0.5 0.5 0.5"));
    EXPECT_TRUE(extra.Lut->ErrorText.isEmpty());
    const Params missing = read("missing.cube", head + lines(33 * 33 * 33 - 1, "0.5 0.5 0.5"));
    EXPECT_EQ(missing.Lut->ErrorText,
              QStringLiteral("Error parsing file, line: %1").arg(2 + 33 * 33 * 33 - 1));
}

TEST_F(LUTFile, CubeFailuresNameTheirLine)
{
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"size without a number", "LUT_3D_SIZE x\n", "Error parsing file, line: 1"},
        {"size missing", "#c\nLUT_1D_SIZE\n", "Error parsing file, line: 2"},
        {"range not a number", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 q\n", "Error parsing file, line: 2"},
        {"domain short", "DOMAIN_MAX 1 1\n", "Error parsing file, line: 1"},
        {"keyword after the header", "LUT_3D_SIZE 2\n" + lines(8, "0 0 0") + "LUT_1D_SIZE 2\n",
         "Error parsing file, line: 10"},
        {"data with both sizes 0", "\n0 0 0\n", "Error parsing file, line: 2"},
        {"unknown L word", "LUT_3D_SIZE 2\nLUTX 3\n", "Error parsing file, line: 2"},
        {"two numbers", "LUT_3D_SIZE 2\n0 0\n", "Error parsing file, line: 2"},
        {"not a number", "LUT_3D_SIZE 2\n0 0 zero\n", "Error parsing file, line: 2"},
        {"no lines", "", "Error parsing file"},
        {"negative size", "LUT_3D_SIZE -2\n", "Error parsing file, line: 1"},
        {"cube above the cap", "LUT_3D_SIZE 130\n", "Error parsing file, line: 1"},
        {"huge cube", "LUT_3D_SIZE 2000000\n", "Error parsing file, line: 1"},
        {"curve above the cap", "LUT_1D_SIZE 65537\n", "Error parsing file, line: 1"},
        {"empty domain", "DOMAIN_MIN 1 0 0\nDOMAIN_MAX 1 1 1\nLUT_3D_SIZE 2\n" + lines(8, "0 0 0"),
         "Error parsing file, line: 11"},
    };
    for (const Case& c : cases) {
        const Params p = read("fail.cube", c.text);
        EXPECT_EQ(p.Lut->ErrorText.toStdString(), c.error) << c.what;
    }
    // A file that cannot be opened gives the same message without a number as a file with no
    // lines.
    Params none;
    readLUTFile(path("absent.cube"), none);
    EXPECT_EQ(none.Lut->ErrorText, QStringLiteral("Error parsing file"));
    // Comments and blank lines alone make a valid but empty table, unlike a file of zero bytes,
    // which is an error.
    const Params comments = read("comments.cube", "# one\n\n# two\n");
    EXPECT_TRUE(comments.Lut->ErrorText.isEmpty());
    EXPECT_TRUE(comments.Lut->IsEmpty());
    // The suffix selects the parser. The same bad size line that fails in a ".cube" file gives
    // neither an error nor a table here.
    const Params other = read("other.txt", "LUT_3D_SIZE x\n");
    EXPECT_TRUE(other.Lut->ErrorText.isEmpty());
    EXPECT_TRUE(other.Lut->IsEmpty());
}

TEST_F(LUTFile, LateCubeFailureLeavesAnIdentityMapping)
{
    const Params p = read("late.cube", "LUT_3D_SIZE 2\n0.9 0.9 0.9\n0.9 0.9 oops\n");
    EXPECT_EQ(p.Lut->ErrorText, QStringLiteral("Error parsing file, line: 3"));
    EXPECT_FALSE(p.Lut->IsEmpty());
    EXPECT_EQ(p.Lut->Format, 3);
    EXPECT_EQ(p.Lut->Tables, 0);
    const float in[3] = {0.2f, 0.4f, 0.6f};
    float out[3];
    p.Lut->Apply(in, out);
    EXPECT_EQ(out[0], 0.2f);
    EXPECT_EQ(out[2], 0.6f);
}

// The divisor follows the data: a largest value of 255 is read over 255 and one of 4095 over 4095,
// so 1.0 is reached in both files.
TEST_F(LUTFile, MeshFiles)
{
    // A line of three integers is data, never a mesh.
    const Params triples =
        read("t.3dl", "# A title line\n# Copyright: us\n" + lines(7, "0 0 0") + "255 255 255\n");
    ASSERT_TRUE(triples.Lut->ErrorText.isEmpty()) << triples.Lut->ErrorText.toStdString();
    // In this format the first plain comment becomes the title.
    EXPECT_EQ(triples.Title, QStringLiteral("A title line"));
    EXPECT_EQ(triples.Copyright, QStringLiteral("us"));
    EXPECT_EQ(triples.Lut->CurveSize, 0);
    EXPECT_EQ(triples.Lut->CubeSize(), 2);
    EXPECT_EQ(node(*triples.Lut, 1, 1, 1)[0], 1.0f);

    // Seventeen mesh values go with 17 * 17 * 17 = 4913 data lines. The last step would be 16 * 64
    // = 1024, so it is limited to 1023, the divisor of the curves. Only the last data line holds
    // 4095, which sets the divisor of the cube.
    std::string mesh = "3DMESH\nMesh 4 12\n";
    for (int i = 0; i < 17; ++i)
        mesh += std::to_string(std::min(i * 64, 1023)) + (i < 16 ? " " : "\n");
    for (int k = 0; k < 4913; ++k)
        mesh += k == 4912 ? "4095 0 10\n" : "0 2048 0\n";
    const Params m = read("m.3dl", mesh);
    ASSERT_TRUE(m.Lut->ErrorText.isEmpty()) << m.Lut->ErrorText.toStdString();
    EXPECT_EQ(m.Lut->Format, 1);
    EXPECT_EQ(m.Lut->CubeSize(), 17);
    EXPECT_EQ(m.Lut->CurveSize, 17);
    EXPECT_FLOAT_EQ(m.Lut->CurveR[1], 64.0f / 1023.0f);
    EXPECT_FLOAT_EQ(node(*m.Lut, 0, 0, 0)[1], 2048.0f / 4095.0f);
    EXPECT_FLOAT_EQ(node(*m.Lut, 16, 16, 16)[0], 1.0f);

    struct Case {
        std::string text;
        const char* error;
    };
    // Failures that depend on the whole file carry no line number: a largest value of 100 in data
    // or mesh, or seven triples, which fill no cube. A second mesh line is refused on its own line
    // because it is not a triple. Unlike in a ".cube" file, comments alone are an error.
    const Case cases[] = {
        {lines(8, "100 0 0"), "Error parsing file"},
        {"0 0 0\n1 2\n", "Error parsing file, line: 2"},
        {"x y z\n", "Error parsing file, line: 1"},
        {"0 64 1023 0\n0 64 1023 0\n", "Error parsing file, line: 2"},
        {"0 64 100 0\n", "Error parsing file"},
        {lines(7, "255 0 0"), "Error parsing file"},
        {"# only\n\n", "Error parsing file"},
        {"", "Error parsing file"},
    };
    for (const Case& c : cases) {
        const Params p = read("f.3dl", c.text);
        EXPECT_EQ(p.Lut->ErrorText.toStdString(), c.error) << c.text.substr(0, 40);
    }
    // A failure in the data step keeps the curves of the mesh.
    const Params curvesOnly = read("c.3dl", "0 512 1023 0\n" + lines(7, "255 0 0"));
    EXPECT_EQ(curvesOnly.Lut->CurveSize, 4);
    EXPECT_FALSE(curvesOnly.Lut->IsEmpty());
}

TEST_F(LUTFile, WritingCubeNumberFormsAndDomains)
{
    Params p;
    p.Lut = std::make_shared<cLUT_1D3_3D>();
    p.Lut->Format = 2;
    p.Lut->Tables = 2;
    p.Lut->Resize3D(2);
    // The second value is small enough to tell the number forms apart: data is written with six
    // fixed decimals, 0.000010, while the domain lines use the short form, 2e-05.
    p.Lut->Cube.values[0] = 0.5f;
    p.Lut->Cube.values[1] = 0.00001f;
    p.Lut->CubeDomainOn = true;
    // Domain [0.00002, 1]: the scale is the inverse of its width.
    for (int k = 0; k < 3; ++k) {
        p.Lut->CubeScale[k] = 1.0f / (1.0f - 0.00002f);
        p.Lut->CubeOffset[k] = -0.00002f * p.Lut->CubeScale[k];
    }
    // Blue gets a wider domain, which the writer has to recover from scale and offset: the minimum
    // is -0.25 / 0.5 = -0.5 and the maximum (1 - 0.25) / 0.5 = 1.5.
    p.Lut->CubeScale[2] = 0.5f;
    p.Lut->CubeOffset[2] = 0.25f;
    p.Title = QStringLiteral("Look");
    // The upper-case suffix must select the same format in the writer and in the reader.
    const QString file = path("out.CUBE");
    ASSERT_TRUE(writeLUTFile(p, file));
    const QByteArray text = contents(file);
    EXPECT_TRUE(
        text.startsWith("TITLE \"Look\"\n\nLUT_3D_SIZE 2\nDOMAIN_MIN 2e-05 2e-05 -0.5\nDOMAIN_MAX 1 1 1.5\n"))
        << text.left(120).toStdString();
    EXPECT_TRUE(
        text.contains("\n#3D data section\n0.500000 0.000010 0.000000\n0.000000 0.000000 0.000000\n"));
    EXPECT_FALSE(text.contains("#Title"));

    Params back;
    readLUTFile(file, back);
    ASSERT_TRUE(back.Lut->ErrorText.isEmpty());
    EXPECT_EQ(back.Title, QStringLiteral("Look"));
    // Exact equality is possible only because the values set above survive six decimals.
    EXPECT_EQ(back.Lut->Cube.values, p.Lut->Cube.values);
    EXPECT_NEAR(back.Lut->CubeScale[2], 0.5f, 1e-6);

    // Curves that merely exist do not block the write while Tables still selects only the cube.
    // The refusals below come from Tables alone, and each has to leave the earlier file untouched,
    // byte for byte.
    p.Lut->Resize1D(2);
    ASSERT_TRUE(writeLUTFile(p, file));
    const QByteArray before = contents(file);
    p.Lut->Tables = 3;
    EXPECT_FALSE(writeLUTFile(p, file)) << "both tables in the keyword dialect";
    EXPECT_EQ(contents(file), before);
    p.Lut->Tables = 0;
    EXPECT_FALSE(writeLUTFile(p, file)) << "no table";
    EXPECT_EQ(contents(file), before);
}

TEST_F(LUTFile, LongCommentsWrapAtBlanksAndReadBackAsLines)
{
    Params p;
    p.Lut = std::make_shared<cLUT_1D3_3D>();
    p.Lut->Format = 3;
    p.Lut->Resize1D(2);
    p.Lut->CurveR[1] = p.Lut->CurveG[1] = p.Lut->CurveB[1] = 1.0f;
    p.Lut->Tables = 1;
    QString comment;
    // Each word takes six characters, so the text is 600 long and 599 after trimming. Two lines of
    // 250 cannot hold that, so three is the least possible number of lines.
    while (comment.size() < 600)
        comment += QStringLiteral("word%1 ").arg(comment.size() % 10);
    comment = comment.left(600).trimmed();
    p.Comments << comment;
    p.Copyright = QStringLiteral("Me");
    p.Author = QStringLiteral("Tool");
    const QString file = path("long.cube");
    ASSERT_TRUE(writeLUTFile(p, file));
    const QList<QByteArray> written = contents(file).split('\n');
    int commentLines = 0;
    for (const QByteArray& l : written) {
        EXPECT_LE(l.size(), 250);
        commentLines += l.startsWith('#') && !l.startsWith("#Copyright") && !l.startsWith("#Created") &&
                        !l.startsWith("#1D");
    }
    EXPECT_EQ(commentLines, 3);
    Params back;
    readLUTFile(file, back);
    ASSERT_TRUE(back.Lut->ErrorText.isEmpty());
    EXPECT_EQ(back.Comments.size(), 3);
    // Wrapping replaces a blank with a line break, so joining the three comments with single
    // blanks restores the text exactly.
    EXPECT_EQ(back.Comments.join(QLatin1Char(' ')), comment);
    EXPECT_EQ(back.Copyright, QStringLiteral("Me"));
    EXPECT_EQ(back.Author, QStringLiteral("Tool"));
    EXPECT_EQ(back.Lut->CurveR, p.Lut->CurveR);
    EXPECT_EQ(back.Lut->Format, 3);
    EXPECT_EQ(back.Lut->Tables, 1);
}

// Title, copyright and author longer than a line the reader takes, with a line break inside, in
// one-byte and in several-byte characters: every file written reads back. The reader takes comments
// as Latin-1, so only the one-byte fields read back as the start of what was given.
TEST_F(LUTFile, LongFieldsAreCutToALineThatReadsBack)
{
    QString ascii, wide;
    while (ascii.size() < 400)
        ascii += QStringLiteral("field%1 ").arg(ascii.size() % 7);
    // The text mixes characters of one to four bytes in UTF-8, so a cut at a fixed byte count
    // would often fall inside a character.
    while (wide.size() < 400)
        wide += QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac\xf0\x9f\x8e\xa8 ");
    for (const QString& text : {ascii, wide})
        for (const int format : {1, 2, 3})
            for (const char* suffix : {"cube", "3dl"}) {
                SCOPED_TRACE(std::to_string(format) + suffix + (text == ascii ? " one-byte" : " several-byte"));
                Params p;
                p.Lut = std::make_shared<cLUT_1D3_3D>();
                p.Lut->Format = format;
                p.Lut->Resize3D(4);
                for (std::size_t k = 0; k < 192; ++k)
                    p.Lut->Cube.values[k] = float(k) / 191.0f;
                p.Lut->Tables = 2;
                p.Title = QStringLiteral("Title ") + text;
                // Written as it stands, the line break would leave the rest of the field on a line
                // without a comment sign, which the reader would take for data. It has to become a
                // blank, which is why the comparison below uses simplified text.
                p.Copyright = QStringLiteral("Line\nbreak ") + text;
                p.Author = text;
                // Twelve repeats give at least 4800 characters, more than the longer of the two
                // line limits. The other fields exceed only the limit of 255.
                p.Comments << text.repeated(12);
                const QString file = path(QStringLiteral("fields.") + QLatin1String(suffix));
                ASSERT_TRUE(writeLUTFile(p, file));
                const int limit = suffix[0] == 'c' ? 255 : 4095;
                for (const QByteArray& l : contents(file).split('\n')) {
                    EXPECT_LE(l.size(), limit);
                    // A character cut in half decodes to the replacement character, which encodes
                    // to other bytes, so the comparison fails.
                    EXPECT_EQ(QString::fromUtf8(l).toUtf8(), l) << "whole characters";
                }
                Params back;
                readLUTFile(file, back);
                ASSERT_TRUE(back.Lut->ErrorText.isEmpty()) << back.Lut->ErrorText.toStdString();
                EXPECT_EQ(back.Lut->CubeSize(), 4);
                // Inside this loop the name read is the text that came back and hides the
                // fixture's method.
                for (const auto& [read, given] : {std::pair{back.Title, p.Title.simplified()},
                                                  std::pair{back.Copyright, p.Copyright.simplified()},
                                                  std::pair{back.Author, p.Author.simplified()}}) {
                    // An empty string is a prefix of everything, so a minimum length is needed for
                    // the prefix check to mean anything.
                    EXPECT_GT(read.size(), 30);
                    if (text == ascii) {
                        EXPECT_TRUE(given.startsWith(read)) << read.toStdString();
                    }
                }
            }
}

TEST_F(LUTFile, WritingMeshFiles)
{
    Params p;
    p.Lut = std::make_shared<cLUT_1D3_3D>();
    // Four nodes: a mesh of two or three values would read back as no mesh or as a data triple.
    p.Lut->Resize3D(4);
    for (std::size_t k = 0; k < 192; ++k)
        p.Lut->Cube.values[k] = float(k) / 191.0f;
    const QString file = path("out.3dl");
    ASSERT_TRUE(writeLUTFile(p, file));
    const QByteArray text = contents(file);
    // Without curves the mesh is an even ramp, k * 1023 / 3. Data is rounded to the nearest step
    // of 1/4095: 1/191 gives 21.44, written as 21, and 2/191 gives 42.88, written as 43.
    EXPECT_TRUE(text.startsWith("0 341 682 1023\n\n0 21 43\n")) << text.left(40).toStdString();
    Params back;
    readLUTFile(file, back);
    ASSERT_TRUE(back.Lut->ErrorText.isEmpty()) << back.Lut->ErrorText.toStdString();
    ASSERT_EQ(back.Lut->CubeSize(), 4);
    // The mesh line comes back as curves, although the table written had none.
    EXPECT_EQ(back.Lut->CurveSize, 4);
    // Rounding moves a value by at most half a step, hence the tolerance.
    for (std::size_t k = 0; k < 192; ++k)
        EXPECT_NEAR(back.Lut->Cube.values[k], p.Lut->Cube.values[k], 0.5 / 4095) << k;

    // Curves shorter than the cube cannot give the mesh: refused, the old file stays.
    p.Lut->Resize3D(5);
    p.Lut->Resize1D(2);
    EXPECT_FALSE(writeLUTFile(p, file));
    EXPECT_EQ(contents(file), text);
    // One node and no curves: the mesh is the single value 0.
    p.Lut->Resize1D(0);
    p.Lut->Resize3D(1);
    ASSERT_TRUE(writeLUTFile(p, file));
    EXPECT_TRUE(contents(file).startsWith("0\n\n"));
}

} // namespace

// The same file with LF, CR LF and lone CR line ends: the same tables, texts and line numbers.
TEST_F(LUTFile, EveryLineEndReadsAlike)
{
    std::string cube = "# Title: ends\n# free text\n\nLUT_1D_SIZE 2\nLUT_3D_SIZE 2\n0 0.25 0.5\n1 0.75 0.5\n";
    for (int k = 0; k < 8; ++k)
        cube += std::to_string(k / 8.0) + " 0.5 " + std::to_string(1 - k / 8.0) + "\n";
    // The mesh has five values while eight triples make a cube of two nodes a side, so the two
    // sizes need not agree when reading.
    const std::string mesh = "# mesh\n0 256 512 768 1023\n" + lines(8, "0 2048 4095");
    const std::string broken = "LUT_3D_SIZE 2\n0 0 0\n0 0 x\n";
    const auto withEnds = [](std::string text, const char* end) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    const Params lf = read("lf.cube", cube);
    const Params lfMesh = read("lf.3dl", mesh);
    ASSERT_TRUE(lf.Lut->ErrorText.isEmpty()) << lf.Lut->ErrorText.toStdString();
    ASSERT_TRUE(lfMesh.Lut->ErrorText.isEmpty()) << lfMesh.Lut->ErrorText.toStdString();
    for (const char* end : {"\r\n", "\r"}) {
        // A lone CR is followed directly by the terminating null, which tells the two cases apart.
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const Params p = read("ends.cube", withEnds(cube, end));
        ASSERT_TRUE(p.Lut->ErrorText.isEmpty()) << p.Lut->ErrorText.toStdString();
        EXPECT_EQ(p.Title, lf.Title);
        EXPECT_EQ(p.Comments, lf.Comments);
        EXPECT_EQ(p.Lut->CurveR, lf.Lut->CurveR);
        EXPECT_EQ(p.Lut->CurveG, lf.Lut->CurveG);
        EXPECT_EQ(p.Lut->Cube.values, lf.Lut->Cube.values);
        EXPECT_EQ(p.Lut->Tables, 3);
        const Params m = read("ends.3dl", withEnds(mesh, end));
        ASSERT_TRUE(m.Lut->ErrorText.isEmpty()) << m.Lut->ErrorText.toStdString();
        EXPECT_EQ(m.Title, lfMesh.Title);
        EXPECT_EQ(m.Lut->CurveR, lfMesh.Lut->CurveR);
        EXPECT_EQ(m.Lut->Cube.values, lfMesh.Lut->Cube.values);
        EXPECT_EQ(read("broken.cube", withEnds(broken, end)).Lut->ErrorText,
                  QStringLiteral("Error parsing file, line: 3"));
    }
}

// A file longer than the reader's 64 KB buffer, with a line end on the buffer's last byte: CR LF
// split over two fills, a lone CR whose next byte comes with the next fill.
TEST_F(LUTFile, LineEndsAcrossTheReadBufferReadAlike)
{
    // An identity cube gives every node a different colour, so a line lost, doubled or split at
    // the buffer edge changes the table. Each line takes 27 bytes, 132651 in all, which needs more
    // than two buffers.
    std::string body = "LUT_3D_SIZE 17\n";
    for (int k = 0; k < 17 * 17 * 17; ++k)
        body += std::to_string(k % 17 / 16.0) + " " + std::to_string(k / 17 % 17 / 16.0) + " " +
                std::to_string(k / 289 / 16.0) + "\n";
    ASSERT_GT(body.size(), std::size_t(1) << 16);
    const auto withEnds = [](const std::string& text, const char* end) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    const Params lf = read("lf.cube", body);
    ASSERT_TRUE(lf.Lut->ErrorText.isEmpty()) << lf.Lut->ErrorText.toStdString();
    ASSERT_EQ(lf.Lut->CubeSize(), 17);
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const std::string ended = withEnds(body, end);
        // A leading comment of the length that puts a CR on byte 65535.
        std::size_t cr = ended.rfind('\r', 65535 - 2 - std::strlen(end));
        ASSERT_NE(cr, std::string::npos);
        const std::size_t pad = 65535 - 2 - std::strlen(end) - cr;
        const std::string comment = "#" + std::string(pad + 1, 'x');
        const std::string text = comment + end + ended;
        ASSERT_EQ(text[65535], '\r');
        const Params p = read("ends.cube", text);
        ASSERT_TRUE(p.Lut->ErrorText.isEmpty()) << p.Lut->ErrorText.toStdString();
        EXPECT_EQ(p.Lut->Cube.values, lf.Lut->Cube.values);
        EXPECT_EQ(read("lf.cube", comment + "\n" + body).Lut->Cube.values, lf.Lut->Cube.values);
        // A failure past the boundary names the line it names with LF ends.
        const std::string broken = body + "0 0 x\n";
        const QString named = read("lf.cube", comment + "\n" + broken).Lut->ErrorText;
        EXPECT_TRUE(named.startsWith(QStringLiteral("Error parsing file, line: "))) << named.toStdString();
        EXPECT_EQ(read("ends.cube", comment + end + withEnds(broken, end)).Lut->ErrorText.toStdString(),
                  named.toStdString());
    }
}

TEST_F(LUTFile, NonFiniteNumbersAreRefusedWithTheirLine)
{
    // 1e39 fits a double but exceeds the largest float, about 3.4028e38, so it has to be refused
    // like a written infinity. Each bad number is reported on its own line: data on 1 + 3 + 1 = 5,
    // the range on 2 and the domain on 1.
    for (const char* value : {"NaN", "nan", "inf", "-inf", "Infinity", "1e39", "-1e39"}) {
        SCOPED_TRACE(value);
        const std::string v(value);
        EXPECT_EQ(
            read("data.cube", "LUT_3D_SIZE 2\n" + lines(3, "0 0 0") + "0 " + v + " 0\n" + lines(4, "0 0 0"))
                .Lut->ErrorText,
            QStringLiteral("Error parsing file, line: 5"));
        EXPECT_EQ(read("range.cube", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 " + v + "\n" + lines(8, "0 0 0"))
                      .Lut->ErrorText,
                  QStringLiteral("Error parsing file, line: 2"));
        EXPECT_EQ(read("domain.cube", "DOMAIN_MAX 1 " + v + " 1\nLUT_3D_SIZE 2\n" + lines(8, "0 0 0"))
                      .Lut->ErrorText,
                  QStringLiteral("Error parsing file, line: 1"));
    }
    // The largest float still reads.
    EXPECT_TRUE(read("large.cube", "LUT_1D_SIZE 2\n3.4e38 0 0\n0 0 0\n").Lut->ErrorText.isEmpty());
}

// Beside the DOMAIN keywords the 1D range stands for the red domain and the 3D range for the
// green one, whichever line comes later.
TEST_F(LUTFile, InputRangesBesideDomainsTakeRedAndGreen)
{
    // The range comes last and sets green to 0..2, a scale of 0.5. Red keeps its domain of 0..1,
    // and blue has 0.5 from its own maximum of 2.
    const Params late =
        read("late.cube", "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 2\nLUT_3D_INPUT_RANGE 0 2\nLUT_3D_SIZE 2\n" +
                              lines(8, "0 0 0"));
    ASSERT_TRUE(late.Lut->ErrorText.isEmpty()) << late.Lut->ErrorText.toStdString();
    EXPECT_EQ(late.Lut->Format, 2);
    ASSERT_TRUE(late.Lut->CubeDomainOn);
    EXPECT_FLOAT_EQ(late.Lut->CubeScale[0], 1.0f);
    EXPECT_FLOAT_EQ(late.Lut->CubeScale[1], 0.5f);
    EXPECT_FLOAT_EQ(late.Lut->CubeScale[2], 0.5f);

    // Here DOMAIN_MAX comes last and puts the green maximum back to 1, so its scale is 1 and not
    // the 0.25 of the range 0..4.
    const Params early = read("early.cube", "LUT_3D_INPUT_RANGE 0 4\nDOMAIN_MAX 1 1 2\n"
                                            "LUT_3D_SIZE 2\n" +
                                                lines(8, "0 0 0"));
    ASSERT_TRUE(early.Lut->ErrorText.isEmpty()) << early.Lut->ErrorText.toStdString();
    EXPECT_FLOAT_EQ(early.Lut->CubeScale[0], 1.0f);
    EXPECT_FLOAT_EQ(early.Lut->CubeScale[1], 1.0f);
    EXPECT_FLOAT_EQ(early.Lut->CubeScale[2], 0.5f);

    // Red runs from -1 to 1, so scale and offset are both 1 / 2, while green keeps the scale 1.
    const Params red =
        read("red.cube", "DOMAIN_MIN 0 0 0\nLUT_1D_INPUT_RANGE -1 1\nLUT_1D_SIZE 2\n" + lines(2, "0 0 0"));
    ASSERT_TRUE(red.Lut->CurveDomainOn);
    EXPECT_FLOAT_EQ(red.Lut->CurveScale[0], 0.5f);
    EXPECT_FLOAT_EQ(red.Lut->CurveOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(red.Lut->CurveScale[1], 1.0f);
}

// A size the file cannot hold gets no tables: the read fails at the end with the line count, as
// with the tables, but without the work of tables the file never fills. The failure is the same
// either way, so allocations from 128 KiB on fail here (the reader's own buffer is 64 KiB): the
// cube of 100 nodes a side (12 MB) and the curves of 65536 entries (256 KiB each) would not.
TEST_F(LUTFile, SizesBeyondTheFileAreNotAllocated)
{
    // The limit has to be in place before the first read and holds until the test ends.
    vftest::AllocationFailureScope cap(std::size_t(128) << 10);
    const Params forged = read("forged.cube", "LUT_3D_SIZE 100\n0 0 0\n0 0 0\n");
    EXPECT_EQ(forged.Lut->ErrorText, QStringLiteral("Error parsing file, line: 3"));
    // No cube was ever sized, so the table is empty, unlike after a late failure in a cube that
    // the file was long enough to hold.
    EXPECT_TRUE(forged.Lut->IsEmpty());
    EXPECT_EQ(read("early.cube", "LUT_3D_SIZE 100\n0 0 0\n0 0\n").Lut->ErrorText,
              QStringLiteral("Error parsing file, line: 3"));
    const Params curves = read("curves.cube", "LUT_1D_SIZE 65536\n0 0 0\n");
    EXPECT_EQ(curves.Lut->ErrorText, QStringLiteral("Error parsing file, line: 2"));
    EXPECT_TRUE(curves.Lut->IsEmpty());
}
