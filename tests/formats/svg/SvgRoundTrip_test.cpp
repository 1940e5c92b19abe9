// Saved and loaded again: a document of groups, raster, shapes, text and text-on-path layers
// comes back with the same kinds, names and order, shapes geometry within six significant digits,
// paint, opacities (a raster layer's is not written), texts and font families; and the feature
// files' documents, saved, are drawn by rsvg-convert like the documents themselves, within the
// bounds of the reader's rendering test.
#include "formats/svg/FileFormatSVG.h"

#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "document/TextLayerFixtures.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/svg/SvgRasterFixture.h"
#include "support/BuildPaths.h"
#include "support/ShapeFixtures.h"
#include "support/SvgOutput.h"
#include "support/SvgPictures.h"
#include "support/TextFonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// The same four channels as the plane that svgtest::solidRasterLayer builds, so the Pixels layer
// and the document agree on their channel set.
constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

// Gives the layer a new combiner in place of the one it had, so any other setting of that combiner
// is dropped with it. Each call makes its own, and no two layers share an opacity.
void withOpacity(Layer& layer, float opacity)
{
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner);
    combiner->SetOpacityCoeff(opacity);
    layer.SetCombiner(combiner);
}

// Kind, name and opacity of every layer, depth first, children first to last. The reader makes a
// text layer of the blank line between a "text" element and its "textPath"; such text layers of
// blanks alone are left out.
void describe(const Layer& layer, QStringList& out)
{
    // The return comes before anything is added to the list. A text layer without data does not
    // count as blank and is still listed.
    if (const auto* text = dynamic_cast<const Zenfa::Document::TextLayer*>(&layer))
        if (text->Data() && text->Data()->TextDocument->toPlainText().trimmed().isEmpty())
            return;
    // A layer without a combiner prints 1, just like one whose combiner is at full opacity, so the
    // two compare equal. The opacities used below (0.5, 0.75, 0.25) are exact in binary and print
    // without stray digits. QString::arg fills the lowest placeholder left, so layer names here
    // must not hold a percent sign followed by a digit.
    out << QStringLiteral("%1 %2 %3")
               .arg(layer.Kind())
               .arg(layer.Name())
               .arg(layer.Combiner() ? layer.Combiner()->OpacityCoeff() : 1.0f);
    // The lines carry no depth: a group's children are known only by following its own line.
    if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
        for (const Layer::ptr_t& child : group->Children())
            if (child)
                describe(*child, out);
}

