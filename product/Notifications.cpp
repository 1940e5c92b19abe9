/*
 * Fetches a news feed at a fixed interval, merges its items into a list that remembers what was
 * read, and shows them. Notifications runs the timer and one reply at a time; the reply's signals
 * collect bytes in the container's feedData, and its end makes the container parse and merge them.
 * The container's newsChanged then drives both sides: Notifications derives the unread state from
 * the list, and the view rebuilds its rows. A visible view marks items read and emits newsChanged
 * itself, which ends the unread state. Read marks are stored per language.
 */
#include "product/Notifications.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "frame/SettingsGroup.h"
#include "styles/InterfaceScaling.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEasingCurve>
#include <QFont>
#include <QHostAddress>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace Zenfa::GUI {

namespace {

constexpr int kFeedInterval = 4 * 60 * 60 * 1000;

// The text of the element whose start the reader has just read: its last non-blank text chunk
// before the element's end; empty when the document ends or breaks first.
QString readElementText(QXmlStreamReader& xml)
{
    QString last;
    // The element's own start is already read, so its end brings the depth from 1 to 0. Text of
    // nested elements counts as well: a title made of A followed by a bold B yields B.
    int depth = 1;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return last;
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                last = xml.text().toString();
            break;
        default:
            break;
        }
    }
    return QString();
}

// "pubDate" holds an RFC 822 date; its time zone is ignored and the time read as local time.
QDateTime parsePublicationDate(const QString& text)
{
    // The cut keeps weekday, day, month, four-digit year and time and drops the zone. With a
    // one-digit day it leaves a trailing blank, which simplified() removes. The English locale
    // reads the month names whatever language the program runs in.
    return QLocale(QLocale::English)
        .toDateTime(text.left(25).simplified(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
}

// Reads one item after its start element and stores it when it has a key. An item that the
// document's end or an error cuts off is not stored.
void readItem(QXmlStreamReader& xml, NewsContainer::Items& out)
{
    auto item = std::make_shared<Notification>();
    // 0 stands for no usable date. The key is the publication time in milliseconds, read to the
    // second, so items of the same second share one key.
    qint64 key = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // readElementText also consumes the end of the element it reads, so this loop meets only
        // the ends of the item itself and of elements it does not know.
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("title")) {
                item->title = readElementText(xml);
            } else if (name == QLatin1String("description")) {
                item->description = readElementText(xml);
            } else if (name == QLatin1String("link")) {
                item->link = readElementText(xml);
            } else if (name == QLatin1String("pubDate")) {
                const QDateTime date = parsePublicationDate(readElementText(xml));
                if (date.isValid()) {
                    item->date = date;
                    key = date.toMSecsSinceEpoch();
                }
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("item")) {
            if (key != 0)
                out.insert(key, item);
            return;
        }
    }
}

QString languageNow()
{
    return productLanguageCode();
}

QString escapedHref(const QString& link)
{
    // Encoded as a URL first, then escaped for HTML, because the result stands inside a quoted
    // attribute; an ampersand between parameters becomes an entity.
    return QUrl(link.trimmed()).toString(QUrl::FullyEncoded).toHtmlEscaped();
}

// A document that loads nothing a text names: no picture, no style sheet, no file.
class InertDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

QFont newsFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // Where Arial is not installed the sans-serif face stands in.
    font.setStyleHint(QFont::SansSerif);
    if (bold)
        font.setWeight(75);
    // A pixel size must be above 0, hence the limit. The product is cut, not rounded: 15 at scale
    // 1.5 gives 22.
    font.setPixelSize(std::max(1, int(Zenfa::Style::uiScale() * pixels)));
    return font;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// NewsContainer

NewsContainer::NewsContainer()
{
    loadReadState(languageNow());
}

NewsContainer::~NewsContainer()
{
    saveReadState(languageNow());
}

QString NewsContainer::readStateGroup(const QString& lang)
{
    return QStringLiteral("Components/Notifications/%1").arg(lang);
}

NewsContainer::Items NewsContainer::parseFeed(const QByteArray& feed)
{
    Items out;
    QXmlStreamReader xml(feed);
    // atEnd() also turns true on an XML error, so a broken feed yields the items completed before
    // the break.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("item"))
            readItem(xml, out);
    }
    return out;
}

