#include "frame/SettingsKeyIndex.h"

#include <QStringView>

#include <algorithm>

namespace Zenfa {

namespace {

// The sign of the toolkit's case-insensitive comparison. The toolkit folds code unit by code
// unit, pairing a low surrogate with the unit before it; for ASCII the fold is A-Z to a-z, and an
// ASCII unit pairs with nothing, so from the first unit that is not ASCII on either side the
// toolkit compares the rest itself. Most keys are ASCII, and the toolkit's table lookup per unit
// made every insertion several times dearer than the map's own.
int foldedCompare(QStringView a, QStringView b)
{
    const auto n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
        if (x == y)
            continue;
        const int fx = x >= u'A' && x <= u'Z' ? x + 32 : x;
        const int fy = y >= u'A' && y <= u'Z' ? y + 32 : y;
        if (fx != fy)
            return fx - fy;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool startsWithFolded(const QString& key, const QString& prefix)
{
    return key.size() >= prefix.size() && foldedCompare(QStringView(key).left(prefix.size()), prefix) == 0;
}

} // namespace

SettingsKeyIndex::SettingsKeyIndex() = default;

SettingsKeyIndex::~SettingsKeyIndex() = default;

bool SettingsKeyIndex::Order::operator()(const QString& a, const QString& b) const
{
    const int folded = foldedCompare(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

bool SettingsKeyIndex::Order::operator()(const QString& a, const Probe& b) const
{
    return foldedCompare(a, b.text) < 0;
}

bool SettingsKeyIndex::Order::operator()(const Probe& a, const QString& b) const
{
    return foldedCompare(a.text, b) < 0;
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
    for (auto it = firstUnder(prefix); it != keys.end() && startsWithFolded(*it, prefix); ++it)
        result << *it;
    std::sort(result.begin(), result.end());
    for (QString& key : result)
        key.remove(0, prefix.size());
    return result;
}

bool SettingsKeyIndex::hasKeyWithPrefix(const QString& prefix) const
{
    // Keys that match with letter case are among those that match without it.
    for (auto it = firstUnder(prefix); it != keys.end() && startsWithFolded(*it, prefix); ++it) {
        if (it->startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace Zenfa
