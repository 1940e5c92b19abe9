// Drives the shapes layer with fuzzed content: paths of fuzzed points and combine modes, set
// transforms with not-a-number and huge terms, and every style field (fill modes, colours, gradient
// stops and layout with not-a-number offsets and angles, pen styles, caps, joins, widths up to the
// panel's 1000 and dash patterns of any length and value). Each holder is aligned, rendered and
// transformed into an 8-bit and a float document. Any crash, hang or sanitizer report is a
// finding, and so is a plane whose side is not a multiple of 64, a channel of another size than its
// plane, or a changed rectangle outside the plane.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "frame/RectList.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "geometry/DAffineTransform.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

using fuzz::Reader;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bytes below 200 give a signed 16-bit number in 64ths, from -512 to just under 512. The rest
// index the nine special values: 204 % 9 is 6, which is not-a-number.
double coordinate(Reader& r)
{
    static const double special[] = {
        0.0, 1.0, -3.5, 700.25, -1e6, 1e300, kNaN, std::numeric_limits<double>::infinity(), 1e-300};
    const uint8_t how = r.take<uint8_t>();
    if (how < 200)
        return double(int16_t(r.take<uint16_t>())) / 64.0;
    return special[how % (sizeof special / sizeof special[0])];
}

// A small term around a neutral value, or now and then a special one.
double term(Reader& r, double neutral)
{
    // Half of all bytes leave the term neutral, so that one odd field is often tried among plain
    // ones. The next 112 add -2 to 1.984; around 1.0 an offset of -64 gives a scale of exactly 0.
    // The last 16 replace the neutral value instead of adding to it.
    const uint8_t how = r.take<uint8_t>();
    if (how < 128)
        return neutral;
    if (how < 240)
        return neutral + double(int8_t(r.take<uint8_t>())) / 64.0;
    return coordinate(r);
}

// One byte decides for all four components: either each lies in 0 to 1, or each comes from
// coordinate() and may be negative or not-a-number.
ColorExchange colour(Reader& r)
{
    ColorExchange c(ColorExchange::KindRGB);
    const uint8_t how = r.take<uint8_t>();
    for (int k = 0; k < 4; ++k)
        c.setComponent(k, how < 240 ? float(r.take<uint8_t>()) / 255.0f : float(coordinate(r)));
    return c;
}

// Sets the fill half of the style. Enumerated fields stay in small ranges, while layout terms go
// through term() and are mostly neutral.
void fillStyle(Reader& r, ShapeStyle& s)
{
    s.FillMode = int32_t(r.take<uint8_t>() % 4);
    s.FillColor = colour(r);
    // Zero stops keeps the gradient the style was constructed with, so an empty stop list is not
    // produced here.
    const int stops = r.take<uint8_t>() % 5;
    if (stops > 0) {
        s.Gradient.Points.clear();
        for (int i = 0; i < stops; ++i) {
            GradientPoint p;
            // The byte is position and flags at once: 249 gives position 1.0 with colour enabled
            // and opacity disabled.
            const uint8_t how = r.take<uint8_t>();
            p.Position = how < 250 ? float(how) / 249.0f : float(coordinate(r));
            p.ColorEnabled = how & 1;
            p.OpacityEnabled = (how >> 1) & 1;
            p.Opacity = r.take<uint8_t>() % 101;
            p.Color = colour(r);
            s.Gradient.Points.push_back(p);
        }
    }
    s.Gradient.Smooth = int32_t(r.take<uint8_t>()) - 20;
    GradientFillSettings& g = s.GradientFill;
    g.Type = r.take<uint8_t>() % 7;
    const uint8_t opacity = r.take<uint8_t>();
    // Mostly 0 to 100; bytes from 250 up let any 32-bit value through.
    g.Opacity = opacity < 250 ? opacity % 101 : r.take<uint32_t>();
    g.Mode = r.take<uint8_t>();
    g.Reverse = r.take<uint8_t>() & 1;
    g.Dither = r.take<uint8_t>() & 1;
    g.Offset[0] = term(r, 0.0);
    g.Offset[1] = term(r, 0.0);
    // Ordinary angles run from -180 to about 178.6 degrees.
    g.Angle = term(r, 0.0) * 90.0;
    g.Scale = term(r, 1.0);
    s.AlignWithLayer = r.take<uint8_t>() & 1;
}

void penStyle(Reader& r, ShapeStyle& s)
{
    s.PenEnabled = r.take<uint8_t>() & 1;
    // The remainder keeps the sign of the byte, so styles run from -8 to 8.
    s.PenStyle = int32_t(int8_t(r.take<uint8_t>())) % 9;
    s.PenCapStyle = int32_t(r.take<uint8_t>() % 4) * 16;
    s.PenJoinStyle = int32_t(r.take<uint8_t>() % 6) * 64;
    const uint16_t width = r.take<uint16_t>();
    // Widths are 0 to 1000, or 0 to -6 from 60000 up: 60000 % 7 is 3 and gives -3.
    s.PenWidth = width < 60000 ? int32_t(width % 1001) : -int32_t(width % 7);
    // The count may be zero or odd, and a dash may be zero, negative or not-a-number.
    const int dashes = r.take<uint8_t>() % 10;
    for (int i = 0; i < dashes; ++i) {
        const uint8_t how = r.take<uint8_t>();
        s.DashPattern.push_back(how < 220 ? float(how) / 16.0f : float(coordinate(r)));
    }
    s.PenColor = colour(r);
    s.PenOpacity = r.take<uint8_t>();
}

