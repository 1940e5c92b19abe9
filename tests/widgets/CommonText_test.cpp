// The standard command buttons' English texts: label as tool tip, rich hint as status tip, no
// button text; id 12 from the menu texts with the product name; other ids clear everything.

#include "widgets/CommonText.h"

#include "support/StyleFixture.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CommonTextTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
    }
};

QString hint(const char* title, const char* body)
{
    return QStringLiteral("<FONT COLOR=\"#18115A\"><b>%1</b></FONT><br><br>%2")
        .arg(QLatin1String(title), QLatin1String(body));
}

TEST_F(CommonTextTest, EveryIdGetsItsEnglishLabelAndHint)
{
    struct Case {
        int id;
        const char* label;
        QString statusTip;
    };
    const Case cases[] = {
        {0, "", QString()},
        {1, "Open Image",
         hint("Open Image",
              "The button opens an image for processing. Right mouse click on this button displays "
              "the list of recent files.<br>You can also drag the  image into the workspace of the "
              "program.")},
        {2, "Save Image As",
         hint("Save Image As", "The button opens the <b>Save As</b> dialog to save the processed image.")},
        {3, "Print", hint("Print", "The button opens the <b>Print</b> dialog.")},
        {4, "Help",
         hint("Help",
              "The Help files are copied to your computer during the installation of the program.<br>Press "
              "this button to open the help files of the program. The hot key is <b>F1</b>.")},
        {6, "Apply", hint("Apply", "The button applies the result to the image and closes the plugin.")},
        {7, "Preferences",
         hint("Preferences",
              "The button opens the <b>Preferences</b> dialog box for changing the program's options.")},
        {8, "Run",
         hint("Run ",
              "The button starts image processing with the current settings. <br>When you change other "
              "parameters, you have to press the button  to have the image processed once again with the "
              "new settings.")},
        {9, "Cancel", hint("Cancel", "Click the button to close the plugin without saving the changes.")},
        {10, "Undo",
         hint("Undo",
              "Use the button to cancel the last operation. It is possible to cancel several operations "
              "in a row.")},
        {11, "Redo",
         hint("Redo",
              "Use the button to return the last cancelled operation. It is possible to return several "
              "operations in a row.")},
        {12, "Go to Vestiform Home Page", QString()},
        {13, "Batch Processing",
         hint("Batch Processing",
              "The button opens the <b>Batch Processing</b> dialog to automatically process a "
              "series of images.")},
        {14, "Share",
         hint("Share", "The button lets posting pictures from the program to the social networks.")},
        {15, "", QString()},
        {-1, "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QToolButton button;
        button.setText(QStringLiteral("old"));
        button.setToolTip(QStringLiteral("old tip"));
        button.setStatusTip(QStringLiteral("old status"));
        CommonText(&button, c.id);
        EXPECT_EQ(button.text(), QString());
        EXPECT_EQ(button.toolTip(), QLatin1String(c.label));
        EXPECT_EQ(button.statusTip(), c.statusTip);
    }
}

TEST_F(CommonTextTest, AboutHintIsTitledAndNullButtonIsIgnored)
{
    QToolButton button;
    CommonText(&button, 5);
    EXPECT_EQ(button.toolTip(), QStringLiteral("About the Program"));
    EXPECT_TRUE(button.statusTip().startsWith(hint("About the Program", "")))
        << button.statusTip().toStdString();
    EXPECT_GT(button.statusTip().size(), hint("About the Program", "").size());
    CommonText(nullptr, 1);
}

} // namespace
