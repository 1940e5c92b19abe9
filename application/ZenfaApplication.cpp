#include "application/ZenfaApplication.h"

#include "application/Languages.h"
#include "config/ProductInfo.h"
#include "frame/Locations.h"
#include "frame/Logger.h"
#include "frame/SettingsMap.h"
#include "platform/Alert.h"
#include "platform/FontFamilies.h"

#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFont>
#include <QFontInfo>
#include <QFutureInterface>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslError>

#include <sys/stat.h>

// The translation files are a resource bundle of a static library, which nothing registers unless
// a reference pulls it into the program. The object registers it for its own life; the next
// object registers it again.
static void registerResourceBundles()
{
    Q_INIT_RESOURCE(translations);
}

static void unregisterResourceBundles()
{
    Q_CLEANUP_RESOURCE(translations);
}

namespace {

// The toolkit keeps a reference to the argument count and the vector for the application
// object's whole life and reads the program's name from the first entry (window class, session
// name), so both live in process-wide storage. Without arguments of its own the object hands the
// toolkit the program's name alone; that name is not one of the object's arguments.
int toolkitArgc = 0;
char programName[] = "vestiform";
char* substituteArgv[] = {programName, nullptr};

char** toolkitArguments(int argc, char** argv)
{
    if (argc >= 1 && argv && argv[0]) {
        toolkitArgc = argc;
        return argv;
    }
    toolkitArgc = 1;
    substituteArgv[0] = programName;
    substituteArgv[1] = nullptr;
    return substituteArgv;
}

Zenfa::Platform::AlertIcon alertIcon(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
    case QMessageBox::Question:
        return Zenfa::Platform::AlertIcon::Information;
    case QMessageBox::Warning:
        return Zenfa::Platform::AlertIcon::Warning;
    case QMessageBox::Critical:
        return Zenfa::Platform::AlertIcon::Critical;
    case QMessageBox::NoIcon:
        break;
    }
    return Zenfa::Platform::AlertIcon::None;
}

// Loads the secure-socket layer and its certificates once, off the main thread, so that the first
// secure request of the program does not stall the interface.
void sslWarmUp()
{
    qCDebug(kernelLog, "ZenfaApplication ctor: ssl init\n");
    const QNetworkRequest request{QUrl()};
    const QSslConfiguration configuration = request.sslConfiguration();
    Q_UNUSED(configuration);
    qCDebug(kernelLog, "ZenfaApplication ctor: ssl done\n");
}

// The toolkit's store reads its files as it is built, and a FIFO standing in for one makes that
// read wait for a writer forever. The files it reads for the user are the program's own file and
// the maker-wide one next to it, in the folder the toolkit takes from the standard config
// location. Only their kind is looked at here (stat opens nothing, so it cannot block); a missing
// file is fine, the toolkit creates it. The system-wide files are the administrator's and are not
// checked.
QString firstUnusableSettingsFile(const QString& productName)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
    const QString maker = Zenfa::makerName();
    const QString candidates[] = {folder + maker + QLatin1Char('/') + productName + QLatin1String(".conf"),
                                  folder + maker + QLatin1String(".conf")};
    for (const QString& path : candidates) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return path;
    }
    return QString();
}

std::unique_ptr<QSettings> openUserStore(const QString& unusableFile, const QString& productName)
{
    if (!unusableFile.isEmpty())
        return nullptr;
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Zenfa::makerName(),
                                       productName);
}

// With an unusable file the settings live in memory for the object's life: the defaults apply, the
// program's choices hold until it ends, and nothing is written to that path.
std::unique_ptr<Zenfa::ISettings> makeBackend(QSettings* store)
{
    if (store)
        return std::make_unique<Zenfa::TSettings<QSettings>>(store);
    return std::make_unique<Zenfa::SettingsMap>();
}

// The interface font keeps the family that draws its Latin text under any locale. The platform
// names a generic family ("Sans Serif" on a desktop without a font setting of its own), which the
// font configuration matches with the locale's language: under a Japanese or Chinese locale to a
// font made for that script (Droid Sans Fallback on a Debian system), whose Latin glyphs and taller
// line (17 px at 12 px where DejaVu Sans has 15) every text of the interface then takes, in
// whatever language the program speaks. The hints pane, five lines of its font tall at the least,
// then stood 10 px higher at the first start and cut the parameter panel above it. The family
// that a Latin-script locale gets draws the Latin text instead, as under every other locale; the
// glyphs it lacks still come from the fallback that the font configuration picks by the locale's
// language. A family that the platform names and that is installed is the user's choice and stays.
void useLatinInterfaceFamily()
{
    QFont font = QApplication::font();
    const QString drawn = QFontInfo(font).family();
    if (drawn.compare(font.family(), Qt::CaseInsensitive) == 0)
        return;
    const QString latin = Zenfa::Platform::latinFontFamily(font.family());
    if (latin.isEmpty() || drawn.compare(latin, Qt::CaseInsensitive) == 0)
        return;
    qCDebug(kernelLog, "ZenfaApplication: the interface font %s, drawn in %s, takes %s",
            qUtf8Printable(font.family()), qUtf8Printable(drawn), qUtf8Printable(latin));
    font.setFamily(latin);
    QApplication::setFont(font);
}

} // namespace

