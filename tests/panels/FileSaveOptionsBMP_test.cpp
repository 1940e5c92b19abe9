/*
 * Checks how a BMP save record derives its bit count, indexed flag and run-length flag, and how
 * the panel made for it edits that record. Choices travel from the settings under FileOptions/BMP
 * into a record when the format makes it, on into the check boxes, back into the record with
 * clicks and keys, and into the settings again when the record is released. A test therefore
 * stores its choices before calling make and reads them back once the record is gone. Further
 * tests compare the panel's form, translated texts and pictures with fixed expectations.
 */
#include "formats/bmp/FileSaveOptionsBMP.h"

#include "application/ZenfaApplication.h"
#include "formats/bmp/FileFormatBMP.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsBMP.h"

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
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

class BmpOptionsTest : public ::testing::Test {
protected:
    BmpOptionsTest()
    {
        // Written before the application is created, so the setting is already in place when its
        // constructor runs.
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
    }

    void storeSetting(const char* key, const QVariant& value)
    {
        // The group has to match the one a record uses when make hands it an empty group name; a
        // value stored elsewhere would not reach the record.
        app->settings(QStringLiteral("FileOptions/BMP")).setValue(QString::fromLatin1(key), value);
    }
    QVariant stored(const char* key)
    {
        return app->settings(QStringLiteral("FileOptions/BMP")).value(QString::fromLatin1(key));
    }

    // With widget false the record has no panel, which is enough for checking derived values. The
    // child helper needs a record made with widget true.
    FileSaveOptionsPtr make(int colorModel, uint32_t available, bool widget = false, uint32_t lost = 0)
    {
        return widget ? format.CreateSaveOptionsWithWidget(colorModel, -1, ISize(4, 4), available, lost,
                                                           QString())
                      : format.CreateSaveOptions(colorModel, -1, ISize(4, 4), available, lost, QString());
    }

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // application that runs inside it.
    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    FileFormatBMP format;
};

// The cast result is dereferenced unchecked, so the record must be a BMP one. The reference is
// good only while the caller keeps the record.
FileSaveOptionsBMP& bmp(const FileSaveOptionsPtr& options)
{
    return *dynamic_cast<FileSaveOptionsBMP*>(options.get());
}

