// Generates the built-in texture archive "TextureLibrary.zip": a few dozen seamless textures
// made procedurally, in folders, written in the archive form the texture archive reader takes.
//
//   vestiform-texturelib OUTPUT [SIZE]
//
// SIZE is the side of every texture in pixels (default 512). The output is the same on every run.

#include "TexturePatterns.h"
#include "ZipWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <exception>

namespace {

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(90);
    if (!writer.write(image))
        throw std::runtime_error(QStringLiteral("cannot encode %1: %2")
                                     .arg(QLatin1String(format), writer.errorString())
                                     .toStdString());
    return bytes;
}

int run(const QString& output, int size)
{
    ZipWriter zip;
    QSet<QByteArray> folders;
    for (const TextureSpec& spec : textureCatalogue()) {
        const QByteArray folder = QByteArray(spec.folder) + '/';
        // The reader files an entry under a folder only when the folder's own entry came first.
        if (!folders.contains(folder)) {
            zip.addFolder(folder);
            folders.insert(folder);
        }
        const QImage image = spec.make(size);
        zip.addFile(folder + spec.name + '.' + spec.format, encode(image, spec.format), spec.deflate);
    }

    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "vestiform-texturelib: cannot write %s: %s\n", qPrintable(output),
                     qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray archive = zip.finish();
    if (file.write(archive) != archive.size() || !file.commit()) {
        std::fprintf(stderr, "vestiform-texturelib: cannot write %s: %s\n", qPrintable(output),
                     qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%s: %d textures in %d folders, %lld bytes\n", qPrintable(output),
                int(textureCatalogue().size()), int(folders.size()), static_cast<long long>(archive.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The image writers are plug-ins; the application object sets up their search path.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: vestiform-texturelib OUTPUT [SIZE]\n");
        return 2;
    }
    int size = 512;
    if (args.size() == 3) {
        bool ok = false;
        size = args[2].toInt(&ok);
        if (!ok || size < 16 || size > 4096) {
            std::fprintf(stderr, "vestiform-texturelib: SIZE must be 16 to 4096\n");
            return 2;
        }
    }
    try {
        return run(args[1], size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vestiform-texturelib: %s\n", e.what());
        return 1;
    }
}
