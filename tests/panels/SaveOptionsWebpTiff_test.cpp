// The WebP and TIFF save options: settings read, clamped and written back, the derived layout of
// TIFF records, the panels' trees and goldens, and the panels driven by mouse and keyboard.

#include "application/ZenfaApplication.h"
#include "formats/webp/FileFormatWebp.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "formats/tiff/FileFormatTiff.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsTiff.h"
#include "panels/SaveOptionsWebp.h"
#include "widgets/Param.h"

#include "formats/SaveOptionsFixture.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Records and layers reach their panels through the makers the panels' library registers.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);


using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

// WebP records come from the format object, while TIFF records are constructed directly. The
// feature bits are the usual ones: used 0x04, 0x08 and 0x10 for transparency, profile and Exif,
// with the lost bits one place lower.
class WebpTiffOptionsTest : public vftest::SaveOptionsFixture {
protected:
    // Colour model and data type are fixed, as these tests vary only the available features and
    // the stored settings.
    FileSaveOptionsPtr webp(uint32_t available, bool widget = false, uint32_t lost = 0)
    {
        return widget ? webpFormat.CreateSaveOptionsWithWidget(2, -1, ISize(4, 4), available, lost, QString())
                      : webpFormat.CreateSaveOptions(2, -1, ISize(4, 4), available, lost, QString());
    }
    // Calls the constructor with no format object, which leaves model, data type and size free for
    // the layout cases. The last argument decides whether the panel is built; the route through
    // the format is tested at the end.
    FileSaveOptionsPtr tiff(int colorModel, int dataType, ISize size, uint32_t available, bool widget = false,
                            uint32_t lost = 0)
    {
        return FileSaveOptionsPtr(
            new FileSaveOptionsTiff(nullptr, colorModel, dataType, size, available, lost, QString(), widget));
    }

    FileFormatWebp webpFormat;
};

// Pass only options made by webp() or by the WebP format: the cast result is dereferenced
// directly.
FileSaveOptionsWebp& webpRecord(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsWebp*>(options.get());
}

// Needs options that hold a TIFF record, for the same reason as webpRecord().
FileSaveOptionsTiff& tiffRecord(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsTiff*>(options.get());
}

using vftest::child;
using vftest::methodsOf;

// Gives focus and waits until it has arrived, so that the next key goes to the right widget. A
// failed assertion here leaves this helper only; the calling test runs on with the failure
// recorded.
void focus(QWidget* widget)
{
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return widget->hasFocus(); }));
}

// Sends Tab to whatever holds the focus, as a user's key press would go. Some widget must have
// focus when this is called.
void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

} // namespace

// Follows the settings through two lives of a record: defaults in, changes out, changes in again.
// The blocks matter, because writing back happens when the record is destroyed.
TEST_F(WebpTiffOptionsTest, WebpSettingsReadAndWriteBack)
{
    forget("FileOptions/Webp");
    {
        FileSaveOptionsPtr options = webp(0x18);
        EXPECT_EQ(webpRecord(options).Quality, 75u);
        EXPECT_FALSE(webpRecord(options).Lostless);
        // 0x18 is available, yet 0x1C is used: a WebP record counts transparency (0x04) as kept
        // without being offered it. That is why no UsedAlpha key is written below.
        EXPECT_EQ(options->usedFeatures, 0x1Cu);
        EXPECT_EQ(options->settingsGroup, QStringLiteral("FileOptions"));
        options->SetUsedProfile(false);
        // The member and its settings key share this spelling. Changing the key would leave values
        // already stored unread.
        webpRecord(options).Lostless = true;
        webpRecord(options).Quality = 33;
    }
    EXPECT_EQ(stored("FileOptions/Webp", "UsedProfile"), QVariant(false));
    // Exif was not touched, but its key is written all the same, with the default.
    EXPECT_EQ(stored("FileOptions/Webp", "UsedExif"), QVariant(true));
    EXPECT_EQ(stored("FileOptions/Webp", "Lostless").toBool(), true);
    EXPECT_EQ(stored("FileOptions/Webp", "Quality").toUInt(), 33u);
    EXPECT_FALSE(app->settings(QStringLiteral("FileOptions/Webp")).contains(QStringLiteral("UsedAlpha")));
    {
        FileSaveOptionsPtr options = webp(0x18);
        // 0x1C without the profile bit 0x08 leaves 0x14.
        EXPECT_EQ(options->usedFeatures, 0x14u);
        EXPECT_TRUE(webpRecord(options).Lostless);
        EXPECT_EQ(webpRecord(options).Quality, 33u);
    }
    struct Case {
        QVariant stored;
        uint32_t read;
    };
    // Values above 100 are cut to 100 and 0 is a legal quality. Text that is no number converts to
    // 0, so it gives the lowest quality and not the default of 75.
    for (const Case& c : {Case{250, 100}, Case{100, 100}, Case{0, 0}, Case{QStringLiteral("junk"), 0}}) {
        store("FileOptions/Webp", "Quality", c.stored);
        FileSaveOptionsPtr options = webp(0x18);
        EXPECT_EQ(webpRecord(options).Quality, c.read) << c.stored.toString().toStdString();
    }
    // A group of the caller's.
    {
        // The caller's group replaces FileOptions, and the format's own name is added to it: Mine
        // becomes Mine/Webp.
        FileSaveOptionsPtr options =
            webpFormat.CreateSaveOptions(2, -1, ISize(1, 1), 0, 0, QStringLiteral("Mine"));
        webpRecord(options).Quality = 12;
    }
    EXPECT_EQ(stored("Mine/Webp", "Quality").toUInt(), 12u);
}

