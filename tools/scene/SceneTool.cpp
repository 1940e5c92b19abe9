/*
 * Parses the command line and either draws the sample scene into a folder or joins two existing
 * pictures into one file. Arguments are checked before anything is drawn, and files are written
 * last. The helpers print their own errors to the error stream, so their callers only pass on an
 * exit status; the paths written go to standard output once the work has succeeded.
 */
#include "tools/scene/SceneTool.h"

#include "tools/scene/SceneDraw.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace {

const char kUsage[] =
    "usage: vestiform-scene [--size WxH] [--kind cloth|sphere|both] [--depth 8|16] [--gray] FOLDER\n"
    "       vestiform-scene --side-by-side BEFORE AFTER OUT\n";

// Returns the exit status as well, so a caller can report and leave in one statement.
int usageError(const QString& text)
{
    std::fprintf(stderr, "vestiform-scene: %s\n%s", qPrintable(text), kUsage);
    return 2;
}

// Accepts two integers around a lowercase x: "1200x800" gives 1200 and 800, while "1200" and
// "1x2x3" fail. The outputs change only on success. Zero and negative numbers pass here and are
// caught by the range check in sceneToolMain.
bool parseSize(const QString& text, int& width, int& height)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (!okW || !okH)
        return false;
    width = w;
    height = h;
    return true;
}

bool writePng(const QImage& image, const QString& path)
{
    // The data goes to a temporary file that replaces the target only on commit, so a failed write
    // leaves an existing picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "vestiform-scene: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    QImageWriter writer(&file, "png");
    // The commit must follow a successful write. If the commit is what failed, the writer has no
    // error of its own and the file's message is shown instead.
    if (!writer.write(image) || !file.commit()) {
        std::fprintf(stderr, "vestiform-scene: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                             : file.errorString()));
        return false;
    }
    return true;
}

// The pictures come from other programs: their size is checked before any pixel is decoded.
QImage readBounded(const QString& path)
{
    QImageReader reader(path);
    // This asks for the size without decoding the pixels. A format that cannot tell its size gives
    // an invalid one and is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kSceneMaxSide || size.height() > kSceneMaxSide ||
        qint64(size.width()) * size.height() > kSceneMaxPixels) {
        std::fprintf(stderr, "vestiform-scene: %s: %s\n", qPrintable(path),
                     size.isValid()
                         ? "the picture is too large"
                         : qPrintable(QStringLiteral("cannot read the picture: ") + reader.errorString()));
        return {};
    }
    // A picture with an acceptable header may still be damaged further on.
    QImage image = reader.read();
    if (image.isNull())
        std::fprintf(stderr, "vestiform-scene: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(reader.errorString()));
    return image;
}

int sideBySideMain(const QStringList& args)
{
    // The option itself is still args[0], hence four entries and paths from index 1.
    if (args.size() != 4)
        return usageError(QStringLiteral("--side-by-side takes BEFORE AFTER OUT"));
    const QImage before = readBounded(args[1]);
    // The second picture is read only if the first was, so a null result here stands for either
    // failure, already reported.
    const QImage after = before.isNull() ? QImage() : readBounded(args[2]);
    if (after.isNull())
        return 1;
    const QImage joined = sideBySide(before, after);
    if (joined.isNull()) {
        std::fprintf(stderr, "vestiform-scene: the pictures are too large to join\n");
        return 1;
    }
    if (!writePng(joined, args[3]))
        return 1;
    std::printf("%s\n", qPrintable(args[3]));
    return 0;
}

} // namespace

int sceneToolMain(const QStringList& args)
{
    // Recognized only as the first argument; anywhere else it ends as an unknown option.
    if (!args.isEmpty() && args[0] == QLatin1String("--side-by-side"))
        return sideBySideMain(args);

    SceneOptions options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--size")) {
            // The test for a value comes first, so the index never moves past the end. The next
            // argument is taken as the value even if it begins with dashes.
            if (!hasValue || !parseSize(args[++i], options.width, options.height))
                return usageError(QStringLiteral("--size takes WxH"));
        } else if (a == QLatin1String("--kind")) {
            // A missing value becomes an empty string, which matches no kind and ends in the usage
            // error below.
            const QString kind = hasValue ? args[++i] : QString();
            if (kind == QLatin1String("cloth"))
                options.kind = SceneKind::Cloth;
            else if (kind == QLatin1String("sphere"))
                options.kind = SceneKind::Sphere;
            else if (kind == QLatin1String("both"))
                options.kind = SceneKind::Both;
            else
                return usageError(QStringLiteral("--kind takes cloth, sphere or both"));
        } else if (a == QLatin1String("--depth")) {
            const QString depth = hasValue ? args[++i] : QString();
            if (depth == QLatin1String("8"))
                options.depth = 8;
            else if (depth == QLatin1String("16"))
                options.depth = 16;
            else
                return usageError(QStringLiteral("--depth takes 8 or 16"));
        } else if (a == QLatin1String("--gray")) {
            options.gray = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Only a double dash marks an option; a name with a single dash is taken as the
            // folder.
            return usageError(QStringLiteral("unknown option %1").arg(a));
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usageError(QStringLiteral("one output folder only"));
        }
    }
    if (folder.isEmpty())
        return usageError(QStringLiteral("no output folder"));
    // drawScene applies the same limits but can only answer with null images. Checking here gives
    // a proper message and leaves lack of memory as the reason for a null scene below.
    if (options.width < kSceneMinSide || options.height < kSceneMinSide || options.width > kSceneMaxSide ||
        options.height > kSceneMaxSide || qint64(options.width) * options.height > kSceneMaxPixels)
        return usageError(QStringLiteral("the size must be between %1 and %2 pixels a side, at most %3 "
                                         "pixels in all")
                              .arg(kSceneMinSide)
                              .arg(kSceneMaxSide)
                              .arg(kSceneMaxPixels));

    const SceneImages images = drawScene(options);
    if (images.scene.isNull()) {
        std::fprintf(stderr, "vestiform-scene: not enough memory for the scene\n");
        return 1;
    }
    // An existing folder counts as success. It is created after drawing, so a failed drawing
    // leaves no empty folder behind.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "vestiform-scene: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    const QString scenePath = QDir(folder).filePath(QStringLiteral("scene.png"));
    const QString maskPath = QDir(folder).filePath(QStringLiteral("mask.png"));
    // If the mask fails, the scene already written stays in the folder, but no path is printed.
    if (!writePng(images.scene, scenePath) || !writePng(images.mask, maskPath))
        return 1;
    std::printf("%s\n%s\n", qPrintable(scenePath), qPrintable(maskPath));
    return 0;
}
