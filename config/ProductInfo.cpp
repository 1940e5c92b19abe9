/*
 * Answers questions about the build with fixed values and joins the product's web addresses from
 * them. The page address and the feed address both ask productLanguageCode, so they follow the
 * running application's language at the moment of the call; nothing is cached.
 */
#include "config/ProductInfo.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

// The maker's site; every address of the product starts with one of these.
const char* const kSiteAddress = "http://www.zenfa-vestiform.example";
const char* const kSecureSiteAddress = "https://www.zenfa-vestiform.example";

} // namespace

int productType()
{
    return 1;
}

int productId()
{
    return 9;
}

QString productName()
{
    return QStringLiteral("Vestiform");
}

QString productVersion()
{
    return QStringLiteral("9.0");
}

QString versionText()
{
    return QStringLiteral("9.0.911.25358") + QStringLiteral(" plugin") + QStringLiteral(" (64bit)");
}

bool rawImportEnabled()
{
    return true;
}

QString productSiteAddress()
{
    return QString::fromLatin1(kSiteAddress);
}

QString productSecureSiteAddress()
{
    return QString::fromLatin1(kSecureSiteAddress);
}

QString productLanguageCode()
{
    // This library sits below the application frame, so the application object is recognised by
    // its class name and asked through its meta-object.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->inherits("ZenfaApplication")) {
        // An object without this property yields an invalid QVariant, whose text is empty, so that
        // case also ends at "en".
        const QString code = app->property("currentLanguage").toString();
        if (!code.isEmpty())
            return code;
    }
    return QStringLiteral("en");
}

QString productPageName(const QString& name)
{
    QString page = name.toLower();
    page.replace(QLatin1Char(' '), QLatin1Char('-'));
    // Tested after lower-casing and joining with '-', so "Some Tool AI" has become "some-tool-ai"
    // and loses its last three characters.
    if (page.endsWith(QLatin1String("-ai")))
        page.chop(3);
    return page;
}

QString productWebPageUrl()
{
    QString url =
        productSiteAddress() + QStringLiteral("/en/%1/index.php").arg(productPageName(productName()));
    url.replace(QLatin1String("/en/"), QLatin1Char('/') + productLanguageCode() + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1String("?utm_source=btn");
    return url;
}

QString newsFeedUrl(const QString& base)
{
    // base must come without a closing slash. arg works on the query literal alone, so a percent
    // sign in base stays as it is; for English the query is "?lang=en&appid=9&platform=mac".
    return (base.isEmpty() ? productSecureSiteAddress() : base) + QStringLiteral("/rss.php") +
           QStringLiteral("?lang=%1&appid=%2&platform=%3")
               .arg(productLanguageCode(), QString::number(productId()), QStringLiteral("mac"));
}
