#include "tools/session/SessionPlayer.h"
#include "tools/session/SessionStamps.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace Session {

namespace {

constexpr int kPollMs = 25;
// How far apart two grabs of a settled picture are taken.
constexpr int kSettleMs = 300;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The deepest visible child of widget under the point, and the point in its coordinates.
QWidget* targetAt(QWidget* widget, QPoint& at)
{
    QWidget* child = widget->childAt(at);
    if (!child)
        return widget;
    at = child->mapFrom(widget, at);
    return child;
}

void click(QWidget* widget, QPoint at)
{
    QWidget* target = targetAt(widget, at);
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void doubleClick(QWidget* widget, QPoint at)
{
    QWidget* target = targetAt(widget, at);
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A drag as the pointer moves: the widget under the press gets every event until the release.
void drag(QWidget* widget, QPoint from, const QPoint& to)
{
    const QPoint start = from;
    QWidget* target = targetAt(widget, from);
    const QPoint offset = from - start;
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kMoves = 8;
    for (int k = 1; k <= kMoves; ++k) {
        const QPoint p = start + (to - start) * k / kMoves + offset;
        sendMouse(target, QEvent::MouseMove, p, Qt::LeftButton);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    sendMouse(target, QEvent::MouseButtonRelease, to + offset, Qt::NoButton);
}

void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Writes every box and question that opens to the error stream, with its title and text.
class BoxReporter : public QObject {
public:
    explicit BoxReporter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || !qobject_cast<QDialog*>(widget))
            return false;
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            text = box->text();
        } else {
            QStringList parts;
            for (const QLabel* label : widget->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    parts << label->text();
            text = parts.join(QStringLiteral(" | "));
        }
        std::fprintf(stderr, "vestiform-session: box \"%s\": %s\n", qPrintable(widget->windowTitle()),
                     qPrintable(text));
        std::fflush(stderr);
        return false;
    }
};

// The folder shown as text, or stored under that name (the role after the user role keeps a
// library folder's untranslated name), so that a script names folders in every language alike.
QModelIndex findFolder(const QAbstractItemModel* model, const QModelIndex& parent, const QString& text)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->data(index, Qt::DisplayRole).toString() == text ||
            model->data(index, Qt::UserRole + 1).toString() == text)
            return index;
    }
    return {};
}

QModelIndex findEntry(const QAbstractItemModel* model, const QString& name)
{
    const QString stem = name.section(QLatin1Char('.'), 0, -2);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString shown = model->data(index, Qt::DisplayRole).toString();
        if (shown == name || (!stem.isEmpty() && shown == stem))
            return index;
        // A thumbnail view may show no name; the entry's path is then among its other data.
        for (const int role : {int(Qt::ToolTipRole), int(Qt::UserRole)}) {
            const QString path = model->data(index, role).toString();
            if (path == name || path.endsWith(QLatin1Char('/') + name))
                return index;
        }
    }
    return {};
}

// Selects the index with a click and activates it with Return, as a keyboard user would.
void activate(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    click(view->viewport(), rect.center());
    view->setCurrentIndex(index);
    key(view, Qt::Key_Return);
}

// What the screen shows of the widget: on a display the window's pixels, so that the image views'
// OpenGL surfaces are in the picture; elsewhere the widget's own rendering.
QPixmap picture(QWidget* widget)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen* screen = widget->screen()) {
            const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
            const QPixmap shown = screen->grabWindow(widget->window()->winId(), at.x(), at.y(),
                                                     widget->width(), widget->height());
            if (!shown.isNull())
                return shown;
        }
    }
    return widget->grab();
}

QString stepName(const SessionStep& step)
{
    return QStringLiteral("line %1 \"%2\"").arg(step.line).arg(QString::fromStdString(step.text).trimmed());
}

bool usable(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled();
}

