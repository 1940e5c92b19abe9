/*
 * Holds named presets in one map and moves them between memory and settings files. A file has a
 * root group named after the list, in it the array "presets", and per element a name and the
 * values. Adding, replacing, removing and importing mark the list modified; Flush and the
 * destructor write it only then. LoadFrom does not set the mark, since what it reads is already
 * stored. A recursive mutex guards the map, so a method holding it can call another that locks.
 */
#include "panels/adjustments/Presets.h"

#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsXML.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace Zenfa::Document {

namespace {

const QString kArray = QStringLiteral("presets");
const QString kName = QStringLiteral("Name");
const QString kData = QStringLiteral("PresetData");

// The indices (0-based, ascending) of the array's elements that hold anything. A file may claim
// any "size"; only the elements it holds are visited, so the claim costs nothing.
std::vector<int> storedElements(const SettingsGroupRO& root, int size)
{
    std::vector<int> out;
    for (const QString& group : SettingsGroupRO(root, kArray).childGroups()) {
        bool ok = false;
        const int number = group.toInt(&ok);
        // Element groups are numbered from 1. The text must match the number exactly, so "07" is
        // refused where "7" passes. With size 5, the groups "2", "5" and "9" give the indices 1
        // and 4.
        if (ok && number >= 1 && number <= size && group == QString::number(number))
            out.push_back(number - 1);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

Presets::Preset::~Preset() = default;

Presets::Presets(const QString& name) : m_name(name) {}

Presets::~Presets()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_modified)
        Save();
}

QString Presets::RootGroup() const
{
    return QStringLiteral("%1Preset").arg(m_name);
}

QString Presets::FileName() const
{
    return m_name + QStringLiteral(".presets");
}

void Presets::Flush()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_modified)
        Save();
}

void Presets::Save()
{
    SettingsXML file(Locations::path(Locations::UserPresets, FileName()), false);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        SettingsGroupRW root(&file, RootGroup());
        // Cleared first, or elements of a formerly longer list would stay behind the new ones.
        root.remove(QString());
        if (!m_presets.isEmpty()) {
            SettingsArrayRW array(root, kArray, -1);
            int i = 0;
            for (auto it = m_presets.cbegin(); it != m_presets.cend(); ++it) {
                if (IsMakerKey(it.key()))
                    continue;
                // Counts user presets only. If the first of two equals the defaults, it takes
                // index 0 without being written and the second goes to index 1; on loading,
                // storedElements steps over the gap.
                array.setArrayIndex(i++);
                // The element keeps its number, so "size" still counts it.
                if (it.value()->IsDefault())
                    continue;
                array.setValue(kName, it.key());
                SettingsGroupRW data(array, kData);
                it.value()->Save(data);
            }
        }
        // Reset under the lock and before the file is written, so an edit made during the write
        // sets the mark again and is not lost.
        m_modified = false;
    }
    // Removing the root group marked the file changed, so it is written even when empty.
    file.sync();
}

void Presets::LoadFile(bool maker)
{
    const auto kind = maker ? Locations::ZenfaPresets : Locations::UserPresets;
    SettingsXML file(Locations::path(kind, FileName()), true);
    LoadFrom(&file, maker);
}

Presets::Preset::ptr_t Presets::LoadElement(const SettingsGroupRO& element) const
{
    Preset::ptr_t preset = CreatePreset();
    const SettingsGroupRO data(element, kData);
    // Two layouts are read: Save puts the values into a "PresetData" subgroup, Export puts them
    // beside the name in the element itself.
    if (data.exists())
        preset->Load(data);
    else
        preset->Load(element);
    // Values equal to the defaults make no preset; callers get null and leave the name out.
    if (preset->IsDefault())
        return Preset::ptr_t();
    return preset;
}

void Presets::LoadFrom(ISettings* backend, bool maker)
{
    if (!backend || backend->status() != 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const SettingsGroupRO root(backend, RootGroup());
    SettingsArrayRO array(root, kArray);
    for (const int i : storedElements(root, array.size())) {
        array.setArrayIndex(i);
        QString key = array.value(kName).toString();
        if (key.isEmpty())
            continue;
        // The dot keeps a maker preset "Soft" apart from a user's "Soft", as both live in the same
        // map.
        if (maker)
            key.prepend(QLatin1Char('.'));
        // The first one loaded wins: a repeated name in the file, or one already in memory, is
        // skipped.
        if (m_presets.contains(key))
            continue;
        if (Preset::ptr_t preset = LoadElement(array))
            m_presets.insert(key, preset);
    }
}

QString Presets::FindName(const Preset& preset) const
{
    // Defaults are recognised before the search, so they are never reported under a preset's name.
    if (preset.IsDefault())
        return QStringLiteral("Default");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = m_presets.cbegin(); it != m_presets.cend(); ++it)
        if (it.value()->IsEqual(preset))
            return it.key();
    return QStringLiteral("Custom");
}

