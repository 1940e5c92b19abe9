/*
 * Applies one scale factor to widgets that already exist. setUIScale chooses and limits the
 * factor, re-polishes under the installed style, then sends every top-level window through
 * scaleWidget and scaleLayout. Those two compute from base values kept as properties on the
 * objects, so a pass can be repeated with another factor. The automatic factor comes from the
 * primary screen, through a ratio remembered for the process. The remaining functions exempt
 * objects, refresh layouts and fill the chooser.
 */
#include "styles/InterfaceScaling.h"

#include "application/ZenfaApplication.h"
#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLayout>
#include <QPixmapCache>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Zenfa::Style {

namespace {

// Below 0 until the first autoScale call of the process has measured the screen.
double rememberedDpiRatio = -1.0;

constexpr int largestWidgetSize = QWIDGETSIZE_MAX;

// trunc(value x scale), kept within the toolkit's widget sizes; a product that is not a number
// (a NaN scale) leaves the value as it was rather than reaching an undefined conversion.
int scaledLength(int value, double scale)
{
    // Truncation goes toward zero: 7 at 1.25 is 8.75 and gives 8, and -1 at 1.5 stays -1. The
    // clamp comes before the conversion because a double outside int's range has no defined int
    // value.
    const double product = std::trunc(double(value) * scale);
    if (std::isnan(product))
        return value;
    return int(std::clamp(product, -double(largestWidgetSize), double(largestWidgetSize)));
}

bool ignoresScale(const QObject* object)
{
    // The property's presence counts, not its value: one holding false would exempt the object as
    // well.
    return object->property("IgnoreScale").isValid();
}

// A widget's minimum or maximum size, set from its stored unscaled value, or stored first when
// the scale is not 1.0 and the size is not the toolkit's default (no limit) for it.
template <class Set>
void scaleSizeLimit(QWidget* widget, const char* property, const QSize& current, const QSize& unlimited,
                    double scale, Set set)
{
    // The stored base wins over the current size. A width of 100 becomes 150 at 1.5, then 200 at
    // 2.0 rather than 300, and 100 again at 1.0. It follows that a limit changed by other code
    // after the first scaled pass is overwritten by the next one.
    const QVariant stored = widget->property(property);
    QSize base;
    if (stored.isValid()) {
        base = stored.toSize();
    } else if (scale != 1.0 && current != unlimited) {
        base = current;
        widget->setProperty(property, base);
    } else {
        return;
    }
    set(scaledLength(base.width(), scale), scaledLength(base.height(), scale));
}

// One spacing of a layout: set from its stored unscaled value, or stored first when the scale is
// not 1.0. Grid and form spacings are stored whatever they are (a negative one, the toolkit's
// "style default", is stored and scaled like any other); a box's spacing of 0 is left alone.
template <class Get, class Set>
void scaleSpacing(QLayout* layout, const char* property, double scale, bool keepZero, Get get, Set set)
{
    const QVariant stored = layout->property(property);
    if (stored.isValid()) {
        set(scaledLength(stored.toInt(), scale));
    } else if (scale != 1.0) {
        // For a layout without an explicit spacing, Qt returns the one it derives from the parent
        // or style; from this pass on that value is stored and set explicitly.
        const int value = get();
        if (keepZero && value == 0)
            return;
        layout->setProperty(property, value);
        set(scaledLength(value, scale));
    }
}

// The grid's row or column minimums, stored as one decimal list; a stored list whose length no
// longer matches the grid leaves it alone.
template <class Get, class Set>
void scaleGridMinimums(QGridLayout* grid, const char* property, int count, double scale, Get get, Set set)
{
    const QVariant stored = grid->property(property);
    if (stored.isValid()) {
        // A stored "10,0,24" at 1.5 sets 15, 0 and 36.
        const QStringList parts = stored.toString().split(QLatin1Char(','));
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i)
            set(i, scaledLength(parts.at(i).toInt(), scale));
    } else if (scale != 1.0) {
        QStringList parts;
        for (int i = 0; i < count; ++i) {
            // Each minimum is read before its own scaled value replaces it, so the list collects
            // unscaled numbers.
            const int value = get(i);
            parts.append(QString::number(value));
            set(i, scaledLength(value, scale));
        }
        grid->setProperty(property, parts.join(QLatin1Char(',')));
    }
}

} // namespace

double uiScale()
{
    // QApplication::style() is only defined while a widget application object exists.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1.0;
    if (const auto* style = qobject_cast<const ZenfaStyle*>(QApplication::style()))
        return style->scaleFactor();
    return 1.0;
}

