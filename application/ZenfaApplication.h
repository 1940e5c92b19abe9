#pragma once
// The program's toolkit application object. The host bridge builds one around every about and
// start call and destroys it at the end of that call, so what it sets up (resources, translators,
// the settings store, the network layer) lives only while the filter serves one host call. Other
// code reaches it as the toolkit's current instance: `zenfaApp()`.

#include "frame/Settings.h"
#include "frame/SettingsGroup.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <memory>

class QComboBox;
class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

class ZenfaApplication : public QApplication {
    Q_OBJECT
    // Read by name by code below the frame (the product configuration's web addresses).
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY languageChanged)

public:
    // The form the host bridge uses: no arguments of its own; the process's arguments belong to
    // the process entry.
    ZenfaApplication();
    // argv holds argc entries; they make the argument list, and argv must outlive the object (the
    // toolkit keeps it). The toolkit always gets a valid argument vector: with no arguments it
    // gets the program's name alone, which is not in the argument list.
    ZenfaApplication(int argc, char** argv, const QString& productName);
    ~ZenfaApplication() override;

    bool event(QEvent* e) override;

    // A writable group of the program's settings at path (below the settings root).
    Zenfa::SettingsGroupRW settings(const QString& path);

    double styleScale() const { return scale; }
    // Emits styleChanged; called by the style code once a style is installed.
    void notifyStyleChanged();

    // True once the secure-socket warm-up has finished and networkReady was emitted.
    bool isNetworkReady() const { return netReady; }
    bool noInternet() const { return noInternetFlag; }
    QNetworkAccessManager* networkAccessManager() const { return network.get(); }

    const QStringList& argumentList() const { return argumentTexts; }
    // Files the system asked the program to open while no window took them.
    const QStringList& pendingFiles() const { return pending; }

    // Language state (see Languages.h for the rules).
    void setupLanguages();
    void fillLanguageBox(QComboBox* box) const;
    const QString& currentLanguage() const { return language; }
    const QString& availableLanguages() const { return available; }
    const QString& forcedLanguage() const { return forced; }

signals:
    void languageChanged(const QString& code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();
    void networkReady();

public slots:
    void switchLanguage(const QString& code);
    void setStyleScale(double scale);
    // Emits quitting, then ends the event loop.
    void quit();
    // Shows a message box on the main thread; callable from any thread, and then returns once the
    // box is closed. result, when given, receives the QMessageBox::StandardButton that closed it.
    void show_dialog(const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     QMessageBox::Icon icon = QMessageBox::NoIcon, int* result = nullptr);
    void translateUi();
    void OnNetInit();

private:
    void loadAppIcon();
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

    // Members in the order they are built; the destructor releases them in reverse.
    QString product;
    QString available;
    QString forced;
    QTranslator productTranslator;
    QTranslator libraryTranslator;
    QTranslator toolkitTranslator;
    QString settingsRoot;
    // A user settings file that exists but is not a regular file (a FIFO, a device, a folder):
    // the toolkit's store would block or fail on it, so the settings are then held in memory.
    QString unusableSettingsFile;
    // Null when the settings are held in memory.
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Zenfa::ISettings> backend;
    QString language;
    QStringList argumentTexts;
    QIcon appIcon;
    QStringList pending;
    double scale = 1.0;
    QPointer<QObject> fileOpenTarget;
    bool netReady = false;
    QFutureWatcher<void> warmUpWatcher;
    std::unique_ptr<QNetworkAccessManager> network;
    bool noInternetFlag = false;
};

// The current application object, or null when none exists or it is not a ZenfaApplication.
ZenfaApplication* zenfaApp();
