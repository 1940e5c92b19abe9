// The PNG and JPEG save options: settings, derivations, the panels' trees and their goldens, and
// the panels driven by mouse and keyboard.

#include "application/ZenfaApplication.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsJpeg.h"
#include "panels/SaveOptionsPNG.h"
#include "widgets/Param.h"

#include "formats/SaveOptionsFixture.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Records and layers reach their panels through the makers the panels' library registers.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);


using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

// Makes the records under test through the two real format objects. The options words use one bit
// per feature: 0x04 transparency, 0x08 profile, 0x10 Exif. In the lost word each feature sits one
// bit lower: 0x02, 0x04, 0x08.
class PngJpegOptionsTest : public vftest::SaveOptionsFixture {
protected:
    // The colour model stays 2 and the data type varies, since the PNG bit depth follows the data
    // type. With widget set, the record also carries its panel in options->widget.
    FileSaveOptionsPtr png(int dataType, uint32_t available, bool widget = false, uint32_t lost = 0)
    {
        return widget ? pngFormat.CreateSaveOptionsWithWidget(2, dataType, ISize(4, 4), available, lost,
                                                              QString())
                      : pngFormat.CreateSaveOptions(2, dataType, ISize(4, 4), available, lost, QString());
    }
    // The reverse of png(): the colour model varies and the data type stays -1, because the JPEG
    // colour space follows the model.
    FileSaveOptionsPtr jpeg(int colorModel, uint32_t available, bool widget = false, uint32_t lost = 0)
    {
        return widget ? jpegFormat.CreateSaveOptionsWithWidget(colorModel, -1, ISize(4, 4), available, lost,
                                                               QString())
                      : jpegFormat.CreateSaveOptions(colorModel, -1, ISize(4, 4), available, lost, QString());
    }

    // Fixture members outlive the records, which are locals of the test bodies.
    FileFormatPNG pngFormat;
    FileFormatJpeg jpegFormat;
};

// Pass only options made by png(): the cast has to succeed, as its result is dereferenced
// directly.
FileSaveOptionsPNG& pngRecord(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsPNG*>(options.get());
}

// The same rule as pngRecord(), for options made by jpeg().
FileSaveOptionsJpeg& jpegRecord(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsJpeg*>(options.get());
}

using vftest::child;
using vftest::methodsOf;

} // namespace

// A record reads its settings when it is made and writes them back when it is destroyed. Each
// check of the settings therefore stands after the block that holds the record.
TEST_F(PngJpegOptionsTest, StoredValuesAreClampedAndWrittenBack)
{
    // An invalid QVariant stands for a key that is absent, so read is then the default.
    struct Case {
        QVariant stored;
        uint32_t read;
    };
    // The range is 0 to 9: -3 becomes 0, 12 becomes 9, 4 is kept, and a missing key gives 6.
    for (const Case& c : {Case{-3, 0}, Case{12, 9}, Case{4, 4}, Case{QVariant(), 6}}) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // The missing-key case has to remove the key, or it would read the 4 that the case before
        // it wrote back.
        if (c.stored.isValid())
            store("FileOptions/PNG", "Compression", c.stored);
        else
            app->settings(QStringLiteral("FileOptions/PNG")).remove(QStringLiteral("Compression"));
        {
            // The inner block ends the record's life, so that the next read of the settings sees
            // what it wrote.
            FileSaveOptionsPtr options = png(-1, 0x0C);
            EXPECT_EQ(pngRecord(options).Compression, c.read);
        }
        // The corrected value replaces the stored one: after -3 the settings hold 0.
        EXPECT_EQ(stored("FileOptions/PNG", "Compression").toInt(), int(c.read));
    }
    // Quality runs up to 100 and defaults to 90, so 250 becomes 100 and 55 passes unchanged.
    for (const Case& c : {Case{250, 100}, Case{55, 55}, Case{QVariant(), 90}}) {
        if (c.stored.isValid())
            store("FileOptions/Jpeg", "Quality", c.stored);
        else
            app->settings(QStringLiteral("FileOptions/Jpeg")).remove(QStringLiteral("Quality"));
        {
            FileSaveOptionsPtr options = jpeg(2, 0x18);
            EXPECT_EQ(jpegRecord(options).Quality, c.read);
        }
        EXPECT_EQ(stored("FileOptions/Jpeg", "Quality").toUInt(), c.read);
    }

    // The other keys and their defaults, in both directions.
    app->settings(QStringLiteral("FileOptions/PNG")).remove(QString());
    {
        // With no keys stored both available features count as used: 0x04 for transparency and
        // 0x08 for the profile give 0x0C.
        FileSaveOptionsPtr options = png(-1, 0x0C);
        EXPECT_EQ(options->usedFeatures, 0x0Cu);
        EXPECT_FALSE(pngRecord(options).Interlaced);
        EXPECT_TRUE(pngRecord(options).Resolution);
        // Each value is turned away from its default, so the settings read below can come only
        // from this record and not from the defaults.
        pngRecord(options).Interlaced = true;
        pngRecord(options).Resolution = false;
        options->SetUsedProfile(false);
    }
    EXPECT_TRUE(stored("FileOptions/PNG", "Interlaced").toBool());
    EXPECT_FALSE(stored("FileOptions/PNG", "Resolution").toBool());
    EXPECT_FALSE(stored("FileOptions/PNG", "UsedProfile").toBool());
    EXPECT_TRUE(stored("FileOptions/PNG", "UsedAlpha").toBool());
    {
        // A second record reads what the first one left: 0x0C without the profile bit 0x08 is
        // 0x04.
        FileSaveOptionsPtr options = png(-1, 0x0C);
        EXPECT_TRUE(pngRecord(options).Interlaced);
        EXPECT_EQ(options->usedFeatures, 0x04u);
    }
}

