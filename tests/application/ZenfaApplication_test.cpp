#include "application/ZenfaApplication.h"

#include "frame/NativeApplication.h"
#include "support/AppEnvironment.h"
#include "support/QtPrint.h"
#include "support/SelfProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sends the standard error stream to a file while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const QString& file) : path(file)
    {
        std::fflush(stderr);
        saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }
    QString text() const
    {
        std::fflush(stderr);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString path;
    int saved = -1;
};

// Lets the warm-up finish and every event it caused run.
void settleWarmUp()
{
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Records the threads on which calls reached the application object through its event queue.
class MetaCallWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MetaCall && watched == QCoreApplication::instance())
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return false;
    }
    std::atomic<bool> onMainThread{false};
};

class ZenfaApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }

    vftest::AppEnvironment env;
};

TEST_F(ZenfaApplicationTest, BuiltAndDestroyedTwiceInOneProcess)
{
    // As the start calls of one filter run: the second object meets no remains of the first, and
    // finds the translation bundle and the language chosen by the first again. The system language
    // it matches stays the process's for later objects, so the case keeps a process to itself.
    if (vftest::ranInFreshProcess())
        return;
    ::setenv("LANG", "de_DE.UTF-8", 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            ZenfaApplication app;
            ASSERT_EQ(QCoreApplication::instance(), &app);
            EXPECT_EQ(zenfaApp(), &app);
            EXPECT_TRUE(app.argumentList().isEmpty());
            // The toolkit has a valid vector: the program's name alone.
            EXPECT_EQ(QCoreApplication::arguments(), QStringList{QStringLiteral("vestiform")});
            EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("ZENFA"));
            EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vestiform"));
            EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
            if (round == 0) {
                EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
                EXPECT_EQ(macMenuCancel(), QStringLiteral("Abbrechen"));
                app.switchLanguage(QStringLiteral("fr"));
            } else {
                // Chosen again from "LangNo", which the first object stored.
                EXPECT_EQ(app.currentLanguage(), QStringLiteral("fr"));
            }
            EXPECT_EQ(macMenuCancel(), QStringLiteral("Annuler"));
            EXPECT_EQ(QCoreApplication::translate("PluginErrorMessage", "Installation"),
                      QStringLiteral("Installation"));
        }
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(zenfaApp(), nullptr);
        // Without an object the translators are gone with it.
        EXPECT_EQ(macMenuCancel(), QStringLiteral("Cancel"));
    }
    const QString log = env.mainLog();
    EXPECT_EQ(log.count(QStringLiteral("[lib.kernel] ZenfaApplication ctor: done")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("[lib.kernel] ZenfaApplication dtor.+")), 2);
}

TEST_F(ZenfaApplicationTest, ArgumentListHoldsTheGivenVector)
{
    char arg0[] = "vestiform";
    char arg1[] = "--weiß";
    char* argv[] = {arg0, arg1, nullptr};
    ZenfaApplication app(2, argv, QStringLiteral("Vestiform"));
    EXPECT_EQ(app.argumentList(), (QStringList{QStringLiteral("vestiform"), QStringLiteral("--weiß")}));
}

TEST_F(ZenfaApplicationTest, SettingsFileIsUserOnlyAndKeysLieBelowTheirGroup)
{
    {
        ZenfaApplication app;
        app.settings(QStringLiteral("FileOptions")).setValue(QStringLiteral("k"), 7);
        EXPECT_EQ(app.settings(QString()).value(QStringLiteral("FileOptions/k")).toInt(), 7);
        EXPECT_EQ(app.settings(QStringLiteral("/FileOptions/")).path(), QStringLiteral("FileOptions"));
    }
    // The destructor wrote the store.
    QSettings store(env.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("FileOptions/k")).toInt(), 7);
    EXPECT_EQ(store.value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
}

