// Every icon the program's panels, tools and windows ask for loads under every style: the names
// are read from the sources, as written there, so that an icon added to the code without its
// artwork fails here rather than showing a blank button.

#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "support/BuildPaths.h"
#include "support/StyleFixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The folders of the icon sets in the styles' resources; a relative name in one of them, without a
// file extension, is an icon prefix.
const char kIconName[] = "\"((?:DocumentFilters|Docking|components|png|select|splitmodes|std|tools|topbar|"
                         "skin)/[A-Za-z0-9_/-]+)\"";

// The source folders of the program (tests, tools, benchmarks and fuzz targets ask for nothing).
const char* const kProgramFolders[] = {
    "application", "colour",       "compositing", "config",   "display",    "document",    "engine",
    "formats",     "frame",        "geometry",    "gradient", "hostbridge", "imagebridge", "linalg",
    "panels",      "pixels",       "platform",    "product",  "styles",     "stylecolors", "view",
    "widgets",     "windowshadow", "workimages",  "worker",   "workspace"};

QStringList askedIconNames()
{
    const QRegularExpression literal(QString::fromLatin1(kIconName));
    QSet<QString> names;
    const QString root = QString::fromStdString(vftest::sourceDir());
    for (const char* folder : kProgramFolders) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(text); match.hasNext();)
                names.insert(match.next().captured(1));
        }
    }
    // The roll-up bar puts the side after this prefix.
    if (names.remove(QStringLiteral("png/expand_to_")))
        for (const char* side : {"left", "right", "top", "bottom"})
            names.insert(QStringLiteral("png/expand_to_") + QLatin1String(side));
    QStringList sorted = names.values();
    sorted.sort();
    return sorted;
}

class ProgramIcons : public vftest::StyleFixture {};

TEST_F(ProgramIcons, EveryIconTheProgramAsksForLoadsInEveryStyle)
{
    const QStringList names = askedIconNames();
    // The scan finds the sets of the window, the tools and the panels.
    for (const char* known :
         {"topbar/run", "tools/smudge", "DocumentFilters/round_join", "skin/palette-button-plus"})
        ASSERT_TRUE(names.contains(QLatin1String(known))) << known;
    QStringList styles = Zenfa::Style::availableStyleNames();
    styles << QStringLiteral("ZenfaOldStyle");
    for (const QString& style : styles) {
        SCOPED_TRACE(style.toStdString());
        QApplication::setStyle(Zenfa::Style::createStyle(style));
        for (const QString& name : names) {
            const QIcon icon = Zenfa::Style::iconByPrefix(name, QSize());
            EXPECT_FALSE(icon.isNull() || icon.pixmap(QSize(16, 16)).isNull()) << name.toStdString();
        }
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
