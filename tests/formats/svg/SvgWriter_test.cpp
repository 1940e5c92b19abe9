/*
 * Builds small documents through DocumentWriter and compares the written bytes, mostly as whole
 * strings, since layout, attribute order and escaping all matter here. Begin calls open a
 * container, Add calls append to the open one and End calls close it. Attributes keep typed values
 * until writing, when defaults are left out, values shared by children move up to their group and
 * gradients become definitions. Smaller tables check escaping, number formatting, base 64 and
 * value texts on their own. A device with a byte budget checks that refused writes turn into
 * errors.
 */
#include "formats/svg/SvgWriter.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgAttributeWriter.h"
#include "formats/svg/SvgLength.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgPresentation.h"
#include "support/SvgOutput.h"

#include <QBuffer>
#include <QColor>
#include <QPointF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::Document::FileFormat::SVG;

namespace {

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
// Attributes are written in byte order, so a root's width falls between version and xmlns; the
// test that sets one cuts this string at " xmlns".
const QByteArray RootTail = " version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

// The lines between the root's start and end tags.
QByteArray body(const DocumentWriter& writer)
{
    // The search starts behind the declaration, which itself ends in ">\n". A failed indexOf gives
    // -1 and so a start of 1, which is why the check asks for start > 1; a missing end tag gives
    // -1 for end and fails the other half. The whole output then comes back marked "unexpected",
    // so that the failed comparison shows it.
    const QByteArray all = vftest::writtenSvg(writer);
    const int start = all.indexOf(">\n", Declaration.size()) + 2;
    const int end = all.lastIndexOf("</svg>\n");
    return start > 1 && end >= start ? all.mid(start, end - start) : QByteArray("unexpected: " + all);
}

// Makes a QString value, and the type matters: a fill-rule of QByteArray("nonzero") is recognised
// as the default and left out, while qstr("nonzero") is written.
QVariant qstr(const char* text)
{
    return QString::fromUtf8(text);
}

// A horizontal gradient at y 25 and 100 long: x 0 is written as x1 0 and x2 100. Another x makes
// another gradient, which gives the tests separate definitions.
Gradient linear(double x, std::vector<Zenfa::Document::GradientPoint> stops = {})
{
    Gradient g;
    g.type = 0;
    g.x = x;
    g.y = 25;
    g.dx = 100;
    g.stops = std::move(stops);
    return g;
}

// Opacity is a percentage, so 45 is written as 0.45. With opacityOn false the number is ignored:
// the stop at 0.75 is given 30 and shows no opacity.
Zenfa::Document::GradientPoint stop(float position, QColor colour, int opacity, bool opacityOn = true)
{
    Zenfa::Document::GradientPoint p;
    p.Position = position;
    p.Color = Zenfa::DataStorage::ColorExchange(colour);
    p.Opacity = opacity;
    p.OpacityEnabled = opacityOn ? 1 : 0;
    return p;
}

// A device that takes `budget` bytes and then refuses, or takes part of a write.
class ShortDevice : public QIODevice {
public:
    explicit ShortDevice(qint64 budget) : budget(budget) { open(QIODevice::WriteOnly); }

protected:
    // QIODevice requires this function; the device is for writing and has nothing to read.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        if (budget <= 0)
            return -1;
        // With 7 bytes left, a write of 10 takes 7 and reports 7, and the next one gets -1. A
        // writer thus meets both a short count and an outright error.
        const qint64 taken = std::min(n, budget);
        budget -= taken;
        return taken;
    }

private:
    qint64 budget;
};

