/*
 * Shows one content widget under a clickable header and folds it away by changing the box's fixed
 * height. Clicks on the header or the expander pass through OnExpandToggled to doExpand, which
 * either starts the animator or sets the final height at once. The content lies in a plain area
 * without a layout, so eventFilter places it when the area resizes and adjusts the box when the
 * content resizes. The busy flag marks changes the box makes itself, so that these handlers do not
 * answer them.
 */
#include "widgets/RollupBox.h"

#include "styles/InterfaceScaling.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "widgets/RollupHeaderWidget.h"
#include "widgets/cAnimationHelper.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace Zenfa::GUI {

namespace {

const char* const navigatorName = "mainNavigator";

} // namespace

RollupBox::RollupBox(QWidget* parent) : QWidget(parent)
{
    // The box's own parts are children too; they must not become its content.
    busy = true;
    animator = new cAnimationHelper(this);
    animator->setEasingCurve(QEasingCurve::InQuint);
    animator->setDuration(250);

    headerWidget = new RollupHeaderWidget(this);
    title = new QLabel(headerWidget);
    QFont font = title->font();
    font.setWeight(QFont::Bold);
    title->setFont(font);
    expander = new QToolButton(headerWidget);
    expander->setCheckable(true);
    menu = new QToolButton(headerWidget);
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->hide();
    check = new QCheckBox(headerWidget);
    check->setChecked(true);
    check->hide();
    area = new QWidget(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerWidget);
    if (Zenfa::Style::isModernStyle()) {
        auto* line = new QFrame(this);
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        line->setFixedHeight(1);
        column->addWidget(line);
    }
    column->addWidget(area);

    auto* row = new QHBoxLayout(headerWidget);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    row->addWidget(check);
    row->addWidget(title);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    row->addWidget(menu);
    row->addWidget(expander);
    Zenfa::Style::scaleLayout(row, Zenfa::Style::uiScale());

    expander->setFocusPolicy(Qt::NoFocus);
    menu->setFocusPolicy(Qt::NoFocus);
    Zenfa::Style::setShapeIcon(expander, "Docking/expander", "None", QSize(-1, -1));
    Zenfa::Style::setShapeIcon(menu, "Docking/menu_c", "None", QSize(-1, -1));

    area->setContentsMargins(5, 3, 5, 3);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->setFocusPolicy(Qt::NoFocus);

    Zenfa::Style::setIgnoreScale(this, true, false);
    Zenfa::Style::rescaleWidget(headerWidget, false);
    headerWidget->installEventFilter(this);
    area->installEventFilter(this);

    connect(expander, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);
    // The clicked signal comes from the user only, so calling setChecked from code does not emit
    // CheckClicked.
    connect(check, &QCheckBox::clicked, this, [this](bool checked) {
        setChecked(checked);
        emit CheckClicked(checked);
    });

    setBoxHeight(headerWidget->minimumHeight());
    busy = false;
}

RollupBox::~RollupBox()
{
    contentWidget.clear();
}

QString RollupBox::text() const
{
    return title->text();
}

void RollupBox::setText(const QString& text)
{
    title->setText(text);
}

// A minimum height set on the content wins over its size hint. With a header of 24 and area
// margins of 3 and 3, a hint of 100 and no minimum give 24 + 100 + 6 = 130, while a minimum of 80
// gives 110. Without content it is the header's height alone.
int RollupBox::expandedHeight() const
{
    int h = headerWidget->minimumHeight();
    if (contentWidget) {
        const int minimum = contentWidget->minimumHeight();
        h += minimum < 1 ? contentWidget->sizeHint().height() : minimum;
        const QMargins margins = area->contentsMargins();
        h += margins.top() + margins.bottom();
    }
    return h;
}

void RollupBox::setBoxHeight(int h)
{
    // Only a box with a native window of its own has a handle. Its minimum is dropped first so
    // that the new maximum cannot fall below it.
    if (QWindow* native = windowHandle()) {
        native->setMinimumHeight(0);
        native->setMaximumHeight(h);
    }
    setFixedHeight(h);
}

// Only the area is disabled; the header stays usable, so the box can still be folded and checked
// again.
void RollupBox::setChecked(bool checked)
{
    check->setChecked(checked);
    area->setEnabled(checked);
}

// Emits expandClicked before the state changes, so a receiver still sees the old one. A request
// for the current state ends here without a signal.
void RollupBox::OnExpandToggled(bool expand)
{
    if (expand == expanded)
        return;
    emit expandClicked(expand);
    doExpand(expand, animated);
}

// The forms without an animate argument ask for animation whatever the animated member says.
void RollupBox::doExpand(bool expand)
{
    doExpand(expand, true);
}

