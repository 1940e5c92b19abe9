/*
 * Shows a modal message box and returns the index of the pressed button, or, where a box could not
 * be shown, prints the message to stderr and returns the default index at once. The choice rests
 * on environment variables read afresh on each call and on the kind of application object. The
 * offscreen fallback must run before that object is constructed, since Qt picks its platform
 * plugin then.
 */
#include "platform/Alert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Zenfa::Platform {

namespace {

bool displayPresent()
{
    // A variable set to an empty string counts as unset.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

} // namespace

bool alertsInteractive()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Matches prefixes, so a name followed by plugin options, or "minimalegl", also counts as
    // non-interactive.
    if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    return displayPresent();
}

void useOffscreenPlatformWithoutDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((platform && *platform) || displayPresent())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int showAlert(AlertIcon icon, const QString& title, const QString& text, const QStringList& buttons,
              int defaultButton, const QString& informativeText)
{
    // The cast gives null without an application object or with a non-widget one, under which no
    // QMessageBox may be created.
    if (!alertsInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QString line = title + QStringLiteral(": ") + text;
        if (!informativeText.isEmpty())
            line += QStringLiteral(" ") + informativeText;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
        return defaultButton < 0 ? 0 : defaultButton;
    }

    QMessageBox box;
    switch (icon) {
    case AlertIcon::Information: box.setIcon(QMessageBox::Information); break;
    case AlertIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case AlertIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case AlertIcon::None: break;
    }
    box.setWindowTitle(title);
    box.setText(text);
    if (!informativeText.isEmpty())
        box.setInformativeText(informativeText);
    QList<QPushButton*> pushButtons;
    const QStringList shown =
        buttons.isEmpty() ? QStringList{QCoreApplication::translate("Alert", "OK")} : buttons;
    for (const QString& b : shown)
        pushButtons << box.addButton(b, QMessageBox::AcceptRole);
    // An index outside the list leaves the default button to Qt.
    if (defaultButton >= 0 && defaultButton < pushButtons.size())
        box.setDefaultButton(pushButtons[defaultButton]);
    box.exec();
    // Without a match indexOf gives -1, and the default is returned, a negative one as 0.
    const int pressed = pushButtons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return pressed < 0 ? (defaultButton < 0 ? 0 : defaultButton) : pressed;
}

QStringList yesNoButtons()
{
    // The order fixes the results of showAlert: 0 is Yes, 1 is No.
    return {QCoreApplication::translate("Alert", "Yes"), QCoreApplication::translate("Alert", "No")};
}

}  // namespace Zenfa::Platform
