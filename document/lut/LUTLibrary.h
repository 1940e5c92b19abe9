#pragma once
// The process-wide registry of LUT files: the built-in folder ("." in front of each name) and the
// user's folder, both "LUTs"; tables are read on first use and shared by everyone who loads them.

#include "document/adjustments/Adjustment_LUT3D.h"

#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Zenfa::Document {

class cLUTLibrary {
public:
    using Entry = std::pair<QString, Adjustment_LUT3D::sParams>;

    // Scans the built-in folder, then the user folder; revision 1.
    cLUTLibrary();
    cLUTLibrary(const cLUTLibrary&) = delete;
    cLUTLibrary& operator=(const cLUTLibrary&) = delete;

    // The process's library, made on the first call; null once it has been destroyed at exit.
    static cLUTLibrary* Instance();

    int Revision() const { return m_revision.load(); }
    // The file of a name, formed whether or not it exists; empty for an empty name and for one
    // that is not a plain file name (a separator, or "." or ".." once a built-in dot is taken off).
    static QString PathOf(const QString& name);
    // True when params afterwards holds non-empty tables; params that already do are left alone.
    bool Load(Adjustment_LUT3D::sParams& params);
    // Writes an edited LUT to its file; a new one may not take a registered or built-in name.
    bool Store(const Adjustment_LUT3D::sParams& params, bool isNew);
    // Writes to any path as ".cube" or ".3dl" by its ending; without the mutex.
    static bool WriteFile(const Adjustment_LUT3D::sParams& params, const QString& path);
    // Registers a copy of params (sharing its tables) under a name not yet known.
    bool Insert(const Adjustment_LUT3D::sParams& params);
    // Registers the name without tables, replacing an entry of that name.
    bool Add(const QString& name);
    // Forgets a user LUT and deletes its file; built-in LUTs stay.
    bool Remove(const QString& name);
    // Copies of the entries in name order (tables shared), taken under the mutex.
    std::vector<Entry> Entries() const;

private:
    void Scan(bool builtIn);

    std::map<QString, std::shared_ptr<Adjustment_LUT3D::sParams>> m_registry;
    mutable std::mutex m_mutex;
    std::atomic<int> m_revision{1};
};

// The wrappers answer false (or an empty result) once the library is gone.
bool lutLibraryLoad(Adjustment_LUT3D::sParams& params);
bool lutLibraryStore(const Adjustment_LUT3D::sParams& params, bool isNew);
bool lutLibraryInsert(const Adjustment_LUT3D::sParams& params);
bool lutLibraryAdd(const QString& name);
bool lutLibraryRemove(const QString& name);

} // namespace Zenfa::Document
