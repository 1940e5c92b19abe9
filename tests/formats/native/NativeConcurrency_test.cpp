/*
 * Runs the same save, load or render work on two threads at once and checks that both threads get
 * a correct result. The save and load tests hand a lambda to expectBothSucceed, which starts the
 * threads, joins them and then tests one flag per thread, so the workers report through a bool and
 * hold no test assertions. Format objects, buffers and loaded documents are made inside the
 * workers; source planes, saved bytes and expected values are made before the threads start. The
 * LUT test also needs the library folders that the global environment object provides, and takes
 * its names out of the library at the end.
 */
#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/adjustments/Adjustment_LUT3D.h"
#include "document/lut/LUTLibrary.h"
#include "document/lut/LutTestSupport.h"
#include "formats/native/FileFormatZenfa.h"
#include "formats/native/FileSaveOptionsZenfa.h"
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

// Saves the document, with the image as its flattened image, into bytes.
bool saveDocument(FileFormatZenfa& format, const Zenfa::IntrusivePtr<DocumentData>& d,
                  const PixelPlane& image, QByteArray& bytes)
{
    // The options object carries the job from step to step: ExportDocument puts the document list
    // and the image into it, the device is set next, and Save does the writing. Save has to come
    // last.
    DocumentList list;
    list.entries.push_back({d, "d"});
    list.current = 0;
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, d->Size(), 0x7FFFFFFF, 0, QString());
    format.ExportDocument(options, list, image);
    // The buffer writes straight into the caller's array. The options hold a bare pointer to this
    // local object, so they must not be saved with again after the function returns.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->device = &out;
    return format.Save(options, nullptr);
}

