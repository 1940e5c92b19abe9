// Drives shape paths and the gradient fill with fuzzed input: point kinds (the kind invariant
// broken too), coordinates with not-a-number, infinite and huge values, combine modes and fill
// rules, then every walker and cache; and gradients of fuzzed stops and parameters into a small
// plane under a mask. Any crash, hang, sanitizer report, or a written element outside the region
// is a finding.

#include "document/GradientFill.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "frame/RectList.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "geometry/DAffineTransform.h"
#include "gradient/GradientData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

using fuzz::Reader;

// Spends one byte on the choice of source, then reads the value itself. Bytes below 160 give a
// signed 16-bit number in sixteenths, from -2048 to 2047.9375, so most points land where shapes
// can really meet.
double coordinate(Reader& r)
{
    // The last entry, 536870912.5, lies just past the 2^29 limit that shapes() puts on the bounds.
    static const double special[] = {0.0,
                                     1.0,
                                     -3.5,
                                     1e6,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     double(1 << 29) + 0.5};
    const uint8_t how = r.take<uint8_t>();
    if (how < 160)
        return double(int16_t(r.take<uint16_t>())) / 16.0;
    // The 70 bytes from 160 to 229 hit each of the ten entries seven times; 167 % 10 is 7 and
    // gives infinity.
    if (how < 230)
        return special[how % (sizeof special / sizeof special[0])];
    // Eight raw bytes can form any bit pattern, denormals and not-a-number payloads included.
    return r.take<double>();
}

