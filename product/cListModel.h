#pragma once
// The entries of one archive folder as a list of thumbnails, and the reader that takes single
// entries out of the archive. The model belongs to the thread that made it; its reader shares the
// archive's open file with its library, so only one operation of a library runs at a time.

#include "product/ZipEntry.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QModelIndex>

#include <memory>

class QIODevice;
class QImage;

namespace Zenfa::DataStorage {
class PixelPlane;
}
namespace Zenfa::Document::FileFormat {
class FileFormatManager;
}

namespace Zenfa::ZipViewer {

class cListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Roles beyond the decoration (the thumbnail): the entry's full name and its full image.
    enum { NameRole = Qt::UserRole, ImageRole = Qt::UserRole + 1 };

    cListModel(QIODevice* device, ZipCatalogue* catalogue, QObject* parent = nullptr);
    ~cListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Makes the folder item's record the listed one. Views are not told; whoever changes the
    // folder resets them.
    bool setFolder(const QModelIndex& folder, bool* changed = nullptr);

    // The name stored in the local header at offset; name is untouched on failure.
    bool readEntryName(int64_t offset, QString& name) const;
    // Reads, inflates and decodes one entry into image and/or plane (at least one given). The
    // thumbnail road fits the picture into 100 pixels.
    bool loadEntry(int64_t offset, int kind, bool asThumbnail, QImage* image,
                   Zenfa::DataStorage::PixelPlane* plane) const;

private:
    bool readAt(int64_t position, char* target, int64_t count) const;

    QIODevice* device;
    // Grown as entries need and kept, so that loads stop allocating once the largest was read.
    mutable QByteArray packedBuffer;
    mutable QByteArray unpackedBuffer;
    std::unique_ptr<Zenfa::Document::FileFormat::FileFormatManager> formats;
    ZipCatalogue* catalogue;
    ZipFolderRecord* currentEntries = nullptr;
    QModelIndex currentFolder;
};

} // namespace Zenfa::ZipViewer