// Quality is clamped to its range, but for the other keys a value outside the accepted set is
// replaced. Each case is checked twice, in the record and in the settings after the record is
// gone.
TEST_F(WebpTiffOptionsTest, TiffSettingsAreReplacedWhenOutOfRange)
{
    // An invalid QVariant leaves the key out, so read is the default in those cases.
    struct Case {
        const char* key;
        QVariant stored;
        uint32_t read;
    };
    // Compressions 1, 5, 7, 8 and 32773 are accepted and others fall back to 1, but 32946, the
    // older code for Deflate, becomes 8. 65541 is 65536 + 5: cut to 16 bits it would pass as 5, so
    // the check has to come before any narrowing.
    const Case cases[] = {
        {"Compression", 2, 1},
        {"Compression", 0, 1},
        {"Compression", 32946, 8},
        {"Compression", 32773, 32773},
        {"Compression", 5, 5},
        {"Compression", 7, 7},
        {"Compression", 65541, 1},
        {"Format", 0, 0x4949},
        {"Format", 0x4D4D, 0x4D4D},
        {"Format", 0x4949, 0x4949},
        {"Planar", 3, 1},
        {"Planar", 2, 2},
        {"Planar", 0, 1},
        {"Quality", 250, 100},
        {"Quality", 40, 40},
        {"Compression", QVariant(), 1},
        {"Format", QVariant(), 0x4949},
        {"Planar", QVariant(), 1},
        {"Quality", QVariant(), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        // Clearing the group first leaves the case's key as the only one stored.
        forget("FileOptions/Tiff");
        if (c.stored.isValid())
            store("FileOptions/Tiff", c.key, c.stored);
        {
            FileSaveOptionsPtr options = tiff(2, -1, ISize(10, 10), 0x1C);
            const FileSaveOptionsTiff& r = tiffRecord(options);
            // Keys without a branch here fall through to Quality, so a new key in the table needs
            // its own branch.
            const uint32_t read = std::string(c.key) == "Compression" ? r.Compression
                                  : std::string(c.key) == "Format"    ? r.Format
                                  : std::string(c.key) == "Planar"    ? r.Planar
                                                                      : r.Quality;
            EXPECT_EQ(read, c.read);
        }
        // The replacement is written back as well: a stored 32946 is 8 from now on.
        EXPECT_EQ(stored("FileOptions/Tiff", c.key).toUInt(), c.read);
    }
    // Every key written back; the layer bit is never set.
    forget("FileOptions/Tiff");
    // These three differ from what a fresh record holds. UsedAlpha must be respected, while the
    // other two must be overwritten.
    store("FileOptions/Tiff", "UsedAlpha", false);
    store("FileOptions/Tiff", "RowsPerStrip", 99);
    store("FileOptions/Tiff", "Division", 2);
    {
        // 0x5C adds the layer bit 0x40 to the three usual ones. Transparency is switched off and
        // the layer bit is dropped, which leaves 0x18. The stored 99 rows and division 2 give way
        // to 20 and to the 0 worked out for a small image.
        FileSaveOptionsPtr options = tiff(2, -1, ISize(10, 10), 0x5C);
        EXPECT_EQ(options->usedFeatures, 0x18u);
        EXPECT_EQ(tiffRecord(options).RowsPerStrip, 20u);
        EXPECT_EQ(tiffRecord(options).Division, 0u);
    }
    // Values are compared as text, so it makes no difference whether a number is kept signed or
    // unsigned.
    const QVariantMap expected{{"UsedAlpha", false},  {"UsedProfile", true}, {"UsedExif", true},
                               {"UsedLayers", false}, {"Planar", 1},         {"Quality", 100u},
                               {"Compression", 1},    {"Division", 0},       {"Format", 0x4949},
                               {"TileWidth", 64u},    {"TileHeight", 64u},   {"RowsPerStrip", 20u}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(stored("FileOptions/Tiff", it.key().toLatin1()).toString(), it.value().toString())
            << it.key().toStdString();
}

// Size, model and data type decide how the file is divided. The numbers sit at the edges where the
// result changes.
TEST_F(WebpTiffOptionsTest, TiffLayoutFollowsTheImageSize)
{
    struct Case {
        const char* name;
        int colorModel;
        int dataType;
        ISize size;
        uint32_t division;
        uint32_t maxRows;
        uint16_t bits;
    };
    // The rows match a 32 MiB strip, 33554432 bytes, with one channel beyond the colours except
    // for indexed images, and a cap of 320. RGB at 8388608 wide takes 4 bytes a pixel, so exactly
    // one row fits; one pixel more and none does. CMYK at 16 bits takes 10 bytes: 40000 pixels
    // make 400000 bytes a row, and 83 rows fit.
    const Case cases[] = {
        {"small RGB", 2, -1, ISize(2000, 2000), 0, 320, 8},
        {"large RGB", 2, -1, ISize(3000, 2000), 1, 320, 8},
        {"wide RGB", 2, -1, ISize(8388609, 1), 2, 0, 8},
        {"exactly one row", 2, -1, ISize(8388608, 1), 1, 1, 8},
        {"wide 16-bit CMYK", 3, -2, ISize(40000, 200), 1, 83, 16},
        {"float gray", 1, -3, ISize(100000, 60), 1, 41, 32},
        {"double Lab", 4, -4, ISize(10, 10), 0, 320, 64},
        {"indexed", 5, -1, ISize(1 << 20, 10), 1, 32, 8},
        {"unknown model counts RGB", 9, -1, ISize(1 << 20, 10), 1, 8, 8},
        {"no width", 2, -1, ISize(0, 7000000), 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSaveOptionsPtr options = tiff(c.colorModel, c.dataType, c.size, 0x1C);
        const FileSaveOptionsTiff& r = tiffRecord(options);
        // In these cases 0 goes with the small images and 1 with the large ones whose rows still
        // fit a strip. 2 marks a row too wide for any strip. Zero width gives 0, although no rows
        // fit.
        EXPECT_EQ(r.Division, c.division);
        EXPECT_EQ(r.maxStripRows, c.maxRows);
        EXPECT_EQ(r.stripsFit, c.maxRows >= 1);
        // Data types -1, -2, -3 and -4 stand for 8, 16, 32 and 64 bits per sample.
        EXPECT_EQ(r.bitsPerSample, c.bits);
        // Tile size and rows per strip do not follow the image; they are the same for every case.
        EXPECT_EQ(r.TileWidth, 64u);
        EXPECT_EQ(r.TileHeight, 64u);
        EXPECT_EQ(r.RowsPerStrip, 20u);
    }
    // JPEG is offered for 8-bit samples without kept transparency only.
    struct Choice {
        int dataType;
        uint32_t available;
        bool usedAlpha;
        uint8_t choices;
    };
    // The choices are a bit mask in which 0x10 is JPEG: 0x1F has it and 0x0F does not. In the
    // third case the stored flag asks for transparency, but 0x18 does not offer it, so JPEG stays
    // available.
    for (const Choice& c :
         {Choice{-1, 0x1C, true, 0x0F}, Choice{-1, 0x1C, false, 0x1F}, Choice{-1, 0x18, true, 0x1F},
          Choice{-2, 0x18, false, 0x0F}, Choice{-3, 0x18, false, 0x0F}}) {
        store("FileOptions/Tiff", "UsedAlpha", c.usedAlpha);
        FileSaveOptionsPtr options = tiff(2, c.dataType, ISize(4, 4), c.available);
        EXPECT_EQ(tiffRecord(options).compressionChoices, c.choices) << c.dataType << " " << c.available;
    }
}

// Pins the WebP form piece by piece, from the outer layout down to the slots.
TEST_F(WebpTiffOptionsTest, WebpPanelTree)
{
    // 61 is not the default of 75, so the row can show it only if it took it from the record.
    store("FileOptions/Webp", "Quality", 61);
    store("FileOptions/Webp", "Lostless", false);
    FileSaveOptionsPtr options = webp(0x18, true);
    QWidget* w = options->widget;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("SaveOptionsWebpClass"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(w->size(), QSize(301, 61));
    EXPECT_EQ(w->minimumSize(), QSize(289, 0));
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    auto* top = qobject_cast<QVBoxLayout*>(w->layout());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->objectName(), QStringLiteral("verticalLayout"));
    EXPECT_EQ(top->spacing(), 0);
    EXPECT_EQ(top->contentsMargins(), QMargins(26, 0, 20, 0));
    // Asserted before the four items are used, because itemAt() gives null past the end.
    ASSERT_EQ(top->count(), 4);
    EXPECT_EQ(top->itemAt(0)->widget()->objectName(), QStringLiteral("label"));
    EXPECT_EQ(top->itemAt(1)->layout()->objectName(), QStringLiteral("horizontalLayout_5"));
    EXPECT_EQ(top->itemAt(2)->layout()->objectName(), QStringLiteral("horizontalLayout_4"));
    EXPECT_EQ(top->itemAt(3)->widget()->objectName(), QStringLiteral("Quality"));
    auto* label = child<QLabel>(options, "label");
    EXPECT_EQ(label->text(), QStringLiteral("Save as Webp:"));
    EXPECT_TRUE(label->font().bold());
    auto* boxes = qobject_cast<QHBoxLayout*>(top->itemAt(1)->layout());
    EXPECT_EQ(boxes->spacing(), 55);
    ASSERT_EQ(boxes->count(), 2);
    EXPECT_EQ(boxes->itemAt(0)->widget()->objectName(), QStringLiteral("cbExif"));
    EXPECT_EQ(boxes->itemAt(1)->widget()->objectName(), QStringLiteral("cbIcc"));
    EXPECT_EQ(qobject_cast<QHBoxLayout*>(top->itemAt(2)->layout())->spacing(), 55);
    // The three boxes share one size policy: they stretch sideways and keep their height.
    for (auto [name, text] : {std::pair<const char*, const char*>{"cbExif", "EXIF"},
                              {"cbIcc", "ICC"},
                              {"cbLossless", "Lossless"}}) {
        auto* box = child<QCheckBox>(options, name);
        EXPECT_EQ(box->text(), QString::fromLatin1(text));
        EXPECT_EQ(box->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    auto* quality = child<Zenfa::GUI::Param>(options, "Quality");
    EXPECT_EQ(quality->Minimum(), 0);
    EXPECT_EQ(quality->Maximum(), 100);
    EXPECT_EQ(quality->Value(), 61);
    EXPECT_EQ(webpRecord(options).Quality, 61u);
    // The row is enabled because lossless was stored as false.
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_EQ(quality->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(methodsOf(w), QStringList({"Attention(int)", "OnChbEXIFClicked(bool)", "OnChbICCClicked(bool)",
                                         "OnChbLosslessClicked(bool)", "OnQualityValueChanged(int)"}));
}

// Each box's start from the capability and used words, and its icon from the lost word.
TEST_F(WebpTiffOptionsTest, WebpPanelStartsFromTheRecord)
{
    // The first two lines are what goes in; the last holds the state expected of each box.
    struct Case {
        uint32_t available;
        bool usedProfile, usedExif, lossless;
        bool iccEnabled, iccChecked, iccIcon, exifEnabled, exifChecked, exifIcon;
    };
    // An icon means that a feature is available but not used. In the third case the profile is not
    // offered, so its box is disabled without an icon, while Exif is offered and unused and gets
    // one. With 0x00 the stored wishes show nowhere.
    for (const Case& c : {Case{0x18, true, true, false, true, true, false, true, true, false},
                          Case{0x18, false, true, true, true, false, true, true, true, false},
                          Case{0x10, true, false, false, false, false, false, true, false, true},
                          Case{0x00, true, true, false, false, false, false, false, false, false}}) {
        // Packs the inputs into one number for the failure message: 0x18 with both flags set
        // prints 240 + 2 + 1 = 243.
        SCOPED_TRACE(c.available * 10 + c.usedProfile * 2 + c.usedExif);
        store("FileOptions/Webp", "UsedProfile", c.usedProfile);
        store("FileOptions/Webp", "UsedExif", c.usedExif);
        store("FileOptions/Webp", "Lostless", c.lossless);
        {
            // Kept in its own block, so that the record has written its settings before the check
            // below.
            FileSaveOptionsPtr options = webp(c.available, true);
            auto* icc = child<QCheckBox>(options, "cbIcc");
            auto* exif = child<QCheckBox>(options, "cbExif");
            EXPECT_EQ(icc->isEnabled(), c.iccEnabled);
            EXPECT_EQ(icc->isChecked(), c.iccChecked);
            EXPECT_EQ(!icc->icon().isNull(), c.iccIcon);
            EXPECT_EQ(exif->isEnabled(), c.exifEnabled);
            EXPECT_EQ(exif->isChecked(), c.exifChecked);
            EXPECT_EQ(!exif->icon().isNull(), c.exifIcon);
            EXPECT_EQ(child<QCheckBox>(options, "cbLossless")->isChecked(), c.lossless);
            // Quality has no meaning without loss, so the row is enabled exactly when lossless is
            // off.
            EXPECT_EQ(child<Zenfa::GUI::Param>(options, "Quality")->isEnabled(), !c.lossless);
        }
        // The profile bit of a record without the capability is written back as read.
        EXPECT_EQ(stored("FileOptions/Webp", "UsedProfile").toBool(), c.usedProfile);
    }
}

// Goes through the panel by mouse and then by keyboard, checking the record after each action. The
// signal count runs on through the whole test.
TEST_F(WebpTiffOptionsTest, WebpPanelDrivesTheRecord)
{
    // Everything starts used, lossy and at quality 75, so the first click on a box takes its
    // feature away.
    store("FileOptions/Webp", "UsedProfile", true);
    store("FileOptions/Webp", "UsedExif", true);
    store("FileOptions/Webp", "Lostless", false);
    store("FileOptions/Webp", "Quality", 75);
    FileSaveOptionsPtr options = webp(0x18, true);
    QWidget* w = options->widget;
    w->show();
    QApplication::setActiveWindow(w);
    QSignalSpy spy(w, SIGNAL(Attention(int)));
    auto* exif = child<QCheckBox>(options, "cbExif");
    auto* icc = child<QCheckBox>(options, "cbIcc");
    auto* lossless = child<QCheckBox>(options, "cbLossless");
    auto* quality = child<Zenfa::GUI::Param>(options, "Quality");

    QTest::mouseClick(exif, Qt::LeftButton);
    EXPECT_EQ(options->usedFeatures & 0x10, 0u);
    EXPECT_EQ(options->lostFeatures & 0x08, 0x08u);
    EXPECT_FALSE(exif->icon().isNull());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(options->lostFeatures));
    // The second click must undo all of the first: the used bit, the lost bit and the icon. It
    // sends a signal as well, since the lost word changed again.
    QTest::mouseClick(exif, Qt::LeftButton);
    EXPECT_EQ(options->usedFeatures & 0x10, 0x10u);
    EXPECT_EQ(options->lostFeatures & 0x08, 0u);
    EXPECT_TRUE(exif->icon().isNull());
    EXPECT_EQ(spy.count(), 2);

    // Keyboard: exif, icc, lossless, then the row.
    focus(exif);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), icc);
    QTest::keyClick(icc, Qt::Key_Space);
    EXPECT_EQ(options->usedFeatures & 0x08, 0u);
    EXPECT_EQ(options->lostFeatures & 0x04, 0x04u);
    EXPECT_FALSE(icc->icon().isNull());
    EXPECT_EQ(spy.count(), 3);
    // Passes over the lossless box without toggling it, because the row must still be enabled for
    // the next step.
    tab();
    EXPECT_EQ(QApplication::focusWidget(), lossless);
    tab();
    QWidget* row = QApplication::focusWidget();
    ASSERT_TRUE(row);
    // Focus goes to a child of the row, so the row itself is not the focus widget.
    EXPECT_TRUE(quality->isAncestorOf(row)) << row->metaObject()->className();
    // The row announces an edit at its end and possibly through the event loop, so the record is
    // polled for up to three seconds.
    auto qualityBecomes = [&](uint32_t v) {
        return vftest::processEventsUntil(3000, [&] { return webpRecord(options).Quality == v; });
    };
    QTest::keyClick(row, Qt::Key_Up);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_TRUE(qualityBecomes(76));
    // Thirty steps from 76 would give 106; the row stops at 100.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(row, Qt::Key_Up);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_TRUE(qualityBecomes(100));

    // Lossless disables the row; the quality stays in the record.
    focus(lossless);
    QTest::keyClick(lossless, Qt::Key_Space);
    EXPECT_TRUE(webpRecord(options).Lostless);
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_EQ(webpRecord(options).Quality, 100u);
    // A disabled row is left out of the tab order, so focus has to land outside it.
    tab();
    EXPECT_FALSE(quality->isAncestorOf(QApplication::focusWidget()));
    // QTest clicks the middle of a widget by default. This box may stretch well past its text,
    // where a check box does not react, so the click goes to the indicator at the left.
    QTest::mouseClick(lossless, Qt::LeftButton, {}, QPoint(8, lossless->height() / 2));
    EXPECT_FALSE(webpRecord(options).Lostless);
    EXPECT_TRUE(quality->isEnabled());
    // Still three: neither lossless nor quality changes a lost feature, so they send no signal.
    EXPECT_EQ(spy.count(), 3);
}

// Pins the TIFF form: a label above a grid that holds the button groups and boxes.
TEST_F(WebpTiffOptionsTest, TiffPanelTree)
{
    // Without stored keys the panel starts from the defaults, such as quality 100 below.
    forget("FileOptions/Tiff");
    FileSaveOptionsPtr options = tiff(2, -1, ISize(10, 10), 0x1C, true);
    QWidget* w = options->widget;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("SaveOptionsTiffClass"));
    EXPECT_EQ(w->size(), QSize(335, 205));
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_TRUE(w->toolTip().isEmpty());
    auto* top = qobject_cast<QVBoxLayout*>(w->layout());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->spacing(), 0);
    EXPECT_EQ(top->contentsMargins(), QMargins(0, 2, 0, 0));
    // The grid gets ten parts of any spare height to the label's one.
    EXPECT_EQ(top->stretch(0), 1);
    EXPECT_EQ(top->stretch(1), 10);
    auto* label = child<QLabel>(options, "label");
    EXPECT_EQ(label->text(), QStringLiteral("Save as TIF:"));
    EXPECT_EQ(label->indent(), 22);
    EXPECT_TRUE(label->font().bold());
    auto* grid = qobject_cast<QGridLayout*>(top->itemAt(1)->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    EXPECT_EQ(grid->horizontalSpacing(), 40);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    // A nested layout, the grid cell it sits in and its widgets from top to bottom.
    struct Cell {
        int row, column;
        const char* layout;
        QMargins margins;
        std::vector<const char*> widgets;
    };
    // The order of the compression buttons is also the order the arrow keys follow in the keyboard
    // test.
    const Cell cells[] = {
        {0,
         0,
         "verticalLayout_3",
         QMargins(24, 0, 0, 0),
         {"label_2", "rbNone", "rbLZW", "rbPackBits", "rbDeflate", "rbJPEG"}},
        {0,
         1,
         "verticalLayout_4",
         QMargins(0, 0, 19, 0),
         {"label_3", "rbIntel", "rbMotorola", "label_4", "rbContiguous", "rbPlanar"}},
        {3, 0, "verticalLayout_2", QMargins(24, 0, 0, 0), {"chProfile"}},
        {3, 1, "verticalLayout_5", QMargins(0, 0, 0, 0), {"chExif", "chAlpha"}},
        {4, 0, "verticalLayout_6", QMargins(22, 0, 24, 0), {"jpegQuality"}},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.layout);
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        // Stops at an empty cell or one holding a plain widget, before the layout pointer is used.
        ASSERT_TRUE(item && item->layout());
        EXPECT_EQ(item->layout()->objectName(), QString::fromLatin1(c.layout));
        EXPECT_EQ(item->layout()->contentsMargins(), c.margins);
        ASSERT_EQ(item->layout()->count(), int(c.widgets.size()));
        for (size_t i = 0; i < c.widgets.size(); ++i)
            EXPECT_EQ(item->layout()->itemAt(int(i))->widget()->objectName(),
                      QString::fromLatin1(c.widgets[i]));
    }
    // Finding the same name in both columns shows that the quality row spans the grid. The line
    // below it is checked the same way.
    EXPECT_EQ(grid->itemAtPosition(4, 1)->layout()->objectName(), QStringLiteral("verticalLayout_6"));
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget()->objectName(), QStringLiteral("line"));
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget()->objectName(), QStringLiteral("line"));
    EXPECT_EQ(child<QFrame>(options, "line")->frameShadow(), QFrame::Plain);
    EXPECT_FALSE(grid->itemAtPosition(2, 0));
    struct Text {
        const char* name;
        const char* text;
    };
    for (const Text& t :
         {Text{"label_2", "Compression"}, Text{"rbNone", "None"}, Text{"rbLZW", "LZW"},
          Text{"rbPackBits", "Pack bits"}, Text{"rbDeflate", "Deflate"}, Text{"rbJPEG", "JPEG"},
          Text{"label_3", "Byte order"}, Text{"rbIntel", "Intel (LSB)"}, Text{"rbMotorola", "Motorola (MSB)"},
          Text{"label_4", "Pixel order"}, Text{"rbContiguous", "Interleaved (RGBRGB)"},
          Text{"rbPlanar", "Per channel (RRGGBB)"}, Text{"chProfile", "Profile"},
          Text{"chExif", "EXIF / IPTC"}, Text{"chAlpha", "Transparency"}}) {
        // Radio buttons and check boxes share this base class; a name that is not a button is
        // looked up as a label.
        auto* button = w->findChild<QAbstractButton*>(QString::fromLatin1(t.name));
        const QString text = button ? button->text() : child<QLabel>(options, t.name)->text();
        EXPECT_EQ(text, QString::fromLatin1(t.text)) << t.name;
    }
    // Compression, byte order and pixel order each need a group of their own. Qt makes ungrouped
    // radio buttons with one parent exclude each other, so a byte order could not be chosen beside
    // a compression.
    for (auto [group, buttons] :
         {std::pair<const char*, int>{"buttonGroup", 5}, {"buttonGroup_2", 2}, {"buttonGroup_3", 2}})
        EXPECT_EQ(child<QButtonGroup>(options, group)->buttons().size(), buttons) << group;
    auto* quality = child<Zenfa::GUI::Param>(options, "jpegQuality");
    EXPECT_EQ(quality->Minimum(), 0);
    EXPECT_EQ(quality->Maximum(), 100);
    EXPECT_EQ(quality->Value(), 100);
    EXPECT_EQ(methodsOf(w), QStringList({"Attention(int)", "OnCompression(bool)", "OnCompressionJpeg(bool)",
                                         "OnEndianChanged(bool)", "OnPlanarChanged(bool)",
                                         "on_chAlpha_clicked(bool)", "on_chProfile_clicked(bool)",
                                         "on_chExif_clicked(bool)", "on_jpegQuality_valueChanged(int)"}));
}

