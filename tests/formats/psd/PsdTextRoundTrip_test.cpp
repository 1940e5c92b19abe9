// A text layer through its type tool block and back: the laid-out, rendered layer built into a
// record's type tool tree, written as the block, read into a fresh record and made a text layer
// again by the loader's layer building with editable text asked for. The layer that comes back
// must hold the same text, paragraph and character formats and placement, and render the same.

#include "document/DocumentData.h"
#include "document/TextLayer.h"
#include "formats/psd/ImageInfoRecord.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerBuilder.h"
#include "formats/psd/PsdTypeTool.h"
#include "formats/psd/PsdTypeToolBuilder.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "tests/support/QtApplication.h"
#include "tests/support/TextFormatChecks.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DPoint;
using Zenfa::Document::TextLayer;

namespace {

// A mask with one bit for each channel number in the list below: 0x201C is bits 2, 3, 4 and 13.
// Both the planes rendered here and the loaded document take their channels from it, so that
// compare finds every listed channel on either side.
constexpr uint32_t DocumentChannels = 0x201C;
// Red, green, blue and alpha.
constexpr uint32_t PlaneChannels[] = {2, 3, 4, 13};
constexpr uint32_t AlphaChannel = 13;

QTextCharFormat face(const char* family, double points)
{
    QTextCharFormat f;
    f.setFontFamily(QString::fromLatin1(family));
    f.setFontPointSize(points);
    return f;
}

// The format is taken by value, so the change lands on a copy and the shared base, such as Sans,
// keeps its own settings.
QTextCharFormat with(QTextCharFormat f, const std::function<void(QTextCharFormat&)>& change)
{
    change(f);
    return f;
}

// The first line's indent counts from the left margin: first 6 with left 4 starts the first line
// at 10 and the following ones at 4. A negative first lets the first line hang out before the
// margin.
QTextBlockFormat paragraph(Qt::Alignment alignment, double first = 0.0, double left = 0.0, double right = 0.0)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    f.setTextIndent(first);
    f.setLeftMargin(left);
    f.setRightMargin(right);
    return f;
}

// One layer to send through the block. A box size of zero leaves the text without a box, and an
// empty expected means that the written content itself must come back.
struct Case {
    const char* name;
    // Writes the layer's content at the start of its empty document.
    std::function<void(QTextCursor&)> write;
    double dpi = 72.0;
    int boxWidth = 0;
    int boxHeight = 0;
    float angle = 0.0f;
    DPoint scale{1.0, 1.0};
    double shear = 0.0;
    // The content expected back where it differs from what was written.
    std::function<void(QTextCursor&)> expected;
};

Case layer(const char* name, std::function<void(QTextCursor&)> write, double dpi, int boxWidth = 0,
           int boxHeight = 0, float angle = 0.0f, DPoint scale = DPoint(1.0, 1.0), double shear = 0.0)
{
    Case c;
    c.name = name;
    c.write = std::move(write);
    c.dpi = dpi;
    c.boxWidth = boxWidth;
    c.boxHeight = boxHeight;
    c.angle = angle;
    c.scale = scale;
    c.shear = shear;
    return c;
}

// Content that comes back changed, so both forms are given. These layers have no box and no
// transform, and run at 72 dpi.
Case lossy(const char* name, std::function<void(QTextCursor&)> write,
           std::function<void(QTextCursor&)> expected)
{
    Case c = layer(name, std::move(write), 72.0);
    c.expected = std::move(expected);
    return c;
}

// Builds a layer's data from a case and renders it. The content writer is passed apart from the
// case, so that one setup serves both the written and the expected content and the two differ in
// their text alone.
TextLayer::DataHandle makeHolder(const Case& c, const std::function<void(QTextCursor&)>& write)
{
    TextLayer::DataHandle holder(new TextLayer::sDataHolder());
    holder->SetDPI(c.dpi, c.dpi);
    // Set before the content is written, as the base for whatever a run's own format leaves open.
    holder->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    holder->BoxWidth = c.boxWidth;
    holder->BoxHeight = c.boxHeight;
    if (holder->BoxCounts())
        holder->TextDocument->setTextWidth(c.boxWidth);
    holder->Angle = c.angle;
    holder->Scale = c.scale;
    holder->Shear = DPoint(c.shear, 0.0);
    QTextCursor cursor(holder->TextDocument);
    write(cursor);
    // The plane starts with no size but with its channels set. The render that follows must come
    // after the content, box and transform are in place, since its pixels are what the loaded
    // layer is compared with.
    holder->Plane = Zenfa::DataStorage::PixelPlane(DocumentChannels, -1, Zenfa::ISize(), {});
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*holder, Zenfa::RectList(), paint, nullptr);
    return holder;
}

