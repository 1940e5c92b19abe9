#pragma once
// Groups: views of one path of a settings backend. Keys given to a group are relative to its
// path; arrays follow the toolkit's layout ("size" under the array's path, element i under the
// sub-path i + 1). A group must not outlive its backend.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Zenfa {

class ISettings;

// Strips every leading, then every trailing "/": "//a/b//" gives "a/b", "/" gives "".
QString normalizeSettingsPath(const QString& path);

class SettingsGroupRO {
public:
    SettingsGroupRO(ISettings* backend, const QString& path);
    // The group at sub below parent (below parent's selected element, when one is selected).
    SettingsGroupRO(const SettingsGroupRO& parent, const QString& sub);
    SettingsGroupRO(const SettingsGroupRO&) = default;
    SettingsGroupRO& operator=(const SettingsGroupRO&) = default;
    virtual ~SettingsGroupRO();

    virtual bool isWritable() const;

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;
    // Whether anything is stored below the group.
    bool exists() const;
    // Every key below the group, relative to it; the prefix test ignores letter case.
    QStringList allKeys() const;
    QStringList childKeys() const;
    QStringList childGroups() const;

    // Selects element i (0-based) of an array; keys then refer to that element.
    void setArrayIndex(int i);

    const QString& path() const { return groupPath; }

protected:
    // The path with "/" and, in an array with an element selected, the element's number.
    QString fullPrefix() const;
    QString fullKey(const QString& key) const;

    ISettings* backend;
    QString groupPath;
    QString prefix;
    int index = 0;
    int count = 0;
    int arraySize = 0;
    bool array = false;
    bool autoSize = false;
};

class SettingsGroupRW : public SettingsGroupRO {
public:
    SettingsGroupRW(ISettings* backend, const QString& path);
    SettingsGroupRW(const SettingsGroupRO& parent, const QString& sub);

    bool isWritable() const override;

    void setValue(const QString& key, const QVariant& value);
    // An empty key removes the whole group.
    void remove(const QString& key);
};

class SettingsArrayRO : public SettingsGroupRO {
public:
    SettingsArrayRO(const SettingsGroupRO& parent, const QString& name);

    // The element count stored at construction; 0 when none was stored.
    int size() const { return arraySize; }
};

class SettingsArrayRW : public SettingsGroupRW {
public:
    // A count of 0 or more is stored at once. A negative count drops the stored count and stores,
    // on destruction, one more than the highest element selected meanwhile.
    SettingsArrayRW(const SettingsGroupRW& parent, const QString& name, int count);
    // The count is written by the destructor, so a copy would write it twice.
    SettingsArrayRW(const SettingsArrayRW&) = delete;
    SettingsArrayRW& operator=(const SettingsArrayRW&) = delete;
    ~SettingsArrayRW() override;
};

} // namespace Zenfa
