/*
 * Edits a colour through one set of slider rows that is relabelled and given new ranges for grey,
 * RGB, CMYK or Lab. Colours coming in are converted to the shown space and turned into whole
 * slider numbers; a finalized slider value goes the other way, rebuilding the colour from the rows
 * in use and emitting it. The constant tables drive both directions, so displayedValue and
 * componentOf have to remain inverses. The space must be set before a colour is shown, because it
 * decides which rows are filled.
 */
#include "widgets/ColorSpaceSliders.h"

#include "application/ZenfaApplication.h"
#include "widgets/ColorSet.h"
#include "widgets/ColorSliderNew.h"
#include "widgets/SliderAndSpinBox.h"

#include <QCoreApplication>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

namespace {

// How one row shows one component of the colour (a value in 0..1).
struct RowLook {
    const char* label;
    Qt::GlobalColor from;
    Qt::GlobalColor to;
    int minimum;
    int maximum;
    double scale; // displayed = round(component x scale) - offset
    // Taken off after rounding and added back before dividing; it lets a component in 0..1 appear
    // as a signed number.
    int offset;
};

constexpr RowLook kGrey = {"L", Qt::black, Qt::white, 0, 100, 100.0, 0};
constexpr RowLook kRgb[3] = {{"R", Qt::black, Qt::red, 0, 255, 255.0, 0},
                             {"G", Qt::black, Qt::green, 0, 255, 255.0, 0},
                             {"B", Qt::black, Qt::blue, 0, 255, 255.0, 0}};
constexpr RowLook kCmyk[4] = {{"C", Qt::white, Qt::cyan, 0, 100, 100.0, 0},
                              {"M", Qt::white, Qt::magenta, 0, 100, 100.0, 0},
                              {"Y", Qt::white, Qt::yellow, 0, 100, 100.0, 0},
                              {"K", Qt::white, Qt::black, 0, 100, 100.0, 0}};
// For a and b, a component of 0.5 gives 127.5, rounds to 128 and shows as 0; 0 shows as -128 and 1
// as 127.
constexpr RowLook kLab[3] = {{"L", Qt::black, Qt::white, 0, 100, 100.0, 0},
                             {"a", Qt::green, Qt::magenta, -128, 127, 255.0, 128},
                             {"b", Qt::blue, Qt::yellow, -128, 127, 255.0, 128}};

// The rows a space uses: the looks and the index of the first row.
struct SpaceRows {
    const RowLook* looks;
    int count;
    int first;
};

SpaceRows rowsOf(int space)
{
    switch (space) {
    case ColorExchange::KindPlain:
    case ColorExchange::KindGray:
        // Grey uses the second row, index 1, and the plain kind shares it.
        return {&kGrey, 1, 1};
    case ColorExchange::KindRGB:
        return {kRgb, 3, 0};
    case ColorExchange::KindCMYK:
        return {kCmyk, 4, 0};
    case ColorExchange::KindLab:
        return {kLab, 3, 0};
    default:
        return {nullptr, 0, 0};
    }
}

// Each listed space has bits of its own, and their number decides the spacers in SetColorSpace:
// 0x1E0 has four.
uint32_t channelsOf(int space)
{
    switch (space) {
    case ColorExchange::KindGray:
        return 0x2;
    case ColorExchange::KindRGB:
        return 0x1C;
    case ColorExchange::KindCMYK:
        return 0x1E0;
    case ColorExchange::KindLab:
        return 0xE00;
    case ColorExchange::KindIndexed:
        return 0x1000;
    default:
        return 0;
    }
}

int channelCount(uint32_t channels)
{
    int n = 0;
    // Each pass clears the lowest set bit: 0x1C, 0x18, 0x10, 0 makes 3.
    for (; channels; channels &= channels - 1)
        ++n;
    return n;
}

// Halves away from zero; NaN gives 0 and values beyond the int range the nearer limit.
int displayedValue(float component, const RowLook& look)
{
    const double x = double(component) * look.scale;
    if (std::isnan(x))
        return -look.offset;
    // Half the int range leaves room to subtract the offset without overflow.
    const double rounded = std::clamp(std::round(x), double(INT_MIN / 2), double(INT_MAX / 2));
    return int(rounded) - look.offset;
}

float componentOf(int value, const RowLook& look)
{
    return float((double(value) + look.offset) / look.scale);
}

} // namespace

ColorSpaceSliders::ColorSpaceSliders(QWidget* parent) : QWidget(parent), layout(new QVBoxLayout(this))
{
    for (auto& row : sliders) {
        row = new SliderAndSpinBox(this);
        layout->addWidget(row);
    }

    ColorExchange initial;
    {
        // The pointer is held only for the copy; if nobody else shares the set, it is destroyed at
        // the end of this block.
        const std::shared_ptr<ColorSet> set = ColorSet::instance();
        initial = set->foreground();
    }
    int initialSpace = int(initial.kind());
    if (initial.kind() == ColorExchange::KindPlain) {
        if (initial.channel() == 0) {
            initial = ColorExchange(QColor(Qt::white));
            initialSpace = ColorExchange::KindRGB;
        } else {
            initialSpace = ColorExchange::KindGray;
        }
    }
    SetColorSpace(initialSpace);
    onColorChanged(initial);

    // Connected only after the first values are in place, so filling the rows here emits no
    // colorChanged.
    for (SliderAndSpinBox* row : sliders)
        connect(row->Slider(), &ColorSliderNew::finalizedValue, this,
                &ColorSpaceSliders::onSliderAndSpinBoxChanged);
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &ColorSpaceSliders::Retranslate);
    Retranslate();
}

