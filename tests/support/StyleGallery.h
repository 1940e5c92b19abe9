#pragma once
// Pictures of widgets as a user sees them, compared with goldens.
//
// A gallery page holds real widgets (and cells that draw one style element from an option made
// at paint time) at fixed geometries. A test makes a style the application style at a scale,
// builds the page, puts the widgets into their states with Qt Test's mouse and key events, grabs
// the page and compares the picture with "<style>-<scale>-<group>.png" in its own source folder.
//
// All text of the pictures is in the project's one golden font, DejaVu Sans (Debian's
// fonts-dejavu-core), unhinted and with grey antialiasing, so that a picture does not depend on
// what other fonts a machine has.
//
// VF_UPDATE_GOLDENS=1 in the environment writes the grabs over the goldens instead of comparing;
// a person looks at every written picture before it is committed. A mismatch leaves the grab and
// a difference image in "golden-failures/" beside the test program (in the build tree, whatever
// the working folder), or in the folder VF_GOLDEN_FAILURES names.

#include "styles/ZenfaStyle.h"
#include "support/BuildPaths.h"
#include "support/GalleryPage.h"
// The named groups of the gallery: "elements", "sliders", and the later ones beside them.
#include "support/StyleGalleryGroups.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace vftest {

// The golden font's files, as fonts-dejavu-core installs them.
inline const char* goldenFontFile()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
inline const char* goldenBoldFontFile()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// The font of the golden pictures' Chinese and Japanese glyphs, which DejaVu Sans lacks, as
// fonts-droid-fallback installs it: named by its file, so that no other font of the machine
// changes the pictures.
inline const char* goldenCjkFontFile()
{
    return "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
}

inline ::testing::AssertionResult cjkFontMissing()
{
    return ::testing::AssertionFailure() << "the golden font " << goldenCjkFontFile()
                                         << " is missing: install the Debian package fonts-droid-fallback";
}

// The application font of every golden picture: DejaVu Sans at a pixel size (independent of the
// screen's resolution), hinting off, grey antialiasing.
inline QFont goldenFont(int pixelSize = 12)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

// Registers the golden font with the toolkit and makes it the application font. Fails, naming the
// package, when the font files are missing.
inline ::testing::AssertionResult useGoldenFont(int pixelSize = 12)
{
    for (const char* file : {goldenFontFile(), goldenBoldFontFile()}) {
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            return ::testing::AssertionFailure()
                   << "the golden font " << file
                   << " is missing: install the Debian package fonts-dejavu-core";
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            return ::testing::AssertionFailure() << "the toolkit did not load the golden font " << file;
    }
    QApplication::setFont(goldenFont(pixelSize));
    return ::testing::AssertionSuccess();
}

