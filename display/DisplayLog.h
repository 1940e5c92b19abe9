#pragma once
// The logging category of the image display.

#include <QLoggingCategory>

namespace Zenfa::GPU {

// "lib.dv"; created on first use, safe from any thread.
const QLoggingCategory& dataViewLog();

} // namespace Zenfa::GPU