// The layer pointer is borrowed from the document's tree, so the document is carried beside it and
// has to outlive every use of the layer. The pointer stays null when the load gave anything but a
// single text layer.
struct Loaded {
    Zenfa::Document::DocumentData::ptr_t document;
    const TextLayer* layer = nullptr;
};

// Off the origin and with unequal coordinates, so a position that is lost or has x and y swapped
// shows up in the checks.
const Zenfa::IPoint Placed(40, 30);

// The layer's record built, its block written and read into a fresh record, and the record made
// a layer as a file's load makes it.
Loaded roundTrip(const TextLayer::DataHandle& holder, double dpi)
{
    ImageInfoRecord built;
    built.Position = {Placed.x, Placed.y};
    MakeTypeToolInfo(built, &holder);

    // The writer and its buffer live in their own scope, so both are gone before the same bytes
    // are opened for reading.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct out(&buffer, 1);
        const uint64_t n = WriteTypeToolBlock(out, built);
        // The count returned by the writer must cover all the bytes put out. This is an EXPECT
        // because the fatal ASSERT forms only work in functions returning void.
        EXPECT_EQ(n, uint64_t(bytes.size()));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct in(&buffer, 1);
    // The fresh reader has seen no file header, so the resolution and the load options are filled
    // in by hand, before the block is read and the layers are built.
    in.m_resolutionX = in.m_resolutionY = dpi;
    // Option bit 2 of the load.
    in.m_editableText = true;
    in.m_editableShapes = true;
    // Only the type tool block travels through the bytes. The name, flags and position are set
    // directly on the new record, and nothing else is carried over from the built one.
    ImageInfoRecord record;
    record.Name = QStringLiteral("Type");
    record.Flags = 1;
    record.Position = built.Position;
    ReadTypeToolBlock(in, record, uint32_t(bytes.size()));
    in.m_layerRecords.push_back(record);

    Loaded r;
    r.document = new Zenfa::Document::DocumentData();
    r.document->SetSize(Zenfa::ISize(400, 300));
    r.document->SetChannelSet(DocumentChannels);
    r.document->SetDataType(-1);
    Zenfa::Document::LayerSelectionState selection;
    size_t position = 0;
    BuildLayers(in, *r.document, position, selection, 0);
    // The cast gives null for a layer of another kind, so a text layer that came back as something
    // else is caught by the callers' check for null, the same as a missing one.
    if (r.document->Root()->Children().size() == 1)
        r.layer = dynamic_cast<const TextLayer*>(r.document->Root()->Children()[0].get());
    return r;
}

// Copies one channel into tightly packed rows, so the value at x, y is at y * width + x, which is
// how compare indexes it. A plane without pixels gives an empty vector and its channel is not
// touched.
std::vector<uint8_t> channelOf(const Zenfa::DataStorage::PixelPlane& plane, uint32_t channel)
{
    std::vector<uint8_t> out(size_t(plane.width()) * size_t(plane.height()));
    if (!out.empty())
        Zenfa::DataStorage::getData(*plane.channel(channel),
                                    Zenfa::IRect(0, 0, plane.width(), plane.height()), out.data(),
                                    unsigned(plane.width()), 1);
    return out;
}

struct PlaneDifference {
    // The largest difference of a channel at one document pixel, the pixels whose coverage
    // differs by more than a quarter, and the pixels covered more than a quarter.
    int largest = 0;
    int64_t differing = 0;
    int64_t covered = 0;
};

