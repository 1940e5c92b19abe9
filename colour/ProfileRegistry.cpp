/*
 * Holds the shared colour profiles by name: built-in ones under names starting with an asterisk,
 * and ones loaded from files on demand. instance() creates the registry, fills in the built-ins
 * and, on its first call from the main thread, sets the screen profile. Work on the map happens
 * under one recursive lock, because these methods call each other while holding it. Pinned entries
 * stay for good; file profiles can be dropped once nobody else refers to them.
 */
#include "colour/ProfileRegistry.h"

#include "colour/BuiltinProfiles.h"
#include "colour/CmmLog.h"
#include "colour/cCurve.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaType>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <utility>

namespace Zenfa::DataStorage {

using Zenfa::CMM::cProfile;

std::recursive_mutex& cmmRegistryLock()
{
    // Never destroyed: registries destroyed at exit still lock it.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

namespace {

// Profiles kept from files before unreferenced ones are dropped.
constexpr size_t kProfileCacheLimit = 101;

std::mutex& creationMutex()
{
    static std::mutex m;
    return m;
}
std::atomic<cManagerCMM_Profile*> g_instance{nullptr};
// Once set, instance() returns null instead of creating a second registry during exit.
std::atomic<bool> g_destroyed{false};

void destroyInstance()
{
    g_destroyed.store(true);
    // The exchange empties the pointer before the destructor runs, so code called from there finds
    // no half-destroyed registry.
    delete g_instance.exchange(nullptr);
}

template <class T> void registerMetaTypeOnce(const char* name)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, and the answer is
    // false.
    return app && QThread::currentThread() == app->thread();
}

} // namespace

cManagerCMM_Profile::cManagerCMM_Profile() = default;

cManagerCMM_Profile::~cManagerCMM_Profile() = default;

cManagerCMM_Profile* cManagerCMM_Profile::instance()
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    cManagerCMM_Profile* self = g_instance.load();
    if (!self) {
        std::lock_guard<std::mutex> guard(creationMutex());
        if (g_destroyed.load())
            return nullptr;
        self = g_instance.load();
        if (!self) {
            self = new cManagerCMM_Profile;
            g_instance.store(self);
            std::atexit(destroyInstance);
        }
    }
    if (!self->m_builtinsRegistered) {
        // Set before the call, so that a nested instance() on this thread does not register the
        // built-ins again.
        self->m_builtinsRegistered = true;
        self->registerBuiltins();
    }
    // Calls from other threads skip this step and leave it to the first call on the main thread.
    if (!self->m_screenRegistered && onMainThread()) {
        self->m_screenRegistered = true;
        self->UpdateScreenProfile();
    }
    return self;
}

void cManagerCMM_Profile::registerBuiltins()
{
    registerMetaTypeOnce<Zenfa::CMM::sCIELab>("Zenfa::CMM::sCIELab");
    // Qt needs the handle type registered to carry it through queued signal connections.
    registerMetaTypeOnce<cProfile::ptr_t>("Zenfa::CMM::cProfile::ptr_t");

    using namespace Zenfa::CMM;
    SetProfile("*sRGB", makeSrgbProfile());
    SetProfile("*XYZ", makeXyzIdentityProfile());
    // The printer profile is generated from its ink model, which takes longer than all the other
    // built-ins together; nothing may notice when that happens, so it waits for its first reader.
    m_profiles.emplace(QStringLiteral("*CMYK"), Entry{nullptr, true, &makeCmykProfile});
    sCIExyY d50;
    xyzToxyY(kD50White, d50);
    SetProfile("*Lab", makeLabIdentityProfile(&d50));
    sCIExyY d65;
    if (WhitePointFromTemp(d65, 6504))
        SetProfile("*LabD65", makeLabIdentityProfile(&d65));
    else
        SetProfile("*LabD65", nullptr);
    cCurve gamma;
    const float exponent[1] = {2.0f};
    makeParametricCurve(gamma, 256, 1, exponent);
    SetProfile("*Gray22", makeGrayProfile(&d50, &gamma));
}

