// Skin images by name and the state icons made of them. The bundle beside this file holds the
// images under ":/png/" and ":/png/Resources/", each one colour.

#include "widgets/SkinIcons.h"

#include "support/QtApplication.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

using Zenfa::GUI::skinPixmap;
using Zenfa::GUI::skinStateIcon;

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

QColor colourOf(const QPixmap& pixmap)
{
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(2, 2);
}

// The picture the icon holds for a mode and state, without the toolkit's generated stand-ins.
QColor stored(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    return colourOf(icon.pixmap(QSize(8, 8), mode, state));
}

TEST(SkinIcons, ResourcesFolderWinsOverThePlainFolder)
{
    app();
    EXPECT_EQ(colourOf(skinPixmap(QStringLiteral("both.png"))), QColor(Qt::green));
    EXPECT_EQ(colourOf(skinPixmap(QStringLiteral("only-plain.png"))), QColor(Qt::blue));
    EXPECT_TRUE(skinPixmap(QStringLiteral("missing.png")).isNull());
}

TEST(SkinIcons, MinusHasNormalAndHoverPicturesOnly)
{
    app();
    const QIcon icon = skinStateIcon(QStringLiteral("minus"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(stored(icon, QIcon::Normal, QIcon::Off), QColor(Qt::red));
    EXPECT_EQ(stored(icon, QIcon::Active, QIcon::Off), QColor(Qt::green));
    // No checked picture: the checked state falls back to the unchecked normal one.
    EXPECT_EQ(stored(icon, QIcon::Normal, QIcon::On), QColor(Qt::red));
}

TEST(SkinIcons, EveryStateTakesItsPicture)
{
    app();
    const QIcon icon = skinStateIcon(QStringLiteral("full"));
    struct Case {
        QIcon::Mode mode;
        QIcon::State state;
        QColor colour;
    };
    for (const Case& c :
         {Case{QIcon::Normal, QIcon::Off, Qt::red}, Case{QIcon::Normal, QIcon::On, Qt::green},
          Case{QIcon::Active, QIcon::On, Qt::green}, Case{QIcon::Active, QIcon::Off, Qt::blue},
          Case{QIcon::Disabled, QIcon::Off, QColor(128, 128, 128)},
          Case{QIcon::Disabled, QIcon::On, Qt::white}}) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.state);
        EXPECT_EQ(stored(icon, c.mode, c.state), c.colour);
    }
}

TEST(SkinIcons, NoPictureGivesAnEmptyIcon)
{
    app();
    EXPECT_TRUE(skinStateIcon(QStringLiteral("nothing")).isNull());
}

} // namespace
