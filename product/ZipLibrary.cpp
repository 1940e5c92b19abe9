#include "product/ZipLibrary.h"

#include "pixels/PixelPlane.h"
#include "product/cListDelegate.h"
#include "product/cListModel.h"
#include "product/cTreeStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSize>
#include <QStandardItemModel>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int endRecordSize = 22;
// The end record and the longest archive comment (32,767 bytes).
constexpr int64_t tailWindow = endRecordSize + 32767;
constexpr uint32_t endSignature = 0x06054b50;
constexpr int centralRecordSize = 46;
constexpr uint32_t centralSignature = 0x02014b50;
constexpr int localHeaderSize = 30;
// The largest central directory the reader takes. The built-in archive's is a few kilobytes; the
// cap keeps a forged size from allocating the whole file or more.
constexpr uint64_t maxDirectoryBytes = uint64_t(64) << 20;

// The folders of the built-in archive, which this project makes: their names are looked up in the
// context "ZipLibrary" as stored, and stand here so that the catalogues hold their translations.
[[maybe_unused]] const char* const builtInFolderNames[] = {
    QT_TRANSLATE_NOOP("ZipLibrary", "Animals"), QT_TRANSLATE_NOOP("ZipLibrary", "Fabrics"),
    QT_TRANSLATE_NOOP("ZipLibrary", "Leather"), QT_TRANSLATE_NOOP("ZipLibrary", "Metal"),
    QT_TRANSLATE_NOOP("ZipLibrary", "Paper"),   QT_TRANSLATE_NOOP("ZipLibrary", "Stone"),
    QT_TRANSLATE_NOOP("ZipLibrary", "Wood"),
};

bool readExactly(QFile& file, int64_t position, char* target, int64_t count)
{
    return file.seek(position) && file.read(target, count) == count;
}

// 1 PNG, 2 BMP, 3 JPEG, 4 TIFF; 0 for a name the library does not show.
int entryKind(const QString& lastPart)
{
    const QString extension = lastPart.section(QLatin1Char('.'), -1, -1).toLower();
    if (extension == QLatin1String("png"))
        return 1;
    if (extension == QLatin1String("bmp"))
        return 2;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return 3;
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return 4;
    return 0;
}

QStringList pathParts(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

ZipLibrary::ZipLibrary() = default;

ZipLibrary::~ZipLibrary()
{
    close();
}

bool ZipLibrary::open(const QString& path)
{
    if (file)
        close();
    file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;

    const int64_t size = file->size();
    if (size < endRecordSize + 1)
        return false;
    const int64_t n = std::min(size, tailWindow);
    QByteArray window(int(n), '\0');
    if (!readExactly(*file, size - n, window.data(), n))
        return false;

    // The hit nearest the end wins: a comment may itself hold the signature's bytes further up.
    int64_t p = n - endRecordSize;
    while (p >= 0 && qFromLittleEndian<uint32_t>(window.constData() + p) != endSignature)
        --p;
    if (p < 0)
        return false;

    const char* record = window.constData() + p;
    const int64_t tail = n - p;
    directorySize = qFromLittleEndian<uint32_t>(record + 12);
    entryCount = qFromLittleEndian<uint16_t>(record + 10);
    // The directory is taken to end where the end record begins, so bytes in front of the
    // archive (a stub) show as the difference to the stored directory offset.
    directoryPos = size - (tail + int64_t(directorySize));
    baseOffset = directoryPos - int64_t(qFromLittleEndian<uint32_t>(record + 16));
    return directoryPos >= 0 && directorySize <= maxDirectoryBytes;
}

void ZipLibrary::releaseModels()
{
    delete listDelegate;
    listDelegate = nullptr;
    delete treeStyle;
    treeStyle = nullptr;
    delete listModel;
    listModel = nullptr;
    if (folderModel)
        folderModel->clear();
    delete folderModel;
    folderModel = nullptr;
}

bool ZipLibrary::readDir()
{
    releaseModels();
    catalogue.clear();
    if (!file || !file->isOpen())
        return false;

    // open accepted these, but a library re-read after a failed open must not trust them.
    const int64_t fileSize = file->size();
    if (directoryPos < 0 || directorySize > maxDirectoryBytes ||
        int64_t(directorySize) > fileSize - directoryPos)
        return false;
    const int64_t dirSize = int64_t(directorySize);
    QByteArray directory(int(dirSize), '\0');
    if (!readExactly(*file, directoryPos, directory.data(), dirSize))
        return false;

    folderModel = new QStandardItemModel();
    listModel = new Zenfa::ZipViewer::cListModel(file, &catalogue);
    listDelegate = new Zenfa::ZipViewer::cListDelegate();
    // A style and its pixmaps exist only in a widget application; a library read without one (a
    // run without the window, a tool) has no tree to draw.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        treeStyle = new Zenfa::ZipViewer::cTreeStyle();
    folderModel->setSortRole(NameRole);
    if (entryCount <= 0)
        return true;

    int64_t pos = 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        if (dirSize - pos < centralRecordSize)
            return false;
        const char* record = directory.constData() + pos;
        if (qFromLittleEndian<uint32_t>(record) != centralSignature)
            return false;
        const int nameLength = qFromLittleEndian<uint16_t>(record + 28);
        const int extraLength = qFromLittleEndian<uint16_t>(record + 30);
        const int commentLength = qFromLittleEndian<uint16_t>(record + 32);
        if (dirSize - pos - centralRecordSize < nameLength)
            return false;

        const QString name = QString::fromLocal8Bit(record + centralRecordSize, nameLength);
        QStringList parts = pathParts(name);
        if (parts.isEmpty())
            return false;
        const QString last = parts.takeLast();
        const QModelIndex parent = walk(parts);

        if (uint8_t(record[38]) & 0x10) {
            auto* item = new QStandardItem();
            item->setData(QCoreApplication::translate("ZipLibrary", last.toLocal8Bit().constData()),
                          Qt::DisplayRole);
            item->setData(name, Qt::StatusTipRole);
            item->setData(int(catalogue.size()), RecordRole);
            item->setData(last, NameRole);
            item->setData(QSize(0, 18), Qt::SizeHintRole);
            QStandardItem* parentItem =
                parent.isValid() ? folderModel->itemFromIndex(parent) : folderModel->invisibleRootItem();
            parentItem->appendRow(item);
            catalogue.emplace_back();
        } else if (const int kind = entryKind(last)) {
            const int64_t offset = int64_t(qFromLittleEndian<uint32_t>(record + 42)) + baseOffset;
            if (offset < 0 || offset > fileSize - localHeaderSize)
                return false;
            // An entry outside every known folder (at the root, or before its folder's own
            // entry) has no record to go to and is not listed.
            if (parent.isValid()) {
                const int index = parent.data(RecordRole).toInt();
                if (index >= 0 && size_t(index) < catalogue.size())
                    catalogue[size_t(index)].push_back(std::make_unique<ZipEntry>(ZipEntry{kind, offset}));
            }
        }
        pos += centralRecordSize + int64_t(nameLength) + extraLength + commentLength;
    }
    return true;
}