// The panel shows the record, and the record holds what the panel shows.
TEST_F(WebpTiffOptionsTest, TiffPanelStartsFromTheRecord)
{
    // Stored values come first, then what the panel must make of them. The checked field names the
    // compression button that ends up selected.
    struct Case {
        const char* name;
        int dataType;
        bool usedAlpha;
        uint32_t compression, format, planar;
        const char* checked;
        uint16_t storedCompression;
        uint16_t planarAfter;
        uint32_t rows;
        bool planarEnabled;
    };
    // JPEG survives only with 8-bit samples and no kept transparency; otherwise the panel falls
    // back to None and the record to 1. Where it survives, planar 2 is turned into 1 and the
    // strips shrink from 20 to 16 rows.
    const Case cases[] = {
        {"JPEG on 8 bits", -1, false, 7, 0x4D4D, 2, "rbJPEG", 7, 1, 16, false},
        {"JPEG on 16 bits", -2, false, 7, 0x4949, 2, "rbNone", 1, 2, 20, true},
        {"JPEG with transparency", -1, true, 7, 0x4949, 1, "rbNone", 1, 1, 20, true},
        {"LZW", -1, true, 5, 0x4949, 1, "rbLZW", 5, 1, 20, true},
        {"PackBits planar", -2, true, 32773, 0x4D4D, 2, "rbPackBits", 32773, 2, 20, true},
        {"Deflate", -1, false, 8, 0x4949, 1, "rbDeflate", 8, 1, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store("FileOptions/Tiff", "UsedAlpha", c.usedAlpha);
        store("FileOptions/Tiff", "Compression", c.compression);
        store("FileOptions/Tiff", "Format", c.format);
        store("FileOptions/Tiff", "Planar", c.planar);
        store("FileOptions/Tiff", "Quality", 45);
        FileSaveOptionsPtr options = tiff(2, c.dataType, ISize(3000, 2000), 0x1C, true);
        const FileSaveOptionsTiff& r = tiffRecord(options);
        EXPECT_TRUE(child<QRadioButton>(options, c.checked)->isChecked());
        // The panel corrects the record and not just its own buttons, so the two agree before the
        // user touches anything.
        EXPECT_EQ(r.Compression, c.storedCompression);
        EXPECT_EQ(r.Planar, c.planarAfter);
        EXPECT_EQ(r.RowsPerStrip, c.rows);
        EXPECT_EQ(r.Format, c.format);
        EXPECT_EQ(child<QRadioButton>(options, c.format == 0x4D4D ? "rbMotorola" : "rbIntel")->isChecked(),
                  true);
        EXPECT_EQ(child<QRadioButton>(options, c.planarAfter == 1 ? "rbContiguous" : "rbPlanar")->isChecked(),
                  true);
        EXPECT_EQ(child<QRadioButton>(options, "rbPlanar")->isEnabled(), c.planarEnabled);
        // The JPEG button follows bit 0x10 of the choices, which tells 0x1F from 0x0F.
        EXPECT_EQ(child<QRadioButton>(options, "rbJPEG")->isEnabled(), r.compressionChoices == 0x1F);
        EXPECT_EQ(child<Zenfa::GUI::Param>(options, "jpegQuality")->Value(), 45);
        EXPECT_EQ(r.Quality, 45u);
        // Transparency is available in all cases here, so the icon shows exactly when it is not
        // used.
        EXPECT_EQ(!child<QCheckBox>(options, "chAlpha")->icon().isNull(), !c.usedAlpha);
    }
    // A record made without the panel keeps the stored compression, JPEG included.
    store("FileOptions/Tiff", "Compression", 7);
    // The same 16-bit type made the panel fall back to None above, so that correction belongs to
    // the panel and not to the record.
    FileSaveOptionsPtr plain = tiff(2, -2, ISize(10, 10), 0x1C);
    EXPECT_EQ(tiffRecord(plain).Compression, 7u);
}

// One long session in which each step starts from the state the last one left. It covers how
// compression, transparency and pixel order constrain each other, and then the keyboard route.
TEST_F(WebpTiffOptionsTest, TiffPanelDrivesTheRecord)
{
    forget("FileOptions/Tiff");
    store("FileOptions/Tiff", "UsedAlpha", true);
    FileSaveOptionsPtr options = tiff(2, -1, ISize(3000, 2000), 0x1C, true);
    // Refers into the record owned by options, so it must not be used once options is reset.
    FileSaveOptionsTiff& r = tiffRecord(options);
    QWidget* w = options->widget;
    w->show();
    QApplication::setActiveWindow(w);
    QSignalSpy spy(w, SIGNAL(Attention(int)));
    auto* none = child<QRadioButton>(options, "rbNone");
    auto* jpeg = child<QRadioButton>(options, "rbJPEG");
    auto* deflate = child<QRadioButton>(options, "rbDeflate");
    auto* planar = child<QRadioButton>(options, "rbPlanar");
    auto* contiguous = child<QRadioButton>(options, "rbContiguous");
    auto* intel = child<QRadioButton>(options, "rbIntel");
    auto* motorola = child<QRadioButton>(options, "rbMotorola");
    auto* alpha = child<QCheckBox>(options, "chAlpha");
    auto* profile = child<QCheckBox>(options, "chProfile");
    auto* exif = child<QCheckBox>(options, "chExif");

    // With transparency kept JPEG is not offered; unchecking it offers JPEG.
    EXPECT_FALSE(jpeg->isEnabled());
    // Giving transparency up adds bit 0x10 to the choices, which enables the JPEG button at once.
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(options->usedFeatures & 0x04, 0u);
    EXPECT_EQ(options->lostFeatures & 0x02, 0x02u);
    EXPECT_FALSE(alpha->icon().isNull());
    EXPECT_TRUE(jpeg->isEnabled());
    EXPECT_EQ(r.compressionChoices, 0x1F);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(options->lostFeatures));

    // Planar first, then JPEG: interleaved is forced and the strips become 16 rows.
    QTest::mouseClick(planar, Qt::LeftButton);
    EXPECT_EQ(r.Planar, 2u);
    // JPEG forces interleaved pixels and disables the planar button. JPEG works in blocks of 8
    // rows: 20 is no multiple of that, while 16 is.
    QTest::mouseClick(jpeg, Qt::LeftButton);
    EXPECT_EQ(r.Compression, 7u);
    EXPECT_EQ(r.Planar, 1u);
    EXPECT_TRUE(contiguous->isChecked());
    EXPECT_FALSE(planar->isEnabled());
    EXPECT_EQ(r.RowsPerStrip, 16u);
    // Leaving JPEG unlocks the planar button but brings back neither the earlier pixel order nor
    // the 20 rows.
    QTest::mouseClick(deflate, Qt::LeftButton);
    EXPECT_EQ(r.Compression, 8u);
    EXPECT_TRUE(planar->isEnabled());
    EXPECT_EQ(r.RowsPerStrip, 16u);

    // Checking transparency under JPEG switches to Deflate.
    QTest::mouseClick(jpeg, Qt::LeftButton);
    // The user's change here leads to Deflate, unlike the start of a panel, where JPEG with
    // transparency becomes None.
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(options->usedFeatures & 0x04, 0x04u);
    EXPECT_TRUE(alpha->icon().isNull());
    EXPECT_TRUE(deflate->isChecked());
    EXPECT_EQ(r.Compression, 8u);
    EXPECT_FALSE(jpeg->isEnabled());
    // Only the two clicks on transparency count; compression and pixel order send no signal.
    EXPECT_EQ(spy.count(), 2);

    // Keyboard: arrows move inside a radio group, Tab goes on to the next group.
    focus(deflate);
    // Arrow keys move the focus and select in one step, so each press changes the record. Upwards
    // from Deflate come PackBits (32773), LZW (5) and None (1).
    QTest::keyClick(deflate, Qt::Key_Up);
    auto* packBits = child<QRadioButton>(options, "rbPackBits");
    EXPECT_TRUE(packBits->isChecked());
    EXPECT_EQ(r.Compression, 32773u);
    // The key goes to the newly focused button, since the focus has left Deflate.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(r.Compression, 5u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(none->isChecked());
    EXPECT_EQ(r.Compression, 1u);
    // One Tab leaves the whole group and enters the next at its selected button.
    tab();
    EXPECT_EQ(QApplication::focusWidget(), intel);
    QTest::keyClick(intel, Qt::Key_Down);
    EXPECT_TRUE(motorola->isChecked());
    EXPECT_EQ(r.Format, 0x4D4Du);
    // The toolkit takes Tab into the pixel order group at one of its buttons.
    tab();
    QWidget* pixelOrder = QApplication::focusWidget();
    ASSERT_TRUE(pixelOrder == contiguous || pixelOrder == planar) << pixelOrder->objectName().toStdString();
    // Either way planar ends up selected: Space selects it in place, and Down moves to it from
    // interleaved. Planar is enabled again because JPEG is no longer chosen.
    QTest::keyClick(pixelOrder, pixelOrder == planar ? Qt::Key_Space : Qt::Key_Down);
    EXPECT_TRUE(planar->isChecked());
    EXPECT_EQ(r.Planar, 2u);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), profile);
    QTest::keyClick(profile, Qt::Key_Space);
    EXPECT_EQ(options->usedFeatures & 0x08, 0u);
    EXPECT_EQ(options->lostFeatures & 0x04, 0x04u);
    EXPECT_FALSE(profile->icon().isNull());
    tab();
    EXPECT_EQ(QApplication::focusWidget(), exif);
    QTest::keyClick(exif, Qt::Key_Space);
    EXPECT_EQ(options->usedFeatures & 0x10, 0u);
    EXPECT_EQ(options->lostFeatures & 0x08, 0x08u);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), alpha);
    // The third feature switched off from the keyboard, after profile and Exif, which brings the
    // count from two to five.
    QTest::keyClick(alpha, Qt::Key_Space);
    EXPECT_EQ(options->usedFeatures & 0x04, 0u);
    EXPECT_EQ(spy.count(), 5);
    tab();
    QWidget* row = QApplication::focusWidget();
    ASSERT_TRUE(row);
    EXPECT_TRUE(child<Zenfa::GUI::Param>(options, "jpegQuality")->isAncestorOf(row));
    // Quality starts at its maximum of 100, so the step goes down to 99.
    QTest::keyClick(row, Qt::Key_Down);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_TRUE(vftest::processEventsUntil(3000, [&] { return r.Quality == 99; }));

    // The panel's last values reach the settings.
    options.reset();
    EXPECT_EQ(stored("FileOptions/Tiff", "Compression").toInt(), 1);
    EXPECT_EQ(stored("FileOptions/Tiff", "Format").toInt(), 0x4D4D);
    EXPECT_EQ(stored("FileOptions/Tiff", "Planar").toInt(), 2);
    EXPECT_EQ(stored("FileOptions/Tiff", "Quality").toUInt(), 99u);
    // Still 16, set when JPEG was chosen earlier, although the final compression is None.
    EXPECT_EQ(stored("FileOptions/Tiff", "RowsPerStrip").toUInt(), 16u);
    // 3000 by 2000 pixels is one of the large images of the layout test, hence 1.
    EXPECT_EQ(stored("FileOptions/Tiff", "Division").toInt(), 1);
    EXPECT_FALSE(stored("FileOptions/Tiff", "UsedAlpha").toBool());
}

