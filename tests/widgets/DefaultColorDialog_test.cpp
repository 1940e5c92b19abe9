// The colour dialog reports the accepted colour to its parent as a colour value; a cancelled one
// reports nothing.

#include "pixels/ColorExchange.h"
#include "support/PointerScript.h"
#include "widgets/DefaultColorDialog.h"

#include <QTest>
#include <QVector>
#include <QWidget>

#include <gtest/gtest.h>

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::DefaultColorDialog;

// A panel that receives what the dialog reports.
class ColorReceiver : public QWidget {
    Q_OBJECT

public:
    // Reports are appended rather than overwritten, so the size of the list tells how many times
    // the dialog called back, not just whether it did.
    QVector<ColorExchange> received;

public slots:
    void onColorSelected(Zenfa::DataStorage::ColorExchange color) { received.append(color); }
};

namespace {

class DefaultColorDialogTest : public ::testing::Test {
protected:
    // A QWidget needs a running application object, so app has to stay declared before panel:
    // members are constructed in this order and destroyed in reverse.
    vftest::WidgetApplication app;
    ColorReceiver panel;
};

TEST_F(DefaultColorDialogTest, ReturnReportsTheCurrentColourAndEscapeNothing)
{
    struct Case {
        const char* what;
        int key;
        int reports;
    };
    const Case cases[] = {{"Return accepts", Qt::Key_Return, 1}, {"Escape cancels", Qt::Key_Escape, 0}};
    for (const Case& c : cases) {
        // Both cases share the panel of the fixture; without this the Escape case would still find
        // the report left by Return.
        panel.received.clear();
        DefaultColorDialog dialog(QColor(51, 102, 255), &panel, QStringLiteral("Fill colour"),
                                  [this](const ColorExchange& color) { panel.onColorSelected(color); });
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fill colour"));
        ASSERT_TRUE(vftest::showActive(&dialog));
        // The key goes to whichever widget holds the focus, as a typed key would, which is why the
        // dialog must be shown and active first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key));
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        ASSERT_EQ(panel.received.size(), c.reports) << c.what;
        if (c.reports == 0)
            continue;
        const ColorExchange& color = panel.received[0];
        EXPECT_EQ(color.kind(), ColorExchange::KindRGB);
        EXPECT_FALSE(color.profile());
        // Components are fractions of 255: 51 / 255 = 0.2 and 102 / 255 = 0.4. The last is 1.0
        // because a QColor built from three values is opaque.
        EXPECT_FLOAT_EQ(color.component(0), 0.2f);
        EXPECT_FLOAT_EQ(color.component(1), 0.4f);
        EXPECT_FLOAT_EQ(color.component(2), 1.0f);
        EXPECT_FLOAT_EQ(color.component(3), 1.0f);
    }
}

} // namespace

#include "DefaultColorDialog_test.moc"