TEST(ZenfaApplicationSettingsFile, CreatedUserOnly)
{
    vftest::AppEnvironment env;
    ::umask(022);
    {
        ZenfaApplication app;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A FIFO (or a folder) where a user settings file belongs: building the object returns, the
// fault is logged, the settings work in memory and nothing is written to that path. The logger
// is set up once per process, so each case is a test of its own.
void expectUnusableSettingsFileIsBypassed(bool programFile, bool fifo)
{
    vftest::AppEnvironment env;
    const QString folder = QFileInfo(env.settingsFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The program's own file, else the maker-wide one next to its folder.
    const QString path = programFile ? env.settingsFile() : folder + QStringLiteral(".conf");
    const QString other = programFile ? folder + QStringLiteral(".conf") : env.settingsFile();
    const QByteArray native = QFile::encodeName(path);
    if (fifo)
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    else
        ASSERT_TRUE(QDir().mkpath(path));
    // A hang ends the test program instead of stalling the run.
    ::alarm(60);
    {
        ZenfaApplication app;
        app.settings(QStringLiteral("FileOptions")).setValue(QStringLiteral("k"), 7);
        EXPECT_EQ(app.settings(QString()).value(QStringLiteral("FileOptions/k")).toInt(), 7);
        EXPECT_EQ(app.currentLanguage(), QStringLiteral("en"));
        settleWarmUp();
    }
    ::alarm(0);
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    EXPECT_FALSE(QFileInfo::exists(other));
    const QString warning = vftest::lineContaining(env.mainLog(), QStringLiteral("not a regular file"));
    EXPECT_TRUE(warning.contains(path)) << env.mainLog().toStdString();
}

TEST(ZenfaApplicationSettingsFile, ProgramFileAsFifoIsNotReadAndSettingsStayInMemory)
{
    expectUnusableSettingsFileIsBypassed(true, true);
}

TEST(ZenfaApplicationSettingsFile, MakerWideFileAsFifoIsNotReadAndSettingsStayInMemory)
{
    expectUnusableSettingsFileIsBypassed(false, true);
}

TEST(ZenfaApplicationSettingsFile, ProgramFileAsFolderIsNotReadAndSettingsStayInMemory)
{
    expectUnusableSettingsFileIsBypassed(true, false);
}

TEST_F(ZenfaApplicationTest, NoInternetKeepsTheNetworkLayerIdle)
{
    ZenfaApplication app;
    EXPECT_TRUE(app.noInternet());
    ASSERT_NE(app.networkAccessManager(), nullptr);
    int ready = 0;
    QObject::connect(&app, &ZenfaApplication::networkReady, [&] { ++ready; });
    settleWarmUp();
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(app.isNetworkReady());
    EXPECT_FALSE(env.mainLog().contains(QStringLiteral("ZenfaApplication ctor: ssl init")));
}

TEST(ZenfaApplicationNetwork, WarmUpEndsInNetworkReadyOnTheMainThread)
{
    // The warm-up loads the secure-socket layer only; it sends nothing.
    vftest::AppEnvironment env;
    ZenfaApplication app;
    EXPECT_FALSE(app.noInternet());
    std::atomic<int> ready{0};
    bool onMainThread = false;
    QObject::connect(&app, &ZenfaApplication::networkReady, [&] {
        ++ready;
        onMainThread = QThread::currentThread() == app.thread();
    });
    settleWarmUp();
    EXPECT_EQ(ready.load(), 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_TRUE(app.isNetworkReady());
    const QString log = env.mainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ZenfaApplication ctor: ssl init")));
    EXPECT_TRUE(log.contains(QStringLiteral("ZenfaApplication ctor: ssl done")));
}

TEST_F(ZenfaApplicationTest, StyleScaleChangesAreSignalledOnce)
{
    ZenfaApplication app;
    EXPECT_EQ(app.styleScale(), 1.0);
    QList<double> seen;
    QObject::connect(&app, &ZenfaApplication::styleScaleChanged, [&](double s) { seen << s; });
    app.setStyleScale(1.0);
    EXPECT_TRUE(seen.isEmpty());
    app.setStyleScale(1.5);
    app.setStyleScale(1.5);
    EXPECT_EQ(seen, QList<double>{1.5});
    EXPECT_EQ(app.styleScale(), 1.5);

    int styles = 0;
    int quitting = 0;
    QObject::connect(&app, &ZenfaApplication::styleChanged, [&] { ++styles; });
    QObject::connect(&app, &ZenfaApplication::quitting, [&] { ++quitting; });
    app.notifyStyleChanged();
    app.quit();
    EXPECT_EQ(styles, 1);
    EXPECT_EQ(quitting, 1);
}

TEST_F(ZenfaApplicationTest, ShowDialogFromAWorkerThreadRunsOnTheMainThread)
{
    ZenfaApplication app;
    MetaCallWatcher watcher;
    app.installEventFilter(&watcher);
    StderrCapture capture(env.path(QStringLiteral("stderr.txt")));

    int result = -1;
    QString seenOnReturn;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        app.show_dialog(QStringLiteral("Texture"), QStringLiteral("The file is damaged."),
                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, &result);
        // Blocking: the box has been shown by the time the call returns.
        seenOnReturn = capture.text();
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    capture.restore();

    EXPECT_TRUE(watcher.onMainThread);
    EXPECT_FALSE(
        vftest::lineContaining(seenOnReturn, QStringLiteral("Texture: The file is damaged.")).isEmpty())
        << seenOnReturn.toStdString();
    // Without a person to answer, the box returns its default button.
    EXPECT_EQ(result, QMessageBox::Ok);
}

TEST_F(ZenfaApplicationTest, ShowDialogFormsAndTheirDefaults)
{
    ZenfaApplication app;
    StderrCapture capture(env.path(QStringLiteral("stderr.txt")));

    // The two-argument form is offered by the meta-object, for connections by name.
    EXPECT_TRUE(QMetaObject::invokeMethod(&app, "show_dialog", Q_ARG(QString, QStringLiteral("Two")),
                                          Q_ARG(QString, QStringLiteral("arguments"))));
    const int index = app.metaObject()->indexOfSlot("show_dialog(QString,QString)");
    EXPECT_GE(index, 0);

    int result = -1;
    app.show_dialog(QStringLiteral("Ask"), QStringLiteral("Replace?"), QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Question, &result);
    EXPECT_EQ(result, QMessageBox::Yes);
    result = -1;
    app.show_dialog(QStringLiteral("Only"), QStringLiteral("no"), QMessageBox::No, QMessageBox::NoIcon,
                    &result);
    EXPECT_EQ(result, QMessageBox::No);
    result = -1;
    app.show_dialog(QStringLiteral("None"), QStringLiteral("given"), QMessageBox::NoButton,
                    QMessageBox::NoIcon, &result);
    EXPECT_EQ(result, QMessageBox::Ok);

    const QString text = capture.text();
    capture.restore();
    for (const char* line : {"Two: arguments", "Ask: Replace?", "Only: no", "None: given"})
        EXPECT_FALSE(vftest::lineContaining(text, QString::fromUtf8(line)).isEmpty()) << line;
}

TEST_F(ZenfaApplicationTest, FileOpenEventsQueueExistingFilesOnly)
{
    ZenfaApplication app;
    const QString existing = env.path(QStringLiteral("picture.jpg"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QFileOpenEvent missing(env.path(QStringLiteral("missing.jpg")));
    QCoreApplication::sendEvent(&app, &missing);
    EXPECT_TRUE(app.pendingFiles().isEmpty());

    QFileOpenEvent present(existing);
    QCoreApplication::sendEvent(&app, &present);
    QCoreApplication::sendEvent(&app, &present);
    EXPECT_EQ(app.pendingFiles(), (QStringList{existing, existing}));
}

} // namespace
