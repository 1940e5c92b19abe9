/*
 * Reads and writes ZENFA files: an 8-byte signature, a u16 active index, then blocks that a
 * directory lists by id and size. Each loader runs Check, then builds a LoadFrame, which opens the
 * body and its directory, and reads the blocks it needs through windows that share one device
 * position. Saving takes two steps: ExportDocument or ExportImage fills the options record, then
 * Save streams that record out. Tile data is kept in blocks of its own, so planes and metadata are
 * read with the frame's context, which holds the tile index.
 */
#include "formats/native/FileFormatZenfa.h"

#include "colour/ProfileRegistry.h"
#include "compositing/BlendModes.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/FileSaveOptionsZenfa.h"
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaLayerTree.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaMetaTree.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaThumbnails.h"
#include "formats/native/ZenfaTileStore.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QLocale>

#include <memory>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// The length is given because the closing NUL belongs to the signature; measured as a C string it
// would come to 7 bytes.
const QByteArray kMagic("Zenfa\r\n\0", 8);

// What every load reads first: the body window, its directory, the stored active index and,
// when asked, the tile index.
struct LoadFrame {
    // Declared before the body and so destroyed after it: the body window keeps a reference to
    // this stream.
    std::unique_ptr<ZenfaFileStruct> file;
    std::unique_ptr<BlockFileStruct> body;
    BlockDirectory directory;
    ZenfaLoadContext context;
    // Pointers into the directory above, in its order. The directory must not be changed once they
    // are taken.
    std::vector<const BlockDirectoryEntry*> documents;
    uint32_t active = 0;
    // Directory offsets count from behind the u16 active index: an entry that starts at 10 lies at
    // byte 12 of the body, which is byte 20 of the file.
    static constexpr uint64_t base = 2;

    // tiles: the tile index is built (whole, or as far as the tiles loaded ask with lazyTiles).
    LoadFrame(QIODevice* device, bool tiles, bool lazyTiles = false)
    {
        file = std::make_unique<ZenfaFileStruct>(device);
        char magic[8];
        // The bytes are only stepped over here; the callers have already compared them through
        // Check.
        file->ReadData(magic, 8);
        const int64_t size = file->GetSize();
        // A file of 8 bytes or fewer gives a length of 0, which the window's constructor refuses
        // by throwing.
        body = std::make_unique<BlockFileStruct>(*file, 8, uint64_t(size > 8 ? size - 8 : 0));
        directory = Native::ReadBlockDirectory(*body);
        for (const BlockDirectoryEntry& e : directory)
            if (e.id == Native::LayerDocumentBlock)
                documents.push_back(&e);
        // The directory read may leave the shared position elsewhere, and the active index is at
        // the very front.
        if (!body->Seek(0))
            Native::ThrowDamagedFile();
        active = body->ReadUInt16();
        if (tiles) {
            // The context borrows the body through a plain pointer, so it must not be used after
            // the frame is gone. The pointer is set before the index is built from that stream.
            context.stream = body.get();
            Native::BuildTileIndex(context, directory, base, !lazyTiles);
        }
    }
    std::unique_ptr<BlockFileStruct> window(const BlockDirectoryEntry& e)
    {
        // The window refers to the body, so it must not outlive the frame. All windows move the
        // same device position: after using another one, seek again before going on with the
        // first.
        return std::make_unique<BlockFileStruct>(*body, base + e.start, e.size);
    }
    const BlockDirectoryEntry* find(uint32_t id) const { return Native::FindBlock(directory, id); }
    // The active index, 0 when it is past the documents.
    uint32_t activeOrFirst() const { return active < documents.size() ? active : 0; }
};

// The stored thumbnail: the plane form first, the older JPEG one else. False without either.
bool readThumbnail(LoadFrame& frame, QImage& out, int planeSize, int jpegSize)
{
    // True means that a block was found and read. The picture itself is not tested here, so
    // LoadData checks it for null before using it.
    if (const BlockDirectoryEntry* e = frame.find(Native::ThumbnailBlock)) {
        auto w = frame.window(*e);
        Native::ReadPlaneThumbnail(*w, frame.context, out, planeSize);
        return true;
    }
    if (const BlockDirectoryEntry* e = frame.find(Native::JpegThumbnailBlock)) {
        auto w = frame.window(*e);
        Native::ReadJpegThumbnail(*w, out, jpegSize);
        return true;
    }
    return false;
}

