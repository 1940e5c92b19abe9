// The quit question: English texts for both product kinds with and without a document name, the
// answers by mouse, keyboard and closing, the rounded and the plain form, and their pictures.

#include "widgets/QuitDialog.h"

#include "styles/StyleRegistry.h"
#include "support/ModalAnswer.h"
#include "support/StyleFixture.h"
#include "widgets/RoundedShadowdedDialog.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the quit question under different styles, answers it from inside its own event loop and
// checks the button code it returns. The dialog call blocks, so each test first registers a
// handler with answerNextModal; the handler inspects the window and must also close it, or the
// call would not return. Anything to be compared later is copied out of the handler, because the
// window is gone by then. useStyle comes before the dialog is opened, since the style decides
// between the rounded and the plain form.
class QuitDialogTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the next line already uses the application object;
        // English is then fixed because the tests compare literal texts.
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
    }
    void useStyle(const char* name)
    {
        // Fusion comes from Qt's own factory, the other names from the program's. A failed
        // assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(vftest::useGalleryStyle(name == QLatin1String("Fusion")
                                                ? QStyleFactory::create(QStringLiteral("Fusion"))
                                                : Zenfa::Style::createStyle(QLatin1String(name))));
    }
};

// Tool buttons are not QPushButtons, so the rounded form's close button is not listed.
QStringList buttonTexts(QWidget* w)
{
    QStringList texts;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        texts << b->text();
    return texts;
}

// The text is compared with its mnemonic mark, so a caller has to pass "&Apply", not "Apply". The
// result is null when no button matches.
QPushButton* buttonNamed(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// QApplication::focusWidget() is null while no window is active, so keys meant for the focused
// button need this call first.
void focusWindow(QWidget* w)
{
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QApplication::processEvents();
}

TEST_F(QuitDialogTest, EnglishTextsByKindAndName)
{
    struct Case {
        int kind;
        const char* name;
        const char* message;
        QStringList buttons;
    };
    const QStringList apply{QStringLiteral("Do&n't Apply"), QStringLiteral("Cancel"),
                            QStringLiteral("&Apply")};
    const QStringList save{QStringLiteral("Do&n't Save"), QStringLiteral("Cancel"), QStringLiteral("&Save")};
    // Kind 2 asks about saving, while 0 and 1 ask about applying; a name only adds "to cloth.png"
    // before the question mark and leaves the buttons alone.
    const Case cases[] = {
        {1, "", "Do you want to apply the changes?", apply},
        {1, "cloth.png", "Do you want to apply the changes to cloth.png?", apply},
        {0, "", "Do you want to apply the changes?", apply},
        {2, "", "Do you want to save the changes?", save},
        {2, "cloth.png", "Do you want to save the changes to cloth.png?", save},
    };
    useStyle("Fusion");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " name '" << c.name << "'");
        QString title;
        QString message;
        QStringList texts;
        vftest::answerNextModal([&](QWidget* w) {
            title = w->windowTitle();
            message = w->findChild<QLabel*>()->text();
            texts = buttonTexts(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(QuitDialogForKind(nullptr, QLatin1String(c.name), c.kind), QMessageBox::Cancel);
        EXPECT_EQ(title, QStringLiteral("Attention"));
        EXPECT_EQ(message, QLatin1String(c.message));
        // Both lists are sorted so that the check covers which buttons exist, not the order in
        // which they were created.
        texts.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(QuitDialogTest, AnswersInBothForms)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> answer;
        int expected;
    };
    const auto click = [](const char* text) {
        return [text](QWidget* w) { QTest::mouseClick(buttonNamed(w, QLatin1String(text)), Qt::LeftButton); };
    };
    // The confirm button returns Save even when it reads Apply, so callers can test one code for
    // every kind. Closing the window counts as Cancel, just like Escape.
    const Case cases[] = {
        {"confirm clicked", click("&Apply"), QMessageBox::Save},
        {"discard clicked", click("Do&n't Apply"), QMessageBox::Discard},
        {"cancel clicked", click("Cancel"), QMessageBox::Cancel},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, QMessageBox::Cancel},
        {"window closed", [](QWidget* w) { w->close(); }, QMessageBox::Cancel},
        {"Return",
         [](QWidget* w) {
             focusWindow(w);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         QMessageBox::Save},
        {"mnemonic",
         [](QWidget* w) {
             focusWindow(w);
             // Alt+N presses "Do&n't Apply", whose mnemonic is the n.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
         },
         QMessageBox::Discard},
    };
    for (const char* style : {"ModernGray", "Fusion"}) {
        useStyle(style);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << style << ": " << c.name);
            bool rounded = false;
            vftest::answerNextModal([&](QWidget* w) {
                rounded = qobject_cast<Zenfa::GUI::RoundedShadowdedDialog*>(w) != nullptr;
                c.answer(w);
            });
            EXPECT_EQ(QuitDialogForKind(nullptr, QString(), 1), c.expected);
            // The same answers must hold in both forms, and this makes sure the style really gave
            // the form it should.
            EXPECT_EQ(rounded, Zenfa::Style::isModernStyle());
        }
    }
}

TEST_F(QuitDialogTest, RoundedFormHasOnlyACloseButtonWhichCancels)
{
    useStyle("ModernGray");
    ASSERT_TRUE(Zenfa::Style::isModernStyle());
    // Starts at -1 so that a handler that never ran can be told from a dialog without tool
    // buttons. With none to click, the handler closes the dialog another way so that the test
    // fails instead of hanging.
    int toolButtons = -1;
    vftest::answerNextModal([&](QWidget* w) {
        const QList<QToolButton*> found = w->findChildren<QToolButton*>();
        toolButtons = found.size();
        if (!found.isEmpty())
            QTest::mouseClick(found.first(), Qt::LeftButton);
        else
            vftest::closeStrayModals();
    });
    EXPECT_EQ(QuitDialog(nullptr, QString()), QMessageBox::Cancel);
    EXPECT_EQ(toolButtons, 1);
}

TEST_F(QuitDialogTest, PlainFormUsesTheDialogFlags)
{
    useStyle("Fusion");
    Qt::WindowFlags flags;
    vftest::answerNextModal([&](QWidget* w) {
        flags = w->windowFlags();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QuitDialog(nullptr, QString());
    EXPECT_EQ(flags, Zenfa::Style::dialogWindowFlags());
}

TEST_F(QuitDialogTest, LooksLikeItsGoldens)
{
    for (const char* style : {"ModernGray", "Fusion"}) {
        useStyle(style);
        QImage picture;
        vftest::answerNextModal([&](QWidget* w) {
            // Lets pending layout and paint work finish before the window's size is taken for the
            // picture.
            QApplication::processEvents();
            picture = QImage(w->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            // DrawChildren alone leaves out the window's own background, so places nothing paints
            // on keep the transparent fill.
            w->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QuitDialogForKind(nullptr, QStringLiteral("cloth.png"), 1);
        EXPECT_TRUE(vftest::matchesGolden(
            picture, vftest::goldenPath("widgets", vftest::goldenName(QLatin1String(style), 1, "QuitDialog")),
            8))
            << style;
    }
}

} // namespace
