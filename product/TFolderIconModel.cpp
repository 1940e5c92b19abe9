/*
 * Keeps folders and their files in records, and in rows a flat list of references into them, one
 * per list row. Scan results arrive through handOver, wait in their own queue and are applied on
 * the model's thread, where new rows are appended and then sorted into place. A sort leaves rows
 * ascending; descending order reads it from the end. Painting asks record() for a file, which
 * requests a missing thumbnail from the loader; announceThumbnail tells the views. mutex guards
 * records and rows, and signals are emitted with it released, because views answer by calling
 * methods that lock it.
 */
#include "product/TFolderIconModel.h"

#include "product/TFolderLoadIconThread.h"
#include "frame/ThreadAnnotations.h"
#include "product/TFolderScanFileThread.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

#include <algorithm>
#include <limits>
#include <numeric>

namespace Zenfa {

FileRecord::FileRecord(const QString& fileName) : name(fileName), key(TFolderIconModel::sortKey(fileName)) {}

TFolderIconModel::TFolderIconModel(QObject* parent) : QAbstractListModel(parent), locale(QLocale::system())
{
    scanner = new TFolderScanFileThread(this);
    loader = new TFolderLoadIconThread(this);
}

TFolderIconModel::~TFolderIconModel()
{
    // Both workers stop before the queue is dropped, so nothing can be added behind it.
    loader->stop();
    scanner->stop();
    // What the scan found after the last look is of no use any more.
    dropHandedOver();
    // Deleted in the destructor's body, while the model's members still exist.
    delete loader;
    delete scanner;
}

// Builds a text whose plain comparison orders numbers by value. Each run of digits is padded to
// nine places and followed by the count of hyphens met with it, so img2 gives IMG0000000020 and
// img10 gives IMG0000000100, which sorts after it. Hyphens do not end a run: a1-2 gives
// A0000000121, right behind a12 with A0000000120. Hyphens with no digits are kept, and letters
// become upper case.
QString TFolderIconModel::sortKey(const QString& name)
{
    QString key;
    key.reserve(name.size() + 16);
    QString digits;
    int minus = 0;
    const auto flush = [&] {
        if (!digits.isEmpty()) {
            // Runs of nine digits or more go in unpadded.
            if (digits.size() <= 8)
                key.append(QString(9 - digits.size(), QLatin1Char('0')));
            key.append(digits);
            key.append(QString::number(minus));
            digits.clear();
            minus = 0;
        } else if (minus > 0) {
            key.append(QString(minus, QLatin1Char('-')));
            minus = 0;
        }
    };
    for (int i = 0; i < name.size(); ++i) {
        QChar c = name.at(i);
        // A leading underscore becomes a space, which sorts ahead of letters and digits.
        if (c == QLatin1Char('_') && i == 0) {
            c = QLatin1Char(' ');
        } else if (c == QLatin1Char('-')) {
            ++minus;
            continue;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
            continue;
        }
        flush();
        key.append(c.toUpper());
    }
    // A name that ends in digits or hyphens still has them pending here.
    flush();
    return key;
}

QString TFolderIconModel::joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    const QChar separator = folder.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    return folder + separator + name;
}

void TFolderIconModel::setFolders(const QStringList& list)
{
    if (list.isEmpty())
        return;
    loader->stop();
    scanner->stop();
    // A queued change names its folder by index in records, so it is applied before folders are
    // erased and the indices move.
    applyHandedOver();

    QStringList removed;
    for (const QString& folder : shownFolders)
        if (!list.contains(folder))
            removed.append(folder);
    if (!removed.isEmpty()) {
        beginResetModel();
        {
            AnnotatedLock lock(mutex);
            bool all = true;
            for (const FolderRecord& record : records)
                all = all && removed.contains(record.path);
            if (all) {
                records.clear();
                rows.clear();
            } else {
                // From the back, so an erase does not move the folders still to be checked.
                // References behind the erased folder step down: with folder 1 gone, folder 2
                // becomes 1.
                for (int f = int(records.size()) - 1; f >= 0; --f) {
                    if (!removed.contains(records[size_t(f)].path))
                        continue;
                    std::vector<RowRef> kept;
                    kept.reserve(rows.size());
                    for (RowRef ref : rows) {
                        if (ref.folder == f)
                            continue;
                        if (ref.folder > f)
                            --ref.folder;
                        kept.push_back(ref);
                    }
                    rows.swap(kept);
                    records.erase(records.begin() + f);
                }
            }
        }
        endResetModel();
        // Waiting requests carry positions from before the erase.
        loader->clearRequests();
    }
    // The scan worker is stopped: its picture of the records starts again from the model's.
    scanner->known.clear();
    for (const FolderRecord& record : records) {
        TFolderScanFileThread::KnownFolder folder{record.path, {}};
        for (const FileRecord& file : record.files)
            folder.names.append(file.name);
        scanner->known.push_back(std::move(folder));
    }

    shownFolders.clear();
    for (const QString& folder : list)
        if (!shownFolders.contains(folder))
            shownFolders.append(folder);
    if (shownFolders.size() == 1)
        scanner->addFolder(shownFolders.front());
    else
        scanner->addFolders(shownFolders);
}

