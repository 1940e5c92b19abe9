#pragma once
// Paths and plane readers of the shapes-layer tests and benchmark: closed rectangles and
// four-cubic ellipses as the document's paths, and one 8-bit channel of a plane as bytes.

#include "document/ShapePaths.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace vftest {

inline Zenfa::Document::Shape_Elements::ptr_t rectanglePath(double x0, double y0, double x1, double y1)
{
    Zenfa::Document::Shape_Elements::ptr_t e(new Zenfa::Document::Shape_Elements);
    e->MoveTo(x0, y0);
    e->LineTo(x1, y0);
    e->LineTo(x1, y1);
    e->LineTo(x0, y1);
    e->LineTo(x0, y0);
    e->SetWindingFill(true);
    return e;
}

inline Zenfa::Document::Shape_Elements::ptr_t ellipsePath(double cx, double cy, double rx, double ry)
{
    using Zenfa::DPoint;
    Zenfa::Document::Shape_Elements::ptr_t e(new Zenfa::Document::Shape_Elements);
    const double kx = 0.5522847498 * rx, ky = 0.5522847498 * ry;
    e->MoveTo(cx + rx, cy);
    e->CubicTo(DPoint(cx + rx, cy + ky), DPoint(cx + kx, cy + ry), DPoint(cx, cy + ry));
    e->CubicTo(DPoint(cx - kx, cy + ry), DPoint(cx - rx, cy + ky), DPoint(cx - rx, cy));
    e->CubicTo(DPoint(cx - rx, cy - ky), DPoint(cx - kx, cy - ry), DPoint(cx, cy - ry));
    e->CubicTo(DPoint(cx + kx, cy - ry), DPoint(cx + rx, cy - ky), DPoint(cx + rx, cy));
    e->SetWindingFill(true);
    return e;
}

// The whole 8-bit channel id of the plane, row by row; zeros when the plane lacks it.
inline std::vector<uint8_t> channelBytes(const Zenfa::DataStorage::PixelPlane& plane, uint32_t id)
{
    std::vector<uint8_t> out(size_t(plane.width()) * size_t(plane.height()));
    if (const Zenfa::DataStorage::DataChannel* c = plane.channel(id))
        Zenfa::DataStorage::getData(*c, Zenfa::IRect(Zenfa::IPoint(), plane.size()), out.data(),
                                    unsigned(plane.width()), 1);
    return out;
}

} // namespace vftest