void RollupBox::doRollup(bool rollup, bool animate)
{
    doExpand(!rollup, animate);
}

void RollupBox::doRollup(bool rollup)
{
    doExpand(!rollup, true);
}

// Animates only when the state really changes and no navigator is inside. A call with the current
// state still sets the height again, which brings it up to date after the content has changed. In
// expandChanged, a second argument of true means the animation has just started, not that the
// final height is reached.
void RollupBox::doExpand(bool expand, bool animate)
{
    const bool changes = expand != expanded;
    expanded = expand;
    // Blocked because the toggled signal would otherwise lead back through OnExpandToggled.
    const bool wasBlocked = expander->blockSignals(true);
    expander->setChecked(expand);
    expander->blockSignals(wasBlocked);

    // The navigator renders through its own surface and is not animated with the box.
    QWidget* navigator = findChild<QWidget*>(QLatin1String(navigatorName));
    if (navigator && !expand) {
        navigator->hide();
        qWarning("mainNavigator hided\n");
    }
    const bool animates = !navigator && changes && animate;

    // A roll still running is stopped before new end values are set. With the heights 24 and 130,
    // expanding runs from 24 to 130 and collapsing the other way.
    animator->stop();
    const int collapsedHeight = headerWidget->minimumHeight();
    const int from = expand ? collapsedHeight : expandedHeight();
    const int to = expand ? expandedHeight() : collapsedHeight;
    if (animates) {
        animator->setStartValue(from);
        animator->setEndValue(to);
        animator->start(QAbstractAnimation::KeepWhenStopped);
        emit expandChanged(expanded, true);
        return;
    }
    setBoxHeight(to);
    // Shown only after the box has its full height; on collapse it is hidden before the height
    // shrinks.
    if (navigator && expand) {
        navigator->show();
        qWarning("mainNavigator showed\n");
    }
    emit expandChanged(expanded, false);
}

void RollupBox::placeContent()
{
    if (contentWidget)
        contentWidget->setGeometry(area->contentsRect());
}

// With deleteOld false the old content is left hidden and without a parent, and the caller must
// take care of it. Null content shrinks an expanded box to its header.
void RollupBox::SetContent(QWidget* content, bool deleteOld)
{
    busy = true;
    if (contentWidget) {
        contentWidget->removeEventFilter(this);
        contentWidget->hide();
        contentWidget->setParent(nullptr);
        if (deleteOld)
            contentWidget->deleteLater();
    }
    contentWidget = content;
    if (content) {
        content->setParent(area);
        content->show();
        content->installEventFilter(this);
    }
    if (expanded) {
        // If the box already has the right fixed height, setting it again causes no resize and the
        // new content would never be placed, so it is done directly. Otherwise the area's resize
        // reaches eventFilter, which places it.
        if (height() == expandedHeight() && minimumHeight() == maximumHeight())
            placeContent();
        else
            setBoxHeight(expandedHeight());
    }
    busy = false;
}

// A widget created with the box as parent becomes its content and replaces the previous one, which
// is deleted. Parts added while busy is set are left where they are.
void RollupBox::childEvent(QChildEvent* e)
{
    if (e->type() == QEvent::ChildAdded && !busy && e->child()->isWidgetType()) {
        SetContent(static_cast<QWidget*>(e->child()), true);
        e->accept();
        return;
    }
    QWidget::childEvent(e);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == headerWidget && e->type() == QEvent::MouseButtonRelease) {
        if (headerWidget->isEnabled() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            OnExpandToggled(!expanded);
            return true;
        }
    } else if (e->type() == QEvent::Resize && expanded) {
        // During the animation the content keeps its geometry while the area changes around it. It
        // is placed once the current value equals the end value, even if the animator still counts
        // as running.
        const bool animationMidway = animator->state() == QAbstractAnimation::Running &&
                                     animator->currentValue() != animator->endValue();
        if (watched == area && contentWidget && !animationMidway) {
            // Placing the content resizes it, which comes back here as its own event; busy keeps
            // that from setting the box height again.
            busy = true;
            placeContent();
            busy = false;
            return true;
        }
        // A content widget that changes its own size pulls the box along, but not during a roll,
        // when the animator controls the height.
        if (watched == contentWidget && !busy && animator->state() != QAbstractAnimation::Running)
            setBoxHeight(expandedHeight());
    }
    return QWidget::eventFilter(watched, e);
}

// A new style can change margins, hints and the header's height, so the area is laid out again
// before the height for the current state is computed.
bool RollupBox::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange) {
        Zenfa::Style::relayoutWidgetTree(area);
        setBoxHeight(expanded ? expandedHeight() : headerWidget->minimumHeight());
        if (contentWidget)
            contentWidget->update();
    }
    return QWidget::event(e);
}

} // namespace Zenfa::GUI