// 16-bit images never offer JPEG, with or without transparency.
TEST_F(WebpTiffOptionsTest, TiffPanelNeverOffersJpegForWideSamples)
{
    // Starting with transparency kept lets the two clicks below cover both states.
    store("FileOptions/Tiff", "UsedAlpha", true);
    FileSaveOptionsPtr options = tiff(2, -2, ISize(10, 10), 0x1C, true);
    QWidget* w = options->widget;
    w->show();
    auto* alpha = child<QCheckBox>(options, "chAlpha");
    auto* jpeg = child<QRadioButton>(options, "rbJPEG");
    EXPECT_FALSE(jpeg->isEnabled());
    // With 8-bit samples this click would enable JPEG. Here the sample size still rules it out,
    // and the choices stay at 0x0F.
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_FALSE(jpeg->isEnabled());
    EXPECT_EQ(tiffRecord(options).compressionChoices, 0x0F);
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_FALSE(jpeg->isEnabled());
}

namespace {

// Marks every text it is asked for in the two forms' contexts.
class MarkingCatalogue : public QTranslator {
public:
    // No file is loaded, so the base class would report an empty catalogue, and Qt would then not
    // announce the new language.
    bool isEmpty() const override { return false; }
    // Puts the source text in brackets, so Profile becomes [Profile]. A text that bypasses
    // translation, or uses another context, can then be told apart by its missing brackets.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray c(context);
        if (c == "SaveOptionsWebpClass" || c == "SaveOptionsTiffClass")
            return QStringLiteral("[") + QString::fromLatin1(source) + QStringLiteral("]");
        // A null string makes Qt go on to the next translator or to the source text, so other
        // contexts stay as they are.
        return QString();
    }
};

} // namespace

