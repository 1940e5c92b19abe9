/*
 * Turns keys relative to one path into full keys and hands the reads, writes and removals to the
 * backend. The full key comes from fullKey or fullPrefix, which put the path and, in an array, the
 * selected element's number in front. An array keeps its element count under "size" beside the
 * elements, read or written at construction, or written by the destructor when the count was not
 * known in advance.
 */
#include "frame/SettingsGroup.h"

#include "frame/Settings.h"

#include <QSet>

#include <limits>

namespace Zenfa {

QString normalizeSettingsPath(const QString& path)
{
    int first = 0;
    int last = path.size();
    while (first < last && path.at(first) == QLatin1Char('/'))
        ++first;
    while (last > first && path.at(last - 1) == QLatin1Char('/'))
        --last;
    return path.mid(first, last - first);
}

SettingsGroupRO::SettingsGroupRO(ISettings* backend, const QString& path)
    : backend(backend), groupPath(normalizeSettingsPath(path))
{
    if (!groupPath.isEmpty())
        prefix = groupPath + QLatin1Char('/');
}

// With element 2 of "a" selected, sub "b" gives "a/3/b". The number becomes part of the new path,
// so later selections in the parent do not move this group.
SettingsGroupRO::SettingsGroupRO(const SettingsGroupRO& parent, const QString& sub)
    : SettingsGroupRO(parent.backend, parent.fullKey(sub))
{
}

SettingsGroupRO::~SettingsGroupRO() = default;

bool SettingsGroupRO::isWritable() const
{
    return false;
}

QString SettingsGroupRO::fullPrefix() const
{
    // An index of 0 means that no element is selected; keys then refer to the array itself, which
    // is how "size" is reached.
    if (array && index >= 1)
        return prefix + QString::number(index) + QLatin1Char('/');
    return prefix;
}

QString SettingsGroupRO::fullKey(const QString& key) const
{
    return fullPrefix() + normalizeSettingsPath(key);
}

QVariant SettingsGroupRO::value(const QString& key, const QVariant& defaultValue) const
{
    return backend->value(fullKey(key), defaultValue);
}

bool SettingsGroupRO::contains(const QString& key) const
{
    return backend->contains(fullKey(key));
}

bool SettingsGroupRO::exists() const
{
    return backend->contains(fullPrefix());
}

QStringList SettingsGroupRO::allKeys() const
{
    return backend->keysUnder(fullPrefix());
}

QStringList SettingsGroupRO::childKeys() const
{
    QStringList result;
    const QStringList keys = allKeys();
    for (const QString& key : keys) {
        if (!key.contains(QLatin1Char('/')))
            result << key;
    }
    return result;
}

QStringList SettingsGroupRO::childGroups() const
{
    QStringList result;
    QSet<QString> seen;
    const QStringList keys = allKeys();
    for (const QString& key : keys) {
        const int slash = key.indexOf(QLatin1Char('/'));
        // A key without a slash is a direct value, and one that begins with a slash has no group
        // name; both are passed over.
        if (slash >= 1) {
            const QString name = key.left(slash);
            if (!seen.contains(name)) {
                seen.insert(name);
                result << name;
            }
        }
    }
    return result;
}

void SettingsGroupRO::setArrayIndex(int i)
{
    // i + 1 would overflow for the largest int, so that selection is ignored.
    if (i == std::numeric_limits<int>::max())
        return;
    index = i + 1;
    if (count <= i)
        count = i + 1;
}

SettingsGroupRW::SettingsGroupRW(ISettings* backend, const QString& path) : SettingsGroupRO(backend, path) {}

SettingsGroupRW::SettingsGroupRW(const SettingsGroupRO& parent, const QString& sub)
    : SettingsGroupRO(parent, sub)
{
}

bool SettingsGroupRW::isWritable() const
{
    return backend->isWritable();
}

void SettingsGroupRW::setValue(const QString& key, const QVariant& value)
{
    backend->setValue(fullKey(key), value);
}

void SettingsGroupRW::remove(const QString& key)
{
    // An empty key becomes the prefix with its final slash, such as "a/3/" when element 2 is
    // selected, so only that element is removed.
    backend->remove(fullKey(key));
}

namespace {

const QString& sizeKey()
{
    static const QString key = QStringLiteral("size");
    return key;
}

} // namespace

SettingsArrayRO::SettingsArrayRO(const SettingsGroupRO& parent, const QString& name)
    : SettingsGroupRO(parent, name)
{
    arraySize = value(sizeKey()).toInt();
    array = true;
}

SettingsArrayRW::SettingsArrayRW(const SettingsGroupRW& parent, const QString& name, int count)
    : SettingsGroupRW(parent, name)
{
    array = true;
    if (count >= 0) {
        setValue(sizeKey(), count);
        arraySize = count;
    } else {
        remove(sizeKey());
        autoSize = true;
    }
}

SettingsArrayRW::~SettingsArrayRW()
{
    if (!autoSize)
        return;
    try {
        // Deselects the element first; otherwise the count would land in "a/3/size" instead of
        // "a/size".
        index = 0;
        setValue(sizeKey(), count);
    } catch (...) {
        // A destructor must not throw; the count is lost with the failed write.
    }
}

} // namespace Zenfa
