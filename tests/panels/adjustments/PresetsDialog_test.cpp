// The import and export dialogs as a user works them: the check boxes, the clash choice, the
// export file's name, the remembered folder, an export imported back, and a file of another kind.

#include "panels/adjustments/PresetsDialog.h"

#include "PresetFixtures.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/PanelRecords.h"
#include "support/StyleFixture.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using vftest::threshold;
using vftest::thresholdOf;

namespace {

using Store = PresetsStore<ThresholdRecord>;

// Runs the dialogs without a real file dialog. Both file hooks are replaced by functions that note
// the start path in starts and return the test's canned answer, so a test sets openAnswer or
// saveAnswer before the dialog asks for a file. The store holds three user presets and one maker
// preset.
class PresetsDialogTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
        // The hooks are static and outlive the test, and the new ones capture this fixture, so the
        // old ones are kept here and put back in TearDown.
        savedOpen = PresetsDialog::openFileHook;
        savedSave = PresetsDialog::saveFileHook;
        PresetsDialog::openFileHook = [this](QWidget*, const QString&, const QString& start, const QString&) {
            starts << start;
            return openAnswer;
        };
        PresetsDialog::saveFileHook = [this](QWidget*, const QString&, const QString& start, const QString&) {
            starts << start;
            return saveAnswer;
        };
        // The character code is the value: A is 65, B 66 and C 67. They differ from each other and
        // from the default of 50.
        for (const char* key : {"A", "B", "C"})
            store.AddPreset(QString::fromLatin1(key), threshold(key[0]));
        // The leading point makes this a maker preset, which the dialogs must leave out of their
        // lists and their changes.
        store.AddPreset(QStringLiteral(".Maker"), threshold(1));
    }
    void TearDown() override
    {
        PresetsDialog::openFileHook = savedOpen;
        PresetsDialog::saveFileHook = savedSave;
        // The setting outlives the dialog that wrote it; left in place, it would decide where the
        // next test's file dialog starts.
        app->settings(QString()).remove(QStringLiteral("Filters/LastPresetsPath"));
        StyleFixture::TearDown();
    }
    // Finds a child by object name and type. The result is null when either does not match, so the
    // names here must follow those set in the dialogs.
    template <class T> T* child(QWidget& w, const char* name)
    {
        return w.findChild<T*>(QString::fromLatin1(name));
    }

    Store store;
    QString openAnswer;
    QString saveAnswer;
    // One entry for each file dialog asked for, in order. In the round trip below, entry 0 is the
    // export's and entry 1 the import's.
    QStringList starts;
    PresetsDialog::FileDialogHook savedOpen;
    PresetsDialog::FileDialogHook savedSave;
};