void NewsContainer::update()
{
    // A fetch that failed or was abandoned leaves no bytes; the list then stays as it was.
    if (feedData.isEmpty())
        return;
    dirty = true;
    const Items fresh = parseFeed(feedData);

    bool changed = false;
    // Unread items stay after they leave the feed; read ones and old read marks go.
    for (auto it = items.begin(); it != items.end();) {
        // An entry without an item is a read mark loaded from the settings. It does not count as
        // unread, so it goes, like the read items, once the feed no longer has its key.
        const bool unread = it.value() && !it.value()->read;
        if (!unread && !fresh.contains(it.key())) {
            it = items.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        // Three cases: a new key is inserted, a read mark gets the feed's item with read set, and
        // an entry that has its item keeps that object, so its read flag survives the fetch.
        auto found = items.find(it.key());
        if (found == items.end()) {
            items.insert(it.key(), it.value());
            changed = true;
        } else if (!found.value()) {
            it.value()->read = true;
            found.value() = it.value();
            changed = true;
        }
    }
    if (changed || state == HasUnread)
        emit newsChanged();
}

void NewsContainer::loadReadState(const QString& lang)
{
    language = lang;
    items.clear();
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return;
    const Zenfa::SettingsGroupRW group = app->settings(readStateGroup(lang));
    for (const QString& name : group.childKeys()) {
        bool ok = false;
        // The setting's value is the item's key; its name is just a running number given by
        // saveReadState.
        const quint64 key = group.value(name, QVariant()).toULongLong(&ok);
        // A value that is no number, or 0, marks no item.
        if (ok && key != 0)
            items.insert(qint64(key), nullptr);
    }
}

void NewsContainer::saveReadState(const QString& lang)
{
    // update sets dirty before the first item with content enters the list, so marking items read
    // later needs no flag of its own.
    if (!dirty)
        return;
    dirty = false;
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return;
    Zenfa::SettingsGroupRW group = app->settings(readStateGroup(lang));
    group.remove(QString());
    int written = 0;
    // Bare read marks are skipped; update leaves none behind, as it gives each mark its item or
    // erases it.
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.value() && it.value()->read)
            group.setValue(QString::number(++written), QVariant(quint64(it.key())));
    }
}

void NewsContainer::switchLanguage()
{
    // Saving comes first and under the old language, because loading replaces language and clears
    // the items.
    saveReadState(language);
    loadReadState(languageNow());
}

// ---------------------------------------------------------------------------------------------
// Notifications

int Notifications::transferTimeout = 30000;

Notifications::Notifications()
{
    // By name, for queued connections and signal spies of stateChanged.
    qRegisterMetaType<NewsContainer::eState>("Zenfa::GUI::NewsContainer::eState");
    container = std::make_shared<NewsContainer>();
    timer.setInterval(kFeedInterval);
    connect(&timer, &QTimer::timeout, this, &Notifications::onTimer);
    timer.start();

    ZenfaApplication* app = zenfaApp();
    if (app)
        connect(app, &ZenfaApplication::languageChanged, this, &Notifications::onLanguageChanged);
    connect(container.get(), &NewsContainer::newsChanged, this, &Notifications::onNewsChanged);

    url = feedAddress(configuredBase());

    // The first fetch waits for the event loop, so whoever creates this object can connect to
    // stateChanged before it starts. While the network is not ready it waits for networkReady
    // instead.
    if (app && app->isNetworkReady())
        QTimer::singleShot(0, this, &Notifications::onTimer);
    else if (app)
        connect(app, &ZenfaApplication::networkReady, this, &Notifications::onTimer);
}

Notifications::~Notifications()
{
    // Cuts off the reply's signals before the members their handlers use are destroyed.
    dropReply();
}

