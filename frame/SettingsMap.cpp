/*
 * Keeps settings in a sorted map and, beside it, an index of the same keys for prefix queries that
 * ignore letter case. Each change goes to both and sets the modified flag, while exact lookups and
 * case-sensitive prefix tests use the map alone.
 */
#include "frame/SettingsMap.h"

namespace Zenfa {

SettingsMap::SettingsMap() = default;

SettingsMap::~SettingsMap() = default;

void SettingsMap::clear()
{
    modified = true;
    entries.clear();
    index.clear();
}

void SettingsMap::sync() {}

int SettingsMap::status() const
{
    return 0;
}

bool SettingsMap::isWritable() const
{
    return true;
}

QString SettingsMap::group() const
{
    return QString();
}

bool SettingsMap::hasKeys() const
{
    return !entries.isEmpty();
}

QStringList SettingsMap::allKeys() const
{
    return entries.keys();
}

QStringList SettingsMap::keysUnder(const QString& prefix) const
{
    // The map's keys are already in the promised order, so the full list needs neither the index
    // nor its sort.
    if (prefix.isEmpty())
        return allKeys();
    return index.keysUnder(prefix);
}

void SettingsMap::setValue(const QString& key, const QVariant& value)
{
    modified = true;
    const auto it = entries.insert(key, value);
    index.insert(it.key());
}

QVariant SettingsMap::value(const QString& key, const QVariant& defaultValue) const
{
    const auto it = entries.constFind(key);
    // The default stands in for a missing key only; a stored invalid variant is returned as it is.
    return it == entries.constEnd() ? defaultValue : it.value();
}

// In code-unit order the keys that begin with a prefix form one run, starting at the first key
// not below the prefix itself.
bool SettingsMap::hasKeyWithPrefix(const QString& prefix) const
{
    const auto it = entries.lowerBound(prefix);
    return it != entries.constEnd() && it.key().startsWith(prefix);
}

void SettingsMap::removeKeysWithPrefix(const QString& prefix)
{
    auto it = entries.lowerBound(prefix);
    while (it != entries.end() && it.key().startsWith(prefix)) {
        // The index goes first, because it.key() refers into the node that the next line destroys.
        index.erase(it.key());
        it = entries.erase(it);
    }
}

void SettingsMap::remove(const QString& key)
{
    modified = true;
    if (key.isEmpty()) {
        entries.clear();
        index.clear();
        return;
    }
    if (key.endsWith(QLatin1Char('/'))) {
        removeKeysWithPrefix(key);
        return;
    }
    entries.remove(key);
    index.erase(key);
    // The added slash limits the removal to real children: removing "a/b" leaves "a/bc" alone.
    removeKeysWithPrefix(key + QLatin1Char('/'));
}

bool SettingsMap::contains(const QString& key) const
{
    if (entries.contains(key))
        return true;
    if (key.endsWith(QLatin1Char('/')) && hasKeyWithPrefix(key))
        return true;
    return hasKeyWithPrefix(key + QLatin1Char('/'));
}

} // namespace Zenfa