void writeStandardSize(MetaData& metadata, uint32_t width, uint32_t height, bool always)
{
    // An existing section keeps its resolution, even if some of these keys are absent from it.
    // LoadPlane passes always and so replaces whatever resolution the file stored; the other
    // loaders do not. Width and height are overwritten in either case.
    if (always || !metadata.HasSection("/STD")) {
        MetaDataSection::ptr_t& std = metadata.GetSection("/STD");
        std->SetValue("XResolution", 72.0);
        std->SetValue("YResolution", 72.0);
        std->SetValue("ResolutionUnit", 2);
    }
    MetaDataSection::ptr_t& std = metadata.GetSection("/STD");
    std->SetValue("Width", width);
    std->SetValue("Height", height);
}

void writeFileHint(MetaData& metadata)
{
    metadata.GetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("Zenfa"));
}

QString shortest(double v)
{
    // Gives the fewest digits that read back as the same double, so 0.1 is written as 0.1 and no
    // precision is lost.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Older files kept horizontal and vertical guides as position lists; they become guide texts.
void convertOlderGuides(MetaData& metadata, double width, double height)
{
    if (!metadata.HasSection("/ZENFA"))
        return;
    MetaDataSection::ptr_t& section = metadata.GetSection("/ZENFA");
    QString text;
    bool any = false;
    for (const char* key : {"GuidelinesHorz", "GuidelinesVert"}) {
        const QVariant value = section->GetValue(key);
        if (!value.isValid())
            continue;
        any = true;
        // Both keys begin with the same ten letters, so the character at index 10, H or V, tells
        // them apart.
        const bool horizontal = key[10] == 'H';
        for (const QString& part : value.toString().split(';', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double v = part.toDouble(&ok);
            // A part that is not a number is dropped and the rest of the list is still converted.
            if (!ok)
                continue;
            // A guide becomes a point and an angle, with the coordinate the old list lacks set to
            // the middle of the document. At 800 by 600, a horizontal guide at 120 gives
            // "400:120:0;" and a vertical one at 250 gives "250:300:90;".
            const double x = horizontal ? width * 0.5 : v, y = horizontal ? v : height * 0.5;
            text +=
                QStringLiteral("%1:%2:%3;").arg(shortest(x), shortest(y), shortest(horizontal ? 0.0 : 90.0));
        }
        // The old key goes even if none of its parts could be read, so a later pass finds nothing
        // left to convert.
        section->RemoveKey(key);
    }
    // Written only if at least one position was read; empty lists leave a Guidelines value that is
    // already there alone.
    if (any && !text.isEmpty())
        section->SetValue("Guidelines", text);
}

// The plane record's first channel size: the two u32 after the channel set.
QSize planeRecordSize(BaseReadWrite& window)
{
    // Only the head of the record is read, so a size can be had without the tile index or any
    // pixels.
    if (!window.Seek(0))
        Native::ThrowDamagedFile();
    window.ReadUInt32();
    const uint32_t w = window.ReadUInt32();
    const uint32_t h = window.ReadUInt32();
    // QSize holds signed ints: larger stored values are capped instead of turning negative.
    return QSize(int(std::min<uint32_t>(w, 0x7FFFFFFF)), int(std::min<uint32_t>(h, 0x7FFFFFFF)));
}

} // namespace

QByteArray FileFormatZenfa::GetFilterString()
{
    return QByteArrayLiteral("ZENFA Document (*.zenfa)");
}

bool FileFormatZenfa::Check(QIODevice* device)
{
    return ProbeSignature(device, kMagic, true);
}

bool FileFormatZenfa::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                                MetaData::ptr_t& metadata, QImage* preview, ProgressData*)
{
    if (!Check(device))
        return false;
    return Guarded("LoadPlane", LogCatch::Yes, [&] {
        LoadFrame frame(device, true);
        if (frame.documents.empty())
            Native::ThrowDamagedFile();
        // The preview is optional. Without a stored thumbnail it is left untouched and the load
        // goes on.
        if (preview) {
            QImage thumbnail;
            if (readThumbnail(frame, thumbnail, 256, 160))
                *preview = thumbnail;
        }
        const BlockDirectoryEntry* image = frame.find(Native::ImageBlock);
        if (!image)
            Native::ThrowDamagedFile();
        PixelPlane loaded;
        {
            auto w = frame.window(*image);
            Native::ReadPlane(*w, frame.context, loaded, nullptr);
        }
        auto document = frame.window(*frame.documents[frame.activeOrFirst()]);
        const BlockDirectory inner = Native::ReadBlockDirectory(*document);
        // The inner directory's offsets count from the end of the document's head. The head is
        // read through from 0 just to find that place: the name, then four u32 and one byte, 17
        // bytes in all after the name.
        document->Seek(0);
        Native::ReadUtf16String(*document);
        for (int i = 0; i < 4; ++i)
            document->ReadUInt32();
        document->ReadUInt8();
        const uint64_t base = uint64_t(document->GetPos());
        Zenfa::CMM::cProfile::ptr_t stored;
        if (const BlockDirectoryEntry* e = Native::FindBlock(inner, Native::ProfileBlock)) {
            // A window within a window: the offset is relative to the document block, and the
            // document's own window adds that block's place in the body.
            BlockFileStruct w(*document, base + e->start, e->size);
            Native::ReadProfileBlock(w, stored);
        }
        MetaData::ptr_t read(new MetaData());
        if (const BlockDirectoryEntry* e = Native::FindBlock(inner, Native::MetaTreeBlock)) {
            BlockFileStruct w(*document, base + e->start, e->size);
            Native::ReadMetaBlock(w, frame.context, read);
        }
        // Without a stored profile the registry's default is taken for the colour model that the
        // loaded channel set implies, which is why this waits until the plane has been read.
        if (!stored)
            stored = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
                Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(
                    Native::ColorModelOfChannelSet(loaded.channels())));
        writeStandardSize(*read, uint32_t(loaded.width()), uint32_t(loaded.height()), true);
        writeFileHint(*read);
        ResolvePlaneTiles(loaded);
        // The results are handed over only after all reading is done, so a throw further up leaves
        // the caller's plane, profile and metadata as they were. The preview may have been set by
        // then.
        plane = std::move(loaded);
        profile = stored;
        metadata = read;
        return true;
    });
}

