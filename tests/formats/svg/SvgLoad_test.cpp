// Hidden content in SVG files: a hidden layer saved as SVG comes back hidden with its content, and
// a foreign file's display="none" makes hidden layers that leave the merged image as it was,
// while display on what is no layer (a gradient, a part of a text) keeps drawing as before.
#include "formats/svg/FileFormatSVG.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "document/TextLayerFixtures.h"
#include "formats/native/NativeMergedImage.h"
#include "formats/svg/SvgRasterFixture.h"
#include "support/PlaneFixtures.h"
#include "support/ShapeFixtures.h"
#include "support/SvgOutput.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

// Takes the bytes by value because QBuffer needs a writable array that outlives the read. A failed
// load is reported here, but the function still returns; callers get null unless the file gave
// exactly one document, so they must test the result before using it.
DocumentData::ptr_t loadSvg(QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    FileFormatSVG format;
    DocumentList loaded;
    EXPECT_TRUE(format.LoadData(&in, loaded, nullptr)) << format.GetLastError().toStdString();
    if (loaded.entries.size() != 1)
        return {};
    return loaded.entries[0].document;
}

// Kind, name and visibility of every layer, depth first. The reader makes a text layer of the
// blanks between elements; those are left out.
void describe(const Layer& layer, QStringList& out)
{
    // A text layer without data passes this test and is listed; only one whose text is empty after
    // trimming is dropped. Dropping blanks on both sides lets a saved document be compared with
    // its reloaded copy, which may have gained some.
    if (const auto* text = dynamic_cast<const Zenfa::Document::TextLayer*>(&layer))
        if (text->Data() && text->Data()->TextDocument->toPlainText().trimmed().isEmpty())
            return;
    out << QStringLiteral("%1 %2 %3")
               .arg(layer.Kind())
               .arg(layer.Name())
               .arg((layer.Flags() & Layer::Visible) ? "shown" : "hidden");
    // A group's own line comes before those of its children, and null children are skipped, so two
    // documents with equal layers in equal order give the same text.
    if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
        for (const Layer::ptr_t& child : group->Children())
            if (child)
                describe(*child, out);
}

// Starts at the root's children, so the root group itself never appears in the text.
QString described(const DocumentData& document)
{
    QStringList out;
    for (const Layer::ptr_t& child : document.Root()->Children())
        if (child)
            describe(*child, out);
    return out.join('\n');
}

// Returns the first match in depth-first order, a group before its children, or null. The pointer
// is borrowed from the document, which has to stay alive while it is used.
const Layer* findLayer(const Layer& layer, const QString& name)
{
    if (layer.Name() == name)
        return &layer;
    if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
        for (const Layer::ptr_t& child : group->Children())
            if (const Layer* found = child ? findLayer(*child, name) : nullptr)
                return found;
    return nullptr;
}

// Clears the one bit and keeps the layer's other flags as they were.
void hide(Layer& layer)
{
    layer.SetFlags(layer.Flags() & ~Layer::Visible);
}

// The ASSERT lines leave only this helper, not the calling test. They come first because comparing
// pixels makes sense only for planes of equal size with the same channels; a mismatch is then
// reported with the channel's id.
void expectSamePicture(const PixelPlane& a, const PixelPlane& b)
{
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.channels(), b.channels());
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        EXPECT_EQ(vftest::contents(a.channel(id)), vftest::contents(b.channel(id))) << id;
}

