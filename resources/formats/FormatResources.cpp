#include "resources/formats/FormatResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the bundle's registration function, which must stay in the global
// namespace.
static void registerBundle()
{
    Q_INIT_RESOURCE(formats);
}

namespace Zenfa {

void registerFormatResources()
{
    static std::once_flag once;
    std::call_once(once, registerBundle);
}

} // namespace Zenfa
