// The scripted session's player against a small window of plain widgets: each command reaches
// the widget it names as a person's input would, boxes are answered and reported, the steps wait
// for the window, and a missed step ends the session naming its line.

#include "support/EventWait.h"
#include "support/QtApplication.h"

#include "tools/session/SessionPlayer.h"
#include "tools/session/SessionScript.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the mouse events it gets: type, position and the buttons held.
class PointerPad : public QWidget {
public:
    struct Seen {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButtons buttons;
    };
    std::vector<Seen> seen;
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->pos(), e->buttons()}); }
    void mouseMoveEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->pos(), e->buttons()}); }
    void mouseReleaseEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->pos(), e->buttons()}); }
};

// The window: buttons, a parameter row, a pointer pad, a texture library with folders and entries,
// and buttons that open a question, a file dialog or a long handler with its own event loop.
struct SmallWindow {
    bool application = (vftest::offscreenApplication<QApplication>(), true);
    QWidget window;
    QPushButton* run = nullptr;
    QSpinBox* scale = nullptr;
    QSpinBox* angle = nullptr;
    PointerPad* view = nullptr;
    QTreeView* tree = nullptr;
    QListView* list = nullptr;
    QWidget* preview = nullptr;
    QStandardItemModel folders, entries;
    std::vector<std::string> log; // what the window's handlers did, in order

