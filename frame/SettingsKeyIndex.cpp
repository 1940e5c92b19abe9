#include "frame/SettingsKeyIndex.h"

#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zenfa {

namespace {

// The length of the run of equal code units that a and b begin with, four units at a time.
qsizetype equalRun(QStringView a, QStringView b, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// The sign of the toolkit's case-insensitive comparison. The toolkit folds code unit by code
// unit, pairing a low surrogate with the unit before it; for ASCII the fold is A-Z to a-z. Units
// equal on both sides fold alike, and so does a unit after them, once the toolkit is handed the
// rest from one unit earlier (so that a low surrogate keeps its partner); from the first unit that
// is not ASCII the toolkit compares the rest itself. Keys share long runs with their neighbours
// and are mostly ASCII: the toolkit's table lookup per unit made each insertion several times
// dearer than the map's own.
int foldedCompare(QStringView a, QStringView b)
{
    const auto n = std::min(a.size(), b.size());
    for (qsizetype i = equalRun(a, b, n); i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) {
            const qsizetype from = i > 0 ? i - 1 : 0;
            return a.mid(from).compare(b.mid(from), Qt::CaseInsensitive);
        }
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
