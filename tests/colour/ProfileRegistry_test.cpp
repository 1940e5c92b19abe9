// The named-profile registry: built-in names (the printer profile made on its first read), the
// screen name, file profiles cached by name and dropped when only the registry holds them, and
// replacement with its signal.

#include "../support/IccTestSupport.h"
#include "colour/BuiltinProfiles.h"
#include "colour/ProfileRegistry.h"
#include "support/SelfProcess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

namespace {

QString writeProfile(const QString& path)
{
    cProfile::ptr_t p = makeSrgbProfile();
    QFile f(path);
    EXPECT_TRUE(p->SaveToDevice(&f));
    return path;
}

struct App {
    int argc = 1;
    char arg0[8] = "test";
    char* argv[1] = {arg0};
    QCoreApplication app{argc, argv};
};

} // namespace

TEST(ProfileRegistry, BuiltinNamesGiveTheSameObjectEveryTime)
{
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    ASSERT_TRUE(r);
    EXPECT_EQ(r, cManagerCMM_Profile::instance());
    for (const char* name : {"*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22"}) {
        const cProfile::ptr_t a = r->GetProfile(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a, r->GetProfile(name)) << name;
    }
    EXPECT_EQ(r->GetProfile("*sRGB")->colorSpace(), iccSignature("RGB "));
    EXPECT_EQ(r->GetProfile("*CMYK")->colorSpace(), iccSignature("CMYK"));
    EXPECT_EQ(r->GetProfile("*Lab")->colorSpace(), iccSignature("Lab "));
    EXPECT_EQ(r->GetProfile("*Gray22")->colorSpace(), iccSignature("GRAY"));
    // Gamma 2.0, not 2.2: the middle sample of the curve is a quarter of full scale.
    const cCurve* trc = r->GetProfile("*Gray22")->curveTag(iccSignature("kTRC"));
    ASSERT_TRUE(trc);
    EXPECT_NEAR(trc->Samples[trc->Samples.size() / 2], 65535.0 * 0.25, 300.0);
    EXPECT_FALSE(r->GetProfile(QString()));
}

TEST(ProfileRegistry, DefaultProfileNames)
{
    const char* expected[7] = {"", "*Gray22", "*sRGB", "*CMYK", "*Lab", "*sRGB", ""};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(kind), QString::fromLatin1(expected[kind])) << kind;
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(-1), QString());
}

TEST(ProfileRegistry, UnknownConstantNameIsReportedAndNotAdded)
{
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    const size_t before = r->size();
    vftest::CmmMessages messages;
    EXPECT_FALSE(r->GetProfile("*Nothing"));
    EXPECT_TRUE(messages.contains("Constant profile *Nothing not found\n")) << messages.all().toStdString();
    EXPECT_EQ(r->size(), before);
}

TEST(ProfileRegistry, ScreenNamesBeforeAndAfterTheMainThreadRegistersThem)
{
    // Without an application object no thread is the main thread: no screen profile yet, and
    // short names are not read past their end. An earlier case's application object would have
    // registered them.
    if (vftest::ranInFreshProcess())
        return;
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    vftest::CmmMessages messages;
    EXPECT_FALSE(r->GetProfile("*SCREEN0"));
    EXPECT_FALSE(r->GetProfile("*SCREEN"));
    EXPECT_FALSE(r->GetProfile("*SCREEN2"));
    EXPECT_TRUE(messages.contains("Constant profile *SCREEN0 not found\n"));

    App app;
    std::thread([] { cManagerCMM_Profile::instance(); }).join();
    EXPECT_FALSE(r->GetProfile("*SCREEN0"));
    ASSERT_EQ(cManagerCMM_Profile::instance(), r);
    const cProfile::ptr_t screen = r->GetProfile("*SCREEN0");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen, r->GetProfile("*sRGB"));
    EXPECT_EQ(r->GetProfile("*SCREEN3"), screen);
    EXPECT_EQ(r->GetProfile("*SCREEN"), screen);
    EXPECT_EQ(cManagerCMM_Profile::ScreenProfileName(nullptr), QStringLiteral("*SCREEN0"));
}

