#pragma once
// The logging category "lib.ds" of the storage layer and the pixel operators.

#include <QLoggingCategory>

namespace Zenfa::DataStorage {
Q_DECLARE_LOGGING_CATEGORY(dataStorageLog)
} // namespace Zenfa::DataStorage