// Compares two planes by document position, each placed at its own corner, over the rectangle that
// encloses both. Planes of different size or place are therefore still compared in full, and stray
// pixels at an edge count as differences.
PlaneDifference compare(const Zenfa::DataStorage::PixelPlane& a, const Zenfa::IPoint& pa,
                        const Zenfa::DataStorage::PixelPlane& b, const Zenfa::IPoint& pb)
{
    // Outside its plane a layer reads as 0. With one plane at x 40 and the other at 38, the column
    // at 38 asks the first for x -2 and gets 0, to be held against the second's real value.
    const auto sample = [](const std::vector<uint8_t>& v, const Zenfa::DataStorage::PixelPlane& p, int x,
                           int y) {
        return x >= 0 && y >= 0 && x < p.width() && y < p.height()
                   ? int(v[size_t(y) * size_t(p.width()) + size_t(x)])
                   : 0;
    };
    PlaneDifference d;
    // The bounds are half open. Planes 100 wide at 40 and 104 wide at 38 give left 38 and right
    // 142.
    const int left = std::min(pa.x, pb.x), top = std::min(pa.y, pb.y);
    const int right = std::max(pa.x + a.width(), pb.x + b.width());
    const int bottom = std::max(pa.y + a.height(), pb.y + b.height());
    for (uint32_t channel : PlaneChannels) {
        const std::vector<uint8_t> va = channelOf(a, channel), vb = channelOf(b, channel);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const int sa = sample(va, a, x - pa.x, y - pa.y);
                const int sb = sample(vb, b, x - pb.x, y - pb.y);
                d.largest = std::max(d.largest, std::abs(sa - sb));
                // The two pixel counts look at alpha alone, so a pixel is counted once and not
                // once per channel, while the largest difference is taken over all four. Coverage
                // is counted on the first plane only.
                if (channel == AlphaChannel) {
                    d.differing += std::abs(sa - sb) > 64;
                    d.covered += sa > 64;
                }
            }
    }
    return d;
}

