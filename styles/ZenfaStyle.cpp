/*
 * Dresses widgets in the skinned look, reads palettes, skins and standard icons from the style's
 * resource folder, and drives the animation of busy progress bars. Both palettes are read on first
 * use and then kept, while skins go through the application's pixmap cache. Polishing a widget
 * sets its look, hover tracking and scale, and makes the style an event filter on progress bars
 * and headers. Their Show, Resize and Hide events then reach eventFilter(), which adjusts header
 * columns and keeps the list of shown bars. That list starts and stops one timer shared by the
 * bars.
 */
#include "styles/ZenfaStyle.h"

#include "resources/styles/StyleResources.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/ShapeNames.h"
#include "styles/StyleIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVariant>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>

namespace Zenfa::Style {

namespace {

// Both the timer's interval and the length of one animation step, so a change here alters the
// speed of the drawn motion as well as the repaint rate.
constexpr int animationPeriodMs = 40;

// Widget classes known by name only: toolkit-private or long gone, but still matched.
const char* const hoverClassNames[] = {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                                       "Q3DockWindowResizeHandle"};

// Only a direct child of a tool bar counts, not a widget nested deeper. A widget without a parent
// gives false, since qobject_cast passes a null pointer through.
bool onToolBar(const QWidget* w)
{
    return qobject_cast<const QToolBar*>(w->parentWidget()) != nullptr;
}

// Reads one palette file of the folder with reader; false (and a debug line) when the file is
// missing or the reader refuses it. Both files share the two texts.
template <class Palette, class Reader>
bool readPaletteFile(const QString& file, Palette& out, const Palette& base, Reader reader)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can not find standard palette file:" << file;
        return false;
    }
    try {
        QXmlStreamReader xml(&f);
        // The reader refuses a broken file by throwing. The assignment happens only after it has
        // returned, so a refused file leaves out as the caller passed it.
        out = reader(xml, base);
    } catch (const std::exception&) {
        qDebug() << "Can not parse standard palette file:" << file;
        return false;
    }
    return true;
}

struct StandardIconPrefix {
    QStyle::StandardPixmap pixmap;
    const char* prefix;
};

// standardIcon() searches this table from the front; a standard pixmap without an entry gets the
// base style's icon.
const StandardIconPrefix standardIconPrefixes[] = {
    {QStyle::SP_MessageBoxInformation, "std/MessageBoxInformation"},
    {QStyle::SP_MessageBoxWarning, "std/MessageBoxWarning"},
    {QStyle::SP_MessageBoxCritical, "std/MessageBoxCritical"},
    {QStyle::SP_MessageBoxQuestion, "std/MessageBoxQuestion"},
    {QStyle::SP_FileDialogToParent, "std/to_parent"},
    {QStyle::SP_FileDialogNewFolder, "std/new_folder"},
    {QStyle::SP_FileDialogDetailedView, "std/view_detail"},
    {QStyle::SP_FileDialogContentsView, "std/view_thumb"},
    {QStyle::SP_FileDialogListView, "std/view_list"},
    {QStyle::SP_ArrowBack, "std/arrow_back"},
    {QStyle::SP_ArrowForward, "std/arrow_forward"},
};

} // namespace

bool ZenfaStyle::isHoverWidget(const QWidget* w, bool withToolButton)
{
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w) ||
        qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w) ||
        qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w) ||
        qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QRadioButton*>(w))
        return true;
    if (withToolButton && qobject_cast<const QToolButton*>(w))
        return true;
    // inherits() compares class names up the meta-object chain, so these classes need neither a
    // header nor a cast, and their subclasses match too.
    for (const char* name : hoverClassNames) {
        if (w->inherits(name))
            return true;
    }
    return false;
}

ZenfaStyle::ZenfaStyle()
{
    // Done first, before anything can ask for a palette or a skin under the resource folder.
    registerStyleResources();
    setObjectName(QStringLiteral("ZenfaStyle"));
    // File names are appended to this text directly. A derived style that names another folder
    // must do so before the first palette is asked for, because a palette once read is not read
    // again when the property changes.
    setProperty("ResourcePath", QStringLiteral(":/Styles/ZenfaStyle/"));
}

ZenfaStyle::~ZenfaStyle() = default;

QString ZenfaStyle::shapeOf(const QObject* object)
{
    return object ? object->property("zenfaShape").toString() : QString();
}

