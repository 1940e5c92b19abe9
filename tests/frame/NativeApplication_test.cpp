/*
 * Checks the texts of the Mac menu with and without a translator, and that the system log accepts
 * arbitrary text. The first test needs no translator to be installed, so the source texts come
 * back unchanged. The second installs one that puts angle brackets around whatever it is asked
 * for, which shows the pieces that went through translation and those that were joined on
 * afterwards.
 */
#include "frame/NativeApplication.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

TEST(NativeApplication, MenuTextsWithoutTranslation)
{
    EXPECT_EQ(macMenuApply(), QString("Apply"));
    EXPECT_EQ(macMenuRun(), QString("&Run"));
    EXPECT_EQ(macMenuHelp(), QString("&Help"));
    EXPECT_EQ(macMenuProductHelp(), QString("ZENFA Vestiform &help..."));
    EXPECT_EQ(macMenuSite(), QString("ZENFA web-site"));
    EXPECT_EQ(macMenuAbout(), QString("About ZENFA Vestiform..."));
    EXPECT_EQ(macMenuPreferences(), QString("Preferences..."));
    EXPECT_EQ(macMenuCancel(), QString("Cancel"));
    EXPECT_EQ(macMenuQuit(), QString("Quit ZENFA Vestiform"));
    EXPECT_EQ(macMenuHomePage(), QString("ZENFA Vestiform home page..."));
}

namespace {

// Marks every text it is asked for, and remembers the contexts.
class MarkingTranslator : public QTranslator {
public:
    // A QTranslator without a loaded file reports itself empty, and installTranslator() then
    // returns false, which would stop the test at its ASSERT.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        contexts << QString::fromUtf8(context);
        return QStringLiteral("<") + QString::fromUtf8(source) + QStringLiteral(">");
    }
    // Mutable because translate() is const in QTranslator but has to record its calls.
    mutable QStringList contexts;
};

} // namespace

TEST(NativeApplication, OnlyTheSourcePiecesAreTranslatedInContextMacMenu)
{
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

    EXPECT_EQ(macMenuApply(), QString("<Apply>"));
    EXPECT_EQ(macMenuRun(), QString("<&Run>"));
    EXPECT_EQ(macMenuHelp(), QString("<&Help>"));
    // The product name stands outside the brackets: it is joined to the translated piece and is
    // not part of the lookup key.
    EXPECT_EQ(macMenuProductHelp(), QString("ZENFA Vestiform <&help...>"));
    EXPECT_EQ(macMenuSite(), QString("<ZENFA web-site>"));
    EXPECT_EQ(macMenuAbout(), QString("<About ZENFA> Vestiform..."));
    EXPECT_EQ(macMenuPreferences(), QString("<Preferences...>"));
    EXPECT_EQ(macMenuCancel(), QString("<Cancel>"));
    EXPECT_EQ(macMenuQuit(), QString("<Quit> ZENFA Vestiform"));
    EXPECT_EQ(macMenuHomePage(), QString("<ZENFA Vestiform home page...>"));

    // Each lookup appended its context, so one remaining entry proves that all the texts share it.
    translator.contexts.removeDuplicates();
    EXPECT_EQ(translator.contexts, QStringList{"MacMenu"});
    QCoreApplication::removeTranslator(&translator);
}

TEST(NativeApplication, SystemLogTakesTheTextAsDataNotAsFormat)
{
    // Read as a format, these directives would read and write through missing arguments.
    systemLogWrite("vestiform test entry %s%s%s%n%n %x");
    // Empty and null texts must be accepted as well.
    systemLogWrite("");
    systemLogWrite(nullptr);
    installNativeApplication();
    // There is no result to compare; the test passes by getting this far without a crash.
    SUCCEED();
}