// A cursor reports the format of the character before it, hence the step of one past the asked
// position. That also keeps the cursor off the start of a block, where Qt applies a different
// rule. The cast is needed because a cursor takes a mutable document; nothing is changed through
// it.
QTextCharFormat formatAt(const QTextDocument& document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Checks the text, then each paragraph's format, then each character's. A fatal failure returns
// from this function only, so the caller goes on with its remaining checks.
void expectSameContent(const QTextDocument& back, const QTextDocument& want, const std::string& context)
{
    ASSERT_EQ(back.toPlainText().toStdString(), want.toPlainText().toStdString()) << context;
    // Equal plain text is not enough, because toPlainText gives a newline for a soft line break
    // and for a paragraph end alike. The equal counts also let the loop below step both documents
    // together without running off the shorter one.
    ASSERT_EQ(back.blockCount(), want.blockCount()) << context;
    for (QTextBlock a = want.begin(), b = back.begin(); a.isValid(); a = a.next(), b = b.next()) {
        const std::string block = context + ", block " + std::to_string(a.blockNumber());
        // Masked to the horizontal part, so vertical alignment bits set on one side only do not
        // matter.
        EXPECT_EQ(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                  int(a.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
            << block;
        // The indents pass through floats of the file's text.
        EXPECT_NEAR(b.blockFormat().textIndent(), a.blockFormat().textIndent(), 1e-4) << block;
        EXPECT_NEAR(b.blockFormat().leftMargin(), a.blockFormat().leftMargin(), 1e-4) << block;
        EXPECT_NEAR(b.blockFormat().rightMargin(), a.blockFormat().rightMargin(), 1e-4) << block;
        // A block's length includes its closing separator, which is no character of the text, so
        // an empty paragraph has length 1 and no round here. Going by character and not by
        // fragment lets equal text be split into runs differently on the two sides.
        for (int i = 0; i < a.length() - 1; ++i) {
            const QTextCharFormat w = formatAt(want, a.position() + i);
            const QTextCharFormat g = formatAt(back, b.position() + i);
            const std::string at = block + ", character " + std::to_string(i);
            vftest::expectSameCharacterFormat(g, w, at);
        }
    }
}

void insert(QTextCursor& cursor, const char* text, const QTextCharFormat& format)
{
    cursor.insertText(QString::fromUtf8(text), format);
}

// These are built before main runs and so before the application object exists; they only hold
// format properties. Bold copies Sans and has to stay below it, since initialisation follows the
// order in the file.
const QTextCharFormat Sans = face("DejaVu Sans", 12);
const QTextCharFormat Serif = face("DejaVu Serif", 14);
const QTextCharFormat Mono = face("DejaVu Sans Mono", 10);
const QTextCharFormat Bold = with(Sans, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });

// Four paragraphs of each alignment with indents, in several faces.
void paragraphs(QTextCursor& c)
{
    // A new document already holds one empty block, so the first paragraph formats that one, and
    // each later paragraph inserts its own.
    c.setBlockFormat(paragraph(Qt::AlignLeft, 6.0, 4.0));
    insert(c, "Left aligned text ", Sans);
    insert(c, "in bold", Bold);
    c.insertBlock(paragraph(Qt::AlignRight, 0.0, 0.0, 8.5));
    insert(c, "Right with a margin", Serif);
    // The first line's left limit lies at 9, three before the margin of 12.
    c.insertBlock(paragraph(Qt::AlignHCenter, -3.0, 12.0, 12.0));
    insert(c, "Centred", Mono);
    c.insertBlock(paragraph(Qt::AlignJustify, 10.0));
    insert(c, "Justified words that run on and on over a line or two of the box", Sans);
}

// Every face of the core set with the synthesised styles, decorations, capitals, scripts and
// colours.
void formats(QTextCursor& c)
{
    insert(c, "Sans ", Sans);
    insert(c, "bold ", Bold);
    insert(c, "italic ", with(Sans, [](QTextCharFormat& f) { f.setFontItalic(true); }));
    insert(c, "Serif ", Serif);
    insert(c, "bold ", with(Serif, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
    insert(c, "bold italic", with(Serif, [](QTextCharFormat& f) {
               f.setFontWeight(QFont::Bold);
               f.setFontItalic(true);
           }));
    c.insertBlock();
    insert(c, "Mono ", Mono);
    insert(c, "bold ", with(Mono, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
    insert(c, "under ", with(Sans, [](QTextCharFormat& f) { f.setFontUnderline(true); }));
    insert(c, "struck ", with(Sans, [](QTextCharFormat& f) { f.setFontStrikeOut(true); }));
    insert(c, "caps ", with(Sans, [](QTextCharFormat& f) { f.setFontCapitalization(QFont::AllUppercase); }));
    insert(c, "x", Sans);
    insert(c, "2",
           with(Sans, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    insert(c, "i",
           with(Sans, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    c.insertBlock();
    insert(c, "red ", with(Sans, [](QTextCharFormat& f) { f.setForeground(QColor(220, 20, 30)); }));
    insert(c, "green ", with(Serif, [](QTextCharFormat& f) { f.setForeground(QColor(10, 160, 40)); }));
    insert(c, "blue", with(Mono, [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 255)); }));
}

// A first line that grows after its first run, above and below its baseline.
void growingLine(QTextCursor& c)
{
    insert(c, "small ", face("DejaVu Sans", 9));
    insert(c, "Big", face("DejaVu Serif", 26));
    insert(c, "2",
           with(Sans, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    insert(c, "low",
           with(Mono, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    c.insertBlock();
    insert(c, "next", Sans);
}

void line(QTextCursor& c)
{
    insert(c, "Turned text", face("DejaVu Sans", 18));
}

// The same writers run with and without a box and at several resolutions, then each part of the
// transform is tried alone, and last all of them together on a box.
std::vector<Case> cases()
{
    std::vector<Case> v;
    v.push_back(layer("point paragraphs", paragraphs, 72.0));
    v.push_back(layer("box paragraphs", paragraphs, 72.0, 260, 200));
    v.push_back(layer("point formats", formats, 72.0));
    v.push_back(layer("box formats 144 dpi", formats, 144.0, 500, 200));
    v.push_back(layer("point formats 300 dpi", formats, 300.0));
    v.push_back(layer("box paragraphs 300 dpi", paragraphs, 300.0, 900, 700));
    v.push_back(layer("point growing line", growingLine, 72.0));
    v.push_back(layer("box growing line", growingLine, 144.0, 400, 200));
    v.push_back(layer("rotated", line, 72.0, 0, 0, 30.0f));
    v.push_back(layer("rotated back", line, 144.0, 0, 0, -45.0f));
    // The two factors differ, so a load that swapped the axes would fail.
    v.push_back(layer("scaled", line, 72.0, 0, 0, 0.0f, DPoint(1.5, 0.75)));
    v.push_back(layer("sheared", line, 72.0, 0, 0, 0.0f, DPoint(1.0, 1.0), 0.3));
    v.push_back(layer("all three on a box", paragraphs, 72.0, 260, 200, 20.0f, DPoint(1.25, 0.8), -0.2));
    return v;
}

// Sends one case through and checks content, placement and pixels. The fatal check on the layer
// ends this case only; the caller's loop carries on with the next.
void expectRoundTrip(const Case& c)
{
    const TextLayer::DataHandle holder = makeHolder(c, c.write);
    const Loaded back = roundTrip(holder, c.dpi);
    ASSERT_TRUE(back.layer) << c.name;
    const TextLayer::sDataHolder& got = *back.layer->Data();

    const TextLayer::DataHandle want = c.expected ? makeHolder(c, c.expected) : holder;
    expectSameContent(*got.TextDocument, *want->TextDocument, c.name);

    // A box is expected back only when both sides are positive; with either one zero, both must
    // come back as zero.
    EXPECT_EQ(got.BoxWidth, c.boxWidth > 0 && c.boxHeight > 0 ? c.boxWidth : 0) << c.name;
    EXPECT_EQ(got.BoxHeight, c.boxWidth > 0 && c.boxHeight > 0 ? c.boxHeight : 0) << c.name;
    EXPECT_DOUBLE_EQ(got.DpiX, c.dpi) << c.name;
    EXPECT_NEAR(got.Angle, c.angle, 1e-4) << c.name;
    EXPECT_NEAR(got.Scale.x, c.scale.x, 1e-9) << c.name;
    EXPECT_NEAR(got.Scale.y, c.scale.y, 1e-9) << c.name;
    EXPECT_NEAR(got.Shear.x, c.shear, 1e-9) << c.name;
    EXPECT_EQ(got.Shear.y, 0.0) << c.name;

    // Measured: the same position to the pixel and the same render to the last coverage value;
    // the transform's parts come back to double precision, the angle through its float.
    const Zenfa::IPoint at = back.layer->Position();
    EXPECT_EQ(at.x, Placed.x) << c.name;
    EXPECT_EQ(at.y, Placed.y) << c.name;
    const PlaneDifference d = compare(got.Plane, at, holder->Plane, Placed);
    // Two blank planes would also show no difference, so this makes sure that the loaded layer
    // drew something before the zero below is taken to mean a match.
    EXPECT_GT(d.covered, 50) << c.name;
    EXPECT_EQ(d.largest, 0) << c.name << ": " << d.differing << " of " << d.covered
                            << " covered pixels differ by more than a quarter";
}

class PsdTextRoundTrip : public ::testing::Test {
protected:
    // Runs once before the tests of this suite. Fonts and text layout need a QGuiApplication, and
    // the offscreen one does without a display.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

} // namespace

TEST_F(PsdTextRoundTrip, LayersComeBackTheSame)
{
    for (const Case& c : cases())
        expectRoundTrip(c);
}

// What the text document holds and the engine data cannot: a soft line break becomes a paragraph
// end, small capitals normal case, and a final empty paragraph nothing.
TEST_F(PsdTextRoundTrip, WhatTheFileCannotHoldComesBackInItsNearestForm)
{
    const QTextCharFormat smallCaps =
        with(Sans, [](QTextCharFormat& f) { f.setFontCapitalization(QFont::SmallCaps); });
    // The writers capture smallCaps by reference, which holds because they are called within this
    // test body.
    const std::vector<Case> cases = {
        lossy(
            "soft line break",
            [](QTextCursor& c) {
                insert(c, "one", Sans);
                // U+2028 stays inside the block as a line separator, so the written document has
                // one block where the expected one has two.
                c.insertText(QString(QChar(0x2028)), Sans);
                insert(c, "two", Sans);
            },
            [](QTextCursor& c) {
                insert(c, "one", Sans);
                c.insertBlock();
                insert(c, "two", Sans);
            }),
        lossy(
            "small capitals",
            [&](QTextCursor& c) {
                insert(c, "Small ", Sans);
                // Two runs are written and one is expected, which the comparison by character
                // allows.
                insert(c, "Capitals", smallCaps);
            },
            [](QTextCursor& c) { insert(c, "Small Capitals", Sans); }),
        lossy(
            "final empty paragraph",
            [](QTextCursor& c) {
                insert(c, "last", Sans);
                c.insertBlock();
            },
            [](QTextCursor& c) { insert(c, "last", Sans); }),
    };
    // Content alone is compared here, since the changed forms need not render like the written
    // ones. The fatal check sits in the test body itself, so a layer that is missing ends the test
    // and skips the cases after it.
    for (const Case& c : cases) {
        const TextLayer::DataHandle holder = makeHolder(c, c.write);
        const Loaded back = roundTrip(holder, c.dpi);
        ASSERT_TRUE(back.layer) << c.name;
        const TextLayer::DataHandle want = makeHolder(c, c.expected);
        expectSameContent(*back.layer->Data()->TextDocument, *want->TextDocument, c.name);
    }
}