// Checks values the record works out from the image's data type and colour model instead of
// reading them from the settings.
TEST_F(PngJpegOptionsTest, Derivations)
{
    // Data type -2 alone gives 16 bits. Types -3 and -4 come out as 8 here, although a TIFF record
    // gives them 32 and 64.
    for (auto [type, depth] : {std::pair<int, uint32_t>{-2, 16}, {-1, 8}, {-4, 8}, {-3, 8}}) {
        FileSaveOptionsPtr options = png(type, 0x0C);
        EXPECT_EQ(pngRecord(options).bitDepth, depth) << type;
    }
    // Models 4 and 5, called Lab and indexed in the TIFF layout test, share colour space 2 with
    // RGB. CMYK, model 3, maps to 4.
    for (auto [model, space] : {std::pair<int, uint32_t>{1, 1}, {2, 2}, {3, 4}, {4, 2}, {5, 2}}) {
        FileSaveOptionsPtr options = jpeg(model, 0x18);
        EXPECT_EQ(jpegRecord(options).colorSpace, space) << model;
    }
    // The JPEG record never keeps transparency, whatever is stored.
    store("FileOptions/Jpeg", "UsedAlpha", true);
    // 0x1C offers transparency as well, and the lost word arrives with 0x02 already set. The used
    // bit 0x04 must still be dropped.
    FileSaveOptionsPtr options = jpeg(2, 0x1C, false, 0x02);
    EXPECT_EQ(options->usedFeatures & 0x04, 0u);
    // Recomputing the lost word must not clear the transparency loss that was passed in.
    options->UpdateLostFeatures();
    EXPECT_EQ(options->lostFeatures & 0x02, 0x02u);
}

