/*
 * Writes element type codes that match no operator instantiation to the log as critical messages,
 * then returns normally to the caller.
 */
#include "pixels/ProcessingFactory.h"

#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"

namespace Zenfa::DataStorage {

void logUnsupportedTypes(int a, int b)
{
    qCCritical(dataStorageLog, "( %d, %d ) unsupported parameters type\n", a, b);
}

void logUnsupportedTypes(int a, int b, int c)
{
    qCCritical(dataStorageLog, "( %d, %d, %d ) unsupported parameters type\n", a, b, c);
}

} // namespace Zenfa::DataStorage
