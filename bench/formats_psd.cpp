// The Photoshop flat read on 24-megapixel files (6000 x 4000) without layers, held in memory: full
// decodes (LoadPlane) of 8- and 16-bit RGB stored with PackBits rows, and the 256-pixel thumbnail
// (LoadThumbnail, read reduced by 16 from the merged image) of each, against MagickCore's
// BlobToImage of the same bytes in the same run. The files are written here by our own merged
// image writer from a picture of gradients with noise and flat areas.
//
// Counters: "Mpx_s" megapixels per second for ours, "magick_Mpx_s" for ImageMagick, and
// "vs_magick" (its time over ours: above 1 means ahead); a build without MagickCore gives 0. The
// thumbnail is set against ImageMagick's full decode, which has no reduced read, and against our
// own full decode ("vs_full"). Times are the processor time of the whole process; ImageMagick is
// held to one thread.
//
// The layered read: LoadData of a 10-layer 6000 x 4000 file that ImageMagick itself wrote (layers of
// several sizes, RLE and ZIP channels alternating) and ReadLayerAndMaskInfo of it alone, each against
// ImageMagick reading every image of the same bytes. "vs_magick" as above; "load_vs_section" is the
// whole load's time over the section read's.
//
// The editable read: LoadData with option bit 2 of a 2000 x 1500 file of 50 point texts and 50
// outlined triangles, written by our own section writer, against ImageMagick reading every image of
// the same bytes, and against our render alone of the same layers' data ("vs_render": its time over
// the load's), copied from a load beforehand so that nothing but the renders is timed; and against
// building the same layers anew from those copies ("vs_build"): each holder copied onto an empty
// plane (a text's document rebuilt and laid out, a shape's paths copied), then rendered. No side
// times the destruction of what it made.
//
// "checksum" (the layered and editable reads, the latter also with option bit 2 clear as
// "raster_checksum"): FNV-1a over every layer's position, plane and mask, taken outside the timing
// from a load of its own, so that a faster reader can be shown to build the same layers.

#include "bench/BenchFormats.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#ifdef VF_HAVE_MAGICKCORE
#include <magick/MagickCore.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int W = 6000, H = 4000;

// Header, empty colour mode data, resources and layer section, then the merged image as PackBits.
QByteArray makeFile(int depth)
{
    const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(W, H);
    const int type = depth == 16 ? -2 : -1;
    PixelPlane plane(0x1C, type, ISize(W, H), nullptr);
    static const uint32_t ids[] = {2, 3, 4, PixelFormat::EndOfList};
    if (depth == 16) {
        std::vector<uint16_t> wide(rgb.size());
        for (size_t i = 0; i < rgb.size(); ++i)
            wide[i] = uint16_t(rgb[i] * 257 + (i % 7));
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, W, H), wide.data(), 0,
                                                 PixelFormat(ids, type));
    } else {
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, W, H), rgb.data(), 0,
                                                 PixelFormat(ids, type));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    {
        PsdFileStruct psd(&buffer, 1);
        psd.WriteUInt32(0x38425053);
        psd.WriteUInt16(1);
        for (int i = 0; i < 3; ++i)
            psd.WriteUInt16(0);
        psd.WriteUInt16(3);
        psd.WriteUInt32(H);
        psd.WriteUInt32(W);
        psd.WriteUInt16(uint16_t(depth));
        psd.WriteUInt16(3);
        for (int i = 0; i < 3; ++i)
            psd.WriteUInt32(0);
        psd.m_depth = uint16_t(depth);
        psd.WriteImageData(plane, false, 1, nullptr);
        psd.SelectCodec(0);
    }
    return bytes;
}

const QByteArray& file(int depth)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(depth);
    if (it == files.end())
        it = files.emplace(depth, makeFile(depth)).first;
    return it->second;
}

double magickDecode(const QByteArray& bytes)
{
#ifndef VF_HAVE_MAGICKCORE
    (void)bytes;
    return 0;
#else
    return vfbench::magickDecodeSeconds(bytes, "PSD");
#endif
}

