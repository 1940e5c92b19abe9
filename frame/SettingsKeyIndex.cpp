#include "frame/SettingsKeyIndex.h"

#include <algorithm>

namespace Zenfa {

SettingsKeyIndex::SettingsKeyIndex() = default;

SettingsKeyIndex::~SettingsKeyIndex() = default;

bool SettingsKeyIndex::Order::operator()(const QString& a, const QString& b) const
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

bool SettingsKeyIndex::Order::operator()(const QString& a, const Probe& b) const
{
    return QString::compare(a, b.text, Qt::CaseInsensitive) < 0;
}

bool SettingsKeyIndex::Order::operator()(const Probe& a, const QString& b) const
{
    return QString::compare(a.text, b, Qt::CaseInsensitive) < 0;
}

void SettingsKeyIndex::clear()
{
    keys.clear();
}

void SettingsKeyIndex::insert(const QString& key)
{
    keys.insert(key);
}

void SettingsKeyIndex::erase(const QString& key)
{
    keys.erase(key);
}

std::set<QString, SettingsKeyIndex::Order>::const_iterator
SettingsKeyIndex::firstUnder(const QString& prefix) const
{
    return keys.lower_bound(Probe{prefix});
}

QStringList SettingsKeyIndex::keysUnder(const QString& prefix) const
{
    QStringList result;
    for (auto it = firstUnder(prefix); it != keys.end() && it->startsWith(prefix, Qt::CaseInsensitive); ++it)
        result << *it;
    std::sort(result.begin(), result.end());
    for (QString& key : result)
        key.remove(0, prefix.size());
    return result;
}

bool SettingsKeyIndex::hasKeyWithPrefix(const QString& prefix) const
{
    // Keys that match with letter case are among those that match without it.
    for (auto it = firstUnder(prefix); it != keys.end() && it->startsWith(prefix, Qt::CaseInsensitive);
         ++it) {
        if (it->startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace Zenfa
