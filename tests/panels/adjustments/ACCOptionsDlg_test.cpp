// The automatic correction's options dialog: what it shows of the caller's record, each change
// announced once, "Restore Defaults" announcing one change per value it resets, the preview at
// showing, and its picture.

#include "panels/adjustments/ACCOptionsDlg.h"

#include "support/EventWait.h"
#include "support/StyleFixture.h"
#include "widgets/ZenfaSpinBoxDbl.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

using namespace Zenfa::Document;

namespace {

struct Form {
    // Each lookup goes by object name and type, and findChild returns null when nothing matches.
    // The first test asserts every pointer, while the other tests use theirs directly, so a
    // renamed widget shows up cleanly only there.
    explicit Form(ACCOptionsDlg& d)
        : mono(d.findChild<QRadioButton*>("rbMonochromatic")),
          perChannel(d.findChild<QRadioButton*>("rbPerChannel")),
          shadows(d.findChild<ZenfaSpinBoxDbl*>("dsbShadows")),
          highlights(d.findChild<ZenfaSpinBoxDbl*>("dsbHighlights")),
          save(d.findChild<QCheckBox*>("cbSaveAsDefaults")),
          restore(d.findChild<QPushButton*>("btnRestoreDefaults")),
          algorithms(d.findChild<QGroupBox*>("gbAlgorithms"))
    {
    }
    QRadioButton* mono;
    QRadioButton* perChannel;
    ZenfaSpinBoxDbl* shadows;
    ZenfaSpinBoxDbl* highlights;
    QCheckBox* save;
    QPushButton* restore;
    QGroupBox* algorithms;
};

class ACCOptionsDlgTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // Set before any dialog is built, because the window title is compared with its English
        // text.
        app->switchLanguage(QStringLiteral("en"));
    }
};

TEST_F(ACCOptionsDlgTest, ShowsTheRecordAndAnnouncesNothingUntilShown)
{
    ACCOptionsDlg dialog(ACCParams{1, 2.5f, 0.75f}, nullptr, true);
    // The spy is attached after construction, so the count covers only what is announced from here
    // on.
    QSignalSpy changes(&dialog, &ACCOptionsDlg::parametersChanged);
    const Form f(dialog);
    ASSERT_TRUE(f.mono && f.perChannel && f.shadows && f.highlights && f.save && f.restore && f.algorithms);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Color Correction Options"));
    EXPECT_TRUE(f.mono->isChecked());
    // Both start values, 2.5 and 0.75, are exact in binary, so float and double agree without a
    // tolerance.
    EXPECT_DOUBLE_EQ(f.shadows->value(), 2.5);
    EXPECT_DOUBLE_EQ(f.highlights->value(), 0.75);
    EXPECT_EQ(f.shadows->maximum(), 9.99);
    EXPECT_EQ(f.shadows->suffix(), QStringLiteral("%"));
    EXPECT_FALSE(dialog.saveAsDefaults);
    EXPECT_EQ(changes.count(), 0);

    // Any algorithm but 1 shows per channel.
    ACCOptionsDlg other(ACCParams{0, 0.1f, 0.1f}, nullptr, true);
    // The dialog outlives the temporary Form, so the button pointer is still valid when isChecked
    // runs.
    EXPECT_TRUE(Form(other).perChannel->isChecked());

    dialog.show();
    EXPECT_EQ(changes.count(), 0) << "the preview waits for the event loop";
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return changes.count() == 1; }));
    EXPECT_EQ(dialog.params.Algorithm, 1);
    EXPECT_EQ(dialog.params.ShadowsClip, 2.5f);
}

TEST_F(ACCOptionsDlgTest, EachUserChangeAnnouncesOnce)
{
    ACCOptionsDlg dialog(ACCParams{1, 0.1f, 0.1f}, nullptr, true);
    QSignalSpy changes(&dialog, &ACCOptionsDlg::parametersChanged);
    const Form f(dialog);
    // This dialog is never shown, so the announcement made at showing cannot add to the counts.
    // Switching one radio button on also switches the other off, and that pair must still announce
    // only once.
    f.perChannel->click();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(dialog.params.Algorithm, 2);
    f.mono->click();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(dialog.params.Algorithm, 1);

    // Typed, then Enter.
    auto* inner = f.highlights->findChild<QDoubleSpinBox*>();
    ASSERT_TRUE(inner);
    inner->setFocus();
    // Selecting the old text makes the typed digits replace it instead of being inserted into it.
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("4.25"));
    QTest::keyClick(inner, Qt::Key_Return);
    // The loop may compare with == because 4.25 is exact as a float.
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return dialog.params.HighlightsClip == 4.25f; }));
    EXPECT_EQ(dialog.params.ShadowsClip, 0.1f);

    f.save->click();
    EXPECT_TRUE(dialog.saveAsDefaults);
    const int before = changes.count();
    f.save->click();
    EXPECT_FALSE(dialog.saveAsDefaults);
    EXPECT_EQ(changes.count(), before) << "the check box is no parameter";
}

