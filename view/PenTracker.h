#pragma once
// The tablet data of the image window: the last tablet move, press and release with the time
// they came, and the default record handed to tools while a pen is in proximity. The toolkit
// sends a tablet event and then the mouse event it synthesises from it; the mouse event takes the
// tablet record only while that record is fresh, so a later mouse event never reuses old data.

#include "view/AbstractTool.h"

#include <Qt>

#include <cstdint>

namespace Zenfa::DataView {

class PenTracker {
public:
    enum Kind { Move = 0, Press = 1, Release = 2, DoubleClick = 3 };

    struct Record {
        std::uint64_t time = 0;
        // 0 empty, 1 fresh, 2 used.
        std::uint32_t state = 0;
        PenState pen;
    };

    PenTracker();

    void Store(Kind kind, std::int64_t time, const PenState& pen);
    // The record a mouse event of the kind at time gets: a fresh tablet record, the default
    // record while a pen is in proximity, or null.
    PenState* Find(Kind kind, std::int64_t time, Qt::MouseButton button, Qt::MouseButtons buttons);
    // Entering proximity sets the default record's device and pointer type; leaving clears both.
    void Proximity(bool entering, int device, int pointerType);

    const PenState& DefaultRecord() const { return defaultPen; }
    const Record& RecordOf(Kind kind) const { return records[kind]; }
    std::uint32_t PenButtons() const { return penButtons; }

private:
    Record records[3];
    std::uint32_t penButtons = 0;
    PenState defaultPen;
};

} // namespace Zenfa::DataView
