#pragma once
// Which product this build is: its kind, number, names, version texts, one format switch and the
// web addresses of the maker's site. Everything else asks these functions instead of repeating
// the values. No function has side effects.

#include <QString>

// 1: a plug-in of a host editor (2 would be the stand-alone application).
int productType();
// The product's number on the maker's site (the news feed's appid).
int productId();
QString productName();
// The short version of the titles ("v.9.0").
QString productVersion();
// The full version line of the log header.
QString versionText();
// Whether the format registry registers the camera RAW reader.
bool rawImportEnabled();

// The two base addresses (scheme and host) of the maker's site: pages, and the secure address the
// news feed is fetched from. The one place where the build sets them.
QString productSiteAddress();
QString productSecureSiteAddress();

// The language the addresses use: the running application object's current language when it is
// the product's application class, otherwise "en".
QString productLanguageCode();
// The product's page name: the name in lower case with blanks turned into '-', without a
// trailing "-ai".
QString productPageName(const QString& name);

// The product's page, "/<language>/<page name>/index.php?utm_source=btn" behind the site address.
QString productWebPageUrl();
// The news feed with its query (language, product number, platform) behind base, the feed's
// scheme and host; an empty base gives the secure site address.
QString newsFeedUrl(const QString& base = QString());
