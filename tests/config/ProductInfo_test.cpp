/*
 * Checks the fixed values that describe the build and the web addresses put together from them.
 * With a plain QCoreApplication the language part of each address is "en"; with a ZenfaApplication
 * it follows switchLanguage at the next call. Every test that builds an address first creates its
 * own application object on the stack, so the object is gone before the next test creates another.
 */
#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"

#include "support/AppEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(ProductInfo, FixedAnswersOfTheBuild)
{
    EXPECT_EQ(productType(), 1);
    EXPECT_EQ(productId(), 9);
    EXPECT_EQ(productName(), QStringLiteral("Vestiform"));
    EXPECT_EQ(productVersion(), QStringLiteral("9.0"));
    EXPECT_EQ(versionText(), QStringLiteral("9.0.911.25358 plugin (64bit)"));
    EXPECT_TRUE(rawImportEnabled());
}

TEST(ProductInfo, PageNameDropsOnlyATrailingAi)
{
    EXPECT_EQ(productPageName(QStringLiteral("Vestiform")), QStringLiteral("vestiform"));
    // The name is lower-cased and its spaces turn into hyphens before the suffix is looked at:
    // "Vestiform AI" becomes "vestiform-ai" and then "vestiform".
    EXPECT_EQ(productPageName(QStringLiteral("Vestiform AI")), QStringLiteral("vestiform"));
    EXPECT_EQ(productPageName(QStringLiteral("Vestiform Pro")), QStringLiteral("vestiform-pro"));
    // Case-sensitive on the lower-cased name, so only the suffix "-ai" itself is dropped.
    EXPECT_EQ(productPageName(QStringLiteral("Vestiform Mai")), QStringLiteral("vestiform-mai"));
    EXPECT_EQ(productPageName(QStringLiteral("Big Tex AI")), QStringLiteral("big-tex"));
}

TEST(ProductInfo, EnglishWithoutTheProductsApplicationObject)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are locals declared before it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(productLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(productWebPageUrl(),
              productSiteAddress() + QStringLiteral("/en/vestiform/index.php?utm_source=btn"));
    EXPECT_EQ(newsFeedUrl(),
              productSecureSiteAddress() + QStringLiteral("/rss.php?lang=en&appid=9&platform=mac"));
}

TEST(ProductInfo, AddressesFollowTheInterfaceLanguage)
{
    vftest::AppEnvironment env;
    // Both settings are stored before the application object is constructed; after that the
    // language changes only through switchLanguage.
    env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("en"));
    ZenfaApplication app;

    app.switchLanguage(QStringLiteral("de"));
    EXPECT_TRUE(productWebPageUrl().endsWith(QStringLiteral("/de/vestiform/index.php?utm_source=btn")))
        << productWebPageUrl().toStdString();
    EXPECT_TRUE(productWebPageUrl().startsWith(productSiteAddress()));

    app.switchLanguage(QStringLiteral("fr"));
    EXPECT_TRUE(newsFeedUrl().endsWith(QStringLiteral("/rss.php?lang=fr&appid=9&platform=mac")))
        << newsFeedUrl().toStdString();
    EXPECT_TRUE(newsFeedUrl().startsWith(productSecureSiteAddress()));
}

TEST(ProductInfo, NewsFeedKeepsItsPathAndQueryBehindAnyBase)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(newsFeedUrl(QStringLiteral("http://127.0.0.1:8080")),
              QStringLiteral("http://127.0.0.1:8080/rss.php?lang=en&appid=9&platform=mac"));
    // An empty base counts as no base, so the default address is used.
    EXPECT_EQ(newsFeedUrl(QString()), newsFeedUrl());
}
