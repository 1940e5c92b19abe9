/*
 * Recognises PDF files and writes an image as a single page, while loading is refused. Save gets
 * the resolution from SaveResolution and then drives a PDF::DocumentWriter through a fixed order
 * of calls, from the document info over the page and its image to the trailer. LoadPlane returns
 * false for every input and differs only in the error it leaves.
 */
#include "formats/pdf/FileFormatPDF.h"

#include "document/MetaData.h"
#include "formats/FileFormatHelpers.h"
#include "formats/pdf/FileSaveOptionsPDF.h"
#include "formats/pdf/PdfDocumentWriter.h"
#include "pixels/PixelPlane.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

QByteArray FileFormatPDF::GetFilterString()
{
    return QByteArrayLiteral("Portable Document Format (*.pdf)");
}

bool FileFormatPDF::Check(QIODevice* device)
{
    return ProbeSignature(device, QByteArrayLiteral("%PDF-"), false);
}

bool FileFormatPDF::LoadPlane(QIODevice* device, PixelPlane&, Zenfa::CMM::cProfile::ptr_t&,
                              Zenfa::Document::MetaData::ptr_t&, QImage*, ProgressData*)
{
    if (!Check(device))
        return false;
    m_lastError = QStringLiteral("Unsupported loading");
    return false;
}

FileSaveOptionsPtr FileFormatPDF::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(new FileSaveOptionsPDF(this, r.colorModel, r.dataType, r.size, r.available,
                                                     r.lost, r.settingsGroup, r.withWidget));
}

double FileFormatPDF::SaveResolution(Zenfa::Document::MetaData* metadata)
{
    double dpi = double(ScreenResolution());
    if (!metadata || !metadata->HasSection("/STD"))
        return dpi;
    const auto& section = metadata->FindSection("/STD");
    if (!section)
        return dpi;
    // Both entries must be present: a resolution without its unit is ignored and the screen
    // resolution stands. If a key occurs more than once, the last one counts.
    QVariant x, unit;
    for (const auto& entry : section->Entries()) {
        if (entry.key.compare("XResolution", Qt::CaseInsensitive) == 0)
            x = entry.value;
        else if (entry.key.compare("ResolutionUnit", Qt::CaseInsensitive) == 0)
            unit = entry.value;
    }
    if (!x.isValid() || !unit.isValid())
        return dpi;
    dpi = x.toDouble();
    // Dots per centimetre become dots per inch: 118 gives 118 * 2.54 = 299.72. With any other unit
    // the number is taken as it is.
    if (unit.toInt() == 3)
        dpi *= 2.54;
    return dpi;
}

bool FileFormatPDF::Save(FileSaveOptionsPtr& options, ProgressData*)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        // Raised inside Guarded, so missing options or a missing device take the same way out as
        // errors from the writer.
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const PixelPlane& image = options->plane;
        Zenfa::Document::MetaData* metadata = options->metadata.get();
        const double dpi = SaveResolution(metadata);
        PDF::DocumentWriter writer(options->device);
        writer.SetInfo(metadata);
        writer.BeginPage(image.width(), image.height());
        writer.SetUserUnit(dpi);
        writer.AddImage(image, 0, 0);
        writer.EndPage();
        // Finishing here, not in the destructor, lets a failed trailer reach the result.
        writer.Finish();
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
