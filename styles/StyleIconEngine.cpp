/*
 * An icon engine that passes each paint, size and pixmap request to a loaded QIcon, after first
 * comparing the current style's resource folder and the interface scale with those of the last
 * load.
 */
#include "styles/StyleIconEngine.h"

#include "styles/InterfaceScaling.h"
#include "styles/StyleIcons.h"

#include <QApplication>
#include <QStyle>
#include <QVariant>

namespace Zenfa::Style {

namespace {

QString currentFolder()
{
    // QApplication::style() needs a widget application; without one the folder is empty.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

} // namespace

StyleIconEngine::StyleIconEngine(const QString& prefix, const QSize& size)
    : folder(currentFolder()), relativePrefix(prefix), loadedScale(uiScale()), requestSize(size)
{
    // Loaded in the body because requestSize is declared after loaded and is not yet set when
    // loaded is initialised.
    loaded = loadIconForEngine(relativePrefix, requestSize);
}

StyleIconEngine::~StyleIconEngine() = default;

void StyleIconEngine::reloadIfStale()
{
    const QString nowFolder = currentFolder();
    const double nowScale = uiScale();
    if (nowFolder == folder && nowScale == loadedScale)
        return;
    // Recorded whatever the load yields, so an empty icon is not retried until folder or scale
    // changes.
    folder = nowFolder;
    loadedScale = nowScale;
    loaded = loadIconForEngine(relativePrefix, requestSize);
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    reloadIfStale();
    loaded.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    reloadIfStale();
    return loaded.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    reloadIfStale();
    return loaded.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    // The copy takes over the loaded icon with its folder and scale, so cloning loads nothing.
    return new StyleIconEngine(*this);
}

} // namespace Zenfa::Style
