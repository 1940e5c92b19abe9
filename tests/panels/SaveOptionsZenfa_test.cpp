/*
 * Checks the save options of one image format from three sides: the option record that is filled
 * from the settings and written back, the tree of its optional widget, and the clicks that tie the
 * two together. The fixture starts the application in a prepared environment and builds records
 * through the format object, after the panels were registered during static initialisation. Tests
 * that depend on stored choices write them first and create the record afterwards, since a record
 * takes its starting values at creation. The last test compares grabbed pictures with stored ones.
 */
#include "formats/native/FileSaveOptionsZenfa.h"

#include "application/ZenfaApplication.h"
#include "formats/native/FileFormatZenfa.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsZenfa.h"

#include "support/AppEnvironment.h"
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// The comma expression runs the registration during static initialisation, before a test body
// starts, and then yields true; the constant itself is not read.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

class ZenfaOptionsTest : public ::testing::Test {
protected:
    ZenfaOptionsTest()
    {
        // The setting goes in before the application is constructed, so it is already there for
        // whatever the constructor reads.
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
    }
    void storeSetting(const char* key, const QVariant& value)
    {
        app->settings(QStringLiteral("FileOptions/Zenfa")).setValue(QString::fromLatin1(key), value);
    }
    QVariant stored(const char* key)
    {
        return app->settings(QStringLiteral("FileOptions/Zenfa")).value(QString::fromLatin1(key));
    }
    // Both factories get the same arguments, so records with and without a widget differ only in
    // the call that built them. The default data type, -1, is the 8-bit case.
    FileSaveOptionsPtr make(uint32_t available, bool widget, int dataType = -1)
    {
        return widget ? format.CreateSaveOptionsWithWidget(2, dataType, ISize(4, 4), available, 0, QString())
                      : format.CreateSaveOptions(2, dataType, ISize(4, 4), available, 0, QString());
    }

    // Members are destroyed in reverse order: the format, then the application, and the
    // environment last, so the application does not outlive its surroundings.
    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    FileFormatZenfa format;
};

// The handle must hold this record type. The returned reference borrows from the handle and must
// not be kept longer than it.
FileSaveOptionsZenfa& zenfa(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsZenfa*>(options.get());
}

// Needs a record made with its widget. The search covers all descendants and gives null when no
// object has both the name and the type T.
template <class T> T* child(const FileSaveOptionsPtr& options, const char* name)
{
    return options->widget->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// Transparency, layers and extra sections are always kept; the profile and metadata choices are
// read from the settings and written back.
TEST_F(ZenfaOptionsTest, SettingsAndAlwaysKeptFeatures)
{
    struct Case {
        bool profile, exif;
        uint32_t used;
    };
    // The masks are a constant 0xC4 plus 0x08 for the profile and 0x10 for the metadata: 0xC4 +
    // 0x08 + 0x10 = 0xDC, and without the profile 0xC4 + 0x10 = 0xD4.
    for (const Case& c : std::vector<Case>{
             {true, true, 0xDC}, {false, true, 0xD4}, {true, false, 0xCC}, {false, false, 0xC4}}) {
        SCOPED_TRACE(c.used);
        storeSetting("UsedProfile", c.profile);
        storeSetting("UsedExif", c.exif);
        {
            // The inner block ends the record's life before the settings are read again, so the
            // flipped values are looked up after both the setters and the destructor have run.
            FileSaveOptionsPtr options = make(0xFF, false);
            FileSaveOptionsZenfa& r = zenfa(options);
            EXPECT_EQ(r.usedFeatures, c.used);
            EXPECT_EQ(r.blockCodec, 2u);
            EXPECT_TRUE(r.writeThumbnail);
            EXPECT_EQ(r.bitsPerChannel, 8);
            EXPECT_EQ(r.colorModel, 2);
            r.SetUsedProfile(!c.profile);
            r.SetUsedExif(!c.exif);
        }
        EXPECT_EQ(stored("UsedProfile").toBool(), !c.profile);
        EXPECT_EQ(stored("UsedExif").toBool(), !c.exif);
    }
    // Each type doubles the width: -2 gives 8 << 1 = 16, -3 gives 32 and -4 gives 64. The
    // temporary handle lives until the whole expectation has been evaluated.
    for (int type : {-2, -3, -4})
        EXPECT_EQ(zenfa(make(0xFF, false, type)).bitsPerChannel, 8 << (-type - 1));
}

TEST_F(ZenfaOptionsTest, WidgetTree)
{
    FileSaveOptionsPtr options = make(0xFF, true);
    QWidget* widget = options->widget;
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->objectName(), QStringLiteral("SaveOptionsZenfaClass"));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("SaveOptionsZenfa"));
    EXPECT_EQ(widget->size(), QSize(243, 46));
    auto* column = qobject_cast<QVBoxLayout*>(widget->layout());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->objectName(), QStringLiteral("verticalLayout"));
    EXPECT_EQ(column->spacing(), 1);
    EXPECT_EQ(column->contentsMargins(), QMargins(0, 2, 0, 0));
    struct Row {
        const char* name;
        int spacing, left, right;
    };
    for (const Row& r : {Row{"horizontalLayout_2", 6, 29, 12}, Row{"horizontalLayout", 55, 29, 35}}) {
        auto* row = widget->findChild<QHBoxLayout*>(QString::fromLatin1(r.name));
        ASSERT_TRUE(row) << r.name;
        EXPECT_EQ(row->spacing(), r.spacing);
        EXPECT_EQ(row->contentsMargins().left(), r.left);
        EXPECT_EQ(row->contentsMargins().right(), r.right);
    }
    auto* label = child<QLabel>(options, "label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Save as Zenfa format:"));
    EXPECT_EQ(label->font().weight(), 75);
    auto* boxes = widget->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    ASSERT_EQ(boxes->count(), 2);
    EXPECT_EQ(boxes->itemAt(0)->widget()->objectName(), QStringLiteral("chProfile"));
    EXPECT_EQ(boxes->itemAt(1)->widget()->objectName(), QStringLiteral("chExif"));
    EXPECT_EQ(child<QCheckBox>(options, "chProfile")->text(), QStringLiteral("Profile"));
    EXPECT_EQ(child<QCheckBox>(options, "chExif")->text(), QStringLiteral("Exif/IPTC"));
    const QMetaObject* meta = widget->metaObject();
    QStringList methods;
    // Starting at methodOffset leaves out the inherited methods. The meta-object lists signals
    // before slots, so the comparison fixes the order as well as the names.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(methods,
              QStringList({"Attention(int)", "on_chProfile_clicked(bool)", "on_chExif_clicked(bool)"}));
}