// Builds a set of elements, walks each one alone, then walks the set as a whole and transforms it
// last. Results are mostly dropped; only the polyline size and the first set bounds are checked.
void shapes(Reader& r)
{
    NameMapTriple context;
    Shapes set("ShapesLayer");
    // There is at least one element, which the use of Elements[0] further down relies on.
    const int elements = 1 + r.take<uint8_t>() % 4;
    for (int i = 0; i < elements; ++i) {
        Shape_Elements::ptr_t e(new Shape_Elements);
        // Separate bits steer separate choices: 13 (binary 1101) gives combine mode 1, winding
        // fill on and a change mark at the end.
        const uint8_t flags = r.take<uint8_t>();
        e->SetCombineMode(int32_t(flags % 4));
        e->SetWindingFill(flags & 4);
        const int points = r.take<uint8_t>() % 24;
        for (int k = 0; k < points; ++k) {
            // Bytes from 220 up go round the path methods and push a point of kind 0 to 5 straight
            // into the list, so a curve point may stand alone or come first; 223 % 6 gives kind 1.
            const uint8_t op = r.take<uint8_t>();
            const double x = coordinate(r), y = coordinate(r);
            if (op < 40)
                e->MoveTo(x, y);
            else if (op < 120)
                e->LineTo(x, y);
            else if (op < 180)
                e->CubicTo(DPoint(x, y), DPoint(coordinate(r), coordinate(r)),
                           DPoint(coordinate(r), coordinate(r)));
            else if (op < 220)
                e->QuadTo(DPoint(x, y), DPoint(coordinate(r), coordinate(r)));
            else
                e->PathPoints.push_back({x, y, int32_t(op % 6)});
        }
        // The mark is left to the input, so the walkers also meet elements whose points were
        // pushed directly and never marked.
        if (flags & 8)
            e->MarkChanged(true);
        set.Elements.push_back(e);
    }
    double m[9];
    // Ordinary terms run from -16 to 15.875 in eighths; zero is among them, so singular matrices
    // occur.
    for (double& v : m)
        v = r.take<uint8_t>() < 200 ? double(int8_t(r.take<uint8_t>())) / 8.0 : coordinate(r);
    const DAffineTransform matrix(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    // Ordinary tolerances run from 0.05 to about 4.03. The other branch can pass zero, a negative
    // value or not-a-number to Flatten.
    const double tolerance = r.take<uint8_t>() < 240 ? 0.05 + r.take<uint8_t>() / 64.0 : coordinate(r);

    for (const Shape_Elements::ptr_t& e : set.Elements) {
        e->PainterPath(context);
        e->Bounds();
        std::vector<Polyline> lines;
        e->Flatten(lines, tolerance);
        // A polyline needs two points to have a segment. An element that flattens to no polylines
        // at all passes.
        for (const Polyline& line : lines)
            if (line.size() < 2)
                std::abort();
        (void)e->Length(matrix);
        (void)e->IsClosed();
    }
    // Bounds must stay within 2^29 on every side even when the points hold 1e300 or infinity. A
    // side at exactly 2^29 passes.
    const IRect bounds = set.Bounds(context);
    if (bounds.left < -(1 << 29) || bounds.right > (1 << 29) || bounds.top < -(1 << 29) ||
        bounds.bottom > (1 << 29))
        std::abort();
    set.PainterPath(context);
    QPainterPath target;
    appendTransformedPath(set.Elements[0]->PainterPath(context), target, matrix);
    // Comes after the other walkers, so they see the points as read. The bounds asked for
    // afterwards carry no range check.
    set.TransformAll(matrix);
    (void)set.Bounds(context);
}

// Fills a plane prepared with a known byte pattern, then reads each channel back and compares
// everything outside the region with that pattern.
void gradient(Reader& r)
{
    static const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    static const ChannelSet sets[] = {0x201C, 0x1C, 0x2002, 0x10000 | 0x201C};
    // The low two bits pick the type and the next two the channel set: 6 (binary 0110) gives
    // TypeFloat with 0x1C.
    const uint8_t choice = r.take<uint8_t>();
    const int type = types[choice % 4];
    const ISize size(1 + r.take<uint8_t>() % 100, 1 + r.take<uint8_t>() % 100);
    PixelPlane plane(sets[(choice >> 2) % 4], type, size, PixelPlane::ProfilePtr());
    // Marker 0x55 in every byte, then the fill; bytes outside the region must keep it.
    std::vector<unsigned char> marker(size_t(size.width) * size.height * 8, 0x55);
    // The marker buffer allows eight bytes per element, so one buffer serves every type here;
    // narrower ones use only its front. Ids without a channel give null and are skipped.
    for (uint32_t id = 1; id < 31; ++id)
        if (DataChannel* ch = plane.channelForWrite(id))
            setData(*ch, ch->rect(), marker.data(), unsigned(size.width * ch->elementSize()), 1);

    GradientData g;
    // Cleared so that zero stops really means an empty list.
    g.Points.clear();
    const int stops = r.take<uint8_t>() % 7;
    for (int i = 0; i < stops; ++i) {
        GradientPoint p;
        // One byte sets the position and, by its low bits, how wild the rest is: 3 gives position
        // 3/199 with raw opacity and raw colour floats. Stops are not sorted.
        const uint8_t how = r.take<uint8_t>();
        p.Position = how < 200 ? float(how) / 199.0f : r.take<float>();
        p.ColorEnabled = r.take<uint8_t>() & 1;
        p.OpacityEnabled = r.take<uint8_t>() & 1;
        p.Opacity = how & 1 ? int32_t(r.take<uint32_t>()) : r.take<uint8_t>() % 101;
        for (int k = 0; k < 4; ++k)
            p.Color.setComponent(k, how & 2 ? r.take<float>() : float(r.take<uint8_t>()) / 255.0f);
        g.Points.push_back(p);
    }
    g.Smooth = int32_t(r.take<uint8_t>()) - 20;
    GradientFillParams params;
    params.Type = r.take<uint8_t>() % 7;
    params.Reverse = r.take<uint8_t>() & 1;
    params.Dither = r.take<uint8_t>() & 1;
    for (double& v : params.Start)
        v = coordinate(r);
    for (double& v : params.End)
        v = coordinate(r);

    // Rectangles may start at negative coordinates or reach past the plane. With none, the region
    // is empty and the fill must leave every byte alone.
    RectList region;
    const int rects = r.take<uint8_t>() % 4;
    for (int i = 0; i < rects; ++i)
        region.unite(IRect(int8_t(r.take<uint8_t>()), int8_t(r.take<uint8_t>()), r.take<uint8_t>() % 140,
                           r.take<uint8_t>() % 140));

    const uint8_t maskChoice = r.take<uint8_t>();
    DataChannel::shared_ptr_t mask;
    if (maskChoice & 1) {
        // Bit 1 chooses between the plane types and the plain type numbers 1 to 4; bits 2 and 3
        // are the index either way.
        const int maskType = maskChoice & 2 ? types[(maskChoice >> 2) % 4] : 1 + (maskChoice >> 2) % 4;
        // Bit 6 gives the mask a size of its own, so it may be smaller or larger than the plane.
        const ISize maskSize =
            maskChoice & 64 ? ISize(1 + r.take<uint8_t>() % 100, 1 + r.take<uint8_t>() % 100) : size;
        mask = new DataChannel(maskSize, maskType);
        std::vector<unsigned char> bytes(size_t(maskSize.width) * maskSize.height * mask->elementSize());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = r.take<uint8_t>() & 0x81;
        setData(*mask, mask->rect(), bytes.data(), unsigned(maskSize.width * mask->elementSize()), 1);
    }
    // The large factor still fits an int: -128 times 2^24 is exactly the lowest 32-bit value, and
    // 127 times 2^24 is below the highest.
    const int level = int(int8_t(r.take<uint8_t>())) * (r.take<uint8_t>() < 250 ? 1 : 1 << 24);
    renderGradientFill(plane, g, params, region, mask.get(), level, nullptr);

    for (uint32_t id = 1; id < 31; ++id) {
        const DataChannel* ch = plane.channel(id);
        if (!ch)
            continue;
        const uint32_t es = ch->elementSize();
        std::vector<unsigned char> out(size_t(size.width) * size.height * es);
        getData(*ch, ch->rect(), out.data(), unsigned(size.width * es), 1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                bool inside = false;
                for (const IRect& rect : region)
                    inside = inside || rect.contains(IPoint(x, y));
                // Pixels inside the region may hold anything, so only the others are compared.
                if (inside)
                    continue;
                // Compares bytes rather than values, so a partly written element shows too. At
                // width 10 and 4 bytes per element, pixel (3, 2) starts at byte 92.
                for (uint32_t b = 0; b < es; ++b)
                    if (out[(size_t(y) * size.width + x) * es + b] != 0x55)
                        std::abort();
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared first, so it is destroyed after everything the input creates.
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    // An odd first byte runs the shapes, an even one the gradient; the rest of the input belongs
    // to that one.
    const uint8_t what = r.take<uint8_t>();
    if (what & 1)
        shapes(r);
    else
        gradient(r);
    return 0;
}
