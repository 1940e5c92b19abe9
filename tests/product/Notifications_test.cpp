/*
 * Runs the news feature from the HTTP request to the painted button and list, against a small feed
 * server on the loopback interface. The fixture fixes the time zone, writes the settings, starts
 * the application and the server, and waits for the network in that order. An online test then
 * installs a responder, constructs Notifications, which begins to fetch by itself, and waits with
 * fetched() before looking at the items. A second fixture turns the network off for tests of
 * requests held back and of widgets, text and links. The remaining tests call static functions for
 * parsing, addresses and popup placement without any application.
 */
#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "product/Notifications.h"
#include "product/PluginUI.h"
#include "styles/StyleElements.h"

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/RecordingStyle.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

using Zenfa::GUI::NewsButton;
using Zenfa::GUI::NewsContainer;
using Zenfa::GUI::NewsItem;
using Zenfa::GUI::NewsWidgetsContainer;
using Zenfa::GUI::Notification;
using Zenfa::GUI::Notifications;

namespace {

// 10 June 2003, 04:00:00 and 3 June 2003, 04:00:00 in the zone the tests run in (UTC+3).
constexpr qint64 kTenthOfJune = 1055206800000;
// Exactly seven days, or 604800000 ms, before the other date. Both are keys of the items map,
// which is ordered by publication time.
constexpr qint64 kThirdOfJune = 1054602000000;

// A feed server of the test's own on the loopback interface: every request gets the answer that
// the responder gives for its target and its number (from 0). An empty answer closes the
// connection without a response; kStall leaves it open and silent.
const QByteArray kStall = "stall";

// Records each request target and counts connections, so tests can tell a refused address from a
// failed answer. It runs on the test's own event loop and therefore answers only while events are
// being processed.
class FeedServer : public QObject {
public:
    using Responder = std::function<QByteArray(const QByteArray& target, int index)>;