TEST(SvgLoad, HiddenLayersComeBackHiddenWithTheirContent)
{
    texttest::makeHolder(QString());
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(Zenfa::ISize(120, 80));
    doc->SetChannelSet(kRgba);
    doc->SetDataType(TypeU8);
    Zenfa::Document::NameMapTriple context;

    Layer::ptr_t shown(shapestest::makeLayer({vftest::rectanglePath(10, 10, 50, 40)},
                                             shapestest::solidStyle(true), *doc, context)
                           .get());
    shown->SetName(QStringLiteral("Shown"));
    doc->InsertLayer(shown, 0, 0, 0);
    // Centre (70, 40) with radii 30 and 20 spans x 40 to 100 and y 20 to 60, the box checked after
    // the reload.
    Layer::ptr_t hidden(shapestest::makeLayer({vftest::ellipsePath(70, 40, 30, 20)},
                                              shapestest::solidStyle(false), *doc, context)
                            .get());
    hidden->SetName(QStringLiteral("Hidden"));
    hide(*hidden);
    doc->InsertLayer(hidden, 0, 0, 0);

    Layer::ptr_t group(new Zenfa::Document::LayerGroup);
    group->SetName(QStringLiteral("Folder"));
    group->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner));
    hide(*group);
    // The id returned here is what places the next layer inside the folder; the other layers pass
    // 0 and land at the top level.
    const uint32_t groupId = doc->InsertLayer(group, 0, 0, 0);
    // This layer keeps its own visible flag while its folder is hidden. The reload has to bring
    // back exactly that, the folder hidden and the child shown, rather than spread the hidden
    // state downwards.
    Layer::ptr_t inside(shapestest::makeLayer({vftest::rectanglePath(0, 50, 120, 80)},
                                              shapestest::solidStyle(false), *doc, context)
                            .get());
    inside->SetName(QStringLiteral("Inside"));
    doc->InsertLayer(inside, groupId, 0, 0);

    Layer::ptr_t rasterHandle =
        svgtest::solidRasterLayer(ChannelGreen, Zenfa::IPoint(90, 5), QStringLiteral("Pixels"));
    hide(*rasterHandle);
    doc->InsertLayer(rasterHandle, 0, 0, 0);

    auto words = texttest::makeHolder(
        QStringLiteral("<p><span style=\"font-family:'DejaVu Sans'; font-size:14pt\">Quiet</span></p>"));
    auto* text = new Zenfa::Document::TextLayer;
    text->SetData(words);
    text->SetName(QStringLiteral("Words"));
    Layer::ptr_t textHandle(text);
    hide(*textHandle);
    doc->InsertLayer(textHandle, 0, 0, 0);

    QString error;
    const QByteArray bytes = vftest::savedSvg(doc, error);
    // The save reports trouble through the string, so it is checked before the bytes are parsed;
    // otherwise a failed save would show up as a puzzling load error.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const DocumentData::ptr_t back = loadSvg(bytes);
    ASSERT_TRUE(back) << bytes.toStdString();
    // Compares the whole layer list at once, with the SVG text printed on failure. Names, kinds,
    // order and visibility all have to survive, which the look-ups by name below rely on.
    EXPECT_EQ(described(*back).toStdString(), described(*doc).toStdString()) << bytes.toStdString();

    // Their content came back with them.
    const auto* ellipse =
        dynamic_cast<const Zenfa::Document::ShapesLayer*>(findLayer(*back->Root(), "Hidden"));
    ASSERT_TRUE(ellipse);
    Zenfa::Document::NameMapTriple c;
    // The path is relative to the layer, so the layer's position is added to get document
    // coordinates before the edges are compared.
    const QRectF box = ellipse->Data()->ShapeSet->PainterPath(c).boundingRect().translated(
        ellipse->Position().x, ellipse->Position().y);
    EXPECT_NEAR(box.left(), 40, 1e-4);
    EXPECT_NEAR(box.right(), 100, 1e-4);
    EXPECT_NEAR(box.top(), 20, 1e-4);
    EXPECT_NEAR(box.bottom(), 60, 1e-4);
    const Layer* pixels = findLayer(*back->Root(), "Pixels");
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->PixelPlane().size(), Zenfa::ISize(16, 8));
    // 16 x 8 pixels make the 128 values, each at full green, so the pixels of a hidden raster
    // layer were written to the file and not skipped.
    EXPECT_EQ(vftest::contents(pixels->PixelPlane().channel(ChannelGreen)), std::vector<uint8_t>(128, 255));
    const auto* quiet = dynamic_cast<const Zenfa::Document::TextLayer*>(findLayer(*back->Root(), "Words"));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->Data()->TextDocument->toPlainText(), QStringLiteral("Quiet"));

    // Hidden, they draw nothing: the picture is the shown rectangle's alone.
    DocumentData::ptr_t alone(new DocumentData);
    alone->SetSize(doc->Size());
    alone->SetChannelSet(kRgba);
    alone->SetDataType(TypeU8);
    // A clone goes into the second document because the original layer already sits in the first
    // one.
    Layer::ptr_t copy(shown->Clone());
    alone->InsertLayer(copy, 0, 0, 0);
    // The reference picture takes the same way through save and load as the tested one. Anything
    // the format itself changes then affects both sides alike, and a difference can only come from
    // the hidden layers.
    const DocumentData::ptr_t aloneBack = loadSvg(vftest::savedSvg(alone, error));
    ASSERT_TRUE(aloneBack);
    expectSamePicture(nativetest::mergedImageOf(back), nativetest::mergedImageOf(aloneBack));
}

