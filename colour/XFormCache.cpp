/*
 * Answers requests for colour transforms from a list of earlier ones. GetXForm resolves defaults
 * into a key, searches the list, and on a miss builds the transform and stores it if it is usable.
 * When the profile registry reports a replaced profile, ProfileChanged updates the entries that
 * use it, announces the new transforms and then sweeps out what nobody else holds. The list is
 * read and changed under the recursive registry lock, while the creation of the singleton has a
 * mutex of its own.
 */
#include "colour/XFormCache.h"

#include "colour/CmmLog.h"
#include "colour/ProfileRegistry.h"

#include <QMetaType>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace Zenfa::DataStorage {

using Zenfa::CMM::cColorFormat;
using Zenfa::CMM::cProfile;
using Zenfa::CMM::cXForm;

namespace {

// Transforms kept before unreferenced ones are dropped.
constexpr size_t kXFormCacheLimit = 51;

std::mutex& creationMutex()
{
    static std::mutex m;
    return m;
}
std::atomic<cManagerCMM_XForm*> g_instance{nullptr};
std::atomic<bool> g_destroyed{false};

void destroyInstance()
{
    // Set before the pointer goes to null: a call to instance() that finds the pointer gone then
    // finds this flag too, and returns null instead of creating a second manager.
    g_destroyed.store(true);
    delete g_instance.exchange(nullptr);
}

bool isDeviceLink(const cProfile& profile)
{
    return profile.deviceClass() == Zenfa::CMM::iccSignature("link");
}

} // namespace

cManagerCMM_XForm::cManagerCMM_XForm()
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // Qt must know the handle type by name to carry XFormChanged through a queued connection to
    // another thread.
    if (QMetaType::type("Zenfa::CMM::cXForm::ptr_t") == QMetaType::UnknownType)
        qRegisterMetaType<cXForm::ptr_t>("Zenfa::CMM::cXForm::ptr_t");
    if (cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance())
        connect(profiles, &cManagerCMM_Profile::ProfileChanged, this, &cManagerCMM_XForm::ProfileChanged);
}

cManagerCMM_XForm::~cManagerCMM_XForm()
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    m_entries.clear();
}

cManagerCMM_XForm* cManagerCMM_XForm::instance()
{
    cManagerCMM_XForm* self = g_instance.load();
    if (self)
        return self;
    std::lock_guard<std::mutex> guard(creationMutex());
    if (g_destroyed.load())
        return nullptr;
    // Another thread may have created the manager while this one waited for the mutex, so the
    // pointer is read again.
    self = g_instance.load();
    if (!self) {
        self = new cManagerCMM_XForm;
        g_instance.store(self);
        std::atexit(destroyInstance);
    }
    return self;
}

cXForm::ptr_t cManagerCMM_XForm::build(const Entry& e)
{
    return cXForm::ptr_t(new cXForm(e.Input.get(), e.InputFormat, e.Output.get(), e.OutputFormat,
                                    int32_t(e.Intent), e.Flags, e.Proofing.get(), int32_t(e.ProofingIntent)));
}