bool Notifications::isAllowedFeedUrl(const QUrl& address)
{
    // Any host may be reached over https; plain http is accepted for the local machine alone.
    if (!address.isValid() || address.isRelative() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is no numeric address gives a null QHostAddress and is refused without a
    // look-up.
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

QUrl Notifications::feedAddress(const QString& base)
{
    // Strict mode makes a malformed address invalid instead of repairing it. onTimer takes the
    // empty URL as nothing to fetch.
    const QUrl address(newsFeedUrl(base), QUrl::StrictMode);
    return isAllowedFeedUrl(address) ? address : QUrl();
}

QString Notifications::configuredBase()
{
    const QString fallback = productSecureSiteAddress();
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return fallback;
    return app->settings(QString()).value(QStringLiteral("NewsFeedAddress"), fallback).toString();
}

bool Notifications::mayRequest() const
{
    const ZenfaApplication* app = zenfaApp();
    // issue relies on the last test, since it uses the access manager without checking it.
    return app && app->isNetworkReady() && !app->noInternet() && app->networkAccessManager();
}

void Notifications::request(const QUrl& address)
{
    issue(address, 0);
}

void Notifications::issue(const QUrl& address, int hops)
{
    // Ends the running fetch and empties its buffer before the new address is tested, so bytes of
    // two replies do not mix and a refused address still stops the old fetch.
    dropReply();
    container->feedData.clear();
    redirects = hops;
    if (!isAllowedFeedUrl(address) || !mayRequest())
        return;

    QNetworkRequest get(address);
    // Redirects are followed here, where their targets are checked and counted.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The limit is on silence, not on the whole transfer: it starts again whenever bytes arrive.
    get.setTransferTimeout(transferTimeout);
    reply = zenfaApp()->networkAccessManager()->get(get);
    connect(reply, &QNetworkReply::readyRead, this, &Notifications::onReadyRead);
    connect(reply, &QNetworkReply::metaDataChanged, this, &Notifications::onMetaDataChanged);
    connect(reply, &QNetworkReply::finished, this, &Notifications::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Notifications::onError);
}

void Notifications::dropReply()
{
    if (!reply)
        return;
    // abort() can emit signals at once, so reply is cleared and the connections are cut before it,
    // and no handler here runs for the old reply. deleteLater() is needed because this can be
    // called from one of the reply's own signals.
    QNetworkReply* old = std::exchange(reply, nullptr);
    disconnect(old, nullptr, this, nullptr);
    old->abort();
    old->deleteLater();
}

void Notifications::abandonFetch()
{
    // With its signals disconnected and the buffer empty, an abandoned fetch does not reach the
    // container's update.
    dropReply();
    container->feedData.clear();
    container->feedData.squeeze();
}

namespace {

bool isSuccess(const QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

} // namespace

void Notifications::onReadyRead()
{
    if (!reply || !isSuccess(reply))
        return;
    // Tested before reading, so the buffer does not grow past the limit. With a limit of 1000 and
    // 900 bytes held, 100 more are read and 101 end the fetch.
    if (reply->bytesAvailable() > qint64(maxFeedBytes) - container->feedData.size()) {
        abandonFetch();
        return;
    }
    container->feedData += reply->readAll();
}

void Notifications::onMetaDataChanged()
{
    if (!reply)
        return;
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isValid()) {
        const QUrl from = reply->url();
        const QUrl next = from.resolved(target);
        // isAllowedFeedUrl would still pass plain http to the local machine; coming from https,
        // that is refused too.
        const bool downgrade =
            from.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https");
        // redirects counts the hops already made, so up to maxRedirects of them are followed and
        // the next one is refused.
        if (redirects >= maxRedirects || downgrade || !isAllowedFeedUrl(next)) {
            abandonFetch();
            return;
        }
        // issue drops the present reply, so nothing may use it afterwards.
        issue(next, redirects + 1);
        return;
    }
    // An early refusal by the announced length. The header may be absent, so onReadyRead counts
    // the bytes itself.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (isSuccess(reply) && length.isValid() && length.toLongLong() > maxFeedBytes)
        abandonFetch();
}

void Notifications::onError(QNetworkReply::NetworkError)
{
    // errorOccurred comes before finished; dropping the reply here keeps onFinished from merging a
    // partial feed.
    abandonFetch();
}

void Notifications::onFinished()
{
    if (!reply)
        return;
    const bool finished = reply->isFinished();
    dropReply();
    if (finished)
        container->update();
}

void Notifications::onTimer()
{
    if (!url.isValid() || !mayRequest())
        return;
    request(url);
}

void Notifications::onLanguageChanged()
{
    url = feedAddress(configuredBase());
    container->switchLanguage();
    if (mayRequest())
        QTimer::singleShot(0, this, &Notifications::onTimer);
}

void Notifications::onNewsChanged()
{
    const NewsContainer::Items& items = container->items;
    const bool unread = std::any_of(items.cbegin(), items.cend(),
                                    [](const NotificationPtr& item) { return item && !item->read; });
    const NewsContainer::eState now = unread ? NewsContainer::HasUnread : NewsContainer::NoUnread;
    if (now == container->state)
        return;
    // Stored before the signal, so a receiver that reads the container sees the new state.
    container->state = now;
    emit stateChanged(now);
}

NewsWidgetsContainer* Notifications::newsWidget(QWidget* parent)
{
    if (!widget)
        widget = new NewsWidgetsContainer(container, parent);
    return widget;
}

// ---------------------------------------------------------------------------------------------
// NewsButton

NewsButton::NewsButton(QWidget* parent, const QSize& iconSize) : QToolButton(parent)
{
    const bool sized = iconSize.width() > 0 && iconSize.height() > 0;
    Zenfa::Style::setShapeIcon(this, "topbar/notifications", Zenfa::Style::ShapeNone,
                               sized ? iconSize : QSize());
    animation.setEasingCurve(QEasingCurve::Linear);
    animation.setDuration(2000);
    // Loops without end: from 0 to 100 in the first half second, level until 1.5 seconds, back to
    // 0 at 2 seconds. Both ends are 0, so the repeat shows no jump.
    animation.setLoopCount(-1);
    animation.setKeyValueAt(0.0, 0);
    animation.setKeyValueAt(0.25, 100);
    animation.setKeyValueAt(0.75, 100);
    animation.setKeyValueAt(1.0, 0);
    connect(&animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { onAnimation(value.toInt()); });
    retranslateUi();
}

void NewsButton::retranslateUi()
{
    setToolTip(QCoreApplication::translate("NewsButton", "Notifications"));
    setStatusTip(QCoreApplication::translate("NewsButton", "Notifications_HINT"));
}

void NewsButton::setState(NewsContainer::eState state)
{
    const bool lit = state == NewsContainer::HasUnread;
    if (highlighted == lit)
        return;
    if (lit) {
        highlighted = true;
        animationValue = 0;
        animation.start();
    } else {
        highlighted = false;
        // A further tick would set highlighted again through onAnimation, so the animation has to
        // stop.
        animation.stop();
    }
    update();
}

void NewsButton::onAnimation(int value)
{
    if (isEnabled()) {
        animationValue = value;
        highlighted = true;
    } else {
        highlighted = false;
    }
    update();
}

void NewsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Zenfa::Style::ZenfaNewsButtonOption option;
    option.initFrom(this);
    option.icon = icon();
    option.highlighted = isLit();
    option.down = isDown();
    style()->drawComplexControl(Zenfa::Style::CC_ZenfaNewsButton, &option, &painter, this);
}

// ---------------------------------------------------------------------------------------------
// NewsWidgetsContainer

NewsWidgetsContainer::NewsWidgetsContainer(std::shared_ptr<NewsContainer> news, QWidget* parent)
    : QWidget(parent), container(std::move(news)), scrollArea(new QScrollArea(this)),
      outerLayout(new QVBoxLayout(this)), listWidget(new QWidget), listLayout(new QVBoxLayout(listWidget))
{
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // In the scroll area from the start, so that the list has an owner before the first items.
    scrollArea->setWidget(listWidget);
    outerLayout->setContentsMargins(0, 0, 0, 1);
    outerLayout->addWidget(scrollArea);
    setContentsMargins(0, 0, 2, 2);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->setSpacing(12);
    // Rows take their fonts and colours when they are built, so a style change has to rebuild
    // them.
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::styleChanged, this, &NewsWidgetsContainer::updateView);
    connect(container.get(), &NewsContainer::newsChanged, this, &NewsWidgetsContainer::updateView);
}

