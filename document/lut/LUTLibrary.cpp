/*
 * Keeps a map from LUT file names to shared parameter records and reads the tables behind them on
 * demand. Construction lists the built-in and user folders by name only; Load later fills a record
 * from its file and hands out a copy that shares the tables. One mutex guards the map and the
 * records, and the revision rises when Insert, Add or Remove changes the map. The free functions
 * at the end go through Instance and so cope with calls during process exit.
 */
#include "document/lut/LUTLibrary.h"

#include "document/lut/LUTFile.h"
#include "frame/Locations.h"

#include <QDir>
#include <QFile>

namespace Zenfa::Document {

namespace {

const QString kFolder = QStringLiteral("LUTs");

// The name must be a single path component, because PathOf appends it to a folder; both slashes
// are refused on every platform.
bool isPlainFileName(const QString& file)
{
    return !file.isEmpty() && file != QLatin1String(".") && file != QLatin1String("..") &&
           !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'));
}

// Takes off one leading dot first: ".soft.cube" is checked as "soft.cube", while "..." leaves ".."
// and is refused.
bool isPlainName(const QString& name)
{
    return isPlainFileName(name.startsWith(QLatin1Char('.')) ? name.mid(1) : name);
}

std::atomic<bool> g_libraryGone{false};

struct LibraryHolder {
    cLUTLibrary library;
    // The body runs before the member is destroyed, so the flag is up before the map goes.
    ~LibraryHolder() { g_libraryGone = true; }
};

} // namespace

cLUTLibrary::cLUTLibrary()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Scan(true);
    Scan(false);
}

cLUTLibrary* cLUTLibrary::Instance()
{
    // Tested before the static is touched, as the holder must not be used once destroyed.
    if (g_libraryGone)
        return nullptr;
    static LibraryHolder holder;
    return g_libraryGone ? nullptr : &holder.library;
}

// Expects the caller to hold the mutex, which is not recursive. Records get only a name here; a
// null Lut marks them as not yet read.
void cLUTLibrary::Scan(bool builtIn)
{
    const QString folder = Locations::path(builtIn ? Locations::ZenfaPresets : Locations::UserPresets, kFolder);
    // Name filters match without regard to case unless asked otherwise.
    const QStringList files = QDir(folder + QLatin1Char('/'))
                                  .entryList({QStringLiteral("*.cube"), QStringLiteral("*.3dl")}, QDir::Files,
                                             QDir::Unsorted);
    for (const QString& file : files) {
        auto entry = std::make_shared<Adjustment_LUT3D::sParams>();
        entry->Name = builtIn ? QLatin1Char('.') + file : file;
        m_registry[entry->Name] = entry;
    }
}

QString cLUTLibrary::PathOf(const QString& name)
{
    if (!isPlainName(name))
        return QString();
    if (name.startsWith(QLatin1Char('.')))
        return Locations::path(Locations::ZenfaPresets, kFolder) + QLatin1Char('/') + name.mid(1);
    return Locations::path(Locations::UserPresets, kFolder) + QLatin1Char('/') + name;
}

bool cLUTLibrary::Load(Adjustment_LUT3D::sParams& params)
{
    if (params.Lut && !params.Lut->IsEmpty())
        return true;
    if (params.Name.isEmpty())
        return false;
    // Held while the file is read, so threads asking for the same LUT wait and then share one set
    // of tables.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_registry.find(params.Name);
    if (it == m_registry.end())
        return false;
    Adjustment_LUT3D::sParams& entry = *it->second;
    // A failed read still leaves tables, though empty ones, so an unmodified entry is not read
    // again on the next call.
    if (!entry.Lut || entry.Modified != 0) {
        const QString path = PathOf(entry.Name);
        if (path.isEmpty())
            entry.Lut = std::make_shared<cLUT_1D3_3D>();
        else
            readLUTFile(path, entry);
    }
    // Replaces all of params, even when the tables turn out empty and the result is false.
    params = entry;
    return params.Lut && !params.Lut->IsEmpty();
}

// Writes the file only; the registry and the revision stay as they are, so a new LUT still has to
// be registered through Insert or Add.
bool cLUTLibrary::Store(const Adjustment_LUT3D::sParams& params, bool isNew)
{
    if (params.Name.isEmpty() || !params.Lut || params.Lut->IsEmpty() || !isPlainName(params.Name))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool known = m_registry.count(params.Name) != 0;
    // A new "Warm.cube" is refused if either "Warm.cube" or the built-in ".Warm.cube" is
    // registered.
    if (isNew && (known || m_registry.count(QLatin1Char('.') + params.Name) != 0))
        return false;
    if (!isNew && !known)
        return false;
    return WriteFile(params, PathOf(params.Name));
}

bool cLUTLibrary::WriteFile(const Adjustment_LUT3D::sParams& params, const QString& path)
{
    return writeLUTFile(params, path);
}

bool cLUTLibrary::Insert(const Adjustment_LUT3D::sParams& params)
{
    if (!isPlainName(params.Name))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_registry.count(params.Name) != 0)
        return false;
    m_registry[params.Name] = std::make_shared<Adjustment_LUT3D::sParams>(params);
    ++m_revision;
    return true;
}

bool cLUTLibrary::Add(const QString& name)
{
    if (!isPlainName(name))
        return false;
    auto entry = std::make_shared<Adjustment_LUT3D::sParams>();
    entry->Name = name;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The fresh record has no tables, so the next Load reads the file. Copies handed out earlier
    // keep the old tables alive.
    m_registry[name] = entry;
    ++m_revision;
    return true;
}

bool cLUTLibrary::Remove(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || !isPlainName(name))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_registry.find(name);
    if (it == m_registry.end())
        return false;
    ++m_revision;
    m_registry.erase(it);
    const QString path = PathOf(name);
    if (QFile::exists(path))
        QFile::remove(path);
    // The result speaks of the registry entry alone.
    return true;
}

std::vector<cLUTLibrary::Entry> cLUTLibrary::Entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Entry> out;
    out.reserve(m_registry.size());
    // Does not load anything: records not yet read are copied with a null Lut.
    for (const auto& [name, params] : m_registry)
        out.emplace_back(name, *params);
    return out;
}

bool lutLibraryLoad(Adjustment_LUT3D::sParams& params)
{
    cLUTLibrary* l = cLUTLibrary::Instance();
    return l && l->Load(params);
}

bool lutLibraryStore(const Adjustment_LUT3D::sParams& params, bool isNew)
{
    cLUTLibrary* l = cLUTLibrary::Instance();
    return l && l->Store(params, isNew);
}

bool lutLibraryInsert(const Adjustment_LUT3D::sParams& params)
{
    cLUTLibrary* l = cLUTLibrary::Instance();
    return l && l->Insert(params);
}

bool lutLibraryAdd(const QString& name)
{
    cLUTLibrary* l = cLUTLibrary::Instance();
    return l && l->Add(name);
}

bool lutLibraryRemove(const QString& name)
{
    cLUTLibrary* l = cLUTLibrary::Instance();
    return l && l->Remove(name);
}

} // namespace Zenfa::Document
