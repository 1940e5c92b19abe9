/*
 * Checks the filter string LoadFileDialog builds from the registered formats, the path it starts
 * from, and what exec returns and logs. No system dialog opens: SetNativeDialog puts in a function
 * that returns fixed names, and a Qt message handler gathers the log lines in a shared list. Both
 * replacements outlast the dialog object, so the test that installs them also has to take them out
 * again.
 */
#include "formats/LoadFileDialog.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"

#include "support/QtApplication.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

namespace {

// Shared between collect and the test that reads the lines. Nothing empties it by itself, so each
// capture starts with clear().
QStringList& logLines()
{
    static QStringList lines;
    return lines;
}

// qInstallMessageHandler takes a plain function pointer, which cannot carry captures; hence the
// list behind logLines(). While this is installed, messages are only stored and not printed.
void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logLines() << text;
}

const char* const kRawFilter =
    "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.der *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos "
    "*.mrw "
    "*.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)";

} // namespace

TEST(LoadFileDialog, FilterOfThisBuildsFormats)
{
    FileFormatManager registry;
    const LoadFileDialog dialog(nullptr, &registry, QString(), true);
    const QStringList entries = dialog.Filter().split(QStringLiteral(";;"));
    ASSERT_EQ(entries.size(), 8);
    const QString raw = QString::fromLatin1(kRawFilter);
    // Cuts out what lies between the parentheses, so the bare patterns can be appended to the
    // combined "Image types" entry.
    const QString rawPatterns = raw.mid(raw.indexOf('(') + 1).chopped(1);
    EXPECT_EQ(entries[0], QStringLiteral("Image types (*.png *.bmp *.jpg *.jpeg *.tif *.tiff *.webp ") +
                              rawPatterns + QStringLiteral(")"));
    // The 7 patterns spelled out above plus the 29 raw ones.
    EXPECT_EQ(entries[0].count(QStringLiteral("*.")), 36);
    EXPECT_EQ(entries.mid(1, 6),
              (QStringList{"Portable Network Graphics (*.png)", "Windows Bitmap (*.bmp)",
                           "Joint Photographic Experts Group (*.jpg *.jpeg)",
                           "Tagged Image File Format (*.tif *.tiff)", "Web Picture (*.webp)", raw}));
    EXPECT_EQ(entries[7], QStringLiteral("All files (*)"));

    // One format: no "Image types" entry.
    FormatSwitches rawOnly;
    // With raw alone switched on, the filter is the raw entry and "All files", with nothing to
    // combine.
    rawOnly.raw = true;
    FileFormatManager single(rawOnly, nullptr);
    const LoadFileDialog one(nullptr, &single, QString(), true);
    EXPECT_EQ(one.Filter(), raw + QStringLiteral(";;All files (*)"));
}

TEST(LoadFileDialog, StartPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("texture.png"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FileFormatManager registry;
    struct Case {
        QString start;
        QString path;
    };
    // texture.png is never created: a missing file in an existing folder is kept as the start
    // path. An empty start, or one whose folder does not exist, falls back to the documents
    // folder.
    const Case cases[] = {
        {QString(), documents},
        {file, file},
        {dir.filePath(QStringLiteral("missing/texture.png")), documents},
    };
    for (const Case& c : cases) {
        const LoadFileDialog dialog(nullptr, &registry, c.start, true);
        EXPECT_EQ(dialog.Path(), c.path) << c.start.toStdString();
    }
}

TEST(LoadFileDialog, ChosenFilesBecomeAbsolutePaths)
{
    vftest::offscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The working folder comes back however the case ends: the folder made here goes with it.
    const struct Restore {
        // Read when restore is constructed, so that must happen before setCurrent below. Being
        // declared after dir, restore is destroyed first, and the process leaves the folder before
        // QTemporaryDir deletes it.
        QString working = QDir::currentPath();
        ~Restore() { QDir::setCurrent(working); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    FileFormatManager registry;
    LoadFileDialog dialog(nullptr, &registry, dir.path(), false);
    QString title;
    bool single = true;
    // Two of the returned names are relative and one is absolute, to exercise both ways through
    // exec. The lambda writes to title and single by reference, so it must not stay installed
    // after they go out of scope.
    LoadFileDialog::SetNativeDialog([&](QWidget*, const QString& t, const QString&, const QString&, bool s) {
        title = t;
        single = s;
        return QStringList{"b.png", "sub/a.jpg", dir.filePath(QStringLiteral("c.bmp"))};
    });
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const bool chosen = dialog.exec();
    // The handler and the dialog function are put back before the first assertion, because a
    // failing ASSERT_TRUE returns at once and would leave them installed for later tests.
    qInstallMessageHandler(previous);
    LoadFileDialog::SetNativeDialog({});
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(single);
    EXPECT_EQ(title, QStringLiteral("Select one or more files to open"));
    // Relative names are resolved against the working folder, which may be reported with symbolic
    // links resolved, so they are expected under the canonical path. The absolute name is expected
    // exactly as it was returned.
    const QString root = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(dialog.SelectedFiles(),
              (QStringList{QDir(root).filePath("b.png"), QDir(root).filePath("sub/a.jpg"),
                           dir.filePath(QStringLiteral("c.bmp"))}));
    ASSERT_GE(logLines().size(), 6);
    EXPECT_EQ(logLines().front(), QStringLiteral("LFD:exec(sys)\n"));
    EXPECT_TRUE(logLines()[1].startsWith(QStringLiteral("LFD:exec.sys.4 m_FilePath = ") + dir.path()));
    EXPECT_EQ(logLines()[2], QStringLiteral("LFD:exec.sys.6, 3 files:\n"));
    EXPECT_EQ(logLines().back(), QStringLiteral("LFD:exec.=\n"));

    // Cancelled, in both modes.
    LoadFileDialog::SetNativeDialog(
        [](QWidget*, const QString&, const QString&, const QString&, bool) { return QStringList(); });
    // One capture spans both cancelled dialogs, so the checks below look for lines anywhere in the
    // log and not at fixed positions.
    logLines().clear();
    qInstallMessageHandler(collect);
    EXPECT_FALSE(dialog.exec());
    LoadFileDialog singleDialog(nullptr, &registry, QString(), true);
    EXPECT_FALSE(singleDialog.exec());
    qInstallMessageHandler(previous);
    LoadFileDialog::SetNativeDialog({});
    // The same dialog held three files from the first exec; cancelling must leave none of them
    // behind.
    EXPECT_TRUE(dialog.SelectedFiles().isEmpty());
    EXPECT_TRUE(logLines().contains(QStringLiteral("LFD:exec.sys.5=\n")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("LFD:exec.sys.2=\n")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("LFD:exec.sys.1a\n")));
}
