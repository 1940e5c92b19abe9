#include "colour/CmmLog.h"

namespace Zenfa::CMM {

const QLoggingCategory& cmmLog()
{
    // A function-local static is initialised once even when first calls race.
    static const QLoggingCategory category("lib.cmm");
    return category;
}

} // namespace Zenfa::CMM