void TFolderIconModel::waitScan()
{
    if (scanner->isRunning()) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        scanner->join();
        QApplication::restoreOverrideCursor();
    }
    // The queued calls could not run while this thread waited in join, so the changes are applied
    // directly; those calls later find nothing left of them.
    applyHandedOver();
}

// May run on another thread: it only touches the queue and posts a call to the model's thread. The
// change goes in before the call is posted, so the call finds it.
void TFolderIconModel::handOver(FolderScanChange change)
{
    {
        AnnotatedLock lock(handOverMutex);
        handedOver.push_back(std::move(change));
    }
    QMetaObject::invokeMethod(
        this, [this] { applyHandedOver(); }, Qt::QueuedConnection);
}

void TFolderIconModel::applyHandedOver()
{
    for (;;) {
        FolderScanChange change;
        {
            AnnotatedLock lock(handOverMutex);
            if (handedOver.empty())
                return;
            change = std::move(handedOver.front());
            handedOver.erase(handedOver.begin());
        }
        // Applied with handOverMutex released, so the scan can hand over more meanwhile. The
        // oldest goes first, because indices in a later change count on the earlier ones.
        applyChange(change);
    }
}

void TFolderIconModel::dropHandedOver()
{
    AnnotatedLock lock(handOverMutex);
    handedOver.clear();
}

void TFolderIconModel::applyChange(FolderScanChange& change)
{
    if (change.folder < 0) {
        addFolderRecord(std::move(change.added));
    } else {
        if (!change.removed.empty())
            removeFiles(change.folder, std::move(change.removed));
        // Removal leaves the other rows in order, so there is nothing to sort.
        if (change.appended.empty())
            return;
        appendFiles(change.folder, std::move(change.appended));
    }
    // Appended rows stand at the end until this sort, which keeps the present direction.
    sort(0, order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int TFolderIconModel::rowCount(const QModelIndex& parent) const
{
    // Items of a list have no children; a count for them would make every row a parent.
    if (parent.isValid())
        return 0;
    AnnotatedLock lock(mutex);
    return int(rows.size());
}

// Turns a view row into an index in rows: with 5 rows in descending order, row 0 is position 4. A
// row out of range gives -1, which recordAt answers with null. The caller holds mutex.
int TFolderIconModel::positionOfRow(int row) const
{
    const int count = int(rows.size());
    if (row < 0 || row >= count)
        return -1;
    return order == 1 ? count - 1 - row : row;
}

int TFolderIconModel::rowOfPosition(int position) const
{
    return order == 1 ? int(rows.size()) - 1 - position : position;
}

// Both steps of the reference are checked, so a row that points at no file gives null. The pointer
// holds only while mutex is held and the vectors do not change.
const FileRecord* TFolderIconModel::recordAt(int position) const
{
    if (position < 0 || position >= int(rows.size()))
        return nullptr;
    const RowRef ref = rows[size_t(position)];
    if (ref.folder < 0 || ref.folder >= int(records.size()))
        return nullptr;
    const FolderRecord& folder = records[size_t(ref.folder)];
    if (ref.file < 0 || ref.file >= int(folder.files.size()))
        return nullptr;
    return &folder.files[size_t(ref.file)];
}

FileRecord* TFolderIconModel::recordAt(int position)
{
    return const_cast<FileRecord*>(static_cast<const TFolderIconModel*>(this)->recordAt(position));
}

std::optional<FileRecord> TFolderIconModel::record(const QModelIndex& index, bool requestThumbnail)
{
    if (!index.isValid())
        return std::nullopt;
    AnnotatedLock lock(mutex);
    const int position = positionOfRow(index.row());
    const FileRecord* found = recordAt(position);
    if (!found)
        return std::nullopt;
    // Each call repeats the request until the thumbnail is stored. requestIcon runs with mutex
    // held, so it must not wait for a thread that needs mutex.
    if (requestThumbnail && found->thumbnail.isNull()) {
        const RowRef ref = rows[size_t(position)];
        loader->requestIcon(ref, records[size_t(ref.folder)].path, found->name);
    }
    return *found;
}

// position is a guess that may have gone stale since it was noted; folder and name decide. A guess
// that still fits returns at once, otherwise the names are searched and position is corrected: {2,
// 7} becomes {2, 4} after three earlier files went. On null it stays as it was.
FileRecord* TFolderIconModel::findRecord(RowRef& position, const QString& folder, const QString& name)
{
    int f = -1;
    if (position.folder >= 0 && position.folder < int(records.size()) &&
        records[size_t(position.folder)].path == folder) {
        f = position.folder;
        auto& files = records[size_t(f)].files;
        if (position.file >= 0 && position.file < int(files.size()) &&
            files[size_t(position.file)].name == name)
            return &files[size_t(position.file)];
    } else {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].path == folder) {
                f = int(i);
                break;
            }
        if (f < 0)
            return nullptr;
    }
    auto& files = records[size_t(f)].files;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].name == name) {
            position = RowRef{f, int32_t(i)};
            return &files[i];
        }
    return nullptr;
}