void NewsWidgetsContainer::updateView()
{
    // Being seen is what marks news as read; a hidden view leaves the flags alone.
    if (isVisible()) {
        bool marked = false;
        for (const NotificationPtr& item : qAsConst(container->items)) {
            if (item && !item->read) {
                item->read = true;
                marked = true;
            }
        }
        // The signal brings this view back here, now with nothing left to mark, and rebuilds it.
        if (marked) {
            emit container->newsChanged();
            return;
        }
    }

    QList<NotificationPtr> shown;
    const NewsContainer::Items& items = container->items;
    // Walked from the end, stepping back before each read because cend() points past the last
    // entry. Read marks without an item have nothing to show.
    for (auto it = items.cend(); it != items.cbegin();) {
        --it;
        if (it.value())
            shown.append(it.value());
    }
    if (shown.isEmpty())
        return;

    // takeAt hands over the layout's entry but does not delete its widget, so both are deleted
    // here. The widget goes later, in case one of its events is still being handled.
    while (QLayoutItem* entry = listLayout->takeAt(0)) {
        if (QWidget* old = entry->widget())
            old->deleteLater();
        delete entry;
    }
    for (const NotificationPtr& item : qAsConst(shown))
        listLayout->addWidget(new NewsItem(item, listWidget));

    scrollArea->setWidget(listWidget);
    if (Zenfa::Style::isModernStyle()) {
        QPalette palette = listWidget->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        listWidget->setPalette(palette);
    }
}

void NewsWidgetsContainer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so opening the view marks its items read.
    updateView();
}

// ---------------------------------------------------------------------------------------------
// NewsItem