cXForm::ptr_t cManagerCMM_XForm::GetXForm(const cProfile::ptr_t& input, cColorFormat inputFormat,
                                          const cProfile::ptr_t& output, cColorFormat outputFormat,
                                          const cProfile::ptr_t& proofing, uint32_t intent,
                                          uint32_t proofingIntent, uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    Entry key;
    key.Input = input;
    key.InputFormat = inputFormat;
    key.Output = output;
    key.OutputFormat = outputFormat;
    key.Proofing = proofing;
    key.Intent = intent;
    key.ProofingIntent = proofingIntent;
    key.Flags = flags;
    // A default and the same value given outright are kept apart: with a default intent of 0,
    // kDefault gives mask 1 and an explicit 0 gives mask 0, so they become two entries.
    if (intent == kDefault) {
        key.Intent = m_defaultIntent;
        key.DefaultsMask |= 1;
    }
    // Without a proofing profile the requested proofing intent is replaced by the default:
    // requests with 0 and 1 both end up as 3 with mask value 2 and share one entry.
    if (proofingIntent == kDefault || !proofing) {
        key.ProofingIntent = m_defaultProofingIntent;
        key.DefaultsMask |= 2;
    }
    if (flags == kDefault) {
        key.Flags = m_defaultFlags;
        key.DefaultsMask |= 4;
    }

    for (const Entry& e : m_entries) {
        if (e.Input == key.Input && e.InputFormat == key.InputFormat && e.Output == key.Output &&
            e.OutputFormat == key.OutputFormat && e.DefaultsMask == key.DefaultsMask &&
            e.Intent == key.Intent && e.Flags == key.Flags && e.Proofing == key.Proofing &&
            (!key.Proofing || e.ProofingIntent == key.ProofingIntent))
            return e.XForm;
    }

    // The transform's constructor treats missing profiles as a caller error that ends the
    // process; here they come from documents and files, so they are refused instead.
    if (!input) {
        VF_CMM_CRITICAL() << "Input profile cannot be nullptr!\n";
        return nullptr;
    }
    if (!output && !isDeviceLink(*input)) {
        VF_CMM_CRITICAL() << "Output profile cannot be null!\n";
        return nullptr;
    }

    key.XForm = build(key);
    // An unusable transform is not stored, so repeating the request builds it again.
    if (!key.XForm->IsValid())
        return nullptr;
    // A threshold for sweeping, not a hard limit: if all 51 transforms are still held elsewhere,
    // the list grows to 52.
    if (m_entries.size() >= kXFormCacheLimit)
        Cleanup();
    m_entries.push_back(key);
    return key.XForm;
}

void cManagerCMM_XForm::Cleanup()
{
    // GetXForm and ProfileChanged call this with the lock already held, which works because it is
    // recursive. GetXForm needs the same lock, so no entry is handed out between the count test
    // and the removal.
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    // The cache's own handle is the only reference when the count is below 2.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& e) { return !e.XForm || e.XForm->refCount() < 2; }),
                    m_entries.end());
}

size_t cManagerCMM_XForm::size() const
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    return m_entries.size();
}

void cManagerCMM_XForm::ProfileChanged(cProfile::ptr_t newProfile, cProfile::ptr_t oldProfile)
{
    std::lock_guard<std::recursive_mutex> locker(cmmRegistryLock());
    for (Entry& e : m_entries)
        fnXForm_Profiles(e, newProfile, oldProfile);
    // Removal waits until the loop is over, since erasing would upset the iteration. A rebuilt
    // transform goes as well, unless someone has taken a handle to it by now.
    Cleanup();
}

void cManagerCMM_XForm::fnXForm_Profiles(Entry& entry, const cProfile::ptr_t& newProfile,
                                         const cProfile::ptr_t& oldProfile)
{
    if (!newProfile) {
        const cXForm::ptr_t previous = std::exchange(entry.XForm, cXForm::ptr_t());
        emit XFormChanged(nullptr, previous);
        return;
    }
    // Empty slots would compare equal to a null old profile and be dereferenced in the loop below,
    // so an entry with one is left as it is.
    if (!oldProfile) {
        const char* message = !entry.Input      ? "fnXForm_Profiles: input profile is null\n"
                              : !entry.Output   ? "fnXForm_Profiles: output profile is null\n"
                              : !entry.Proofing ? "fnXForm_Profiles: proofing profile is null\n"
                                                : nullptr;
        if (message) {
            VF_CMM_CRITICAL() << message;
            return;
        }
    }

    cProfile::ptr_t* parts[3] = {&entry.Input, &entry.Output, &entry.Proofing};
    bool any = false, compatible = true;
    // One profile can fill several slots, so all are judged before one is changed. The format
    // words of the entry stay as they are; only a profile of the same colour space and class can
    // take over.
    for (cProfile::ptr_t* slot : parts) {
        if (*slot != oldProfile)
            continue;
        any = true;
        const cProfile& replaced = **slot;
        if (replaced.colorSpace() != newProfile->colorSpace() ||
            replaced.deviceClass() != newProfile->deviceClass())
            compatible = false;
    }
    if (!any)
        return;

    // Keeps the old transform alive until the signal has been sent, since the entry drops its
    // handle first.
    const cXForm::ptr_t previous = entry.XForm;
    if (!compatible) {
        entry.XForm.reset();
        emit XFormChanged(nullptr, previous);
        return;
    }
    for (cProfile::ptr_t* slot : parts)
        if (*slot == oldProfile)
            *slot = newProfile;
    entry.XForm = build(entry);
    emit XFormChanged(entry.XForm, previous);
}

} // namespace Zenfa::DataStorage
