/*
 * Mirrors a set of parameter widgets into a short-lived pop-up and keeps the two sides in step
 * until the pop-up is accepted or cancelled. Build fills three parallel lists, sources, twins and
 * start values, in which one index stands for one panel row. Signals from the twins and from the
 * defaults button meet in ChangeContextUI, which tells them apart by sender() and copies values
 * with signals blocked so that no copy starts another. AcceptContextUI ends the cycle: it restores
 * the sources on cancel, cuts the connections, then hands the pop-up and its event filter to
 * deferred deletion, after which Build can run again.
 */
#include "product/tools/TwinPropertyUI.h"

#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaParamDouble.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa {

namespace {

QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// The value a source or twin holds, by its kind; invalid for a kind without a value.
QVariant valueOf(QWidget* w)
{
    if (auto* b = qobject_cast<QToolButton*>(w))
        return b->isChecked();
    if (auto* b = qobject_cast<QCheckBox*>(w))
        return b->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* p = qobject_cast<ZenfaParam*>(w))
        return p->value();
    if (auto* p = qobject_cast<ZenfaParamDouble*>(w))
        return p->doubleValue();
    if (auto* p = qobject_cast<PowerParam*>(w))
        return p->value();
    return QVariant();
}

void setValueOf(QWidget* w, const QVariant& value)
{
    // An invalid value leaves the widget as it is. Cancelling relies on this: a source that got no
    // twin has an invalid start value and must not be reset to 0 or unchecked.
    if (!value.isValid())
        return;
    if (auto* b = qobject_cast<QToolButton*>(w))
        b->setChecked(value.toBool());
    else if (auto* b = qobject_cast<QCheckBox*>(w))
        b->setChecked(value.toBool());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(value.toInt());
    else if (auto* p = qobject_cast<ZenfaParam*>(w))
        p->setIntValue(value.toInt());
    else if (auto* p = qobject_cast<ZenfaParamDouble*>(w))
        p->setDoubleValue(value.toDouble());
    else if (auto* p = qobject_cast<PowerParam*>(w))
        p->setValue(value.toInt());
}

void setBlocked(QWidget* w, const QVariant& value)
{
    // Without the blocker, writing a twin would re-enter ChangeContextUI, and writing a source
    // would set off its own handlers for each widget; callers announce the change once through
    // PropertyUpdated instead.
    const QSignalBlocker blocker(w);
    setValueOf(w, value);
}

// The kinds for which makeTwin connects the twin's sliderChanged directly to the source; unlink
// uses this to know whether there is such a connection to cut.
bool hasLiveLink(QWidget* w)
{
    return qobject_cast<ZenfaParam*>(w) || qobject_cast<ZenfaParamDouble*>(w) || qobject_cast<PowerParam*>(w);
}

} // namespace

TwinPropertyUI::TwinPropertyUI() = default;

TwinPropertyUI::~TwinPropertyUI()
{
    // A parented pop-up or filter is left to its parent. The QPointers are null if the object has
    // already been deleted, so neither is deleted twice.
    if (popup && !popup->parent())
        popup->deleteLater();
    if (filter && !filter->parent())
        filter->deleteLater();
}

