#pragma once
// A settings backend held in memory: an ordered map from full key to value. Groups work over it
// as over the toolkit's store; SettingsXML adds a file behind it.

#include "frame/Settings.h"
#include "frame/SettingsKeyIndex.h"

#include <QMap>

namespace Zenfa {

class SettingsMap : public ISettings {
public:
    SettingsMap();
    ~SettingsMap() override;

    void clear() override;
    // Nothing to write for a map held only in memory.
    void sync() override;
    int status() const override;
    bool isWritable() const override;
    QString group() const override;
    bool hasKeys() const override;
    // Every key in ascending order of UTF-16 code units.
    QStringList allKeys() const override;
    QStringList keysUnder(const QString& prefix) const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    // An empty key removes everything; "a/b" removes a/b and a/b/..., "a/b/" only a/b/...
    void remove(const QString& key) override;
    // True for the key itself, and for "a/b" or "a/b/" when any key lies below a/b.
    bool contains(const QString& key) const override;

protected:
    // QString's ordering compares UTF-16 code units, the order the XML file is written in.
    // Changed only through the members here, which keep the index in step.
    QMap<QString, QVariant> entries;

private:
    bool hasKeyWithPrefix(const QString& prefix) const;
    void removeKeysWithPrefix(const QString& prefix);

    SettingsKeyIndex index;
};

} // namespace Zenfa
