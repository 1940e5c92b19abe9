#pragma once
// The process-wide cache of colour transforms, keyed by everything that defines a transform
// (the three profiles by identity, the two format words, intents and flags), so that equal
// requests share one transform. Guarded by the registry lock of ProfileRegistry.h; transforms
// are rebuilt or dropped when a registered profile is replaced.

#include "colour/ColorFormat.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"

#include <QObject>
#include <vector>

namespace Zenfa::DataStorage {

class cManagerCMM_XForm : public QObject {
    Q_OBJECT
public:
    // intent, proofing intent or flags of kDefault take the cache's default.
    static constexpr uint32_t kDefault = 0xFFFFFFFFu;

    ~cManagerCMM_XForm() override;

    // The singleton, created on the first call; null once it was destroyed at process exit.
    static cManagerCMM_XForm* instance();

    // A cached transform equal in every argument, or a new one built and cached. Null, with a
    // critical message, when the transform is not usable or a profile it needs is missing
    // (the output profile may be missing only when the input is a device link).
    Zenfa::CMM::cXForm::ptr_t GetXForm(const Zenfa::CMM::cProfile::ptr_t& input,
                                       Zenfa::CMM::cColorFormat inputFormat,
                                       const Zenfa::CMM::cProfile::ptr_t& output,
                                       Zenfa::CMM::cColorFormat outputFormat,
                                       const Zenfa::CMM::cProfile::ptr_t& proofing, uint32_t intent,
                                       uint32_t proofingIntent, uint32_t flags);

    // Cached entries (for tests and diagnostics).
    size_t size() const;

signals:
    void XFormChanged(Zenfa::CMM::cXForm::ptr_t newXForm, Zenfa::CMM::cXForm::ptr_t oldXForm);

public slots:
    void Cleanup();
    void ProfileChanged(Zenfa::CMM::cProfile::ptr_t newProfile, Zenfa::CMM::cProfile::ptr_t oldProfile);

private:
    struct Entry {
        Zenfa::CMM::cXForm::ptr_t XForm;
        Zenfa::CMM::cProfile::ptr_t Input;
        Zenfa::CMM::cColorFormat InputFormat = 0;
        Zenfa::CMM::cProfile::ptr_t Output;
        Zenfa::CMM::cColorFormat OutputFormat = 0;
        Zenfa::CMM::cProfile::ptr_t Proofing;
        // Bit 0 intent, bit 1 proofing intent, bit 2 flags: the default was applied.
        uint32_t DefaultsMask = 0;
        uint32_t Intent = 0;
        uint32_t ProofingIntent = 0;
        uint32_t Flags = 0;
    };

    cManagerCMM_XForm();
    void fnXForm_Profiles(Entry& entry, const Zenfa::CMM::cProfile::ptr_t& newProfile,
                          const Zenfa::CMM::cProfile::ptr_t& oldProfile);
    static Zenfa::CMM::cXForm::ptr_t build(const Entry& entry);

    std::vector<Entry> m_entries;
    uint32_t m_defaultIntent = 0;
    uint32_t m_defaultProofingIntent = 3;
    uint32_t m_defaultFlags = 0;
};

} // namespace Zenfa::DataStorage
