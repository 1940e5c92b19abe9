/*
 * Matches mouse events to stored tablet data by kind and age. Store overwrites the record of its
 * kind and makes it fresh; Find marks it used, or falls back on older data or the default pen.
 * Find returns pointers into the tracker itself, so a later Store or Proximity can change what
 * they show.
 */
#include "view/PenTracker.h"

namespace Zenfa::DataView {

namespace {

// A tablet record serves the mouse event the toolkit synthesises from it, which follows at once.
constexpr std::int64_t freshFor = 150;
// A double click reuses the press's record only when it comes this soon.
constexpr std::int64_t doubleClickWithin = 60;

bool storedBefore(const PenTracker::Record& r, std::int64_t time, std::int64_t limit)
{
    return time - std::int64_t(r.time) < limit;
}

} // namespace

PenTracker::PenTracker()
{
    defaultPen.z = 0;
    defaultPen.pressure = 1.0f;
    defaultPen.tangentialPressure = 0.0f;
    defaultPen.xTilt = 60;
    defaultPen.yTilt = 0;
    defaultPen.rotation = 360.0f;
}

void PenTracker::Store(Kind kind, std::int64_t time, const PenState& pen)
{
    // DoubleClick has no slot among the three records, so storing it would write past the array.
    if (kind < Move || kind > Release)
        return;
    Record& r = records[kind];
    r.time = std::uint64_t(time);
    r.state = 1;
    r.pen = pen;
}

PenState* PenTracker::Find(Kind kind, std::int64_t time, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    Record* found = nullptr;
    if (kind == DoubleClick) {
        Record& press = records[Press];
        // State 2 means that the press event has already taken this record.
        if (press.state == 2 && storedBefore(press, time, doubleClickWithin))
            found = &press;
    } else {
        Record& r = records[kind];
        if (r.state == 1 && storedBefore(r, time, freshFor)) {
            r.state = 2;
            if (kind == Press)
                penButtons |= std::uint32_t(buttons);
            else if (kind == Release)
                penButtons &= ~std::uint32_t(button);
            found = &r;
        } else if (kind == Release && (penButtons & std::uint32_t(button))) {
            // A button the pen pressed still gets pen data on a release without a fresh record:
            // the newer of press and move, with press winning a tie.
            penButtons &= ~std::uint32_t(button);
            found = records[Press].time >= records[Move].time ? &records[Press] : &records[Move];
        }
    }
    if (kind == Press || kind == Release)
        defaultPen.pointerType = found ? found->pen.pointerType : 1;
    if (found)
        return &found->pen;
    return defaultPen.device != 0 ? &defaultPen : nullptr;
}

void PenTracker::Proximity(bool entering, int device, int pointerType)
{
    defaultPen.device = entering ? device : 0;
    defaultPen.pointerType = entering ? pointerType : 0;
}

} // namespace Zenfa::DataView
