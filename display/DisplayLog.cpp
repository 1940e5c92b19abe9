/*
 * Defines the "lib.dv" logging category and hands out a reference.
 */
#include "display/DisplayLog.h"

namespace Zenfa::GPU {

Q_LOGGING_CATEGORY(dataViewLogCategory, "lib.dv")

const QLoggingCategory& dataViewLog()
{
    return dataViewLogCategory();
}

} // namespace Zenfa::GPU