double quantiseScale(double x)
{
    double perUnit = 4.0;
    double step = 0.25;
    if (x > 2.0) {
        perUnit = 2.0;
        step = 0.5;
    }
    // Computed in double so that no value, however large, overflows an integer conversion.
    const double product = x * perUnit;
    // Adding or subtracting a half before truncating rounds to the nearest step, ties away from
    // zero. For 1.6: 6.4 + 0.5 truncates to 6, giving 1.5. For 2.25, on the half steps: 4.5 + 0.5
    // is 5, giving 2.5.
    const double steps = product < 0.0 ? std::trunc(product - 0.5) : std::trunc(product + 0.5);
    return steps * step;
}

double maximumScaleFor(const QSize& desktop)
{
    // The tighter direction decides. 1920 x 1080 gives min(2.16, 2.13), which quantises to 2.0.
    // Quantising may also round up: 2560 x 1440 gives 2.84 and ends at 3.0.
    double ratio = std::min(desktop.height() / 500.0, desktop.width() / 900.0);
    ratio = std::max(1.0, std::min(3.0, ratio));
    return quantiseScale(ratio);
}

double dpiRatio(double logicalDpi)
{
    // 96 dots per inch give 1.33, which autoScale's quantising turns into 1.25.
    return std::trunc(logicalDpi) / 72.0;
}

double limitedDpiRatio(double ratio, double maximum)
{
    // Written so that a NaN ratio counts as below 1.
    const double measured = ratio >= 1.0 ? ratio : 1.0;
    return std::min(maximum, measured);
}

QVector<double> scaleChoices(double maximum)
{
    QVector<double> choices;
    // s runs on from one loop to the next: four quarter steps leave it at 2.0, where the half
    // steps begin. When the first loop stops at the maximum, s is already above it and the second
    // adds nothing, so 1.5 yields 1.0, 1.25 and 1.5. These steps are exact in binary, so the
    // comparisons are too.
    double s = 1.0;
    for (int i = 0; i < 4 && s <= maximum; ++i, s += 0.25)
        choices.append(s);
    for (int i = 0; i < 3 && s <= maximum; ++i, s += 0.5)
        choices.append(s);
    return choices;
}

double maximumScale()
{
    // virtualSize covers the whole virtual desktop, so monitors placed side by side count with
    // their joint width.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return maximumScaleFor(screen->virtualSize());
    return quantiseScale(1.0);
}

double autoScale()
{
    if (rememberedDpiRatio < 0.0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        rememberedDpiRatio = dpiRatio(screen ? screen->logicalDotsPerInch() : 72.0);
    }
    // The limited value is written back, so the ratio can fall but not rise again. A ratio of 2.67
    // measured while the desktop allows 1.5 stays 1.5 for the rest of the process, even if a
    // larger desktop appears later.
    rememberedDpiRatio = limitedDpiRatio(rememberedDpiRatio, maximumScale());
    return quantiseScale(rememberedDpiRatio);
}

void setUIScale(double scale)
{
    // Only 0 means Auto in the settings; a negative or NaN value, which only a hand-edited store
    // can hold, is taken the same way rather than shrinking the interface to nothing.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    double s = scale > 0.0 ? scale : autoScale();
    // An explicit scale is limited but not quantised: 1.1 stays 1.1.
    s = std::min(maximumScale(), s);

    if (auto* style = qobject_cast<ZenfaStyle*>(QApplication::style())) {
        // Pixmaps cached so far may have been drawn for the old scale.
        QPixmapCache::clear();
        // Guarded pointers, because polishing or unpolishing one widget may destroy another; a
        // destroyed entry then reads as null.
        QList<QPointer<QWidget>> polished;
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget* w : all) {
            // Widgets not polished yet need no work here: Qt polishes them before they are first
            // shown, by then with the new factor.
            if (w->windowType() != Qt::Desktop && w->testAttribute(Qt::WA_WState_Polished))
                polished.append(w);
        }
        for (const QPointer<QWidget>& w : qAsConst(polished)) {
            if (w && w->style() == style)
                style->unpolish(w);
        }
        // The factor changes only between the two halves: everything is unpolished while the style
        // still holds the old one and polished once it holds the new one, the application before
        // the widgets.
        style->unpolish(app);
        style->setScaleFactor(s);
        style->polish(app);
        for (const QPointer<QWidget>& w : qAsConst(polished)) {
            if (!w)
                continue;
            // A widget with a style sheet reports Qt's style sheet style instead of the installed
            // one. Assigning its sheet again makes Qt polish it afresh.
            if (w->style() == style)
                style->polish(w);
            else
                w->setStyleSheet(w->styleSheet());
        }
        // The list is fetched again because polishing may have created or destroyed widgets.
        const QWidgetList now = QApplication::allWidgets();
        for (QWidget* w : now) {
            if (w->windowType() == Qt::Desktop || w->testAttribute(Qt::WA_SetStyle))
                continue;
            QEvent change(QEvent::StyleChange);
            QApplication::sendEvent(w, &change);
            w->update();
        }
    }

    const QWidgetList windows = QApplication::topLevelWidgets();
    // This also runs under a foreign application style, where uiScale() would answer 1.0, so s is
    // passed along. A dialog with a parent is reached twice, as a window and as a child; the
    // second pass starts from the same stored sizes and changes nothing.
    for (QWidget* w : windows)
        scaleWidget(w, true, s);

    if (ZenfaApplication* zenfa = zenfaApp())
        zenfa->setStyleScale(s);
}

