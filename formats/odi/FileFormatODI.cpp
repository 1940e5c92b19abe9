/*
 * Reads and writes a zip archive that wraps one image, leaving the pixel work to the PNG format.
 * The loading methods go through onImageEntry, which runs Check, opens the archive by path, gets
 * the entry name from FindImageEntry and hands the opened entry to a small lambda. Save works the
 * other way round: it copies the caller's options into a PNG record and writes the entries one
 * after another into a new archive. Failure is told by the return value, and only some paths also
 * set m_lastError.
 */
#include "formats/odi/FileFormatODI.h"

#include "formats/odi/OdiZip.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "pixels/PixelPlane.h"

#include <unzip.h>
#include <zip.h>

#include <QFile>
#include <QXmlStreamReader>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

const QByteArray kMimeType = QByteArrayLiteral("application/vnd.oasis.opendocument.image");

// Indexed by the number of path elements already matched: at depth 3 the next name sought is
// "draw:frame".
const char* const kImagePath[5] = {"office:document-content", "office:body", "office:image", "draw:frame",
                                   "draw:image"};

// Null both for a null device and for one that is not a QFile, so callers must test the result
// unless Check has passed.
QFile* fileOf(QIODevice* device)
{
    return qobject_cast<QFile*>(device);
}

QByteArray pathOf(const QFile& file)
{
    return QFile::encodeName(file.fileName());
}

// Closes an archive being written on every way out unless it was closed already.
struct ZipWriting {
    zipFile handle;
    ~ZipWriting()
    {
        if (handle)
            zipClose(handle, nullptr);
    }
    // Hands out the result of zipClose, which the destructor has to drop. Clearing the handle
    // keeps the destructor from closing it a second time.
    int Close()
    {
        const int result = zipClose(handle, nullptr);
        handle = nullptr;
        return result;
    }
};

// One entry written with one write of the whole text.
bool writeEntry(zipFile handle, int level, const QByteArray& name, const QByteArray& text)
{
    NewFileInZip entry(handle, level, name);
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure, but the entry is closed either way, because the archive can
    // hold only one open entry.
    const bool written = entry.write(text) == text.size();
    entry.close();
    return written;
}

} // namespace

QByteArray FileFormatODI::GetFilterString()
{
    return QByteArrayLiteral("Open Document Image (*.odi)");
}

const QByteArray& FileFormatODI::ContentXml()
{
    // A local static, so the returned reference stays valid after the call. The href in the text
    // must stay equal to the entry name that Save gives the PNG, or FindImageEntry would lead to
    // an entry that does not exist.
    static const QByteArray text =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<office:document-content office:version=\"1.2\"\n"
                          " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
                          " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"\n"
                          " xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
                          "\t<office:body>\n"
                          "\t\t<office:image>\n"
                          "\t\t\t<draw:frame>\n"
                          "\t\t\t\t<draw:image xlink:href=\"Background.png\"/>\n"
                          "\t\t\t</draw:frame>\n"
                          "\t\t</office:image>\n"
                          "\t</office:body>\n"
                          "</office:document-content>\n");
    return text;
}

bool FileFormatODI::Check(QIODevice* device)
{
    // A null device fails without touching m_lastError, unlike the other refusals below.
    if (!device)
        return false;
    QFile* file = fileOf(device);
    if (!file) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    // A file that is open but not readable is closed and opened again for reading. The device is
    // left open on return.
    if (!(file->isOpen() && file->isReadable())) {
        if (file->isOpen())
            file->close();
        if (!file->open(QIODevice::ReadOnly)) {
            m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Can not open file"));
            return false;
        }
    }
    // The archive is opened a second time by its path, so probing it does not move the device's
    // own position.
    unzFile handle = unzOpen(pathOf(*file).constData());
    if (!handle) {
        m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return false;
    }
    char start[40];
    // The media type is 40 characters long, so a shorter entry fails the read; text after the 40th
    // byte is not looked at.
    const bool read = unzLocateFile(handle, "mimetype", 0) == UNZ_OK &&
                      unzOpenCurrentFile(handle) == UNZ_OK && unzReadCurrentFile(handle, start, 40) == 40;
    unzCloseCurrentFile(handle);
    unzClose(handle);
    if (read && QByteArray(start, 40) == kMimeType)
        return true;
    m_lastError = FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    return false;
}

QByteArray FileFormatODI::FindImageEntry(OdiZipArchive& archive)
{
    std::shared_ptr<FileInZip> content = archive.OpenEntry(QByteArrayLiteral("content.xml"));
    if (!content)
        return {};
    QXmlStreamReader reader(content.get());
    // Names are compared with their prefixes as written, so a document that binds other prefixes
    // to the same namespaces is not matched.
    reader.setNamespaceProcessing(false);
    // The condition does all the reading. Content that is not XML ends the loop too, since atEnd
    // turns true once the reader meets an error.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartDocument) {
    }
    if (reader.atEnd())
        return {};
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            return {};
        if (token == QXmlStreamReader::StartElement) {
            // An element that does not match leaves depth as it is, so foreign elements between
            // two steps of the path are passed over. The test depth < 5 also keeps the index
            // inside kImagePath.
            if (depth < 5 && reader.qualifiedName() == QLatin1String(kImagePath[depth])) {
                ++depth;
                if (depth == 5) {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    if (attributes.hasAttribute(QLatin1String("xlink:href")))
                        return attributes.value(QLatin1String("xlink:href")).toString().toLocal8Bit();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Once the innermost matched element closes, the search gives up: a first frame
            // without an image yields an empty name even if a second frame follows.
            if (depth >= 1 && reader.qualifiedName() == QLatin1String(kImagePath[depth - 1]))
                return {};
        }
    }
    return {};
}