QString Presets::NewCustomName()
{
    const QString custom = QCoreApplication::translate("DocumentFilters", "Custom");
    for (;;) {
        // The counter moves on for taken names too. With it at 1 and number 1 in use, number 2 is
        // returned and the counter stays at 3. The name is not reserved until a preset is added
        // under it.
        const QString name = QStringLiteral("%1_%2").arg(custom).arg(m_customCounter++);
        if (!Contains(name))
            return name;
    }
}

void Presets::AddPreset(const QString& key, const Preset::ptr_t& preset)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_presets.insert(key, preset);
        m_modified = true;
    }
    // Sent after the lock is released, so a slot, or a thread it waits for, can use the list. The
    // second argument is 0 for added, 1 for replaced and 2 for removed.
    emit changed(key, 0);
}

void Presets::ReplacePreset(const QString& key, const Preset::ptr_t& preset)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_presets.insert(key, preset);
        m_modified = true;
    }
    emit changed(key, 1);
}

void Presets::RemovePreset(const QString& key)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // An unknown key neither marks the list modified nor sends a signal.
        if (!m_presets.contains(key))
            return;
        m_presets.remove(key);
        m_modified = true;
    }
    emit changed(key, 2);
}

bool Presets::ReadNames(ISettings* backend, QStringList& names) const
{
    if (!backend)
        return false;
    const SettingsGroupRO root(backend, RootGroup());
    SettingsArrayRO array(root, kArray);
    const int size = array.size();
    for (const int i : storedElements(root, size)) {
        array.setArrayIndex(i);
        const QString name = array.value(kName).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    // Tells whether the array claims any elements, not whether names were found: size 3 with only
    // empty elements gives true and adds nothing.
    return size >= 1;
}

void Presets::Import(ISettings* backend, const QStringList& names, bool replace, bool deleteAllFirst)
{
    if (!backend || backend->status() != 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (deleteAllFirst) {
        for (auto it = m_presets.begin(); it != m_presets.end();) {
            // Maker presets survive; only the user's are dropped.
            if (IsMakerKey(it.key()))
                ++it;
            else
                it = m_presets.erase(it);
        }
    }
    const SettingsGroupRO root(backend, RootGroup());
    SettingsArrayRO array(root, kArray);
    for (const int i : storedElements(root, array.size())) {
        array.setArrayIndex(i);
        QString key = array.value(kName).toString();
        // The names are matched as the file has them, and no dot is added, unlike in a maker load.
        if (key.isEmpty() || !names.contains(key))
            continue;
        if (m_presets.contains(key)) {
            if (replace) {
                // Loaded over the existing values, so that arrays the element lacks keep them.
                const Preset::ptr_t existing = m_presets.value(key);
                const SettingsGroupRO data(array, kData);
                if (data.exists())
                    existing->Load(data);
                else
                    existing->Load(array);
                // The rule of LoadElement again: a preset that has become the defaults is not
                // kept.
                if (existing->IsDefault())
                    m_presets.remove(key);
                continue;
            }
            const QString base = key;
            // Each try starts from the base name: with "Warm" and "Warm1" taken the result is
            // "Warm2", not "Warm12".
            for (int n = 1; m_presets.contains(key); ++n)
                key = QStringLiteral("%1%2").arg(base).arg(n);
        }
        if (Preset::ptr_t preset = LoadElement(array))
            m_presets.insert(key, preset);
    }
    m_modified = true;
    // One signal with an empty key covers the whole import.
    emit changed(QString(), 0);
}

void Presets::Export(ISettings* backend, const QStringList& names) const
{
    if (!backend || !backend->isWritable())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SettingsGroupRW root(backend, RootGroup());
    // Done before the empty check, so exporting an empty list also clears what the target held.
    root.remove(QString());
    if (m_presets.isEmpty())
        return;
    SettingsArrayRW array(root, kArray, -1);
    int k = 0;
    for (const QString& name : names) {
        const auto it = m_presets.constFind(name);
        if (it == m_presets.cend())
            continue;
        // Advances only for names that exist: for A, an unknown name and B, the indices are 0 and
        // 1.
        array.setArrayIndex(k++);
        array.setValue(kName, name);
        it.value()->Save(array);
    }
}

Presets::Preset::ptr_t Presets::Find(const QString& key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Null for an unknown key.
    return m_presets.value(key);
}

bool Presets::Contains(const QString& key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_presets.contains(key);
}

QStringList Presets::Keys() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_presets.keys();
}

bool Presets::HasUserPresets() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = m_presets.cbegin(); it != m_presets.cend(); ++it)
        if (!IsMakerKey(it.key()))
            return true;
    return false;
}

bool Presets::IsModified() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_modified;
}

} // namespace Zenfa::Document
