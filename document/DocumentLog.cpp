/*
 * Defines the lib.doc logging category and returns it through documentLog.
 */
#include "document/DocumentLog.h"

namespace Zenfa::Document {

Q_LOGGING_CATEGORY(documentLogCategory, "lib.doc")

const QLoggingCategory& documentLog()
{
    return documentLogCategory();
}

} // namespace Zenfa::Document
