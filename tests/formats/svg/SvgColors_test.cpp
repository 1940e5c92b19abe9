/*
 * Checks the conversion between SVG colour text and QColor in both directions, ParseColor one way
 * and ColorName the other. The show helper turns a colour into plain text, so the tables compare
 * strings and a failure prints readable values. The first two tests pin single inputs, and the
 * last two make round trips over Qt's named colours and over a grid of the RGB cube.
 */
#include "formats/svg/SvgColors.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

namespace {

// Alpha is appended only when it is not 255, so an expected "18,52,86" also states that the colour
// is opaque.
QByteArray show(const QColor& c)
{
    if (!c.isValid())
        return "invalid";
    return QByteArray::number(c.red()) + "," + QByteArray::number(c.green()) + "," + QByteArray::number(c.blue()) +
           (c.alpha() == 255 ? "" : " alpha " + QByteArray::number(c.alpha()));
}

} // namespace

TEST(SvgColors, Parse)
{
    // Short hex text is padded with zeros on the left, so "#ab" reads as 0ab and gives 0,170,187.
    // Four or five digits use the first three, and eight use the first six. Percentages truncate:
    // 50% of 255 is 127.5 and gives 127. A fourth rgb value, a missing bracket or trailing text is
    // ignored, but an out-of-range value invalidates the colour.
    const struct {
        const char* text;
        const char* colour;
    } cases[] = {
        {"red", "255,0,0"},
        {"Red", "invalid"},
        {" red", "invalid"},
        {"gray", "128,128,128"},
        {"grey", "128,128,128"},
        {"#FFF", "255,255,255"},
        {"#fff", "255,255,255"},
        {"#fffF", "255,255,255"},
        {"#ab", "0,170,187"},
        {"#a", "0,0,170"},
        {"#f0c", "255,0,204"},
        {"#12345678", "18,52,86"},
        {"#123456", "18,52,86"},
        {"#12345", "17,34,51"},
        {"#xyz", "invalid"},
        {"#12x456", "invalid"},
        {"#", "invalid"},
        {"rgb(255, 128, 0)", "255,128,0"},
        {"rgb(100%,50%,0%)", "255,127,0"},
        {"rgb(1,2,3,4)", "1,2,3"},
        {"rgb(10,20,30", "10,20,30"},
        {"rgb( 7 ,\t8 , 9 )junk", "7,8,9"},
        {"rgb(300,0,0)", "invalid"},
        {"rgb(256,0,0)", "invalid"},
        {"rgb(101%,0,0)", "invalid"},
        {"rgb(1,2)", "invalid"},
        {"rgb(12.5,0,0)", "invalid"},
        {"rgb(-1,0,0)", "invalid"},
        {"rgb(+1,0,0)", "invalid"},
        {"rgb(5 %,0,0)", "invalid"},
        {"rgb(,0,0)", "invalid"},
        {"rgb(99999999999999999999,0,0)", "invalid"},
        {"RGB(1,2,3)", "invalid"},
        {"rgba(1,2,3,1)", "invalid"},
        {"hsl(0,0%,0%)", "invalid"},
        {"none", "invalid"},
        {"currentColor", "invalid"},
        {"transparent", "invalid"},
        {"", "invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(ParseColor(c.text)), QByteArray(c.colour)) << c.text;
}

TEST(SvgColors, Names)
{
    // Three-digit hex needs two equal digits in each channel: 17,34,51 is 11 22 33 and becomes
    // #123. Alpha does not affect the name.
    const struct {
        QColor colour;
        const char* name;
    } cases[] = {
        {QColor(), "none"},
        {QColor(0, 255, 255), "cyan"},
        {QColor(255, 0, 255), "magenta"},
        {QColor(128, 128, 128), "gray"},
        {QColor(0x2F, 0x4F, 0x4F), "darkslategray"},
        {QColor(0xD3, 0xD3, 0xD3), "lightgray"},
        {QColor(17, 34, 51), "#123"},
        {QColor(17, 34, 255), "#12f"},
        {QColor(18, 52, 86), "#123456"},
        {QColor(18, 52, 86, 10), "#123456"},
        {QColor(255, 0, 0, 0), "red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorName(c.colour), QByteArray(c.name)) << show(c.colour).constData();
}

TEST(SvgColors, KeywordsAreTheToolkitsNamedColours)
{
    QStringList names = QColor::colorNames();
    names.removeAll(QStringLiteral("transparent"));
    ASSERT_EQ(names.size(), 147);
    int written = 0;
    QSet<QByteArray> writtenNames;
    for (const QString& name : names) {
        const QColor expected(name);
        const QColor parsed = ParseColor(name.toLatin1());
        EXPECT_EQ(show(parsed), show(expected)) << name.toStdString();
        const QByteArray back = ColorName(parsed);
        EXPECT_EQ(show(ParseColor(back)), show(expected)) << name.toStdString();
        writtenNames.insert(back);
        ++written;
    }
    // Nine of the 147 keywords share their colour with a preferred spelling, which leaves 138.
    EXPECT_EQ(writtenNames.size(), 138);
    for (const char* never : {"aqua", "fuchsia", "grey", "darkgrey", "darkslategrey", "dimgrey", "lightgrey",
                              "lightslategrey", "slategrey"})
        EXPECT_FALSE(writtenNames.contains(never)) << never;
    // Keywords are lower case only.
    EXPECT_FALSE(ParseColor("AliceBlue").isValid());
}

TEST(SvgColors, NamesReadBackThroughTheCube)
{
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 3) {
                // The steps reach both keywords and the two hex lengths; 85,0,51, for example,
                // shortens to #503.
                const QColor c(r, g, b);
                ASSERT_EQ(show(ParseColor(ColorName(c))), show(c)) << ColorName(c).constData();
            }
}