void scaleWidget(QWidget* widget, bool recursive, double scale)
{
    if (!widget)
        return;
    // The exemption covers this widget's own limits only; its layouts and children are still
    // visited below.
    if (!ignoresScale(widget)) {
        // A layout with one of the constraints tested below writes that limit itself from its
        // items, so a value set here would be replaced and a stored base would go stale.
        const QLayout::SizeConstraint constraint =
            widget->layout() ? widget->layout()->sizeConstraint() : QLayout::SetDefaultConstraint;

        if (constraint != QLayout::SetMinimumSize && constraint != QLayout::SetMinAndMaxSize)
            scaleSizeLimit(widget, "MinSizeScaled", widget->minimumSize(), QSize(0, 0), scale,
                           [widget](int w, int h) { widget->setMinimumSize(w, h); });
        if (constraint != QLayout::SetMaximumSize && constraint != QLayout::SetMinAndMaxSize)
            scaleSizeLimit(widget, "MaxSizeScaled", widget->maximumSize(),
                           QSize(largestWidgetSize, largestWidgetSize), scale,
                           [widget](int w, int h) { widget->setMaximumSize(w, h); });
    }

    const QObjectList children = widget->children();
    // The widget's layout is among its QObject children, so it is scaled even when recursive is
    // false. Nested layouts are children of their parent layout and are left to scaleLayout.
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            if (recursive)
                scaleWidget(static_cast<QWidget*>(child), true, scale);
        } else if (auto* layout = qobject_cast<QLayout*>(child)) {
            scaleLayout(layout, scale);
        }
    }
}

