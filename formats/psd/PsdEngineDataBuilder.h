#pragma once
// The engine data of a text layer's type tool tree: the dictionary of its paragraph and style
// runs, grid and rendered frame, and the resource dictionary of its sheets and fonts, made from
// the builder's analysis of the text.
//
// The reader of the written text tells numbers apart by their form only, so every value here
// carries the variant type its key needs (int, float, double, bool or QString): an int 0, a float
// 0.0 and a double 0.0 are three different values. An array is a data node or a container whose
// attribute "Type" is the byte string "Array"; the elements of an array of dictionaries are named
// "0", "1", ... in order, names the writer leaves out.

#include "formats/psd/PsdTypeToolBuilder.h"

#include <QVariant>

namespace Zenfa::Document::FileFormat {

// The paragraph properties that differ between a paragraph run and the paragraph sheet; the
// other properties are the same constants in both. The indents are doubles in a run and floats
// in the sheet, so they are held with their type.
struct ParagraphProperties {
    int Justification = 0;
    QVariant FirstLineIndent = 0.0f;
    QVariant StartIndent = 0.0f;
    QVariant EndIndent = 0.0f;
};

// A colour as the engine data holds it, each part in 0..1.
struct ColorRecord {
    double Alpha = 1.0;
    double Red = 0.0;
    double Green = 0.0;
    double Blue = 0.0;
};

// The character properties that differ between a style run and the default style sheet; the
// others are the same constants in both. The stroke colour is opaque black in both.
struct StyleSheetDataRecord {
    int Font = 0;
    double FontSize = 0.0;
    bool FauxBold = false;
    bool FauxItalic = false;
    double Leading = 0.0;
    // 0 normal, 1 small capitals, 2 all capitals.
    int FontCaps = 0;
    // 0 normal, 1 superscript, 2 subscript.
    int FontBaseline = 0;
    bool Underline = false;
    bool Strikethrough = false;
    int BaselineDirection = 2;
    ColorRecord FillColor;
};

// The 21 paragraph properties, attached to properties in their fixed order.
void AddParagraphProperties(ContainerNode& properties, const ParagraphProperties& record);
// The 28 character properties and the fill and stroke colours, attached to data in their fixed
// order.
void AddStyleSheetData(ContainerNode& data, const StyleSheetDataRecord& record);
// A colour container named name: "Type" 1 and "Values" alpha, red, green, blue.
ContainerNodePtr MakeColorRecord(const QByteArray& name, const ColorRecord& color);

// The engine data stages. "EngineDict" with its paragraph runs, style runs, grid and rendered
// frame, complete.
ContainerNodePtr MakeEngineDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder);
// "ResourceDict" with its sheets, kinsoku, mojikumi, style sheet and font sets, complete.
ContainerNodePtr MakeResourceDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder);

} // namespace Zenfa::Document::FileFormat
