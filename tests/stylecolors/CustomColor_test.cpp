// Custom colour roles: the style's own colour when one of the program's styles defines the role,
// the fallback for any other style or role.

#include "stylecolors/CustomColor.h"
#include "styles/BaseStyle.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

using Zenfa::Style::customColor;

namespace {

// A style of the program that defines role 33 only.
class RoleStyle : public Zenfa::Style::BaseStyle {
    Q_OBJECT

public:
    int styleKind() const override { return 1; }
    Q_INVOKABLE QColor customRoleColor(int role) const
    {
        return role == 33 ? QColor(10, 20, 30, 40) : QColor();
    }
};

// A style of the program without custom roles.
class PlainStyle : public Zenfa::Style::BaseStyle {
    Q_OBJECT

public:
    int styleKind() const override { return 0; }
};

} // namespace

TEST(CustomColor, FallsBackUnlessTheStyleDefinesTheRole)
{
    vftest::offscreenApplication<QApplication>();
    const QColor fallback(255, 255, 255, 160);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(customColor(33, fallback), fallback);

    QApplication::setStyle(new PlainStyle);
    EXPECT_EQ(customColor(33, fallback), fallback);

    QApplication::setStyle(new RoleStyle);
    EXPECT_EQ(customColor(33, fallback), QColor(10, 20, 30, 40));
    EXPECT_EQ(customColor(34, fallback), fallback);
    EXPECT_FALSE(customColor(34, QColor()).isValid());
}

#include "CustomColor_test.moc"
