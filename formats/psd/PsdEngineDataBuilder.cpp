/*
 * Builds the two containers that describe a layer's text as engine data, "EngineDict" and
 * "ResourceDict", out of a TypeToolAnalysis and the layer's data holder. Small helpers make the
 * dictionaries, arrays and values; the make functions nest them, and MakeEngineDict and
 * MakeResourceDict put the parts together. Nothing is written here: the text made from a node
 * follows from its "Type" attribute and the C++ type of its values, so 0, 0.0 and false give "0",
 * "0.0" and "false". Style runs name a font by its position in analysis.Fonts, the list the font
 * set is made from, which ties the two results together.
 */
#include "formats/psd/PsdEngineDataBuilder.h"

#include <QBrush>
#include <QFont>
#include <QTextDocument>

#include <initializer_list>

namespace Zenfa::Document::FileFormat {

namespace {

ContainerNodePtr dictionary(const QByteArray& name)
{
    return std::make_shared<ContainerNode>(name);
}

// The attribute makes the writer put the child containers between brackets; a plain value added to
// such a container would not be written.
ContainerNodePtr arrayOfDictionaries(const QByteArray& name)
{
    auto array = dictionary(name);
    array->SetAttribute("Type", QByteArray("Array"));
    return array;
}

// Called without values it makes an empty array, written as "[ ]" unless the caller fills it, as
// makeRuns does.
DataNodePtr arrayOfValues(const QByteArray& name, std::initializer_list<QVariant> values = {})
{
    auto array = std::make_shared<DataNode>(name);
    array->SetAttribute("Type", QByteArray("Array"));
    for (const QVariant& value : values)
        array->AddValue(value);
    return array;
}

void add(ContainerNode& container, const QByteArray& key, const QVariant& value)
{
    container.AddData(MakeDataNode(key, value));
}

// The element names of an array of dictionaries.
QByteArray element(int index)
{
    return QByteArray::number(index);
}

// Maps the alignment flag to the engine data's code. With 2 subtracted, right (2), centre (4) and
// justify (8) fall on entries 0, 2 and 6 and give 1, 2 and 6. Left (1) and an absent property (0)
// make k negative and so give 0, as does a value beyond the table.
int justification(const QTextBlockFormat& format)
{
    // Only the exact left, right, centre and justify flags count; combined flags read as left.
    static const int codes[] = {1, 0, 2, 0, 0, 0, 6};
    const int k = format.intProperty(QTextFormat::BlockAlignment) - 2;
    return k >= 0 && k < 7 ? codes[k] : 0;
}

// "ParagraphSheet" and "Adjustments" of a paragraph run; the sheet's "Properties" empty without a
// record.
void addParagraphRun(ContainerNode& run, const ParagraphProperties* record)
{
    auto sheet = dictionary("ParagraphSheet");
    add(*sheet, "DefaultStyleSheet", 0);
    auto properties = dictionary("Properties");
    if (record)
        AddParagraphProperties(*properties, *record);
    sheet->AddContainer(properties);
    run.AddContainer(sheet);
    auto adjustments = dictionary("Adjustments");
    adjustments->AddData(arrayOfValues("Axis", {1.0f, 0.0f, 1.0f}));
    adjustments->AddData(arrayOfValues("XY", {0.0f, 0.0f}));
    run.AddContainer(adjustments);
}

// The paragraph or style runs' container with its run lengths and joinable code.
ContainerNodePtr makeRuns(const QByteArray& name, const QList<int32_t>& lengths, int joinable)
{
    auto container = dictionary(name);
    // Entry i here belongs to dictionary i of the "RunArray" that the caller adds, so both need
    // the same count and order.
    auto array = arrayOfValues("RunLengthArray");
    for (int32_t length : lengths)
        array->AddValue(int(length));
    container->AddData(array);
    add(*container, "IsJoinable", joinable);
    return container;
}

ContainerNodePtr makeParagraphRun(const TypeToolAnalysis& analysis)
{
    auto paragraphs = makeRuns("ParagraphRun", analysis.ParagraphLengths, 1);
    auto defaults = dictionary("DefaultRunData");
    addParagraphRun(*defaults, nullptr);
    paragraphs->AddContainer(defaults);
    auto runs = arrayOfDictionaries("RunArray");
    for (int i = 0; i < analysis.ParagraphLengths.size(); ++i) {
        // A missing format reads as an empty one, whose properties are all absent.
        const QTextBlockFormat format = analysis.ParagraphFormats.value(i);
        ParagraphProperties record;
        record.Justification = justification(format);
        record.FirstLineIndent = double(format.textIndent());
        record.StartIndent = double(format.leftMargin());
        record.EndIndent = double(format.rightMargin());
        auto run = dictionary(element(i));
        addParagraphRun(*run, &record);
        runs->AddContainer(run);
    }
    paragraphs->AddContainer(runs);
    return paragraphs;
}

// 1 and 2 for the two values of the property that the engine data know, 0 for any other, absent
// included: the capitals small and all upper case, the vertical alignments superscript and subscript.
int oneOrTwo(const QTextCharFormat& format, int property, int one, int two)
{
    const int value = format.intProperty(property);
    return value == one ? 1 : value == two ? 2 : 0;
}

// Without a record the "StyleSheetData" is present but empty, the form used for the default run.
ContainerNodePtr makeStyleSheet(const StyleSheetDataRecord* record)
{
    auto sheet = dictionary("StyleSheet");
    auto data = dictionary("StyleSheetData");
    if (record)
        AddStyleSheetData(*data, *record);
    sheet->AddContainer(data);
    return sheet;
}

ContainerNodePtr makeStyleRun(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder)
{
    auto styles = makeRuns("StyleRun", analysis.StyleLengths, 2);
    auto defaults = dictionary("DefaultRunData");
    defaults->AddContainer(makeStyleSheet(nullptr));
    styles->AddContainer(defaults);
    auto runs = arrayOfDictionaries("RunArray");
    // The formats set the number of runs here, so StyleFormats must match StyleLengths one to one,
    // or the lengths written above would not fit the runs.
    for (int i = 0; i < analysis.StyleFormats.size(); ++i) {
        const QTextCharFormat& format = analysis.StyleFormats[i];
        const QFont font = format.font();
        const uint32_t index = analysis.StyleFontIndices.value(i);
        // The face itself may be bold or italic: only the synthesised styles count.
        const uint32_t synthetic =
            index < uint32_t(analysis.Fonts.size()) ? analysis.Fonts[int(index)].SyntheticStyle : 0;
        StyleSheetDataRecord record;
        record.Font = int(index);
        // Points become pixels at the layer's vertical resolution: 12 points at a DpiY of 300 give
        // 12 * 300 / 72 = 50.
        record.FontSize = font.pointSizeF() * holder.DpiY / 72.0;
        // In the synthetic style the value 2 goes with bold and 1 with italic. A bold font whose
        // synthetic style is 1 gets FauxBold false, as its weight comes from the face.
        record.FauxBold = font.weight() >= 58 && (synthetic & 2) != 0;
        record.FauxItalic = font.style() != QFont::StyleNormal && (synthetic & 1) != 0;
        record.Leading = 0.01;
        record.FontCaps =
            oneOrTwo(format, QTextFormat::FontCapitalization, QFont::SmallCaps, QFont::AllUppercase);
        record.FontBaseline = oneOrTwo(format, QTextFormat::TextVerticalAlignment,
                                       QTextCharFormat::AlignSuperScript, QTextCharFormat::AlignSubScript);
        record.Underline = font.underline();
        record.Strikethrough = font.strikeOut();
        record.BaselineDirection = 1;
        // A format without a foreground gives the black of a default brush, so the fill is then
        // opaque black.
        const QColor color = format.foreground().color();
        record.FillColor = {color.alphaF(), color.redF(), color.greenF(), color.blueF()};
        auto run = dictionary(element(i));
        run->AddContainer(makeStyleSheet(&record));
        runs->AddContainer(run);
    }
    styles->AddContainer(runs);
    return styles;
}

ContainerNodePtr makeGridInfo()
{
    auto grid = dictionary("GridInfo");
    add(*grid, "GridIsOn", false);
    add(*grid, "ShowGrid", false);
    add(*grid, "GridSize", 18.0);
    add(*grid, "GridLeading", 22.0);
    add(*grid, "AlignLineHeightToGridFlags", false);
    // The order is alpha, red, green, blue, so this is full blue with an alpha of 0.
    const ColorRecord blue{0.0, 0.0, 0.0, 1.0};
    grid->AddContainer(MakeColorRecord("GridColor", blue));
    grid->AddContainer(MakeColorRecord("GridLeadingFillColor", blue));
    return grid;
}

ContainerNodePtr makeRendered(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder)
{
    // Both sizes must be positive: 200 by 0 counts as point text. The flag sets "ShapeType" in
    // three places and later chooses between "BoxBounds" and "PointBase", and these must agree.
    // The test looks at the holder's size, while the bounds written come from the analysis.
    const bool box = holder.BoxWidth > 0 && holder.BoxHeight > 0;
    const int shapeType = box ? 1 : 0;
    auto shape = dictionary(element(0));
    add(*shape, "ShapeType", shapeType);
    add(*shape, "Procession", 0);
    auto lines = dictionary("Lines");
    add(*lines, "WritingDirection", 0);
    // This "Children" is an empty array of values; the one that holds the shape is made further
    // down, as an array of dictionaries.
    lines->AddData(arrayOfValues("Children"));
    shape->AddContainer(lines);
    auto photoshop = dictionary("Photoshop");
    add(*photoshop, "ShapeType", shapeType);
    // The placement lives in the descriptor's transform alone: the base is always the identity.
    auto base = dictionary("Base");
    add(*base, "ShapeType", shapeType);
    base->AddData(arrayOfValues("TransformPoint0", {1.0, 0.0}));
    base->AddData(arrayOfValues("TransformPoint1", {0.0, 1.0}));
    base->AddData(arrayOfValues("TransformPoint2", {0.0, 0.0}));
    photoshop->AddContainer(base);
    if (box)
        photoshop->AddData(arrayOfValues("BoxBounds", {0.0, 0.0, analysis.BoxWidth, analysis.BoxHeight}));
    else
        photoshop->AddData(arrayOfValues("PointBase", {0.0, 0.0}));
    auto cookie = dictionary("Cookie");
    cookie->AddContainer(photoshop);
    shape->AddContainer(cookie);
    auto children = arrayOfDictionaries("Children");
    children->AddContainer(shape);
    auto shapes = dictionary("Shapes");
    add(*shapes, "WritingDirection", 0);
    shapes->AddContainer(children);
    auto rendered = dictionary("Rendered");
    add(*rendered, "Version", 1);
    rendered->AddContainer(shapes);
    return rendered;
}

} // namespace

// Adds the full set of paragraph settings, four from the record and the others fixed. The
// paragraph runs and the "Normal RGB" sheet both go through here, so a change to a fixed value
// reaches both. The type of a literal matters: 0.0f is written as "0.0", but 0 as "0".
void AddParagraphProperties(ContainerNode& properties, const ParagraphProperties& record)
{
    add(properties, "Justification", record.Justification);
    add(properties, "FirstLineIndent", record.FirstLineIndent);
    add(properties, "StartIndent", record.StartIndent);
    add(properties, "EndIndent", record.EndIndent);
    add(properties, "SpaceBefore", 0.0f);
    add(properties, "SpaceAfter", 0.0f);
    add(properties, "AutoHyphenate", true);
    add(properties, "HyphenatedWordSize", 6);
    add(properties, "PreHyphen", 2);
    add(properties, "PostHyphen", 2);
    add(properties, "ConsecutiveHyphens", 8);
    add(properties, "Zone", 36.0f);
    // Written as "[ .8 1.0 1.33 ]": the zero before the point is dropped, and the error of 1.33f,
    // about 1.33000004 as a double, lies beyond the four decimals kept.
    properties.AddData(arrayOfValues("WordSpacing", {0.8f, 1.0f, 1.33f}));
    properties.AddData(arrayOfValues("LetterSpacing", {0.0f, 0.0f, 0.0f}));
    properties.AddData(arrayOfValues("GlyphSpacing", {1.0f, 1.0f, 1.0f}));
    add(properties, "AutoLeading", 1.2f);
    add(properties, "LeadingType", 0);
    add(properties, "Hanging", false);
    add(properties, "Burasagari", false);
    add(properties, "KinsokuOrder", 0);
    add(properties, "EveryLineComposer", false);
}

// The "Type" added here is a data node, written as "/Type 1". It is not the attribute that marks
// arrays, so the record itself stays a dictionary. Opaque red gives the values 1, 1, 0, 0, as
// alpha comes first.
ContainerNodePtr MakeColorRecord(const QByteArray& name, const ColorRecord& color)
{
    auto record = dictionary(name);
    add(*record, "Type", 1);
    record->AddData(arrayOfValues("Values", {color.Alpha, color.Red, color.Green, color.Blue}));
    return record;
}

// Serves the style runs and the "Normal RGB" style sheet alike. What the record does not hold is
// fixed here; "AutoLeading", for example, is true whatever Leading the record brings.
void AddStyleSheetData(ContainerNode& data, const StyleSheetDataRecord& record)
{
    add(data, "Font", record.Font);
    add(data, "FontSize", record.FontSize);
    add(data, "FauxBold", record.FauxBold);
    add(data, "FauxItalic", record.FauxItalic);
    add(data, "AutoLeading", true);
    add(data, "Leading", record.Leading);
    add(data, "HorizontalScale", 1.0);
    add(data, "VerticalScale", 1.0);
    add(data, "Tracking", 0);
    add(data, "AutoKerning", true);
    add(data, "Kerning", 0);
    add(data, "BaselineShift", 0.0);
    add(data, "FontCaps", record.FontCaps);
    add(data, "FontBaseline", record.FontBaseline);
    add(data, "Underline", record.Underline);
    add(data, "Strikethrough", record.Strikethrough);
    add(data, "Ligatures", true);
    add(data, "DLigatures", false);
    add(data, "BaselineDirection", record.BaselineDirection);
    add(data, "Tsume", 0.0);
    add(data, "StyleRunAlignment", 2);
    add(data, "Language", 0);
    add(data, "NoBreak", false);
    add(data, "FillFlag", true);
    add(data, "StrokeFlag", false);
    add(data, "FillFirst", false);
    add(data, "YUnderline", 1);
    add(data, "OutlineWidth", 1.0);
    data.AddContainer(MakeColorRecord("FillColor", record.FillColor));
    data.AddContainer(MakeColorRecord("StrokeColor", ColorRecord{}));
}

ContainerNodePtr MakeEngineDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder)
{
    auto engine = dictionary("EngineDict");
    add(*engine, "AntiAlias", holder.Antialiasing ? 3 : 0);
    add(*engine, "UseFractionalGlyphWidths", true);
    auto editor = dictionary("Editor");
    add(*editor, "Text", analysis.PlainText);
    engine->AddContainer(editor);
    engine->AddContainer(makeParagraphRun(analysis));
    engine->AddContainer(makeStyleRun(analysis, holder));
    engine->AddContainer(makeGridInfo());
    engine->AddContainer(makeRendered(analysis, holder));
    return engine;
}

