// The window's "Load selection" and "Save selection" on the X display: the dialogs' start and
// filter, the remembered path, a file of another size scaled onto the document, one undo step,
// and every message box the commands show (answered as a person would).

#include "application/ZenfaApplication.h"
#include "document/DocumentData.h"
#include "document/UndoRedoTree.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "product/PluginUI.h"
#include "product/SelectionFile.h"
#include "workspace/WorkSpace.h"

#include "ChannelBytes.h"
#include "PluginUIFixture.h"
#include "support/ModalAnswer.h"

#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vftest;
using Zenfa::DataStorage::DataChannel;

namespace {

// Keeps its initial state, with empty texts and NoIcon, when a click brings up no message box, so
// the comparisons in the tests fail on their own.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Left half 0, right half 255.
DataChannel halves(int width, int height)
{
    DataChannel channel(Zenfa::ISize(width, height), Zenfa::DataStorage::TypeU8);
    // Even widths split exactly: for 200 the filled part starts at column 100, for 2 at column 1.
    // Both expected edges below rest on that.
    channel.fillRectMax(Zenfa::IRect(width / 2, 0, width, height));
    return channel;
}

// Replaces the two file dialogs with a recorder: what the window asks for goes into `asked`, and
// `answer` is handed back as the chosen path. An empty `answer` stands for a cancelled dialog.
class PluginUISelectionTest : public PluginUIFixture {
protected:
    void SetUp() override
    {
        PluginUIFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check build() would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        build();
        // One function serves as both the load and the save dialog, so `asked` lists the questions
        // in the order of the clicks.
        const PluginUI::FileDialog dialog = [this](QWidget*, const QString& caption, const QString& start,
                                                   const QString& filter) {
            asked.push_back({caption, start, filter});
            return answer;
        };
        PluginUI::setSelectionFileDialogs(dialog, dialog);
    }
    void TearDown() override
    {
        // The dialogs are set through a static function and do not go away with the window, while
        // the recorder holds `this`. It has to be taken out before the fixture is destroyed.
        PluginUI::setSelectionFileDialogs({}, {});
        PluginUIFixture::TearDown();
    }
    void openDocument(int width, int height, const QString& title)
    {
        // A history with one blank snapshot of the given size: the document starts with no
        // selection and nothing to undo, which the tests of failing loads count on.
        Zenfa::Document::UndoHistory history;
        history.Items.push_back(
            {Zenfa::Document::DocumentData::ptr_t(new Zenfa::Document::DocumentData), QString()});
        history.Items.back().Snapshot->SetSize(Zenfa::ISize(width, height));
        window->workspace().SetDocument(history, title, true);
    }
    // Runs a command, answering the box it shows with Return; the box's texts, or none.
    Box clickExpectingBox(QToolButton* button)
    {
        Box box;
        // Set up before the click, because click() does not return while a modal box is open. The
        // texts are read before Return closes the box. A modal widget of another type is closed
        // too, but leaves `box` empty.
        answerNextModal([&](QWidget* w) {
            if (auto* message = qobject_cast<QMessageBox*>(w)) {
                box.title = message->windowTitle();
                box.text = message->text();
                box.icon = message->icon();
            }
            QTest::keyClick(w, Qt::Key_Return);
        });
        button->click();
        return box;
    }
    // False when the document holds no selection; the mask is then not to be used.
    bool selection(DataChannel& mask) { return window->workingData().copySelectionMask(mask); }

