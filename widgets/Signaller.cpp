/*
 * A plain, unlocked count keeps the instance alive, so each acquire() needs one release(); a
 * release() without holders does nothing.
 */
#include "widgets/Signaller.h"

namespace Zenfa::GUI {

namespace {
Signaller* shared = nullptr;
int holders = 0;
} // namespace

Signaller* Signaller::acquire()
{
    if (!shared)
        shared = new Signaller;
    ++holders;
    return shared;
}

void Signaller::release()
{
    if (holders > 0 && --holders == 0) {
        delete shared;
        shared = nullptr;
    }
}

} // namespace Zenfa::GUI
