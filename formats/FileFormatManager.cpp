/*
 * Reads pictures by handing one open device to a list of format objects until one of them accepts
 * it. For a path, openFile first makes sure that it is a regular file; FindFormat then moves the
 * format matching the extension to the front, and runTrials walks the list in that order. After a
 * plane load the colour profile, the dates and, for a path, the file name are settled, while
 * thumbnails skip those steps. Lookups reorder formatList and extensionTable, and loads rewrite
 * lastError and lastFileName, so calls on one instance must not overlap.
 */
#include "formats/FileFormatManager.h"

#include "colour/ProfileRegistry.h"
#include "document/Scriptable.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/FileFormatBase.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/webp/FileFormatWebp.h"
#include "formats/native/FileFormatZenfa.h"
#include "formats/LoadFileDialog.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/odi/FileFormatODI.h"
#include "formats/pdf/FileFormatPDF.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/tiff/FileFormatTiff.h"

#include "application/ZenfaApplication.h"
#include "pixels/PixelPlane.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::cManagerCMM_Profile;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::MetaData;

namespace {

// The text is both the message for the user and the marker by which runTrials tells a format that
// declines from a real failure. Wording and translation context must stay the same as in the
// formats' own message, or the trials would stop at the first format that declines.
QString badFileFormat()
{
    return QCoreApplication::translate("FileFormat", "Bad File Format");
}

// The colour kind of a plane by its colour channels among the ids 1 to 12.
int colourKind(const PixelPlane& plane)
{
    // The mask 0x1FFE keeps bits 1 to 12, and only a complete set with nothing added counts. Bits
    // 2, 3 and 4 give 4 + 8 + 16 = 28, so kind 2; bits 5 to 8 give 480, so kind 3. An incomplete
    // set such as 12, or bits from two sets, falls to 0.
    switch (plane.channels(0x1FFE)) {
    case 2:
        return 1;
    case 28:
        return 2;
    case 480:
        return 3;
    case 3584:
        return 4;
    case 4096:
        return 5;
    default:
        return 0;
    }
}

// Takes the text after the last dot, so "a.tar.gz" gives "gz". A path without a dot comes back
// whole, and a dot in a folder name counts too: "pics.d/scan" gives "d/scan". The callers pass
// such results on with exact false, so the file is still tried.
QString extensionOf(const QString& path)
{
    return path.section(QLatin1Char('.'), -1, -1);
}

} // namespace

FileFormatManager::FileFormatManager(QObject* parent)
    : FileFormatManager(FormatSwitches::OfThisBuild(), parent)
{
}

FileFormatManager::FileFormatManager(const FormatSwitches& switches, QObject* parent) : QObject(parent)
{
    RegisterFormats(switches);
}

FileFormatManager::~FileFormatManager()
{
    // formatList is the owner. extensionTable holds the same pointers, several times for a format
    // with several extensions, so nothing may be deleted through it.
    for (FileFormatBase* format : formatList)
        delete format;
}

void FileFormatManager::RegisterFormats(const FormatSwitches& switches)
{
    quiet = false;
    formatList.reserve(25);
    // A switch creates its group's formats; the build's own switches (FormatSwitches::OfThisBuild)
    // leave some groups off, and a group whose formats are not part of the build creates nothing.
    if (switches.raster) {
        // The order of creation is the first trial order; later matches in FindFormat change it.
        formatList.push_back(new FileFormatPNG());
        formatList.push_back(new FileFormatBMP());
        formatList.push_back(new FileFormatJpeg());
        formatList.push_back(new FileFormatTiff());
        formatList.push_back(new FileFormatWebp());
    }
    if (switches.native)
        formatList.push_back(new FileFormatZenfa());
    if (switches.psd) {
        formatList.push_back(new FileFormatPSD());
        formatList.push_back(new FileFormatPSB());
    }
    if (switches.raw)
        formatList.push_back(new FileFormatLibRaw());
    if (switches.hdr)
        formatList.push_back(new FileFormatHDR());
    if (switches.svg)
        formatList.push_back(new FileFormatSVG());
    if (switches.odi)
        formatList.push_back(new FileFormatODI());
    if (switches.pdf)
        formatList.push_back(new FileFormatPDF());

    extensionTable.reserve(formatList.size());
    // The table is cut out of the filter texts: "Portable Network Graphics (*.png)" leaves "*.png"
    // and then the entry "png". A format whose text has no closed parentheses gets no entry; it
    // stays in formatList and is still tried, but no extension can bring it to the front.
    for (FileFormatBase* format : formatList) {
        const QByteArray filter = format->GetFilterString();
        const int open = filter.indexOf('(');
        if (open < 0)
            continue;
        const int close = filter.indexOf(')', open + 1);
        if (close < 0)
            continue;
        const QByteArray patterns = filter.mid(open + 1, close - open - 1);
        int hit = patterns.indexOf("*.");
        // With "*.jpg *.jpeg" the first pass has start 2 and the blank at 5, which gives "jpg".
        // The search from 2 finds the next pattern at 6, so start is 8, and with no blank left the
        // rest, "jpeg", is the last entry.
        while (hit >= 0) {
            const int start = hit + 2;
            const int blank = patterns.indexOf(' ', start);
            const int end = blank < 0 ? patterns.size() : blank;
            extensionTable.emplace_back(QString::fromLatin1(patterns.mid(start, end - start)), format);
            if (blank < 0)
                break;
            hit = patterns.indexOf("*.", start);
        }
    }

    if (ZenfaApplication* app = zenfaApp()) {
        // Naming app as the context ends the connection when the application object is destroyed
        // and runs the dialog on that object's thread.
        connect(this, &FileFormatManager::ShowWarning, app,
                [app](const QString& title, const QString& text) { app->show_dialog(title, text); });
    }
}

