// Bytes as the body of the news feed, merged into a store that holds the read state an earlier
// run left (one item's key, and values that are no keys). Whatever the bytes, the merge ends
// without a crash; every stored entry has a non-zero key; and the read state then saved holds
// exactly the keys of the items that are read, in ascending order.

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "fuzz/PrivateHome.h"
#include "product/Notifications.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Zenfa::GUI::NewsContainer;

// 10 June 2003, 04:00:00 UTC, the date of the seeds' first item.
constexpr quint64 kReadBefore = 1055217600000;

struct World {
    QTemporaryDir home;
    ZenfaApplication* app = nullptr;

    World()
    {
        setenv("TZ", "UTC", 1);
        app = fuzz::applicationInPrivateHome(home);
        // The network warm-up that the application starts on a pool thread must be over before
        // the first input, so that no thread of it is left when a short replay ends.
        QElapsedTimer clock;
        clock.start();
        while (!app->isNetworkReady() && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

    Zenfa::SettingsGroupRW readState()
    {
        return app->settings(NewsContainer::readStateGroup(app->currentLanguage()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    {
        Zenfa::SettingsGroupRW group = world.readState();
        group.remove(QString());
        group.setValue(QStringLiteral("1"), kReadBefore);
        group.setValue(QStringLiteral("2"), QStringLiteral("not a number"));
        group.setValue(QStringLiteral("3"), 0);
    }

    NewsContainer news;
    news.feedData = QByteArray(reinterpret_cast<const char*>(data), int(size));
    news.update();
    for (auto it = news.items.cbegin(); it != news.items.cend(); ++it) {
        if (it.key() == 0)
            abort();
    }
    if (!news.dirty)
        return 0;

    // Some of the new items are read, as the list marks them when it is shown.
    int n = 0;
    for (const auto& item : news.items) {
        if (item && n++ % 2 == 0)
            item->read = true;
    }
    std::vector<quint64> expected;
    for (auto it = news.items.cbegin(); it != news.items.cend(); ++it) {
        if (it.value() && it.value()->read)
            expected.push_back(quint64(it.key()));
    }
    news.saveReadState(news.language);

    const Zenfa::SettingsGroupRW saved = world.readState();
    const QStringList keys = saved.childKeys();
    if (keys.size() != int(expected.size()))
        abort();
    for (size_t i = 0; i < expected.size(); ++i) {
        bool ok = false;
        if (saved.value(QString::number(i + 1)).toULongLong(&ok) != expected[i] || !ok)
            abort();
    }
    return 0;
}
