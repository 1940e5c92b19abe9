// Two documents saved as SVG on two threads at once: the presentation table is built by whichever
// thread comes first, and both encode pictures as PNG.
#include "formats/svg/FileFormatSVG.h"

#include "document/RasterLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "formats/FileSaveOptionsBase.h"
#include "support/ShapeFixtures.h"
#include "support/SvgOutput.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;

namespace {

constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

// The shade settles both the gradient and the pixels, which makes the two documents tell apart in
// the output: 40 gives gradient type 0 and samples of 40, 91 gives type 1 and samples of 91.
Zenfa::Document::DocumentData::ptr_t makeDocument(int shade)
{
    Zenfa::Document::DocumentData::ptr_t doc(new Zenfa::Document::DocumentData);
    doc->SetSize(Zenfa::ISize(40, 30));
    doc->SetChannelSet(kRgba);
    doc->SetDataType(TypeU8);
    Zenfa::Document::ShapeStyle style;
    style.FillMode = 2;
    style.GradientFill.Type = uint32_t(shade % 2);
    Zenfa::Document::NameMapTriple context;
    Zenfa::Document::Layer::ptr_t shapes(
        shapestest::makeLayer({vftest::ellipsePath(20, 15, 10, 8)}, style, *doc, context).get());
    doc->InsertLayer(shapes, 0, 0, 0);
    PixelPlane::shared_ptr_t plane(
        new PixelPlane(kRgba, TypeU8, Zenfa::ISize(16, 16), PixelPlane::ProfilePtr()));
    const uint8_t value = uint8_t(shade);
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        plane->channelForWrite(id)->fillRect(Zenfa::IRect(0, 0, 16, 16), &value);
    auto* raster = new Zenfa::Document::RasterLayer;
    raster->SetPixelPlane(plane);
    Zenfa::Document::Layer::ptr_t layer(raster);
    doc->InsertLayer(layer, 0, 0, 0);
    return doc;
}

// The saved text with the picture's bytes left out (the PNG carries its time of writing).
QByteArray save(const Zenfa::Document::DocumentData::ptr_t& doc, bool& ok)
{
    QString error;
    const QByteArray bytes = vftest::savedSvg(doc, error);
    // The picture is looked for before its bytes are cut out below, since the cut would hide one
    // that is missing.
    ok = error.isEmpty() && bytes.contains("base64,iVBORw0KGgo");
    return QString::fromLatin1(bytes)
        .replace(QRegularExpression(QStringLiteral("base64,[^\"]*")), QString())
        .toLatin1();
}

TEST(SvgSaveConcurrency, TwoDocumentsAtOnce)
{
    const Zenfa::Document::DocumentData::ptr_t docs[2] = {makeDocument(40), makeDocument(91)};
    QByteArray results[2];
    bool ok[2] = {false, false};
    // A starting gate: each thread counts itself down and then spins until the other has done so
    // too. Without it the first thread could finish its save before the second had started, and
    // the two would never meet.
    std::atomic<int> waiting{2};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting.load() > 0) {
            }
            // Each thread writes to its own element of both arrays, so no lock is needed, and the
            // main thread reads them after the joins.
            results[t] = save(docs[t], ok[t]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t) {
        ASSERT_TRUE(ok[t]) << t;
        bool again = false;
        // The expected text comes from saving the same document again with no other thread
        // running, so no stored copy has to be kept.
        EXPECT_EQ(results[t], save(docs[t], again)) << t;
        EXPECT_TRUE(again);
    }
    // Shade 40 is even and has no radial gradient, 91 is odd and has one. This also catches
    // results that were mixed up between the threads.
    EXPECT_TRUE(results[0].contains("<radialGradient") == false && results[1].contains("<radialGradient"));
}

} // namespace