// The usable button inside the widget that shows the text as a person reads it (the mnemonic's
// place and the letters' case do not matter), or null; offered gets the texts of the usable ones.
QAbstractButton* buttonShowing(QWidget* inside, const QString& text, QStringList& offered)
{
    const QString wanted = withoutMnemonic(text);
    for (QAbstractButton* button : inside->findChildren<QAbstractButton*>()) {
        if (!usable(button))
            continue;
        offered << button->text();
        if (withoutMnemonic(button->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

} // namespace

SessionPlayer::SessionPlayer(QWidget* window, std::vector<SessionStep> steps, FailureHandler onFailure)
    : QObject(window), m_window(window), m_steps(std::move(steps)), m_onFailure(std::move(onFailure))
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &SessionPlayer::tick);
    m_boxReporter = new BoxReporter(this);
}

SessionPlayer::~SessionPlayer() = default;

void SessionPlayer::start()
{
    if (m_window && !m_window->isEnabled())
        m_sawLoading = true;
    m_stepStarted = now();
    m_timer->start();
}

void SessionPlayer::fail(const QString& message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_timer->stop();
    if (m_onFailure)
        m_onFailure(message);
}

QWidget* SessionPlayer::named(const std::string& name) const
{
    if (!m_window)
        return nullptr;
    const QString wanted = QString::fromStdString(name);
    if (m_window->objectName() == wanted)
        return m_window;
    QWidget* found = nullptr;
    for (QWidget* w : m_window->findChildren<QWidget*>(wanted)) {
        if (w->isVisible())
            return w;
        if (!found)
            found = w;
    }
    return found;
}

bool SessionPlayer::idle() const
{
    if (!m_window || !m_window->isEnabled() || m_actionDepth > 0 || QApplication::activeModalWidget() ||
        QApplication::overrideCursor())
        return false;
    if (m_window->testAttribute(Qt::WA_SetCursor) && m_window->cursor().shape() == Qt::WaitCursor)
        return false;
    for (const char* panel : {"serviceTopPanel", "pageParams", "toolsPanel"}) {
        const QWidget* w = m_window->findChild<QWidget*>(QLatin1String(panel));
        if (w && !w->isEnabled())
            return false;
    }
    for (const QWidget* w : m_window->findChildren<QWidget*>())
        if (w->inherits("Zenfa::Document::EvalProgressBar") && w->isVisible())
            return false;
    return true;
}

void SessionPlayer::tick()
{
    if (m_failed || done())
        return;
    if (!m_window) {
        fail(QStringLiteral("the window closed before the script's end"));
        return;
    }
    if (!m_window->isEnabled())
        m_sawLoading = true;
    const SessionStep& step = m_steps[m_next];
    QString why;
    const Outcome outcome = perform(step, why);
    if (outcome == Outcome::Failed) {
        fail(QStringLiteral("%1 failed: %2").arg(stepName(step), why));
        return;
    }
    if (outcome == Outcome::Pending) {
        if (now() - m_stepStarted > step.timeoutMs)
            fail(QStringLiteral("%1 missed within %2 s%3")
                     .arg(stepName(step))
                     .arg(step.timeoutMs / 1000)
                     .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return;
    }
}

SessionPlayer::Outcome SessionPlayer::perform(const SessionStep& step, QString& why)
{
    const std::string& c = step.command;
    const std::vector<std::string>& w = step.words;
    const auto act = [this](const std::function<void()>& action) { return complete(action); };

    if (c == "wait") {
        if (w[0] == "loaded" && !m_sawLoading) {
            why = QStringLiteral("the image never started loading");
            return Outcome::Pending;
        }
        if (!idle()) {
            why = QStringLiteral("the window is busy");
            return Outcome::Pending;
        }
        return act([] {});
    }

    if (c == "answer" || c == "answer-key" || c == "answer-file") {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_window || !modal->isVisible()) {
            why = QStringLiteral("no box is open");
            return Outcome::Pending;
        }
        if (c == "answer-key") {
            const int code = w[0] == "return" ? Qt::Key_Return : Qt::Key_Escape;
            QPointer<QWidget> target = modal->focusWidget() ? modal->focusWidget() : modal;
            return act([target, code] {
                if (target)
                    key(target, code);
            });
        }
        if (c == "answer-file") {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                why = QStringLiteral("the open box is not a file dialog");
                return Outcome::Pending;
            }
            const QString path = QString::fromStdString(w[0]);
            QPointer<QFileDialog> guarded = dialog;
            return act([guarded, path] {
                if (!guarded)
                    return;
                // The path in the name field, then the dialog's answer: the dialog's own check of the
                // name would refuse a file of a folder it has not listed yet.
                if (auto* name = guarded->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(path);
                else
                    guarded->selectFile(path);
                QMetaObject::invokeMethod(guarded, "done", Q_ARG(int, QDialog::Accepted));
            });
        }
        QStringList offered;
        if (QAbstractButton* button = buttonShowing(modal, QString::fromStdString(w[0]), offered)) {
            QPointer<QAbstractButton> b = button;
            return act([b] {
                if (b)
                    click(b, b->rect().center());
            });
        }
        why = QStringLiteral("box \"%1\" offers %2")
                  .arg(modal->windowTitle(), offered.join(QStringLiteral(", ")));
        return Outcome::Pending;
    }

    // Clicks, typing and grabs wait until the window's own handlers have returned and it is usable.
    if (m_actionDepth > 0 || QApplication::activeModalWidget()) {
        why = QStringLiteral("a box is open or the window is handling an earlier step");
        return Outcome::Pending;
    }

    if (c == "close")
        return act([this] {
            if (m_window)
                m_window->close();
        });

    if (c == "texture")
        return chooseTexture(w[0], why);

    QWidget* widget = named(w[0]);
    if (!widget) {
        why = QStringLiteral("no widget %1").arg(QString::fromStdString(w[0]));
        return Outcome::Pending;
    }
    if (c == "grab") {
        if (!widget->isVisible()) {
            why = QStringLiteral("the widget is hidden");
            return Outcome::Pending;
        }
        // Parts of the picture settle after the window's handlers return (the views' deferred
        // frames, thumbnails loaded by threads): the picture is kept once two grabs a while apart
        // agree.
        if (!m_grabbed.isNull() && now() - m_grabbedAt < kSettleMs) {
            why = QStringLiteral("the picture does not settle");
            return Outcome::Pending;
        }
        const QImage shown = picture(widget).toImage();
        if (shown.isNull() || shown != m_grabbed) {
            m_grabbed = shown;
            m_grabbedAt = now();
            why = QStringLiteral("the picture does not settle");
            return Outcome::Pending;
        }
        const QString file = QString::fromStdString(w[1]);
        const QString name = stepName(step);
        return act([this, shown, file, name] {
            if (!shown.save(file, "PNG"))
                fail(QStringLiteral("%1 failed: cannot write %2").arg(name, file));
        });
    }
    if (!usable(widget) || !m_window->isEnabled()) {
        why = QStringLiteral("%1 is hidden or disabled").arg(QString::fromStdString(w[0]));
        return Outcome::Pending;
    }
    QPointer<QWidget> target = widget;
    if (c == "click") {
        const QString name = QString::fromStdString(w[0]);
        return act([target, name] {
            if (!target)
                return;
            stamp(QStringLiteral("click ") + name);
            click(target, target->rect().center());
            stamp(QStringLiteral("done ") + name);
        });
    }
    if (c == "press") {
        // A button inside the widget by the text it shows, as a person reads it; for buttons
        // that have no name of their own, such as the image view's tabs.
        QStringList offered;
        if (QAbstractButton* button = buttonShowing(widget, QString::fromStdString(w[1]), offered))
            return act([target = QPointer<QAbstractButton>(button)] {
                if (target)
                    click(target, target->rect().center());
            });
        why = QStringLiteral("%1 offers %2")
                  .arg(QString::fromStdString(w[0]), offered.join(QStringLiteral(", ")));
        return Outcome::Pending;
    }
    if (c == "dblclick")
        return act([target] {
            if (target)
                doubleClick(target, target->rect().center());
        });
    if (c == "drag") {
        const QPoint from(std::stoi(w[1]), std::stoi(w[2])), to(std::stoi(w[3]), std::stoi(w[4]));
        return act([target, from, to] {
            if (target)
                drag(target, from, to);
        });
    }
    if (c == "set") {
        auto* spin = qobject_cast<QAbstractSpinBox*>(widget);
        if (!spin)
            spin = widget->findChild<QAbstractSpinBox*>();
        if (!usable(spin)) {
            why = QStringLiteral("%1 has no usable spin box").arg(QString::fromStdString(w[0]));
            return Outcome::Pending;
        }
        // A person's click on the box activates its window first. In a window that is not active,
        // setFocus only records the box as the window's focus widget: the box gets no focus-in and,
        // when the run disables it, no focus-out either, so its selection and text cursor would stay
        // in the picture. The activation arrives from the display's server, so the step waits for it.
        if (!spin->window()->isActiveWindow()) {
            spin->window()->activateWindow();
            why = QStringLiteral("the window does not become active");
            return Outcome::Pending;
        }
        const QString value = QString::fromStdString(w[1]);
        QPointer<QAbstractSpinBox> box = spin;
        const QString name = stepName(step);
        return act([this, box, value, name] {
            if (!box)
                return;
            box->setFocus(Qt::MouseFocusReason);
            key(box, Qt::Key_A, Qt::ControlModifier);
            for (const QChar ch : value)
                key(box, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Minus, Qt::NoModifier,
                    QString(ch));
            key(box, Qt::Key_Return);
            if (auto* integer = qobject_cast<QSpinBox*>(box.data());
                integer && integer->value() != value.toInt())
                fail(QStringLiteral("%1 failed: the row shows %2").arg(name).arg(integer->value()));
        });
    }
    why = QStringLiteral("unknown command");
    return Outcome::Failed;
}

SessionPlayer::Outcome SessionPlayer::chooseTexture(const std::string& path, QString& why)
{
    const QString text = QString::fromStdString(path);
    const QString folder = text.section(QLatin1Char('/'), 0, -2);
    const QString entry = text.section(QLatin1Char('/'), -1);
    auto* tree = qobject_cast<QTreeView*>(named("libTree"));
    auto* list = qobject_cast<QListView*>(named("libList"));
    if (!tree || !list || !list->model()) {
        why = QStringLiteral("no texture library panel");
        return Outcome::Pending;
    }
    if (!list->isVisible()) {
        // The library opens from the texture preview.
        QWidget* preview = named("textureImage");
        if (usable(preview) && m_window->isEnabled()) {
            ++m_actionDepth;
            doubleClick(preview, preview->rect().center());
            --m_actionDepth;
        }
        why = QStringLiteral("the texture library does not open");
        return Outcome::Pending;
    }
    if (tree->model()) {
        QModelIndex at;
        for (const QString& part : folder.split(QLatin1Char('/'))) {
            at = findFolder(tree->model(), at, part);
            if (!at.isValid()) {
                why = QStringLiteral("no folder %1 in the library").arg(folder);
                return Outcome::Pending;
            }
        }
        if (tree->currentIndex() != at) {
            ++m_actionDepth;
            activate(tree, at);
            --m_actionDepth;
            why = QStringLiteral("the folder %1 does not open").arg(folder);
            return Outcome::Pending;
        }
    }
    const QModelIndex index = findEntry(list->model(), entry);
    if (!index.isValid()) {
        why = QStringLiteral("no entry %1 in the folder %2").arg(entry, folder);
        return Outcome::Pending;
    }
    return complete([list, index] { activate(list, index); });
}

// The step counts as done before its action runs: the action may open a box or run the filter,
// whose nested event loops play the next steps; until it returns, only waits and answers play.
SessionPlayer::Outcome SessionPlayer::complete(const std::function<void()>& action)
{
    ++m_next;
    m_grabbed = QImage();
    m_stepStarted = now();
    ++m_actionDepth;
    // The action runs from a queued call rather than inside the poll: a timer does not fire again
    // while its own handler runs, and the action's nested loops need the poll to go on.
    QMetaObject::invokeMethod(
        this,
        [this, action] {
            action();
            --m_actionDepth;
            if (done() && m_actionDepth == 0 && !m_failed) {
                m_timer->stop();
                emit finished();
            }
        },
        Qt::QueuedConnection);
    return Outcome::Done;
}

} // namespace Session