TEST(SvgWriter, WorkedIconExample)
{
    DocumentWriter w;
    GroupNode* root = w.BeginDocument();
    root->SetAttribute("width", 19);
    root->SetAttribute("height", 19);
    GroupNode* g1 = w.BeginGroup();
    g1->SetAttribute("id", QByteArray("Group 1"));
    g1->SetAttribute("opacity", 1.0);
    Node* polygon = w.AddNode("polygon");
    polygon->SetAttribute("id", QByteArray("Layer 1"));
    polygon->SetAttribute("points", QVariantList{QPointF(1, 1), QPointF(18, 1), QPointF(9.5, 18)});
    // Black is the default fill and 1 the default opacity, so neither shows in the expected text.
    // The white stroke and the fill-rule move from the polygon, the only child, to its group.
    polygon->SetFill(QColor(Qt::black));
    polygon->SetStroke(QColor(Qt::white));
    polygon->SetAttribute("opacity", 1.0);
    polygon->SetAttribute("fill-rule", qstr("nonzero"));
    w.EndGroup();
    GroupNode* g2 = w.BeginGroup();
    g2->SetAttribute("id", QByteArray("Group 2"));
    g2->SetAttribute("opacity", 1.0);
    // One fill is the default and the other is not, so neither moves up: the black one vanishes
    // and white stays on its path. The fill-rule is the same on both and goes to the group.
    for (const auto& [d, id, fill] :
         {std::tuple<const char*, const char*, QColor>{"M2 2 L17 2", "Layer 3", Qt::black},
          {"M2 17 L17 17", "Layer 2", Qt::white}}) {
        Path* path = w.AddPath();
        path->SetAttribute("d", QByteArray(d));
        path->SetAttribute("id", QByteArray(id));
        path->SetFill(fill);
        path->SetAttribute("opacity", 1.0);
        path->SetAttribute("fill-rule", qstr("nonzero"));
    }
    w.EndGroup();
    w.EndDocument();

    const QByteArray expected =
        Declaration + "<svg height=\"19\"" + " version=\"1.1\" width=\"19\" " +
        "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
        "   <g fill-rule=\"nonzero\" id=\"Group 1\" stroke=\"white\">\n"
        "      <polygon id=\"Layer 1\" points=\"1,1 18,1 9.5,18\"/>\n"
        "   </g>\n"
        "   <g fill-rule=\"nonzero\" id=\"Group 2\">\n"
        "      <path d=\"M2 2 L17 2\" id=\"Layer 3\"/>\n"
        "      <path d=\"M2 17 L17 17\" fill=\"white\" id=\"Layer 2\"/>\n"
        "   </g>\n"
        "</svg>\n";
    const QByteArray first = vftest::writtenSvg(w);
    EXPECT_EQ(first.toStdString(), expected.toStdString());
    // The builder's tree is not changed by writing.
    EXPECT_EQ(vftest::writtenSvg(w), first);
    EXPECT_EQ(vftest::xmllintErrors(first), QString());
}

TEST(SvgWriter, ElementForms)
{
    // Without BeginDocument there is no root, and the declaration alone is written.
    DocumentWriter none;
    EXPECT_EQ(vftest::writtenSvg(none), Declaration);

    // A root without children still gets separate start and end tags, as does the empty text
    // further down, while a childless rect closes with "/>".
    DocumentWriter empty;
    empty.BeginDocument();
    empty.EndDocument();
    EXPECT_EQ(vftest::writtenSvg(empty), Declaration + "<svg" + RootTail + "</svg>\n");

    DocumentWriter w;
    w.BeginDocument()->SetAttribute("width", 5);
    w.BeginGroup();
    w.BeginGroup();
    w.BeginText();
    w.BeginTextPath();
    // AddNode appends to the container that is open at the moment, here the text path.
    w.AddNode("rect")->SetAttribute("x", 1);
    w.EndTextPath();
    w.EndText();
    w.BeginText();
    // A tspan without attributes is written as bare text. In the next text "one" has a fill and
    // keeps its element, while "two" has none and loses it.
    w.AddTspan(QStringLiteral("bare"));
    w.EndText();
    w.BeginText();
    w.AddTspan(QStringLiteral("one"))->SetFill(QColor(Qt::white));
    w.AddTspan(QStringLiteral("two"));
    w.EndText();
    w.BeginText();
    w.EndText();
    w.EndGroup();
    w.EndGroup();
    // Defs go first, also when opened after other children, and a second opening finds the same.
    w.BeginDefs();
    w.AddNode("a");
    w.EndDefs();
    w.BeginDefs();
    w.AddNode("b");
    w.EndDefs();
    // A second document start keeps the root and its attributes.
    w.BeginDocument();
    w.EndDocument();
    w.EndDocument(); // nothing open: no effect
    const QByteArray expected = "   <defs>\n"
                                "      <a/>\n"
                                "      <b/>\n"
                                "   </defs>\n"
                                "   <g>\n"
                                "      <g>\n"
                                "         <text>\n"
                                "            <textPath>\n"
                                "               <rect x=\"1\"/>\n"
                                "            </textPath>\n"
                                "         </text>\n"
                                "         <text>\n"
                                "            bare\n"
                                "         </text>\n"
                                "         <text>\n"
                                "            <tspan fill=\"white\">one</tspan>\n"
                                "            two\n"
                                "         </text>\n"
                                "         <text>\n"
                                "         </text>\n"
                                "      </g>\n"
                                "   </g>\n";
    EXPECT_EQ(body(w).toStdString(), expected.toStdString());
    EXPECT_TRUE(vftest::writtenSvg(w).contains("<svg version=\"1.1\" width=\"5\" xmlns="));
}