// Searches the whole widget tree by object name and yields null when nothing of that name and type
// exists.
template <class T> T* child(const FileSaveOptionsPtr& options, const char* name)
{
    return options->widget->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// The colour model decides the bit count and whether run-length coding may stay.
TEST_F(BmpOptionsTest, Derivation)
{
    storeSetting("Compress", true);
    storeSetting("Flipped", true);
    struct Case {
        int colorModel;
        uint32_t available;
        bool usedAlpha;
        uint32_t bits;
        bool indexed;
        bool compress;
    };
    // Colour model 1 gives 8 bits whatever the transparency. For model 2, 0x04 available and used
    // gives 32, while dropping either one gives 24. Model 0 leaves the count at 0.
    const Case cases[] = {
        {1, 0x04, true, 8, true, true},    {1, 0, true, 8, true, true},
        {2, 0x04, true, 32, false, false}, {2, 0x04, false, 24, false, false},
        {2, 0, true, 24, false, false},    {3, 0x04, true, 32, false, false},
        {4, 0, true, 24, false, false},    {5, 0x04, true, 32, false, false},
        {0, 0x04, true, 0, false, false},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for failure messages: model 2 with 0x04 available and
        // alpha used reads 241, without alpha 240.
        SCOPED_TRACE(c.colorModel * 100 + int(c.available) * 10 + c.usedAlpha);
        storeSetting("UsedAlpha", c.usedAlpha);
        // Stored anew each round, because a record of a colour image writes false back on release
        // and the next gray case would then start without compression.
        storeSetting("Compress", true);
        {
            // The inner block ends the record's life before the settings are read below; while it
            // lived, they would still hold the values stored above.
            FileSaveOptionsPtr options = make(c.colorModel, c.available);
            EXPECT_EQ(bmp(options).bitsPerPixel, c.bits);
            EXPECT_EQ(bmp(options).indexedOutput, c.indexed);
            EXPECT_EQ(bmp(options).Compress, c.compress);
            // Stored flags are loaded as they are: in the gray cases Flipped and Compress are both
            // true here. The exclusion tested further down comes from clicks.
            EXPECT_TRUE(bmp(options).Flipped);
        }
        // What the record held is written back: an RGB image stores false.
        EXPECT_EQ(stored("Compress").toBool(), c.compress);
        // Holds even where the image has no transparency: model 2 with nothing available is saved
        // at 24 bits, yet the stored choice stays true.
        EXPECT_EQ(stored("UsedAlpha").toBool(), c.usedAlpha);
    }
}

TEST_F(BmpOptionsTest, WidgetTree)
{
    FileSaveOptionsPtr options = make(2, 0x04, true);
    QWidget* widget = options->widget;
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->objectName(), QStringLiteral("SaveOptionsBMPClass"));
    EXPECT_EQ(widget->size(), QSize(375, 71));
    EXPECT_EQ(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(widget->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(widget->windowTitle().isEmpty());
    // Without a parent the widget goes with its record; a dialog that adopts it takes it over.
    EXPECT_EQ(widget->parent(), nullptr);

    auto* vbox = qobject_cast<QVBoxLayout*>(widget->layout());
    ASSERT_TRUE(vbox);
    EXPECT_EQ(vbox->objectName(), QStringLiteral("vboxLayout"));
    EXPECT_EQ(vbox->spacing(), 0);
    EXPECT_EQ(vbox->contentsMargins(), QMargins(0, 2, 0, 0));
    auto* top = widget->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->spacing(), 6);
    EXPECT_EQ(top->contentsMargins().left(), 29);
    auto* label = child<QLabel>(options, "label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Save as BMP:"));
    EXPECT_TRUE(label->font().bold());
    // 75 is QFont::Bold on the 0 to 99 weight scale of Qt 5; Qt 6 counts bold as 700.
    EXPECT_EQ(label->font().weight(), 75);
    auto* boxes = widget->findChild<QHBoxLayout*>(QStringLiteral("hboxLayout"));
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->spacing(), 0);
    EXPECT_EQ(boxes->sizeConstraint(), QLayout::SetMinimumSize);
    EXPECT_EQ(boxes->contentsMargins(), QMargins(29, 0, 25, 0));
    auto* grid = widget->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->horizontalSpacing(), 60);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    struct Box {
        const char* name;
        int row, column;
        const char* text;
    };
    const Box cells[] = {{"chFlip", 0, 0, "Flip row order"},
                         {"chCompress", 0, 1, "Compress (RLE)"},
                         {"chProfile", 1, 0, "Profile"},
                         {"chAlpha", 1, 1, "Transparency"}};
    // Looking boxes up by cell and then comparing names checks position and identity together, so
    // two swapped boxes fail.
    for (const Box& cell : cells) {
        SCOPED_TRACE(cell.name);
        auto* item = grid->itemAtPosition(cell.row, cell.column);
        ASSERT_TRUE(item);
        auto* check = qobject_cast<QCheckBox*>(item->widget());
        ASSERT_TRUE(check);
        EXPECT_EQ(check->objectName(), QString::fromLatin1(cell.name));
        EXPECT_EQ(check->text(), QString::fromLatin1(cell.text));
    }
    // The record was made with 0x04 alone, so the profile feature, 0x08, is missing and its box
    // starts disabled.
    EXPECT_FALSE(child<QCheckBox>(options, "chProfile")->isEnabled());
    EXPECT_EQ(child<QCheckBox>(options, "chFlip")->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The signal first, then the slots in their order.
    const QMetaObject* meta = widget->metaObject();
    // Counting from methodOffset keeps the methods inherited from QWidget and its bases out of the
    // list.
    QStringList methods;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(methods,
              QStringList({"Attention(int)", "on_chAlpha_clicked(bool)", "on_chProfile_clicked(bool)",
                           "on_chFlip_clicked(bool)", "on_chCompress_clicked(bool)"}));
}

