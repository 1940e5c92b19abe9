#pragma once
// The logging category of the document model.

#include <QLoggingCategory>

namespace Zenfa::Document {

const QLoggingCategory& documentLog();

} // namespace Zenfa::Document
