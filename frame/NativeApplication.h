#pragma once
// The process's native application hook, the system log, and the translated texts of the
// application menu and of the product window's standard actions (translation context "MacMenu").

#include <QString>

// Prepares the system's application object before the toolkit creates its own. There is no
// native application class to install on this platform, so this does nothing; it keeps the
// process entry the same everywhere.
void installNativeApplication();

// Writes utf8 as one entry of the system log. The text is never read as a format.
void systemLogWrite(const char* utf8);

QString macMenuApply();
QString macMenuRun();
QString macMenuHelp();
QString macMenuProductHelp();
QString macMenuSite();
QString macMenuAbout();
QString macMenuPreferences();
QString macMenuCancel();
QString macMenuQuit();
QString macMenuHomePage();
