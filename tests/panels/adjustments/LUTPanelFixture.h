#pragma once
// What the 3D LUT panel and editor tests share: the application's private world with empty
// built-in and user "LUTs" folders, a fresh LUT library over them for each case, answers for the
// file dialogs and boxes, and small LUT files written by the tests.

#include "document/lut/LUTLibrary.h"
#include "frame/Locations.h"
#include "panels/adjustments/Adj_LUTedit_UI.h"
#include "platform/Alert.h"
#include "support/StyleFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace vftest {

struct AlertRecord {
    Zenfa::Platform::AlertIcon icon;
    QString text;
};

class LUTFixture : public StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        app->switchLanguage(QStringLiteral("en"));
        using Zenfa::Locations;
        userFolder = Locations::path(Locations::UserPresets, QStringLiteral("LUTs"));
        builtInFolder.clear();
        for (const QString& d : Locations::dirs(Locations::ZenfaPresets))
            if (d.startsWith(env.path(QString())))
                builtInFolder = d + QStringLiteral("/LUTs");
        ASSERT_FALSE(builtInFolder.isEmpty());
        ASSERT_TRUE(userFolder.startsWith(env.path(QString()))) << userFolder.toStdString();
        for (const QString& d : {userFolder, builtInFolder}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        ASSERT_EQ(Locations::path(Locations::ZenfaPresets, QStringLiteral("LUTs")), builtInFolder);
        using Hooks = Zenfa::Document::LUTDialogHooks;
        Hooks::alert = [this](Zenfa::Platform::AlertIcon icon, const QString&, const QString& text,
                              const QStringList&) {
            alerts.push_back({icon, text});
            if (answers.empty())
                return 0;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        Hooks::openFiles = [this](QWidget*, const QString& caption, const QString& start, const QString&) {
            dialogCaptions << caption;
            dialogStarts << start;
            return openAnswer;
        };
        Hooks::saveFile = [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            dialogCaptions << caption;
            dialogStarts << start;
            dialogFilters << filter;
            return saveAnswer;
        };
    }
    void TearDown() override
    {
        using Hooks = Zenfa::Document::LUTDialogHooks;
        Hooks::library = nullptr;
        Hooks::alert = nullptr;
        Hooks::openFiles = nullptr;
        Hooks::saveFile = nullptr;
        library.reset();
        StyleFixture::TearDown();
    }

    // A library scanned from the folders as they are now.
    Zenfa::Document::cLUTLibrary& scan()
    {
        library = std::make_unique<Zenfa::Document::cLUTLibrary>();
        Zenfa::Document::LUTDialogHooks::library = library.get();
        return *library;
    }

    // A 2-node ".cube" whose every node is (r, g, b) x factor + add.
    static void writeCube(const QString& path, float factor, float add = 0.0f)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LUT_3D_SIZE 2\n");
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r)
                    f.write(QByteArray::number(r * factor + add) + ' ' + QByteArray::number(g * factor + add) + ' ' +
                            QByteArray::number(b * factor + add) + '\n');
    }

    // A ".cube" of three 1D curves of n entries, red = x^gamma, green and blue the same unless bent.
    static void writeCurves(const QString& path, int n, float gamma, bool sameChannels)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TITLE \"curves\"\nLUT_1D_SIZE " + QByteArray::number(n) + "\n");
        for (int i = 0; i < n; ++i) {
            const double x = double(i) / double(n - 1);
            const double r = std::pow(x, double(gamma));
            const double g = sameChannels ? r : x;
            f.write(QByteArray::number(r, 'f', 6) + ' ' + QByteArray::number(g, 'f', 6) + ' ' +
                    QByteArray::number(r, 'f', 6) + '\n');
        }
    }

    QStringList alertTexts() const
    {
        QStringList out;
        for (const AlertRecord& a : alerts)
            out << a.text;
        return out;
    }

    QString userFolder;
    QString builtInFolder;
    std::unique_ptr<Zenfa::Document::cLUTLibrary> library;
    std::vector<AlertRecord> alerts;
    std::deque<int> answers;
    QStringList openAnswer;
    QString saveAnswer;
    QStringList dialogCaptions, dialogStarts, dialogFilters;
};

} // namespace vftest