NewsItem::NewsItem(NotificationPtr entry, QWidget* parent)
    : QFrame(parent), item(std::move(entry)), layout(new QVBoxLayout(this)), dateLabel(new QLabel(this)),
      titleLabel(new QLabel(this)), spareLabel(new QLabel(this)), descriptionLabel(new QLabel(this))
{
    setFrameShape(QFrame::NoFrame);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(2);
    for (QLabel* label : {dateLabel, titleLabel, spareLabel, descriptionLabel})
        layout->addWidget(label);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));

    for (QLabel* label : {dateLabel, titleLabel, descriptionLabel}) {
        // Fixed to rich text, so the strings set on these labels below must already be escaped
        // HTML.
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
    }
    for (QLabel* label : {titleLabel, descriptionLabel}) {
        // Links go through openLink, which opens web addresses only.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(label, &QLabel::linkActivated, this, [](const QString& link) { openLink(link); });
    }
    for (QLabel* label : {dateLabel, titleLabel, spareLabel}) {
        label->setFont(newsFont(15, true));
        label->setAlignment(Qt::AlignCenter);
    }
    descriptionLabel->setFont(newsFont(13, false));
    for (QLabel* label : {dateLabel, titleLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
    }

    if (item->date.isNull())
        dateLabel->hide();
    else
        dateLabel->setText(dateText(item->date, languageNow()).toHtmlEscaped());
    titleLabel->setText(titleHtml(item->title, item->link));
    spareLabel->hide();
    descriptionLabel->setText(descriptionHtml(item->description));
}

bool NewsItem::isWebLink(const QString& link)
{
    // QUrl lower-cases the scheme, so the comparisons below also match capitals. Addresses without
    // a host, such as mail links, fail the first test.
    const QUrl address(link.trimmed());
    if (!address.isValid() || address.host().isEmpty())
        return false;
    return address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
}

bool NewsItem::openLink(const QString& link)
{
    if (!isWebLink(link))
        return false;
    QDesktopServices::openUrl(QUrl(link.trimmed()));
    return true;
}

QString NewsItem::titleHtml(const QString& title, const QString& link)
{
    const QString text = title.toHtmlEscaped();
    if (!isWebLink(link))
        return text;
    // The two-argument arg() fills both places in one pass. Chained calls would take a percent
    // code in the address, such as %20, for a place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedHref(link), text);
}

QString NewsItem::descriptionHtml(const QString& description)
{
    // The toolkit's reader takes the markup apart, however broken; what is written back is only
    // what the list may show, every text escaped.
    InertDocument document;
    document.setHtml(description);
    QString html;
    // Each text block becomes a paragraph of its own, so lists and tables come out as plain
    // paragraphs.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString paragraph;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            QString text = fragment.text();
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty())
                continue;
            QString part = text.toHtmlEscaped();
            // The document keeps a line break as this separator. It is replaced after the
            // escaping, which would otherwise turn the break tag into visible text.
            part.replace(QChar::LineSeparator, QLatin1String("<br>"));
            // Wrapped from the inside out: bold, italic, link. A bold web link gets its bold
            // inside the anchor; a link that is no web address keeps its text and loses the
            // anchor.
            if (format.fontWeight() > QFont::Normal)
                part = QLatin1String("<b>") + part + QLatin1String("</b>");
            if (format.fontItalic())
                part = QLatin1String("<i>") + part + QLatin1String("</i>");
            if (format.isAnchor() && isWebLink(format.anchorHref()))
                part = QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedHref(format.anchorHref()), part);
            paragraph += part;
        }
        if (!paragraph.isEmpty())
            html += QLatin1String("<p>") + paragraph + QLatin1String("</p>");
    }
    return html;
}

QString NewsItem::dateText(const QDateTime& date, const QString& languageCode)
{
    static const struct {
        const char* code;
        QLocale::Language language;
    } locales[] = {
        {"ru", QLocale::Russian},  {"de", QLocale::German},  {"fr", QLocale::French},
        {"it", QLocale::Italian},  {"es", QLocale::Spanish}, {"en", QLocale::English},
        {"jp", QLocale::Japanese}, {"cn", QLocale::Chinese}, {"pt", QLocale::Portuguese},
    };
    // A code missing from the table gets the English format.
    QLocale::Language language = QLocale::English;
    for (const auto& entry : locales) {
        if (languageCode == QLatin1String(entry.code))
            language = entry.language;
    }
    return QLocale(language).toString(date.date(), QLocale::ShortFormat);
}

void NewsItem::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class opens its own; two painters
        // cannot be active on one widget at once.
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(Zenfa::Style::PE_ZenfaNewsItemFrame, &option, &painter, this);
    }
    QFrame::paintEvent(event);
}

} // namespace Zenfa::GUI
