// vestiform-raw-roads FILE...: runs the camera RAW format's roads over each file (the probe, the
// image information, the thumbnail sizes, thumbnails of 100 and 400, the metadata, the plane with
// metadata and preview) and prints, a line a file, each road's result and the file's seconds;
// at the end the peak resident memory of this program and of the largest decoder process it
// started (one serves at a time), and their sum.

#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace {

// The peak resident kilobytes of a process, from its status; 0 when it is gone.
long peakKilobytes(const QString& pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The live child processes of every thread of this program.
QStringList children()
{
    QStringList pids;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& pid : file.readAll().split(' '))
                if (!pid.trimmed().isEmpty())
                    pids << QString::fromLatin1(pid.trimmed());
    }
    return pids;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    using Zenfa::Document::FileFormat::FileFormatLibRaw;
    long decoders = 0;
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("%s: cannot be read\n", argv[i]);
            continue;
        }
        const QByteArray bytes = file.readAll();
        QStringList results;
        const auto start = std::chrono::steady_clock::now();
        auto run = [&](const char* name, auto&& road) {
            FileFormatLibRaw format;
            QBuffer buffer;
            buffer.setData(bytes);
            const bool ok = road(format, buffer);
            results << QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                   ok ? QStringLiteral("ok") : format.GetLastError());
        };
        run("check", [](FileFormatLibRaw& f, QBuffer& b) { return f.Check(&b); });
        run("info", [](FileFormatLibRaw& f, QBuffer& b) { return f.GetImageInfo(&b, nullptr); });
        run("sizes", [](FileFormatLibRaw& f, QBuffer& b) { return !f.GetThumbnailSizes(&b).isEmpty(); });
        for (uint32_t side : {100u, 400u})
            run(side == 100 ? "thumb100" : "thumb400", [side](FileFormatLibRaw& f, QBuffer& b) {
                QImage image;
                return f.LoadThumbnail(&b, &image, side, nullptr);
            });
        run("meta", [](FileFormatLibRaw& f, QBuffer& b) {
            Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
            return f.LoadMetaInfo(&b, metadata);
        });
        run("plane", [](FileFormatLibRaw& f, QBuffer& b) {
            Zenfa::DataStorage::PixelPlane plane;
            Zenfa::CMM::cProfile::ptr_t profile;
            Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
            QImage preview;
            return f.LoadPlane(&b, plane, profile, metadata, &preview, nullptr);
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.2f s: %s\n", argv[i], seconds, qPrintable(results.join(QStringLiteral(", "))));
        for (const QString& pid : children())
            decoders = std::max(decoders, peakKilobytes(pid));
    }
    // The decoders that ended (a crash, a limit) and were collected.
    rusage ended{};
    getrusage(RUSAGE_CHILDREN, &ended);
    decoders = std::max(decoders, long(ended.ru_maxrss));
    long own = peakKilobytes(QStringLiteral("self"));
    std::printf("peak resident: program %ld MB, decoder %ld MB, together %ld MB\n", own / 1024,
                decoders / 1024, (own + decoders) / 1024);
    return 0;
}
