#pragma once
// The builder of a text layer's type tool tree: the layer's rich text taken apart into paragraph
// runs, style runs and fonts, the transform that places the text, the text descriptor with its
// engine data, and the warp descriptor, built into the layer record's type tool container for
// the writer. It checks nothing and reports nothing: an exception (memory above all) leaves it
// with the nodes not yet attached released, and the export discards the record.

#include "document/TextLayer.h"
#include "formats/psd/ImageInfoRecord.h"
#include "linalg/MatrixRoutines.h"

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

struct TypeToolFont {
    // The entry's position in the font list.
    uint32_t Index = 0;
    QString PostScriptName;
    // Bit 0 italic synthesised, bit 1 bold synthesised.
    uint32_t SyntheticStyle = 0;
};

// What the builder learns of the text document, read by all its stages. Lengths count UTF-16
// code units, paragraph terminators included.
struct TypeToolAnalysis {
    // Line feeds turned into carriage returns.
    QString PlainText;
    QList<int32_t> ParagraphLengths;
    QList<QTextBlockFormat> ParagraphFormats;
    QList<int32_t> StyleLengths;
    QList<QTextCharFormat> StyleFormats;
    QList<uint32_t> StyleFontIndices;
    QList<TypeToolFont> Fonts;
    double BoxWidth = 0.0;
    double BoxHeight = 0.0;
    // How far the text origin lies below the top and right of the left edge of the text box.
    double BaselineOffset = 0.0;
    double AnchorX = 0.0;
    // Rotation, shear and scale combined, 2 x 2.
    Zenfa::MatrixDynamic<double> TextMatrix;
};

// Takes the holder's text document apart into runs and fonts and measures its box, origin and
// matrix; lays the document out first when it never was. Empty paragraphs before the first
// character count in the first style run; a text without characters has one run, in the last
// block's character format.
TypeToolAnalysis AnalyseTypeToolText(const TextLayer::sDataHolder& holder);

// Builds the whole type tool tree of one text layer into record.TypeToolTree, reading its
// Position; the holder is the text layer's handle to its content. A missing holder or document
// leaves the tree empty, so that no type tool block is written.
void MakeTypeToolInfo(ImageInfoRecord& record, const TextLayer::sDataHolder::ptr_t* holder);

} // namespace Zenfa::Document::FileFormat