    FeedServer()
    {
        // Port 0 lets the system pick a free port, and base() reports the one chosen. The result
        // is kept because a constructor cannot use a fatal assertion; SetUp checks it.
        listening = server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&server, &QTcpServer::newConnection, this, &FeedServer::accept);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    bool listening = false;
    Responder responder;
    QList<QByteArray> targets;
    int connections = 0;

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            // Pending sockets start out as children of the QTcpServer. Moving them here ties their
            // lifetime to this object, including stalled ones that are never closed from this
            // side.
            socket->setParent(this);
            // A request may arrive in pieces, so each connection has its own buffer, kept alive by
            // the lambda that shares it.
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                *received += socket->readAll();
                if (!received->contains("\r\n\r\n"))
                    return;
                // The first line reads like "GET /rss.php?lang=en HTTP/1.1", and its second word
                // is the target. value(1) yields an empty array if the line has no second word.
                const QByteArray target = received->left(received->indexOf("\r\n")).split(' ').value(1);
                received->clear();
                targets << target;
                // The target has just been appended, so size - 1 is this request's number counted
                // from 0. Without a responder the answer is empty and the connection simply
                // closes.
                const QByteArray answer = responder ? responder(target, targets.size() - 1) : QByteArray();
                if (answer == kStall)
                    return;
                socket->write(answer);
                // Closes only after the written bytes have gone out. For an empty answer nothing
                // was written, so the client sees a bare close.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server;
};

// Builds a whole HTTP answer. Each extra header must bring its own line end. Without the length,
// the end of the body is marked only by the connection closing, which lets a test send a body
// whose size is not known in advance.
QByteArray response(int status, const QByteArray& body, const QByteArray& headers = QByteArray(),
                    bool withLength = true)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" +
                     "Content-Type: application/rss+xml\r\nConnection: close\r\n" + headers;
    if (withLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

QByteArray redirect(const QByteArray& location)
{
    return response(302, "moved", "Location: " + location + "\r\n");
}

// A null date leaves the pubDate element out, while an empty but non-null one would write an empty
// element. The title goes in unescaped, so it must be valid XML text.
QByteArray item(const QByteArray& title, const QByteArray& date, const QByteArray& extra = QByteArray())
{
    QByteArray out = "<item><title>" + title + "</title>";
    if (!date.isNull())
        out += "<pubDate>" + date + "</pubDate>";
    return out + extra + "</item>";
}

QByteArray rss(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>News</title>" +
           items + "</channel></rss>\n";
}

// The zone in the text is ignored when keys are made: 04:00 GMT is stored as 04:00 local time,
// which is 01:00 UTC in the test zone. Honouring GMT would give 1055217600000, three hours later
// than the expected key.
const QByteArray kDateA = "Tue, 10 Jun 2003 04:00:00 GMT";
const QByteArray kDateB = "Tue, 3 Jun 2003 04:00:00 +0000";
const QByteArray kDateC = "Wed, 11 Jun 2003 09:30:00 GMT";

// Lists titles by ascending publication time. A null entry is a read mark loaded from the settings
// whose item has not yet come with a feed; it shows as "<marker>".
QStringList titles(const NewsContainer& news)
{
    QStringList out;
    for (const auto& entry : news.items)
        out << (entry ? entry->title : QStringLiteral("<marker>"));
    return out;
}

// The titles of the list's entries, top to bottom.
QStringList listedTitles(const NewsWidgetsContainer& list)
{
    QStringList out;
    for (int i = 0; i < list.listItems()->count(); ++i) {
        // Layout entries without a news widget, such as spacers, give null here and are passed
        // over.
        if (auto* entry = qobject_cast<NewsItem*>(list.listItems()->itemAt(i)->widget())) {
            // The label holds HTML, so a document turns it back into plain text; a title wrapped
            // in a link then compares like one without.
            QTextDocument text;
            text.setHtml(entry->titleView()->text());
            out << text.toPlainText();
        }
    }
    return out;
}

class NewsTest : public ::testing::Test {
protected:
    // Called from SetUp, not from the constructor, so a derived fixture's override takes effect.
    virtual bool offline() const { return false; }

    void SetUp() override
    {
        // Publication times are read as local time: a zone other than UTC shows it.
        setenv("TZ", "XST-3", 1);
        // POSIX zone strings count westward, so "XST-3" means three hours east of Greenwich. The
        // call makes the C library take up the changed variable before any date is converted.
        tzset();
        // Written before the application is constructed, so the setting is in place from its
        // start.
        env.setUserSetting(QStringLiteral("NoInternet"),
                           offline() ? QStringLiteral("true") : QStringLiteral("false"));
        app = std::make_unique<ZenfaApplication>();
        server = std::make_unique<FeedServer>();
        ASSERT_TRUE(server->listening);
        root().setValue(QStringLiteral("NewsFeedAddress"), server->base());
        if (!offline()) {
            // Without this wait a test could construct Notifications before the network is ready.
            // Offline fixtures skip it, since readiness is not expected there.
            ASSERT_TRUE(vftest::processEventsUntil(30000, [&] { return app->isNetworkReady(); }));
        }
    }
    void TearDown() override
    {
        // Removes the handlers for every scheme a test may have set, even if that test stopped at
        // a fatal assertion.
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        server.reset();
    }

    Zenfa::SettingsGroupRW root() { return app->settings(QString()); }
    Zenfa::SettingsGroupRW readState(const char* language)
    {
        return app->settings(NewsContainer::readStateGroup(QString::fromLatin1(language)));
    }
    // Every fetch made since `before` requests has ended.
    bool fetched(const Notifications& news, int before = 0)
    {
        // Both conditions are needed: before the request reaches the server, nothing may be
        // running yet, and once it has arrived the answer is still to be read. Pass the number of
        // requests already seen to wait for the next fetch.
        return vftest::processEventsUntil(
            15000, [&] { return server->targets.size() > before && !news.isRequestRunning(); });
    }
    void serve(const QByteArray& feed)
    {
        server->responder = [feed](const QByteArray&, int) { return response(200, feed); };
    }

    // Members are destroyed in reverse order, so the environment with its settings outlives the
    // application that uses them.
    vftest::AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<FeedServer> server;
};

class NewsOfflineTest : public NewsTest {
protected:
    bool offline() const override { return true; }
};

// Records the addresses that reach the desktop's handlers.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Looked up by its name "open" through the meta-object system, so it must stay a slot with
    // this name and a single QUrl argument.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST_F(NewsTest, FetchesTheFeedAndKeysItemsByLocalPublicationTime)
{
    // Five items go in and two come out: those with an absent or unreadable date are dropped, and
    // the two "tenth" items share one key.
    serve(rss(item("tenth", kDateA, "<link>https://news.example/10</link><description>ten</description>") +
              item("third", kDateB) + item("no date", QByteArray()) + item("bad date", "yesterday") +
              item("tenth again", kDateA)));
    Notifications news;
    QSignalSpy states(&news, &Notifications::stateChanged);
    ASSERT_TRUE(fetched(news));

    EXPECT_EQ(server->targets.value(0), QByteArray("/rss.php?lang=en&appid=9&platform=mac"));
    const NewsContainer& store = *news.news();
    EXPECT_EQ(store.items.keys(), (QList<qint64>{kThirdOfJune, kTenthOfJune}));
    // The later of two items with one publication time wins.
    EXPECT_EQ(titles(store), (QStringList{QStringLiteral("third"), QStringLiteral("tenth again")}));
    EXPECT_EQ(store.items.value(kTenthOfJune)->date,
              QDateTime(QDate(2003, 6, 10), QTime(4, 0), Qt::LocalTime));
    // One signal for the whole merge, not one per item.
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).value<NewsContainer::eState>(), NewsContainer::HasUnread);
}

