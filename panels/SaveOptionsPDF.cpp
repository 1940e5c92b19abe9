/*
 * Makes an empty widget whose constructor has the record update its lost features; a null record
 * is accepted and skipped.
 */
#include "panels/SaveOptionsPDF.h"

#include "formats/pdf/FileSaveOptionsPDF.h"

namespace Zenfa::Document::FileFormat {

SaveOptionsPDF::SaveOptionsPDF(FileSaveOptionsPDF* record) : QWidget(nullptr), m_record(record)
{
    if (m_record)
        m_record->UpdateLostFeatures();
}

SaveOptionsPDF::~SaveOptionsPDF() = default;

} // namespace Zenfa::Document::FileFormat