bool FileFormatZenfa::LoadData(QIODevice* device, DocumentList& documents, ProgressData* progress)
{
    if (!Check(device))
        return false;
    return Guarded("LoadData", LogCatch::Yes, [&] {
        LoadFrame frame(device, true);
        if (frame.documents.empty())
            Native::ThrowDamagedFile();
        Zenfa::DataStorage::ProgressStage stage(progress);
        QImage thumbnail;
        const bool haveThumbnail = readThumbnail(frame, thumbnail, 256, 160);
        // Documents are gathered here first, so that a throw partway does not leave half of a file
        // in the caller's list.
        std::vector<DocumentListEntry> loaded;
        MetaData::ptr_t listMetadata;
        // Directory order is document order, and the stored active index refers to it.
        for (const BlockDirectoryEntry& e : frame.directory) {
            auto w = frame.window(e);
            if (e.id == Native::LayerDocumentBlock) {
                // Each document gets an equal share of the progress: 0.25 with four of them.
                if (progress)
                    progress->setNextWeight(1.0 / double(frame.documents.size()));
                Native::ReadLayerDocument(*w, frame.context, loaded, progress);
            } else if (e.id == Native::DocumentMetadataBlock) {
                // If the directory lists several of these blocks the last one wins; with none the
                // list metadata stays null.
                listMetadata = MetaData::ptr_t(new MetaData());
                Native::ReadMetaBlock(*w, frame.context, listMetadata);
            }
        }
        if (loaded.empty())
            Native::ThrowDamagedFile();
        // An index past the end is reported as no current document, yet the last one still
        // receives the thumbnail and the metadata changes below. With 3 documents and a stored 5,
        // current is -1 and the chosen one is at index 2.
        const int current = frame.active < loaded.size() ? int(frame.active) : -1;
        DocumentData& chosen = *loaded[current < 0 ? loaded.size() - 1 : size_t(current)].document;
        if (haveThumbnail && !thumbnail.isNull())
            chosen.SetThumbnail(DocumentData::LayerThumbnail, 0, thumbnail, QString());
        MetaData::ptr_t metadata =
            chosen.GetMetaData() ? chosen.GetMetaData() : MetaData::ptr_t(new MetaData());
        // The pointer may be the document's own, so it goes through DetachForWrite before the
        // edits and is set back on the document after them.
        Zenfa::Document::Scriptable::DetachForWrite(metadata);
        writeStandardSize(*metadata, uint32_t(chosen.Size().width), uint32_t(chosen.Size().height), false);
        convertOlderGuides(*metadata, chosen.Size().width, chosen.Size().height);
        writeFileHint(*metadata);
        chosen.SetMetaData(metadata);

        // The caller's list may already hold entries, so the index is shifted by their number:
        // with 2 there before, a stored 1 becomes 3.
        const int offset = int(documents.entries.size());
        for (DocumentListEntry& entry : loaded)
            documents.entries.push_back(std::move(entry));
        documents.current = current < 0 ? -1 : offset + current;
        documents.metadata = listMetadata;
        return true;
    });
}