// Run-length coding and top-first rows never stand together.
TEST_F(BmpOptionsTest, FlipAndCompressExcludeEachOther)
{
    // A gray image is needed here, since a colour one does not allow run-length coding. The flags
    // go from compress to flip, to compress again, and then to neither.
    FileSaveOptionsPtr options = make(1, 0x04, true);
    // Showing the panel runs its layouts, which give the boxes the rectangles that mouseClick aims
    // at.
    options->widget->show();
    auto* flip = child<QCheckBox>(options, "chFlip");
    auto* compress = child<QCheckBox>(options, "chCompress");
    ASSERT_TRUE(compress->isEnabled());
    QTest::mouseClick(compress, Qt::LeftButton);
    EXPECT_TRUE(bmp(options).Compress);
    QTest::mouseClick(flip, Qt::LeftButton);
    EXPECT_TRUE(bmp(options).Flipped);
    EXPECT_FALSE(bmp(options).Compress);
    // The box must follow the record. Qt emits clicked for user activation and not for setChecked,
    // so the partner's own slot does not run when it is cleared from code.
    EXPECT_FALSE(compress->isChecked());
    QTest::mouseClick(compress, Qt::LeftButton);
    EXPECT_TRUE(bmp(options).Compress);
    EXPECT_FALSE(bmp(options).Flipped);
    EXPECT_FALSE(flip->isChecked());
    // Unchecking leaves the other alone.
    QTest::mouseClick(compress, Qt::LeftButton);
    EXPECT_FALSE(bmp(options).Compress);
    EXPECT_FALSE(bmp(options).Flipped);
}

// Transparency switches a colour image between 32 and 24 bits; gray stays at 8.
TEST_F(BmpOptionsTest, TransparencySwitchesTheBitCount)
{
    FileSaveOptionsPtr colour = make(2, 0x04, true);
    colour->widget->show();
    auto* alpha = child<QCheckBox>(colour, "chAlpha");
    // Nothing was stored beforehand, so this also pins the default: available transparency starts
    // out used.
    EXPECT_EQ(bmp(colour).bitsPerPixel, 32u);
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(bmp(colour).bitsPerPixel, 24u);
    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(bmp(colour).bitsPerPixel, 32u);

    FileSaveOptionsPtr gray = make(1, 0x04, true);
    gray->widget->show();
    QTest::mouseClick(child<QCheckBox>(gray, "chAlpha"), Qt::LeftButton);
    EXPECT_EQ(bmp(gray).bitsPerPixel, 8u);
    // Dropping transparency is still reported as a loss, bit 0x02, although the bit count did not
    // move.
    EXPECT_EQ(gray->lostFeatures & 0x02, 0x02u);

    // The profile box only records the choice: no icon, no signal.
    QSignalSpy spy(colour->widget.data(), SIGNAL(Attention(int)));
    auto* profile = child<QCheckBox>(colour, "chProfile");
    // The image carries no profile, so the box starts disabled and would ignore the click.
    profile->setEnabled(true);
    QTest::mouseClick(profile, Qt::LeftButton);
    EXPECT_EQ(colour->usedFeatures & 0x08, 0x08u);
    EXPECT_TRUE(profile->icon().isNull());
    // The spy was attached after the transparency clicks above, so the count covers the profile
    // click alone.
    EXPECT_EQ(spy.count(), 0);
}

