// The options panel of Photoshop saves: its form, its five feature boxes editing the record, and
// its looks.

#include "formats/psd/FileSaveOptionsPSD.h"

#include "formats/SaveOptionsFixture.h"
#include "formats/psd/FileFormatPSD.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsPSD.h"

#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iterator>

// The comma expression calls RegisterPanels for its effect while the program's static objects are
// set up; the constant merely gives the call a place to stand.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

// Ties one check box to its settings key and its two bits. Used and lost words number their bits
// differently: 0x04 is transparency as a feature but the profile as a loss, so the two columns
// must not be mixed.
struct Feature {
    const char* box;
    const char* key;
    uint32_t feature, lost;
};

// The tests below spell out sums of these columns: the features make 0x15C and the losses 0x104E.
// A new row changes both and needs those literals updated.
const Feature Features[] = {
    {"chAlpha", "UsedAlpha", 0x04, 0x02},
    {"chProfile", "UsedProfile", 0x08, 0x04},
    {"chExif", "UsedExif", 0x10, 0x08},
    {"chLayers", "UsedLayers", 0x40, 0x40},
    {"chEditable", "UsedEditableLayers", 0x100, 0x1000},
};

class PsdOptionsPanelTest : public vftest::SaveOptionsFixture {
protected:
    // Has to run before make, since a record takes its choices from the settings when it is
    // created.
    void storeAll(bool used)
    {
        for (const Feature& f : Features)
            store("FileOptions/PSD", f.key, used);
    }
    FileSaveOptionsPtr make(uint32_t available, uint32_t lost = 0)
    {
        return format.CreateSaveOptionsWithWidget(2, -1, ISize(4, 4), available, lost, QString());
    }

    FileFormatPSD format;
};

QCheckBox* box(const FileSaveOptionsPtr& options, const char* name)
{
    return vftest::child<QCheckBox>(options, name);
}

// The warning has no flag of its own here; a box warns exactly when it carries an icon.
bool warns(const QCheckBox* box)
{
    return !box->icon().isNull();
}

} // namespace