TEST(SvgWriter, AttributesInByteOrder)
{
    DocumentWriter w;
    w.BeginDocument();
    Node* n = w.AddNode("e");
    // Byte order puts capitals before small letters, and a name before longer names that begin
    // with it, so fill comes before fill-opacity.
    for (const char* key : {"fill-rule", "x", "fill", "Z", "fill-opacity", "A"})
        n->SetAttribute(key, QByteArray("v"));
    w.EndDocument();
    EXPECT_EQ(body(w), "   <e A=\"v\" Z=\"v\" fill=\"v\" fill-opacity=\"v\" fill-rule=\"v\" x=\"v\"/>\n");
}

TEST(SvgWriter, TextAndNamesStayWellFormed)
{
    DocumentWriter w;
    w.BeginDocument();
    GroupNode* g = w.BeginGroup();
    // Controls, U+FFFE, U+FFFF, a lone surrogate and malformed UTF-8 are left out.
    QString name = QStringLiteral("a\x01"
                                  "b\"c&<>") +
                   QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("\tz");
    // The raw bytes are added after Utf8, so they must be sorted out later. C3 lacks its second
    // byte and goes, while the 28 after it stays as '('. ED A0 80 encodes a surrogate and F4 90 80
    // 80 lies above U+10FFFF, so both go. E2 82 AC is well formed and stays.
    g->SetAttribute("id", Utf8(name) + "\xC3\x28\xED\xA0\x80\xF4\x90\x80\x80" + "\xE2\x82\xAC");
    w.BeginText();
    // The '>' of "]]>" is escaped too, because XML does not allow that sequence raw in character
    // data.
    w.AddTspan(QStringLiteral("x & y < z ]]> \x0B") + QChar(0xFFFF) + QStringLiteral("\xE9"));
    w.EndText();
    w.EndGroup();
    w.EndDocument();
    const QByteArray out = vftest::writtenSvg(w);
    EXPECT_TRUE(out.contains("<g id=\"ab&quot;c&amp;&lt;&gt;&#9;z(\xE2\x82\xAC\">")) << out.toStdString();
    EXPECT_TRUE(out.contains("x &amp; y &lt; z ]]&gt; \xC3\xA9\n")) << out.toStdString();
    EXPECT_EQ(vftest::xmllintErrors(out), QString());
}