// The keyboard reaches every enabled box in order, and Space toggles it with its slot's effect.
TEST_F(BmpOptionsTest, KeyboardReachesAndTogglesEachBox)
{
    FileSaveOptionsPtr options = make(1, 0x04, true);
    QWidget* widget = options->widget;
    widget->show();
    QApplication::setActiveWindow(widget);
    auto* flip = child<QCheckBox>(options, "chFlip");
    flip->setFocus(Qt::TabFocusReason);
    // Window activation arrives through the event loop, and hasFocus stays false until then, so
    // the test waits up to two seconds before sending keys.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return flip->hasFocus(); }));
    // A check box toggles on the release of Space; keyClick sends both press and release.
    QTest::keyClick(flip, Qt::Key_Space);
    EXPECT_TRUE(bmp(options).Flipped);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* compress = child<QCheckBox>(options, "chCompress");
    EXPECT_EQ(QApplication::focusWidget(), compress);
    QTest::keyClick(compress, Qt::Key_Space);
    EXPECT_TRUE(bmp(options).Compress);
    EXPECT_FALSE(bmp(options).Flipped);
    EXPECT_FALSE(flip->isChecked());

    // The disabled profile box is skipped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* alpha = child<QCheckBox>(options, "chAlpha");
    EXPECT_EQ(QApplication::focusWidget(), alpha);
    QSignalSpy spy(widget, SIGNAL(Attention(int)));
    QTest::keyClick(alpha, Qt::Key_Space);
    EXPECT_EQ(options->usedFeatures & 0x04, 0u);
    EXPECT_EQ(spy.count(), 1);
}

namespace {

class TestCatalogue : public QTranslator {
public:
    // A QTranslator with no file loaded reports itself empty, and installTranslator returns false
    // for such a one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "SaveOptionsBMPClass" && QByteArray(source) == "Save as BMP:")
            return QStringLiteral("Als BMP sichern:");
        // A null string means not found, so Qt falls back to the source text. An empty but
        // non-null string would count as a translation and blank the other texts.
        return QString();
    }
};

} // namespace

TEST_F(BmpOptionsTest, TextsAreTranslatedInTheFormsContext)
{
    TestCatalogue catalogue;
    QCoreApplication::installTranslator(&catalogue);
    // Made after the catalogue is installed, because the texts are looked up while the panel is
    // being built.
    FileSaveOptionsPtr options = make(2, 0x04, true);
    EXPECT_EQ(child<QLabel>(options, "label")->text(), QStringLiteral("Als BMP sichern:"));
    EXPECT_EQ(child<QCheckBox>(options, "chFlip")->text(), QStringLiteral("Flip row order"));
    QCoreApplication::removeTranslator(&catalogue);
}

// The panel as a user sees it in its four kinds of state.
TEST_F(BmpOptionsTest, LooksLikeItsGoldens)
{
    // The style is set before any panel exists, so every picture is drawn with it.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct State {
        const char* name;
        int colorModel;
        uint32_t available;
        bool usedAlpha;
        bool compress;
    };
    // In order: transparency checked, unchecked with its warning, a gray image with compression
    // on, and a disabled, unchecked transparency box despite the stored choice.
    const State states[] = {
        {"available", 2, 0x04, true, false},
        {"alpha-lost", 2, 0x04, false, false},
        {"gray-compress", 1, 0x04, true, true},
        {"missing", 2, 0, true, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        // All three choices are stored each round, since the previous round's record wrote its own
        // back when it was released.
        storeSetting("UsedAlpha", s.usedAlpha);
        storeSetting("Compress", s.compress);
        storeSetting("Flipped", false);
        FileSaveOptionsPtr options = make(s.colorModel, s.available, true);
        const QImage picture = vftest::grabPage(*options->widget);
        // The state's name is part of the golden's name, so renaming a state makes the check look
        // for another picture.
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath("panels",
                               vftest::goldenName("Fusion", 1, QStringLiteral("SaveOptionsBMP-") + s.name)),
            8));
    }
}
