/*
 * Gives tests two ways to feed the layer document reader. A live document becomes a record through
 * recordOf and is written by DocumentFile::write; hand-made bytes are put together from
 * headerBytes, layerRecord and documentBody and stored as they are by writeBytes. In both cases
 * DocumentFile::read then parses block 0 and keeps the documents and the error text. The save
 * function instead runs a document list through the format object, with its options set before the
 * export.
 */
#pragma once
// Helpers of the native document's layer tests: small documents, the record the writer makes
// of one, a layer document block through a whole file, and hand-made layer records.

#include "NativeFixtures.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "formats/native/FileSaveOptionsZenfa.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>

#include <utility>
#include <vector>

namespace nativetest {

using ff::DocumentListEntry;
using ff::FileFormatZenfa;
using ff::LayerDocumentRecord;
using ff::ZenfaFileStruct;
using ff::ZenfaLayerStruct;
using ff::ZenfaLayerVisitor;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::RasterLayer;

using DocPtr = Zenfa::IntrusivePtr<DocumentData>;

// The default channel set has bits 2, 3, 4 and 13.
inline DocPtr newDocument(ISize size = {80, 40}, uint32_t channels = 0x1C | 0x2000)
{
    DocPtr d(new DocumentData());
    d->SetSize(size);
    d->SetChannelSet(channels);
    d->SetDataType(-1);
    return d;
}

// Makes a layer with one flat value in channels 2, 3 and 4. Its plane has no channel 13, although
// a default document does.
inline Layer::ptr_t rasterLayer(const QString& name, uint8_t value, ISize size = {30, 20})
{
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    raster->SetName(name);
    raster->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    RasterLayer::PlaneHandle plane(new PixelPlane(0x1C, -1, size, {}));
    // fillRect takes the address of the value, which fits because one byte is one sample here; the
    // rectangle is the channel's own.
    for (uint32_t id : {2u, 3u, 4u})
        plane->channelForWrite(id)->fillRect(plane->channel(id)->rect(), &value);
    raster->SetPixelPlane(plane);
    // The new handle keeps the layer alive once the local raster handle is gone, since an
    // intrusive pointer counts inside the object itself.
    return Layer::ptr_t(raster.get());
}

// Gathers by hand what the writer needs from a live document, under the fixed name "Doc". A field
// that is added to the record has to be copied here too, or documents written through this helper
// will lack it.
inline LayerDocumentRecord recordOf(const DocumentData& d)
{
    // The visitor builds the layer records while it walks the tree, so Accept has to run before
    // Root is asked for.
    ZenfaLayerVisitor visitor(d.GetLayerSelection());
    d.Root()->Accept(visitor);
    LayerDocumentRecord r;
    r.name = QStringLiteral("Doc");
    r.width = uint32_t(d.Size().width);
    r.height = uint32_t(d.Size().height);
    r.channels = d.Channels();
    r.dataType = d.DataType();
    r.metadata = d.GetMetaData();
    r.profile = d.Profile();
    r.root = visitor.Root();
    r.activeSelectionId = d.ActiveSelectionId();
    r.selections = d.Selections();
    return r;
}

// One layer document block through a whole file, then read back.
struct DocumentFile {
    // Holds the one-block file. Call write or writeBytes once, and then read.
    NativeFile f;
    std::vector<DocumentListEntry> loaded;
    QString error;

    void write(const LayerDocumentRecord& r)
    {
        f.add(0x80000D,
              [&](ZenfaFileStruct& s) { return Native::WriteLayerDocument(s, r, true, true); });
        f.finish();
    }
    // Stores the body unchanged, so a test can hand the reader bytes that the writer would not
    // make.
    void writeBytes(const QByteArray& body)
    {
        f.add(0x80000D,
              [&](ZenfaFileStruct& s) { return uint64_t(s.WriteData(body.constData(), body.size())); });
        f.finish();
    }
    // Returns the last document loaded, or null if there is none. The pointer belongs to loaded,
    // so it must not outlive this object. A failure while reading is caught and kept as text in
    // error, so look at both: the result alone does not tell whether reading went to the end.
    const DocumentData* read()
    {
        auto window = f.block(0);
        error = errorOf([&] { Native::ReadLayerDocument(*window, f.context, loaded, nullptr); });
        return loaded.empty() ? nullptr : loaded.back().document.get();
    }
};

// A document block of one root record holding the given child records.
inline QByteArray documentBody(const std::vector<std::pair<uint32_t, QByteArray>>& rootChildren,
                               const std::vector<std::pair<uint32_t, QByteArray>>& extra = {},
                               uint32_t width = 50, uint32_t height = 40, uint32_t channels = 0x1C)
{
    // The header fields go out in the fixed order the reader takes them in: name, width, height,
    // channels, one byte and one word. Changing the order shifts all that follows.
    MemoryStream header;
    Native::WriteUtf16String(*header.stream, "D");
    header.stream->WriteUInt32(width);
    header.stream->WriteUInt32(height);
    header.stream->WriteUInt32(channels);
    header.stream->WriteUInt8(0xFF);
    header.stream->WriteUInt32(0);
    ZenfaLayerStruct root;
    root.blendMode = 1;
    MemoryStream rootHeader;
    Native::WriteLayerHeader(*rootHeader.stream, root);
    std::vector<std::pair<uint32_t, QByteArray>> blocks = {
        {0x800006, recordBytes(rootHeader.bytes, rootChildren)}};
    // The extra blocks come after the root record and on the same level, not inside the root.
    blocks.insert(blocks.end(), extra.begin(), extra.end());
    return recordBytes(header.bytes, blocks);
}

// Uses the real header writer, so hand-made records follow changes of the header layout.
inline QByteArray headerBytes(const ZenfaLayerStruct& s)
{
    MemoryStream m;
    Native::WriteLayerHeader(*m.stream, s);
    return m.bytes;
}

// A raster record without pixels; a group record with the given children.
inline QByteArray layerRecord(const ZenfaLayerStruct& s,
                              const std::vector<std::pair<uint32_t, QByteArray>>& blocks = {})
{
    return recordBytes(headerBytes(s), blocks);
}

// Sets the id and the name; the other fields keep their defaults.
inline ZenfaLayerStruct named(uint32_t id, const char* name)
{
    ZenfaLayerStruct s;
    s.id = id;
    s.name = QString::fromLatin1(name);
    return s;
}

// What a save gave: the bytes, the result of Save and the format's last error text.
struct Saved {
    QByteArray bytes;
    bool ok = false;
    QString error;
};

// A whole file saved through the format with its save options.
inline Saved save(ff::FileFormatZenfa& format, const ff::DocumentList& list, const PixelPlane& image,
                  uint32_t codec, bool exif, bool thumbnail = true)
{
    ff::FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, {90, 60}, 0x7FFFFFFF, 0, QString());
    // The codec, thumbnail and Exif settings exist on the native options class alone, so the cast
    // relies on the format creating that class. They are set before ExportDocument runs.
    auto* record = dynamic_cast<ff::FileSaveOptionsZenfa*>(options.get());
    record->blockCodec = codec;
    record->writeThumbnail = thumbnail;
    record->SetUsedExif(exif);
    format.ExportDocument(options, list, image);
    Saved s;
    QBuffer buffer(&s.bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    s.ok = format.Save(options, nullptr);
    // Read straight after Save, before the format object is used for something else.
    s.error = format.GetLastError();
    return s;
}

} // namespace nativetest