cProfile::ptr_t cManagerCMM_Profile::GetProfile(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // A hit may still have to make its profile, which is why it goes through profileOf.
    const auto found = m_profiles.find(name);
    if (found != m_profiles.end())
        return profileOf(found->second);

    // Names with an asterisk never reach the file loader.
    if (name.startsWith(QLatin1Char('*'))) {
        // Every screen number other than 0, and the bare "*SCREEN", stand for the first screen.
        if (name.contains(QLatin1String("*SCREEN")) && (name.size() <= 7 || name.at(7) != QLatin1Char('0')))
            return GetProfile(QStringLiteral("*SCREEN0"));
        // "*SCREEN0" itself also ends here as long as no screen profile has been set.
        VF_CMM_CRITICAL() << "Constant profile " << name << " not found\n";
        return nullptr;
    }

    // Loading under the lock keeps two threads from loading the same file twice. A failed load is
    // not stored, so the next request tries again.
    cProfile::ptr_t profile(new cProfile);
    if (!profile->LoadFromFile(name))
        return nullptr;
    // The limit is soft: built-ins count towards it, and if every entry is pinned or in use the
    // map simply grows.
    if (m_profiles.size() >= kProfileCacheLimit)
        dropUnreferenced();
    m_profiles.emplace(name, Entry{profile, false});
    return profile;
}

void cManagerCMM_Profile::SetProfile(const char* name, const cProfile::ptr_t& profile)
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    const QString key = QString::fromUtf8(name);
    const auto found = m_profiles.find(key);
    // A new name is stored without a signal, since no earlier profile is being replaced.
    if (found == m_profiles.end()) {
        m_profiles.emplace(key, Entry{profile, true});
        return;
    }
    // A replaced profile still to be made is made first: listeners get it as the old profile.
    if (profileOf(found->second) == profile)
        return;
    // This copy keeps the old profile alive until the listeners have seen it.
    const cProfile::ptr_t old = found->second.Profile;
    found->second.Profile = profile;
    // A name first loaded from a file becomes permanent once it is set explicitly.
    found->second.Pinned = true;
    // Directly connected listeners run while the lock is held; being recursive, it lets them call
    // the registry from this thread.
    emit ProfileChanged(profile, old);
}

// Returns a reference into the map entry, so the caller must hold the lock and copy the handle
// before releasing it.
const cProfile::ptr_t& cManagerCMM_Profile::profileOf(Entry& entry)
{
    if (entry.Make) {
        // Cleared before the call, so that a maker reading the registry cannot make it twice.
        const auto make = std::exchange(entry.Make, nullptr);
        entry.Profile = make();
    }
    return entry.Profile;
}

// Callers must hold the registry lock.
void cManagerCMM_Profile::dropUnreferenced()
{
    // The map's own handle is the only reference when the count is below 2.
    for (auto it = m_profiles.begin(); it != m_profiles.end();) {
        const Entry& e = it->second;
        if (!e.Pinned && (!e.Profile || e.Profile->refCount() < 2))
            it = m_profiles.erase(it);
        else
            ++it;
    }
}

void cManagerCMM_Profile::Cleanup()
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // Runs whatever the map's size, unlike the call in GetProfile.
    dropUnreferenced();
}

void cManagerCMM_Profile::NotifyDisplayChanged()
{
    UpdateScreenProfile();
}

void cManagerCMM_Profile::UpdateScreenProfile()
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // The first call adds the entry. Later ones pass the same profile unless "*sRGB" or the screen
    // entry was replaced, and SetProfile then returns without a signal.
    SetProfile("*SCREEN0", GetProfile(QStringLiteral("*sRGB")));
}

size_t cManagerCMM_Profile::size() const
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // Includes built-ins that have not been made yet.
    return m_profiles.size();
}

QString cManagerCMM_Profile::ScreenProfileName(const QWidget* widget)
{
    int screen = 0;
    // Screens exist only under a GUI application; any other kind gets screen 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* shown = widget ? widget->screen() : QGuiApplication::primaryScreen();
        screen = screens.indexOf(shown);
    }
    // A screen missing from the list has index -1 and counts as 0. The second screen gives
    // "*SCREEN1", which GetProfile resolves to "*SCREEN0" if it has no entry of its own.
    return QStringLiteral("*SCREEN%1").arg(screen < 0 ? 0 : screen);
}

QString cManagerCMM_Profile::DefaultProfileName(int colorModel)
{
    switch (colorModel) {
    case 1:
        return QStringLiteral("*Gray22");
    case 2:
    case 5:
        return QStringLiteral("*sRGB");
    case 3:
        return QStringLiteral("*CMYK");
    case 4:
        return QStringLiteral("*Lab");
    default:
        // The empty name makes GetProfile return null without a message.
        return QString();
    }
}

} // namespace Zenfa::DataStorage
