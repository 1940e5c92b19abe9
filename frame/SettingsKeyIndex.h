#pragma once
// An ordered index of settings keys that answers the case-insensitive prefix queries of groups
// without looking at the keys outside the prefix.

#include <QString>
#include <QStringList>

#include <set>

namespace Zenfa {

class SettingsKeyIndex {
public:
    SettingsKeyIndex();
    ~SettingsKeyIndex();

    void clear();
    void insert(const QString& key);
    void erase(const QString& key);

    // The keys for which key.startsWith(prefix, Qt::CaseInsensitive) holds, with the prefix cut
    // off, in ascending order of UTF-16 code units of the whole keys.
    QStringList keysUnder(const QString& prefix) const;
    // Whether a key begins with prefix, letter case included.
    bool hasKeyWithPrefix(const QString& prefix) const;

private:
    // Stands for every key that equals its text when letter case is ignored.
    struct Probe {
        const QString& text;
    };
    // The toolkit's case-insensitive order, ties broken by code units. The toolkit compares
    // folded code units one by one, so the keys with one case-insensitive prefix form one run
    // of this order, beginning at the first key not below the prefix.
    struct Order {
        using is_transparent = void;
        bool operator()(const QString& a, const QString& b) const;
        bool operator()(const QString& a, const Probe& b) const;
        bool operator()(const Probe& a, const QString& b) const;
    };

    std::set<QString, Order>::const_iterator firstUnder(const QString& prefix) const;

    std::set<QString, Order> keys;
};

} // namespace Zenfa
