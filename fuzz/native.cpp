// The native document format reading untrusted bytes: the probe, every document of the file, the
// flattened image with its thumbnail, the metadata, the image information, the thumbnail sizes and
// thumbnails of 100 and 300 pixels. Whatever the bytes, each call ends without a crash, a hang or
// an allocation near what a forged header claims.

#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "formats/native/FileFormatZenfa.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        qInstallMessageHandler(quiet);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
    application();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatZenfa format;
    if (!format.Check(&buffer))
        return 0;

    DocumentList documents;
    if (format.LoadData(&buffer, documents, nullptr)) {
        if (documents.entries.empty() || documents.current >= int(documents.entries.size()))
            abort();
        for (const DocumentListEntry& e : documents.entries)
            if (!e.document || !e.document->Root())
                abort();
    }
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    if (format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr) &&
        (preview.width() > 256 || preview.height() > 256))
        abort();
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);
    ImageInfo info;
    format.GetImageInfo(&buffer, &info);
    if (format.GetThumbnailSizes(&buffer).size() > 2)
        abort();
    for (unsigned side : {100u, 300u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    return 0;
}