namespace {

// The characters that may not start or end a line, of the hard and the soft set, and the two
// strings both sets share.
const char16_t HardNoStart[] = {
    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FC, 0x2015, 0x2019, 0x201D,
    0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E,
    0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3,
    0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x309B, 0x309C, 0x003F,
    0x0021, 0x0029, 0x005D, 0x007D, 0x002C, 0x002E, 0x003A, 0x003B, 0x2103, 0x2109, 0x00A2, 0xFF05, 0x2030};
const char16_t HardNoEnd[] = {0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008,
                              0x300A, 0x300C, 0x300E, 0x3010, 0x0028, 0x005B, 0x007B,
                              0xFFE5, 0xFF04, 0x00A3, 0xFF20, 0x00A7, 0x3012, 0xFF03};
// A subset of the hard set: the small kana, the long vowel mark U+30FC and the ASCII punctuation
// are among those left out.
const char16_t SoftNoStart[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01,
                                0x2019, 0x201D, 0xFF09, 0x3015, 0xFF3D, 0xFF5D, 0x3009, 0x300B, 0x300D,
                                0x300F, 0x3011, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005};
const char16_t SoftNoEnd[] = {0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B,
                              0x3008, 0x300A, 0x300C, 0x300E, 0x3010};
const char16_t Keep[] = {0x2015, 0x2025};
const char16_t Hanging[] = {0x3001, 0x3002, 0x002E, 0x002C};

// N comes from the array and is passed on as the length, since the tables have no terminating
// zero. A string literal would not do here: its own zero would become a character of the result.
template <size_t N> QString units(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, int(N));
}