// A click changes only its own feature and raises the lost bit while the content is dropped.
TEST_F(ZenfaOptionsTest, ClicksEditTheRecord)
{
    storeSetting("UsedProfile", true);
    storeSetting("UsedExif", true);
    FileSaveOptionsPtr options = make(0xFF, true);
    QSignalSpy attention(options->widget.data(), SIGNAL(Attention(int)));
    auto* profile = child<QCheckBox>(options, "chProfile");
    auto* exif = child<QCheckBox>(options, "chExif");
    ASSERT_TRUE(profile->isEnabled() && profile->isChecked() && exif->isChecked());
    profile->click();
    EXPECT_EQ(options->usedFeatures & 0x08, 0u);
    // The two masks number their bits differently: the profile is 0x08 in the used mask but 0x04
    // in the lost one, where 0x08 stands for the metadata.
    EXPECT_EQ(options->lostFeatures & 0x04, 0x04u);
    exif->click();
    EXPECT_EQ(options->usedFeatures & 0x10, 0u);
    EXPECT_EQ(options->lostFeatures & 0x08, 0x08u);
    EXPECT_EQ(options->usedFeatures & 0xC4, 0xC4u);
    // Two clicks have given two signals, and the second carries the lost mask as it stands after
    // both. The third click comes after this count.
    ASSERT_EQ(attention.size(), 2);
    EXPECT_EQ(attention[1][0].toInt(), int(options->lostFeatures));
    profile->click();
    EXPECT_EQ(options->usedFeatures & 0x08, 0x08u);
    EXPECT_EQ(options->lostFeatures & 0x04, 0u);
}

TEST_F(ZenfaOptionsTest, LooksLikeItsGoldens)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct State {
        const char* name;
        uint32_t available;
        bool profile;
    };
    // The second state drops the profile by setting while it is available; the third wants both
    // contents but has none available.
    for (const State& s :
         {State{"available", 0xFF, true}, State{"profile-lost", 0xFF, false}, State{"missing", 0, true}}) {
        SCOPED_TRACE(s.name);
        storeSetting("UsedProfile", s.profile);
        storeSetting("UsedExif", true);
        FileSaveOptionsPtr options = make(s.available, true);
        const QImage picture = vftest::grabPage(*options->widget);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels",
                               vftest::goldenName("Fusion", 1, QStringLiteral("SaveOptionsZenfa-") + s.name)),
            8));
    }
}
