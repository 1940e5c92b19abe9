#include "formats/psd/PsdTypeToolBuilder.h"

#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdEngineDataBuilder.h"
#include "formats/svg/FontNames.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document::FileFormat {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// The font list keeps fonts apart by PostScript name and synthetic bits alone, so runs that
// differ in size or colour share an entry and a synthesised bold is an entry of its own.
uint32_t fontIndexOf(QList<TypeToolFont>& fonts, const QFont& font)
{
    QString name;
    uint32_t synthetic = 0;
    PostScriptNameOf(font, name, &synthetic);
    for (const TypeToolFont& entry : fonts)
        if (entry.PostScriptName == name && entry.SyntheticStyle == synthetic)
            return entry.Index;
    TypeToolFont entry;
    entry.Index = uint32_t(fonts.size());
    entry.PostScriptName = name;
    entry.SyntheticStyle = synthetic;
    fonts.append(entry);
    return entry.Index;
}

void openRun(TypeToolAnalysis& analysis, const QTextCharFormat& format, int32_t length)
{
    analysis.StyleLengths.append(length);
    analysis.StyleFormats.append(format);
    analysis.StyleFontIndices.append(fontIndexOf(analysis.Fonts, format.font()));
}

// A style run goes on across paragraph ends while the format stays, and each terminator counts
// in the run current at its paragraph's end.
void walkText(const QTextDocument& document, TypeToolAnalysis& analysis)
{
    bool open = false;
    QTextCharFormat current;
    // Terminators of the empty paragraphs before the first character: no run is open to take
    // them, so the first run does.
    int32_t pending = 0;
    QTextBlock last;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        last = block;
        const int32_t length = block.length();
        analysis.ParagraphLengths.append(length);
        analysis.ParagraphFormats.append(block.blockFormat());
        int32_t remainder = length;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int32_t n = fragment.length();
            const QTextCharFormat format = fragment.charFormat();
            if (open && format == current) {
                analysis.StyleLengths.last() += n;
            } else {
                openRun(analysis, format, n + (open ? 0 : pending));
                pending = 0;
                open = true;
                current = format;
            }
            remainder -= n;
        }
        if (remainder != 0) {
            if (open)
                analysis.StyleLengths.last() += 1;
            else
                pending += 1;
        }
    }
    if (!open)
        openRun(analysis, last.isValid() ? last.charFormat() : QTextCharFormat(), pending);
}

double baselineOffset(const TextLayer::sDataHolder& holder, const TypeToolAnalysis& analysis)
{
    QTextDocument& document = *holder.TextDocument;
    if (holder.BoxCounts()) {
        // The first line stands as high as the tallest run of the first paragraph, as the reader
        // of the block measures it: the first run alone would place text whose first paragraph
        // grows later too high by the difference.
        const auto offsetOf = [&](const QFont& font) {
            const QFontMetricsF metrics(font, &holder.PaintDevice);
            const double caret = metrics.tightBoundingRect(QStringLiteral("^")).height();
            return metrics.ascent() + metrics.leading() - caret;
        };
        if (analysis.StyleFormats.isEmpty())
            return std::max(offsetOf(document.defaultFont()), 0.0);
        const int64_t firstParagraph =
            analysis.ParagraphLengths.isEmpty() ? 0 : analysis.ParagraphLengths.first();
        double offset = offsetOf(analysis.StyleFormats.first().font());
        int64_t start = analysis.StyleLengths.first();
        for (int i = 1; i < analysis.StyleFormats.size() && start < firstParagraph; ++i) {
            offset = std::max(offset, offsetOf(analysis.StyleFormats[i].font()));
            start += analysis.StyleLengths[i];
        }
        return std::max(offset, 0.0);
    }
    const QTextBlock first = document.begin();
    if (!first.layout() || first.layout()->lineCount() <= 0)
        document.documentLayout()->documentSize();
    const QTextLayout* layout = first.layout();
    if (!layout || layout->lineCount() <= 0)
        return 0.0;
    const QTextLine line = layout->lineAt(0);
    return std::max(line.ascent() + line.leading(), 0.0);
}

double anchorX(const TextLayer::sDataHolder& holder, const TypeToolAnalysis& analysis)
{
    if (holder.BoxCounts() || analysis.ParagraphFormats.isEmpty())
        return 0.0;
    int alignment = analysis.ParagraphFormats.first().intProperty(QTextFormat::BlockAlignment);
    if (alignment == 0)
        alignment = Qt::AlignLeft;
    if (alignment == Qt::AlignRight)
        return analysis.BoxWidth;
    if (alignment == Qt::AlignHCenter)
        return 0.5 * analysis.BoxWidth;
    return 0.0;
}

Zenfa::MatrixDynamic<double> matrix2(double m00, double m01, double m10, double m11)
{
    Zenfa::MatrixDynamic<double> m(2, 2);
    m.at(0, 0) = m00;
    m.at(0, 1) = m01;
    m.at(1, 0) = m10;
    m.at(1, 1) = m11;
    return m;
}

// Rotation, then shear, then scale: a positive angle turns the text clockwise on the page.
Zenfa::MatrixDynamic<double> textMatrix(const TextLayer::sDataHolder& holder)
{
    const double t = double(holder.Angle) * DegreesToRadians;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const Zenfa::MatrixDynamic<double> rotation = matrix2(c, -s, s, c);
    const Zenfa::MatrixDynamic<double> shear = matrix2(1.0, holder.Shear.x, holder.Shear.y, 1.0);
    const Zenfa::MatrixDynamic<double> scale = matrix2(holder.Scale.x, 0.0, 0.0, holder.Scale.y);
    return (rotation * shear) * scale;
}