void FileFormatManager::SetOption(bool value)
{
    quiet = value;
}

// The loads here use the result only as a null test; what they need is the side effect, the new
// order that runTrials then follows. A fallback to the first candidate leaves both lists as they
// were.
FileFormatBase* FileFormatManager::FindFormat(const QString& extension, int mode, unsigned size, bool exact)
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < extensionTable.size(); ++i) {
        FileFormatBase* format = extensionTable[i].second;
        const uint32_t caps = format->GetCapabilities();
        // The size matters only for saving, where a limit equal to it still passes. Any mode other
        // than 0 and 1 leaves no candidates, so the answer is null even when exact is false.
        const bool passes = mode == 0   ? (caps & CapLoad) != 0
                            : mode == 1 ? (caps & CapSave) != 0 && format->GetMaxDimension() >= size
                                        : false;
        if (passes)
            candidates.push_back(i);
    }
    if (candidates.empty())
        return nullptr;
    FileFormatBase* matched = nullptr;
    for (size_t i : candidates) {
        // The loop doesn't stop at a hit, so the last matching entry decides.
        if (extension.compare(extensionTable[i].first, Qt::CaseInsensitive) == 0)
            matched = extensionTable[i].second;
    }
    if (!matched)
        return exact ? nullptr : extensionTable[candidates.front()].second;

    // Swaps, not shifts: the old first takes the matched one's place.
    for (size_t i = 0; i < extensionTable.size(); ++i) {
        // This moves the format's first entry, which need not be the extension asked for: a
        // request for "jpeg" may bring the "jpg" entry of the same format to the front.
        if (extensionTable[i].second == matched) {
            std::swap(extensionTable[i], extensionTable[0]);
            break;
        }
    }
    // Starting from PNG, BMP, JPEG, a match on JPEG gives JPEG, BMP, PNG as the next trial order.
    for (size_t i = 0; i < formatList.size(); ++i) {
        if (formatList[i] == matched) {
            std::swap(formatList[i], formatList[0]);
            break;
        }
    }
    return matched;
}

// Each format adds one string with all its patterns, such as "*.jpg *.jpeg", unsplit and in the
// current trial order. An unknown mode gives an empty list.
QStringList FileFormatManager::GetNameFilters(int mode)
{
    QStringList filters;
    if (mode != 0 && mode != 1)
        return filters;
    const uint32_t bit = mode == 0 ? CapLoad : CapSave;
    for (FileFormatBase* format : formatList) {
        if (!(format->GetCapabilities() & bit))
            continue;
        const QByteArray filter = format->GetFilterString();
        const int open = filter.indexOf('(');
        if (open < 0)
            continue;
        const int close = filter.indexOf(')');
        // Without a closing parenthesis after the opening one, everything behind the opening one
        // is taken.
        const QByteArray patterns =
            close > open ? filter.mid(open + 1, close - open - 1) : filter.mid(open + 1);
        filters.append(QString::fromLatin1(patterns));
    }
    return filters;
}

// A Plane trial dereferences plane, profile and metadata, so the caller must fill all three; a
// Thumbnail trial uses only image, size and progress.
bool FileFormatManager::runTrials(QIODevice* device, Operation operation, TrialArgs& args)
{
    const QString bad = badFileFormat();
    for (FileFormatBase* format : formatList) {
        bool ok = false;
        if (operation == Operation::Plane) {
            // A format that fails may already have stored a profile; the reset keeps it from
            // reaching the picture that a later format loads.
            args.profile->reset();
            ok = format->LoadPlane(device, *args.plane, *args.profile, *args.metadata, args.image,
                                   args.progress);
        } else {
            ok = format->LoadThumbnail(device, args.image, args.size, args.progress);
        }
        if (ok)
            return true;
        lastError = format->GetLastError();
        // Only a format that declines lets the next one try. Any other error means the file was
        // recognised but could not be read, and that message is kept for the user instead of being
        // replaced by the next format's refusal.
        if (!lastError.contains(bad))
            return false;
        // The failed trial may have moved the read position, and the next format looks for its
        // signature at the start.
        device->seek(0);
    }
    return false;
}