TEST_F(ACCOptionsDlgTest, RestoreDefaultsAnnouncesEachResetValue)
{
    struct Case {
        const char* what;
        ACCParams start;
        // Number of values that differ from the defaults. The row "everything" starts at 2, 5.0
        // and 3.0, so it expects 3. Its first announcement must already carry algorithm 1 but
        // still shadows 5.0, which fixes the algorithm as the first value reset.
        int announced;
        // Values handed over at the first announcement: the reset ones and the old ones.
        float firstShadows;
    };
    const Case cases[] = {
        {"already the defaults", ACCParams{1, 0.1f, 0.1f}, 0, 0.0f},
        {"only the algorithm", ACCParams{2, 0.1f, 0.1f}, 1, 0.1f},
        {"only the highlights", ACCParams{1, 0.1f, 3.0f}, 1, 0.1f},
        {"everything", ACCParams{2, 5.0f, 3.0f}, 3, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ACCOptionsDlg dialog(c.start, nullptr, true);
        const Form f(dialog);
        // Ticked beforehand so that the unticked box checked below is the work of the restore
        // button.
        f.save->click();
        std::vector<ACCParams> seen;
        // Copies the record at each announcement, since later resets overwrite the same params
        // object. Connecting only now keeps the click on the check box out of the list.
        QObject::connect(&dialog, &ACCOptionsDlg::parametersChanged, [&] { seen.push_back(dialog.params); });
        f.restore->click();
        ASSERT_EQ(int(seen.size()), c.announced);
        if (!seen.empty()) {
            EXPECT_EQ(seen[0].Algorithm, 1);
            EXPECT_EQ(seen[0].ShadowsClip, c.firstShadows);
        }
        EXPECT_TRUE(f.mono->isChecked());
        // The start value 0.1f widened to double is about 0.1000000015, which this comparison
        // would refuse, so the spin box has to hold the decimal 0.1. Narrowed back to float it is
        // 0.1f again, as the record checks below require.
        EXPECT_DOUBLE_EQ(f.shadows->value(), 0.1);
        EXPECT_DOUBLE_EQ(f.highlights->value(), 0.1);
        EXPECT_FALSE(f.save->isChecked());
        EXPECT_FALSE(dialog.saveAsDefaults);
        EXPECT_EQ(dialog.params.Algorithm, 1);
        EXPECT_EQ(dialog.params.ShadowsClip, 0.1f);
        EXPECT_EQ(dialog.params.HighlightsClip, 0.1f);
    }
}

TEST_F(ACCOptionsDlgTest, WithoutTheAlgorithmChoiceItIsPerChannel)
{
    // The record asks for algorithm 1, but the last argument withdraws the choice, so 2 must win.
    ACCOptionsDlg dialog(ACCParams{1, 0.5f, 0.5f}, nullptr, false);
    const Form f(dialog);
    // Needed for the visibility check: a child of a window that is not shown is never visible, so
    // the group box would pass without being hidden itself.
    dialog.show();
    EXPECT_FALSE(f.algorithms->isVisible());
    EXPECT_FALSE(f.algorithms->isEnabled());
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return dialog.params.Algorithm == 2; }));
}

TEST_F(ACCOptionsDlgTest, LooksLikeItsGolden)
{
    // The style has to be in place before the dialog is built and drawn, or the picture would not
    // match a golden named after Fusion.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    ACCOptionsDlg dialog(ACCParams{1, 0.1f, 0.5f}, nullptr, true);
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const QImage picture = vftest::grabPage(dialog);
    EXPECT_TRUE(vftest::matchesGolden(
        picture, vftest::goldenPath("panels/adjustments", vftest::goldenName("Fusion", 1, "ACCOptionsDlg")),
        8));
}

} // namespace