QColor ZenfaStyle::ownColor(int role, const QColor& fallback) const
{
    // Looks in this object's own palette and not in that of the application style, so a style
    // drawing for a single widget keeps its own colours.
    return lookupCustomColor(extendedPalette(), role, fallback);
}

int ZenfaStyle::styleKind() const
{
    return 0;
}

QString ZenfaStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

QPalette ZenfaStyle::standardPalette() const
{
    // The pointer is set before the file is tried. After a failed read the default palette
    // therefore stays, and later calls neither open the file nor log again.
    if (!palette) {
        palette = std::make_unique<QPalette>();
        QPalette read;
        if (readPaletteFile(resourcePath() + QStringLiteral("Standard.palette"), read, QPalette(),
                            readStandardPalette))
            *palette = read;
    }
    return *palette;
}

const ExtendedPalette& ZenfaStyle::extendedPalette() const
{
    // Filled once and kept for the life of the style, so the reference handed out stays valid that
    // long.
    if (!customColours) {
        customColours = std::make_unique<ExtendedPalette>();
        ExtendedPalette read;
        if (readPaletteFile(resourcePath() + QStringLiteral("Extended.palette"), read, ExtendedPalette(),
                            readExtendedPalette))
            *customColours = std::move(read);
    }
    return *customColours;
}

QColor ZenfaStyle::customRoleColor(int role) const
{
    return lookupCustomColor(extendedPalette(), role, QColor());
}

bool ZenfaStyle::loadPixmap(const char* name, QPixmap* pixmap) const
{
    // A null name is taken as an empty one, so the lookups below need no further check.
    const QString relative = QString::fromUtf8(name ? name : "");
    const QString key = resourcePath() + relative;
    QPixmap found;
    // The key holds the folder as well as the name, so two styles with a skin of the same name do
    // not get each other's image.
    if (QPixmapCache::find(key, &found)) {
        if (pixmap)
            *pixmap = found;
        return true;
    }
    // A skin missing from a folder is the normal case of the fallback: only files that exist are
    // loaded, so that the toolkit logs no failed load for them.
    const auto loadIfPresent = [&found](const QString& file) {
        if (QFile::exists(file))
            loadScaledPixmap(found, file, false);
    };
    loadIfPresent(key);
    if (found.isNull()) {
        const QStyle* current = QApplication::style();
        // The DarkStyle step depends on the style the application runs with, not on the object
        // this is called on.
        const QString currentName = current ? current->objectName() : QString();
        if (currentName == QLatin1String("ModernGray") || currentName == QLatin1String("MidStyle"))
            loadIfPresent(QStringLiteral(":/Styles/DarkStyle/") + relative);
    }
    if (found.isNull())
        loadIfPresent(QStringLiteral(":/Styles/ZenfaStyle/") + relative);
    if (pixmap)
        *pixmap = found;
    if (found.isNull())
        return false;
    // An image from a fallback folder is also stored under this style's own key, so the next call
    // finds it at once and does not test the folders again.
    QPixmapCache::insert(key, found);
    return true;
}

QPixmap ZenfaStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                        const QStyleOption* option) const
{
    // A palette that draws disabled text like enabled text wants disabled icons ungreyed too.
    if (iconMode == QIcon::Disabled && option &&
        option->palette.color(QPalette::Active, QPalette::WindowText) ==
            option->palette.color(QPalette::Disabled, QPalette::WindowText))
        iconMode = QIcon::Active;
    return QCommonStyle::generatedIconPixmap(iconMode, pixmap, option);
}

void ZenfaStyle::polish(QWidget* widget)
{
    QCommonStyle::polish(widget);
    if (!widget)
        return;
    polishShapeAndIcon(widget);
    // With this attribute Qt repaints the widget when the pointer enters or leaves it; without it
    // the hovered look would not follow the pointer.
    if (isHoverWidget(widget, true))
        widget->setAttribute(Qt::WA_Hover);
    polishBarsAndScale(widget);
}