void report(benchmark::State& state, double own, double magick)
{
    const double mpx = double(W) * H / 1e6;
    state.counters["Mpx_s"] = mpx / own;
    state.counters["magick_Mpx_s"] = magick > 0 ? mpx / magick : 0;
    state.counters["vs_magick"] = magick / own;
}

void BM_FullDecode(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const QByteArray& bytes = file(depth);
    state.SetLabel(depth == 16 ? "rgb16 rle" : "rgb8 rle");
    double a = 0, c = 0;
    for (auto _ : state) {
        const double own = vfbench::loadPlaneSeconds<FileFormatPSD>(bytes);
        a += own;
        c += magickDecode(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["MB"] = bytes.size() / 1e6;
}

void BM_Thumbnail(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const QByteArray& bytes = file(depth);
    state.SetLabel(depth == 16 ? "rgb16 rle to 256" : "rgb8 rle to 256");
    double a = 0, c = 0, full = 0;
    for (auto _ : state) {
        const double own = vfbench::loadThumbnailSeconds<FileFormatPSD>(bytes, 256);
        a += own;
        c += magickDecode(bytes);
        full += vfbench::loadPlaneSeconds<FileFormatPSD>(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["vs_full"] = full / a;
}

#ifdef VF_HAVE_MAGICKCORE
// The composite and ten layers from large to small, offset across the canvas, written by
// MagickCore as one Photoshop file; the layers alternate RLE and ZIP.
QByteArray makeMagickLayeredFile()
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    const auto picture = [&](uint32_t w, uint32_t h) {
        const std::vector<uint8_t> rgb = vfbench::gradientNoiseRgb(w, h);
        Image* image = ConstituteImage(w, h, "RGB", CharPixel, rgb.data(), exception);
        if (!image)
            std::abort();
        return image;
    };
    Image* list = picture(W, H);
    static const uint32_t sizes[10][2] = {{6000, 4000}, {4800, 3200}, {4000, 2500}, {3000, 2000},
                                          {2400, 1600}, {1800, 1200}, {1200, 900},  {800, 600},
                                          {400, 300},   {160, 120}};
    for (int i = 0; i < 10; ++i) {
        Image* layer = picture(sizes[i][0], sizes[i][1]);
        layer->page.x = ssize_t((W - sizes[i][0]) / 2);
        layer->page.y = ssize_t((H - sizes[i][1]) / 3);
        layer->compression = i % 2 ? ZipCompression : RLECompression;
        AppendImageToList(&list, layer);
    }
    ::ImageInfo* info = AcquireImageInfo();
    std::strncpy(info->magick, "PSD", sizeof info->magick - 1);
    std::strncpy(list->magick, "PSD", sizeof list->magick - 1);
    size_t length = 0;
    void* blob = ImagesToBlob(info, list, &length, exception);
    if (!blob)
        std::abort();
    QByteArray bytes(static_cast<const char*>(blob), qsizetype(length));
    RelinquishMagickMemory(blob);
    DestroyImageList(list);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return bytes;
}

const QByteArray& layeredFile()
{
    static const QByteArray bytes = makeMagickLayeredFile();
    return bytes;
}
#endif

// LoadData of the bytes with the flags: one document.
DocumentList loadList(const QByteArray& bytes, uint32_t flags)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    format.SetFlags(flags);
    DocumentList list;
    if (!format.LoadData(&buffer, list, nullptr) || list.entries.size() != 1)
        std::abort();
    return list;
}

#ifdef VF_HAVE_MAGICKCORE
double loadDataSeconds(const QByteArray& bytes, uint32_t flags, size_t* layers = nullptr)
{
    return vfbench::seconds([&] {
        DocumentList list = loadList(bytes, flags);
        if (layers)
            *layers = list.entries[0].document->Root()->Children().size();
        benchmark::DoNotOptimize(list);
    });
}
#endif

// The load up to the loaded document: its destruction comes after the timed part, as the render it
// is set against does not time the destruction of what it rendered.
double loadedDocumentSeconds(const QByteArray& bytes, uint32_t flags)
{
    DocumentList list;
    const double time = vfbench::seconds([&] {
        list = loadList(bytes, flags);
        benchmark::DoNotOptimize(list);
    });
    return time;
}

uint64_t mixHash(uint64_t hash, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return hash;
}

// Every layer's position, plane and mask, depth first.
uint64_t layersHash(const Zenfa::Document::Layer& layer, uint64_t hash)
{
    hash = mixHash(hash, uint64_t(uint32_t(layer.Position().x)) << 32 | uint32_t(layer.Position().y));
    hash = mixHash(hash, uint64_t(vfbench::planeChecksum(layer.PixelPlane())));
    if (const auto& mask = layer.Mask()) {
        const ISize size = mask->size();
        std::vector<uint8_t> bytes(size_t(size.width) * size.height * mask->elementSize());
        Zenfa::DataStorage::getData(*mask, mask->rect(), bytes.data(),
                                    unsigned(size.width) * mask->elementSize());
        hash = mixHash(hash, uint64_t(size.width) << 32 | uint32_t(size.height));
        hash = mixHash(hash, uint64_t(vfbench::bytesChecksum(reinterpret_cast<const char*>(bytes.data()),
                                                             bytes.size())));
    }
    if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(&layer))
        for (const auto& child : group->Children())
            hash = layersHash(*child, hash);
    return hash;
}

// The checksum of the layers of a load with the flags, as a counter.
double loadChecksum(const QByteArray& bytes, uint32_t flags)
{
    const DocumentList list = loadList(bytes, flags);
    uint64_t hash = 1469598103934665603ull;
    for (const auto& child : list.entries[0].document->Root()->Children())
        hash = layersHash(*child, hash);
    return double(hash >> 12);
}

#ifdef VF_HAVE_MAGICKCORE
// The header, colour mode data and resources read untimed, then the layer section alone timed.
double layerSectionSeconds(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    try {
        psd.ReadHeader();
        psd.ReadColorModeData(26);
        psd.ReadImageResources(psd.m_imageResourcesPos, std::make_shared<ContainerNode>("0"));
        const double time = vfbench::seconds([&] { psd.ReadLayerAndMaskInfo(psd.m_layerInfoPos); });
        if (psd.m_layerRecords.empty())
            std::abort();
        return time;
    } catch (const std::exception&) {
        std::abort();
    }
}

void BM_LayeredLoadData(benchmark::State& state)
{
    const QByteArray& bytes = layeredFile();
    state.SetLabel("10 layers rle+zip");
    double a = 0, c = 0, section = 0;
    size_t layers = 0;
    for (auto _ : state) {
        const double own = loadDataSeconds(bytes, 0, &layers);
        a += own;
        c += magickDecode(bytes);
        section += layerSectionSeconds(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["load_vs_section"] = a / section;
    state.counters["layers"] = double(layers);
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["checksum"] = loadChecksum(bytes, 0);
}

void BM_LayerSection(benchmark::State& state)
{
    const QByteArray& bytes = layeredFile();
    state.SetLabel("10 layers rle+zip");
    double a = 0, c = 0;
    for (auto _ : state) {
        const double own = layerSectionSeconds(bytes);
        a += own;
        c += magickDecode(bytes);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    report(state, a / n, c / n);
}
#endif

constexpr int EditW = 2000, EditH = 1500;

ContainerNodePtr nodeAt(const ContainerNodePtr& root, const QByteArray& path)
{
    ContainerNodePtr node = root;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        ContainerNodePtr next = node->GetContainer(part);
        if (next->IsEmpty() && next->Name().isEmpty()) {
            next = std::make_shared<ContainerNode>(part);
            node->AddContainer(next);
        }
        node = next;
    }
    return node;
}

void putValues(const ContainerNodePtr& root, const QByteArray& path, const QByteArray& key,
               std::vector<QVariant> values)
{
    auto node = std::make_shared<DataNode>(key);
    for (const QVariant& v : values)
        node->AddValue(v);
    nodeAt(root, path)->AddData(node);
}

// Arrays in the engine data marked as the writers need them.
void markArrays(const ContainerNodePtr& node)
{
    for (const DataNodePtr& d : node->Data())
        if (d->Values().size() > 1)
            d->SetAttribute("Type", QByteArray("Array"));
    for (const ContainerNodePtr& c : node->Children()) {
        if (!c->Children().empty() && c->Children()[0]->Name() == "[0]")
            c->SetAttribute("Type", QByteArray("Array"));
        markArrays(c);
    }
}

// An opaque RGB record of one value per channel at the bounds (left, top, right, bottom).
ImageInfoRecord uniformRecord(const ImageInfoRecord::Rect& bounds, uint8_t value)
{
    ImageInfoRecord r;
    r.Bounds = bounds;
    r.Position = {bounds[0], bounds[1]};
    const ISize size(bounds[2] - bounds[0], bounds[3] - bounds[1]);
    for (int16_t id : {-1, 0, 1, 2}) {
        ChannelInfo info;
        info.PsdId = id;
        info.ChannelId = PsdChannelKind(2, id);
        info.Data = Zenfa::DataStorage::DataChannel::shared_ptr_t(
            new Zenfa::DataStorage::DataChannel(size, Zenfa::DataStorage::TypeU8));
        const uint8_t v = id < 0 ? 255 : value;
        info.Data->fillRect(IRect(0, 0, size.width, size.height), &v);
        r.Channels.push_back(info);
    }
    return r;
}

// A point text in DejaVu Sans at (x, y), one paragraph and one style run.
ImageInfoRecord textRecord(const QString& text, double x, double y)
{
    const QByteArray engine = "TxLr/EngineData/EngineDict";
    auto tree = std::make_shared<ContainerNode>("0");
    putValues(tree, "", "Transform", {1.0, 0.0, 0.0, 1.0, x, y});
    putValues(tree, "TxLr/Ornt", "Ornt", {QByteArray("Hrzn")});
    putValues(tree, "warp/warpStyle", "warpStyle", {QByteArray("warpNone")});
    putValues(tree, engine + "/Rendered/Shapes/Children/[0]/Cookie/Photoshop", "PointBase", {0.0, 0.0});
    for (int i = 0; i < 3; ++i)
        putValues(tree, "TxLr/EngineData/ResourceDict/FontSet/[" + QByteArray::number(i) + "]", "Name",
                  {QStringLiteral("DejaVuSans")});
    putValues(tree, engine + "/Editor", "Text", {text});
    putValues(tree, engine + "/ParagraphRun", "RunLengthArray", {int(text.size())});
    putValues(tree, engine + "/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties", "Justification", {0});
    putValues(tree, engine + "/StyleRun", "RunLengthArray", {int(text.size())});
    putValues(tree, engine + "/StyleRun/RunArray/[0]/StyleSheet/StyleSheetData", "FontSize", {36.0});
    markArrays(nodeAt(tree, "TxLr/EngineData"));
    nodeAt(tree, "TxLr/EngineData")->SetAttribute("Type", QVariant(DescriptorType("tdta")));
    nodeAt(tree, "TxLr/Ornt")->SetAttribute("Type", QVariant(DescriptorType("enum")));
    nodeAt(tree, "warp/warpStyle")->SetAttribute("Type", QVariant(DescriptorType("enum")));
    const int left = int(x), top = int(y) - 30;
    ImageInfoRecord r = uniformRecord({left, top, left + 300, top + 40}, 40);
    r.Name = text;
    r.TypeToolTree = tree;
    return r;
}

// An outlined triangle near (x, y).
ImageInfoRecord shapeRecord(int x, int y)
{
    ImageInfoRecord r = uniformRecord({x, y, x + 200, y + 150}, 200);
    r.Name = QStringLiteral("Shape");
    r.NameSource = PsdKey("shap");
    Zenfa::Document::ShapesLayer::sDataHolder::ptr_t holder(new Zenfa::Document::ShapesLayer::sDataHolder());
    Zenfa::Document::Shape_Elements::ptr_t path(new Zenfa::Document::Shape_Elements());
    path->MoveTo(x, y);
    path->LineTo(x + 200, y + 20);
    path->LineTo(x + 80, y + 150);
    path->LineTo(x, y);
    holder->ShapeSet->Elements = {path};
    holder->Style.PenEnabled = 1;
    holder->Style.PenWidth = 4;
    r.ShapesData = holder;
    return r;
}

// Header, empty colour mode data and resources, the section our writer makes of the records, and a
// raw merged image.
QByteArray makeEditableFile()
{
    ImageInfoRecords records;
    for (int i = 0; i < 50; ++i) {
        records.push_back(
            textRecord(QStringLiteral("Text layer %1").arg(i), 40 + (i % 5) * 380, 60 + (i / 5) * 140));
        records.push_back(shapeRecord(20 + (i % 10) * 190, 30 + (i / 10) * 290));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct psd(&buffer, 1);
    psd.WriteUInt32(0x38425053);
    psd.WriteUInt16(1);
    for (int i = 0; i < 3; ++i)
        psd.WriteUInt16(0);
    psd.WriteUInt16(3);
    psd.WriteUInt32(EditH);
    psd.WriteUInt32(EditW);
    psd.WriteUInt16(8);
    psd.WriteUInt16(3);
    psd.WriteUInt32(0);
    psd.WriteUInt32(0);
    psd.m_depth = 8;
    psd.m_dataType = -1;
    psd.m_colorModel = 2;
    psd.m_width = EditW;
    psd.m_height = EditH;
    psd.m_layerRecords = records;
    psd.WriteLayerAndMaskInfo();
    psd.WriteUInt16(0);
    const QByteArray plane(EditW * EditH, char(128));
    for (int c = 0; c < 3; ++c)
        buffer.write(plane);
    buffer.close();
    return bytes;
}

const QByteArray& editableFile()
{
    static const QByteArray bytes = makeEditableFile();
    return bytes;
}

// Copies of the text and shape data of a load, with the document size, the shapes' positions and
// an empty plane of the document's channels, depth and profile.
struct Renders {
    ISize size;
    PixelPlane blank;
    std::vector<Zenfa::Document::TextLayer::sDataHolder> texts;
    std::vector<std::pair<Zenfa::Document::ShapesLayer::sDataHolder, Zenfa::IPoint>> shapes;
};

Renders rendersOf(const QByteArray& bytes)
{
    const DocumentList list = loadList(bytes, 2);
    Renders r;
    const auto& document = *list.entries[0].document;
    r.size = document.Size();
    r.blank = PixelPlane(document.Channels(), document.DataType(), ISize(), document.Profile());
    for (const auto& child : list.entries[0].document->Root()->Children()) {
        if (const auto* text = dynamic_cast<const Zenfa::Document::TextLayer*>(child.get()))
            r.texts.emplace_back(*text->Data());
        else if (const auto* shape = dynamic_cast<const Zenfa::Document::ShapesLayer*>(child.get()))
            r.shapes.emplace_back(*shape->Data(), shape->Position());
    }
    if (r.texts.size() != 50 || r.shapes.size() != 50)
        std::abort();
    return r;
}

double renderSeconds(Renders& r)
{
    return vfbench::seconds([&] {
        QAbstractTextDocumentLayout::PaintContext paint;
        for (auto& text : r.texts)
            Zenfa::Document::TextLayer::RenderToPlane(text, Zenfa::RectList(), paint, nullptr);
        Zenfa::Document::NameMapTriple context;
        for (auto& [shape, position] : r.shapes)
            Zenfa::Document::ShapesLayer::RenderToPlane(shape, r.size, position, context, nullptr);
    });
}

// The same layers built anew from the copies: each text holder copied (its document rebuilt from
// the copy's and laid out), each shapes holder copied with paths of its own, both onto an empty
// plane as the load starts them, then rendered. What was built is destroyed after the timing.
double buildSeconds(const Renders& r)
{
    std::vector<Zenfa::Document::TextLayer::sDataHolder> texts;
    std::vector<Zenfa::Document::ShapesLayer::sDataHolder> shapes;
    texts.reserve(r.texts.size());
    shapes.reserve(r.shapes.size());
    return vfbench::seconds([&] {
        QAbstractTextDocumentLayout::PaintContext paint;
        for (const auto& text : r.texts) {
            auto& built = texts.emplace_back(text);
            built.Plane = r.blank;
            Zenfa::Document::TextLayer::RenderToPlane(built, Zenfa::RectList(), paint, nullptr);
        }
        Zenfa::Document::NameMapTriple context;
        for (const auto& [shape, position] : r.shapes) {
            auto& built = shapes.emplace_back(shape);
            built.ShapeSet = new Zenfa::Document::Shapes(*shape.ShapeSet);
            for (auto& path : built.ShapeSet->Elements)
                path = new Zenfa::Document::Shape_Elements(*path);
            built.Plane = r.blank;
            Zenfa::Document::ShapesLayer::RenderToPlane(built, r.size, position, context, nullptr);
        }
    });
}

void BM_EditableLoadData(benchmark::State& state)
{
    const QByteArray& bytes = editableFile();
    state.SetLabel("50 text + 50 shape layers");
    double a = 0, c = 0, render = 0, build = 0;
    for (auto _ : state) {
        Renders renders = rendersOf(bytes);
        const double own = loadedDocumentSeconds(bytes, 2);
        a += own;
        c += magickDecode(bytes);
        render += renderSeconds(renders);
        build += buildSeconds(renders);
        state.SetIterationTime(own);
    }
    const double n = double(state.iterations());
    const double mpx = double(EditW) * EditH / 1e6;
    state.counters["Mpx_s"] = mpx * n / a;
    state.counters["vs_magick"] = c / a;
    state.counters["vs_render"] = render / a;
    state.counters["vs_build"] = build / a;
    state.counters["checksum"] = loadChecksum(bytes, 2);
    state.counters["raster_checksum"] = loadChecksum(bytes, 0);
}

BENCHMARK(BM_FullDecode)->Arg(8)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)->Arg(8)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

#ifdef VF_HAVE_MAGICKCORE
BENCHMARK(BM_LayeredLoadData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerSection)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_EditableLoadData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- Saving ----
// Save of the 24-megapixel pictures (8 and 16 bits, their merged image as PackBits rows) and of the
// 10-layer document (the layered file loaded beforehand), against MagickCore's ImagesToBlob of the
// same images with RLE in the same run, one thread; only the writes are timed. Counters as above,
// and "MB" and "magick_MB" the sizes written; the label ends with a hash of the file written, so
// that a faster encoder can be shown to write the same bytes.

// FNV-1a of the bytes, as eight hex digits, with the times made as the file is saved left out:
// the colour profile's creation time (the 12 bytes before its "acsp" signature) and the Exif
// times ("YYYY:MM:DD HH:MM:SS").
std::string fileHash(QByteArray bytes)
{
    const int signature = bytes.indexOf("acsp");
    if (signature >= 12)
        std::memset(bytes.data() + signature - 12, 0, 12);
    const auto digits = [&](int at, std::initializer_list<int> places) {
        for (int place : places)
            if (bytes[at + place] < '0' || bytes[at + place] > '9')
                return false;
        return true;
    };
    for (int at = 0; at + 19 <= bytes.size(); ++at)
        if (bytes[at + 4] == ':' && bytes[at + 7] == ':' && bytes[at + 10] == ' ' && bytes[at + 13] == ':' &&
            bytes[at + 16] == ':' && digits(at, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}))
            std::memset(bytes.data() + at, '0', 19);
    uint32_t hash = 2166136261u;
    for (const char c : std::as_const(bytes))
        hash = (hash ^ uint8_t(c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The picture of the flat read, decoded from its file.
const PixelPlane& savePicture(int depth)
{
    static std::map<int, PixelPlane> pictures;
    auto it = pictures.find(depth);
    if (it == pictures.end()) {
        QBuffer buffer;
        buffer.setData(file(depth));
        buffer.open(QIODevice::ReadOnly);
        FileFormatPSD format;
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
            std::abort();
        it = pictures.emplace(depth, std::move(plane)).first;
    }
    return it->second;
}

#ifdef VF_HAVE_MAGICKCORE
// ImagesToBlob of the list as RLE Photoshop; the bytes' count in size.
double magickSaveSeconds(Image* list, size_t& size)
{
    for (Image* image = list; image; image = GetNextImageInList(image))
        image->compression = RLECompression;
    ::ImageInfo* info = AcquireImageInfo();
    std::strncpy(info->magick, "PSD", sizeof info->magick - 1);
    std::strncpy(list->magick, "PSD", sizeof list->magick - 1);
    info->compression = RLECompression;
    ExceptionInfo* exception = AcquireExceptionInfo();
    void* blob = nullptr;
    const double time = vfbench::seconds([&] { blob = ImagesToBlob(info, list, &size, exception); });
    if (!blob)
        std::abort();
    RelinquishMagickMemory(blob);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return time;
}

Image* magickPicture(const PixelPlane& plane, int depth)
{
    static const uint32_t ids[] = {2, 3, 4, PixelFormat::EndOfList};
    const size_t count = size_t(W) * H * 3;
    std::vector<uint16_t> samples(count);
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image;
    if (depth == 16) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, W, H), samples.data(), 0,
                                                 PixelFormat(ids, -2));
        image = ConstituteImage(W, H, "RGB", ShortPixel, samples.data(), exception);
    } else {
        std::vector<uint8_t> bytes(count);
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, W, H), bytes.data(), 0,
                                                 PixelFormat(ids, -1));
        image = ConstituteImage(W, H, "RGB", CharPixel, bytes.data(), exception);
    }
    DestroyExceptionInfo(exception);
    if (!image)
        std::abort();
    image->depth = size_t(depth);
    return image;
}
#endif

