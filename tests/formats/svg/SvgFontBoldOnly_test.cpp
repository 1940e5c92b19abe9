// A process whose only installed face is DejaVu Sans Bold: the family's face is then bold by its
// font header.
#include "formats/svg/FontNames.h"

#include "support/TextFonts.h"

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

TEST(SvgFontBoldOnly, BoldFaceByItsHeader)
{
    vftest::fontApplication({"DejaVuSans-Bold.ttf"});
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(75);
    QString name;
    uint32_t flags = 99;
    PostScriptNameOf(font, name, &flags);
    EXPECT_EQ(name, QStringLiteral("DejaVuSans-Bold"));
    EXPECT_EQ(flags, 0u);
    font.setItalic(true);
    name.clear();
    PostScriptNameOf(font, name, &flags);
    EXPECT_EQ(flags, 1u);

    const QFont found = FontFromPostScriptName(QStringLiteral("DejaVuSans-Bold"));
    EXPECT_EQ(found.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(found.weight(), 75);
    EXPECT_FALSE(found.italic());
}
