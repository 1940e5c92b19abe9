/*
 * Keeps the chosen colour, shows it as a swatch and announces changes. Clicks, double clicks or
 * code lead to showDialog, which calls the shared hook; its answer returns through onColorSelected
 * to setColor, where the swatch is updated and valueChanged emitted. The chosen colour and the
 * displayed one are kept separately, since the display is converted for the screen and ignores
 * fully transparent choices. A timer advances the dash phase, and paintEvent hands everything to
 * the style.
 */
#include "widgets/colorButton.h"

#include "pixels/ColorExchange.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleElements.h"
#include "widgets/ScreenColor.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace Zenfa::GUI {

ColorDialogHook colorButton::colorDialogHook = runDefaultColorDialog;

namespace {

// 3 x 3 squares, white where the square's column and row have the same parity.
QPixmap checkerboard()
{
    QImage image(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, (x / 3) % 2 == (y / 3) % 2 ? 0xFFFFFFFF : 0xFFCCCCCC);
    return QPixmap::fromImage(image);
}

} // namespace

colorButton::colorButton(QWidget* parent) : QToolButton(parent)
{
    currentColor = Zenfa::Style::customColor(Zenfa::Style::ColorButton1, QColor(192, 220, 192));
    shownColor = screenColor(currentColor, this);
    // openMode starts as OpenNever, so this call is not skipped as unchanged and really makes the
    // click connection.
    setClickMode(OpenOnClick);
    checker = checkerboard();
    antsPen.setDashPattern({3, 3});
    animationTimer.setInterval(100);
    connect(&animationTimer, &QTimer::timeout, this, &colorButton::updateAnimate);
}

void colorButton::setColor(const QColor& color)
{
    // An equal colour ends here without a signal, which stops two controls that set each other
    // from looping.
    if (color == currentColor)
        return;
    currentColor = color;
    // A fully transparent colour has nothing to show: the swatch keeps the last visible colour.
    if (color.alpha() != 0)
        shownColor = screenColor(color, this);
    update();
    emit valueChanged(int(color.rgba()));
}

void colorButton::setColor(int rgba)
{
    // The value is read as 0xAARRGGBB. Without alphaOption the alpha byte is forced to 255:
    // 0x00FF8000 becomes 0xFFFF8000, that is red 255, green 128, blue 0, opaque.
    uint32_t value = uint32_t(rgba);
    if (!alphaOption)
        value |= 0xFF000000u;
    setColor(
        QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), int(value >> 24)));
}

void colorButton::setClickMode(int mode)
{
    if (mode == openMode)
        return;
    // Only the single-click mode needs a connection; the double click is checked in its event
    // handler. The early return above keeps clicked from being connected twice.
    if (mode == OpenOnClick)
        connect(this, &QToolButton::clicked, this, &colorButton::showDialog);
    else if (openMode == OpenOnClick)
        disconnect(this, &QToolButton::clicked, this, &colorButton::showDialog);
    openMode = mode;
}

void colorButton::setAnimated(bool on)
{
    if (on == animated)
        return;
    animated = on;
    if (on)
        animationTimer.start();
    else
        animationTimer.stop();
    update();
}

void colorButton::updateAnimate()
{
    // The dash pattern is 3 on and 3 off, so a phase running from 0 to 5 covers one period and
    // wraps without a jump; at 100 ms a step that takes 600 ms.
    phase = (phase + 1) % 6;
    update();
}

void colorButton::showDialog()
{
    // The slot can also be called from code, where a disabled button would not stop it by itself.
    if (!isEnabled())
        return;
    const Zenfa::DataStorage::ColorExchange value(currentColor);
    colorDialogHook(value, this, QCoreApplication::translate("ColorDialog", "Select Color"),
                    [this](const Zenfa::DataStorage::ColorExchange& color) { onColorSelected(color); });
}

void colorButton::onColorSelected(Zenfa::DataStorage::ColorExchange color)
{
    // The dialog reports a choice without a valid colour as transparent black.
    const Zenfa::DataStorage::ColorExchange transparent{QColor(Qt::transparent)};
    if (color == transparent)
        return;
    setColor(color.toQColor());
}

void colorButton::paintEvent(QPaintEvent*)
{
    Zenfa::Style::ZenfaColorButtonOption option;
    option.initFrom(this);
    option.swatchRect = contentsRect();
    option.animating = animationTimer.isActive();
    option.squareLook = true;
    option.color = shownColor;
    option.checker = checker;
    // Alpha comes from the chosen colour, not from shownColor, which may still hold an earlier
    // visible colour.
    option.alpha = currentColor.alpha();
    option.dashPen = antsPen;
    option.dashOffset = phase;
    QPainter painter(this);
    style()->drawControl(Zenfa::Style::CE_ZenfaColorButton, &option, &painter, this);
}

void colorButton::mousePressEvent(QMouseEvent* event)
{
    if (alphaOption && (event->button() == Qt::RightButton ||
                        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier))))
        setColor(QColor(0, 0, 0, 0));
    QToolButton::mousePressEvent(event);
}

void colorButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler is not called, because it would treat the double click as another press and
    // lead to a second clicked signal.
    emit mouseDblClickEvent();
    if (openMode == OpenOnDoubleClick)
        showDialog();
}

} // namespace Zenfa::GUI