TEST(ProfileRegistry, FileProfilesAreCachedAndFailuresRetried)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    const QString path = writeProfile(dir.filePath("a.icc"));
    const cProfile::ptr_t a = r->GetProfile(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, r->GetProfile(path));

    const QString late = dir.filePath("late.icc");
    {
        QFile bad(late);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a profile");
    }
    const size_t before = r->size();
    EXPECT_FALSE(r->GetProfile(late));
    EXPECT_EQ(r->size(), before);
    QFile::remove(late);
    writeProfile(late);
    EXPECT_TRUE(r->GetProfile(late));
}

TEST(ProfileRegistry, A101stEntryDropsFileProfilesOnlyTheRegistryHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    // File profiles of earlier cases would be dropped with the unheld half.
    r->Cleanup();
    const QString source = writeProfile(dir.filePath("source.icc"));
    std::vector<QString> names;
    std::vector<cProfile::ptr_t> held;
    const cProfile::ptr_t srgb = r->GetProfile("*sRGB");
    for (int i = 0; r->size() < 101; ++i) {
        const QString name = dir.filePath(QStringLiteral("p%1.icc").arg(i));
        ASSERT_TRUE(QFile::copy(source, name));
        names.push_back(name);
        cProfile::ptr_t p = r->GetProfile(name);
        ASSERT_TRUE(p);
        if (i % 2 == 0)
            held.push_back(p);
    }
    const QString extra = dir.filePath("extra.icc");
    ASSERT_TRUE(QFile::copy(source, extra));
    ASSERT_TRUE(r->GetProfile(extra));
    // The unheld half is gone; the held half, the new one and the registered names stay.
    EXPECT_EQ(r->size(), 101 - (names.size() - held.size()) + 1);
    for (size_t i = 0; i < names.size(); i += 2)
        EXPECT_EQ(r->GetProfile(names[i]), held[i / 2]);
    EXPECT_EQ(r->GetProfile("*sRGB"), srgb);
    EXPECT_TRUE(r->GetProfile("*CMYK"));
}

TEST(ProfileRegistry, CleanupDropsUnreferencedFileProfilesOnly)
{
    QTemporaryDir dir;
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    // Well below the 101 entries that would drop file profiles by themselves.
    r->Cleanup();
    const size_t before = r->size();
    const QString path = writeProfile(dir.filePath("c.icc"));
    const QString kept = writeProfile(dir.filePath("k.icc"));
    r->GetProfile(path);
    const cProfile::ptr_t hold = r->GetProfile(kept);
    ASSERT_EQ(r->size(), before + 2);
    r->Cleanup();
    EXPECT_EQ(r->size(), before + 1);
    EXPECT_EQ(r->GetProfile(kept), hold);
    EXPECT_TRUE(r->GetProfile("*Lab"));
}

TEST(ProfileRegistry, SetProfileEmitsOnlyForADifferentProfile)
{
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    const vftest::RegisteredProfileKeeper keepSrgb("*sRGB");
    std::vector<std::pair<cProfile::ptr_t, cProfile::ptr_t>> seen;
    const QObject watcher; // ends the connection with the case
    QObject::connect(r, &cManagerCMM_Profile::ProfileChanged, &watcher,
                     [&](cProfile::ptr_t n, cProfile::ptr_t o) { seen.emplace_back(n, o); });
    const cProfile::ptr_t old = r->GetProfile("*sRGB");
    r->SetProfile("*sRGB", old);
    EXPECT_TRUE(seen.empty());
    const cProfile::ptr_t fresh = makeSrgbProfile();
    r->SetProfile("*sRGB", fresh);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, fresh);
    EXPECT_EQ(seen[0].second, old);
    EXPECT_EQ(r->GetProfile("*sRGB"), fresh);
    // A new name is registered without a signal, and stays through a cleanup.
    r->SetProfile("*Mine", fresh);
    EXPECT_EQ(seen.size(), 1u);
    r->Cleanup();
    EXPECT_EQ(r->GetProfile("*Mine"), fresh);
}