void ZenfaStyle::polishShapeAndIcon(QWidget* widget) const
{
    if (widget->property("zenfaShape").toString() == QLatin1String(ShapeTopBar)) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
        QPalette p = widget->palette();
        // Each colour group is set on its own, so the bar keeps its colours when disabled or in an
        // inactive window. A group's present Window colour is the fallback when the extended
        // palette lacks the role.
        for (int g = 0; g < QPalette::NColorGroups; ++g) {
            const auto group = QPalette::ColorGroup(g);
            p.setBrush(group, QPalette::Window,
                       QBrush(lookupCustomColor(extendedPalette(), TopBarBackground,
                                                p.color(group, QPalette::Window))));
            p.setBrush(group, QPalette::WindowText, QBrush(Qt::white));
        }
        widget->setPalette(p);
        // A child widget does not paint its Window brush by itself; without this the parent's
        // background would show in place of the colour just set.
        widget->setAutoFillBackground(true);
    }

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString prefix = button->property("zenfaIcon").toString();
        if (!prefix.isEmpty()) {
            // An icon the button already has wins over the named one, so polishing again does not
            // replace it.
            if (button->icon().isNull())
                button->setIcon(iconByPrefix(prefix, button->property("zenfaIconSize").toSize()));
            // Only buttons with a shape take their icon size from the icon. actualSize() never
            // exceeds the icon's own size, so a single 24 by 24 image asked for at 512 gives 24 by
            // 24.
            if (!button->icon().isNull() && !button->property("zenfaShape").toString().isEmpty())
                button->setIconSize(button->icon().actualSize(QSize(512, 512)));
        }
    }
}

void ZenfaStyle::polishBarsAndScale(QWidget* widget)
{
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) || onToolBar(widget))
        widget->setBackgroundRole(QPalette::Window);
    // eventFilter() sees only widgets registered here. Polishing twice does no harm, since Qt
    // keeps a filter object once per widget.
    if (qobject_cast<QProgressBar*>(widget) || qobject_cast<QHeaderView*>(widget))
        widget->installEventFilter(this);

    rescaleWidget(widget, false);
}

void ZenfaStyle::unpolish(QWidget* widget)
{
    QCommonStyle::unpolish(widget);
    if (!widget)
        return;
    if (isHoverWidget(widget, false))
        widget->setAttribute(Qt::WA_Hover, false);
    unpolishBars(widget);
}

void ZenfaStyle::unpolishBars(QWidget* widget)
{
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) ||
        qobject_cast<QToolBar*>(widget) || onToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);
    // From here on the bar's Show and Hide no longer reach eventFilter(), so a bar already in the
    // list leaves it through its guard when it is destroyed.
    if (qobject_cast<QProgressBar*>(widget) || qobject_cast<QHeaderView*>(widget))
        widget->removeEventFilter(this);
}

namespace {

// How much of a header's widening may still come back from its roomy sections.
const char* const kWidenedBy = "zenfaWidenedBy";

bool resizableSection(const QHeaderView* header, int i)
{
    // Hidden sections take no space, and those in another resize mode are sized by the header or
    // fixed by its owner, so neither is touched.
    return !header->isSectionHidden(i) && header->sectionResizeMode(i) == QHeaderView::Interactive;
}

// What the widening pushed past the header's end (the dialog's last column) comes back from the
// sections, first to last, that are wider than their titles need (the dialog's name column is
// sized for 26 letters). The header's width settles after it is shown, and narrows when a
// scroll bar comes, so this runs again as it narrows, until the widening has come back whole.
void giveBackPastTheEnd(QHeaderView* header)
{
    const int widened = header->property(kWidenedBy).toInt();
    // With 30 pixels of widening left, a length of 420 and a width of 400, the excess is 20. It is
    // never more than the widening, so columns that were too long from the start are not squeezed
    // for it.
    const int excess = std::min(widened, header->length() - header->width());
    if (excess <= 0)
        return;
    int given = 0;
    for (int visual = 0; visual < header->count() && given < excess; ++visual) {
        // The walk follows the order on screen, while sizes are asked for by logical index; the
        // two differ once the user has moved a column.
        const int i = header->logicalIndex(visual);
        if (!resizableSection(header, i))
            continue;
        // With an excess of 20, a section of 200 whose title needs 185 gives 15, and the next one
        // is asked for the remaining 5. No section goes below its size hint.
        const int room = std::min(excess - given, header->sectionSize(i) - header->sectionSizeHint(i));
        if (room > 0) {
            header->resizeSection(i, header->sectionSize(i) - room);
            given += room;
        }
    }
    // What was not given back stays on record for the next Resize; with 30 widened and 20 given,
    // 10 remain.
    header->setProperty(kWidenedBy, widened - given);
}

// Widens the sections of a header whose owner sized them narrower than their titles (the
// toolkit's file dialog sizes its columns for English texts), as the header is shown; sections
// the user may not resize, and wide enough ones, keep their sizes.
void widenNarrowSections(QHeaderView* header)
{
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    int widened = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (!resizableSection(header, i))
            continue;
        const int hint = header->sectionSizeHint(i);
        if (hint > header->sectionSize(i)) {
            // Only the growth is added up: a section of 60 whose title needs 80 adds 20.
            widened += hint - header->sectionSize(i);
            header->resizeSection(i, hint);
        }
    }
    // Must be stored before the call below, which reads its limit from this property.
    header->setProperty(kWidenedBy, widened);
    giveBackPastTheEnd(header);
}

} // namespace