QModelIndex ZipLibrary::walk(const QStringList& parts) const
{
    if (!folderModel)
        return QModelIndex();
    QModelIndex parent;
    for (const QString& part : parts) {
        const int rows = folderModel->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = folderModel->index(row, 0, parent);
            if (child.data(NameRole).toString() == part) {
                parent = child;
                break;
            }
        }
    }
    return parent;
}

QModelIndex ZipLibrary::findFolder(const QString& folderPath) const
{
    return walk(pathParts(folderPath));
}

QModelIndex ZipLibrary::findEntryFolder(const QString& entryPath) const
{
    QStringList parts = pathParts(entryPath);
    if (parts.isEmpty())
        return QModelIndex();
    parts.removeLast();
    return walk(parts);
}

QModelIndex ZipLibrary::findEntry(const QModelIndex& folder, const QString& entryPath)
{
    if (!folder.isValid() || folder.model() != folderModel || !listModel || pathParts(entryPath).isEmpty())
        return QModelIndex();
    const int index = folder.data(RecordRole).toInt();
    if (index < 0 || size_t(index) >= catalogue.size())
        return QModelIndex();
    const ZipFolderRecord& entries = catalogue[size_t(index)];
    for (size_t row = 0; row < entries.size(); ++row) {
        QString name;
        if (listModel->readEntryName(entries[row]->offset, name) && name == entryPath) {
            if (!listModel->setFolder(folder))
                return QModelIndex();
            return listModel->index(int(row));
        }
    }
    return QModelIndex();
}

bool ZipLibrary::loadImage(const QString& entryPath, Zenfa::DataStorage::PixelPlane& plane)
{
    if (entryPath.isEmpty() || !listModel)
        return false;
    const QModelIndex folder = findEntryFolder(entryPath);
    if (!folder.isValid())
        return false;
    const int index = folder.data(RecordRole).toInt();
    if (index < 0 || size_t(index) >= catalogue.size())
        return false;
    for (const std::unique_ptr<ZipEntry>& entry : catalogue[size_t(index)]) {
        QString name;
        if (listModel->readEntryName(entry->offset, name) && name == entryPath)
            return listModel->loadEntry(entry->offset, entry->kind, false, nullptr, &plane);
    }
    return false;
}

void ZipLibrary::close()
{
    releaseModels();
    catalogue.clear();
    entryCount = 0;
    if (file) {
        file->close();
        delete file;
        file = nullptr;
    }
}