TEST(SvgWriter, EscapedTexts)
{
    const struct {
        const char* in;
        // The two forms differ in quotes, tabs and line ends. A raw quote would end the attribute,
        // and an XML parser turns raw tabs and line ends inside an attribute into blanks, so there
        // they are written as references.
        const char* text;
        const char* attribute;
    } cases[] = {
        {"plain M1 2.5 L-3,4", "plain M1 2.5 L-3,4", "plain M1 2.5 L-3,4"},
        {"", "", ""},
        {"say \"hi\" & <go>", "say \"hi\" &amp; &lt;go&gt;", "say &quot;hi&quot; &amp; &lt;go&gt;"},
        {"a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        // Controls and malformed or cut sequences go; well-formed ones stay between the escapes.
        {"\x01x\x7F\xC3\xA9&\xE2\x82\xAC<\xE2\x82", "x\x7F\xC3\xA9&amp;\xE2\x82\xAC&lt;",
         "x\x7F\xC3\xA9&amp;\xE2\x82\xAC&lt;"},
        {"\xF0\x9F\x98\x80\xEF\xBF\xBE>", "\xF0\x9F\x98\x80&gt;", "\xF0\x9F\x98\x80&gt;"},
    };
    for (const auto& c : cases) {
        // In the last two rows the control 01 and the cut E2 82 at the end go, while 7F and the
        // complete sequences stay. EF BF BE is U+FFFE, which is well formed as UTF-8 but no XML
        // character, so it goes as well.
        EXPECT_EQ(EscapeText(c.in, false), QByteArray(c.text)) << c.in;
        EXPECT_EQ(EscapeText(c.in, true), QByteArray(c.attribute)) << c.in;
    }
}

TEST(SvgWriter, AttributeNames)
{
    // Near misses such as "fil" and "fills" must come back unchanged, and not as the known name
    // they resemble.
    for (const char* name : {"d", "x", "id", "fill", "stroke", "fill-rule", "xlink:href", "gradientTransform",
                             "", "q", "fil", "fills", "gradientTransforms", "stroke-linejoinx", "xmlns:xlin"})
        EXPECT_EQ(AttributeName(name), QByteArray(name)) << name;
    // The exporters' names are shared, not made again.
    EXPECT_EQ(AttributeName("stroke-width").constData(), AttributeName("stroke-width").constData());
    Node node("rect");
    node.SetAttribute("width", 2);
    // The same key, once as a literal and once as a QByteArray: the second value replaces the
    // first, so width is 3 and, with fill, two attributes remain.
    node.SetAttribute(QByteArray("width"), 3);
    node.SetFill(QColor(Qt::red));
    EXPECT_EQ(node.attributes.size(), 2u);
    EXPECT_EQ(node.AttributeBytes("width"), "3");
}

TEST(SvgWriter, DepthIndentation)
{
    DocumentWriter w;
    w.BeginDocument();
    for (int i = 0; i < 3; ++i)
        w.BeginGroup();
    w.AddNode("deep");
    // Closes the three groups left open. The node stands four levels below the margin at three
    // blanks each, so it is indented by 12, and the second check rules out a thirteenth.
    w.EndDocument();
    EXPECT_TRUE(vftest::writtenSvg(w).contains("\n            <deep/>\n"));
    EXPECT_FALSE(vftest::writtenSvg(w).contains("\n             <deep/>\n"));
}

TEST(SvgWriter, EveryShortWriteFails)
{
    DocumentWriter w;
    w.BeginDocument()->SetAttribute("width", 10);
    w.BeginGroup()->SetAttribute("id", QByteArray("g"));
    w.BeginText();
    w.AddTspan(QStringLiteral("t"))->SetFill(QColor(Qt::red));
    w.EndText();
    w.EndGroup();
    w.EndDocument();
    const qint64 total = vftest::writtenSvg(w).size();
    // Steps of 7 bytes let the device run out at many places in the output. A budget of 0 refuses
    // the very first write, and the last one falls at most 7 bytes short.
    for (qint64 budget = 0; budget < total; budget += 7) {
        ShortDevice device(budget);
        try {
            w.WriteDocument(&device, nullptr);
            // Reached only when WriteDocument returns although the device did not take all bytes.
            ADD_FAILURE() << "no error with a budget of " << budget;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Write error!"));
        }
    }
    // A budget of exactly the full size must pass, which shows that the errors above come from the
    // missing bytes.
    ShortDevice enough(total);
    EXPECT_NO_THROW(w.WriteDocument(&enough, nullptr));
}

TEST(SvgAttributeWriter, Base64Padding)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xFF\xFE\x00", "//4A"}};
    for (const auto& c : cases) {
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        Base64Data encoder(&target);
        encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        // Written in pieces of one byte, so that groups span the writes.
        const QByteArray in = QByteArray(c.in, int(qstrlen(c.in)) + (c.in[0] == '\xFF' ? 1 : 0));
        // qstrlen stops at a zero byte, so the case FF FE 00 adds one to its length to take the
        // zero in: three bytes make four characters without padding.
        for (const char byte : in)
            encoder.write(&byte, 1);
        // The last, partial group can be padded only once the end is known: "foob" leaves a single
        // 'b', which becomes "Yg==". The output is therefore compared after closing.
        encoder.close();
        EXPECT_EQ(out.toStdString(), c.out) << c.in;
    }
    ShortDevice full(2);
    Base64Data encoder(&full);
    encoder.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Three bytes become four characters and the device takes two, so the short count must raise
    // the error.
    EXPECT_THROW(encoder.write("abc", 3), FileFormatError);
}