ContainerNodePtr makeKinsokuSet()
{
    struct Rules {
        const char* name;
        QString noStart;
        QString noEnd;
    };
    const Rules sets[] = {{"PhotoshopKinsokuHard", units(HardNoStart), units(HardNoEnd)},
                          {"PhotoshopKinsokuSoft", units(SoftNoStart), units(SoftNoEnd)}};
    auto kinsoku = arrayOfDictionaries("KinsokuSet");
    int i = 0;
    for (const Rules& rules : sets) {
        auto set = dictionary(element(i++));
        // A QString, since the writer puts only this type into parentheses; a byte array would
        // take its default case and come out as a number.
        add(*set, "Name", QString::fromLatin1(rules.name));
        add(*set, "NoStart", rules.noStart);
        add(*set, "NoEnd", rules.noEnd);
        add(*set, "Keep", units(Keep));
        add(*set, "Hanging", units(Hanging));
        kinsoku->AddContainer(set);
    }
    return kinsoku;
}

ContainerNodePtr makeMojiKumiSet()
{
    auto mojikumi = arrayOfDictionaries("MojiKumiSet");
    for (int i = 0; i < 4; ++i) {
        auto set = dictionary(element(i));
        // Elements count from 0 but the names from 1: element "3" is "Photoshop6MojiKumiSet4".
        add(*set, "InternalName", QStringLiteral("Photoshop6MojiKumiSet%1").arg(i + 1));
        mojikumi->AddContainer(set);
    }
    return mojikumi;
}

