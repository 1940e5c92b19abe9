#pragma once
// The process-wide registry of named colour profiles: the built-in profiles under fixed names
// ("*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22"), the screen profile "*SCREEN0", and
// profiles loaded from files, cached by file name so that equal requests share one object.
//
// One recursive mutex (cmmRegistryLock) guards this registry and the transform cache; every
// public operation of either holds it for its whole duration, a file load or a transform build
// on a miss included, and signals are emitted while it is held.

#include "colour/cProfile.h"

#include <QObject>
#include <QString>
#include <map>
#include <mutex>

class QWidget;

namespace Zenfa::DataStorage {

// The lock of both colour registries, created once for the process.
std::recursive_mutex& cmmRegistryLock();

class cManagerCMM_Profile : public QObject {
    Q_OBJECT
public:
    ~cManagerCMM_Profile() override;

    // The singleton, created with the built-in profiles on the first call ("*CMYK" is made on the
    // first read of its entry); null once it was destroyed at process exit.
    static cManagerCMM_Profile* instance();

    // A registered name, or a file name whose profile is loaded on the first request; null for an
    // empty name, an unknown name beginning with '*', or a file that cannot be read (a failed
    // load is not remembered).
    Zenfa::CMM::cProfile::ptr_t GetProfile(const QString& name);
    // Registers or replaces a named profile; replacing by a different profile emits
    // ProfileChanged.
    void SetProfile(const char* name, const Zenfa::CMM::cProfile::ptr_t& profile);

    // "*SCREEN<n>" for the screen showing the widget (the primary screen without a widget).
    static QString ScreenProfileName(const QWidget* widget);
    // The default profile name of a colour kind (1 gray ... 5 indexed); empty for other values.
    static QString DefaultProfileName(int colorModel);

    // The screen profile is the built-in sRGB profile; no monitor profile is read.
    void UpdateScreenProfile();

    // Entries in the map, pinned ones included (for tests and diagnostics).
    size_t size() const;

signals:
    void ProfileChanged(Zenfa::CMM::cProfile::ptr_t newProfile, Zenfa::CMM::cProfile::ptr_t oldProfile);

public slots:
    void Cleanup();
    void NotifyDisplayChanged();

private:
    struct Entry {
        Zenfa::CMM::cProfile::ptr_t Profile;
        bool Pinned = false;
        // A registered profile that is costly to make is made by this on the first read of its
        // entry (the profile is null until then), so the registry's first use does not pay for it.
        Zenfa::CMM::cProfile::ptr_t (*Make)() = nullptr;
    };

    cManagerCMM_Profile();
    void registerBuiltins();
    // The entry's profile, made first when it is still to be made. Call with the lock held.
    static const Zenfa::CMM::cProfile::ptr_t& profileOf(Entry& entry);
    void dropUnreferenced();

    std::map<QString, Entry> m_profiles;
    bool m_builtinsRegistered = false;
    bool m_screenRegistered = false;
};

} // namespace Zenfa::DataStorage