ZenfaApplication::ZenfaApplication() : ZenfaApplication(0, nullptr, ::productName()) {}

ZenfaApplication::ZenfaApplication(int argc, char** argv, const QString& productName)
    : QApplication(toolkitArgc, toolkitArguments(argc, argv)), product(productName),
      available(Zenfa::defaultAvailableLanguages()),
      unusableSettingsFile(firstUnusableSettingsFile(productName)),
      store(openUserStore(unusableSettingsFile, productName)), backend(makeBackend(store.get())),
      network(std::make_unique<QNetworkAccessManager>())
{
    qCDebug(kernelLog, "ZenfaApplication ctor\n");

    qCDebug(kernelLog, "ZenfaApplication ctor: init logger\n");
    initLogger();
    qCDebug(kernelLog, "ZenfaApplication ctor: logger done\n");
    useLatinInterfaceFamily();
    if (!unusableSettingsFile.isEmpty()) {
        qCWarning(
            kernelLog,
            "ZenfaApplication: settings file %s is not a regular file; not read, settings kept in memory",
            qUtf8Printable(unusableSettingsFile));
    }

    qCDebug(kernelLog, "ZenfaApplication ctor: init qrc\n");
    registerResourceBundles();
    qCDebug(kernelLog, "ZenfaApplication ctor: qrc done\n");

    // Still empty here; a translator installed later is searched first.
    qCDebug(kernelLog, "ZenfaApplication ctor: init translations\n");
    installTranslator(&toolkitTranslator);
    installTranslator(&libraryTranslator);
    installTranslator(&productTranslator);
    qCDebug(kernelLog, "ZenfaApplication ctor: translations done\n");

    qCDebug(kernelLog, "ZenfaApplication ctor: set lang\n");
    setupLanguages();
    QString requested = backend->value(QStringLiteral("LangNo"), QString()).toString();
    if (requested.isEmpty())
        requested = Zenfa::systemLanguageCode();
    switchLanguage(requested.toLower());
    qCDebug(kernelLog, "ZenfaApplication ctor: lang done\n");

    setOrganizationName(Zenfa::makerName());
    setOrganizationDomain(QStringLiteral("zenfa.com"));
    setApplicationName(product);
    setQuitOnLastWindowClosed(false);
    loadAppIcon();
    setWindowIcon(appIcon);
    qCDebug(kernelLog, "ZenfaApplication ctor: icon done\n");

    noInternetFlag = backend->value(QStringLiteral("NoInternet"), false).toBool();
    if (argv) {
        for (int i = 0; i < argc; ++i) {
            if (argv[i])
                argumentTexts << QString::fromUtf8(argv[i]);
        }
    }
    qCDebug(kernelLog, "ZenfaApplication ctor: params done\n");

    qCDebug(kernelLog, "ZenfaApplication ctor: async ssl\n");
    connect(&warmUpWatcher, &QFutureWatcher<void>::finished, this, &ZenfaApplication::OnNetInit,
            Qt::QueuedConnection);
    if (!noInternetFlag) {
        // The pool thread touches no member; only the watcher learns that it has finished.
        QFutureInterface<void> warmUp;
        warmUp.reportStarted();
        warmUpWatcher.setFuture(warmUp.future());
        QThreadPool::globalInstance()->start([warmUp]() mutable {
            sslWarmUp();
            warmUp.reportFinished();
        });
    }
    connect(network.get(), &QNetworkAccessManager::sslErrors, this, &ZenfaApplication::onSslErrors,
            Qt::DirectConnection);
    qCDebug(kernelLog, "ZenfaApplication ctor: done\n");
}

ZenfaApplication::~ZenfaApplication()
{
    qCDebug(kernelLog, "ZenfaApplication dtor.0\n");
    removeTranslator(&productTranslator);
    removeTranslator(&libraryTranslator);
    removeTranslator(&toolkitTranslator);
    backend->sync();
    unregisterResourceBundles();
    qCDebug(kernelLog, "ZenfaApplication dtor.+\n");
    // The toolkit base waits for the global thread pool, so a warm-up still running ends before
    // the toolkit goes.
}