// Pins the structure of both panels: object names, sizes, layouts, texts and slots. A change to a
// form that alters one of these has to be matched here.
TEST_F(PngJpegOptionsTest, PanelTrees)
{
    FileSaveOptionsPtr p = png(-1, 0x0C, true);
    QWidget* pw = p->widget;
    ASSERT_TRUE(pw);
    EXPECT_EQ(pw->objectName(), QStringLiteral("SaveOptionsPNGClass"));
    // The panel is not shown or resized in this test, so this is the size it was built with.
    EXPECT_EQ(pw->size(), QSize(333, 80));
    EXPECT_EQ(pw->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(pw->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(pw->windowTitle().isEmpty());
    // The cast gives null for another kind of layout, and the assertion then stops the test before
    // the pointer is used.
    auto* top = qobject_cast<QHBoxLayout*>(pw->layout());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->objectName(), QStringLiteral("hboxLayout"));
    EXPECT_EQ(top->spacing(), 1);
    EXPECT_EQ(top->sizeConstraint(), QLayout::SetMaximumSize);
    EXPECT_EQ(top->contentsMargins(), QMargins(0, 2, 0, 0));
    auto* grid = pw->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->horizontalSpacing(), 45);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    EXPECT_EQ(grid->contentsMargins().left(), 2);
    EXPECT_EQ(grid->contentsMargins().right(), 48);
    // One check box and the grid cell it must occupy.
    struct Box {
        const char* name;
        int row, column;
        const char* text;
    };
    // The boxes fill a block of two by two cells that starts at grid row 1, not row 0.
    for (const Box& b : {Box{"chAlpha", 1, 0, "Transparency"}, Box{"chInterlaced", 1, 1, "Interlaced"},
                         Box{"chProfile", 2, 0, "Profile"}, Box{"chResolution", 2, 1, "Resolution"}}) {
        SCOPED_TRACE(b.name);
        // An empty cell gives null, so a box that has moved fails here and not in a crash.
        auto* item = grid->itemAtPosition(b.row, b.column);
        ASSERT_TRUE(item);
        auto* box = qobject_cast<QCheckBox*>(item->widget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->objectName(), QString::fromLatin1(b.name));
        EXPECT_EQ(box->text(), QString::fromLatin1(b.text));
    }
    EXPECT_EQ(child<QLabel>(p, "label")->text(), QStringLiteral("Save as PNG:"));
    EXPECT_TRUE(child<QLabel>(p, "label")->font().bold());
    auto* compression = child<Zenfa::GUI::Param>(p, "Compression");
    ASSERT_TRUE(compression);
    // The row's range equals the range the record clamps to, so the slider cannot produce a value
    // that the next load would change.
    EXPECT_EQ(compression->Minimum(), 0);
    EXPECT_EQ(compression->Maximum(), 9);
    EXPECT_EQ(compression->Value(), 6);
    EXPECT_EQ(pw->findChild<QHBoxLayout*>(QStringLiteral("hboxLayout1"))->spacing(), 4);
    // The lists are compared in order, signal first. Slot names of the form on_object_signal
    // follow Qt's connect-by-name pattern, so renaming a child means renaming its slot too.
    EXPECT_EQ(methodsOf(pw),
              QStringList({"Attention(int)", "on_chAlpha_clicked(bool)", "on_chProfile_clicked(bool)",
                           "on_chInterlaced_clicked(bool)", "on_chResolution_clicked(bool)",
                           "on_Compression_valueChanged(int)"}));

    // 0x18 offers the profile (0x08) and Exif (0x10); this panel has no transparency box.
    FileSaveOptionsPtr j = jpeg(2, 0x18, true);
    QWidget* jw = j->widget;
    ASSERT_TRUE(jw);
    EXPECT_EQ(jw->objectName(), QStringLiteral("SaveOptionsJpegClass"));
    EXPECT_EQ(jw->size(), QSize(279, 57));
    EXPECT_EQ(jw->minimumSize(), QSize(0, 0));
    EXPECT_EQ(jw->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    auto* jtop = qobject_cast<QHBoxLayout*>(jw->layout());
    ASSERT_TRUE(jtop);
    EXPECT_EQ(jtop->spacing(), 1);
    EXPECT_EQ(jtop->contentsMargins(), QMargins(0, 2, 0, 0));
    auto* boxes = jw->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->spacing(), 55);
    // The count is asserted first because itemAt() gives null past the end and the next lines use
    // its result directly.
    ASSERT_EQ(boxes->count(), 2);
    EXPECT_EQ(boxes->itemAt(0)->widget()->objectName(), QStringLiteral("chProfile"));
    EXPECT_EQ(boxes->itemAt(1)->widget()->objectName(), QStringLiteral("chExif"));
    EXPECT_EQ(child<QCheckBox>(j, "chExif")->text(), QStringLiteral("Exif / IPTC"));
    EXPECT_EQ(child<QCheckBox>(j, "chExif")->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(child<QLabel>(j, "label")->text(), QStringLiteral("Save as Jpeg:"));
    auto* quality = child<Zenfa::GUI::Param>(j, "Quality");
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->Maximum(), 100);
    EXPECT_EQ(quality->Value(), 90);
    EXPECT_EQ(methodsOf(jw), QStringList({"Attention(int)", "on_chProfile_clicked(bool)",
                                          "on_chExif_clicked(bool)", "on_Quality_valueChanged(int)"}));
}

