/*
 * Runs pixels through a borrowed transform with a formatter pair chosen at run time, and releases
 * the base class's held transform.
 */
#include "colour/cProcessing.h"

namespace Zenfa::CMM {

cProcessing::~cProcessing()
{
    m_heldXForm.reset();
}

cInternalProcessing::cInternalProcessing(const cXForm* transform, cColorFormat inputFormat,
                                         cColorFormat outputFormat)
{
    // The base constructor accepts just an owned transform, so the borrowed pointer is set here;
    // transform() prefers it.
    m_xform = transform;
    sInputConv::SetFormat(inputFormat);
    sOutputConv::SetFormat(outputFormat);
}

void cInternalProcessing::Process(const void* source, void* destination, int32_t count) const
{
    const cXForm* xform = transform();
    if (!xform || !xform->IsValid())
        return;
    tDynamicProcessor::Process(static_cast<const uint8_t*>(source), static_cast<uint8_t*>(destination), count,
                               [xform](const uint16_t* in, uint16_t* out) { xform->evaluate16(in, out); });
}

} // namespace Zenfa::CMM