void ZenfaStyle::polish(QApplication* application)
{
    scaleApplicationFont(application);
    QCommonStyle::polish(application);
}

void ZenfaStyle::unpolish(QApplication* application)
{
    QCommonStyle::unpolish(application);
}

void ZenfaStyle::polish(QPalette& palette)
{
    QCommonStyle::polish(palette);
}

// Always returns false, so the watched widget still handles each event itself.
bool ZenfaStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* header = qobject_cast<QHeaderView*>(watched))
            widenNarrowSections(header);
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            busyBars.append(bar);
            // The first bar starts the clock and the timer. Bars shown later join the running
            // clock, so they all move in step.
            if (busyBars.size() == 1) {
                clock.start();
                animationTimer = startTimer(animationPeriodMs, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::Resize:
        // A header resized before it is shown is left alone, as its sections have not been widened
        // yet; its Show event does both.
        if (auto* header = qobject_cast<QHeaderView*>(watched); header && header->isVisible())
            giveBackPastTheEnd(header);
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        if (!busyBars.isEmpty()) {
            busyBars.removeAll(QPointer<QProgressBar>());
            // Runs backwards so that removing an entry does not shift those still to be looked at.
            // There is no early exit, so a bar listed twice loses both entries.
            for (int i = busyBars.size() - 1; i >= 0; --i) {
                if (busyBars.at(i).data() == watched)
                    busyBars.removeAt(i);
            }
            if (busyBars.isEmpty())
                stopAnimation();
        }
        break;
    default:
        break;
    }
    return false;
}

void ZenfaStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == animationTimer && animationTimer != 0) {
        // Taken from the clock and not counted per tick, so late ticks skip steps and do not slow
        // the motion: 130 ms gives step 3.
        step = int(clock.elapsed() / animationPeriodMs);
        busyBars.removeAll(QPointer<QProgressBar>());
        for (const QPointer<QProgressBar>& bar : qAsConst(busyBars)) {
            // Minimum and maximum both 0 is Qt's sign for a busy bar. Bars with a real range stay
            // listed, as they may turn busy later, but are not repainted.
            if (bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
        }
        if (busyBars.isEmpty())
            stopAnimation();
    }
    event->ignore();
}

void ZenfaStyle::stopAnimation()
{
    if (animationTimer != 0)
        killTimer(animationTimer);
    // The step keeps its last value, and zero here is what isAnimating() takes as stopped.
    animationTimer = 0;
}

QIcon ZenfaStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                               const QWidget* widget) const
{
    for (const StandardIconPrefix& entry : standardIconPrefixes) {
        if (entry.pixmap != standardIcon)
            continue;
        const QString prefix = QLatin1String(entry.prefix);
        const QIcon icon = iconByPrefix(prefix, QSize(-1, -1));
        // Without a skin for the prefix the search ends and the base style supplies the icon.
        if (icon.isNull())
            break;
        // The button keeps the prefix, so that a later polish makes the icon of a new style.
        if (qobject_cast<const QAbstractButton*>(widget))
            const_cast<QWidget*>(widget)->setProperty("zenfaIcon", prefix);
        return icon;
    }
    return QCommonStyle::standardIcon(standardIcon, option, widget);
}

QPixmap ZenfaStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                                   const QWidget* widget) const
{
    return QCommonStyle::standardPixmap(standardPixmap, option, widget);
}

} // namespace Zenfa::Style