TEST_F(NewsTest, UnreadItemsStayAfterLeavingTheFeedAndReadOnesGo)
{
    server->responder = [](const QByteArray&, int index) {
        return response(200, index == 0 ? rss(item("old read", kDateB) + item("old unread", kDateA))
                                        : rss(item("new", kDateC)));
    };
    Notifications news;
    ASSERT_TRUE(fetched(news));
    // Set directly on the stored item, which takes the place of opening the list. The next feed
    // carries neither old item, so only the read flag decides which of them stays.
    news.news()->items.value(kThirdOfJune)->read = true;
    // A timer tick starts the second fetch, so the wait below is for more than one request.
    news.onTimer();
    ASSERT_TRUE(fetched(news, 1));
    EXPECT_EQ(titles(*news.news()), (QStringList{QStringLiteral("old unread"), QStringLiteral("new")}));
}

TEST_F(NewsTest, ReadItemsComeBackAsReadAfterARestartWithoutBlinking)
{
    serve(rss(item("a", kDateA) + item("b", kDateB)));
    {
        // The inner scope matters: the read times are looked up in the settings after this object
        // has been destroyed, and the second instance must start from them.
        Notifications news;
        NewsButton button(nullptr, QSize());
        QObject::connect(&news, &Notifications::stateChanged, &button, &NewsButton::setState);
        ASSERT_TRUE(fetched(news));
        EXPECT_TRUE(button.isHighlighted());
        std::unique_ptr<NewsWidgetsContainer> list(news.newsWidget(nullptr));
        // Showing the list is what marks the items read; the state change then reaches the button
        // through the connection above.
        list->show();
        EXPECT_FALSE(button.isHighlighted());
        EXPECT_EQ(news.news()->state, NewsContainer::NoUnread);
    }
    const Zenfa::SettingsGroupRW saved = readState("en");
    EXPECT_EQ(saved.childKeys(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(saved.value(QStringLiteral("1")).toULongLong(), quint64(kThirdOfJune));
    EXPECT_EQ(saved.value(QStringLiteral("2")).toULongLong(), quint64(kTenthOfJune));

    Notifications again;
    // Before any feed arrives only the saved times are known, so both entries are still markers.
    // The fetch fills them with items that keep the read mark.
    EXPECT_EQ(titles(*again.news()), (QStringList{QStringLiteral("<marker>"), QStringLiteral("<marker>")}));
    QSignalSpy states(&again, &Notifications::stateChanged);
    ASSERT_TRUE(fetched(again, 1));
    EXPECT_EQ(titles(*again.news()), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    for (const auto& entry : again.news()->items)
        EXPECT_TRUE(entry->read);
    // With nothing unread the state does not change, so a button would not start blinking after a
    // restart.
    EXPECT_EQ(states.count(), 0);
}

TEST_F(NewsTest, ALanguageSwitchSavesTheOldStateLoadsTheNewOneAndFetchesAgain)
{
    // Prepares a saved read mark for the second language only. After the switch this item must be
    // read and the other unread, although it was read in English.
    readState("de").setValue(QStringLiteral("1"), quint64(kTenthOfJune));
    serve(rss(item("a", kDateA) + item("b", kDateB)));
    Notifications news;
    ASSERT_TRUE(fetched(news));
    news.news()->items.value(kThirdOfJune)->read = true;

    app->switchLanguage(QStringLiteral("de"));
    // The old language's state must be written during the switch itself, as it is checked before
    // events are processed again. Only the one read item is saved.
    EXPECT_EQ(readState("en").childKeys(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(readState("en").value(QStringLiteral("1")).toULongLong(), quint64(kThirdOfJune));
    EXPECT_EQ(news.news()->language, QStringLiteral("de"));
    ASSERT_TRUE(fetched(news, 1));
    EXPECT_EQ(server->targets.value(1), QByteArray("/rss.php?lang=de&appid=9&platform=mac"));
    ASSERT_EQ(news.news()->items.size(), 2);
    EXPECT_TRUE(news.news()->items.value(kTenthOfJune)->read);
    EXPECT_FALSE(news.news()->items.value(kThirdOfJune)->read);
}

TEST_F(NewsTest, OpeningTheListMarksEverythingReadAndShowsTheNewestFirst)
{
    serve(rss(item("middle", kDateA) + item("oldest", kDateB) + item("newest", kDateC)));
    Notifications news;
    NewsButton button(nullptr, QSize());
    QObject::connect(&news, &Notifications::stateChanged, &button, &NewsButton::setState);
    ASSERT_TRUE(fetched(news));
    ASSERT_TRUE(button.isHighlighted());
    EXPECT_EQ(button.blinkAnimation().state(), QAbstractAnimation::Running);

    std::unique_ptr<NewsWidgetsContainer> list(news.newsWidget(nullptr));
    // While the first list exists, asking again returns the same widget, so there must be just one
    // owner.
    EXPECT_EQ(news.newsWidget(nullptr), list.get());
    list->resize(300, 500);
    list->show();
    EXPECT_FALSE(button.isHighlighted());
    EXPECT_EQ(button.blinkAnimation().state(), QAbstractAnimation::Stopped);
    for (const auto& entry : news.news()->items)
        EXPECT_TRUE(entry->read);
    // The list runs from newest to oldest, the reverse of the map's order.
    EXPECT_EQ(listedTitles(*list),
              (QStringList{QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")}));
}

TEST_F(NewsTest, FailedFetchesMergeNothingAndBrokenFeedsWhatCameBeforeTheBreak)
{
    // Shared by all instances, so it is lowered before the first one is made. The stalled case
    // then ends long before the 15 seconds that fetched() allows.
    Notifications::transferTimeout = 500;
    const QByteArray one = rss(item("one", kDateA));
    // Pads the feed with a comment to exactly the limit. The 7 stands for the comment's own marks,
    // four characters before and three after, so the total is one.size() + 7 + (maxFeedBytes -
    // one.size() - 7).
    QByteArray atCap = one;
    atCap.insert(atCap.indexOf("<rss"),
                 "<!--" + QByteArray(Notifications::maxFeedBytes - one.size() - 7, 'x') + "-->");
    ASSERT_EQ(atCap.size(), Notifications::maxFeedBytes);
    // A trailing space is still well-formed XML, so only the size limit can reject this body.
    const QByteArray pastCap = atCap + " ";
    const struct {
        const char* name;
        FeedServer::Responder responder;
        // The exact number of requests expected, counting redirects that were followed. A redirect
        // to plain http on another host stays at 1 because it is not followed.
        int requests;
        QStringList merged;
    } cases[] = {
        {"not found", [&](const QByteArray&, int) { return response(404, one); }, 1, {}},
        {"server error", [&](const QByteArray&, int) { return response(500, one); }, 1, {}},
        // The toolkit asks once more when a connection closes before any answer.
        {"connection closed", [](const QByteArray&, int) { return QByteArray(); }, 2, {}},
        {"stalled", [](const QByteArray&, int) { return kStall; }, 1, {}},
        {"garbage after the first item",
         [](const QByteArray&, int) {
             // The first item is complete when the syntax error comes and is kept. The second
             // already has its title and date, but it is dropped because its element never closes
             // properly.
             return response(200, "<rss><channel>" + item("kept", kDateA) +
                                      "<item><title>cut</title><pubDate>" + kDateB +
                                      "</pubDate><<&&garbage</item></channel></rss>");
         },
         1,
         {QStringLiteral("kept")}},
        {"redirect to itself",
         [](const QByteArray& target, int) { return redirect(target); },
         1 + Notifications::maxRedirects,
         {}},
        {"relative redirect",
         [&](const QByteArray& target, int) {
             return target.startsWith("/moved/") ? response(200, one) : redirect("/moved/feed.xml");
         },
         2,
         {QStringLiteral("one")}},
        {"redirect off the loopback host over http",
         [](const QByteArray&, int) { return redirect("http://news.example/rss.php"); },
         1,
         {}},
        {"body at the cap",
         [&](const QByteArray&, int) { return response(200, atCap); },
         1,
         {QStringLiteral("one")}},
        {"announced body past the cap",
         [&](const QByteArray&, int) { return response(200, pastCap); },
         1,
         {}},
        {"unannounced body past the cap",
         [&](const QByteArray&, int) { return response(200, pastCap, QByteArray(), false); },
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the list makes fetched() wait for this case's own request and restarts the
        // responder's index at 0.
        server->targets.clear();
        server->responder = c.responder;
        Notifications news;
        ASSERT_TRUE(fetched(news));
        // Nothing more arrives once the fetch has ended.
        vftest::processEventsUntil(100);
        EXPECT_EQ(server->targets.size(), c.requests);
        EXPECT_EQ(titles(*news.news()), c.merged);
        EXPECT_TRUE(news.news()->feedData.size() <= Notifications::maxFeedBytes);
    }
}

TEST_F(NewsTest, AnAddressOutsideTheRulesMakesNoRequest)
{
    // Taking the part after the last colon keeps the live server's port, so a request sent in
    // spite of the scheme would reach it and be counted.
    root().setValue(QStringLiteral("NewsFeedAddress"),
                    QStringLiteral("ftp://127.0.0.1:%1").arg(server->base().section(':', -1)));
    serve(rss(item("one", kDateA)));
    Notifications news;
    EXPECT_FALSE(news.feedUrl().isValid());
    news.onTimer();
    vftest::processEventsUntil(300);
    // Connections are counted rather than requests, because even an opened socket without a
    // request would be wrong here.
    EXPECT_EQ(server->connections, 0);
}

TEST(NewsFeed, EntityExpansionStaysLimited)
{
    // A billion "a"s when expanded: the reader gives up at its limit and stores nothing.
    QByteArray doctype = "<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity names the one before it ten times. The first is 10 letters, "b" gives 100, and
    // "i", eight steps on, gives 10 to the power of 9.
    for (char name = 'b'; name <= 'i'; ++name) {
        QByteArray value;
        for (int i = 0; i < 10; ++i)
            value += '&' + QByteArray(1, char(name - 1)) + ';';
        doctype += "<!ENTITY " + QByteArray(1, name) + " \"" + value + "\">";
    }
    const QByteArray feed =
        doctype + "]><rss><item><title>&i;</title><pubDate>" + kDateA + "</pubDate></item></rss>";
    EXPECT_TRUE(NewsContainer::parseFeed(feed).isEmpty());
    // The same document with a small entity reads.
    QByteArray small = feed;
    // All the entity declarations stay in place, which shows that it is the expanded size, not the
    // declarations, that makes the reader stop.
    small.replace("<title>&i;</title>", "<title>&b;</title>");
    const NewsContainer::Items items = NewsContainer::parseFeed(small);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->title, QString(100, QLatin1Char('a')));
}

TEST(NewsAddress, PlainHttpOnlyToTheLoopbackHost)
{
    // Plain http is accepted for the whole 127 block, the IPv6 loopback address and localhost,
    // while https may go to any named host. An address with no scheme or no host is refused.
    const struct {
        const char* base;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", true},  {"http://127.1.2.3", true},     {"http://[::1]:81", true},
        {"http://localhost:5000", true},  {"https://news.example", true}, {"http://news.example", false},
        {"http://10.0.0.1", false},       {"ftp://127.0.0.1", false},     {"file://", false},
        {"javascript:alert(1)//", false}, {"news.example", false},        {"https://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const QUrl url = Notifications::feedAddress(QString::fromLatin1(c.base));
        EXPECT_EQ(url.isValid(), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(url.toString().endsWith(QStringLiteral("/rss.php?lang=en&appid=9&platform=mac")));
        }
    }
    EXPECT_TRUE(Notifications::feedAddress(QString()).toString().startsWith(QStringLiteral("https://")));
}

TEST_F(NewsOfflineTest, NoInternetMakesNoRequestAtStartOrOnAnyTick)
{
    serve(rss(item("one", kDateA)));
    Notifications news;
    // Rules out an invalid address as the reason for the silence.
    ASSERT_TRUE(news.feedUrl().isValid());
    // The network counts as ready here, so that only the setting holds the requests back.
    app->OnNetInit();
    // A tick and a language switch each start a fetch when the network is allowed, so both are
    // tried here.
    news.onTimer();
    app->switchLanguage(QStringLiteral("de"));
    vftest::processEventsUntil(500);
    EXPECT_EQ(server->connections, 0);
    EXPECT_TRUE(news.news()->items.isEmpty());
}

TEST_F(NewsOfflineTest, TheButtonIsLitExactlyWhileTheAnimatedValueIsAtLeast51)
{
    // Declared before the button so that it outlives it; setStyle does not take ownership.
    vftest::RecordingStyle style;
    NewsButton button(nullptr, QSize(24, 24));
    button.setStyle(&style);
    button.resize(32, 32);
    // Paints the button once and reads the flag from the style option it was drawn with, so the
    // check covers what is shown and not just an internal state. Clearing first keeps earlier
    // paints out of the count.
    const auto litWhenDrawn = [&] {
        style.clear();
        button.grab();
        const auto calls = style.of(vftest::RecordingStyle::ComplexControl, Zenfa::Style::CC_ZenfaNewsButton);
        EXPECT_EQ(calls.size(), 1u);
        const auto* option =
            calls.empty() ? nullptr : calls.back()->as<Zenfa::Style::ZenfaNewsButtonOption>();
        EXPECT_NE(option, nullptr);
        return option && option->highlighted;
    };
    EXPECT_FALSE(litWhenDrawn());

    button.setState(NewsContainer::HasUnread);
    // Along the 2-second cycle: up to 100 in the first quarter, down to 0 in the last.
    const struct {
        // With straight ramps of 500 ms, 250 ms gives 50 and stays dark, while 300 ms gives 60 and
        // is lit. On the way down, 1760 ms gives 48 and is dark again.
        int time;
        bool lit;
    } cycle[] = {{0, false},   {100, false}, {250, false},  {300, true},
                 {1000, true}, {1700, true}, {1760, false}, {1990, false}};
    for (const auto& point : cycle) {
        SCOPED_TRACE(point.time);
        // The accessor is read-only, but setting the time by hand is needed to reach exact points
        // of the cycle without waiting for the clock.
        QVariantAnimation& animation = const_cast<QVariantAnimation&>(button.blinkAnimation());
        animation.setCurrentTime(point.time);
        EXPECT_EQ(litWhenDrawn(), point.lit);
    }
    const struct {
        int value;
        bool lit;
    } values[] = {{0, false}, {50, false}, {51, true}, {100, true}};
    for (const auto& v : values) {
        SCOPED_TRACE(v.value);
        button.onAnimation(v.value);
        EXPECT_EQ(litWhenDrawn(), v.lit);
    }
    button.setEnabled(false);
    button.onAnimation(100);
    EXPECT_FALSE(litWhenDrawn());
    button.setEnabled(true);
    // The value is sent again after enabling, so the test does not depend on whether a disabled
    // button remembers it.
    button.onAnimation(100);
    EXPECT_TRUE(litWhenDrawn());
    button.setState(NewsContainer::NoUnread);
    EXPECT_FALSE(litWhenDrawn());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Notifications"));
    // The hint comes from the English translation, not the key.
    EXPECT_TRUE(button.statusTip().startsWith(QStringLiteral("Shows the news")))
        << button.statusTip().toStdString();
}

TEST_F(NewsOfflineTest, TitlesAndDatesAreEscapedTextAndOnlyWebLinksBecomeAnchors)
{
    // Titles are always shown as text. A link must be absolute http or https once outer spaces are
    // trimmed; otherwise the title stands without an anchor. Quotes in an address become %22, so
    // they cannot end the href attribute.
    const struct {
        const char* title;
        const char* link;
        const char* html;
    } cases[] = {
        {"<b>Big</b> & \"new\"", "", "&lt;b&gt;Big&lt;/b&gt; &amp; &quot;new&quot;"},
        {"Read", "https://news.example/a?x=1&y=\"2\"",
         "<a href=\"https://news.example/a?x=1&amp;y=%222%22\">Read</a>"},
        {"Read", " http://news.example/ ", "<a href=\"http://news.example/\">Read</a>"},
        {"Read", "javascript:alert(1)", "Read"},
        {"Read", "file:///etc/passwd", "Read"},
        {"Read", "/relative/page", "Read"},
        {"Read", "http://news.example/\"><img src=x>",
         "<a href=\"http://news.example/%22%3E%3Cimg%20src=x%3E\">Read</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(NewsItem::titleHtml(QString::fromUtf8(c.title), QString::fromUtf8(c.link)),
                  QString::fromUtf8(c.html));
    }

    auto entry = std::make_shared<Notification>();
    entry->title = QStringLiteral("<img src=\"file:///x\">T");
    entry->date = QDateTime(QDate(2003, 6, 10), QTime(4, 0));
    NewsItem widget(entry, nullptr);
    EXPECT_EQ(widget.titleView()->text(), QStringLiteral("&lt;img src=&quot;file:///x&quot;&gt;T"));
    // The labels must not open links themselves, since that would bypass the scheme check in
    // openLink.
    EXPECT_FALSE(widget.titleView()->openExternalLinks());
    EXPECT_FALSE(widget.descriptionView()->openExternalLinks());
    // isHidden tells whether the label was hidden explicitly. isVisible would be false for both
    // widgets, as neither has been shown.
    EXPECT_FALSE(widget.dateView()->isHidden());

    NewsItem undated(std::make_shared<Notification>(), nullptr);
    EXPECT_TRUE(undated.dateView()->isHidden());
}

TEST_F(NewsOfflineTest, DescriptionsKeepTextParagraphsBreaksEmphasisAndWebLinksOnly)
{
    QFile css(env.path(QStringLiteral("bold.css")));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { font-weight: bold; font-style: italic }");
    css.close();
    const QString sheet = QUrl::fromLocalFile(css.fileName()).toString();
    const QString linked =
        QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                       "</head><body><p>styled</p></body></html>")
            .arg(sheet);
    // A plain document would read the sheet and make the text bold.
    QTextDocument plain;
    plain.setHtml(linked);
    // Proves that the style sheet works on an ordinary document. Without this check the "styled"
    // case below could pass just because the sheet was not found.
    ASSERT_EQ(plain.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    // Tags outside the kept set lose their markup but not their text, so the span leaves "red"
    // joined to "after". Table cells and list points become paragraphs, strong becomes b, and
    // script tags written as entities stay escaped text.
    const struct {
        QString description;
        QString html;
    } cases[] = {
        {QStringLiteral("plain & simple"), QStringLiteral("<p>plain &amp; simple</p>")},
        {QStringLiteral("<p>One<br>two</p><p><b>B</b> <i>I</i> <strong>S</strong></p>"),
         QStringLiteral("<p>One<br>two</p><p><b>B</b> <i>I</i> <b>S</b></p>")},
        {QStringLiteral("<a href=\"https://news.example/x?a=1&amp;b=2\">go</a>"),
         QStringLiteral("<p><a href=\"https://news.example/x?a=1&amp;b=2\">go</a></p>")},
        {QStringLiteral("<a href=\"javascript:alert(1)\">js</a> <a href=\"file:///etc\">f</a>"),
         QStringLiteral("<p>js f</p>")},
        {QStringLiteral("<img src=\"file:///etc/x.png\">after<span style=\"color:red\">red</span>"),
         QStringLiteral("<p>afterred</p>")},
        {QStringLiteral("<table><tr><td>cell</td></tr></table><ul><li>point</li></ul>"),
         QStringLiteral("<p>cell</p><p>point</p>")},
        {linked, QStringLiteral("<p>styled</p>")},
        {QStringLiteral("&lt;script&gt;x&lt;/script&gt;"),
         QStringLiteral("<p>&lt;script&gt;x&lt;/script&gt;</p>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(NewsItem::descriptionHtml(c.description), c.html);
    }
}

TEST_F(NewsOfflineTest, LinksReachTheDesktopOnlyForWebAddresses)
{
    UrlCatcher catcher;
    // Refused schemes are caught as well, so a link that wrongly got through would appear in the
    // list instead of starting a desktop program.
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    for (const char* link :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://news.example/", "mailto:a@b.example",
          "http://news.example/a", "https://news.example/b", "https:no-host"})
        NewsItem::openLink(QString::fromLatin1(link));
    // "https:no-host" has a permitted scheme but names no host, so it is dropped with the others.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl(QStringLiteral("http://news.example/a")),
                                         QUrl(QStringLiteral("https://news.example/b"))}));

    // A click on the title's link goes the same way.
    catcher.urls.clear();
    auto entry = std::make_shared<Notification>();
    entry->title = QStringLiteral("Clickable title");
    entry->link = QStringLiteral("https://news.example/clicked");
    NewsItem widget(entry, nullptr);
    widget.resize(320, 200);
    widget.show();
    QLabel* title = widget.titleView();
    // The click is aimed at the label's centre, which means something only once the window is
    // shown and laid out.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return title->isVisible() && title->width() > 0; }));
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://news.example/clicked"))});
}

TEST_F(NewsOfflineTest, DatesFollowTheLocaleOfTheLanguageCode)
{
    const QDateTime date(QDate(2003, 6, 10), QTime(4, 0));
    // The code "jp", not the standard "ja", must give the year-first form, and the unknown "xx"
    // gives the same text as English.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"en", "6/10/03"},    {"de", "10.06.03"},   {"ru", "10.06.2003"},
        {"fr", "10/06/2003"}, {"jp", "2003/06/10"}, {"xx", "6/10/03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NewsItem::dateText(date, QString::fromLatin1(c.code)), QString::fromUtf8(c.text));
    }
}

TEST(NewsPopup, AColumnAtTheRightEdgeUnderTheTopBar)
{
    // The column is 300 times the scale wide: at 1.5 that is 450, so in 1200 it starts at 750. A
    // window 400 wide limits it to 400 and the left edge to 0. The height is what remains under
    // the bar, and 30 - 40 becomes 0 instead of negative.
    const struct {
        QSize contents;
        int topBarBottom;
        double scale;
        QRect place;
    } cases[] = {
        {{400, 600}, 40, 1.5, {0, 40, 400, 560}},
        {{1200, 800}, 40, 1.5, {750, 40, 450, 760}},
        {{1200, 800}, 52, 1.0, {900, 52, 300, 748}},
        {{640, 30}, 40, 1.0, {340, 40, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents.width());
        EXPECT_EQ(PluginUI::newsPopupRect(c.contents, c.topBarBottom, c.scale), c.place);
    }
}

#include "Notifications_test.moc"