// Every text of both panels goes through its form's context, but "EXIF / IPTC".
TEST_F(WebpTiffOptionsTest, TextsAreTranslatedInTheFormsContexts)
{
    // Installed before the panels are made, because they fetch their texts while they are built.
    MarkingCatalogue catalogue;
    QCoreApplication::installTranslator(&catalogue);
    FileSaveOptionsPtr w = webp(0x18, true);
    FileSaveOptionsPtr t = tiff(2, -1, ISize(4, 4), 0x1C, true);
    QStringList texts;
    for (const FileSaveOptionsPtr& options : {w, t}) {
        // The search goes down through all children, so the captions inside the quality rows are
        // collected too.
        for (const QLabel* label : options->widget->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        for (const QAbstractButton* button : options->widget->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty())
                texts << button->text();
    }
    // The window title belongs to neither a label nor a button and is added by hand; only the WebP
    // form has one.
    texts << w->widget->windowTitle();
    for (const QString& text : texts) {
        if (text == QStringLiteral("EXIF / IPTC"))
            continue;
        EXPECT_TRUE(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
            << text.toStdString();
    }
    // Shows that the exempt text was really collected, so the exception above covers something
    // that exists.
    EXPECT_TRUE(texts.contains(QStringLiteral("EXIF / IPTC")));
    EXPECT_TRUE(texts.contains(QStringLiteral("[Save as Webp:]")));
    EXPECT_TRUE(texts.contains(QStringLiteral("[Per channel (RRGGBB)]")));
    EXPECT_TRUE(texts.contains(QStringLiteral("[Form]")));
    // Both panels have a quality row, but the captions differ, so each text must turn up once.
    EXPECT_EQ(texts.count(QStringLiteral("[Quality]")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("[JPEG Quality]")), 1);
    // Taken out while it still exists, so that panels made later get their plain texts.
    QCoreApplication::removeTranslator(&catalogue);
}

// Renders four states and compares each with its stored picture.
TEST_F(WebpTiffOptionsTest, LooksLikeItsGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // Each state feeds both panels' settings, but only the panel chosen by tiffPanel is built.
    struct State {
        const char* name;
        bool tiffPanel;
        bool usedProfile;
        bool lossless;
        uint32_t compression;
    };
    // The compression of 0 in the WebP states is stored but not read, as no TIFF record is made in
    // those rounds.
    const State states[] = {
        {"SaveOptionsWebp-available", false, true, false, 0},
        {"SaveOptionsWebp-profile-lost-lossless", false, false, true, 0},
        {"SaveOptionsTiff-jpeg", true, true, false, 7},
        {"SaveOptionsTiff-lzw-profile-lost", true, false, false, 5},
    };
    // All keys are stored again in each round, since the last record has written its own values
    // back.
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        store("FileOptions/Webp", "UsedProfile", s.usedProfile);
        store("FileOptions/Webp", "UsedExif", true);
        store("FileOptions/Webp", "Lostless", s.lossless);
        store("FileOptions/Webp", "Quality", 80);
        store("FileOptions/Tiff", "UsedProfile", s.usedProfile);
        store("FileOptions/Tiff", "UsedExif", true);
        // Transparency has to be off for the JPEG picture; otherwise the panel would fall back to
        // None.
        store("FileOptions/Tiff", "UsedAlpha", false);
        store("FileOptions/Tiff", "Compression", s.compression);
        store("FileOptions/Tiff", "Format", 0x4949);
        store("FileOptions/Tiff", "Planar", 1);
        store("FileOptions/Tiff", "Quality", 85);
        FileSaveOptionsPtr options =
            s.tiffPanel ? tiff(2, -1, ISize(100, 100), 0x1C, true) : webp(0x18, true);
        // In the save dialog a layout gives the panel its size hint.
        options->widget->resize(options->widget->sizeHint().expandedTo(options->widget->minimumSize()));
        // The size set above is the hint, but not less than the minimum, which for the WebP panel
        // is 289 pixels wide.
        const QImage picture = vftest::grabPage(*options->widget);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels", vftest::goldenName("Fusion", 1, QString::fromLatin1(s.name))), 8));
    }
}

// The TIFF format hands out its record with the panel registered for it.
class TiffWriterSettingsTest : public vftest::SaveOptionsFixture {};

// Goes through the format object, where the other TIFF tests call the record's constructor. It
// checks that this route gives the right kind of record and attaches a panel.
TEST_F(TiffWriterSettingsTest, TheRecordWithItsPanel)
{
    FileFormatTiff format;
    FileSaveOptionsPtr options = format.CreateSaveOptionsWithWidget(2, -1, ISize(4, 4), 0x1C, 0, QString());
    ASSERT_TRUE(dynamic_cast<FileSaveOptionsTiff*>(options.get()));
    ASSERT_TRUE(options->widget);
    // The name comes from Qt's meta-object and includes the namespaces. It proves the panel's
    // exact class where a null check would accept any widget.
    EXPECT_STREQ(options->widget->metaObject()->className(), "Zenfa::Document::FileFormat::SaveOptionsTiff");
}