void scaleLayout(QLayout* layout, double scale)
{
    if (!layout)
        return;
    if (!ignoresScale(layout)) {
        // Margins of 9 become 13 at 1.5 (13.5 truncated) and 18 at 2.0, both from the stored 9.
        // Margins that are all zero are not stored, so ones set later can still become the base.
        const QVariant storedMargins = layout->property("MarginsScaled");
        QRect margins;
        bool apply = storedMargins.isValid();
        if (apply) {
            margins = storedMargins.toRect();
        } else if (scale != 1.0 && !layout->contentsMargins().isNull()) {
            const QMargins m = layout->contentsMargins();
            // x = left, y = top, width = right, height = bottom.
            margins = QRect(m.left(), m.top(), m.right(), m.bottom());
            layout->setProperty("MarginsScaled", margins);
            apply = true;
        }
        if (apply)
            layout->setContentsMargins(scaledLength(margins.x(), scale), scaledLength(margins.y(), scale),
                                       scaledLength(margins.width(), scale),
                                       scaledLength(margins.height(), scale));

        // Grids and forms are handled apart because their two spacings may differ, in which case
        // spacing() returns only -1.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            scaleSpacing(
                grid, "VSpacingScaled", scale, false, [grid] { return grid->verticalSpacing(); },
                [grid](int v) { grid->setVerticalSpacing(v); });
            scaleSpacing(
                grid, "HSpacingScaled", scale, false, [grid] { return grid->horizontalSpacing(); },
                [grid](int v) { grid->setHorizontalSpacing(v); });
            scaleGridMinimums(
                grid, "MinRowScaled", grid->rowCount(), scale,
                [grid](int i) { return grid->rowMinimumHeight(i); },
                [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            scaleGridMinimums(
                grid, "MinColumnScaled", grid->columnCount(), scale,
                [grid](int i) { return grid->columnMinimumWidth(i); },
                [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            scaleSpacing(
                form, "VSpacingScaled", scale, false, [form] { return form->verticalSpacing(); },
                [form](int v) { form->setVerticalSpacing(v); });
            scaleSpacing(
                form, "HSpacingScaled", scale, false, [form] { return form->horizontalSpacing(); },
                [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            scaleSpacing(
                layout, "SpacingScaled", scale, true, [layout] { return layout->spacing(); },
                [layout](int v) { layout->setSpacing(v); });
        }
    }

    // Reached for an exempt layout too, so its nested layouts are scaled unless they carry the
    // property themselves.
    const QObjectList children = layout->children();
    for (QObject* child : children) {
        if (auto* nested = qobject_cast<QLayout*>(child))
            scaleLayout(nested, scale);
    }
    layout->invalidate();
}

void rescaleWidget(QWidget* widget, bool recursive)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Unlike a call with uiScale(), which is 1.0 under a foreign style and would put stored sizes
    // back, this leaves the widget untouched there.
    if (const auto* style = qobject_cast<const ZenfaStyle*>(QApplication::style()))
        scaleWidget(widget, recursive, style->scaleFactor());
}

void setIgnoreScale(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    // An invalid QVariant removes the property. Sizes already scaled are not put back: the object
    // keeps its present ones until a later pass reaches it without the mark.
    object->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    const QObjectList children = object->children();
    for (QObject* child : children) {
        if (child->isWidgetType() || qobject_cast<QLayout*>(child))
            setIgnoreScale(child, ignore, true);
    }
}

void scaleApplicationFont(QObject* application)
{
    if (!application || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The base is this property and not the current font, so repeated calls do not compound: 12
    // gives 15 at 1.25 and 18 at 1.5.
    QVariant stored = application->property("FontSizeScaled");
    if (!stored.isValid()) {
        stored = 12;
        application->setProperty("FontSizeScaled", stored);
    }
    QFont font = QApplication::font();
    // The toolkit refuses pixel sizes below 1; a scale that small keeps the smallest font.
    font.setPixelSize(std::max(1, scaledLength(stored.toInt(), uiScale())));
    QApplication::setFont(font);
}

void relayoutWidgetTree(QWidget* widget)
{
    if (!widget)
        return;
    // Children go first because a layout builds its size hint from the hints of the widgets in it.
    // A widget without a layout is still descended into, and invalidateLayoutTree accepts its null
    // layout.
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        if (child->isWidgetType())
            relayoutWidgetTree(static_cast<QWidget*>(child));
    }
    invalidateLayoutTree(widget->layout());
}

void invalidateLayoutTree(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (QLayout* nested = item->layout())
            invalidateLayoutTree(nested);
        else
            item->invalidate();
    }
    // The order matters: activate() returns at once for a layout that Qt holds to be up to date,
    // and invalidate() clears that state.
    layout->invalidate();
    layout->activate();
}

void makeSeparatorLine(QFrame* frame, bool ignoreScale)
{
    if (!frame)
        return;
    // frameStyle() joins shape and shadow in one number; the mask keeps the shape while the shadow
    // is replaced. A shape other than the two lines gets no fixed size.
    const int shape = frame->frameStyle() & QFrame::Shape_Mask;
    frame->setFrameStyle(shape | QFrame::Plain);
    if (shape == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (shape == QFrame::VLine)
        frame->setFixedWidth(1);
    // Without the mark the fixed size scales like any other limit: 1 pixel stays 1 at 1.5 but
    // becomes 2 at 2.0. Passing false does not remove a mark set earlier.
    if (ignoreScale)
        frame->setProperty("IgnoreScale", true);
}

void fillScaleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    // Clearing, filling and selecting can each emit the combo's index signals, so a slot connected
    // before this call runs while the list is being built.
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    // 0.0 is also the data of the "Auto" item, so a missing setting selects that one.
    double current = 0.0;
    if (ZenfaApplication* app = zenfaApp())
        current = app->settings(QString()).value(QStringLiteral("UIScale"), 0.0).toDouble();

    combo->addItem(QApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(1);
    for (double s : scaleChoices(maximumScale()))
        combo->addItem(QString::number(int(std::trunc(s * 100.0))) + QLatin1Char('%'), s);

    int selected = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // The separator carries no data and is passed over. Exact comparison works for the offered
        // steps, which binary represents exactly; a stored 1.1 matches none and leaves "Auto"
        // selected.
        if (data.isValid() && data.toDouble() == current) {
            selected = i;
            break;
        }
    }
    combo->setCurrentIndex(selected);
}

} // namespace Zenfa::Style