TEST(SvgAttributeWriter, PointListsAndOrder)
{
    DocumentWriter w;
    w.BeginDocument();
    Node* polygon = w.AddNode("polygon");
    polygon->SetAttribute("points", QVariantList{QPointF(0, 0), QPointF(10.5, 3)});
    polygon->SetAttribute("height", 2);
    Node* empty = w.AddNode("polyline");
    empty->SetAttribute("points", QVariantList{});
    Node* notPoints = w.AddNode("polyline");
    // Integers are no points, so this list gives an empty attribute, just as the empty list does.
    notPoints->SetAttribute("points", QVariantList{1, 2});
    w.EndDocument();
    EXPECT_EQ(body(w), "   <polygon height=\"2\" points=\"0,0 10.5,3\"/>\n   <polyline points=\"\"/>\n"
                       "   <polyline points=\"\"/>\n");
}

TEST(SvgWriter, NumbersAsTheToolkitWritesThem)
{
    // The fixed seed repeats the same sequence on each run, so a failing value can be found again.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        // Every third value is made a whole number. Rounding small ones gives zeros, some of them
        // negative; these are skipped here and checked at the end.
        if (i % 3 == 0)
            v = std::round(v);
        if (v == 0.0)
            continue;
        ASSERT_EQ(Number(v), QByteArray::number(v, 'g', 6)) << v;
    }
    // Binary fractions: many end exactly on a half of the sixth digit (1234.125, 0.0123455 x 2^k
    // neighbours), where the rounding direction shows.
    for (int i = 0; i < 20000; ++i) {
        // The numerator is a whole number of at most 2000000000 in size and the divisor a power of
        // two, so the quotient is exact in a double and real ties can occur.
        const double v =
            double(int64_t(random() % 4000000000ull) - 2000000000) / double(1ull << (random() % 40));
        ASSERT_EQ(Number(v), QByteArray::number(v, 'g', 6)) << v;
    }
    // Any bit pattern: every exponent, subnormals, and the values next to the form's boundaries.
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // The random bits include infinities and NaN, which Number writes as "0" where the toolkit
        // would write a word.
        ASSERT_EQ(Number(v), std::isfinite(v) && v != 0.0 ? QByteArray::number(v, 'g', 6) : QByteArray("0"))
            << v;
    }
    // The 'g' form with six digits turns to an exponent below 1e-4 and from 1e6 on. Near 9.999995
    // * p the digits round up to the next power of ten, so the neighbours on both sides show
    // whether the form is chosen after rounding: 999999.5 becomes 1e+06.
    for (int k = -8; k <= 7; ++k) {
        const double p = std::pow(10.0, k);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 9.999995 * p,
                               std::nextafter(9.999995 * p, 0.0), std::nextafter(9.999995 * p, 1e300),
                               1.000005 * p, 5.0000005 * p, -9.9999951 * p})
            EXPECT_EQ(Number(v), QByteArray::number(v, 'g', 6)) << v;
    }
    for (const double v : {999999.0, 999999.5, 1e6, -999999.4, 0.0001, 0.00001, 123456.5, 1.5e-300, 1e300,
                           1234.125, -1234.125, 0.5, 2.5, 0.15625, 9.5367431640625e-07, 5e-7})
        EXPECT_EQ(Number(v), QByteArray::number(v, 'g', 6)) << v;
    // Negative zero loses its sign; NaN and infinity have no SVG number and are written as 0.
    EXPECT_EQ(Number(-0.0), "0");
    EXPECT_EQ(Number(std::nan("")), "0");
    EXPECT_EQ(Number(-INFINITY), "0");
}