// The tolerance is relative for large values and absolute below 1. Rounding to six significant
// digits shifts a value by at most 5e-6 of its size, half of what is allowed: 60.75 may differ by
// about 0.0006, and 0.01 by 0.00001.
bool close6(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

TEST(SvgRoundTrip, LayersComeBack)
{
    texttest::makeHolder(QString());
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(Zenfa::ISize(200, 150));
    doc->SetChannelSet(kRgba);
    doc->SetDataType(TypeU8);

    Zenfa::Document::NameMapTriple context;
    // Kept until the end of the test, where the loaded layer's paint is compared with it field by
    // field.
    Zenfa::Document::ShapeStyle style = shapestest::solidStyle(true);
    // The four numbers are left, top, right and bottom, not a width and height; the bounding box
    // check further down expects these same sides.
    Layer::ptr_t rect(
        shapestest::makeLayer({vftest::rectanglePath(10.25, 20.5, 60.75, 70)}, style, *doc, context).get());
    rect->SetName(QStringLiteral("Rect"));
    withOpacity(*rect, 0.5f);
    // The id is kept because the text on a path names this rectangle as its source.
    const uint32_t rectId = doc->InsertLayer(rect, 0, 0, 0);

    Layer::ptr_t group(new Zenfa::Document::LayerGroup);
    group->SetName(QStringLiteral("Group"));
    withOpacity(*group, 0.75f);
    // The group goes in before its child, since the ellipse needs the group's id as its parent
    // where the other layers pass 0.
    const uint32_t groupId = doc->InsertLayer(group, 0, 0, 0);
    Layer::ptr_t ellipse(shapestest::makeLayer({vftest::ellipsePath(100, 80, 30, 12.5)},
                                               shapestest::solidStyle(false), *doc, context)
                             .get());
    ellipse->SetName(QStringLiteral("Ellipse"));
    doc->InsertLayer(ellipse, groupId, 0, 0);

    Layer::ptr_t rasterHandle =
        svgtest::solidRasterLayer(ChannelRed, Zenfa::IPoint(4, 5), QStringLiteral("Pixels"));
    // This value is lost in saving, so the expected list is changed from 0.25 to 1 before the
    // comparison.
    withOpacity(*rasterHandle, 0.25f);
    doc->InsertLayer(rasterHandle, 0, 0, 0);

    auto text = texttest::makeHolder(
        QStringLiteral("<p><span style=\"font-family:'DejaVu Sans'; font-size:14pt\">Hello</span></p>"));
    auto* textLayer = new Zenfa::Document::TextLayer;
    textLayer->SetData(text);
    textLayer->SetName(QStringLiteral("Words"));
    Layer::ptr_t textHandle(textLayer);
    doc->InsertLayer(textHandle, 0, 0, 0);

    auto along = texttest::paintable(QStringLiteral("Along the side"), 12);
    // The two points are the top edge of the rectangle, 50.5 units long, in the same coordinates
    // as its path.
    along->SetPath(rectId, {QPointF(10.25, 20.5), QPointF(60.75, 20.5)}, context);
    auto* alongLayer = new Zenfa::Document::TextOnPathLayer;
    alongLayer->SetData(along);
    alongLayer->SetName(QStringLiteral("Along"));
    Layer::ptr_t alongHandle(alongLayer);
    doc->InsertLayer(alongHandle, 0, 0, 0);

    QString error;
    QByteArray bytes = vftest::savedSvg(doc, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(vftest::xmllintErrors(bytes), QString());

    // The buffer reads straight from bytes, which must stay alive and unchanged while the format
    // loads.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    FileFormatSVG format;
    DocumentList loaded;
    ASSERT_TRUE(format.LoadData(&in, loaded, nullptr)) << format.GetLastError().toStdString() << "\n"
                                                       << bytes.toStdString();
    // Stops the test here on a wrong count, since entry 0 is read next. The list in loaded keeps
    // the document alive for the reference.
    ASSERT_EQ(loaded.entries.size(), 1u);
    const DocumentData& back = *loaded.entries[0].document;

    QStringList before, after;
    describe(*doc->Root(), before);
    describe(*back.Root(), after);
    // The raster layer's opacity is not written.
    before.replaceInStrings(QStringLiteral("1 Pixels 0.25"), QStringLiteral("1 Pixels 1"));
    // Joining the lines makes a missing, added or reordered layer fail as well as a changed one,
    // and prints both whole lists.
    EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString()) << bytes.toStdString();

    // Shapes geometry and paint.
    for (const Layer::ptr_t& layer : back.Root()->Children()) {
        // A Rect that is gone altogether has already failed the list comparison, so skipping by
        // name does not hide it.
        if (!layer || layer->Name() != QStringLiteral("Rect"))
            continue;
        const auto* shapes = dynamic_cast<const Zenfa::Document::ShapesLayer*>(layer.get());
        ASSERT_TRUE(shapes);
        Zenfa::Document::NameMapTriple c;
        // The path is relative to its layer, so the layer's position is added to get back to
        // document coordinates.
        const QRectF box = shapes->Data()->ShapeSet->PainterPath(c).boundingRect().translated(
            layer->Position().x, layer->Position().y);
        EXPECT_TRUE(close6(box.left(), 10.25) && close6(box.top(), 20.5) && close6(box.right(), 60.75) &&
                    close6(box.bottom(), 70))
            << box.left() << " " << box.top() << " " << box.right() << " " << box.bottom();
        const Zenfa::Document::ShapeStyle& s = shapes->Data()->Style;
        EXPECT_EQ(s.FillMode, style.FillMode);
        // rgb() leaves out alpha, so the fill's transparency is compared separately through
        // GradientFill.Opacity.
        EXPECT_EQ(s.FillColor.toQColor().rgb(), style.FillColor.toQColor().rgb());
        EXPECT_EQ(s.GradientFill.Opacity, style.GradientFill.Opacity);
        EXPECT_EQ(s.PenEnabled, style.PenEnabled);
        EXPECT_EQ(s.PenWidth, style.PenWidth);
        EXPECT_EQ(s.PenJoinStyle, style.PenJoinStyle);
        EXPECT_EQ(s.PenColor.toQColor().rgb(), style.PenColor.toQColor().rgb());
    }
    // Texts and fonts.
    for (const Layer::ptr_t& layer : back.Root()->Children()) {
        // The cast of a null layer gives null, so the test of t also guards the call to Name().
        const auto* t = dynamic_cast<const Zenfa::Document::TextLayer*>(layer.get());
        if (t && layer->Name() == QStringLiteral("Words")) {
            EXPECT_EQ(t->Data()->TextDocument->toPlainText(), QStringLiteral("Hello"));
            // The first fragment of the first block; Hello is a single run, so its format is that
            // of the whole text.
            const QTextCharFormat f = t->Data()->TextDocument->begin().begin().fragment().charFormat();
            EXPECT_EQ(f.fontFamily(), QStringLiteral("DejaVu Sans"));
        }
        if (const auto* p = dynamic_cast<const Zenfa::Document::TextOnPathLayer*>(layer.get())) {
            EXPECT_EQ(p->Data()->Text, QStringLiteral("Along the side"));
            EXPECT_EQ(p->Data()->FontFamily, QStringLiteral("DejaVu Sans"));
        }
    }
}

// Both pictures start from the loaded document: ours is composited from memory, the other drawn
// from the saved bytes. A feature the reader misreads can therefore still agree here; SvgRendering
// compares with the feature file itself.
TEST(SvgRoundTrip, FeatureFilesDrawAsTheirDocuments)
{
    vftest::textApplication();
    const QString folder = QString::fromStdString(vftest::sourceDir()) + "/tests/formats/svg/features";
    const QStringList files = QDir(folder).entryList({"*.svg"}, QDir::Files, QDir::Name);
    // Without this, a wrong or empty folder would pass with no file compared.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // A new folder for each file, removed at the end of its turn, so the fixed name saved.svg
        // never meets an earlier picture's leftovers.
        QTemporaryDir temporary;
        QString error;
        const DocumentData::ptr_t document = vftest::loadSvgDocument(folder + "/" + name, error);
        ASSERT_TRUE(document) << error.toStdString();
        const QByteArray bytes = vftest::savedSvg(document, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(vftest::xmllintErrors(bytes), QString());
        const QString path = temporary.filePath("saved.svg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what QFile still buffers; rsvg-convert is another process and could
        // otherwise read a cut-off file.
        file.close();
        const QImage ours = vftest::compositeOnWhite(document, error);
        ASSERT_FALSE(ours.isNull()) << error.toStdString();
        const QImage theirs = vftest::rsvg(path, ours.size(), temporary.path());
        ASSERT_EQ(theirs.size(), ours.size());
        const vftest::Difference d = vftest::compare(ours, theirs);
        // The same numbers as FlatBound and EdgeBound in the rendering test, written out again
        // here, so a change there has to be repeated.
        EXPECT_LE(d.flatWorst, 6) << bytes.toStdString();
        EXPECT_LE(d.edgeMean, 10.0);
    }
}

} // namespace