QString TFolderIconModel::composedToolTip(const FileRecord& record) const
{
    QString text = record.name;
    if (record.modified.isValid())
        text += QLatin1Char('\n') + locale.toString(record.modified, QLocale::ShortFormat);
    if (record.size.width() >= 0 && record.size.height() >= 0)
        text += QStringLiteral("\n%1 x %2").arg(record.size.width()).arg(record.size.height());
    return text;
}

QVariant TFolderIconModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    AnnotatedLock lock(mutex);
    const int position = positionOfRow(index.row());
    const FileRecord* record = recordAt(position);
    if (!record)
        return QVariant();
    const bool known = record->size.width() >= 1 && record->size.height() >= 1;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return record->name;
    case Qt::DecorationRole:
        return record->thumbnail;
    case Qt::ToolTipRole:
        return record->tooltip.isEmpty() ? composedToolTip(*record) : record->tooltip;
    case PathRole:
        // Indexed without checks, since recordAt has just proved both parts of the reference.
        return joinPath(records[size_t(rows[size_t(position)].folder)].path, record->name);
    case ExtensionRole: {
        const int dot = record->name.lastIndexOf(QLatin1Char('.'));
        // a.tar.GZ gives gz; a name without a dot gives the whole name.
        return (dot < 0 ? record->name : record->name.mid(dot + 1)).toLower();
    }
    case SizeRole:
        return known ? record->size : QSize(0, 0);
    case AreaRole:
        // Multiplied in 64 bits: 50000 by 50000 is 2500000000, beyond a 32-bit int.
        return known ? qint64(record->size.width()) * record->size.height() : qint64(0);
    case DateRole:
        return record->modified;
    case StateRole:
        return record->loadState;
    default:
        return QVariant();
    }
}

// The caller holds mutex and emits the signal for a role that was accepted.
bool TFolderIconModel::applyRole(FileRecord& record, const QVariant& value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        record.name = value.toString();
        // The key must follow the name; the row itself moves at the next sort.
        record.key = sortKey(record.name);
        return true;
    case Qt::DecorationRole:
        record.thumbnail =
            value.userType() == QMetaType::QPixmap ? value.value<QPixmap>().toImage() : value.value<QImage>();
        return true;
    case Qt::ToolTipRole:
        record.tooltip = value.toString();
        return true;
    case SizeRole:
        record.size = value.toSize();
        return true;
    case DateRole:
        record.modified = value.toDateTime();
        return true;
    case StateRole:
        record.loadState = value.toInt();
        return true;
    default:
        return false;
    }
}