TEST(SvgPresentation, ValueTexts)
{
    // Inches are written as points, 0.25 * 72 = 18, while em and percent keep their unit and ex
    // gives nothing. A colour's alpha of 10 does not show in its text. A gradient gives nothing
    // without a collection to file it in.
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {12, "12"},
        {0.5, "0.5"},
        {1.0 / 3.0, "0.333333"},
        {1234567.0, "1.23457e+06"},
        {0.0000001, "1e-07"},
        {0.1f, "0.1"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
        {QVariant::fromValue(Length{Inch, 0.25}), "18pt"},
        {QVariant::fromValue(Length{User, 2.5}), "2.5"},
        {QVariant::fromValue(Length{Percent, 40}), "40%"},
        {QVariant::fromValue(Length{Em, 1.5}), "1.5em"},
        {QVariant::fromValue(Length{Ex, 3}), ""},
        {QColor(), "none"},
        {QColor(255, 0, 0, 10), "red"},
        {QVariantList{QPointF(1, 2)}, ""},
        {QStringLiteral("\xE9"), "\xC3\xA9"},
        {QByteArray("raw"), "raw"},
        {QVariant::fromValue(linear(0)), ""},
        {QVariant::fromValue(Zenfa::DataStorage::PixelPlane()), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAttributeValue(c.value).toStdString(), c.text) << c.value.typeName();
    // With a collection the gradient is filed and the text refers to it by the id it got there.
    GradientCollection collection;
    EXPECT_EQ(FormatAttributeValue(QVariant::fromValue(linear(0)), collection), "url(#SVG::Gradient0)");
    Gradient conic = linear(0);
    conic.type = 2;
    EXPECT_EQ(FormatAttributeValue(QVariant::fromValue(conic), collection), "url(#)");
    // A gradient of type 2 gets a reference with an empty id and is not filed, so the linear one
    // is still alone.
    EXPECT_EQ(collection.size(), 1u);
}

// The body of a document of one group holding rects, each with the given attributes.
QByteArray groupBody(const AttributeMap& group, const std::vector<AttributeMap>& children)
{
    DocumentWriter w;
    w.BeginDocument();
    // Replaces the whole attribute map instead of calling SetAttribute, so the table's values go
    // to the writer with the types they have there.
    w.BeginGroup()->attributes = group;
    for (const AttributeMap& a : children)
        w.AddNode("rect")->attributes = a;
    w.EndGroup();
    w.EndDocument();
    return body(w);
}

TEST(SvgPresentation, InheritanceAndHoisting)
{
    const QVariant black = QColor(Qt::black), white = QColor(Qt::white);
    // The first case sets 1/6 inch, which is the default 12 points; the added 5e-7 shows that the
    // comparison allows a small difference.
    const struct {
        const char* name;
        AttributeMap group;
        std::vector<AttributeMap> children;
        // A default counts as a value when children are compared, so black beside white leaves
        // white on its own rect. A single child's black replaces the group's white; merely
        // dropping it as a default would let the child inherit white. Opacity is not inherited in
        // SVG and acts on the group as a whole, so it stays where it was set.
        const char* expected;
    } cases[] = {
        {"defaults are left out",
         {},
         {{{"fill", black},
           {"opacity", 1.0},
           {"stroke", QColor()},
           {"stroke-width", 1},
           {"fill-rule", QByteArray("nonzero")},
           {"font-size", QVariant::fromValue(Length{Inch, 1.0 / 6.0 + 5e-7})}}},
         "   <g>\n      <rect/>\n   </g>\n"},
        {"a default of another type stays",
         {},
         {{{"fill-rule", qstr("nonzero")}}},
         "   <g fill-rule=\"nonzero\">\n      <rect/>\n   </g>\n"},
        {"a single child's value moves up",
         {},
         {{{"stroke", white}}},
         "   <g stroke=\"white\">\n      <rect/>\n   </g>\n"},
        {"the default beats one other value",
         {},
         {{{"fill", black}}, {{"fill", white}}},
         "   <g>\n      <rect/>\n      <rect fill=\"white\"/>\n   </g>\n"},
        {"black under white is kept, and renders the same",
         {{"fill", white}},
         {{{"fill", black}}},
         "   <g fill=\"black\">\n      <rect/>\n   </g>\n"},
        {"shared values end up on the group only",
         {},
         {{{"stroke", white}, {"stroke-width", 3}}, {{"stroke", white}, {"stroke-width", 3}, {"x", 2}}},
         "   <g stroke=\"white\" stroke-width=\"3\">\n      <rect/>\n      <rect x=\"2\"/>\n   </g>\n"},
        {"a quarter inch is written in points",
         {},
         {{{"font-size", QVariant::fromValue(Length{Inch, 0.25})}}},
         "   <g font-size=\"18pt\">\n      <rect/>\n   </g>\n"},
        {"opacity neither moves up nor down",
         {{"opacity", 0.5}},
         {{{"x", 1}}, {{"opacity", 0.25}}, {{"opacity", 0.25}}},
         "   <g opacity=\"0.5\">\n      <rect x=\"1\"/>\n      <rect opacity=\"0.25\"/>\n"
         "      <rect opacity=\"0.25\"/>\n   </g>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupBody(c.group, c.children).toStdString(), c.expected) << c.name;
}

TEST(SvgPresentation, RootTakesNothing)
{
    DocumentWriter w;
    GroupNode* root = w.BeginDocument();
    root->SetAttribute("opacity", 1.0);
    root->SetAttribute("width", 3);
    // Under a group the shared white would move up; directly under the root it stays on both
    // rects.
    for (int i = 0; i < 2; ++i)
        w.AddNode("rect")->SetFill(QColor(Qt::white));
    w.EndDocument();
    const QByteArray out = vftest::writtenSvg(w);
    EXPECT_EQ(out.toStdString(), (Declaration + "<svg" + RootTail.left(RootTail.indexOf(" xmlns")) +
                                  " width=\"3\"" + RootTail.mid(RootTail.indexOf(" xmlns")) +
                                  "   <rect fill=\"white\"/>\n   <rect fill=\"white\"/>\n</svg>\n")
                                     .toStdString());
    EXPECT_FALSE(out.contains("<defs"));
}

TEST(SvgPresentation, GradientDefinitions)
{
    DocumentWriter w;
    w.BeginDocument();
    // Black and full opacity are the defaults of a stop, so the first is written with its offset
    // alone and the last adds just its 0.99.
    std::vector<Zenfa::Document::GradientPoint> stops = {
        stop(0, Qt::black, 100), stop(0.25f, Qt::red, 45), stop(0.5f, Qt::blue, 0),
        stop(0.75f, Qt::white, 30, false), stop(1, Qt::black, 99)};
    // Equal gradients share one definition.
    w.AddNode("rect")->SetFill(QVariant::fromValue(linear(0, stops)));
    w.AddNode("rect")->SetFill(QVariant::fromValue(linear(0, stops)));
    const struct {
        // The angle is written negated, about the centre: 30 at (0, 50) gives rotate(-30 0 50). A
        // centre at the origin is left out, and angle 0 gives no transform at all. The tiny last
        // angle is not taken for 0 and gives rotate(1e-07 1 1).
        double angle, x, y;
    } radials[] = {{30, 0, 50}, {30, 0, 0}, {0, 5, 5}, {-0.0000001, 1, 1}};
    for (const auto& r : radials) {
        Gradient g;
        // Type 1 is written as a radialGradient with scale as its r. No stops are set, so its
        // start and end tags enclose nothing.
        g.type = 1;
        g.scale = 50;
        g.angle = r.angle;
        g.x = r.x;
        g.y = r.y;
        w.AddNode("circle")->SetFill(QVariant::fromValue(g));
    }
    w.EndDocument();
    const QByteArray expected = "   <defs>\n"
                                "      <linearGradient gradientUnits=\"userSpaceOnUse\" "
                                "id=\"SVG::Gradient0\" x1=\"0\" x2=\"100\" y1=\"25\" y2=\"25\">\n"
                                "         <stop offset=\"0\"/>\n"
                                "         <stop offset=\"0.25\" stop-color=\"red\" stop-opacity=\"0.45\"/>\n"
                                "         <stop offset=\"0.5\" stop-color=\"blue\" stop-opacity=\"0\"/>\n"
                                "         <stop offset=\"0.75\" stop-color=\"white\"/>\n"
                                "         <stop offset=\"1\" stop-opacity=\"0.99\"/>\n"
                                "      </linearGradient>\n"
                                "      <radialGradient cx=\"0\" cy=\"50\" gradientTransform=\"rotate(-30 0 "
                                "50)\" gradientUnits=\"userSpaceOnUse\" id=\"SVG::Gradient1\" r=\"50\">\n"
                                "      </radialGradient>\n"
                                "      <radialGradient cx=\"0\" cy=\"0\" gradientTransform=\"rotate(-30)\" "
                                "gradientUnits=\"userSpaceOnUse\" id=\"SVG::Gradient2\" r=\"50\">\n"
                                "      </radialGradient>\n"
                                "      <radialGradient cx=\"5\" cy=\"5\" gradientUnits=\"userSpaceOnUse\" "
                                "id=\"SVG::Gradient3\" r=\"50\">\n"
                                "      </radialGradient>\n"
                                "      <radialGradient cx=\"1\" cy=\"1\" gradientTransform=\"rotate(1e-07 1 "
                                "1)\" gradientUnits=\"userSpaceOnUse\" id=\"SVG::Gradient4\" r=\"50\">\n"
                                "      </radialGradient>\n"
                                "   </defs>\n"
                                "   <rect fill=\"url(#SVG::Gradient0)\"/>\n"
                                "   <rect fill=\"url(#SVG::Gradient0)\"/>\n"
                                "   <circle fill=\"url(#SVG::Gradient1)\"/>\n"
                                "   <circle fill=\"url(#SVG::Gradient2)\"/>\n"
                                "   <circle fill=\"url(#SVG::Gradient3)\"/>\n"
                                "   <circle fill=\"url(#SVG::Gradient4)\"/>\n";
    EXPECT_EQ(body(w).toStdString(), expected.toStdString());
    EXPECT_EQ(vftest::xmllintErrors(vftest::writtenSvg(w)), QString());
}

TEST(SvgPresentation, ElevenGradientsInIdOrder)
{
    DocumentWriter w;
    w.BeginDocument();
    w.BeginGroup();
    // The gradients differ in x alone, so each gets a definition, and x1 later tells which
    // gradient an id belongs to.
    for (int i = 0; i < 11; ++i)
        w.AddNode("rect")->SetFill(QVariant::fromValue(linear(i)));
    w.EndGroup();
    w.EndDocument();
    const QString out = QString::fromUtf8(body(w));
    QStringList ids;
    // Relies on x1 following id directly, which the byte order of the attributes gives for these
    // elements.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("<linearGradient [^>]*id=\"([^\"]+)\" x1=\"(\\d+)\""))
            .globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ids << m.captured(1) + '@' + m.captured(2);
    }
    // Definitions are ordered by their id as text, so Gradient10 stands between 1 and 2 although
    // it was added last.
    EXPECT_EQ(ids.join(' '),
              QStringLiteral("SVG::Gradient0@0 SVG::Gradient1@1 SVG::Gradient10@10 SVG::Gradient2@2 "
                             "SVG::Gradient3@3 SVG::Gradient4@4 SVG::Gradient5@5 SVG::Gradient6@6 "
                             "SVG::Gradient7@7 SVG::Gradient8@8 SVG::Gradient9@9"));
    // Numbering still follows the order of use: the eleventh rect refers to 10, wherever its
    // definition stands.
    EXPECT_TRUE(out.contains(QStringLiteral("<rect fill=\"url(#SVG::Gradient10)\"/>")));
}

} // namespace