TEST_F(PresetsDialogTest, TheSelectAllBoxFollowsTheItemsAndTheOkButtonNeedsOne)
{
    ExportPresetsDialog dialog(&store, nullptr);
    // Children of a dialog that is not shown count as not visible, so without this the check on
    // the delete-all box would pass for the wrong reason.
    dialog.show();
    auto* list = child<QListWidget>(dialog, "lsPresets");
    auto* global = child<QCheckBox>(dialog, "ckGlobal");
    auto* ok = child<QPushButton>(dialog, "btnOk");
    ASSERT_EQ(list->count(), 3) << "user presets only";
    EXPECT_EQ(global->checkState(), Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(ok->text(), QStringLiteral("Export"));
    EXPECT_FALSE(child<QCheckBox>(dialog, "chkDeleteAll")->isVisible());
    for (int i = 0; i < 3; ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(global->checkState(), Qt::Unchecked);
    // One checked item of three is enough for the button, and puts the box above the list in its
    // partial state.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(global->checkState(), Qt::PartiallyChecked);
    // The click goes to the left end, on the indicator: a check box can be wider than the part
    // that takes clicks, so its centre may miss. From the partial state the first click checks all
    // items, and the second clears them.
    QTest::mouseClick(global, Qt::LeftButton, {}, QPoint(6, global->height() / 2));
    EXPECT_EQ(global->checkState(), Qt::Checked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    QTest::mouseClick(global, Qt::LeftButton, {}, QPoint(6, global->height() / 2));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(PresetsDialogTest, TheExportNameGetsItsEnding)
{
    // Pairs of typed path and result. An ending in other letter case is kept as typed, trailing
    // points go before the ending is added, outer blanks are cut, and backslashes become slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/Mine.PRESETS", "/tmp/Mine.PRESETS"},
        {"/tmp/Mine", "/tmp/Mine.presets"},
        {"/tmp/Mine...", "/tmp/Mine.presets"},
        {"  C:\\out\\Mine  ", "C:/out/Mine.presets"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPresetsDialog::CleanPath(QString::fromLatin1(c.first)), QString::fromLatin1(c.second))
            << c.first;
}

TEST_F(PresetsDialogTest, AnExportImportsBackRenamedAndTheFolderIsRemembered)
{
    // Given without an ending, so that the file must turn up as "Mine.presets".
    saveAnswer = dir.filePath(QStringLiteral("Mine"));
    {
        ExportPresetsDialog dialog(&store, nullptr);
        dialog.show();
        // Item 2 is C, as the list is in key order. A and B are left to export.
        child<QListWidget>(dialog, "lsPresets")->item(2)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QString written = dir.filePath(QStringLiteral("Mine.presets"));
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_TRUE(starts.value(0).endsWith(QStringLiteral("/Threshold_exported")))
        << starts.value(0).toStdString();
    // The setting keeps the whole path of the file; the import below starts in its folder.
    EXPECT_EQ(app->settings(QString()).value(QStringLiteral("Filters/LastPresetsPath")).toString(), written);

    openAnswer = written;
    ImportPresetsDialog dialog(&store, nullptr);
    dialog.show();
    EXPECT_EQ(starts.value(1), dir.path()) << "the last file's folder";
    auto* list = child<QListWidget>(dialog, "lsPresets");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("B"));
    // Delete-all disables the clash choice, which is still what the import uses.
    auto* deleteAll = child<QCheckBox>(dialog, "chkDeleteAll");
    EXPECT_TRUE(child<QGroupBox>(dialog, "grpAction")->isEnabled());
    deleteAll->setChecked(true);
    EXPECT_FALSE(child<QGroupBox>(dialog, "grpAction")->isEnabled());
    // Cleared again, as the import would otherwise drop the user presets and A and B would find no
    // clash to be renamed for.
    deleteAll->setChecked(false);
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    // The untouched clash choice renames: A and B are taken, so they come in as A1 and B1. C was
    // not exported and stays as it was.
    EXPECT_EQ(store.Keys(), (QStringList{".Maker", "A", "A1", "B", "B1", "C"}));
}

TEST_F(PresetsDialogTest, AFileOfAnotherKindIsRefusedAndTheDialogClosesItself)
{
    const QString other = dir.filePath(QStringLiteral("other.presets"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A well-formed file, but its group is PosterizePreset where this store looks for
        // ThresholdPreset, so no name is found.
        f.write("<Zenfa><group name=\"PosterizePreset\"><group name=\"presets\"><group name=\"1\">"
                "<item Name=\"X\"/><item Sample=\"3\"/></group><item size=\"1\"/></group></group></Zenfa>");
    }
    openAnswer = other;
    ImportPresetsDialog dialog(&store, nullptr);
    dialog.show();
    EXPECT_EQ(child<QListWidget>(dialog, "lsPresets")->count(), 0);
    // Lets a close that was queued while the dialog was being shown run before its visibility is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(store.Keys().size(), 4);
}

TEST_F(PresetsDialogTest, TheImportDialogLooksLikeItsGolden)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // The ending is already there, so the same text also serves as the path to import from.
    saveAnswer = dir.filePath(QStringLiteral("All.presets"));
    {
        ExportPresetsDialog exporting(&store, nullptr);
        exporting.show();
        QTest::mouseClick(child<QPushButton>(exporting, "btnOk"), Qt::LeftButton);
    }
    openAnswer = saveAnswer;
    ImportPresetsDialog dialog(&store, nullptr);
    dialog.show();
    // With one of the items unchecked, the picture also covers the partial state of the box above
    // the list.
    child<QListWidget>(dialog, "lsPresets")->item(1)->setCheckState(Qt::Unchecked);
    const QImage picture = vftest::grabPage(dialog);
    EXPECT_TRUE(vftest::matchesGolden(
        picture,
        vftest::goldenPath("panels/adjustments", vftest::goldenName("Fusion", 1, "PresetsDialog-import")),
        8));
    dialog.reject();
}

} // namespace
