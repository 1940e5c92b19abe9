#pragma once
// The reader of the built-in texture archive "TextureLibrary.zip": a ZIP archive (one disk, no
// ZIP64, stored or deflated entries, no encryption) of PNG, BMP, JPEG and TIFF pictures in
// folders. It reads the end record and the central directory itself, builds a folder tree and a
// catalogue of image entries, and loads one entry at a time through its list model's reader.
//
// Calling order: open, readDir, then look-ups and loads, then close. Everything runs on one
// thread; the models belong to the library and views must not outlive it.

#include "product/ZipEntry.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <cstdint>

class QFile;
class QStandardItemModel;

namespace Zenfa::DataStorage {
class PixelPlane;
}
namespace Zenfa::ZipViewer {
class cListDelegate;
class cListModel;
class cTreeStyle;
} // namespace Zenfa::ZipViewer

class ZipLibrary {
public:
    // Roles of a folder item beside its translated display name and its full entry name (status
    // tip): the index of its catalogue record, and its own name as stored (the sort role).
    enum { RecordRole = Qt::UserRole, NameRole = Qt::UserRole + 1 };

    ZipLibrary();
    ~ZipLibrary();
    ZipLibrary(const ZipLibrary&) = delete;
    ZipLibrary& operator=(const ZipLibrary&) = delete;

    bool open(const QString& path);
    bool readDir();
    // Decodes the entry whose full name equals entryPath (case-sensitive, e.g. "Stone/Slate.png").
    bool loadImage(const QString& entryPath, Zenfa::DataStorage::PixelPlane& plane);
    void close();

    QModelIndex findFolder(const QString& folderPath) const;
    QModelIndex findEntryFolder(const QString& entryPath) const;
    // The entry's row in the list model; makes its folder the list model's current one.
    QModelIndex findEntry(const QModelIndex& folder, const QString& entryPath);

    QFile* file = nullptr;
    // Bytes in front of the archive proper, added to every local-header offset.
    int64_t baseOffset = 0;
    int64_t directoryPos = 0;
    uint64_t directorySize = 0;
    int32_t entryCount = 0;
    ZipCatalogue catalogue;
    QStandardItemModel* folderModel = nullptr;
    Zenfa::ZipViewer::cListModel* listModel = nullptr;
    Zenfa::ZipViewer::cTreeStyle* treeStyle = nullptr;
    Zenfa::ZipViewer::cListDelegate* listDelegate = nullptr;

private:
    QModelIndex walk(const QStringList& parts) const;
    void releaseModels();
};
