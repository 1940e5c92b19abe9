#pragma once
// The named parameter sets of one kind of adjustment panel. Maker presets come from an installed
// file and are never written back; their keys carry a leading "." (the only mark that tells them
// apart). User presets are written to the user's presets file, only when the store changed. No
// entry ever equals the adjustment's defaults: "Default" and "Custom" stand for the defaults and
// for values that match no preset.

#include "frame/RefCounted.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace Zenfa {
class ISettings;
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::Document {

class Presets : public QObject {
    Q_OBJECT
public:
    class Preset : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    public:
        using ptr_t = Zenfa::IntrusivePtr<Preset>;
        ~Preset() override;
        virtual void Save(SettingsGroupRW& group) const = 0;
        // A missing key reads as the adjustment's default; a value that is no number as 0.
        virtual void Load(const SettingsGroupRO& group) = 0;
        virtual bool IsDefault() const = 0;
        // other is always of the same concrete kind; reals compare exactly.
        virtual bool IsEqual(const Preset& other) const = 0;
    };

    explicit Presets(const QString& name);
    // Saves when modified.
    ~Presets() override;

    // A new preset holding the adjustment's defaults.
    virtual Preset::ptr_t CreatePreset() const = 0;

    const QString& Name() const { return m_name; }
    // "<name>Preset", the root group of the store's files.
    QString RootGroup() const;
    // "<name>.presets".
    QString FileName() const;

    // Saves when modified.
    void Flush();
    // Rewrites the user file from the user presets and clears modified.
    void Save();
    // Reads the maker or the user file and adds its presets.
    void LoadFile(bool maker);
    // Adds the presets of a backend with no error; maker keys get a leading ".". The first
    // element of a key wins; empty names and presets equal to the defaults are skipped.
    void LoadFrom(ISettings* backend, bool maker);

    // "Default", the key of the first equal preset in key order, or "Custom".
    QString FindName(const Preset& preset) const;
    // "Custom_<n>" (translated), the first n from the counter that is no key.
    QString NewCustomName();

    // Sets the entry and marks the store modified; then emits changed (key, 0). The preset is not
    // tested against the defaults.
    void AddPreset(const QString& key, const Preset::ptr_t& preset);
    // As AddPreset, but emits changed (key, 1).
    void ReplacePreset(const QString& key, const Preset::ptr_t& preset);
    // Erases a known key and emits changed (key, 2); an unknown key does nothing.
    void RemovePreset(const QString& key);

    // Appends every non-empty "Name" of the store's array; true when the array counts at least
    // one element.
    bool ReadNames(ISettings* backend, QStringList& names) const;
    // Adds the named presets of a backend with no error: an existing key is replaced (and erased
    // when it becomes the defaults) or the import is renamed "<name><n>". Always marks the store
    // modified and emits changed ("", 0).
    void Import(ISettings* backend, const QStringList& names, bool replace, bool deleteAllFirst);
    // Replaces the backend's root group by the named presets, their keys beside "Name".
    void Export(ISettings* backend, const QStringList& names) const;

    // The preset of a key, or null.
    Preset::ptr_t Find(const QString& key) const;
    bool Contains(const QString& key) const;
    // Every key, in key order (UTF-16 code units).
    QStringList Keys() const;
    // Whether a key without the leading "." exists.
    bool HasUserPresets() const;
    bool IsModified() const;

    static bool IsMakerKey(const QString& key) { return key.startsWith(QLatin1Char('.')); }

signals:
    // Code 0 added (an empty key: the whole set changed), 1 replaced, 2 removed.
    void changed(const QString& key, int code);

private:
    // Reads a preset from an element: its "PresetData" group when that holds a key, else the
    // element itself. Null when the preset equals the defaults.
    Preset::ptr_t LoadElement(const SettingsGroupRO& element) const;

    QString m_name;
    QMap<QString, Preset::ptr_t> m_presets;
    bool m_modified = false;
    int m_customCounter = 1;
    mutable std::recursive_mutex m_mutex;
};

} // namespace Zenfa::Document