bool FileFormatZenfa::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metadata)
{
    if (!Check(device))
        return false;
    return Guarded("LoadMetaInfo", LogCatch::No, [&] {
        LoadFrame frame(device, true);
        MetaData::ptr_t read(new MetaData());
        // The size reported for a file that lists no document, which is not an error here, unlike
        // in LoadPlane and LoadData.
        uint32_t width = 64, height = 64;
        if (!frame.documents.empty()) {
            auto document = frame.window(*frame.documents[frame.activeOrFirst()]);
            ImageInfo info;
            Native::ReadLayerDocumentInfo(*document, info);
            width = info.width;
            height = info.height;
            // Taken before the directory read can move the position: the inner offsets count from
            // where ReadLayerDocumentInfo stops. LoadPlane finds its base by stepping over the
            // head field by field.
            const uint64_t base = uint64_t(document->GetPos());
            const BlockDirectory inner = Native::ReadBlockDirectory(*document);
            if (const BlockDirectoryEntry* e = Native::FindBlock(inner, Native::MetaTreeBlock)) {
                BlockFileStruct w(*document, base + e->start, e->size);
                Native::ReadMetaBlock(w, frame.context, read);
            }
            if (const BlockDirectoryEntry* e = frame.find(Native::DocumentMetadataBlock)) {
                MetaData::ptr_t list(new MetaData());
                auto w = frame.window(*e);
                Native::ReadMetaBlock(*w, frame.context, list);
                if (list->HasSection("ZENFA"))
                    Native::MergeMetaSection(read->GetSection("ZENFA"), *list->FindSection("ZENFA"));
            }
        }
        writeStandardSize(*read, width, height, false);
        writeFileHint(*read);
        metadata = read;
        return true;
    });
}

bool FileFormatZenfa::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    if (!Check(device))
        return false;
    return Guarded("GetImageInfo", LogCatch::No, [&] {
        // No tile index is built, since nothing called here takes the context.
        LoadFrame frame(device, false);
        // Stricter than LoadMetaInfo, which falls back to the first document: a stored index past
        // the documents fails here.
        if (frame.active >= frame.documents.size() || !info)
            return false;
        auto document = frame.window(*frame.documents[frame.active]);
        return Native::ReadLayerDocumentInfo(*document, *info);
    });
}

QList<QSize> FileFormatZenfa::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Check(device))
        return sizes;
    const bool ok = Guarded("GetThumbnailSizes", LogCatch::No, [&] {
        LoadFrame frame(device, false);
        if (const BlockDirectoryEntry* e = frame.find(Native::ImageBlock)) {
            auto w = frame.window(*e);
            sizes << planeRecordSize(*w);
        }
        if (const BlockDirectoryEntry* e = frame.find(Native::ThumbnailBlock)) {
            auto w = frame.window(*e);
            sizes << planeRecordSize(*w);
        } else if (const BlockDirectoryEntry* e = frame.find(Native::JpegThumbnailBlock)) {
            // This block is not a plane record with a size in its head, so the picture is read,
            // with the largest possible limit, and then measured.
            QImage image;
            auto w = frame.window(*e);
            Native::ReadJpegThumbnail(*w, image, 0x7FFFFFFF);
            sizes << image.size();
        }
        return true;
    });
    // A failure partway may come after the image's size was added; an empty list is returned
    // instead of an incomplete one.
    if (!ok)
        sizes.clear();
    return sizes;
}