namespace {

QByteArray profileBytes(const cProfile::ptr_t& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p && p->SaveToDevice(&buffer));
    return buffer.data();
}

} // namespace

// The printer profile is made on its first read; until then its entry must already count, stay
// pinned and answer as if it had been made with the others.
TEST(ProfileRegistry, PrinterProfileMadeOnFirstReadIsTheBuiltInOne)
{
    if (vftest::ranInFreshProcess())
        return;
    App app;
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    // The six built-in names and the screen name.
    EXPECT_EQ(r->size(), 7u);
    r->Cleanup();
    EXPECT_EQ(r->size(), 7u);

    vftest::CmmMessages messages;
    const cProfile::ptr_t cmyk = r->GetProfile("*CMYK");
    ASSERT_TRUE(cmyk);
    EXPECT_TRUE(messages.all().isEmpty()) << messages.all().toStdString();
    EXPECT_EQ(r->size(), 7u);
    EXPECT_EQ(profileBytes(cmyk), profileBytes(makeCmykProfile()));
    EXPECT_EQ(r->GetProfile(cManagerCMM_Profile::DefaultProfileName(3)), cmyk);

    std::vector<std::pair<cProfile::ptr_t, cProfile::ptr_t>> seen;
    const QObject watcher; // ends the connection with the case
    QObject::connect(r, &cManagerCMM_Profile::ProfileChanged, &watcher,
                     [&](cProfile::ptr_t n, cProfile::ptr_t o) { seen.emplace_back(n, o); });
    r->SetProfile("*CMYK", cmyk);
    EXPECT_TRUE(seen.empty());
    r->Cleanup();
    EXPECT_EQ(r->GetProfile("*CMYK"), cmyk);
}

TEST(ProfileRegistry, ReplacingThePrinterProfileBeforeItsFirstReadSignalsTheBuiltInOneAsOld)
{
    if (vftest::ranInFreshProcess())
        return;
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    const size_t before = r->size();
    std::vector<std::pair<cProfile::ptr_t, cProfile::ptr_t>> seen;
    const QObject watcher; // ends the connection with the case
    QObject::connect(r, &cManagerCMM_Profile::ProfileChanged, &watcher,
                     [&](cProfile::ptr_t n, cProfile::ptr_t o) { seen.emplace_back(n, o); });
    const cProfile::ptr_t replacement = makeCmykProfile();
    r->SetProfile("*CMYK", replacement);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, replacement);
    ASSERT_TRUE(seen[0].second);
    EXPECT_NE(seen[0].second, replacement);
    EXPECT_EQ(profileBytes(seen[0].second), profileBytes(replacement));
    EXPECT_EQ(r->GetProfile("*CMYK"), replacement);
    EXPECT_EQ(r->size(), before);

    // A null replacement is a change too, and the name stays registered.
    r->SetProfile("*CMYK", nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, replacement);
    vftest::CmmMessages messages;
    EXPECT_FALSE(r->GetProfile("*CMYK"));
    EXPECT_FALSE(messages.contains("Constant profile *CMYK not found\n"));
}

TEST(ProfileRegistry, ThreadsAskingForThePrinterProfileAtOnceGetOneProfile)
{
    // The profile is made on the first read only.
    if (vftest::ranInFreshProcess())
        return;
    cManagerCMM_Profile* r = cManagerCMM_Profile::instance();
    constexpr int kThreads = 4;
    std::atomic<int> waiting{kThreads};
    std::vector<cProfile::ptr_t> got(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            got[size_t(i)] = r->GetProfile("*CMYK");
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(got[0]);
    for (const cProfile::ptr_t& p : got)
        EXPECT_EQ(p, got[0]);
    EXPECT_EQ(r->GetProfile("*CMYK"), got[0]);
}
