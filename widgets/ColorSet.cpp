/*
 * Keeps the working colours in memory between one read and one write of the settings: the
 * constructor loads them and the destructor stores them. Between the two, the setters change a
 * colour and announce it with a signal, which is how the sharing widgets follow each other. A
 * colour equal to the held one ends the call without a signal, so widgets that pass changes back
 * do not loop.
 */
#include "widgets/ColorSet.h"

#include "application/ZenfaApplication.h"

#include <QColor>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

namespace {

const QString kGroup = QStringLiteral("Components/SharedColorSet");
const QString kCustomGroup = QStringLiteral("customColors");

std::weak_ptr<ColorSet>& liveSet()
{
    // Weak, so this static does not itself keep a set alive or delay its saving.
    static std::weak_ptr<ColorSet> set;
    return set;
}

constexpr uint32_t alphaByte(uint32_t argb)
{
    return argb >> 24;
}

} // namespace

std::shared_ptr<ColorSet> ColorSet::instance()
{
    // Locking yields an owning pointer, so the set cannot vanish between the test and the return.
    if (std::shared_ptr<ColorSet> set = liveSet().lock())
        return set;
    std::shared_ptr<ColorSet> set(new ColorSet);
    liveSet() = set;
    return set;
}

ColorSet::ColorSet()
    : foregroundColor(QColor(Qt::black)), backgroundColor(QColor(Qt::white)), custom(CustomCount)
{
    load();
}

ColorSet::~ColorSet()
{
    save();
}

void ColorSet::load()
{
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return;
    // Without an application the constructor's values stay: black, white and empty slots.
    const Zenfa::SettingsGroupRW group = app->settings(kGroup);
    foregroundColor = ColorExchange::load(group, "ForegroundColor", ColorExchange(QColor(Qt::black)));
    backgroundColor = ColorExchange::load(group, "BackgroundColor", ColorExchange(QColor(Qt::white)));
    const Zenfa::SettingsGroupRO stored(group, kCustomGroup);
    const ColorExchange transparent{QColor(Qt::transparent)};
    for (int n = 1; n <= CustomCount; ++n) {
        // Settings keys run from 1 to 25, vector indexes from 0 to 24.
        CustomColor& slot = custom[size_t(n - 1)];
        const QString key = QString::number(n);
        bool ok = false;
        // Text that is not an unsigned 32-bit number (negative, too large, words) reads as empty.
        const qulonglong drawed = stored.value(key + QStringLiteral("/drawed"), 0u).toULongLong(&ok);
        slot.drawed = ok && drawed <= 0xFFFFFFFFull ? uint32_t(drawed) : 0u;
        if (!slot.filled())
            continue;
        slot.name = stored.value(key + QStringLiteral("/name"), QString()).toString();
        slot.color = ColorExchange::load(stored, key.toLatin1().constData(), transparent);
    }
}

void ColorSet::save() const
{
    // The settings store belongs to the application object of one host call; a set outliving it
    // has nowhere to write.
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return;
    Zenfa::SettingsGroupRW group = app->settings(kGroup);
    foregroundColor.save(group, "ForegroundColor");
    backgroundColor.save(group, "BackgroundColor");
    Zenfa::SettingsGroupRW stored(group, kCustomGroup);
    stored.remove(QString());
    for (int n = 1; n <= CustomCount; ++n) {
        const CustomColor& slot = custom[size_t(n - 1)];
        const QString key = QString::number(n);
        if (slot.filled()) {
            slot.color.save(stored, key.toLatin1().constData());
            stored.setValue(key + QStringLiteral("/name"), slot.name);
        }
        stored.setValue(key + QStringLiteral("/drawed"), uint(slot.drawed));
    }
}

void ColorSet::setForegroundColor(ColorExchange color)
{
    if (foregroundColor.isEqual(color, true))
        return;
    foregroundColor = color;
    emit foregroundChanged(color);
}

void ColorSet::setBackgroundColor(ColorExchange color)
{
    if (backgroundColor.isEqual(color, true))
        return;
    backgroundColor = color;
    emit backgroundChanged(color);
}

void ColorSet::setCustomColor(int index, ColorExchange color)
{
    // An index outside 0..24 is ignored without a signal.
    if (index < 0 || index >= CustomCount)
        return;
    CustomColor& slot = custom[size_t(index)];
    const uint32_t shown = color.toQColor().rgba();
    // Alpha is compared first because clearing a slot resets only drawed and leaves its old colour
    // behind. Comparing colours alone would refuse to put that same colour back; here 0 against
    // 255 differs, so the slot is filled again. With equal alpha, an empty slot stays empty and an
    // equal colour changes nothing.
    if (alphaByte(shown) != alphaByte(slot.drawed)) {
        if (alphaByte(shown) == 0) {
            slot.drawed = 0;
            emit customChanged(index);
            return;
        }
    } else if (alphaByte(shown) == 0 || slot.color.isEqual(color, true)) {
        return;
    }
    slot.drawed = shown;
    slot.color = color;
    emit customChanged(index);
}

} // namespace Zenfa::GUI