bool FileFormatZenfa::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData*)
{
    if (!Check(device))
        return false;
    return Guarded("LoadThumbnail", LogCatch::No, [&] {
        // The stored thumbnail's tiles are the file's first: the rest are indexed only when the
        // image has to be read instead.
        LoadFrame frame(device, true, true);
        // Capped so that a very large request does not turn negative as an int.
        const int size = int(std::min<uint32_t>(maxSide, 0x7FFFFFFF));
        QImage out;
        // Stored thumbnails serve requests up to 256, the size Save asks for when it makes one
        // from the plane. A request for 512 is scaled from the image instead.
        if (size <= 256 && !frame.directory.empty() && readThumbnail(frame, out, size, size)) {
            // A null image pointer is allowed: the call then only tells whether a thumbnail can be
            // produced.
            if (image)
                *image = out;
            return true;
        }
        const BlockDirectoryEntry* e = frame.find(Native::ImageBlock);
        if (frame.documents.empty() || !e)
            return false;
        // The frame was opened with a lazy index. The image's tiles may lie anywhere in the file,
        // so the index is completed before the plane is read.
        Native::IndexTilesUpTo(frame.context, UINT32_MAX);
        PixelPlane plane;
        auto w = frame.window(*e);
        Native::ReadPlane(*w, frame.context, plane, nullptr);
        if (!Zenfa::DataStorage::planeToQImage(out, plane, size))
            return false;
        if (image)
            *image = out;
        return true;
    });
}

FileSaveOptionsPtr FileFormatZenfa::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsZenfa(this, r.colorModel, r.dataType, r.size, r.available,
                                                       r.lost, r.settingsGroup, r.withWidget));
}

void FileFormatZenfa::ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                                     const PixelPlane& image)
{
    // A null pointer or another format's options fail the cast, and the call then returns without
    // changing anything.
    auto* record = dynamic_cast<FileSaveOptionsZenfa*>(options.get());
    if (!record)
        return;
    for (const DocumentListEntry& entry : documents.entries) {
        if (!entry.document)
            continue;
        const DocumentData& d = *entry.document;
        // Save works from the record and not from the document: the visitor walks the layers from
        // the root, and the tree it builds becomes the record's root.
        ZenfaLayerVisitor visitor(d.GetLayerSelection());
        d.Root()->Accept(visitor);
        LayerDocumentRecord r;
        r.name = entry.name;
        // A negative size would turn into a huge unsigned number, so it is stored as 0.
        r.width = uint32_t(std::max(0, d.Size().width));
        r.height = uint32_t(std::max(0, d.Size().height));
        r.channels = d.Channels();
        r.dataType = d.DataType();
        r.metadata = d.GetMetaData();
        r.profile = d.Profile();
        r.root = visitor.Root();
        r.activeSelectionId = d.ActiveSelectionId();
        r.selections = d.Selections();
        record->documents.push_back(std::move(r));
    }
    // The image comes from the caller and is not composed from the layers here. Save writes it as
    // the image block, which LoadPlane reads and LoadThumbnail uses for larger sizes.
    record->plane = image;
    record->activeIndex = documents.current >= 0 ? documents.current : int(documents.entries.size()) - 1;
    if (const DocumentListEntry* active = documents.Pick(); active && active->document) {
        record->metadata = active->document->GetMetaData();
        // If the root has no thumbnail, the record's picture is not set here, and Save scales one
        // from the plane when the record holds none.
        if (record->writeThumbnail) {
            const auto& thumbnails = active->document->Root()->Thumbnails(false);
            if (!thumbnails.empty())
                record->thumbnail = thumbnails.images.front();
        }
    }
    record->listMetadata = documents.metadata;
}

