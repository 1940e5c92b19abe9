#pragma once
// The backend interface of the settings tree and its implementation over the toolkit's store.
// Keys are full paths joined by "/"; groups (SettingsGroup.h) build them and talk only to
// ISettings, so every backend must answer the same questions the same way.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace Zenfa {

class ISettings {
public:
    virtual ~ISettings();

    virtual void clear() = 0;
    virtual void sync() = 0;
    // 0 no error, 1 access error, 2 format error.
    virtual int status() const = 0;
    virtual bool isWritable() const = 0;
    virtual QString group() const = 0;
    virtual bool hasKeys() const = 0;
    virtual QStringList allKeys() const = 0;
    // The keys that begin with prefix, letter case ignored, with the prefix cut off, in the order
    // of allKeys; an empty prefix gives allKeys. This one filters allKeys; backends with an
    // ordered index answer without looking at the other keys.
    virtual QStringList keysUnder(const QString& prefix) const;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    // Removes the key and every key below it.
    virtual void remove(const QString& key) = 0;
    // A key that ends with "/" names a group: it is contained when any key lies below it.
    virtual bool contains(const QString& key) const = 0;

    // Set by clear, setValue and remove; cleared by sync.
    bool isModified() const { return modified; }

protected:
    bool modified = false;
};

class SettingsKeyIndex;

// A backend over a toolkit settings object that the caller owns and keeps alive. Key listings
// come from an index of the store's keys, built at the first listing and dropped by every change
// and sync through this backend: a change made to the store through another handle is listed
// after the next sync here.
template <class Store> class TSettings : public ISettings {
public:
    explicit TSettings(Store* store);
    ~TSettings() override;

    void clear() override;
    void sync() override;
    int status() const override;
    bool isWritable() const override;
    QString group() const override;
    bool hasKeys() const override;
    QStringList allKeys() const override;
    QStringList keysUnder(const QString& prefix) const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    struct Listing;

    // Creates the store's file, user-only, before the toolkit first writes it.
    void prepareFile();
    void dropListing();
    // The index of the store's keys, rebuilt when dropped; call with the listing's lock held.
    const SettingsKeyIndex& currentIndex() const;

    Store* settings;
    bool filePrepared = false;
    // Guarded by its own lock: listings are const and may run on several threads.
    std::unique_ptr<Listing> listing;
};

extern template class TSettings<QSettings>;

} // namespace Zenfa