bool FileFormatManager::openFile(const QString& path, QFile& file)
{
    // Only a regular file is read: a FIFO would make the open or the read wait forever, a device
    // could be endless. The open does not wait for a FIFO's writer, and the kind is checked on
    // what was opened, so nothing swapped in between is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno has to be read before another system call can overwrite it.
        lastError = qt_error_string(errno);
        return false;
    }
    struct stat st {};
    // A directory can be opened for reading without an error; it is turned away here as "Bad File
    // Format".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lastError = badFileFormat();
        return false;
    }
    // From here the QFile owns the descriptor and closes it when the caller's object goes out of
    // scope.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        lastError = file.errorString();
        return false;
    }
    return true;
}

// When the colour kind has no default name, or there is no profile registry, the plane keeps the
// profile it had.
void FileFormatManager::SetDefaultProfile(PixelPlane& plane)
{
    const QString name = cManagerCMM_Profile::DefaultProfileName(colourKind(plane));
    if (name.isEmpty())
        return;
    if (cManagerCMM_Profile* registry = cManagerCMM_Profile::instance())
        plane.setProfile(registry->GetProfile(name));
}

bool FileFormatManager::finishPlaneLoad(PixelPlane* plane, Zenfa::CMM::cProfile::ptr_t& profile,
                                        MetaData::ptr_t* metadata, const QDateTime& created,
                                        const QDateTime& modified)
{
    // A profile delivered by the format wins over the default of the colour kind.
    if (profile)
        plane->setProfile(profile);
    else
        SetDefaultProfile(*plane);
    SetDateHints(metadata, created, modified);
    return true;
}

void FileFormatManager::setFileNameHint(MetaData::ptr_t* metadata, const QString& path)
{
    if (!metadata || !*metadata)
        return;
    // The handle is detached before the section is fetched, so that the reference belongs to the
    // object that is written to.
    Zenfa::Document::Scriptable::DetachForWrite(*metadata);
    auto& section = (*metadata)->GetSection("/TMP/FileHints");
    if (!section)
        return;
    Zenfa::Document::Scriptable::DetachForWrite(section);
    section->SetValue("OriginalFilename", path);
}

// The dates come by value because entries in the metadata may replace them. An entry that doesn't
// convert to a date makes the value invalid, and then that date is not written at all.
void FileFormatManager::SetDateHints(MetaData::ptr_t* metadata, QDateTime created, QDateTime modified)
{
    if (!metadata || !*metadata)
        return;
    MetaData& data = **metadata;
    if (data.HasSection("/TMP/IFD0")) {
        const auto& ifd0 = data.FindSection("/TMP/IFD0");
        if (ifd0 && ifd0->HasKey("DateTime"))
            modified = ifd0->GetValue("DateTime").toDateTime();
    }
    if (data.HasSection("/EXIF")) {
        const auto& exif = data.FindSection("/EXIF");
        if (exif && exif->HasKey("DateTimeOriginal"))
            created = exif->GetValue("DateTimeOriginal").toDateTime();
    }
    // The detach may leave the handle pointing to another object, so from here on the code goes
    // through the handle again and no longer through data.
    Zenfa::Document::Scriptable::DetachForWrite(*metadata);
    auto& standard = (*metadata)->GetSection("/STD");
    if (!standard)
        return;
    Zenfa::Document::Scriptable::DetachForWrite(standard);
    if (modified.isValid())
        standard->SetValue("DateTime", modified);
    if (created.isValid())
        standard->SetValue("CreationDate", created);
}