void FileFormatZenfa::ExportImage(FileSaveOptionsPtr& options, const PixelPlane& image,
                                  const Zenfa::CMM::cProfile::ptr_t& profile, const MetaData::ptr_t& metadata)
{
    auto* record = dynamic_cast<FileSaveOptionsZenfa*>(options.get());
    if (!record)
        return;
    record->plane = image;
    record->metadata = metadata;
    // A bare image is wrapped as a small document, a root group with one raster layer, so that
    // Save has a single path for both kinds of export.
    auto raster = std::make_shared<ZenfaLayerStruct>();
    raster->id = 1;
    raster->kindId = Native::RasterLayerKind;
    raster->flags = 0x16B;
    // Asked for with the same argument as the document's channels below, so that the layer's mask
    // and the document's channel set agree.
    raster->channelMask = image.channels(0x7FFFFFFE);
    raster->plane = PixelPlane::shared_ptr_t(new PixelPlane(record->plane));
    auto root = std::make_shared<ZenfaLayerStruct>();
    root->kindId = Native::GroupLayerKind;
    root->flags = 0x2B;
    root->blendMode = BlendPassThrough;
    root->children.push_back(raster);
    LayerDocumentRecord r;
    r.width = uint32_t(image.width());
    r.height = uint32_t(image.height());
    r.channels = image.channels(0x7FFFFFFE);
    r.dataType = image.channelType(0);
    r.metadata = metadata;
    r.profile = profile;
    r.root = root;
    record->documents.push_back(std::move(r));
    // Index 0 points at the document just added only if the record held none before this call.
    record->activeIndex = 0;
}

bool FileFormatZenfa::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        auto* record = dynamic_cast<FileSaveOptionsZenfa*>(options.get());
        // Thrown inside the guard, so a missing record or device is handled like any other failure
        // during the save.
        if (!record || !record->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        ZenfaFileStruct stream(record->device);
        stream.width = uint32_t(std::max(0, record->plane.width()));
        stream.height = uint32_t(std::max(0, record->plane.height()));
        stream.WriteData(kMagic.constData(), 8);
        // The signature and this index fill bytes 0 to 9. The first block starts at byte 10, which
        // is what LoadFrame reaches with its body at 8 and a base of 2.
        stream.WriteUInt16(uint16_t(record->activeIndex));
        std::vector<BlockDirectoryItem> items;
        // Items carry a size but no offset, so blocks have to be added in the order in which they
        // are written. A writer that returns 0 leaves no item.
        auto add = [&](uint32_t id, uint64_t size) {
            if (size > 0)
                items.push_back({id, size});
        };
        if (record->writeThumbnail) {
            // The thumbnail goes first so that its tiles are the first in the file, which
            // LoadThumbnail's lazy index counts on. The lossy codec is for this block alone; the
            // chosen one is selected before the image.
            Native::SelectCodec(stream, Native::LossyCodec);
            QImage thumbnail = record->thumbnail;
            // With no picture supplied, one is scaled from the plane to 256. If that yields
            // nothing either, the block is left out.
            if (thumbnail.isNull())
                Zenfa::DataStorage::planeToQImage(thumbnail, record->plane, 256);
            if (!thumbnail.isNull())
                add(Native::ThumbnailBlock, Native::WriteThumbnailBlock(stream, thumbnail));
        }
        Native::SelectCodec(stream, record->blockCodec);
        add(Native::ImageBlock, Native::WritePlane(stream, record->plane));
        add(Native::DocumentMetadataBlock, Native::WriteMetaTree(stream, record->listMetadata, false));
        // Metadata and profiles are written only if the format can hold them and the options also
        // ask for them.
        const uint32_t flags = GetCapabilities() & record->usedFeatures;
        for (const LayerDocumentRecord& document : record->documents)
            add(Native::LayerDocumentBlock,
                Native::WriteLayerDocument(stream, document, flags & CapMetadata, flags & CapProfile));
        // Tile data follows all the blocks whose writers can add to the tile list. The items are
        // passed along so that the tile blocks get into the directory too.
        if (!stream.tileList.empty())
            Native::WriteTileDataBlocks(stream, items, progress);
        // Comes last because it needs the final list of items, with the size of each block known.
        Native::WriteBlockDirectory(stream, items);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