template <class Result, class Work>
Result FileFormatODI::onImageEntry(QIODevice* device, const char* operation, LogCatch log, Result failure,
                                   Work&& work)
{
    if (!Check(device))
        return failure;
    // Kept outside the lambda because the return value of Guarded is not used: each early exit
    // leaves the failure value in place, and work's own answer replaces it.
    Result result = failure;
    Guarded(operation, log, [&] {
        // Declared before entry and so destroyed after it, as closing an entry needs the archive's
        // handle.
        OdiZipArchive archive(pathOf(*fileOf(device)));
        const QByteArray name = FindImageEntry(archive);
        if (name.isEmpty())
            return false;
        // This works only because FindImageEntry has released its device for "content.xml" by now;
        // while that one lived, OpenEntry would answer null.
        std::shared_ptr<FileInZip> entry = archive.OpenEntry(name);
        if (!entry)
            return false;
        FileFormatPNG png;
        result = work(png, entry.get());
        entry->close();
        return true;
    });
    return result;
}

bool FileFormatODI::LoadPlane(QIODevice* device, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
                              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview,
                              ProgressData* progress)
{
    return onImageEntry(device, "LoadPlane", LogCatch::Yes, false, [&](FileFormatPNG& png, QIODevice* entry) {
        return png.LoadPlane(entry, plane, profile, metadata, preview, progress);
    });
}

bool FileFormatODI::LoadMetaInfo(QIODevice* device, Zenfa::Document::MetaData::ptr_t& metadata)
{
    // Check comes before the null test, so a bad file sets m_lastError even when there is no
    // metadata object to fill. A good file is checked once more in onImageEntry.
    if (!Check(device) || !metadata)
        return false;
    return onImageEntry(
        device, "LoadMetaInfo", LogCatch::No, false,
        [&](FileFormatPNG& png, QIODevice* entry) { return png.LoadMetaInfo(entry, metadata); });
}

bool FileFormatODI::GetImageInfo(QIODevice* device, ImageInfo* info)
{
    return onImageEntry(device, "GetImageInfo", LogCatch::No, false,
                        [&](FileFormatPNG& png, QIODevice* entry) { return png.GetImageInfo(entry, info); });
}

QList<QSize> FileFormatODI::GetThumbnailSizes(QIODevice* device)
{
    return onImageEntry(device, "GetThumbnailSizes", LogCatch::No, QList<QSize>(),
                        [&](FileFormatPNG& png, QIODevice* entry) { return png.GetThumbnailSizes(entry); });
}

bool FileFormatODI::LoadThumbnail(QIODevice* device, QImage* image, uint32_t maxSide, ProgressData* progress)
{
    return onImageEntry(device, "LoadThumbnail", LogCatch::No, false,
                        [&](FileFormatPNG& png, QIODevice* entry) {
                            return png.LoadThumbnail(entry, image, maxSide, progress);
                        });
}

FileSaveOptionsPtr FileFormatODI::MakeSaveOptions(const SaveOptionsRequest& r)
{
    // The record is of the PNG type but belongs to this format. Save looks for that type to carry
    // over the user's settings.
    return FileSaveOptionsPtr(new FileSaveOptionsPNG(this, r.colorModel, r.dataType, r.size, r.available,
                                                     r.lost, r.settingsGroup, r.withWidget));
}

bool FileFormatODI::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        QFile* file = options ? fileOf(options->device) : nullptr;
        if (!file)
            return false;
        const PixelPlane& image = options->plane;
        FileFormatPNG png;
        // The PNG format gets a record of its own, because its device has to be the zip entry
        // while the caller's options go on pointing at the file.
        FileSaveOptionsPtr record =
            png.CreateSaveOptions(ColorModelOfChannels(image.channels(0x1FFE)), image.channelType(0),
                                  image.size(), options->availableFeatures, options->lostFeatures, QString());
        record->plane = image;
        record->metadata = options->metadata;
        auto* target = static_cast<FileSaveOptionsPNG*>(record.get());
        // Options of another type are accepted as well; the new record then keeps the values it
        // was created with.
        if (const auto* source = dynamic_cast<const FileSaveOptionsPNG*>(options.get())) {
            target->Compression = source->Compression;
            target->Interlaced = source->Interlaced;
            target->Resolution = source->Resolution;
            // What the user kept in the options panel, which the new record would otherwise read
            // back from the settings written before this save.
            target->usedFeatures = source->usedFeatures;
        }

        // Creates the archive anew at the path, replacing the content of an existing file.
        ZipWriting zip{zipOpen(pathOf(*file).constData(), APPEND_STATUS_CREATE)};
        if (!zip.handle)
            return false;
        bool complete = writeEntry(zip.handle, 1, QByteArrayLiteral("content.xml"), ContentXml());
        if (complete) {
            // PNG data is deflated already, so storing it at level 0 costs hardly any space.
            NewFileInZip entry(zip.handle, 0, QByteArrayLiteral("Background.png"));
            complete = entry.open(QIODevice::WriteOnly);
            if (complete) {
                record->device = &entry;
                complete = png.Save(record, progress);
                // entry lives only in this block, so the record must let go of its address before
                // the block ends.
                record->device = nullptr;
                entry.close();
            }
        }
        if (complete)
            complete = writeEntry(zip.handle, 1, QByteArrayLiteral("mimetype"), kMimeType);
        // Runs even after a failed entry, since the handle has to be closed in any case. A failure
        // here sets the error text whatever happened to the entries.
        if (zip.Close() != ZIP_OK) {
            m_lastError = QStringLiteral("File saving error");
            return false;
        }
        return complete;
    });
}

} // namespace Zenfa::Document::FileFormat