    SmallWindow()
    {
        window.setObjectName(QStringLiteral("PluginUIClass"));
        auto* layout = new QVBoxLayout(&window);
        run = add<QPushButton>("btnRun");
        QObject::connect(run, &QPushButton::clicked, [this] { log.push_back("run"); });
        auto* ask = add<QPushButton>("btnAsk");
        QObject::connect(ask, &QPushButton::clicked, [this] {
            const auto answer = QMessageBox::question(&window, QStringLiteral("Attention"),
                                                      QStringLiteral("Do you want to apply the changes?"));
            log.push_back(answer == QMessageBox::Yes ? "yes" : answer == QMessageBox::No ? "no" : "closed");
        });
        auto* open = add<QPushButton>("btnOpen");
        QObject::connect(open, &QPushButton::clicked, [this] {
            QFileDialog dialog(&window, QStringLiteral("Open"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::AnyFile);
            const bool taken = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
            log.push_back(taken ? "file " + QFileInfo(dialog.selectedFiles().front()).fileName().toStdString()
                                : "no file");
        });
        auto* busy = add<QPushButton>("btnLong");
        QObject::connect(busy, &QPushButton::clicked, [this] {
            log.push_back("long begins");
            vftest::processEventsUntil(300);
            log.push_back("long ends");
        });
        // Two buttons without names of their own, as the image view's tabs are.
        auto* tabs = add<QWidget>("tabs");
        new QVBoxLayout(tabs);
        for (const char* text : {"Original", "&Processing"}) {
            auto* tab = new QPushButton(QString::fromLatin1(text), tabs);
            tabs->layout()->addWidget(tab);
            QObject::connect(tab, &QPushButton::clicked, [this, text] { log.push_back(text); });
        }
        scale = addValueRow("textureScaleParam", 10, 200, 100);
        angle = addValueRow("textureAngleParam", -180, 180, 0);
        view = add<PointerPad>("mainView");
        view->setMinimumSize(120, 80);
        preview = add<QWidget>("textureImage");
        preview->setMinimumSize(40, 40);
        preview->installEventFilter(&opener);
        opener.list = &list;
        tree = add<QTreeView>("libTree");
        list = add<QListView>("libList");
        for (const char* name : {"Stone", "Fabrics"})
            folders.appendRow(new QStandardItem(QString::fromLatin1(name)));
        tree->setModel(&folders);
        list->setModel(&entries);
        QObject::connect(tree, &QTreeView::activated, [this](const QModelIndex& index) {
            entries.clear();
            const QString folder = index.data().toString();
            for (const char* name : folder == QLatin1String("Fabrics")
                                        ? std::vector<const char*>{"Denim", "Linen"}
                                        : std::vector<const char*>{"Slate"})
                entries.appendRow(new QStandardItem(QString::fromLatin1(name)));
            log.push_back("folder " + folder.toStdString());
        });
        QObject::connect(list, &QListView::activated, [this](const QModelIndex& index) {
            log.push_back("texture " + index.data().toString().toStdString());
        });
        for (QWidget* w : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            layout->addWidget(w);
        window.resize(300, 600);
        window.show();
    }

    template <class W> W* add(const char* name)
    {
        auto* w = new W(&window);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // A parameter row: the spin box inside a widget of the row's name.
    QSpinBox* addValueRow(const char* name, int low, int high, int value)
    {
        auto* row = add<QWidget>(name);
        auto* box = new QSpinBox(row);
        box->setRange(low, high);
        box->setValue(value);
        new QVBoxLayout(row);
        row->layout()->addWidget(box);
        return box;
    }

    // The texture preview opens the library on a double click.
    struct Opener : QObject {
        QListView** list = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonDblClick && *list)
                (*list)->show();
            return false;
        }
    } opener;
};

struct Played {
    bool finished = false;
    QString failure;
};

// Plays the script in the window until it ends or fails (or 20 s pass).
Played play(SmallWindow& w, const std::string& script)
{
    std::vector<Session::SessionStep> steps;
    std::string error;
    EXPECT_TRUE(Session::parseSessionScript(script, steps, error)) << error;
    auto result = std::make_shared<Played>();
    auto* player = new Session::SessionPlayer(&w.window, steps, [result](const QString& m) {
        result->failure = m;
        // A box the failed step left open would hold the test in its loop.
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QObject::connect(player, &Session::SessionPlayer::finished, [result] { result->finished = true; });
    player->start();
    vftest::processEventsUntil(20000, [&] { return result->finished || !result->failure.isEmpty(); });
    delete player;
    return *result;
}

// The error stream of this process goes into a file while the object lives.
struct StderrCapture {
    QTemporaryDir dir;
    std::string path = (dir.path() + QStringLiteral("/stderr.txt")).toStdString();
    int saved = ::dup(2);
    StderrCapture()
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture()
    {
        ::dup2(saved, 2);
        ::close(saved);
    }
    std::string text() const
    {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST(SessionPlayer, ClicksTypingAndDragsReachTheNamedWidgets)
{
    SmallWindow w;
    const Played p =
        play(w, "wait idle\nclick btnRun\nset textureScaleParam 80\ndrag mainView 10 10 50 30\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.log, std::vector<std::string>{"run"});
    EXPECT_EQ(w.scale->value(), 80);
    ASSERT_GE(w.view->seen.size(), 3u);
    EXPECT_EQ(w.view->seen.front().type, QEvent::MouseButtonPress);
    EXPECT_EQ(w.view->seen.front().at, QPoint(10, 10));
    for (std::size_t k = 1; k + 1 < w.view->seen.size(); ++k) {
        EXPECT_EQ(w.view->seen[k].type, QEvent::MouseMove);
        EXPECT_EQ(w.view->seen[k].buttons, Qt::LeftButton) << "the button is held through the drag";
    }
    EXPECT_EQ(w.view->seen.back().type, QEvent::MouseButtonRelease);
    EXPECT_EQ(w.view->seen.back().at, QPoint(50, 30));
    EXPECT_EQ(w.view->seen[w.view->seen.size() - 2].at, QPoint(50, 30));
}

// A value is typed as after a person's click on its box: the window becomes the active one and
// the box gets the focus, so that the box typed into before loses it, with the selection that
// Return left in it; a box that never lost the focus kept that selection and its text cursor.
TEST(SessionPlayer, SetTypesIntoTheBoxOfTheActiveWindowAndTheBoxBeforeLetsGo)
{
    SmallWindow w;
    // Another window is the active one, as on a display where nobody has clicked the window yet.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return other.isActiveWindow(); }));
    ASSERT_FALSE(w.window.isActiveWindow());

    const Played p = play(w, "set textureAngleParam 30\nset textureScaleParam 80\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.angle->value(), 30);
    EXPECT_EQ(w.scale->value(), 80);
    EXPECT_TRUE(w.window.isActiveWindow());
    EXPECT_TRUE(w.scale->hasFocus());
    EXPECT_FALSE(w.angle->hasFocus());
    const auto* angleField = w.angle->findChild<QLineEdit*>();
    ASSERT_NE(angleField, nullptr);
    EXPECT_FALSE(angleField->hasSelectedText()) << "the box left before still shows its selection";
}

TEST(SessionPlayer, BoxesAreAnsweredByButtonKeyOrFileAndReported)
{
    struct Case {
        const char* script;
        const char* outcome;
    };
    const Case cases[] = {
        {"click btnAsk\nanswer &No\n", "no"},
        {"click btnAsk\nanswer yes\n", "yes"},
        // A question of Yes and No takes Return as Yes and Escape as No.
        {"click btnAsk\nanswer-key return\n", "yes"},
        {"click btnAsk\nanswer-key escape\n", "no"},
        {"click btnOpen\nanswer-file /tmp/selection.vesti\n", "file selection.vesti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SmallWindow w;
        StderrCapture err;
        const Played p = play(w, c.script);
        ASSERT_TRUE(p.finished) << p.failure.toStdString();
        vftest::processEventsUntil(2000, [&] { return !w.log.empty(); });
        EXPECT_EQ(w.log, std::vector<std::string>{c.outcome});
        if (std::string(c.script).find("btnAsk") != std::string::npos) {
            EXPECT_NE(
                err.text().find("vestiform-session: box \"Attention\": Do you want to apply the changes?\n"),
                std::string::npos)
                << err.text();
        }
    }
}

// A step after an action waits until the window's handler, with its own event loop, has returned.
TEST(SessionPlayer, AStepWaitsForTheHandlerOfTheStepBefore)
{
    SmallWindow w;
    const Played p = play(w, "click btnLong\nclick btnRun\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.log, (std::vector<std::string>{"long begins", "long ends", "run"}));
}

TEST(SessionPlayer, ATextureIsChosenInTheLibraryWhichThePreviewOpens)
{
    SmallWindow w;
    w.list->hide();
    const Played p = play(w, "texture Fabrics/Linen.png\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.log, (std::vector<std::string>{"folder Fabrics", "texture Linen"}));
}

TEST(SessionPlayer, ButtonsInsideAWidgetArePressedByTheirText)
{
    SmallWindow w;
    const Played p = play(w, "press tabs processing\npress tabs ORIGINAL\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.log, (std::vector<std::string>{"&Processing", "Original"}));
}

// A translated library shows its folders in the language; the script names them as stored.
TEST(SessionPlayer, AFolderIsFoundByItsStoredNameToo)
{
    SmallWindow w;
    QStandardItem* stone = w.folders.item(0);
    stone->setText(QStringLiteral("Stein"));
    stone->setData(QStringLiteral("Stone"), Qt::UserRole + 1);
    const Played p = play(w, "texture Stone/Slate.png\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_EQ(w.log, (std::vector<std::string>{"folder Stein", "texture Slate"}));
}

TEST(SessionPlayer, WaitLoadedHoldsUntilTheWindowIsUsableAgain)
{
    SmallWindow w;
    w.window.setEnabled(false);
    bool enabledAtClick = false;
    QObject::connect(w.run, &QPushButton::clicked, [&] { enabledAtClick = w.window.isEnabled(); });
    QTimer::singleShot(300, &w.window, [&] { w.window.setEnabled(true); });
    const Played p = play(w, "wait loaded\nclick btnRun\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    EXPECT_TRUE(enabledAtClick);
}

TEST(SessionPlayer, AMissedStepEndsTheSessionNamingIt)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"timeout 1\nclick btnMissing\n",
         "line 2 \"click btnMissing\" missed within 1 s: no widget btnMissing"},
        // The window never loads anything: it was never busy.
        {"timeout 1\nwait loaded\n",
         "line 2 \"wait loaded\" missed within 1 s: the image never started loading"},
        {"timeout 1\nanswer OK\n", "line 2 \"answer OK\" missed within 1 s: no box is open"},
        {"timeout 1\ntexture Fabrics/Silk.png\n",
         "line 2 \"texture Fabrics/Silk.png\" missed within 1 s: no entry Silk.png in the folder Fabrics"},
        {"set textureScaleParam 500\n", "line 1 \"set textureScaleParam 500\" failed: the row shows 50"},
        {"timeout 1\npress tabs After\n",
         "line 2 \"press tabs After\" missed within 1 s: tabs offers Original, &Processing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SmallWindow w;
        const Played p = play(w, c.script);
        EXPECT_FALSE(p.finished);
        EXPECT_EQ(p.failure.toStdString().rfind(c.message, 0), 0u) << p.failure.toStdString();
    }
    SmallWindow w;
    w.run->setEnabled(false);
    const Played p = play(w, "timeout 1\nclick btnRun\n");
    EXPECT_EQ(p.failure.toStdString(),
              "line 2 \"click btnRun\" missed within 1 s: btnRun is hidden or disabled");
    EXPECT_TRUE(w.log.empty());
}

TEST(SessionPlayer, GrabWritesTheWidgetsPicture)
{
    SmallWindow w;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/view.png");
    const Played p = play(w, "grab mainView " + file.toStdString() + "\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    const QImage shot(file);
    EXPECT_EQ(shot.size(), w.view->size() * w.view->devicePixelRatioF());
}

// A picture that changes after the step began is written once it has settled.
TEST(SessionPlayer, GrabWaitsUntilThePictureSettles)
{
    SmallWindow w;
    w.view->setAutoFillBackground(true);
    const auto paint = [&](Qt::GlobalColor color) {
        QPalette palette = w.view->palette();
        palette.setColor(QPalette::Window, color);
        w.view->setPalette(palette);
    };
    paint(Qt::red);
    QTimer::singleShot(200, &w.window, [&] { paint(Qt::green); });
    QTimer::singleShot(450, &w.window, [&] { paint(Qt::blue); });
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/view.png");
    const Played p = play(w, "grab mainView " + file.toStdString() + "\n");
    ASSERT_TRUE(p.finished) << p.failure.toStdString();
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::blue));
}