    struct Asked {
        QString caption, start, filter;
    };
    std::vector<Asked> asked;
    QString answer;
};

TEST_F(PluginUISelectionTest, WithoutADocumentNeitherCommandAsks)
{
    window->btnStrokeLoad->click();
    window->btnStrokeSave->click();
    EXPECT_TRUE(asked.empty());
}

TEST_F(PluginUISelectionTest, DialogsStartInTheRememberedFolderWithTheDocumentsName)
{
    // The name has two dots to show that the last suffix alone is replaced: photo.final.jpg
    // becomes photo.final.vesti.
    openDocument(8, 8, QStringLiteral("photo.final.jpg"));
    // Saving without a selection brings up a message box, and nothing in this test would answer
    // it.
    window->workspace().SelectAll();
    const QString userData = Zenfa::Locations::writable(Zenfa::Locations::UserData);
    QDir().mkpath(path("kept"));
    const QString keptFile = path("kept/old.vesti");
    ASSERT_TRUE(writeSelectionFile(keptFile, halves(2, 2)));
    // A stored file yields its folder in canonical form. For the path that is gone, the parent
    // folder is expected as written, although it does not exist either; canonicalPath() would be
    // empty there.
    const struct {
        const char* what;
        QString stored;
        QString folder;
    } cases[] = {
        {"nothing stored", QString(), userData},
        {"a folder", path("kept"), path("kept")},
        {"a file", keptFile, QDir(path("kept")).canonicalPath()},
        {"a path that is gone", path("gone/area.vesti"), path("gone")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root().setValue(QStringLiteral("strokeFilePath"), c.stored);
        asked.clear();
        // An empty path cancels both dialogs, so neither command reads or writes a file and the
        // stored value has to survive.
        answer.clear();
        window->btnStrokeLoad->click();
        window->btnStrokeSave->click();
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(asked.size(), 2u);
        for (const Asked& a : asked) {
            EXPECT_EQ(a.start, c.folder + QStringLiteral("/photo.final.vesti"));
            EXPECT_EQ(a.filter, QStringLiteral("Selection (*.vesti)"));
        }
        EXPECT_EQ(asked[0].caption, window->btnStrokeLoad->toolTip());
        EXPECT_EQ(asked[1].caption, window->btnStrokeSave->toolTip());
        // A cancelled dialog keeps what was stored.
        EXPECT_EQ(root().value(QStringLiteral("strokeFilePath")).toString(), c.stored);
    }
}

TEST_F(PluginUISelectionTest, SavedSelectionLoadsScaledOntoASmallerDocumentInOneUndoStep)
{
    openDocument(200, 150, QStringLiteral("big.png"));
    ASSERT_TRUE(writeSelectionFile(path("made.vesti"), halves(200, 150)));
    answer = path("made.vesti");
    // Gives the document the selection that the save then writes. File and document are both 200
    // by 150 here, so the round trip must be exact to the byte.
    window->btnStrokeLoad->click();

    answer = path("halves.vesti");
    window->btnStrokeSave->click();
    EXPECT_EQ(root().value(QStringLiteral("strokeFilePath")).toString(), answer);
    DataChannel saved;
    ASSERT_EQ(readSelectionFile(answer, saved), SelectionFileStatus::Ok);
    EXPECT_EQ(channelBytes(saved), channelBytes(halves(200, 150)));

    openDocument(100, 75, QStringLiteral("small.png"));
    // A selection unlike the file's, so that the undo at the end has a recognisable state to
    // return to.
    window->workspace().SelectAll();
    DataChannel before;
    ASSERT_TRUE(selection(before));

    // The save has already stored this same path. With the key removed, the check after the click
    // proves that loading stores it too.
    root().remove(QStringLiteral("strokeFilePath"));
    window->btnStrokeLoad->click();
    EXPECT_EQ(root().value(QStringLiteral("strokeFilePath")).toString(), answer);
    DataChannel loaded;
    ASSERT_TRUE(selection(loaded));
    ASSERT_EQ(loaded.width(), 100);
    ASSERT_EQ(loaded.height(), 75);
    const QByteArray bytes = channelBytes(loaded);
    // First, middle and last row. Rows lie without padding, so column 10 of row 37 is byte 3710.
    for (int y : {0, 37, 74}) {
        EXPECT_EQ(quint8(bytes[y * 100 + 10]), 0);
        EXPECT_EQ(quint8(bytes[y * 100 + 90]), 255);
    }
    // The edge at column 100 of 200 lands on column 50 of 100, so scaling leaves no intermediate
    // grays.
    EXPECT_EQ(bytes, channelBytes(halves(100, 75))) << "the edge falls on a pixel boundary";

    ASSERT_TRUE(window->workspace().CanUndo());
    // Had the load taken two undo steps, a single Undo would not bring back the full selection.
    window->workspace().Undo();
    DataChannel undone;
    ASSERT_TRUE(selection(undone));
    EXPECT_EQ(channelBytes(undone), channelBytes(before));
}

TEST_F(PluginUISelectionTest, EveryBoxOfTheTwoCommands)
{
    openDocument(16, 16, QStringLiteral("doc.png"));
    const QString title = QStringLiteral("ZENFA Vestiform");

    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(qRgb(1, 2, 3));
    // The format is named because Qt cannot derive it from the .vesti suffix. The file is a
    // readable picture whose unequal colour components make it fail as not gray.
    ASSERT_TRUE(colour.save(path("colour.vesti"), "PNG"));
    QFile notPng(path("text.vesti"));
    ASSERT_TRUE(notPng.open(QIODevice::WriteOnly));
    notPng.write("not a picture");
    // Closing flushes the text to disk before the window reads the file.
    notPng.close();

    const struct {
        const char* what;
        QString file;
        QString text;
    } loads[] = {
        {"colour", path("colour.vesti"),
         QStringLiteral("The file is not a gray image:\n ") + path("colour.vesti")},
        {"not a picture", path("text.vesti"), QStringLiteral("Read error of file:\n ") + path("text.vesti")},
        {"missing", path("missing.vesti"), QStringLiteral("Read error of file:\n ") + path("missing.vesti")},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.what);
        answer = c.file;
        const Box box = clickExpectingBox(window->btnStrokeLoad);
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        DataChannel none;
        EXPECT_FALSE(selection(none)) << "the document is unchanged";
        EXPECT_FALSE(window->workspace().CanUndo());
    }

    // Has to come before SelectAll below: the failed loads have left the document without a
    // selection, which is the case tested here.
    answer = path("never.vesti");
    Box box = clickExpectingBox(window->btnStrokeSave);
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.text, QStringLiteral("No selection for save."));
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_FALSE(QFile::exists(answer));