// Builds the content only; nothing is aligned or rendered before run().
ShapesLayer::DataHandle holder(Reader& r)
{
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
    Shapes& set = *data->ShapeSet;
    // Zero elements is allowed, so the layer is also tried with an empty set.
    const int elements = r.take<uint8_t>() % 4;
    for (int i = 0; i < elements; ++i) {
        Shape_Elements::ptr_t e(new Shape_Elements);
        // Mode comes from the remainder by 3 and winding from bit 2, and all six pairs occur: 3
        // gives mode 0 without winding, 4 gives mode 1 with it.
        const uint8_t flags = r.take<uint8_t>();
        e->SetCombineMode(int32_t(flags % 3));
        e->SetWindingFill(flags & 4);
        const int points = r.take<uint8_t>() % 16;
        for (int k = 0; k < points; ++k) {
            // Bytes from 230 up push a point of kind 0 to 4 directly, without the path methods.
            const uint8_t op = r.take<uint8_t>();
            const double x = coordinate(r), y = coordinate(r);
            if (op < 40)
                e->MoveTo(x, y);
            else if (op < 150)
                e->LineTo(x, y);
            else if (op < 230)
                e->CubicTo(DPoint(x, y), DPoint(coordinate(r), coordinate(r)),
                           DPoint(coordinate(r), coordinate(r)));
            else
                e->PathPoints.push_back({x, y, int32_t(op % 5)});
        }
        // Set after the last point, so the mark also covers points pushed straight into the list.
        e->MarkChanged(true);
        set.Elements.push_back(e);
    }
    set.Angle = float(term(r, 0.0) * 45.0);
    set.Scale = DPoint(term(r, 1.0), term(r, 1.0));
    set.Shear = DPoint(term(r, 0.0), term(r, 0.0));
    // The division keeps ordinary perspective terms within about 0.008, since they get multiplied
    // by whole pixel coordinates.
    set.Perspective = DPoint(term(r, 0.0) / 256.0, term(r, 0.0) / 256.0);
    fillStyle(r, data->Style);
    penStyle(r, data->Style);
    return data;
}

// Checks the plane's own shape and, when a list is given, that its rectangles fit. Callers without
// a changed list pass null.
void checkPlane(const PixelPlane& plane, const RectList* changed)
{
    // An empty plane passes, as 0 is a multiple of 64.
    if (plane.width() % 64 != 0 || plane.height() % 64 != 0)
        std::abort();
    for (uint32_t id = 0; id < PixelPlane::SlotCount; ++id) {
        // Slots without a channel are fine; one that exists must match the plane exactly.
        const DataChannel* c = plane.channel(id);
        if (c && c->size() != plane.size())
            std::abort();
    }
    if (!changed)
        return;
    const IRect whole(IPoint(), plane.size());
    for (const IRect& rect : *changed)
        if (!whole.contains(rect))
            std::abort();
}

// Takes one content through a layer's life in a fresh document: attach, align, render, transform a
// clone, move. The content is used by both runs, so it must come out unchanged.
void run(Reader& r, const ShapesLayer::DataHandle& content, int type)
{
    DocumentData document;
    document.SetSize(ISize(1 + r.take<uint8_t>() % 200, 1 + r.take<uint8_t>() % 200));
    document.SetChannelSet(0x201C);
    document.SetDataType(type);
    NameMapTriple context;

    ShapesLayer::ptr_t layer(new ShapesLayer);
    layer->SetData(content);
    layer->SetPosition(IPoint(int8_t(r.take<uint8_t>()), int8_t(r.take<uint8_t>())));
    layer->Validate(document, false);
    // A reference to the layer's own handle, so the assignment below swaps the data inside the
    // layer.
    ShapesLayer::DataHandle& data = layer->DataForEdit();
    // Anyone else holding the data, such as the caller, would see the edits. A shared holder is
    // therefore copied before aligning and rendering change it.
    if (data->refCount() >= 2)
        data = ShapesLayer::DataHandle(new ShapesLayer::sDataHolder(*data));
    // Alignment comes before the render, which reads the aligned holder.
    data->AlignToLayer(*layer, layer->Geometry(&context, true), context);
    RectList changed;
    ShapesLayer::RenderToPlane(*data, document.Size(), layer->Position(), context, &changed);
    checkPlane(data->Plane, &changed);
    layer->UpdateBounds(nullptr);

    // Starts from the rendered layer's geometry and changes only angle, scale and shear. A null
    // target skips SetRect but still goes to Transform.
    LayerGeometry target = layer->Geometry(&context, true);
    target.angle = float(term(r, 0.0) * 90.0);
    target.scale = DPoint(term(r, 1.0), term(r, 1.0));
    target.shear = DPoint(term(r, 0.0), 0.0);
    if (!target.IsNull())
        target.SetRect(target.rect.topLeft(), target.rect.size());
    // The clone takes the result while the layer serves as source, so the move below starts from
    // the untransformed layer.
    ShapesLayer::ptr_t copy(layer->Clone());
    copy->Transform(*layer, target, document.Size(), &context, 0, nullptr);
    checkPlane(copy->PixelPlane(), nullptr);
    layer->Move(IPoint(int8_t(r.take<uint8_t>()), int8_t(r.take<uint8_t>())), document.Size(), &context, 0);
    checkPlane(layer->PixelPlane(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    // Built once, but the reader moves on: the second run gets its document size, position and
    // target from later bytes than the first.
    const ShapesLayer::DataHandle content = holder(r);
    run(r, content, TypeU8);
    run(r, content, TypeFloat);
    return 0;
}
