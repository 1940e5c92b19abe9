#pragma once
// The fill and outline of a shape layer in its descriptor blocks: the gradient fill ("GdFl", a
// "null" object with the gradient's shape, angle, scale, offset and its colour and transparency
// stops on a 0..4096 scale), the solid colour ("SoCo") and the vector stroke ("vstk", a
// "strokeStyle" object), read from the descriptor trees into a shape style and written from one.

#include "document/ShapesLayer.h"
#include "formats/DataTree.h"
#include "frame/RoundHalfAway.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

// From the tree's "null" object: the fill mode becomes 2 and the gradient's settings are read;
// the stops only when the object holds "Grad". A tree without the object changes nothing.
void ReadGradientFill(Zenfa::Document::ShapeStyle& style, const ContainerNodePtr& tree);
// The block body: the descriptor version and the "null" object; the bytes written.
uint32_t WriteGradientFill(PsdFileStruct& stream, const Zenfa::Document::ShapeStyle& style);

// The "null" object's "Clr " into the fill colour; anything else changes nothing.
void ReadSolidColorFill(Zenfa::Document::ShapeStyle& style, const ContainerNodePtr& tree);
uint32_t WriteSolidColorFill(PsdFileStruct& stream, const Zenfa::DataStorage::ColorExchange& colour);

// The pen from the "strokeStyle" object, after the pen's width, style, caps, joins and opacity
// are reset; strokeEnabled and fillEnabled go to the flags when the object holds them. resolution
// is used when the object gives none.
void ReadVectorStroke(Zenfa::Document::ShapeStyle& style, const ContainerNodePtr& tree,
                      uint8_t& strokeEnabled, uint8_t& fillEnabled);
// The width is written in points at the resolution (pixels per inch).
uint32_t WriteVectorStroke(PsdFileStruct& stream, const Zenfa::Document::ShapeStyle& style,
                           double resolution);
// The outline a record read without a stroke block gets, which is written without one.
bool IsDefaultStroke(const Zenfa::Document::ShapeStyle& style);

// The files' whole numbers round through roundHalfAway over the whole 32-bit range, from
// kWholeLo to kWholeHi, with not-a-number as 0.
constexpr int32_t kWholeLo = INT32_MIN, kWholeHi = INT32_MAX;
// Toward zero, as they round: values beyond 32 bits saturate, not-a-number gives 0.
int32_t TruncatedInt(double value);

} // namespace Zenfa::Document::FileFormat