void BM_Save(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const PixelPlane& plane = savePicture(depth);
    double a = 0, c = 0;
    QByteArray bytes;
    size_t magickSize = 0;
#ifdef VF_HAVE_MAGICKCORE
    Image* image = magickPicture(plane, depth);
#endif
    for (auto _ : state) {
        // Profile and metadata kept; the picture has no transparency.
        const double own = vfbench::saveSeconds<FileFormatPSD>(
            plane, 2, 0x58, [](FileSaveOptionsBase& options) { options.usedFeatures = 0x58; }, bytes);
        a += own;
#ifdef VF_HAVE_MAGICKCORE
        c += magickSaveSeconds(image, magickSize);
#endif
        state.SetIterationTime(own);
    }
#ifdef VF_HAVE_MAGICKCORE
    DestroyImageList(image);
#endif
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["magick_MB"] = double(magickSize) / 1e6;
    state.SetLabel((depth == 16 ? "rgb16 rle " : "rgb8 rle ") + fileHash(bytes));
}

#ifdef VF_HAVE_MAGICKCORE
void BM_SaveLayered(benchmark::State& state)
{
    const QByteArray& source = layeredFile();
    QBuffer input;
    input.setData(source);
    input.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DocumentList list;
    if (!format.LoadData(&input, list, nullptr) || list.entries.size() != 1)
        std::abort();
    const PixelPlane& merged = savePicture(8);
    ::ImageInfo* info = AcquireImageInfo();
    std::strncpy(info->magick, "PSD", sizeof info->magick - 1);
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* images = BlobToImage(info, source.constData(), size_t(source.size()), exception);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    if (!images)
        std::abort();
    double a = 0, c = 0;
    QByteArray bytes;
    size_t magickSize = 0;
    for (auto _ : state) {
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(W, H), 0x5C, 0, QString());
        options->usedFeatures = 0x5C;
        format.ExportDocument(options, list, merged);
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        const double own = vfbench::seconds([&] {
            if (!format.Save(options, nullptr))
                std::abort();
        });
        a += own;
        c += magickSaveSeconds(images, magickSize);
        state.SetIterationTime(own);
    }
    DestroyImageList(images);
    const double n = double(state.iterations());
    report(state, a / n, c / n);
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["magick_MB"] = double(magickSize) / 1e6;
    state.SetLabel("10 layers rle " + fileHash(bytes));
}
#endif

BENCHMARK(BM_Save)->Arg(8)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#ifdef VF_HAVE_MAGICKCORE
BENCHMARK(BM_SaveLayered)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
// ---- End of saving ----

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreGenesis(argv[0], MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef VF_HAVE_MAGICKCORE
    MagickCoreTerminus();
#endif
    return 0;
}