// Each file with its hidden part against the same file without it: the same picture, and the
// hidden layers the load made, by name.
TEST(SvgLoad, DisplayNoneMakesHiddenLayersThatDrawNothing)
{
    vftest::offscreenApplication<QGuiApplication>();
    // Present in every file, so the compared pictures are never blank. Most hidden parts are red
    // and reach over it, so drawing one by mistake would change pixels.
    const QByteArray base = "<rect id='base' x='5' y='5' width='30' height='20' fill='#2050c0'/>";
    const QByteArray gradient = "<linearGradient id='g'><stop offset='0' stop-color='red'/>"
                                "<stop offset='1' stop-color='yellow'/></linearGradient>";
    // The last member lists the names of the layers expected to be hidden, joined by spaces, and
    // is empty where none may be. The version without the hidden part keeps its style rules and
    // definitions, so the two files differ only in the part under test.
    struct Case {
        const char* what;
        QByteArray with;
        QByteArray without;
        const char* hidden;
    };
    // In the group cases only "off" is expected, not "off in": the rectangle inside stays a shown
    // layer and disappears only through its group.
    const std::vector<Case> cases{
        {"a group by attribute",
         "<g id='off' display='none'><rect id='in' width='60' height='40' fill='red'/></g>", "", "off"},
        {"a group by style",
         "<g id='off' style='fill:red; display: none'><rect id='in' width='60' height='40'/></g>", "", "off"},
        {"a shape by a class rule",
         "<style>.gone { display: none }</style><circle id='off' class='gone' cx='30' "
         "cy='20' r='15' fill='red'/>",
         "<style>.gone { display: none }</style>", "off"},
        {"a use",
         "<defs><rect id='r' width='60' height='40' fill='red'/></defs><use id='off' xlink:href='#r' "
         "display='none'/>",
         "<defs><rect id='r' width='60' height='40' fill='red'/></defs>", "off"},
        {"a nested svg", "<svg id='off' display='none'><rect width='60' height='40' fill='red'/></svg>", "",
         "off"},
        // Display does not apply to a gradient: it paints where it is referenced.
        {"a gradient",
         "<defs>" + QByteArray(gradient).replace("id='g'", "id='g' display='none'") +
             "</defs><rect id='on' x='10' y='10' width='40' height='20' fill='url(#g)'/>",
         "<defs>" + gradient + "</defs><rect id='on' x='10' y='10' width='40' height='20' fill='url(#g)'/>",
         ""},
        // A hidden part of a text goes with what it would draw.
        {"a part of a text",
         "<text id='t' x='5' y='35' font-family='DejaVu Sans' font-size='12'>Shown<tspan "
         "display='none'>Gone</tspan></text>",
         "<text id='t' x='5' y='35' font-family='DejaVu Sans' font-size='12'>Shown</text>", ""},
    };
    // The body follows the base rectangle and so is painted over it. The xlink namespace is
    // declared here because the use case refers to its target through xlink:href.
    const auto file = [&](const QByteArray& body) {
        return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
               "width='60' "
               "height='40'>" +
               base + body + "</svg>";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentData::ptr_t with = loadSvg(file(c.with));
        const DocumentData::ptr_t without = loadSvg(file(c.without));
        ASSERT_TRUE(with && without);
        QStringList hidden;
        // A std::function because the walk calls itself by name, which a lambda held in an auto
        // variable cannot do.
        std::function<void(const Layer&)> walk = [&](const Layer& layer) {
            if (!(layer.Flags() & Layer::Visible))
                hidden << layer.Name();
            if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
                for (const Layer::ptr_t& child : group->Children())
                    if (child)
                        walk(*child);
        };
        for (const Layer::ptr_t& child : with->Root()->Children())
            walk(*child);
        // An exact match of the joined names catches both a missing hidden layer and one hidden
        // too many. The list of all layers is printed on failure.
        EXPECT_EQ(hidden.join(' '), QString::fromLatin1(c.hidden)) << described(*with).toStdString();
        expectSamePicture(nativetest::mergedImageOf(with), nativetest::mergedImageOf(without));
    }
}

} // namespace
