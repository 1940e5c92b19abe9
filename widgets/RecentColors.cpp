/*
 * Keeps a row of colour swatches in most-recent-first order and stores it in the settings. The
 * constructor builds the swatches inside a black frame, whose resize events come back through
 * eventFilter to fix the strip's size. PushColor moves colours along the existing swatches instead
 * of creating new ones, and Save and Load walk the same leading part of the row. That part is
 * counted by used, which takes in swatches emptied in between and stays within capacity().
 */
#include "widgets/RecentColors.h"

#include "frame/SettingsGroup.h"
#include "imagebridge/ImageBridge.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "widgets/ColorWidget.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

namespace {

const QString kGroup = QStringLiteral("Gradient/RecentColors");

// The group at path of the store that another group belongs to.
class StoreGroup : public Zenfa::SettingsGroupRW {
public:
    // The probe exists only to reach the backend of the store member lives in. The group returned
    // is built from that backend and path alone.
    static Zenfa::SettingsGroupRW at(const Zenfa::SettingsGroupRO& member, const QString& path)
    {
        const StoreGroup probe(member);
        return Zenfa::SettingsGroupRW(probe.backend, path);
    }

private:
    explicit StoreGroup(const Zenfa::SettingsGroupRO& member) : Zenfa::SettingsGroupRW(member, QString()) {}
};

void paintWindow(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

RecentColors::RecentColors(QWidget* parent, int capacity) : QWidget(parent)
{
    auto* outer = new QHBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCursor(Zenfa::DataStorage::loadCursor("EyeDrop_32x32.png", 2, 15));

    frame = new QWidget(this);
    // This is the size that eventFilter computes for nine swatches of 15 by 15: (15 + 1) * 9 + 1 =
    // 145 wide and 15 + 2 = 17 high.
    frame->setMaximumSize(145, 17);
    auto* inner = new QHBoxLayout(frame);
    inner->setSpacing(1);
    inner->setContentsMargins(1, 1, 1, 1);
    paintWindow(frame, Qt::black);
    outer->addWidget(frame);

    ColorFrameStyle look;
    look.frameColor = Zenfa::Style::customColor(Zenfa::Style::ColorComponent1, QColor());
    look.frameWidth = 0;
    look.cornerRadius = 0;
    look.bevel = false;
    look.innerGap = false;
    for (int i = 1; i <= std::max(capacity, 0); ++i) {
        auto* swatch = new ColorWidget(this);
        paintWindow(swatch, QColor(180, 180, 180));
        swatch->SetFrameStyle(look);
        swatch->id = i;
        swatch->clickMode = 2;
        swatch->setFixedSize(15, 15);
        swatches.push_back(swatch);
        inner->addWidget(swatch);
        connect(swatch, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
    }
    frame->installEventFilter(this);
    setLayout(outer);
}

// Caps the frame at one pixel of border and one pixel between swatches, measured on the first
// swatch because all share one size. Returning true ends the handling of the resize, so the
// frame's own handler does not run.
bool RecentColors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != frame || event->type() != QEvent::Resize)
        return false;
    const QSize swatchSize = swatches.empty() ? QSize(0, 0) : swatches.front()->size();
    frame->setMaximumHeight(swatchSize.height() + 2);
    frame->setMaximumWidth((swatchSize.width() + 1) * capacity() + 1);
    frame->layout()->setContentsMargins(1, 1, 1, 1);
    frame->layout()->setSpacing(1);
    return true;
}

// The slot k is where the shift to the right stops: the first empty or equal swatch, else the next
// unused one, else the last. With A, B, C in use, pushing C gives k = 2 and leaves C, A, B;
// pushing D gives k = 3 and leaves D, A, B, C.
void RecentColors::PushColor(ColorExchange color)
{
    const int n = capacity();
    if (n == 0)
        return;
    if (used > 0 && swatches[0]->color() == color)
        return;
    int k = 0;
    if (used > 0) {
        k = std::min(n - 1, used);
        for (int i = 0; i < used; ++i) {
            if (swatches[size_t(i)]->isEmpty() || swatches[size_t(i)]->color() == color) {
                k = i;
                break;
            }
        }
    }
    // Runs from the back so that each colour is copied on before its swatch is overwritten.
    for (int j = k; j >= 1; --j) {
        if (!swatches[size_t(j - 1)]->isEmpty())
            swatches[size_t(j)]->setColor(swatches[size_t(j - 1)]->color());
    }
    swatches[0]->setColor(color);
    // Only a push into a swatch not yet in use lengthens the list. In a full strip of nine, k is
    // at most 8, so the oldest colour drops out and used stays 9.
    if (k == used)
        used = std::min(k + 1, n);
}

void RecentColors::Save(const Zenfa::SettingsGroupRO& group) const
{
    Zenfa::SettingsGroupRW list = StoreGroup::at(group, kGroup);
    list.setValue(QStringLiteral("Count"), used);
    // Emptied swatches are written too, with their flag alone, so that the others keep their
    // positions after Load.
    for (int i = 0; i < used; ++i) {
        Zenfa::SettingsGroupRW point(list, QStringLiteral("Point_%1").arg(i));
        const ColorWidget* swatch = swatches[size_t(i)];
        point.setValue(QStringLiteral("Empty"), swatch->isEmpty());
        if (!swatch->isEmpty())
            swatch->color().save(point, "Color");
    }
}

// The count is clamped while still 64 bits wide, before it is narrowed to int: a stored 12 in a
// strip of nine reads as 9.
void RecentColors::Load(const Zenfa::SettingsGroupRO& group)
{
    const Zenfa::SettingsGroupRW list = StoreGroup::at(group, kGroup);
    bool ok = false;
    const qlonglong stored = list.value(QStringLiteral("Count"), 0).toLongLong(&ok);
    // A count that is no number or negative reads as an empty list, so pushes are saved again.
    used = ok ? int(std::clamp<qlonglong>(stored, 0, capacity())) : 0;
    for (int i = 0; i < used; ++i) {
        const Zenfa::SettingsGroupRO point(list, QStringLiteral("Point_%1").arg(i));
        if (point.value(QStringLiteral("Empty"), false).toBool())
            swatches[size_t(i)]->clearColor();
        else
            swatches[size_t(i)]->setColor(
                ColorExchange::load(point, "Color", ColorExchange(ColorExchange::KindRGB)));
    }
}

} // namespace Zenfa::GUI
