/*
 * Forwards the settings interface to a toolkit store and answers questions about key prefixes from
 * an index of the store's keys. Every change keeps one order: mark as modified, drop the index,
 * prepare the file, then write to the store. Prefix listings and group tests take the listing's
 * lock and rebuild the index when it was dropped or when the store's group has changed; the other
 * reads go straight to the store.
 */
#include "frame/Settings.h"

#include "frame/Locations.h"
#include "frame/SettingsKeyIndex.h"

#include <QFileInfo>
#include <QSettings>

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Zenfa {

ISettings::~ISettings() = default;

QStringList ISettings::keysUnder(const QString& prefix) const
{
    QStringList keys = allKeys();
    if (prefix.isEmpty())
        return keys;
    QStringList result;
    for (const QString& key : keys) {
        // The prefix is matched as plain text, so it needs its own trailing "/" to stop at a
        // group: "a/" turns "A/b" into "b", while "a" turns "ab" into "b".
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            result << key.mid(prefix.size());
    }
    return result;
}

template <class Store> struct TSettings<Store>::Listing {
    std::mutex lock;
    SettingsKeyIndex index;
    // Kept apart from the index's contents, so that an empty store counts as listed and is not
    // read again.
    bool built = false;
    // The store lists its keys relative to its current group.
    QString group;
};

template <class Store>
TSettings<Store>::TSettings(Store* store) : settings(store), listing(std::make_unique<Listing>())
{
}

// Defined here because the owning pointer needs the complete Listing to delete it.
template <class Store> TSettings<Store>::~TSettings() = default;

template <class Store> void TSettings<Store>::prepareFile()
{
    // The toolkit creates a new settings file with the process's default permissions; creating it
    // ourselves first makes it user-only, and the toolkit's rewrite keeps an existing file's mode.
    if (filePrepared)
        return;
    // Set before the checks, so the preparation is tried once per object, whatever its outcome.
    filePrepared = true;
    if (settings->format() != QSettings::IniFormat && settings->format() != QSettings::NativeFormat)
        return;
    const QString name = settings->fileName();
    if (name.isEmpty() || QFileInfo::exists(name))
        return;
    ensurePath(QFileInfo(name).absolutePath());
    // O_EXCL makes the open fail when the file has appeared since the check above, and that file
    // is left as it is.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

template <class Store> void TSettings<Store>::dropListing()
{
    const std::lock_guard<std::mutex> hold(listing->lock);
    listing->built = false;
    listing->index.clear();
}

template <class Store> void TSettings<Store>::clear()
{
    modified = true;
    dropListing();
    prepareFile();
    settings->clear();
}

template <class Store> void TSettings<Store>::sync()
{
    settings->sync();
    modified = false;
    // Dropped after the store's sync, which may bring in keys written by other processes.
    dropListing();
}

template <class Store> int TSettings<Store>::status() const
{
    return static_cast<int>(settings->status());
}

template <class Store> bool TSettings<Store>::isWritable() const
{
    return settings->isWritable();
}

template <class Store> QString TSettings<Store>::group() const
{
    return settings->group();
}

template <class Store> bool TSettings<Store>::hasKeys() const
{
    return !allKeys().isEmpty();
}

template <class Store> QStringList TSettings<Store>::allKeys() const
{
    return settings->allKeys();
}

template <class Store> QStringList TSettings<Store>::keysUnder(const QString& prefix) const
{
    if (prefix.isEmpty())
        return settings->allKeys();
    // Held until the result is built, since currentIndex returns a reference into the shared
    // index.
    const std::lock_guard<std::mutex> hold(listing->lock);
    return currentIndex().keysUnder(prefix);
}

template <class Store> const SettingsKeyIndex& TSettings<Store>::currentIndex() const
{
    const QString group = settings->group();
    // With group "a" the key "a/b" is listed as "b", so an index built under another group would
    // give wrong names.
    if (!listing->built || listing->group != group) {
        listing->index.clear();
        const QStringList keys = settings->allKeys();
        for (const QString& key : keys)
            listing->index.insert(key);
        listing->built = true;
        listing->group = group;
    }
    return listing->index;
}

template <class Store> void TSettings<Store>::setValue(const QString& key, const QVariant& value)
{
    modified = true;
    dropListing();
    prepareFile();
    settings->setValue(key, value);
}

template <class Store>
QVariant TSettings<Store>::value(const QString& key, const QVariant& defaultValue) const
{
    return settings->value(key, defaultValue);
}

template <class Store> void TSettings<Store>::remove(const QString& key)
{
    modified = true;
    dropListing();
    prepareFile();
    settings->remove(key);
}

template <class Store> bool TSettings<Store>::contains(const QString& key) const
{
    // The toolkit drops a trailing "/" and so would answer for the group's own key; a group is
    // contained when anything lies below it, as in the other backends.
    if (key.endsWith(QLatin1Char('/'))) {
        const std::lock_guard<std::mutex> hold(listing->lock);
        return currentIndex().hasKeyWithPrefix(key);
    }
    return settings->contains(key);
}

// The member definitions are visible only here, so another store type needs its own instantiation
// beside this one.
template class TSettings<QSettings>;

} // namespace Zenfa
