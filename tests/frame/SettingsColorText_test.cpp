/*
 * Checks the text form of a colour in both directions and through an ini file. Writing gives three
 * fractions of 255 with five decimals and drops alpha; reading takes that form or hexadecimal
 * digits after a number sign, and the colour is opaque even for malformed text. The last test
 * joins the two through a settings group.
 */
#include "frame/SettingsColorText.h"

#include "frame/Settings.h"
#include "frame/SettingsGroup.h"

#include <QColor>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Zenfa::colorFromText;
using Zenfa::colorToText;

TEST(SettingsColorText, ToText)
{
    EXPECT_EQ(colorToText(QColor(255, 128, 0)), QString("RGB(1.00000/0.50196/0.00000)"));
    EXPECT_EQ(colorToText(QColor(0, 0, 0, 10)), QString("RGB(0.00000/0.00000/0.00000)"));
}

TEST(SettingsColorText, FromText)
{
    // Text of the wrong shape, such as two or four components, gives white, while a bad component
    // costs just itself: in RGB(2/-1/x) the 2 is held to 1 and gives 255, and -1 and x give 0. A
    // missing hexadecimal pair counts as 0, so #FF80 reads as 255, 128, 0.
    struct Case {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"RGB(1.00000/0.50196/0.00000)", 255, 128, 0},
        {"rgb(0.5/0.5/0.5)", 128, 128, 128},
        {"(0.2/0.4/0.6)", 51, 102, 153},
        {"#FF8000", 255, 128, 0},
        {"#ff8000", 255, 128, 0},
        {"RGB(0.5/0.5)", 255, 255, 255},
        {"RGB(0.5/0.5/0.5/0.5)", 255, 255, 255},
        {"RGB#FF8000", 255, 255, 255},
        {"", 255, 255, 255},
        {"RGB", 255, 255, 255},
        {"(", 255, 255, 255},
        {"blue", 255, 255, 255},
        {"RGB(2/-1/x)", 255, 0, 0},
        {"RGB(//)", 0, 0, 0},
        {"RGB(nan/inf/-inf)", 0, 255, 0},
        {"#FF80", 255, 128, 0},
        {"#", 0, 0, 0},
        {"#GG80+F", 0, 128, 0},
    };
    for (const auto& c : cases) {
        const QColor color = colorFromText(c.text);
        EXPECT_EQ(color.red(), c.r) << c.text;
        EXPECT_EQ(color.green(), c.g) << c.text;
        EXPECT_EQ(color.blue(), c.b) << c.text;
        EXPECT_EQ(color.alpha(), 255) << c.text;
    }
}

TEST(SettingsColorText, RoundTripThroughASettingsFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.path() + "/colours.ini";
    const QColor colours[] = {QColor(255, 128, 0), QColor(1, 2, 3), QColor(254, 255, 0),
                              QColor(12, 34, 56, 78)};
    {
        QSettings store(file, QSettings::IniFormat);
        Zenfa::TSettings<QSettings> backend(&store);
        Zenfa::SettingsGroupRW group(&backend, "Components/SharedColorSet");
        for (int i = 0; i < 4; ++i)
            group.setValue(QString("c%1").arg(i), colorToText(colours[i]));
        backend.sync();
    }
    QSettings store(file, QSettings::IniFormat);
    Zenfa::TSettings<QSettings> backend(&store);
    Zenfa::SettingsGroupRO group(&backend, "Components/SharedColorSet");
    for (int i = 0; i < 4; ++i) {
        const QColor back = colorFromText(group.value(QString("c%1").arg(i)).toString());
        // QColor::rgb() reports full alpha whatever the colour holds, so the entry with alpha 78
        // still compares equal to the opaque colour read back.
        EXPECT_EQ(back.rgb(), colours[i].rgb()) << i;
        EXPECT_EQ(back.alpha(), 255);
    }
}