// Creates the twin that matches the source's kind, copies its state and adds it to the layout. In
// each branch the state is set before the connections are made, so the initial values don't arrive
// in ChangeContextUI as user changes. Returns null for an unsupported kind, and Build then leaves
// that row without a twin.
QWidget* TwinPropertyUI::makeTwin(QWidget* source, QWidget* container, QBoxLayout* layout)
{
    if (auto* s = qobject_cast<QToolButton*>(source)) {
        auto* t = new QToolButton(container);
        t->setText(s->text());
        t->setObjectName(s->objectName());
        t->setStatusTip(s->statusTip());
        // Without this the checked state would not hold.
        t->setCheckable(s->isCheckable());
        t->setChecked(s->isChecked());
        connect(t, &QToolButton::toggled, this, &TwinPropertyUI::ChangeContextUI);
        layout->addWidget(t);
        return t;
    }
    if (auto* s = qobject_cast<QCheckBox*>(source)) {
        auto* t = new QCheckBox(container);
        t->setText(s->text());
        t->setObjectName(s->objectName());
        t->setStatusTip(s->statusTip());
        t->setChecked(s->isChecked());
        t->setEnabled(s->isEnabled());
        connect(t, &QCheckBox::toggled, this, &TwinPropertyUI::ChangeContextUI);
        layout->addWidget(t);
        return t;
    }
    if (auto* s = qobject_cast<QComboBox*>(source)) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto* label = new QLabel(container);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setText(s->windowTitle());
        label->setStatusTip(s->statusTip());
        label->setEnabled(s->isEnabled());
        auto* t = new QComboBox(container);
        t->setObjectName(s->objectName());
        t->setIconSize(QSize(0, 0));
        t->setStatusTip(s->statusTip());
        t->setEnabled(s->isEnabled());
        // Source and twin exchange the current index, not the text, so positions must agree. An
        // entry with empty text becomes a separator, which takes up an index as well: for "A", "",
        // "B" the entry "B" is 2 on both sides.
        for (int i = 0; i < s->count(); ++i) {
            const QString text = s->itemText(i);
            if (text.isEmpty())
                t->insertSeparator(t->count());
            else
                t->addItem(text);
        }
        t->setCurrentIndex(s->currentIndex());
        row->addWidget(label);
        row->addWidget(t);
        layout->addLayout(row);
        connect(t, qOverload<int>(&QComboBox::currentIndexChanged), this, &TwinPropertyUI::ChangeContextUI);
        return t;
    }
    if (auto* s = qobject_cast<ZenfaParam*>(source)) {
        auto* t = new ZenfaParam(container);
        t->setText(s->text());
        t->setObjectName(s->objectName());
        t->setStatusTip(s->statusTip());
        t->setEnabled(s->isEnabled());
        t->setRange(s->slider()->minimum(), s->slider()->maximum());
        t->setIntValue(s->value());
        t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
        connect(t, qOverload<int>(&ZenfaParam::valueChanged), this, &TwinPropertyUI::ChangeContextUI);
        // A second route beside ChangeContextUI: slider movement goes straight to the source's
        // setter, with no signal blocker around it.
        connect(t, &ZenfaParam::sliderChanged, s, &ZenfaParam::setIntValue);
        layout->addWidget(t);
        return t;
    }
    if (auto* s = qobject_cast<ZenfaParamDouble*>(source)) {
        auto* t = new ZenfaParamDouble(container);
        t->setText(s->text());
        t->setObjectName(s->objectName());
        t->setStatusTip(s->statusTip());
        t->setEnabled(s->isEnabled());
        t->setRange(s->slider()->minimum(), s->slider()->maximum());
        // The live link below passes the slider's integer position, not the double, so the slider
        // range and the double range are both copied to give a position the same meaning on both
        // sides.
        t->setDoubleRange(s->spinBox()->decimals(), s->spinBox()->minimum(), s->spinBox()->maximum());
        t->setDoubleValue(s->doubleValue());
        t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
        connect(t, qOverload<double>(&ZenfaParamDouble::valueChanged), this,
                &TwinPropertyUI::ChangeContextUI);
        connect(t, &ZenfaParamDouble::sliderChanged, s, &ZenfaParamDouble::setIntValue);
        layout->addWidget(t);
        return t;
    }
    if (auto* s = qobject_cast<PowerParam*>(source)) {
        auto* t = new PowerParam(container);
        int minimum = 0;
        int maximum = 0;
        int knee = 0;
        s->getRange(&minimum, &maximum, &knee);
        t->setRange(minimum, maximum, knee);
        t->setText(s->text());
        t->setObjectName(s->objectName());
        t->setStatusTip(s->statusTip());
        t->setValue(s->value());
        t->setEnabled(s->isEnabled());
        t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
        t->setEndEditingDelay(500);
        connect(t, &PowerParam::valueChanged, this, &TwinPropertyUI::ChangeContextUI);
        connect(t, &PowerParam::sliderChanged, s, &PowerParam::setValue);
        layout->addWidget(t);
        return t;
    }
    return nullptr;
}

QWidget* TwinPropertyUI::Build(const std::vector<QWidget*>& sourceList, QWidget* parent, QWidget* existing,
                               const std::map<QWidget*, QWidget*>& twinned)
{
    // One pop-up at a time: while it exists, new arguments are ignored, and the lists below keep
    // describing the pop-up on screen.
    if (popup)
        return popup;

    QVBoxLayout* layout = nullptr;
    if (existing) {
        popup = existing;
        // A layout named paramsLayout wins, even when nested deeper in the given widget; next
        // comes the widget's own vertical layout, and a new one is created if neither is found.
        layout = existing->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));
        if (!layout)
            layout = qobject_cast<QVBoxLayout*>(existing->layout());
        if (!layout) {
            layout = new QVBoxLayout(existing);
            layout->setObjectName(QStringLiteral("paramsLayout"));
        }
    } else {
        auto* w = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
        w->setMinimumWidth(200);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout = new QVBoxLayout(w);
        layout->setObjectName(QStringLiteral("paramsLayout"));
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
        popup = w;
    }

    sources = sourceList;
    // All three lists get the full length at once, so separators and rows without a twin keep
    // their slot and the indices stay aligned.
    twins.assign(sources.size(), nullptr);
    values.assign(sources.size(), QVariant());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        QWidget* source = sources[i];
        if (!source) {
            layout->addWidget(makeSeparator(popup));
            continue;
        }
        const auto mapped = twinned.find(source);
        // A twin supplied by the caller is neither connected nor added to the layout here;
        // makeTwin does both for the ones it creates.
        QWidget* twin = mapped != twinned.end() ? mapped->second : makeTwin(source, popup, layout);
        if (!twin)
            continue;
        twins[i] = twin;
        // Taken from the source, before any edit in the pop-up, because this is what cancelling
        // writes back.
        values[i] = valueOf(source);
    }

    layout->addWidget(makeSeparator(popup));
    layout->addSpacing(5);
    auto* defaults = new QPushButton(popup);
    defaults->setObjectName(QStringLiteral("Defaults"));
    defaults->setText(QCoreApplication::translate("Tools", "Set Defaults"));
    defaults->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
    connect(defaults, &QAbstractButton::clicked, this, &TwinPropertyUI::ChangeContextUI);
    layout->addWidget(defaults);
    defaultsButton = defaults;

    if (!filter)
        filter = new GUI::ContextUiEvent(parent);
    filter->setFinished(false);
    popup->installEventFilter(filter);
    // The filter may still be alive from before, and the unique connection keeps one accept signal
    // from calling the slot twice.
    connect(filter, &GUI::ContextUiEvent::accept, this, &TwinPropertyUI::AcceptContextUI,
            Qt::UniqueConnection);
    return popup;
}