// Runs work(seed, ok) for the two seeds on two threads at once; both must report success.
template <class Work> void expectBothSucceed(const Work& work, int seed1, int seed2)
{
    // Each thread writes a flag of its own, and the flags are read after both joins, so they need
    // no lock or atomic.
    bool ok1 = false, ok2 = false;
    // std::thread copies its arguments; std::ref is what lets the worker's bool& reach the local
    // flag.
    std::thread a(work, seed1, std::ref(ok1));
    std::thread b(work, seed2, std::ref(ok2));
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// Two threads, each with its own format object, save and load documents whose layers share one
// plane's tiles and whose profiles come from the one profile registry.
TEST(NativeConcurrency, TwoThreadsSaveAndLoad)
{
    vftest::offscreenApplication<QGuiApplication>();
    // The fixed seed gives the same pixels in every run.
    std::mt19937 rng(4);
    // 0x1C has bits 2, 3 and 4 set, the three channel ids that are filled below.
    PixelPlane::shared_ptr_t shared(new PixelPlane(0x1C, -1, {130, 70}, {}));
    for (uint32_t id : {2u, 3u, 4u})
        vftest::randomize(rng, *shared->channelForWrite(id));

    // The worker captures by reference, which holds because expectBothSucceed joins both threads
    // before the captured plane goes out of scope. A failed round leaves ok false and ends the
    // loop.
    auto work = [&](int seed, bool& ok) {
        ok = true;
        for (int round = 0; round < 4 && ok; ++round) {
            Zenfa::IntrusivePtr<DocumentData> d(new DocumentData());
            d->SetSize({130, 70});
            d->SetChannelSet(0x1C);
            d->SetDataType(-1);
            Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
            raster->SetName(QStringLiteral("L%1").arg(seed));
            // The plane object is copied anew in every round, so up to four times per thread the
            // two threads copy from, and let go of, the same source.
            raster->SetPixelPlane(RasterLayer::PlaneHandle(new PixelPlane(*shared)));
            Layer::ptr_t layer(raster.get());
            d->InsertLayer(layer, 0, 0, 0);
            FileFormatZenfa format;
            QByteArray bytes;
            // The image passed here is the shared plane itself, so both threads also read it
            // directly while saving.
            ok = saveDocument(format, d, *shared, bytes);
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            DocumentList back;
            // The order of the tests matters: entries[0] is touched once the load has succeeded
            // and exactly one entry is known to exist.
            ok = ok && format.LoadData(&in, back, nullptr) && back.entries.size() == 1 &&
                 back.entries[0].document->Root()->Children().size() == 1 &&
                 back.entries[0].document->Profile();
        }
    };
    expectBothSucceed(work, 1, 2);
}

// LUT records reach the process's LUT library: its folders are temporary ones.
const auto* const g_lutHome = ::testing::AddGlobalTestEnvironment(new luttest::LutHome);

// A saved document of one adjustment layer per name, each holding the complement cube.
QByteArray lutDocument(const QStringList& names)
{
    // The layers differ in name alone, so a reader of these bytes can compare every layer with the
    // same cube and need not know their order.
    Zenfa::IntrusivePtr<DocumentData> d(new DocumentData());
    d->SetSize({8, 8});
    d->SetChannelSet(0x1C);
    d->SetDataType(-1);
    for (const QString& name : names) {
        // The raw pointer is used just to fill in the parameters; the handle given to
        // SetAdjustment below takes the object over.
        auto* lut = new Zenfa::Document::Adjustment_LUT3D();
        lut->Params.Name = name;
        lut->Params.Lut = luttest::complementLut();
        Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
        layer->SetAdjustment(Zenfa::Document::Adjustment::ptr_t(lut));
        Layer::ptr_t inserted(layer.get());
        d->InsertLayer(inserted, 0, 0, 0);
    }
    FileFormatZenfa format;
    QByteArray bytes;
    // An EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(saveDocument(format, d, PixelPlane(0x1C, -1, {8, 8}, {}), bytes));
    return bytes;
}

// Two threads load documents with 3D LUT records at once: they meet in the LUT library, one
// name shared by both and names of each thread's own, and every layer comes back with the
// saved tables.
TEST(NativeConcurrency, TwoThreadsLoadLutRecords)
{
    vftest::offscreenApplication<QGuiApplication>();
    // A copy of the expected values, taken before the threads start; the workers only read it.
    const std::vector<float> cube = luttest::complementLut()->Cube.values;
    QStringList names;
    std::vector<QByteArray> files;
    for (int t = 0; t < 2; ++t) {
        // Thread 0 gets NativeShared, NativeThread0a and NativeThread0b, thread 1 gets
        // NativeShared, NativeThread1a and NativeThread1b. Both files are complete before any
        // loading starts.
        const QStringList own = {QStringLiteral("NativeShared.cube"),
                                 QStringLiteral("NativeThread%1a.cube").arg(t),
                                 QStringLiteral("NativeThread%1b.cube").arg(t)};
        files.push_back(lutDocument(own));
        names += own;
    }
    auto work = [&](int t, bool& ok) {
        ok = true;
        for (int round = 0; round < 6 && ok; ++round) {
            // The buffer is opened for reading on the thread's own element of files, and the
            // vector no longer changes, so the threads do not meet here.
            QBuffer in(&files[size_t(t)]);
            in.open(QIODevice::ReadOnly);
            FileFormatZenfa format;
            DocumentList back;
            ok = format.LoadData(&in, back, nullptr) && back.entries.size() == 1;
            // Leaves the loop before entries[0] is used; ok is already false and reports the
            // failure.
            if (!ok)
                break;
            const auto& layers = back.entries[0].document->Root()->Children();
            ok = layers.size() == 3;
            for (size_t i = 0; ok && i < layers.size(); ++i) {
                // These raw pointers stay valid because back keeps the document alive until the
                // end of the round.
                const auto* adjust = dynamic_cast<const Zenfa::Document::AdjustLayer*>(layers[i].get());
                const auto* lut = adjust ? dynamic_cast<const Zenfa::Document::Adjustment_LUT3D*>(
                                               adjust->GetAdjustment().get())
                                         : nullptr;
                // The values are compared exactly, without a tolerance. A layer of another class
                // gives a null lut and fails the round instead of being dereferenced.
                ok = lut && lut->Params.Lut && lut->Params.Lut->Cube.values == cube;
            }
        }
    };
    expectBothSucceed(work, 0, 1);
    // The six collected names hold NativeShared.cube twice. Without this step the loop would look
    // it up again after having removed it.
    names.removeDuplicates();
    for (const QString& name : names) {
        // Just the name is set, so a successful load shows that reading the documents left an
        // entry under that name. Removing it keeps later tests from finding it.
        Zenfa::Document::Adjustment_LUT3D::sParams found;
        found.Name = name;
        EXPECT_TRUE(Zenfa::Document::lutLibraryLoad(found)) << name.toStdString();
        Zenfa::Document::lutLibraryRemove(name);
    }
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
    // 0x201C is 0x1C with bit 13 added, which matches the ids 2, 3, 4 and 13 that are filled here
    // and compared at the end.
    params.texture = PixelPlane::shared_ptr_t(new PixelPlane(0x201C, -1, size, {}));
    for (uint32_t id : {2u, 3u, 4u, 13u})
        vftest::randomize(rng, *params.texture->channelForWrite(id), 3);
    params.textureHeight =
        Zenfa::DataStorage::DataChannel::shared_ptr_t(new Zenfa::DataStorage::DataChannel(size, -3));
    vftest::randomize(rng, *params.textureHeight);
    params.reliefMap = Zenfa::DataStorage::DataChannel::shared_ptr_t(
        new Zenfa::DataStorage::DataChannel(Zenfa::ISize(16, 16), -1));
    vftest::randomize(rng, *params.reliefMap);

    // Both targets are built alike, so a difference between them can come from the rendering
    // alone.
    PixelPlane a(0x201C, -1, size, {}), b(0x201C, -1, size, {});
    // Both calls read the same params, while the buffer manager is local to the call and so
    // belongs to one thread.
    auto render = [&](PixelPlane& out) {
        Zenfa::DataStorage::tBufferMgr<PixelPlane> buffers;
        RenderTextureLayer(params, out, buffers);
    };
    std::thread first([&] { render(a); });
    std::thread second([&] { render(b); });
    first.join();
    second.join();
    // The pixels are compared after both joins; on a failure the message ends with the channel id.
    for (uint32_t id : {2u, 3u, 4u, 13u})
        EXPECT_EQ(vftest::contents(a.channel(id)), vftest::contents(b.channel(id))) << id;
}

} // namespace
