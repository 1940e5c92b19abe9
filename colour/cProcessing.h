#pragma once
// Pixel-conversion processors: the reference-counted base that every processor of the colour
// engine derives from, and the engine's own one-pixel processor built on the run-time
// formatter pair.

#include "colour/Processing.h"
#include "colour/cXForm.h"
#include "frame/RefCounted.h"

#include <cstdint>

namespace Zenfa::CMM {

class cProcessing : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<cProcessing>;

    ~cProcessing() override;
    // Converts count pixels. Keeps all per-pixel state local, so one processor may serve several
    // threads at once.
    virtual void Process(const void* source, void* destination, int32_t count) const = 0;

    // The borrowed transform when set, else the held one.
    const cXForm* transform() const { return m_xform ? m_xform : m_heldXForm.get(); }

protected:
    cProcessing() = default;
    explicit cProcessing(cXForm::ptr_t held) : m_heldXForm(std::move(held)) {}

    const cXForm* m_xform = nullptr; // borrowed (the one-pixel processor only)
    cXForm::ptr_t m_heldXForm;       // owned
};

// Unpacks each pixel into the internal pixel, evaluates the borrowed transform and packs the
// result. The transform must outlive the processor and be valid; a processor over an invalid
// transform, or over words without a formatter, leaves the destination as it was.
class cInternalProcessing : public cProcessing, public tDynamicProcessor<sInputConv, sOutputConv> {
public:
    cInternalProcessing(const cXForm* transform, cColorFormat inputFormat, cColorFormat outputFormat);
    void Process(const void* source, void* destination, int32_t count) const override;
};

} // namespace Zenfa::CMM
