#pragma once
// The layer record between the SVG side and the document, used in both directions.

#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "geometry/DAffineTransform.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

struct SVGLayerStruct;
using SVGLayerPtr = std::shared_ptr<SVGLayerStruct>;

struct SVGLayerStruct {
    enum Kind : int32_t { Group = 0, Defs = 1, Shapes = 2, Raster = 3, Text = 4, TextOnPath = 5 };

    int32_t id = 0;
    int32_t kind = Group;
    QString name;
    int32_t position[2] = {0, 0};
    int32_t maskOffset[2] = {0, 0};
    // left, top, right, bottom
    int32_t bounds[4] = {0, 0, 0, 0};
    double opacity = 1.0;
    // A hidden layer is written with display="none", and such an element read as one.
    bool visible = true;
    Zenfa::DAffineTransform transform;
    double pathLength = 0.0;
    Zenfa::Document::ShapesLayer::sDataHolder::ptr_t shapes;
    Zenfa::Document::TextLayer::sDataHolder::ptr_t textData;
    Zenfa::Document::TextOnPathLayer::sDataHolder::ptr_t textOnPathData;
    Zenfa::IntrusivePtr<Zenfa::DataStorage::PixelPlane> pixels;
    SVGLayerPtr pathRecord;
    std::vector<SVGLayerPtr> children;
};

} // namespace Zenfa::Document::FileFormat
