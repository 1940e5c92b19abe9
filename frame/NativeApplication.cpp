#include "frame/NativeApplication.h"

#include "config/ProductInfo.h"
#include "frame/Locations.h"

#include <QCoreApplication>

#include <syslog.h>

void installNativeApplication() {}

void systemLogWrite(const char* utf8)
{
    if (utf8)
        ::syslog(LOG_NOTICE, "%s", utf8);
}

namespace {

// "ZENFA Vestiform"
QString makerAndProduct()
{
    return Zenfa::makerName() + QLatin1Char(' ') + productName();
}

} // namespace

// The source texts stay literal at each call so that the translation tools find them.

QString macMenuApply()
{
    return QCoreApplication::translate("MacMenu", "Apply");
}

QString macMenuRun()
{
    return QCoreApplication::translate("MacMenu", "&Run");
}

QString macMenuHelp()
{
    return QCoreApplication::translate("MacMenu", "&Help");
}

QString macMenuProductHelp()
{
    return makerAndProduct() + QLatin1Char(' ') + QCoreApplication::translate("MacMenu", "&help...");
}

QString macMenuSite()
{
    return QCoreApplication::translate("MacMenu", "ZENFA web-site");
}

QString macMenuAbout()
{
    return QCoreApplication::translate("MacMenu", "About ZENFA") + QLatin1Char(' ') + productName() +
           QLatin1String("...");
}

QString macMenuPreferences()
{
    return QCoreApplication::translate("MacMenu", "Preferences...");
}

QString macMenuCancel()
{
    return QCoreApplication::translate("MacMenu", "Cancel");
}

QString macMenuQuit()
{
    return QCoreApplication::translate("MacMenu", "Quit") + QLatin1Char(' ') + makerAndProduct();
}

QString macMenuHomePage()
{
    return QCoreApplication::translate("MacMenu", "%1 home page...").arg(makerAndProduct());
}
