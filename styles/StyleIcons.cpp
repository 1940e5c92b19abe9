/*
 * Builds multi-state button icons, single pixmaps and cursors from image files and resources at
 * the interface scale. A relative prefix given to iconByPrefix is wrapped in a StyleIconEngine,
 * while an absolute one goes straight to iconByPrefixAbs, which picks one of three file sets and
 * fills a QIcon mode by mode. loadIconForEngine runs the same search in the installed style's
 * folder and then in fallback folders. The raster and SVG loaders at the bottom of this chain
 * report failure as a null pixmap, and the callers turn that into a substitute image, the next
 * folder or a null icon. The installed QStyle supplies the folder through its "ResourcePath"
 * property and picks the fallbacks through its object name, so both must be set before relative
 * names are looked up.
 */
#include "styles/StyleIcons.h"

#include "resources/cursors/CursorResources.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleIconEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QVariant>

#include <cmath>
#include <functional>

namespace Zenfa::Style {

namespace {

// An empty name counts as absolute, so resolveResourcePath never turns it into the bare folder,
// and iconByPrefix hands it to iconByPrefixAbs, which answers with a null icon.
bool isAbsoluteName(const QString& name)
{
    if (name.isEmpty())
        return true;
    const QChar first = name.at(0);
    if (first == QLatin1Char('$') || first == QLatin1Char('/') || first == QLatin1Char(':') ||
        first == QLatin1Char('\\'))
        return true;
    return name.size() >= 2 && first.isLetter() && name.at(1) == QLatin1Char(':');
}

// Sides of a scaled pixmap: truncated products, and a null size for anything that is not a
// positive size a pixmap can have (a NaN or huge scale among them).
QSize scaledSize(const QSize& size, double scale)
{
    // Truncation, not rounding: 15 x 15 at 1.25 is 18.75 and becomes 18 x 18, and 1 x 1 at 0.5
    // becomes 0 and is rejected below.
    const double w = std::trunc(size.width() * scale);
    const double h = std::trunc(size.height() * scale);
    // The negated form is what catches NaN, since every comparison with NaN is false. The test has
    // to come before the casts, because converting an out-of-range double to int is undefined.
    if (!(w >= 1.0 && h >= 1.0 && w <= 32767.0 && h <= 32767.0))
        return QSize();
    return QSize(int(w), int(h));
}

bool fileExists(const QString& file)
{
    return QFileInfo::exists(file);
}

// One icon under construction; the pixmaps added so far are kept for the replacements.
class StateIconBuilder {
public:
    void add(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
    {
        // A null pixmap leaves its mode unregistered, and QIcon then finds a substitute itself
        // when asked for that mode.
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, mode, state);
    }
    QIcon icon;
};

// Needs a loaded normal image. The substitutes chain, so hover must be settled before clicked:
// with just P.png and P-hover.png present, the clicked state shows the hover image. A missing
// disabled image is left to QIcon.
QIcon plainPngSet(const QString& prefix, const QSize& size, double s, const QPixmap& normal)
{
    StateIconBuilder b;
    QPixmap hover = loadRasterPixmap(prefix + QStringLiteral("-hover.png"), size, s);
    if (hover.isNull())
        hover = normal;
    QPixmap clicked = loadRasterPixmap(prefix + QStringLiteral("-clicked.png"), size, s);
    if (clicked.isNull())
        clicked = hover;
    const QPixmap disabled = loadRasterPixmap(prefix + QStringLiteral("-disabled.png"), size, s);
    b.add(normal, QIcon::Normal, QIcon::Off);
    b.add(hover, QIcon::Active, QIcon::Off);
    b.add(clicked, QIcon::Active, QIcon::On);
    b.add(disabled, QIcon::Disabled, QIcon::Off);
    return b.icon;
}

// Reads one image of a set by file name; a null pixmap when it is missing or does not load.
using StateLoader = std::function<QPixmap(const QString& file)>;

// One row of a set, the normal (Off) or checked (On) images: stem + ext is the row's first image,
// already loaded; "-hovered", "-clicked" and "-disabled" follow, a missing one replaced by its
// neighbour (a missing disabled image is the first at a quarter opacity when fade is true, else
// left out). Returns the clicked image, which an unchecked-only set also shows as Active, On.
QPixmap addStateRow(StateIconBuilder& b, const StateLoader& load, const QString& stem, const QString& ext,
                    const QPixmap& first, QIcon::State state, bool fade)
{
    QPixmap hovered = load(stem + QStringLiteral("-hovered") + ext);
    if (hovered.isNull())
        hovered = first;
    QPixmap clicked = load(stem + QStringLiteral("-clicked") + ext);
    if (clicked.isNull())
        clicked = hovered;
    QPixmap disabled = load(stem + QStringLiteral("-disabled") + ext);
    if (disabled.isNull() && fade)
        disabled = translucentPixmap(first, 0.25);
    b.add(first, QIcon::Normal, state);
    b.add(hovered, QIcon::Active, state);
    b.add(clicked, QIcon::Selected, state);
    b.add(disabled, QIcon::Disabled, state);
    return clicked;
}

// The SVG and normal PNG sets: the normal row, then the checked row when its first image exists.
// One renderer serves every SVG file of a set, each load replacing the previous document.
QIcon rowSet(const QString& prefix, const QSize& size, double s, bool warn, bool svg)
{
    const QString ext = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    const char* const failure =
        svg ? "Style::iconByPrefixAbsSvg('%s') is failed\n" : "Style::iconByPrefixAbs('%s') is failed\n";
    QSvgRenderer renderer;
    // Captures the renderer and the arguments by reference, so the loader must not outlive this
    // call.
    const StateLoader load = [&](const QString& file) {
        if (!svg)
            return loadRasterPixmap(file, size, s);
        // Absent state images are ordinary, so existence is tested first and the renderer is not
        // asked to open a file that is not there.
        if (!fileExists(file) || !renderer.load(file))
            return QPixmap();
        return renderSvgPixmap(renderer, size, s);
    };

    const QString normalFile = prefix + QStringLiteral("-normal") + ext;
    const QPixmap normal = load(normalFile);
    // The normal image decides the whole set: without it no other state is tried and the icon is
    // null.
    if (normal.isNull()) {
        if (warn)
            qWarning(failure, qUtf8Printable(normalFile));
        return QIcon();
    }
    StateIconBuilder b;
    // fade is passed as svg, so a PNG set without a disabled image registers none, while an SVG
    // set gets the faded copy.
    const QPixmap clicked =
        addStateRow(b, load, prefix + QStringLiteral("-normal"), ext, normal, QIcon::Off, svg);

    const QString checkedFile = prefix + QStringLiteral("-checked") + ext;
    const QPixmap checked = svg && !fileExists(checkedFile) ? QPixmap() : load(checkedFile);
    if (checked.isNull()) {
        // Without a checked row, a checked button under the pointer shows the clicked image. With
        // one, Active and On belong to the checked row's hovered image instead.
        b.add(clicked, QIcon::Active, QIcon::On);
        // Only an SVG that exists but does not load decides the checked row with a message.
        if (svg && warn && fileExists(checkedFile))
            qWarning(failure, qUtf8Printable(checkedFile));
        return b.icon;
    }
    addStateRow(b, load, prefix + QStringLiteral("-checked"), ext, checked, QIcon::On, svg);
    return b.icon;
}

QString installedStyleName()
{
    // QApplication::style() needs a widget application; the cast also fails for a null instance or
    // a plain QGuiApplication, giving an empty name.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

} // namespace

QString resolveResourcePath(const QString& name)
{
    if (isAbsoluteName(name))
        return name;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return name;
    const QStyle* style = QApplication::style();
    if (!style)
        return name;
    // The two parts are joined without a separator, so "ResourcePath" must end in a slash:
    // ":/OldStyle/" and "close" give ":/OldStyle/close". A style without the property yields an
    // empty string and the name comes back as it was.
    return style->property("ResourcePath").toString() + name;
}

QPixmap appIconPixmap(int width, bool applyScale)
{
    if (applyScale) {
        // The range is checked on the double before the cast, which also stops NaN. Width 15 at
        // scale 1.5 is 22.5 and rounds to 23.
        const double wanted = std::round(width * uiScale());
        if (!(wanted > 0.0 && wanted < 65536.0))
            return QPixmap();
        width = static_cast<int>(wanted);
    }
    if (width <= 0)
        return QPixmap();

    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QPixmap();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return QPixmap();
    for (const QSize& size : sizes) {
        if (size.width() == width)
            return icon.pixmap(size);
    }
    // Takes the first wider size in the icon's own order, so the result depends on that order.
    // With 16, 32 and 48 available, a width of 24 is reduced from 32.
    for (const QSize& size : sizes) {
        if (size.width() > width)
            return icon.pixmap(size).scaledToWidth(width, Qt::SmoothTransformation);
    }
    return icon.pixmap(sizes.first()).scaledToWidth(width, Qt::SmoothTransformation);
}

QIcon iconByPrefix(const QString& prefix, const QSize& size)
{
    if (isAbsoluteName(prefix))
        return iconByPrefixAbs(prefix, size, true);
    // The unique_ptr owns the engine until it is known to have an icon; release then passes
    // ownership to the QIcon. A failed lookup frees the engine and returns a plainly null icon.
    auto engine = std::make_unique<StyleIconEngine>(prefix, size);
    if (engine->icon().isNull())
        return QIcon();
    return QIcon(engine.release());
}

// The order of the tests sets the precedence: P.png wins over P-normal.svg, which wins over
// P-normal.png. The mere existence of P-normal.svg settles on SVG, so one that fails to load gives
// a null icon without trying the PNG. The scale is read once, so all images of a set share it.
QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn)
{
    if (prefix.isEmpty())
        return QIcon();
    const double s = uiScale();
    const QPixmap plain = loadRasterPixmap(prefix + QStringLiteral(".png"), size, s);
    if (!plain.isNull())
        return plainPngSet(prefix, size, s, plain);
    return rowSet(prefix, size, s, warn, fileExists(prefix + QStringLiteral("-normal.svg")));
}

QIcon loadIconForEngine(const QString& prefix, const QSize& size)
{
    // The single attempts run with warn off, because a miss in one folder is expected; one message
    // follows when all have failed.
    QIcon icon = iconByPrefixAbs(resolveResourcePath(prefix), size, false);
    if (icon.isNull()) {
        // Each list ends in nullptr, which stops the loop below. Under MidStyle a missing "close"
        // is tried as ":/Styles/DarkStyle/close" and then ":/Styles/ZenfaStyle/close".
        static const char* const afterModernGray[] = {":/Styles/DarkStyle/", ":/Styles/MidStyle/",
                                                      ":/Styles/ZenfaStyle/", nullptr};
        static const char* const afterMidStyle[] = {":/Styles/DarkStyle/", ":/Styles/ZenfaStyle/", nullptr};
        static const char* const afterOthers[] = {":/Styles/ZenfaStyle/", nullptr};
        static const char* const none[] = {nullptr};
        const QString name = installedStyleName();
        // Any name not listed, including the empty one without a widget application, falls back to
        // the ZenfaStyle folder alone.
        const char* const* folders = afterOthers;
        if (name == QLatin1String("ModernGray"))
            folders = afterModernGray;
        else if (name == QLatin1String("MidStyle"))
            folders = afterMidStyle;
        else if (name == QLatin1String("ZenfaStyle"))
            folders = none;
        for (; icon.isNull() && *folders; ++folders)
            icon = iconByPrefixAbs(QLatin1String(*folders) + prefix, size, false);
    }
    if (icon.isNull())
        qWarning("Style::loadIconForEngine('%s') is failed\n", qUtf8Printable(prefix));
    return icon;
}

QPixmap loadRasterPixmap(const QString& file, const QSize& size, double scale)
{
    QPixmap pixmap(file);
    if (scale == 1.0 || pixmap.isNull())
        return pixmap;
    if (size.width() < 1 || size.height() < 1) {
        const QSize target = scaledSize(pixmap.size(), scale);
        if (!target.isValid())
            return QPixmap();
        // Only the truncated height is used, and the width follows from the aspect ratio: 100 x 15
        // at 1.25 has height 18 and becomes 120 wide, not 125.
        return pixmap.scaledToHeight(target.height(), Qt::SmoothTransformation);
    }
    const QSize target = scaledSize(size, scale);
    if (!target.isValid())
        return QPixmap();
    return pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale)
{
    const QSize base = size.width() >= 1 && size.height() >= 1 ? size : renderer.defaultSize();
    const QSize target = scaledSize(base, scale);
    if (!target.isValid())
        return QPixmap();
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

QPixmap translucentPixmap(const QPixmap& pixmap, double opacity)
{
    // pixmap must not be null, since a painter cannot open on an empty image. Opacity multiplies
    // the alpha already there, so at 0.25 an alpha of 200 becomes 50.
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, pixmap);
    }
    return QPixmap::fromImage(image);
}