void ZenfaApplication::loadAppIcon()
{
    const QString wanted = QString(product).remove(QLatin1Char(' '));
    QDirIterator files(QStringLiteral(":/appicon/Resources"), {QStringLiteral("*_*x*.png")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const int underscore = path.indexOf(QLatin1Char('_'), slash + 1);
        if (underscore < 0 || !path.endsWith(QLatin1String(".png")))
            continue;
        if (path.mid(slash + 1, underscore - slash - 1).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QString size = path.mid(underscore + 1, path.size() - 4 - underscore - 1);
        const QStringList sides = size.split(QLatin1Char('x'));
        if (sides.size() != 2)
            continue;
        bool widthOk = false;
        bool heightOk = false;
        const int width = sides[0].toInt(&widthOk);
        const int height = sides[1].toInt(&heightOk);
        if (widthOk && heightOk && width == height && width > 0)
            appIcon.addFile(path, QSize(width, height), QIcon::Normal, QIcon::Off);
    }
}

Zenfa::SettingsGroupRW ZenfaApplication::settings(const QString& path)
{
    QString full;
    if (settingsRoot.isEmpty())
        full = path;
    else if (path.isEmpty())
        full = settingsRoot;
    else
        full = settingsRoot + QLatin1Char('/') + path;
    return Zenfa::SettingsGroupRW(backend.get(), full);
}

void ZenfaApplication::notifyStyleChanged()
{
    emit styleChanged();
}

void ZenfaApplication::setStyleScale(double newScale)
{
    if (newScale == scale)
        return;
    scale = newScale;
    emit styleScaleChanged(scale);
}

void ZenfaApplication::quit()
{
    emit quitting();
    QApplication::quit();
}

void ZenfaApplication::translateUi() {}

void ZenfaApplication::OnNetInit()
{
    netReady = true;
    emit networkReady();
}

void ZenfaApplication::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // The errors are not ignored: the reply fails with them.
    if (!kernelLog().isWarningEnabled() || errors.isEmpty())
        return;
    const QSslError& first = errors.first();
    qCWarning(kernelLog) << "SSL error:" << first.error() << first.errorString() << "on URL"
                         << (reply ? reply->request().url() : QUrl());
}

void ZenfaApplication::show_dialog(const QString& title, const QString& text,
                                   QMessageBox::StandardButtons buttons, QMessageBox::Icon icon, int* result)
{
    if (QThread::currentThread() != thread()) {
        // The caller's arguments stay alive: it waits here until the box is closed.
        QMetaObject::invokeMethod(
            this, [&] { show_dialog(title, text, buttons, icon, result); }, Qt::BlockingQueuedConnection);
        return;
    }

    // The toolkit's own, translated texts of the standard buttons, in the order of their values.
    QDialogButtonBox standard(QDialogButtonBox::StandardButtons(static_cast<int>(buttons)));
    QStringList labels;
    QList<int> values;
    int defaultIndex = -1;
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (!(static_cast<unsigned>(buttons) & bit))
            continue;
        const QPushButton* button = standard.button(static_cast<QDialogButtonBox::StandardButton>(bit));
        if (!button)
            continue;
        const QDialogButtonBox::ButtonRole role = standard.buttonRole(const_cast<QPushButton*>(button));
        if (defaultIndex < 0 && (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole))
            defaultIndex = labels.size();
        labels << button->text();
        values << static_cast<int>(bit);
    }
    if (labels.isEmpty()) {
        // A box without buttons would never close; like the toolkit's boxes it gets an OK button.
        QDialogButtonBox ok(QDialogButtonBox::Ok);
        labels << ok.button(QDialogButtonBox::Ok)->text();
        values << QMessageBox::Ok;
    }

    const int pressed =
        Zenfa::Platform::showAlert(alertIcon(icon), title, text, labels, defaultIndex < 0 ? 0 : defaultIndex);
    if (result)
        *result = values.value(pressed, QMessageBox::NoButton);
}

bool ZenfaApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (QFileInfo::exists(file)) {
            if (fileOpenTarget) {
                QCoreApplication::postEvent(fileOpenTarget, new QFileOpenEvent(file));
                return true;
            }
            pending << file;
        }
    }
    return QApplication::event(e);
}

ZenfaApplication* zenfaApp()
{
    return qobject_cast<ZenfaApplication*>(QCoreApplication::instance());
}
