#include "formats/FileSaveOptionsBase.h"

#include "application/ZenfaApplication.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "frame/SettingsGroup.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsBMP.h"
#include "panels/SaveOptionsFeatureBox.h"

#include "support/AppEnvironment.h"
#include "support/EventWait.h"

#include <QCheckBox>
#include <QIcon>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

// Records and layers reach their panels through the makers the panels' library registers.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);


using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;

namespace {

class SaveOptionsBaseTest : public ::testing::Test {
protected:
    SaveOptionsBaseTest()
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
    }

    FileSaveOptionsPtr record(uint32_t available, uint32_t lost, bool widget,
                              const QString& group = QString(), int colorModel = 2)
    {
        return widget
                   ? format.CreateSaveOptionsWithWidget(colorModel, -1, ISize(4, 4), available, lost, group)
                   : format.CreateSaveOptions(colorModel, -1, ISize(4, 4), available, lost, group);
    }

    QVariant stored(const QString& path, const QString& key) { return app->settings(path).value(key); }

    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    FileFormatBMP format;
};

QCheckBox* box(const FileSaveOptionsPtr& options, const char* name)
{
    return options->widget->findChild<QCheckBox*>(QString::fromLatin1(name));
}

} // namespace

// An empty group reads and writes under "FileOptions" and the format's suffix; a named one under
// itself.
TEST_F(SaveOptionsBaseTest, SettingsGroups)
{
    app->settings(QStringLiteral("FileOptions/BMP")).setValue(QStringLiteral("Flipped"), true);
    {
        FileSaveOptionsPtr options = record(0x04, 0, false);
        auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(options.get());
        EXPECT_EQ(options->settingsGroup, QStringLiteral("FileOptions"));
        EXPECT_TRUE(bmp->Flipped);
        EXPECT_EQ(options->usedFeatures, 0x04u);
        bmp->Flipped = false;
        options->SetUsedAlpha(false);
    }
    EXPECT_EQ(stored("FileOptions/BMP", "Flipped").toBool(), false);
    EXPECT_EQ(stored("FileOptions/BMP", "UsedAlpha").toBool(), false);
    {
        FileSaveOptionsPtr options = record(0x04, 0, false, QStringLiteral("Export"));
        dynamic_cast<FileSaveOptionsBMP*>(options.get())->Compress = true;
    }
    EXPECT_TRUE(stored("Export/BMP", "UsedAlpha").toBool());
    EXPECT_TRUE(stored("Export/BMP", "Compress").toBool());
    EXPECT_FALSE(stored("FileOptions/BMP", "Compress").toBool());
}

// A feature the image lacks: a disabled, unchecked box, and the stored choice kept.
TEST_F(SaveOptionsBaseTest, MissingFeatureKeepsItsChoice)
{
    app->settings(QStringLiteral("FileOptions/BMP")).setValue(QStringLiteral("UsedAlpha"), true);
    {
        FileSaveOptionsPtr options = record(0, 0, true);
        QCheckBox* alpha = box(options, "chAlpha");
        ASSERT_TRUE(alpha);
        EXPECT_FALSE(alpha->isEnabled());
        EXPECT_FALSE(alpha->isChecked());
        EXPECT_TRUE(alpha->icon().isNull());
        EXPECT_EQ(options->usedFeatures & 0x04, 0x04u);
    }
    EXPECT_TRUE(stored("FileOptions/BMP", "UsedAlpha").toBool());
}

// Clicks: unchecking sets the lost bit and the icon, checking clears both; each emits Attention
// once with the whole lost word, whose other bits stay.
TEST_F(SaveOptionsBaseTest, FeatureBoxClicks)
{
    FileSaveOptionsPtr options = record(0x04, 0x1A0, true);
    options->widget->show();
    QCheckBox* alpha = box(options, "chAlpha");
    ASSERT_TRUE(alpha->isEnabled());
    ASSERT_TRUE(alpha->isChecked());
    EXPECT_TRUE(alpha->icon().isNull());
    EXPECT_EQ(options->lostFeatures, 0x1A0u);
    QSignalSpy spy(options->widget.data(), SIGNAL(Attention(int)));

    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_FALSE(alpha->isChecked());
    EXPECT_EQ(options->usedFeatures & 0x04, 0u);
    EXPECT_EQ(options->lostFeatures, 0x1A2u);
    EXPECT_FALSE(alpha->icon().isNull());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0x1A2);

    QTest::mouseClick(alpha, Qt::LeftButton);
    EXPECT_EQ(options->usedFeatures & 0x04, 0x04u);
    EXPECT_EQ(options->lostFeatures, 0x1A0u);
    EXPECT_TRUE(alpha->icon().isNull());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0x1A0);
}

// The warning icon is the bundle's picture.
TEST_F(SaveOptionsBaseTest, WarningIconIsTheBundlesPicture)
{
    const QIcon icon = WarningIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // Amber in the middle of the triangle, clear in the top corners.
    EXPECT_GT(qRed(picture.pixel(5, 12)), 200);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

// Whatever the constructor was given for the five controllable features, their lost bits follow
// only from what is available and used; the others stay.
TEST_F(SaveOptionsBaseTest, UpdateLostFeatures)
{
    const uint32_t pairs[][2] = {{0x04, 0x02}, {0x08, 0x04}, {0x10, 0x08}, {0x40, 0x40}, {0x80, 0x10}};
    for (uint32_t lostGiven : {0u, 0x5Eu, 0x1FFu, 0xFFFFFFFFu}) {
        for (uint32_t available : {0u, 0xDCu, 0x44u}) {
            for (uint32_t used : {0u, 0xDCu, 0x0Cu}) {
                FileSaveOptionsPtr options = record(available, lostGiven, false);
                options->usedFeatures = used;
                options->UpdateLostFeatures();
                uint32_t expected = lostGiven & ~uint32_t(0x5E);
                for (const auto& p : pairs)
                    if ((available & p[0]) && !(used & p[0]))
                        expected |= p[1];
                EXPECT_EQ(options->lostFeatures, expected) << lostGiven << " " << available << " " << used;
            }
        }
    }
}

// A widget with a parent survives the record; a parentless one goes with it; one already deleted
// is skipped.
TEST_F(SaveOptionsBaseTest, WidgetLifetime)
{
    QWidget dialog;
    QPointer<QWidget> adopted;
    {
        FileSaveOptionsPtr options = record(0x04, 0, true);
        adopted = options->widget.data();
        adopted->setParent(&dialog);
    }
    EXPECT_TRUE(adopted);

    QPointer<QWidget> own;
    {
        FileSaveOptionsPtr options = record(0x04, 0, true);
        own = options->widget.data();
    }
    EXPECT_FALSE(own);

    {
        FileSaveOptionsPtr options = record(0x04, 0, true);
        delete options->widget.data();
        EXPECT_FALSE(options->widget);
    }
}

// A record released on another thread leaves its widget to the widget's own thread.
TEST_F(SaveOptionsBaseTest, ReleasedOnAnotherThread)
{
    FileSaveOptionsPtr options = record(0x04, 0, true);
    QPointer<QWidget> widget = options->widget.data();
    std::thread worker([moved = std::move(options)]() mutable { moved = nullptr; });
    worker.join();
    EXPECT_TRUE(widget);
    EXPECT_TRUE(vftest::processEventsUntil(5000, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }));
}