ColorExchange ColorSpaceSliders::inSpace(const ColorExchange& c) const
{
    // A colour already in the space is returned as it is, sparing it a conversion.
    if (int(c.kind()) == space)
        return c;
    ColorExchange converted{uint32_t(space)};
    c.convertTo(converted);
    return converted;
}

void ColorSpaceSliders::SetColorSpace(int newSpace)
{
    space = newSpace;
    channels = channelsOf(newSpace);

    for (QSpacerItem* spacer : spacers) {
        // removeItem hands the spacer back without deleting it, so it is deleted here. Old spacers
        // must go first, as the insert positions below count on a layout holding only rows.
        layout->removeItem(spacer);
        delete spacer;
    }
    spacers.clear();

    for (SliderAndSpinBox* row : sliders) {
        row->blockSignals(true);
        row->hide();
    }

    const int n = channelCount(channels);
    // One spacer before each used row and one after the last. Inserting at 0, 2, 4, 6 turns R0 R1
    // R2 into S R0 S R1 S R2 S.
    const int spacerCount = n == 3 ? 4 : n == 4 ? 5 : 0;
    for (int i = 0; i < spacerCount; ++i) {
        auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layout->insertSpacerItem(2 * i, spacer);
        spacers.push_back(spacer);
    }

    const SpaceRows used = rowsOf(newSpace);
    if (used.count > 0) {
        // Indexed and unknown spaces have no rows: they keep the row count and the colour.
        const ColorExchange c = inSpace(current);
        for (int i = 0; i < used.count; ++i) {
            const RowLook& look = used.looks[i];
            SliderAndSpinBox* row = sliders[size_t(used.first + i)];
            row->SetText(QString::fromLatin1(look.label));
            row->SetColors(QColor(look.from), QColor(look.to));
            row->SetRange(look.minimum, look.maximum);
            row->SetValue(displayedValue(c.component(i), look));
            row->show();
        }
        rows = used.count;
    }

    for (SliderAndSpinBox* row : sliders)
        row->blockSignals(false);
}

void ColorSpaceSliders::showComponents(const ColorExchange& c)
{
    const SpaceRows used = rowsOf(space);
    for (int i = 0; i < used.count; ++i) {
        SliderAndSpinBox* row = sliders[size_t(used.first + i)];
        // The earlier state is put back afterwards, so a row the caller had already blocked stays
        // blocked.
        const bool blocked = row->blockSignals(true);
        row->SetValue(displayedValue(c.component(i), used.looks[i]));
        row->blockSignals(blocked);
    }
}

void ColorSpaceSliders::setColor(ColorExchange color)
{
    // Stored in its own space and converted only for display, so switching spaces back and forth
    // without moving a slider loses nothing.
    current = color;
    onColorChanged(current);
}

void ColorSpaceSliders::onColorChanged(ColorExchange color)
{
    if (rowsOf(space).count == 0)
        return;
    showComponents(inSpace(color));
}

void ColorSpaceSliders::onSliderAndSpinBoxChanged(int)
{
    if (space < int(ColorExchange::KindGray) || space > int(ColorExchange::KindLab))
        return;
    ColorExchange c = inSpace(current);
    const SpaceRows used = rowsOf(space);
    // Every used row is read, not just the moved one, so the other components also take slider
    // steps: a red of 0.5 shown as 128 becomes 128/255.
    for (int i = 0; i < used.count; ++i)
        c.setComponent(i, componentOf(sliders[size_t(used.first + i)]->Value(), used.looks[i]));
    current = c;
    // The colour is stored either way, but one equal to the last emitted is not sent again.
    if (!c.isEqual(lastEmitted, true)) {
        lastEmitted = c;
        emit colorChanged(c);
    }
}

// Without an application the space is RGB. The clamp matters because plain narrowing would
// typically turn 4294967298 into 2, a number that may name a space.
void ColorSpaceSliders::SetSlidersAccordingColorSpace()
{
    int stored = ColorExchange::KindRGB;
    if (ZenfaApplication* app = zenfaApp()) {
        bool ok = false;
        const qlonglong value =
            app->settings(QString()).value(QStringLiteral("colorSpaceForPopup"), 2).toLongLong(&ok);
        // Values that are no number, or beyond the int range, name no space: no rows.
        stored = !ok ? -1 : int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
    }
    setContextMenuPolicy(stored == ColorExchange::KindGray ? Qt::NoContextMenu : Qt::CustomContextMenu);
    SetColorSpace(stored);
}

void ColorSpaceSliders::Retranslate()
{
    const QString tip = QCoreApplication::translate("ColorComponentClass", "ColorComponent_Sliders_HINT");
    // Hidden rows get the tip too, so they have it when another space shows them.
    for (SliderAndSpinBox* row : sliders)
        row->setStatusTip(tip);
}

} // namespace Zenfa::GUI