void TwinPropertyUI::ChangeContextUI()
{
    QObject* from = sender();
    // The null test keeps a direct call, which has no sender, from matching a defaults button that
    // no longer exists.
    if (from && from == defaultsButton) {
        // The receiver has to reset the sources during this emit, since the loop right after it
        // reads them back into the twins. A queued connection would make the twins copy the old
        // values.
        emit SetDefaults();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i] && twins[i])
                setBlocked(twins[i], valueOf(sources[i]));
        }
    } else {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i] && twins[i] == from) {
                setBlocked(sources[i], valueOf(twins[i]));
                break;
            }
        }
        emit PropertyUpdated();
    }
    // Runs after the signals, because their handlers may enable or disable sources in response to
    // the new values.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] && twins[i] && sources[i]->isEnabled() != twins[i]->isEnabled())
            twins[i]->setEnabled(sources[i]->isEnabled());
    }
}

// Deferred deletion leaves the twin alive for a while after the pop-up closes, and a late signal
// from it must not change the source any more.
void TwinPropertyUI::unlink(QWidget* source, QWidget* twin)
{
    // The twin's only connections to this panel go to ChangeContextUI, and its only one to the
    // source is the live slider link.
    disconnect(twin, nullptr, this, nullptr);
    if (source && hasLiveLink(twin))
        disconnect(twin, nullptr, source, nullptr);
}

void TwinPropertyUI::AcceptContextUI(bool accepted)
{
    if (!popup)
        return;
    // Emitted while the pop-up and twins still exist and, on cancel, before the old values return.
    // Accepting copies nothing here, because each change has already reached its source.
    emit AcceptContext(accepted);
    if (!accepted) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i])
                setBlocked(sources[i], values[i]);
        }
        emit PropertyUpdated();
    }
    // The disconnecting has to precede the clearing below: ChangeContextUI walks sources, which
    // keeps its length, and indexes twins with the same number.
    for (std::size_t i = 0; i < twins.size(); ++i) {
        if (twins[i])
            unlink(sources[i], twins[i]);
    }
    if (defaultsButton)
        disconnect(defaultsButton, nullptr, this, nullptr);
    twins.clear();
    values.clear();
    if (filter) {
        popup->removeEventFilter(filter);
        filter->setParent(nullptr);
        // This slot runs inside the filter's own accept signal, so the filter can't be destroyed
        // on the spot; deleteLater waits for the event loop.
        filter->deleteLater();
        filter = nullptr;
    }
    popup->deleteLater();
    popup = nullptr;
}

QPoint TwinPropertyUI::PlaceAt(const QPoint& cursor, const QSize& size)
{
    const QPoint p = cursor - QPoint(2, 2);
    QScreen* screen = QGuiApplication::screenAt(p);
    // Near the top or left edge the shifted point can fall outside every screen: a cursor at (0,
    // 0) gives (-2, -2). The cursor itself is then tried, and after it the primary screen.
    if (!screen)
        screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return p;
    const QRect area = screen->availableGeometry();
    // QRect::right() is the last column inside the area. With an area 1920 wide starting at 0 it
    // is 1919, so a pop-up 200 wide gets x = 1718 at most, and a cursor at 1900 is pulled back to
    // that.
    return QPoint(std::min(p.x(), area.right() - size.width() - 1),
                  std::min(p.y(), area.bottom() - size.height() - 1));
}

void TwinPropertyUI::ShowAtCursor(QWidget* w)
{
    if (!w)
        return;
    // The widget may not have been laid out yet, so its size comes from the hint, raised to the
    // minimum size; moving it before show() makes it appear in its final place.
    const QSize size = w->sizeHint().expandedTo(w->minimumSize());
    w->move(PlaceAt(QCursor::pos(), size));
    w->show();
    w->activateWindow();
}

} // namespace Zenfa