// A stored value survives the panel's start: the row's range does not overwrite it.
TEST_F(PngJpegOptionsTest, PanelsStartFromTheRecord)
{
    // All four values differ from their defaults of 6, false, true and 90. A panel that wrote its
    // own start values into the record would therefore be caught.
    store("FileOptions/PNG", "Compression", 3);
    store("FileOptions/PNG", "Interlaced", true);
    store("FileOptions/PNG", "Resolution", false);
    store("FileOptions/Jpeg", "Quality", 37);
    // 0x04 offers transparency alone, so the profile box must start disabled.
    FileSaveOptionsPtr p = png(-1, 0x04, true, 0);
    EXPECT_EQ(pngRecord(p).Compression, 3u);
    EXPECT_EQ(child<Zenfa::GUI::Param>(p, "Compression")->Value(), 3);
    EXPECT_TRUE(child<QCheckBox>(p, "chInterlaced")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(p, "chResolution")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(p, "chAlpha")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(p, "chProfile")->isEnabled());
    // 0x10 offers Exif without the profile: one box starts checked, the other disabled.
    FileSaveOptionsPtr j = jpeg(2, 0x10, true);
    EXPECT_EQ(jpegRecord(j).Quality, 37u);
    EXPECT_EQ(child<Zenfa::GUI::Param>(j, "Quality")->Value(), 37);
    EXPECT_FALSE(child<QCheckBox>(j, "chProfile")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(j, "chExif")->isChecked());
}

// Drives each panel by mouse, then by keyboard, and watches the record and the Attention signal
// together. The steps build on each other: the signal counts add up through the test.
TEST_F(PngJpegOptionsTest, BoxesAndRowsDriveTheRecord)
{
    // Fixed start values make the later steps countable, such as 6 to 7 after one Up key.
    store("FileOptions/PNG", "Compression", 6);
    store("FileOptions/PNG", "Interlaced", false);
    store("FileOptions/PNG", "Resolution", true);
    store("FileOptions/Jpeg", "Quality", 90);
    FileSaveOptionsPtr p = png(-1, 0x0C, true);
    QWidget* widget = p->widget;
    widget->show();
    // A widget reports keyboard focus only while its window is active, so this comes before the
    // focus checks.
    QApplication::setActiveWindow(widget);
    // The string form of the signal lets the spy work on a plain QWidget pointer, without the
    // panel's class.
    QSignalSpy spy(widget, SIGNAL(Attention(int)));
    auto* alpha = child<QCheckBox>(p, "chAlpha");
    auto* profile = child<QCheckBox>(p, "chProfile");
    // Unchecking takes 0x04 out of the used word and puts 0x02 into the lost word. The warning
    // icon and the signal go with it.
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(p->usedFeatures & 0x04, 0u);
    EXPECT_EQ(p->lostFeatures & 0x02, 0x02u);
    EXPECT_FALSE(alpha->icon().isNull());
    // Asserted, since reading the first entry of an empty spy would be invalid. The signal's
    // argument is the whole lost word, not just the changed bit.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(p->lostFeatures));
    QTest::mouseClick(profile, Qt::LeftButton);
    EXPECT_EQ(p->usedFeatures & 0x08, 0u);
    EXPECT_EQ(p->lostFeatures & 0x04, 0x04u);
    EXPECT_FALSE(profile->icon().isNull());
    EXPECT_EQ(spy.count(), 2);

    // Keyboard: Tab order alpha, interlaced, profile, resolution, then the row.
    alpha->setFocus(Qt::TabFocusReason);
    // Focus may arrive only with the event loop. Without the wait the Space key could reach a box
    // that does not have it yet.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return alpha->hasFocus(); }));
    // Space checks the box again, which clears the icon and sends the third and last signal of
    // this panel.
    QTest::keyClick(alpha, Qt::Key_Space);
    EXPECT_EQ(p->usedFeatures & 0x04, 0x04u);
    EXPECT_TRUE(alpha->icon().isNull());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* interlaced = child<QCheckBox>(p, "chInterlaced");
    EXPECT_EQ(QApplication::focusWidget(), interlaced);
    QTest::keyClick(interlaced, Qt::Key_Space);
    EXPECT_TRUE(pngRecord(p).Interlaced);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), profile);
    // Tab passes over the profile box without toggling it, so the signal count is not touched.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* resolution = child<QCheckBox>(p, "chResolution");
    EXPECT_EQ(QApplication::focusWidget(), resolution);
    QTest::keyClick(resolution, Qt::Key_Space);
    EXPECT_FALSE(pngRecord(p).Resolution);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* row = child<Zenfa::GUI::Param>(p, "Compression");
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Focus lands on a child inside the row, so the check is for ancestry, not equality.
    EXPECT_TRUE(row->isAncestorOf(focused)) << focused->metaObject()->className();
    // The row announces a value that does not move its slider at the end of editing (Return).
    auto compressionBecomes = [&](uint32_t v) {
        return vftest::processEventsUntil(3000, [&] { return pngRecord(p).Compression == v; });
    };
    QTest::keyClick(focused, Qt::Key_Up);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(compressionBecomes(7));
    // Two steps down from 7 give 5, and one Return announces the result.
    QTest::keyClick(focused, Qt::Key_Down);
    QTest::keyClick(focused, Qt::Key_Down);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(compressionBecomes(5));
    // Twelve steps up from 5 would reach 17; the row stops at its maximum of 9.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(focused, Qt::Key_Up);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(compressionBecomes(9));
    // Two clicks and one Space on feature boxes make three. Interlaced, Resolution and the
    // compression row change no lost feature and send nothing.
    EXPECT_EQ(spy.count(), 3);

    FileSaveOptionsPtr j = jpeg(2, 0x18, true);
    QWidget* jw = j->widget;
    jw->show();
    // The PNG panel is still open, so the active window has to change before keys can reach this
    // one.
    QApplication::setActiveWindow(jw);
    QSignalSpy jspy(jw, SIGNAL(Attention(int)));
    auto* exif = child<QCheckBox>(j, "chExif");
    // Exif is used bit 0x10 and lost bit 0x08.
    QTest::mouseClick(exif, Qt::LeftButton);
    EXPECT_EQ(j->usedFeatures & 0x10, 0u);
    EXPECT_EQ(j->lostFeatures & 0x08, 0x08u);
    EXPECT_EQ(jspy.count(), 1);
    auto* jprofile = child<QCheckBox>(j, "chProfile");
    jprofile->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return jprofile->hasFocus(); }));
    QTest::keyClick(jprofile, Qt::Key_Space);
    EXPECT_EQ(j->usedFeatures & 0x08, 0u);
    EXPECT_EQ(jspy.count(), 2);
    // The order here is profile, Exif, then the quality row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), exif);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* qualityFocus = QApplication::focusWidget();
    ASSERT_TRUE(qualityFocus);
    EXPECT_TRUE(child<Zenfa::GUI::Param>(j, "Quality")->isAncestorOf(qualityFocus));
    auto qualityBecomes = [&](uint32_t v) {
        return vftest::processEventsUntil(3000, [&] { return jpegRecord(j).Quality == v; });
    };
    // One step up from the stored 90.
    QTest::keyClick(qualityFocus, Qt::Key_Up);
    QTest::keyClick(qualityFocus, Qt::Key_Return);
    EXPECT_TRUE(qualityBecomes(91));
    // Twenty steps from 91 would give 111; the row holds at 100.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(qualityFocus, Qt::Key_Up);
    QTest::keyClick(qualityFocus, Qt::Key_Return);
    EXPECT_TRUE(qualityBecomes(100));
}