    window->workspace().SelectAll();
    answer = path("no/such/folder/area.vesti");
    box = clickExpectingBox(window->btnStrokeSave);
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.text, QStringLiteral("Write error of file:\n ") + answer);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The path is remembered even though the write failed.
    EXPECT_EQ(root().value(QStringLiteral("strokeFilePath")).toString(), answer);
}

} // namespace

// The commands' boxes speak the interface language: a catalogue holds each text, and the path
// still follows the line break.
TEST_F(PluginUISelectionTest, TheBoxesSpeakTheInterfaceLanguage)
{
    openDocument(16, 16, QStringLiteral("doc.png"));
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(colour.save(path("colour.vesti"), "PNG"));

    const struct {
        const char* language;
        QString notGray;
        QString readError;
        QString noSelection;
    } cases[] = {
        {"de", QStringLiteral("Die Datei ist kein Graustufenbild:\n "),
         QStringLiteral("Lesefehler in der Datei:\n "), QStringLiteral("Keine Auswahl zum Speichern.")},
        {"pt", QStringLiteral("O arquivo não é uma imagem em tons de cinza:\n "),
         QStringLiteral("Erro de leitura do arquivo:\n "), QStringLiteral("Nenhuma seleção para salvar.")},
        {"jp", QStringLiteral("ファイルはグレースケール画像ではありません:\n "),
         QStringLiteral("ファイルの読み込みエラー:\n "), QStringLiteral("保存する選択範囲がありません。")},
    };
    // Switches back in a destructor, so English also returns when the ASSERT in the loop leaves
    // the test early, and it does so before TearDown runs.
    struct English {
        ZenfaApplication& app;
        ~English() { app.switchLanguage(QStringLiteral("en")); }
    } restore{*app};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        app->switchLanguage(QString::fromLatin1(c.language));
        ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(c.language));
        answer = path("colour.vesti");
        EXPECT_EQ(clickExpectingBox(window->btnStrokeLoad).text, c.notGray + answer);
        answer = path("missing.vesti");
        EXPECT_EQ(clickExpectingBox(window->btnStrokeLoad).text, c.readError + answer);
        // Nothing in this test selects anything and both loads fail, so the save meets an empty
        // selection in each language.
        answer = path("never.vesti");
        EXPECT_EQ(clickExpectingBox(window->btnStrokeSave).text, c.noSelection);
    }
}