// While it lives, the Chinese and Japanese glyphs of the golden pictures of this process come from
// the golden CJK font, which stands in for DejaVu Sans wherever that lacks a glyph. Make it once
// the application exists and before the widgets it draws.
class GoldenCjkFont {
public:
    GoldenCjkFont()
    {
        id = QFontDatabase::addApplicationFont(QString::fromLatin1(goldenCjkFontFile()));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            QFont::insertSubstitution(QStringLiteral("DejaVu Sans"), families.front());
    }
    ~GoldenCjkFont()
    {
        QFont::removeSubstitutions(QStringLiteral("DejaVu Sans"));
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
    GoldenCjkFont(const GoldenCjkFont&) = delete;
    GoldenCjkFont& operator=(const GoldenCjkFont&) = delete;

    ::testing::AssertionResult loaded() const
    {
        if (!QFileInfo::exists(QString::fromLatin1(goldenCjkFontFile())))
            return cjkFontMissing();
        if (QFontDatabase::applicationFontFamilies(id).isEmpty())
            return ::testing::AssertionFailure() << "the toolkit did not load " << goldenCjkFontFile();
        return ::testing::AssertionSuccess();
    }

private:
    int id = -1;
};

// A fontconfig file for a program started by a test, which sets no font of its own: only the
// golden font's folder (and with cjk a folder holding only the golden CJK font, for the glyphs
// DejaVu Sans lacks), every family resolved to DejaVu Sans, unhinted with grey antialiasing, as
// goldenFont draws. Written to path; give it to the child as FONTCONFIG_FILE.
inline ::testing::AssertionResult writeGoldenFontConfig(const QString& path, bool cjk = false)
{
    if (!QFileInfo::exists(QString::fromLatin1(goldenFontFile())))
        return ::testing::AssertionFailure() << "the golden font " << goldenFontFile()
                                             << " is missing: install the Debian package fonts-dejavu-core";
    QString cjkFolder;
    if (cjk) {
        if (!QFileInfo::exists(QString::fromLatin1(goldenCjkFontFile())))
            return cjkFontMissing();
        cjkFolder = QFileInfo(path).absolutePath() + QStringLiteral("/golden-cjk");
        const QString link =
            cjkFolder + QLatin1Char('/') + QFileInfo(QString::fromLatin1(goldenCjkFontFile())).fileName();
        if (!QDir().mkpath(cjkFolder) ||
            (!QFileInfo::exists(link) && !QFile::link(QString::fromLatin1(goldenCjkFontFile()), link)))
            return ::testing::AssertionFailure()
                   << "cannot link the golden CJK font into " << cjkFolder.toStdString();
        cjkFolder = QStringLiteral("  <dir>%1</dir>\n").arg(cjkFolder);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    const QString folder = QFileInfo(QString::fromLatin1(goldenFontFile())).absolutePath();
    file.write(
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <dir>%1</dir>\n%2"
                       "  <match target=\"pattern\"><edit name=\"family\" mode=\"assign\" binding=\"strong\">"
                       "<string>DejaVu Sans</string></edit></match>\n"
                       "  <match target=\"font\">"
                       "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>"
                       "<edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>"
                       "<edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>"
                       "<edit name=\"rgba\" mode=\"assign\"><const>none</const></edit></match>\n"
                       "</fontconfig>\n")
            .arg(folder, cjkFolder)
            .toUtf8());
    return ::testing::AssertionSuccess();
}

// Makes style (taken over by the application) the application style. A program style is
// installed as the program installs it: its standard palette first, then the style with its
// interface scale set directly (the offscreen platform caps the scale the program itself would
// apply), and the golden font at 12 pixels times the scale, truncated, as the program scales its
// font. The font is set afterwards, as a style may set fonts when it polishes the application.
inline ::testing::AssertionResult useGalleryStyle(QStyle* style, double scale = 1.0)
{
    if (auto* programStyle = dynamic_cast<Zenfa::Style::ZenfaStyle*>(style))
        programStyle->setScaleFactor(scale);
    // Every style brings its own palette: one set for an earlier style would otherwise stay.
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    QApplication::setStyle(style);
    return useGoldenFont(int(12 * scale));
}

// "1", "1.5", "2": the scale as golden file names write it.
inline QString scaleName(double scale)
{
    return QString::number(scale, 'g', 3);
}

// "<style>-<scale>-<group>.png".
inline QString goldenName(const QString& style, double scale, const QString& group)
{
    return QStringLiteral("%1-%2-%3.png").arg(style, scaleName(scale), group);
}

// A golden picture in a test folder of the sources, such as "styles" or "widgets".
inline QString goldenPath(const QString& testFolder, const QString& name)
{
    return QString::fromStdString(sourceDir()) + QStringLiteral("/tests/") + testFolder + QLatin1Char('/') +
           name;
}

inline bool updatingGoldens()
{
    const char* value = std::getenv("VF_UPDATE_GOLDENS");
    return value && *value && std::string(value) != "0";
}

// The page as a user sees it, in 32-bit ARGB. The page is laid out and polished first.
inline QImage grabPage(QWidget& page)
{
    if (!page.isVisible())
        page.show();
    QApplication::processEvents();
    return page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares a grab with a golden: every channel of every pixel within channelTolerance (0 where
// nothing is antialiased). On a mismatch the grab and a difference image (differing pixels red on
// a faded copy of the grab) go to the failure folder (above).
inline ::testing::AssertionResult matchesGolden(const QImage& grab, const QString& goldenFile,
                                                int channelTolerance = 0)
{
    const QImage actual = grab.convertToFormat(QImage::Format_ARGB32);
    const QString name = QFileInfo(goldenFile).fileName();
    if (updatingGoldens()) {
        QDir().mkpath(QFileInfo(goldenFile).absolutePath());
        if (!actual.save(goldenFile, "PNG"))
            return ::testing::AssertionFailure() << "could not write " << goldenFile.toStdString();
        return ::testing::AssertionSuccess() << "wrote " << goldenFile.toStdString();
    }
    QImage golden;
    if (!golden.load(goldenFile, "PNG"))
        return ::testing::AssertionFailure()
               << "no golden " << goldenFile.toStdString()
               << "; run the test with VF_UPDATE_GOLDENS=1 and check the written picture";
    golden = golden.convertToFormat(QImage::Format_ARGB32);

    const auto keepFailure = [&](const QImage& difference) {
        const QString named = qEnvironmentVariable("VF_GOLDEN_FAILURES");
        // A program that runs the window in a worker has no application object of its own; the
        // folder is then found from the program's path, so that nothing lands outside the build.
        const QString programFolder = QCoreApplication::instance()
                                          ? QCoreApplication::applicationDirPath()
                                          : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        const QString folder =
            !named.isEmpty() ? named : programFolder + QStringLiteral("/golden-failures");
        QDir().mkpath(folder);
        actual.save(folder + QLatin1Char('/') + name, "PNG");
        if (!difference.isNull())
            difference.save(folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
                                QStringLiteral(".diff.png"),
                            "PNG");
        return folder.toStdString();
    };
    if (golden.size() != actual.size()) {
        const std::string folder = keepFailure(QImage());
        return ::testing::AssertionFailure()
               << name.toStdString() << ": grab is " << actual.width() << "x" << actual.height()
               << ", golden " << golden.width() << "x" << golden.height() << " (grab in " << folder << ")";
    }

    QImage difference(actual.size(), QImage::Format_ARGB32);
    long differing = 0;
    int worst = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int delta =
                std::max({std::abs(qRed(a[x]) - qRed(g[x])), std::abs(qGreen(a[x]) - qGreen(g[x])),
                          std::abs(qBlue(a[x]) - qBlue(g[x])), std::abs(qAlpha(a[x]) - qAlpha(g[x]))});
            worst = std::max(worst, delta);
            if (delta > channelTolerance) {
                if (differing++ == 0)
                    first = QPoint(x, y);
                d[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 128 + qGray(a[x]) / 2;
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const std::string folder = keepFailure(difference);
    return ::testing::AssertionFailure()
           << name.toStdString() << ": " << differing << " pixels differ by more than " << channelTolerance
           << " (largest difference " << worst << ", first at " << first.x() << "," << first.y()
           << "); grab and difference in " << folder;
}

} // namespace vftest