TEST_F(PsdOptionsPanelTest, WidgetTree)
{
    FileSaveOptionsPtr options = make(0xFF);
    QWidget* widget = options->widget;
    ASSERT_TRUE(widget);
    EXPECT_TRUE(qobject_cast<SaveOptionsPSD*>(widget));
    EXPECT_EQ(widget->objectName(), QStringLiteral("SaveOptionsPSDClass"));
    EXPECT_TRUE(widget->windowTitle().isEmpty());
    EXPECT_EQ(widget->size(), QSize(304, 132));
    EXPECT_FALSE(widget->parent());

    auto* column = qobject_cast<QVBoxLayout*>(widget->layout());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->objectName(), QStringLiteral("verticalLayout"));
    EXPECT_EQ(column->spacing(), 0);
    EXPECT_EQ(column->contentsMargins(), QMargins(0, 2, 0, 0));
    // Checked fatally because the following lines take items 0 and 1 without a null test.
    ASSERT_EQ(column->count(), 2);

    auto* title = qobject_cast<QHBoxLayout*>(column->itemAt(0)->layout());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->objectName(), QStringLiteral("horizontalLayout_3"));
    EXPECT_EQ(title->spacing(), 6);
    EXPECT_EQ(title->contentsMargins().left(), 27);
    EXPECT_EQ(title->contentsMargins().right(), 35);
    ASSERT_EQ(title->count(), 1);
    auto* label = qobject_cast<QLabel*>(title->itemAt(0)->widget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->objectName(), QStringLiteral("label"));
    EXPECT_EQ(label->text(), QStringLiteral("Save as PSD:"));
    EXPECT_EQ(label->font().weight(), 75);

    auto* grid = qobject_cast<QGridLayout*>(column->itemAt(1)->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    EXPECT_EQ(grid->horizontalSpacing(), 45);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    EXPECT_EQ(grid->contentsMargins().left(), 27);
    EXPECT_EQ(grid->contentsMargins().right(), 34);
    struct Cell {
        int row, column;
        const char* name;
        const char* text;
    };
    // The last row holds a single box, so the cell beside it is not looked at.
    for (const Cell& c : {Cell{0, 0, "chProfile", "Profile"}, Cell{0, 1, "chExif", "Exif/IPTC"},
                          Cell{1, 0, "chAlpha", "Transparency"}, Cell{1, 1, "chLayers", "Layers"},
                          Cell{2, 0, "chEditable", "Editable text and shapes"}}) {
        SCOPED_TRACE(c.name);
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        ASSERT_TRUE(item);
        auto* check = qobject_cast<QCheckBox*>(item->widget());
        ASSERT_TRUE(check);
        EXPECT_EQ(check->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(check->text(), QString::fromLatin1(c.text));
    }

    // The slots stand in the order of the class, transparency first, which differs from the grid,
    // where the profile comes first.
    EXPECT_EQ(
        vftest::methodsOf(widget),
        QStringList({"Attention(int)", "on_chAlpha_clicked(bool)", "on_chProfile_clicked(bool)",
                     "on_chExif_clicked(bool)", "on_chLayers_clicked(bool)", "on_chEditable_clicked(bool)"}));
}

// Each box starts from its feature and its stored choice: enabled only for a feature the image
// carries, the warning only where a carried feature is not kept; a missing feature's choice is
// kept as it was.
TEST_F(PsdOptionsPanelTest, BoxesStartFromTheRecord)
{
    for (size_t i = 0; i < std::size(Features); ++i) {
        const Feature& f = Features[i];
        // The next feature of the table is the one the image lacks.
        const Feature& missing = Features[(i + 1) % std::size(Features)];
        SCOPED_TRACE(f.box);
        // Resets all five choices each round, so that just the one turned off below differs.
        storeAll(true);
        store("FileOptions/PSD", f.key, false);
        // With chAlpha dropped, the profile is missing: 0x15C without 0x08 leaves 0x154.
        const uint32_t available = 0x15C & ~missing.feature;
        // All five loss bits are handed in as set, yet the record must work them out again from
        // what is carried and kept. In the first round 0x104E shrinks to 0x02.
        FileSaveOptionsPtr options = make(available, 0x104E);
        for (const Feature& g : Features) {
            SCOPED_TRACE(g.box);
            QCheckBox* check = box(options, g.box);
            const bool carried = available & g.feature;
            const bool kept = g.feature != f.feature;
            EXPECT_EQ(check->isEnabled(), carried);
            EXPECT_EQ(check->isChecked(), carried && kept);
            EXPECT_EQ(warns(check), carried && !kept);
            EXPECT_EQ(bool(options->lostFeatures & g.lost), carried && !kept);
            // Carried plays no part here: a missing feature shows an unchecked box but keeps its
            // used bit, which is how its stored choice survives.
            EXPECT_EQ(bool(options->usedFeatures & g.feature), kept);
        }
    }
}

// A click by the user changes only its own used and lost bits and the icon, and tells the whole
// lost word, bits no box controls included.
TEST_F(PsdOptionsPanelTest, ClicksChangeTheirOwnBits)
{
    storeAll(true);
    // These are bits of the lost word that no row of the table owns. 0x100 is among them, although
    // the same value is the editable feature in the used word.
    const uint32_t foreign = 0x01 | 0x20 | 0x100;
    FileSaveOptionsPtr options = make(0x17F, foreign);
    // Every carried feature is kept at the start, so nothing may be added to the 0x121 passed in.
    ASSERT_EQ(options->lostFeatures, foreign);
    QSignalSpy attention(options->widget.data(), SIGNAL(Attention(int)));
    options->widget->show();
    for (const Feature& f : Features) {
        SCOPED_TRACE(f.box);
        QCheckBox* check = box(options, f.box);
        ASSERT_TRUE(check->isEnabled() && check->isChecked());
        // Taken before each click, so a change to any other bit shows up. For chAlpha used goes
        // from 0x15C to 0x158 and lost from 0x121 to 0x123; chProfile then makes it 0x127.
        const uint32_t used = options->usedFeatures, lost = options->lostFeatures;
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_FALSE(check->isChecked());
        EXPECT_EQ(options->usedFeatures, used & ~f.feature);
        EXPECT_EQ(options->lostFeatures, lost | f.lost);
        EXPECT_TRUE(warns(check));
        ASSERT_EQ(attention.size(), 1);
        // takeFirst also empties the spy, so the next round again expects exactly one signal.
        EXPECT_EQ(attention.takeFirst()[0].toInt(), int(lost | f.lost));
    }
    EXPECT_EQ(options->usedFeatures, 0u);
    // All five losses on top of the foreign bits give 0x116F.
    EXPECT_EQ(options->lostFeatures, foreign | 0x104E);
    // The second pass undoes the first in the same order, starting with 0x116F going to 0x116D for
    // chAlpha and ending at the foreign bits alone.
    for (const Feature& f : Features) {
        SCOPED_TRACE(f.box);
        QCheckBox* check = box(options, f.box);
        const uint32_t used = options->usedFeatures, lost = options->lostFeatures;
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(options->usedFeatures, used | f.feature);
        EXPECT_EQ(options->lostFeatures, lost & ~f.lost);
        EXPECT_FALSE(warns(check));
        ASSERT_EQ(attention.size(), 1);
        EXPECT_EQ(attention.takeFirst()[0].toInt(), int(lost & ~f.lost));
    }
    EXPECT_EQ(options->lostFeatures, foreign);
}

// The panel made for a PSB save is the same panel over the same choices.
TEST_F(PsdOptionsPanelTest, PsbSavesShareThePanel)
{
    storeAll(true);
    // Stored under PSD although a PSB record is made next; the unchecked box below shows that both
    // formats read the same group.
    store("FileOptions/PSD", "UsedLayers", false);
    FileFormatPSB large;
    FileSaveOptionsPtr options = large.CreateSaveOptionsWithWidget(2, -1, ISize(4, 4), 0x7F, 0, QString());
    ASSERT_TRUE(qobject_cast<SaveOptionsPSD*>(options->widget.data()));
    EXPECT_FALSE(box(options, "chLayers")->isChecked());
    EXPECT_TRUE(warns(box(options, "chLayers")));
    // 0x7F lacks the editable feature, 0x100, so layers are the single loss.
    EXPECT_EQ(options->lostFeatures, 0x40u);
}

TEST_F(PsdOptionsPanelTest, LooksLikeItsGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct State {
        const char* name;
        uint32_t available;
        bool used;
    };
    // In all-lost, 0xFF leaves out 0x100, so four boxes warn and chEditable is merely disabled;
    // editable-lost adds that bit and all five warn. In missing, every box is disabled and
    // unchecked although the stored choices are true.
    for (const State& s :
         {State{"available", 0xFF, true}, State{"all-lost", 0xFF, false}, State{"missing", 0, true},
          State{"layers-only", 0x40, true}, State{"editable-lost", 0x1FF, false}}) {
        SCOPED_TRACE(s.name);
        storeAll(s.used);
        // Created after the choices are stored and released at the end of the round, so each
        // picture shows a fresh panel.
        FileSaveOptionsPtr options = make(s.available);
        const QImage picture = vftest::grabPage(*options->widget);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels",
                               vftest::goldenName("Fusion", 1, QStringLiteral("SaveOptionsPSD-") + s.name)),
            8));
    }
}
