#pragma once
// The files of the user's texture folders as a list model: one row per image file, with its name,
// thumbnail, pixel size, modification time and tool tip. Two workers of the model fill it: the
// scan thread lists the folders, the thumbnail thread loads thumbnails for the cells a view paints.
//
// Threads: the row table and the folder records change only on the model's (main) thread. The
// scan thread hands each folder's changes over whole and the main thread applies them in order,
// announcing each to the views as it goes, so the views never see rows they were not told about.
// The thumbnail thread writes the fields of existing records under the model mutex and asks the
// main thread to announce the change. Lock order: the model mutex may be held while a worker's
// queue mutex is taken, never the other way round.

#include <QAbstractListModel>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace Zenfa {

class TFolderScanFileThread;
class TFolderLoadIconThread;

struct FileRecord {
    QString name;
    // A component below 1 means unknown.
    QSize size{-1, -1};
    QImage thumbnail;
    QDateTime modified;
    QString tooltip;
    // 1: no thumbnail yet; 2: thumbnail stored.
    int32_t loadState = 1;
    // The natural sort key of name, kept with it.
    QString key;

    FileRecord() = default;
    explicit FileRecord(const QString& fileName);
};

struct FolderRecord {
    // The folder as the scan received it.
    QString path;
    std::vector<FileRecord> files;
};

struct RowRef {
    int32_t folder = -1;
    int32_t file = -1;
    bool operator==(const RowRef& o) const { return folder == o.folder && file == o.file; }
};

// One folder's scan result, applied on the model's thread in one go.
struct FolderScanChange {
    // Index of the folder record; -1 adds `added` as a new record.
    int folder = -1;
    FolderRecord added;
    // File indices that vanished, and new files to append.
    std::vector<int> removed;
    std::vector<FileRecord> appended;
};

class TFolderIconModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole,
        NameRole,
        ExtensionRole,
        SizeRole,
        AreaRole,
        DateRole,
        StateRole,
    };

    explicit TFolderIconModel(QObject* parent = nullptr);
    ~TFolderIconModel() override;

    // Shows these folders and scans each of them; an empty list changes nothing.
    void setFolders(const QStringList& list);
    const QStringList& folders() const { return shownFolders; }
    // Waits (with the wait cursor) until the scan thread has finished, then applies its changes.
    void waitScan();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool setItemData(const QModelIndex& index, const QMap<int, QVariant>& roles) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A copy of the index's record, none for an invalid or stale index. With requestThumbnail, a
    // record without a thumbnail is queued on the thumbnail thread.
    std::optional<FileRecord> record(const QModelIndex& index, bool requestThumbnail);

    // Structural changes of the scan (on the model's thread).
    void addFolderRecord(FolderRecord folder);
    void addFiles(int folder, const QStringList& names);
    void removeFiles(int folder, std::vector<int> fileIndices);

    // The natural key of a file name: numbers compare by value, minus signs inside a number join
    // it, a leading underscore sorts first.
    static QString sortKey(const QString& name);
    // "folder" + separator + "name", the separator being none when the folder ends with one.
    static QString joinPath(const QString& folder, const QString& name);

    int sortOrder() const { return order; }
    int sortRole() const { return sortingRole; }

    TFolderScanFileThread* scanThread() const { return scanner; }
    TFolderLoadIconThread* loadIconThread() const { return loader; }

private:
    friend class TFolderScanFileThread;
    friend class TFolderLoadIconThread;

    // Called by the scan thread; never blocks.
    void handOver(FolderScanChange change);
    void applyHandedOver();
    void dropHandedOver();
    void applyChange(FolderScanChange& change);
    void appendFiles(int folder, std::vector<FileRecord> files);
    // Called by the thumbnail thread after it stored a thumbnail.
    void announceThumbnail(RowRef position, const QString& folder, const QString& name);

    // Position in rows of a view row, -1 outside.
    int positionOfRow(int row) const;
    int rowOfPosition(int position) const;
    // With the mutex held: the record a row position points at, or null.
    FileRecord* recordAt(int position);
    const FileRecord* recordAt(int position) const;
    // With the mutex held: the record of (position, folder, name), by index first and by name
    // when the indices went stale; position follows the record.
    FileRecord* findRecord(RowRef& position, const QString& folder, const QString& name);
    QString composedToolTip(const FileRecord& record) const;
    bool applyRole(FileRecord& record, const QVariant& value, int role);

    QStringList shownFolders;
    std::vector<FolderRecord> records;
    std::vector<RowRef> rows;
    mutable QMutex mutex;
    int order = 0;
    int sortingRole = NameRole;
    QLocale locale;

    // Scan changes waiting for the model's thread, in the order they were made.
    QMutex handOverMutex;
    std::vector<FolderScanChange> handedOver;

    TFolderScanFileThread* scanner = nullptr;
    TFolderLoadIconThread* loader = nullptr;
};

} // namespace Zenfa