ContainerNodePtr makeParagraphSheetSet()
{
    auto sheets = arrayOfDictionaries("ParagraphSheetSet");
    auto sheet = dictionary(element(0));
    add(*sheet, "Name", QStringLiteral("Normal RGB"));
    add(*sheet, "DefaultStyleSheet", 0);
    auto properties = dictionary("Properties");
    AddParagraphProperties(*properties, ParagraphProperties{});
    sheet->AddContainer(properties);
    sheets->AddContainer(sheet);
    return sheets;
}

ContainerNodePtr makeStyleSheetSet(const TextLayer::sDataHolder& holder)
{
    // A layer without a document falls back on the application's default font.
    const QFont font = holder.TextDocument ? holder.TextDocument->defaultFont() : QFont();
    // Fields not set below keep the record's own defaults, the fill colour among them. A 12 point
    // font gives 12 at any resolution, where a style run at 300 dpi gets 50.
    StyleSheetDataRecord record;
    // Unscaled, and bold or italic by the font alone, unlike a style run.
    record.FontSize = font.pointSizeF();
    record.FauxBold = font.weight() >= 58;
    record.FauxItalic = font.style() != QFont::StyleNormal;
    record.Underline = font.underline();
    record.Strikethrough = font.strikeOut();
    auto data = dictionary("StyleSheetData");
    AddStyleSheetData(*data, record);
    auto sheet = dictionary(element(0));
    add(*sheet, "Name", QStringLiteral("Normal RGB"));
    sheet->AddContainer(data);
    auto sheets = arrayOfDictionaries("StyleSheetSet");
    sheets->AddContainer(sheet);
    return sheets;
}