bool TFolderIconModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    {
        AnnotatedLock lock(mutex);
        FileRecord* record = recordAt(positionOfRow(index.row()));
        if (!record || !applyRole(*record, value, role))
            return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

bool TFolderIconModel::setItemData(const QModelIndex& index, const QMap<int, QVariant>& roles)
{
    if (!index.isValid())
        return false;
    QVector<int> applied;
    {
        AnnotatedLock lock(mutex);
        FileRecord* record = recordAt(positionOfRow(index.row()));
        if (!record)
            return false;
        // Roles that applyRole refuses are skipped, and one signal lists the accepted ones.
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            if (applyRole(*record, it.value(), it.key()))
                applied.append(it.key());
    }
    if (applied.isEmpty())
        return false;
    emit dataChanged(index, index, applied);
    return true;
}

Qt::ItemFlags TFolderIconModel::flags(const QModelIndex& index) const
{
    // The root of a list is not an item; views and proxies expect no flags for it.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool TFolderIconModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (count < 1)
        return false;
    row = std::clamp(row, 0, rowCount());
    beginInsertRows(parent, row, row + count - 1);
    {
        AnnotatedLock lock(mutex);
        // Placeholders until appendFiles points them at files.
        rows.insert(rows.begin() + row, size_t(count), RowRef());
    }
    endInsertRows();
    return true;
}

bool TFolderIconModel::removeRows(int row, int count, const QModelIndex& parent)
{
    const int first = std::max(row, 0);
    const int last = std::min(rowCount() - 1, row + count - 1);
    if (first > last)
        return false;
    beginRemoveRows(parent, first, last);
    {
        AnnotatedLock lock(mutex);
        // From the back, so the positions still to be removed stay valid.
        for (int position = last; position >= first; --position) {
            const RowRef gone = rows[size_t(position)];
            rows.erase(rows.begin() + position);
            if (gone.folder < 0 || gone.folder >= int(records.size()))
                continue;
            auto& files = records[size_t(gone.folder)].files;
            if (gone.file < 0 || gone.file >= int(files.size()))
                continue;
            // The file goes with its row, and references to later files of that folder step down:
            // with file 2 gone, 3 becomes 2.
            files.erase(files.begin() + gone.file);
            for (RowRef& ref : rows)
                if (ref.folder == gone.folder && ref.file > gone.file)
                    --ref.file;
        }
    }
    endRemoveRows();
    return true;
}

void TFolderIconModel::addFolderRecord(FolderRecord folder)
{
    const int files = int(folder.files.size());
    int index;
    {
        AnnotatedLock lock(mutex);
        // A folder without files still gets its record, so later changes can name it by index.
        records.push_back(std::move(folder));
        index = int(records.size()) - 1;
    }
    if (files == 0)
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + files - 1);
    {
        AnnotatedLock lock(mutex);
        for (int k = 0; k < files; ++k)
            rows.push_back(RowRef{index, k});
    }
    endInsertRows();
}

void TFolderIconModel::addFiles(int folder, const QStringList& names)
{
    std::vector<FileRecord> files;
    files.reserve(size_t(names.size()));
    for (const QString& name : names)
        files.emplace_back(name);
    appendFiles(folder, std::move(files));
}

void TFolderIconModel::appendFiles(int folder, std::vector<FileRecord> files)
{
    const int n = int(files.size());
    {
        AnnotatedLock lock(mutex);
        if (n == 0 || folder < 0 || folder >= int(records.size()))
            return;
    }
    const int first = rowCount();
    if (!insertRows(first, n))
        return;
    AnnotatedLock lock(mutex);
    auto& target = records[size_t(folder)].files;
    const int previous = int(target.size());
    for (int k = 0; k < n; ++k) {
        target.push_back(std::move(files[size_t(k)]));
        rows[size_t(first + k)] = RowRef{folder, previous + k};
    }
}

