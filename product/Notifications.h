#pragma once
// The product window's news: every 4 hours the maker's RSS feed is fetched, its items kept with
// the read state of each interface language, a top-bar button blinks while unseen items exist,
// and a list of rich-text entries shows them. The feed is outside input: its addresses are
// checked before they are followed, its size is capped, and its markup reaches the labels only
// after it has been cut down to text, paragraphs, line breaks, bold, italic and web links.

#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Zenfa::GUI {

// One news item.
struct Notification {
    QDateTime date; // null when the item has no "pubDate"
    QString title;
    QString description;
    QString link;
    bool read = false;
};
using NotificationPtr = std::shared_ptr<Notification>;

// The store of the feed's items with the read state of one interface language; the fetcher and
// the list widget share it.
class NewsContainer : public QObject {
    Q_OBJECT

public:
    enum eState { NoUnread = 0, HasUnread = 1 };
    Q_ENUM(eState)

    // Keyed by publication time in milliseconds since the epoch. A null pointer marks an item
    // read in an earlier run that the present feed has not (yet) brought back.
    using Items = QMap<qint64, NotificationPtr>;

    // Loads the read state of the application's current language.
    NewsContainer();
    // Saves the read state under the application's current language.
    ~NewsContainer() override;

    // Merges feedData into items; nothing happens when feedData is empty.
    void update();
    void loadReadState(const QString& lang);
    void saveReadState(const QString& lang);
    // Saves under the language loaded last, then loads the application's current one.
    void switchLanguage();

    // The items of an RSS document that carry a valid "pubDate", reading until its end or the
    // first error; a later item with an earlier item's key replaces it.
    static Items parseFeed(const QByteArray& feed);

    // The settings group of one language's read state.
    static QString readStateGroup(const QString& lang);

    Items items;
    QByteArray feedData;
    QString language;
    bool dirty = false;
    eState state = NoUnread;

signals:
    void newsChanged();
};

class NewsWidgetsContainer;

// Fetches the feed on the application's network access manager and feeds the store.
class Notifications : public QObject {
    Q_OBJECT

public:
    // Redirects followed for one fetch; a further one drops the fetch.
    static constexpr int maxRedirects = 5;
    // A feed body longer than this is dropped.
    static constexpr int maxFeedBytes = 4 * 1024 * 1024;
    // A fetch that moves no data for this long ends as an error.
    static int transferTimeout;

    Notifications();
    ~Notifications() override;

    // The feed address of a base address (scheme and host) for the current language: invalid
    // unless it is https, or http to a loopback host.
    static QUrl feedAddress(const QString& base);
    // The base address the settings name ("NewsFeedAddress"), the secure site address by default.
    static QString configuredBase();
    // Whether the news may fetch from url: https anywhere, plain http only to a loopback host.
    static bool isAllowedFeedUrl(const QUrl& url);

    void request(const QUrl& address);
    // The list widget, made on the first call with parent as its parent and kept.
    NewsWidgetsContainer* newsWidget(QWidget* parent);

    const QUrl& feedUrl() const { return url; }
    const std::shared_ptr<NewsContainer>& news() const { return container; }
    bool isRequestRunning() const { return reply != nullptr; }

signals:
    void stateChanged(Zenfa::GUI::NewsContainer::eState state);

public slots:
    void onFinished();
    void onReadyRead();
    void onMetaDataChanged();
    void onError(QNetworkReply::NetworkError code);
    void onTimer();
    void onLanguageChanged();
    void onNewsChanged();

private:
    void issue(const QUrl& address, int hops);
    // Forgets, disconnects, aborts and deletes (later) the running reply, if any.
    void dropReply();
    // The data received so far is thrown away and nothing is merged.
    void abandonFetch();
    bool mayRequest() const;

    QUrl url;
    QNetworkReply* reply = nullptr;
    QTimer timer;
    std::shared_ptr<NewsContainer> container;
    QPointer<NewsWidgetsContainer> widget;
    int redirects = 0;
};

// The top-bar button; while lit it blinks, lit for the part of each 2-second cycle in which the
// animated value exceeds 50.
class NewsButton : public QToolButton {
    Q_OBJECT

public:
    NewsButton(QWidget* parent, const QSize& iconSize);

    bool isHighlighted() const { return highlighted; }
    // Whether the button is drawn lit now.
    bool isLit() const { return highlighted && animationValue >= 51; }
    const QVariantAnimation& blinkAnimation() const { return animation; }

public slots:
    void setState(Zenfa::GUI::NewsContainer::eState state);
    void retranslateUi();
    void onAnimation(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlighted = false;
    int animationValue = 0;
    QVariantAnimation animation;
};

// The list of items, newest first, in a scroll area. Showing it marks every item read.
class NewsWidgetsContainer : public QWidget {
    Q_OBJECT

public:
    NewsWidgetsContainer(std::shared_ptr<NewsContainer> news, QWidget* parent);

    QWidget* list() const { return listWidget; }
    QVBoxLayout* listItems() const { return listLayout; }

public slots:
    void updateView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<NewsContainer> container;
    QScrollArea* scrollArea;
    QVBoxLayout* outerLayout;
    QWidget* listWidget;
    QVBoxLayout* listLayout;
};

// The entry of one item: date, title (a link to the item's page) and description.
class NewsItem : public QFrame {
    Q_OBJECT

public:
    NewsItem(NotificationPtr item, QWidget* parent);

    QLabel* dateView() const { return dateLabel; }
    QLabel* titleView() const { return titleLabel; }
    QLabel* descriptionView() const { return descriptionLabel; }

    // Opens link with the desktop's handler when it is an http or https address; true then.
    static bool openLink(const QString& link);
    // Whether link is an absolute http or https address.
    static bool isWebLink(const QString& link);
    // The title as escaped text, an anchor to link when that is a web link.
    static QString titleHtml(const QString& title, const QString& link);
    // The description cut down to text, paragraphs, line breaks, bold, italic and web links;
    // nothing it names (pictures, style sheets) is loaded.
    static QString descriptionHtml(const QString& description);
    // The date in the short format of the locale of a language code.
    static QString dateText(const QDateTime& date, const QString& languageCode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NotificationPtr item;
    QVBoxLayout* layout;
    QLabel* dateLabel;
    QLabel* titleLabel;
    QLabel* spareLabel;
    QLabel* descriptionLabel;
};

} // namespace Zenfa::GUI