ContainerNodePtr makeFontSet(const TypeToolAnalysis& analysis)
{
    auto fonts = arrayOfDictionaries("FontSet");
    // The entries must keep the order of analysis.Fonts: a style run's "Font" is a position in
    // that list, and the writer leaves out the element names given here, so in the text only the
    // order links the two.
    for (const TypeToolFont& font : analysis.Fonts) {
        auto entry = dictionary(QByteArray::number(font.Index));
        add(*entry, "Name", font.PostScriptName);
        add(*entry, "Script", 0);
        add(*entry, "FontType", 1);
        add(*entry, "Synthetic", int(font.SyntheticStyle));
        fonts->AddContainer(entry);
    }
    return fonts;
}

} // namespace

ContainerNodePtr MakeResourceDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder)
{
    auto resources = dictionary("ResourceDict");
    // Both are 0, the number of the one element that makeStyleSheetSet and makeParagraphSheetSet
    // create; a further sheet there would have to come after it.
    add(*resources, "TheNormalStyleSheet", 0);
    add(*resources, "TheNormalParagraphSheet", 0);
    // The doubles from here on are written without the leading zero: 0.583 becomes ".583".
    add(*resources, "SuperscriptSize", 0.583);
    add(*resources, "SuperscriptPosition", 0.333);
    add(*resources, "SubscriptSize", 0.583);
    add(*resources, "SubscriptPosition", 0.333);
    add(*resources, "SmallCapSize", 0.7);
    resources->AddContainer(makeKinsokuSet());
    resources->AddContainer(makeMojiKumiSet());
    resources->AddContainer(makeParagraphSheetSet());
    resources->AddContainer(makeStyleSheetSet(holder));
    resources->AddContainer(makeFontSet(analysis));
    return resources;
}

} // namespace Zenfa::Document::FileFormat