void TFolderIconModel::removeFiles(int folder, std::vector<int> fileIndices)
{
    std::sort(fileIndices.begin(), fileIndices.end());
    // Highest index first, because removeRows lowers the indices of later files: with 2 and 5 to
    // go, removing 5 leaves 2 correct. An index must not occur twice, since the next file takes
    // over the number.
    for (auto it = fileIndices.rbegin(); it != fileIndices.rend(); ++it) {
        int position = -1;
        {
            AnnotatedLock lock(mutex);
            const RowRef wanted{folder, *it};
            const auto found = std::find(rows.begin(), rows.end(), wanted);
            if (found != rows.end())
                position = int(found - rows.begin());
        }
        if (position >= 0)
            removeRows(position, 1);
    }
}

// Sorts rows ascending whichever direction is asked; the direction is kept in order and applied
// when rows are looked up. Rows without a record keep an empty key.
void TFolderIconModel::sort(int column, Qt::SortOrder sortOrder)
{
    Q_UNUSED(column);
    emit layoutAboutToBeChanged();
    const std::vector<RowRef> before = [&] {
        AnnotatedLock lock(mutex);
        return rows;
    }();
    const int oldOrder = order;
    order = sortOrder == Qt::DescendingOrder ? 1 : 0;

    // The keys are read once, under the mutex: the thumbnail thread may store sizes meanwhile.
    struct Key {
        QString text;
        qint64 number = 0;
    };
    std::vector<Key> keys(before.size());
    {
        AnnotatedLock lock(mutex);
        for (size_t i = 0; i < before.size(); ++i) {
            const FileRecord* record = recordAt(int(i));
            if (!record)
                continue;
            switch (sortingRole) {
            case ExtensionRole: {
                const int dot = record->name.lastIndexOf(QLatin1Char('.'));
                keys[i].text = dot < 0 ? record->name : record->name.mid(dot + 1);
                break;
            }
            case AreaRole:
                // An unread size counts as area 1, so it comes before larger images.
                keys[i].number =
                    record->size == QSize(-1, -1) ? 1 : qint64(record->size.width()) * record->size.height();
                break;
            case DateRole:
                keys[i].number = record->modified.isValid() ? record->modified.toMSecsSinceEpoch()
                                                            : std::numeric_limits<qint64>::min();
                break;
            default:
                keys[i].text = record->key;
                break;
            }
        }
    }
    const bool byText = sortingRole != AreaRole && sortingRole != DateRole;
    std::vector<int> permutation(before.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    // Positions are sorted instead of rows, to get the map from old to new: texts C, A, B give
    // permutation {1, 2, 0} and newPosition {2, 0, 1}.
    std::sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        if (byText)
            return keys[size_t(a)].text.compare(keys[size_t(b)].text, Qt::CaseInsensitive) < 0;
        return keys[size_t(a)].number < keys[size_t(b)].number;
    });
    std::vector<RowRef> sorted(before.size());
    std::vector<int> newPosition(before.size());
    for (size_t i = 0; i < permutation.size(); ++i) {
        sorted[i] = before[size_t(permutation[i])];
        newPosition[size_t(permutation[i])] = int(i);
    }
    {
        AnnotatedLock lock(mutex);
        rows.swap(sorted);
    }
    // Views keep their current and selected files across the re-sort.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    const int count = int(before.size());
    for (const QModelIndex& index : from) {
        // Row to old position, to new position, back to row: in 3 rows, ascending row 0 that moves
        // to position 2 is row 0 again when the new order is descending.
        const int oldPosition = oldOrder == 1 ? count - 1 - index.row() : index.row();
        if (oldPosition < 0 || oldPosition >= count) {
            to.append(QModelIndex());
            continue;
        }
        // index() checks its arguments through rowCount, which takes mutex, so it is called
        // unlocked.
        to.append(this->index(rowOfPosition(newPosition[size_t(oldPosition)]), index.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

void TFolderIconModel::announceThumbnail(RowRef position, const QString& folder, const QString& name)
{
    int row = -1;
    {
        AnnotatedLock lock(mutex);
        // Rows may have moved since the request, so the file is found by folder and name; position
        // is corrected for the search below. A file that is gone is passed over.
        if (!findRecord(position, folder, name))
            return;
        const auto found = std::find(rows.begin(), rows.end(), position);
        if (found != rows.end())
            row = rowOfPosition(int(found - rows.begin()));
    }
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

} // namespace Zenfa