TEST_F(PngJpegOptionsTest, LooksLikeItsGoldens)
{
    // The style is set before the panels are made, so that they are laid out and painted with it.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // The used flag goes to the profile key alone; false gives the picture with the profile lost.
    struct State {
        const char* name;
        bool jpegPanel;
        uint32_t available;
        bool used;
    };
    const State states[] = {
        {"SaveOptionsPNG-available", false, 0x0C, true},
        {"SaveOptionsPNG-profile-lost", false, 0x0C, false},
        {"SaveOptionsJpeg-available", true, 0x18, true},
        {"SaveOptionsJpeg-profile-lost", true, 0x18, false},
    };
    // Every key is stored anew in each round, because the record of the round before has written
    // its own values back.
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        store("FileOptions/PNG", "UsedProfile", s.used);
        store("FileOptions/PNG", "UsedAlpha", true);
        store("FileOptions/PNG", "Compression", 6);
        store("FileOptions/PNG", "Interlaced", false);
        store("FileOptions/PNG", "Resolution", true);
        store("FileOptions/Jpeg", "UsedProfile", s.used);
        store("FileOptions/Jpeg", "UsedExif", true);
        store("FileOptions/Jpeg", "Quality", 90);
        FileSaveOptionsPtr options = s.jpegPanel ? jpeg(2, s.available, true) : png(-1, s.available, true);
        // In the save dialog a layout gives the panel its size hint; the form's initial size is
        // narrower than DejaVu's texts.
        options->widget->resize(options->widget->sizeHint());
        // Taken after the resize, so the picture has the size of the hint and not that of the
        // form.
        const QImage picture = vftest::grabPage(*options->widget);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels", vftest::goldenName("Fusion", 1, QString::fromLatin1(s.name))), 8));
    }
}
