#pragma once

#include <QString>

namespace Zenfa {

// The full name of the account running the process (the author of new documents); empty when
// the account cannot be looked up or has none.
QString userFullName();

} // namespace Zenfa
