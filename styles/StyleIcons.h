#pragma once
// Style resources by name. Icons are named by a prefix, resolved against the installed style's
// resource folder; the images of a button's states are found by fixed suffixes:
//   plain PNG:  P.png, P-hover.png, P-clicked.png, P-disabled.png
//   SVG:        P-normal.svg with -normal-hovered, -normal-clicked, -normal-disabled, -checked,
//               -checked-hovered, -checked-clicked, -checked-disabled
//   normal PNG: the same names as the SVG set, ending in .png
// A missing state image is replaced by its neighbour (hovered by normal, clicked by hovered,
// checked-hovered by checked, ...); a missing SVG disabled image is its state's image at a quarter
// opacity. Everything is scaled by the interface scale. Main thread only.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QAbstractButton;
class QObject;
class QSvgRenderer;

namespace Zenfa::Style {

// Names that are empty or begin with '$', '/', ':' or '\', and drive paths ("C:..."), stay as
// they are; any other name gets the application style's "ResourcePath" put in front.
QString resolveResourcePath(const QString& name);
// The application icon width pixels wide (times uiScale, rounded, when applyScale is true), from
// the icon's image of that width, else scaled from the first wider image, else from the first.
// A null pixmap when the application has no icon.
QPixmap appIconPixmap(int width, bool applyScale);

// The state icon of a prefix at a request size in unscaled pixels (a side below 1: the images'
// own size). A relative prefix gives an icon that follows a change of style or scale by itself;
// a null icon when no folder has it.
QIcon iconByPrefix(const QString& prefix, const QSize& size);
// The state icon of an absolute prefix, scaled by uiScale; warn logs the images that decide a set
// and fail to load.
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn);
// iconByPrefixAbs in the installed style's folder, then in the folders its look falls back to.
QIcon loadIconForEngine(const QString& prefix, const QSize& size);

// A raster file scaled by scale: at exactly 1.0 its own size whatever size says; else to
// size x scale, or keeping its aspect ratio to its own height x scale when a side of size is
// below 1. Products are truncated.
QPixmap loadRasterPixmap(const QString& file, const QSize& size, double scale);
// The renderer's picture at size x scale (its default size when a side of size is below 1), on
// transparent ground, antialiased.
QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale);
// The pixmap drawn at opacity on transparent ground.
QPixmap translucentPixmap(const QPixmap& pixmap, double opacity);
// A file at its own size times uiScale (names ending in "svg" rendered, others read and scaled);
// true when out is not null. An SVG that does not load leaves out unchanged. The last argument
// has no effect.
bool loadScaledPixmap(QPixmap& out, const QString& file, bool unused);
// An SVG rendered at size, a raster file at its own size; true when out is not null.
bool loadSizedPixmap(QPixmap& out, const QString& file, const QSize& size, bool unused);

// A cursor from ":/cursors/<name>": scaled by the interface scale when a side of size is
// negative, else at size; the hot spot (-1, -1) is the middle. The arrow cursor when the file does
// not load.
QCursor cursorFromResource(const char* name, int hotX, int hotY, const QSize& size);

// Sets the widget's "zenfaShape"; a button with an icon shows it at its own size (up to 512).
void setShape(QObject* object, const char* shape);
// Sets "zenfaShape", "zenfaIcon" and "zenfaIconSize", and the button's icon for the prefix.
void setShapeIcon(QAbstractButton* button, const char* iconPrefix, const char* shape, const QSize& size);

} // namespace Zenfa::Style
