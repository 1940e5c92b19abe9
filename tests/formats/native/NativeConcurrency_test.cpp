#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "formats/FileSaveOptionsZenfa.h"
#include "formats/native/FileFormatZenfa.h"
#include "formats/native/TextureLayerRender.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>

#include <random>
#include <thread>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::RasterLayer;

namespace {

// Two threads, each with its own format object, save and load documents whose layers share one
// plane's tiles and whose profiles come from the one profile registry.
TEST(NativeConcurrency, TwoThreadsSaveAndLoad)
{
    vftest::offscreenApplication<QGuiApplication>();
    std::mt19937 rng(4);
    PixelPlane::shared_ptr_t shared(new PixelPlane(0x1C, -1, {130, 70}, {}));
    for (uint32_t id : {2u, 3u, 4u})
        vftest::randomize(rng, *shared->channelForWrite(id));

    auto work = [&](int seed, bool& ok) {
        ok = true;
        for (int round = 0; round < 4 && ok; ++round) {
            Zenfa::IntrusivePtr<DocumentData> d(new DocumentData());
            d->SetSize({130, 70});
            d->SetChannelSet(0x1C);
            d->SetDataType(-1);
            Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
            raster->SetName(QStringLiteral("L%1").arg(seed));
            raster->SetPixelPlane(RasterLayer::PlaneHandle(new PixelPlane(*shared)));
            Layer::ptr_t layer(raster.get());
            d->InsertLayer(layer, 0, 0, 0);
            DocumentList list;
            list.entries.push_back({d, "d"});
            list.current = 0;
            FileFormatZenfa format;
            FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, {130, 70}, 0x7FFFFFFF, 0, QString());
            format.ExportDocument(options, list, *shared);
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            options->device = &out;
            ok = format.Save(options, nullptr);
            out.close();
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            DocumentList back;
            ok = ok && format.LoadData(&in, back, nullptr) && back.entries.size() == 1 &&
                 back.entries[0].document->Root()->Children().size() == 1 &&
                 back.entries[0].document->Profile();
        }
    };
    bool ok1 = false, ok2 = false;
    std::thread a(work, 1, std::ref(ok1));
    std::thread b(work, 2, std::ref(ok2));
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// Two texture layers render on two threads at once, each with its scratch store, to the same
// pixels: the gradient's noise is a generator of each render's own.
TEST(NativeConcurrency, TwoTextureRendersGiveTheSamePixels)
{
    vftest::offscreenApplication<QGuiApplication>();
    std::mt19937 rng(6);
    const Zenfa::ISize size{90, 70};
    TextureLayerParams params;
    params.flags = 3;
    params.reliefScale = 2.0f;
    params.reliefDepth = 3.0f;
    params.fillOpacity = 0.6f;
    params.colourMix = 0.3f;
    params.colour1 = Zenfa::DataStorage::ColorExchange(QColor(200, 40, 10));
    params.colour2 = Zenfa::DataStorage::ColorExchange(QColor(10, 80, 220));
    params.texture = PixelPlane::shared_ptr_t(new PixelPlane(0x201C, -1, size, {}));
    for (uint32_t id : {2u, 3u, 4u, 13u})
        vftest::randomize(rng, *params.texture->channelForWrite(id), 3);
    params.textureHeight =
        Zenfa::DataStorage::DataChannel::shared_ptr_t(new Zenfa::DataStorage::DataChannel(size, -3));
    vftest::randomize(rng, *params.textureHeight);
    params.reliefMap = Zenfa::DataStorage::DataChannel::shared_ptr_t(
        new Zenfa::DataStorage::DataChannel(Zenfa::ISize(16, 16), -1));
    vftest::randomize(rng, *params.reliefMap);

    PixelPlane a(0x201C, -1, size, {}), b(0x201C, -1, size, {});
    auto render = [&](PixelPlane& out) {
        Zenfa::DataStorage::tBufferMgr<PixelPlane> buffers;
        RenderTextureLayer(params, out, buffers);
    };
    std::thread first([&] { render(a); });
    std::thread second([&] { render(b); });
    first.join();
    second.join();
    for (uint32_t id : {2u, 3u, 4u, 13u})
        EXPECT_EQ(vftest::contents(a.channel(id)), vftest::contents(b.channel(id))) << id;
}

} // namespace
