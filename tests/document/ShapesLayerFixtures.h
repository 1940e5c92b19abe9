#pragma once
// Shapes layers as the readers make them, for the model's tests and the workspace's: a document
// record, a layer from its elements and style (aligned and rendered), a solid style, and small
// helpers for colours and bytes.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/ShapesLayer.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataTypes.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace shapestest {

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

inline int maxOf(const std::vector<uint8_t>& v)
{
    return v.empty() ? 0 : int(*std::max_element(v.begin(), v.end()));
}

inline ColorExchange rgb(int r, int g, int b)
{
    return ColorExchange(QColor(r, g, b));
}

inline DocumentData document(ISize size, ChannelSet channels, int type = TypeU8)
{
    DocumentData d;
    d.SetSize(size);
    d.SetChannelSet(channels);
    d.SetDataType(type);
    return d;
}

// A layer as a reader makes one: its holder, the document's format, aligned and rendered.
inline ShapesLayer::ptr_t makeLayer(const std::vector<Shape_Elements::ptr_t>& elements,
                                    const ShapeStyle& style, const DocumentData& doc, NameMapTriple& context,
                                    IPoint position = IPoint(), std::function<void(Shapes&)> adjust = {})
{
    ShapesLayer::ptr_t layer(new ShapesLayer);
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
    data->Style = style;
    for (const Shape_Elements::ptr_t& e : elements)
        data->ShapeSet->Elements.push_back(e);
    if (adjust)
        adjust(*data->ShapeSet);
    layer->SetData(data);
    layer->SetPosition(position);
    layer->Validate(doc, false);
    layer->Data()->AlignToLayer(*layer, layer->Geometry(&context, true), context);
    ShapesLayer::RenderToPlane(*layer->DataForEdit(), doc.Size(), layer->Position(), context, nullptr);
    return layer;
}

inline ShapeStyle solidStyle(bool pen)
{
    ShapeStyle s;
    s.FillColor = rgb(30, 160, 220);
    s.GradientFill.Opacity = 80;
    s.PenEnabled = pen ? 1 : 0;
    s.PenColor = rgb(200, 20, 40);
    s.PenWidth = 3;
    s.PenJoinStyle = Qt::RoundJoin;
    return s;
}

} // namespace shapestest