bool FileFormatManager::LoadImage(const QString& path, PixelPlane* plane, MetaData::ptr_t* metadata,
                                  QImage* preview, ProgressData* progress)
{
    QFile file;
    if (!openFile(path, file))
        return false;
    const QFileInfo info(path);
    // Not every file system records a birth time; the time of the last metadata change then stands
    // in for it.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    const QDateTime modified = info.lastModified();
    // An unknown extension is no failure here, since the content decides; null means that no
    // registered extension belongs to a format that can load.
    if (!FindFormat(extensionOf(path), 0, 0, false)) {
        lastError = badFileFormat();
        return false;
    }
    PixelPlane local;
    MetaData::ptr_t noMetadata;
    Zenfa::CMM::cProfile::ptr_t profile;
    TrialArgs args;
    // The formats take plane and metadata by reference, so a local object fills in for a null
    // pointer. The empty metadata handle also tells a format such as PNG to write none.
    args.plane = plane ? plane : &local;
    args.profile = &profile;
    args.metadata = metadata ? metadata : &noMetadata;
    args.image = preview;
    args.progress = progress;
    if (!runTrials(&file, Operation::Plane, args))
        return false;
    lastError.clear();
    lastFileName = path;
    // The hints get the caller's own metadata pointer, not the local one, so a null pointer ends
    // them early.
    finishPlaneLoad(args.plane, profile, metadata, created, modified);
    setFileNameHint(metadata, path);
    return true;
}

bool FileFormatManager::LoadImageFromDevice(QIODevice* device, const QString& extension, PixelPlane* plane,
                                            MetaData::ptr_t* metadata, QImage* preview,
                                            ProgressData* progress)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The device is tested first, so a null device leaves the format order unchanged.
    if (!device || !FindFormat(extension, 0, 0, true)) {
        lastError = badFileFormat();
        ShowLastError();
        return false;
    }
    PixelPlane local;
    MetaData::ptr_t noMetadata;
    Zenfa::CMM::cProfile::ptr_t profile;
    TrialArgs args;
    args.plane = plane ? plane : &local;
    args.profile = &profile;
    args.metadata = metadata ? metadata : &noMetadata;
    args.image = preview;
    args.progress = progress;
    if (!runTrials(device, Operation::Plane, args)) {
        ShowLastError();
        return false;
    }
    lastError.clear();
    lastFileName.clear();
    // A device has no file times, so the moment of the call serves as both dates unless the
    // metadata holds its own.
    finishPlaneLoad(args.plane, profile, metadata, now, now);
    return true;
}

bool FileFormatManager::OpenImage(QWidget* parent, const QString& startPath, PixelPlane* plane,
                                  MetaData::ptr_t* metadata, QImage* preview, ProgressData* progress)
{
    auto dialog = std::make_unique<LoadFileDialog>(parent, this, startPath, true);
    while (dialog->exec()) {
        // An empty selection gives an empty path, which fails to open and leads back to the dialog
        // after the warning.
        const QString chosen = dialog->SelectedFiles().value(0);
        const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (cursor)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool loaded = LoadImage(chosen, plane, metadata, preview, progress);
        // The cursor is restored on success and failure alike, and before the warning, so that no
        // message appears under a wait cursor.
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
        if (loaded) {
            setFileNameHint(metadata, chosen);
            return true;
        }
        ShowLastError();
    }
    // This replaces the message of any earlier failed choice.
    lastError = QCoreApplication::translate("FileFormat", "Canceled by user");
    return false;
}

bool FileFormatManager::GetImageInfo(const QString& path, ImageInfo* info)
{
    QFile file;
    if (!openFile(path, file))
        return false;
    if (!FindFormat(extensionOf(path), 0, 0, false)) {
        lastError = badFileFormat();
        return false;
    }
    for (FileFormatBase* format : formatList) {
        // The info pointer is passed on as it came; the PNG format, for one, accepts null and then
        // only reports whether the file can be read.
        if (format->GetImageInfo(&file, info))
            return true;
    }
    return false;
}

bool FileFormatManager::LoadThumbnail(const QString& path, QImage* image, unsigned size,
                                      ProgressData* progress)
{
    QFile file;
    if (!openFile(path, file))
        return false;
    // The file lives on this stack frame, which outlasts the whole trial run.
    return LoadThumbnailFromDevice(&file, extensionOf(path), image, size, progress);
}

bool FileFormatManager::LoadThumbnailFromDevice(QIODevice* device, const QString& extension, QImage* image,
                                                unsigned size, ProgressData* progress)
{
    // Unlike LoadImageFromDevice, this accepts an unknown extension and raises no warning; the
    // caller finds the reason in lastError.
    if (!device || !FindFormat(extension, 0, 0, false)) {
        lastError = badFileFormat();
        return false;
    }
    QImage local;
    TrialArgs args;
    args.image = image ? image : &local;
    args.size = size;
    args.progress = progress;
    if (!runTrials(device, Operation::Thumbnail, args))
        return false;
    lastError.clear();
    lastFileName.clear();
    return true;
}

void FileFormatManager::ShowLastError()
{
    // A call from another thread than the one the registry belongs to stays silent, and lastError
    // still holds the text.
    if (!quiet && QThread::currentThread() == thread())
        emit ShowWarning(QCoreApplication::translate("FileFormat", "Error"), lastError);
}

} // namespace Zenfa::Document::FileFormat