// The text origin's place in the document: the top-left corner of the transformed box's
// bounding rectangle lands on the layer position, where the rendered pixels start.
DataNodePtr transformNode(const TypeToolAnalysis& analysis, const ImageInfoRecord& record)
{
    const Zenfa::MatrixDynamic<double>& m = analysis.TextMatrix;
    double minX = 0.0;
    double minY = 0.0;
    bool firstCorner = true;
    for (double x : {-analysis.AnchorX, analysis.BoxWidth - analysis.AnchorX})
        for (double y : {-analysis.BaselineOffset, analysis.BoxHeight - analysis.BaselineOffset}) {
            const double mx = m.at(0, 0) * x + m.at(0, 1) * y;
            const double my = m.at(1, 0) * x + m.at(1, 1) * y;
            minX = firstCorner ? mx : std::min(minX, mx);
            minY = firstCorner ? my : std::min(minY, my);
            firstCorner = false;
        }
    auto node = std::make_shared<DataNode>("Transform");
    node->AddValue(m.at(0, 0));
    node->AddValue(m.at(1, 0));
    node->AddValue(m.at(0, 1));
    node->AddValue(m.at(1, 1));
    node->AddValue(double(record.Position[0]) - minX);
    node->AddValue(double(record.Position[1]) - minY);
    return node;
}

DataNodePtr typedData(const QByteArray& key, const QVariant& value, const char (&type)[5])
{
    DataNodePtr node = MakeDataNode(key, value);
    node->SetAttribute("Type", QVariant(int(DescriptorType(type))));
    return node;
}

ContainerNodePtr enumerated(const QByteArray& key, const QByteArray& type, const QByteArray& value)
{
    auto node = std::make_shared<ContainerNode>(key);
    node->SetAttribute("Type", QVariant(int(DescriptorType("enum"))));
    node->AddData(MakeDataNode(type, value));
    return node;
}

// The text descriptor's five fixed items; the engine data come last.
ContainerNodePtr textDescriptor(const TypeToolAnalysis& analysis)
{
    auto text = std::make_shared<ContainerNode>("TxLr");
    text->AddData(typedData("Txt ", analysis.PlainText, "TEXT"));
    text->AddData(typedData("TextIndex", QVariant(int(0)), "long"));
    text->AddContainer(enumerated("textGridding", "textGridding", "None"));
    text->AddContainer(enumerated("Ornt", "Ornt", "Hrzn"));
    // Sharp whatever the layer's antialiasing: that flag shows in the engine data only.
    text->AddContainer(enumerated("AntA", "Annt", "antiAliasSharp"));
    return text;
}

ContainerNodePtr warpDescriptor()
{
    auto warp = std::make_shared<ContainerNode>("warp");
    for (const char* key : {"warpValue", "warpPerspective", "warpPerspectiveOther"})
        warp->AddData(typedData(key, QVariant(0.0), "doub"));
    warp->AddContainer(enumerated("warpStyle", "warpStyle", "warpNone"));
    warp->AddContainer(enumerated("warpRotate", "Ornt", "Hrzn"));
    return warp;
}

} // namespace

TypeToolAnalysis AnalyseTypeToolText(const TextLayer::sDataHolder& holder)
{
    TypeToolAnalysis analysis;
    const QTextDocument& document = *holder.TextDocument;
    analysis.PlainText = document.toPlainText();
    analysis.PlainText.replace(QChar(10), QChar(13));
    walkText(document, analysis);
    // For point text this lays the document out when it never was.
    const ISize box = holder.TextSize();
    analysis.BoxWidth = double(box.width);
    analysis.BoxHeight = double(box.height);
    analysis.BaselineOffset = baselineOffset(holder, analysis);
    analysis.AnchorX = anchorX(holder, analysis);
    analysis.TextMatrix = textMatrix(holder);
    return analysis;
}

void MakeTypeToolInfo(ImageInfoRecord& record, const TextLayer::sDataHolder::ptr_t* holder)
{
    if (!holder || !*holder || !(*holder)->TextDocument)
        return;
    const TextLayer::sDataHolder& data = **holder;
    const ContainerNodePtr root = record.TypeToolTree;

    const TypeToolAnalysis analysis = AnalyseTypeToolText(data);
    root->AddData(transformNode(analysis, record));
    auto rectangle = std::make_shared<DataNode>("Rectangle");
    for (int i = 0; i < 4; ++i)
        rectangle->AddValue(0.0);
    root->AddData(rectangle);

    // Nothing half built reaches the root: the text descriptor is attached only once its engine
    // data are complete, and the warp descriptor after it.
    const ContainerNodePtr text = textDescriptor(analysis);
    auto engineData = std::make_shared<ContainerNode>("EngineData");
    engineData->SetAttribute("Type", QVariant(int(DescriptorType("tdta"))));
    if (ContainerNodePtr engine = MakeEngineDict(analysis, data))
        engineData->AddContainer(engine);
    if (ContainerNodePtr resources = MakeResourceDict(analysis, data))
        engineData->AddContainer(resources);
    text->AddContainer(engineData);
    root->AddContainer(text);
    root->AddContainer(warpDescriptor());
}

} // namespace Zenfa::Document::FileFormat