bool loadScaledPixmap(QPixmap& out, const QString& file, bool)
{
    if (file.endsWith(QLatin1String("svg"))) {
        QSvgRenderer renderer;
        if (!renderer.load(file))
            return false;
        out = renderSvgPixmap(renderer, QSize(), uiScale());
    } else {
        out = loadRasterPixmap(file, QSize(), uiScale());
    }
    return !out.isNull();
}

bool loadSizedPixmap(QPixmap& out, const QString& file, const QSize& size, bool)
{
    if (file.endsWith(QLatin1String("svg"))) {
        QSvgRenderer renderer;
        if (!renderer.load(file))
            return false;
        // Scale 1.0 makes size the final pixel size; the interface scale is not applied here.
        out = renderSvgPixmap(renderer, size, 1.0);
    } else {
        out = QPixmap(file);
    }
    return !out.isNull();
}

QCursor cursorFromResource(const char* name, int hotX, int hotY, const QSize& size)
{
    // The ":/cursors/" files can be read only once their resources are registered, so this comes
    // before any load.
    registerCursorResources();
    const QString file = QStringLiteral(":/cursors/") + QString::fromUtf8(name ? name : "");
    QPixmap pixmap;
    // Negative and zero differ: QSize() is (-1, -1) and gives the interface scale, while QSize(0,
    // 0) takes the other branch and renders an SVG at its unscaled default size.
    if (size.width() < 0 || size.height() < 0)
        loadScaledPixmap(pixmap, file, false);
    else
        loadSizedPixmap(pixmap, file, size, false);
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, hotX, hotY);
}

void setShape(QObject* object, const char* shape)
{
    if (!object)
        return;
    object->setProperty("zenfaShape", QString::fromUtf8(shape ? shape : ""));
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // actualSize never exceeds the size asked for, so 512 is just an upper bound: an icon
        // whose largest image is 24 x 24 gets an icon size of 24 x 24. The icon must already be
        // set when this runs.
        if (!button->icon().isNull())
            button->setIconSize(button->icon().actualSize(QSize(512, 512)));
    }
}

void setShapeIcon(QAbstractButton* button, const char* iconPrefix, const char* shape, const QSize& size)
{
    if (!button)
        return;
    const QString prefix = QString::fromUtf8(iconPrefix ? iconPrefix : "");
    button->setProperty("zenfaShape", QString::fromUtf8(shape ? shape : ""));
    button->setProperty("zenfaIcon", prefix);
    button->setProperty("zenfaIconSize", size);
    // A null or empty prefix gives a null icon, which clears the one the button had. The button's
    // icon size is not touched; a later setShape call fits it to the new icon.
    button->setIcon(iconByPrefix(prefix, size));
}

} // namespace Zenfa::Style
