// The yes/no question: its form, the answers by mouse and keyboard, and its picture.

#include "widgets/WarningDlg.h"

#include "support/ModalAnswer.h"
#include "support/StyleFixture.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the question dialog both as a plain object and through the static ask call. Since ask
// blocks until the dialog closes, a callback is registered with answerNextModal beforehand; it
// receives the open dialog, reads or grabs it and then answers. The return value of ask tells the
// clicked button, or 0 for Escape. Fusion and the English language are set first, as the pictures
// and default texts depend on them.
class WarningDlgTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        app->switchLanguage(QStringLiteral("en"));
    }
};

// The lookup goes by object name and gives null if the dialog has no such box.
QDialogButtonBox* buttons(QWidget* dialog)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
}

// QApplication::focusWidget() is null while no window of the program is active, so the window is
// activated and the pending events handled before keys are sent to the focus.
void focusWindow(QWidget* w)
{
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QApplication::processEvents();
}

TEST_F(WarningDlgTest, ShortQuestionStillGivesAWideCentredDialogWithoutSystemButtons)
{
    WarningDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WarningDlgClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WarningDlg"));
    EXPECT_EQ(dialog.windowFlags(), Qt::WindowFlags(0x2001003));
    // The default text is short, so this width comes from a lower limit and not from the label.
    EXPECT_GE(dialog.width(), 300);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("msgLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Question, Warning or Message"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(buttons(&dialog)->contentsMargins(), QMargins(6, 0, 6, 0));
}

TEST_F(WarningDlgTest, AskReturnsTheClickedButtonOrZeroForEscape)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> answer;
        int expected;
    };
    const auto click = [](QDialogButtonBox::StandardButton which) {
        // The button is captured by value because the inner function runs after the outer one has
        // returned.
        return [which](QWidget* w) { QTest::mouseClick(buttons(w)->button(which), Qt::LeftButton); };
    };
    const Case cases[] = {
        {"Yes clicked", click(QDialogButtonBox::Yes), 0x4000},
        {"No clicked", click(QDialogButtonBox::No), 0x10000},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"Tab then Space",
         [](QWidget* w) {
             focusWindow(w);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             // The focus is asked for again because Tab has moved it. It is then on No, hence the
             // same result as clicking No.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         0x10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QString message;
        // Title and message are copied out while the dialog is open and compared once ask has
        // returned. The references stay valid because ask returns within the same pass of the
        // loop.
        vftest::answerNextModal([&](QWidget* w) {
            title = w->windowTitle();
            message = w->findChild<QLabel*>(QStringLiteral("msgLabel"))->text();
            c.answer(w);
        });
        EXPECT_EQ(WarningDlg::ask(nullptr, QStringLiteral("Interrupt image processing?"),
                                  QStringLiteral("Warning")),
                  c.expected);
        EXPECT_EQ(title, QStringLiteral("Warning"));
        EXPECT_EQ(message, QStringLiteral("Interrupt image processing?"));
    }
}

TEST_F(WarningDlgTest, LooksLikeItsGolden)
{
    QImage picture;
    vftest::answerNextModal([&](QWidget* w) {
        picture = w->grab().toImage();
        // The picture is taken first; Escape then lets the blocked ask call return.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    WarningDlg::ask(nullptr, QStringLiteral("Interrupt image processing?"), QStringLiteral("Warning"));
    EXPECT_TRUE(vftest::matchesGolden(
        picture, vftest::goldenPath("widgets", vftest::goldenName("Fusion", 1, "WarningDlg")), 8));
}

} // namespace
