/*
 * Turns pointer and key input into a rectangle, ellipse, freehand or polygon outline drawn over
 * the viewport, rasterises the finished shape on a worker thread and merges it into the document's
 * selection. A release passes the shape through handOver into job; RunJob takes a private copy and
 * reports back by codes that SignalFromWorkThread maps to JobStarted, then JobFinished or
 * JobCancelled. JobStarted opens a workspace transaction that one of those two ends, and busy
 * keeps new pointer input out meanwhile. Settings live both in fields and in panel widgets:
 * PropertyUpdated copies widgets to fields, showValues copies fields to widgets.
 */
#include "product/tools/ShapeSelectionTool.h"

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "frame/SettingsGroup.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "product/tools/ShapeRaster.h"
#include "view/ImageWindow.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaSlider.h"
#include "workspace/EvalProgressBar.h"
#include "workspace/WorkSpace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaClassInfo>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Zenfa {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Workspace change bits after which the tool re-reads the selection (document, selection, view).
constexpr std::uint32_t kSelectionChangeBits = 0x8254;
// Presses this soon after a polygon was closed are ignored, so the second click of a double click
// on the first corner does not begin a new outline.
constexpr auto kPressGuard = std::chrono::milliseconds(500);

// A value that does not convert to a number reads as 0 before clamping, so with low = 1 it comes
// out as 1.
int clampInt(const QVariant& v, int low, int high)
{
    return std::clamp(v.toInt(), low, high);
}

// Callers compare the result with 25.0, a distance of 5, which spares the square root. Offsets of
// 3 and 4 give exactly 25 and no longer count as near, because the tests use a strict less-than.
double squaredDistance(const DPoint& a, const DPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Moves p onto the horizontal or the vertical through last, whichever is nearer.
DPoint constrainToAxis(const DPoint& p, const DPoint& last)
{
    // With last at (10, 10) and p at (14, 30), 4 <= 20 and p moves to (10, 30). A tie goes to the
    // vertical.
    if (std::fabs(p.x - last.x) <= std::fabs(p.y - last.y))
        return DPoint(last.x, p.y);
    return DPoint(p.x, last.y);
}

} // namespace

// The shape ids given here are used as bare numbers elsewhere. In outline, 1 is the rectangle, 2
// the ellipse, and kind + 1 has to match the 3 (freehand) and 4 (polygon) that UpdateShape and
// MouseRelease pass to SetPolyline.
ShapeSelectionTool::ShapeSelectionTool(int k, QObject* parent)
    : AbstractSelectionTool(parent), kind(k), shapeChannel(std::make_unique<DataStorage::DataChannel>())
{
    glyph.Init(9, false, 4, 1.0f);
    outline.Init(kind <= ShapeEllipse ? 8 : 9, false, 3, 1.0f);
    outline.SetColor(Qt::white);
    rubberBand.Init(9, false, 3, 1.0f);

    switch (kind) {
    case ShapeRectangle:
        outline.AddArea(false, true, 1, 0, 0, 0, 0);
        break;
    case ShapeEllipse:
        outline.AddPie(DPoint(0, 0), false, true, 2, 1, 1, 0, kTwoPi);
        break;
    default:
        outline.AddPolyline(nullptr, 0, true, kind + 1);
        break;
    }
    rubberBand.AddPolyline(nullptr, 0, true, 1);

    const DPoint cross[] = {{-8, 0}, {0, 0}, {1, 0}, {9, 0}, {0, -8}, {0, 9}};
    glyph.AddLines(cross, 6, true, 6);
    switch (kind) {
    case ShapeRectangle:
        glyph.AddArea(false, true, 7, 6, -21, 22, -5);
        break;
    case ShapeEllipse:
        glyph.AddPie(DPoint(14, -13), false, true, 7, 9, 1, 0, kTwoPi);
        break;
    case ShapeFreeline: {
        const DPoint loop[] = {{9, -21},  {8, -20},  {7, -19},  {7, -17},  {8, -16},  {8, -12},
                               {7, -11},  {7, -8},   {6, -8},   {6, -6},   {8, -4},   {14, -4},
                               {17, -3},  {18, -4},  {20, -8},  {23, -12}, {23, -14}, {24, -16},
                               {22, -19}, {20, -19}, {17, -18}, {14, -18}, {13, -20}, {9, -21}};
        glyph.AddPolyline(loop, int(std::size(loop)), true, 7);
        break;
    }
    default: {
        const DPoint polygon[] = {{6, -21}, {10, -14}, {7, -5},   {15, -8},
                                  {19, -4}, {23, -8},  {19, -19}, {6, -21}};
        glyph.AddPolyline(polygon, int(std::size(polygon)), true, 7);
        break;
    }
    }
    // Shapes 1, 2 and 3 are the signs beside the cursor and equal the mode numbers: a plus, a
    // minus and a diagonal cross. Shape 5 is the circle shown when the next polygon click would
    // close the outline.
    const DPoint plus[] = {{3, 5}, {5, 5}, {6, 5}, {8, 5}, {5, 3}, {5, 8}};
    glyph.AddLines(plus, 6, false, 1);
    glyph.AddLine(false, 2, 3, 5, 8, 5);
    const DPoint times[] = {{3, 3}, {5, 5}, {6, 6}, {8, 8}, {3, 7}, {8, 2}};
    glyph.AddLines(times, 6, false, 3);
    glyph.AddPie(DPoint(5, 5), false, false, 5, 2, 1, 0, kTwoPi);

    if (kind >= ShapeFreeline)
        points.reserve(2048);
    glyphSign = mode;
}

ShapeSelectionTool::~ShapeSelectionTool()
{
    // The worker calls into this class: it stops before the members go.
    StopThread();
    // Deactivate clears progressBar, so a bar is left here only when the tool is destroyed while
    // still active.
    if (progressBar)
        delete progressBar;
}

QWidget* ShapeSelectionTool::ProgressBar() const
{
    return progressBar;
}

// ---- Parameters ------------------------------------------------------------------------------

QWidget* ShapeSelectionTool::ParamsUI()
{
    // The panel is built on the first call and reused afterwards. SetParams and LoadSettings call
    // this first so that the widgets they fill exist.
    if (panel)
        return panel;
    QWidget* w = AbstractSelectionTool::ParamsUI();
    auto* layout = w->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));

    featherRow = new ZenfaParam(w);
    featherRow->setObjectName(QStringLiteral("ui_chFeather"));
    featherRow->setText(QStringLiteral("Feather"));
    featherRow->setRange(0, 250);
    featherRow->setIntValue(0);
    featherRow->spinBox()->setMinimumWidth(45);
    // Connected after the range and the first value are set, so filling the row does not run
    // PropertyUpdated on a half-built panel. The rows and boxes below keep the same order.
    connect(featherRow, qOverload<int>(&ZenfaParam::valueChanged), this,
            &ShapeSelectionTool::PropertyUpdated);
    layout->addWidget(featherRow);
    panelWidgets.push_back(featherRow);

    // The rectangle rasteriser takes no antialias flag, so that kind gets no box. antialiasBox
    // stays null there, and later code tests the pointer before using it.
    if (kind >= ShapeEllipse) {
        antialiasBox = new QCheckBox(QStringLiteral("Antialias"), w);
        antialiasBox->setObjectName(QStringLiteral("ui_chAntialias"));
        antialiasBox->setChecked(antialias);
        connect(antialiasBox, &QCheckBox::toggled, this, &ShapeSelectionTool::PropertyUpdated);
        layout->addWidget(antialiasBox);
        panelWidgets.push_back(antialiasBox);
    }
    // Freehand and polygon outlines have no box to size, so for them fromCenterBox, styleBox and
    // both size rows stay null.
    if (kind <= ShapeEllipse) {
        fromCenterBox = new QCheckBox(QStringLiteral("From center"), w);
        fromCenterBox->setObjectName(QStringLiteral("chFromCenter"));
        fromCenterBox->setChecked(fromCenter);
        connect(fromCenterBox, &QCheckBox::toggled, this, &ShapeSelectionTool::PropertyUpdated);
        layout->addWidget(fromCenterBox);
        panelWidgets.push_back(fromCenterBox);

        auto* styleRow = new QHBoxLayout;
        styleRow->setSpacing(5);
        styleLabel = new QLabel(w);
        styleLabel->setObjectName(QStringLiteral("lBoundsStyle"));
        styleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        styleBox = new QComboBox(w);
        styleBox->setObjectName(QStringLiteral("cbBoundsStyle"));
        styleBox->setEditable(false);
        styleBox->setIconSize(QSize(0, 0));
        // The item data carries the style number. It is read back through currentData and
        // findData, so the code does not depend on the order of the entries.
        styleBox->addItem(QStringLiteral("Normal"), 0);
        styleBox->addItem(QStringLiteral("Fixed ratio"), 1);
        styleBox->addItem(QStringLiteral("Fixed size"), 2);
        styleBox->setCurrentIndex(styleBox->findData(boundsStyle));
        connect(styleBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ShapeSelectionTool::PropertyUpdated);
        styleRow->addWidget(styleLabel);
        styleRow->addWidget(styleBox);
        layout->addLayout(styleRow);
        panelWidgets.push_back(styleBox);

        auto* sizeRow = new QHBoxLayout;
        sizeRow->setSpacing(5);
        // The loop runs over the addresses of the two members, so each new row is stored in
        // widthRow or heightRow itself, and comparing with &widthRow tells which one is being
        // built.
        for (ZenfaParam** row : {&widthRow, &heightRow}) {
            *row = new ZenfaParam(w);
            (*row)->setObjectName(row == &widthRow ? QStringLiteral("ui_vFixedWidth")
                                                   : QStringLiteral("ui_vFixedHeight"));
            (*row)->setText(row == &widthRow ? QStringLiteral("Width") : QStringLiteral("Height"));
            (*row)->spinBox()->setMinimumWidth(45);
            (*row)->slider()->hide();
            (*row)->setEnabled(false);
            connect(*row, qOverload<int>(&ZenfaParam::valueChanged), this,
                    &ShapeSelectionTool::PropertyUpdated);
            sizeRow->addWidget(*row);
            panelWidgets.push_back(*row);
        }
        sizeRow->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addLayout(sizeRow);
        // This has to wait until both rows exist, since setSizeRows returns at once when either is
        // null.
        setSizeRows();
    }
    Retranslate();
    return panel;
}

// The width and height rows show the pair of the current style, enabled only outside Normal.
void ShapeSelectionTool::setSizeRows()
{
    if (!widthRow || !heightRow)
        return;
    const bool normal = boundsStyle == BoundsNormal;
    const int x = boundsStyle == BoundsFixedRatio ? ratioX : boundsStyle == BoundsFixedSize ? sizeX : 0;
    const int y = boundsStyle == BoundsFixedRatio ? ratioY : boundsStyle == BoundsFixedSize ? sizeY : 0;
    for (auto [row, value] : {std::pair{widthRow, x}, std::pair{heightRow, y}}) {
        // Going from ratio 3:2 to size 64 x 48, a signal from the width row would make
        // PropertyUpdated store the height row's old 2 as sizeY. Both rows are therefore filled
        // silently.
        const QSignalBlocker blocker(row);
        row->setEnabled(!normal);
        // Normal shows 0, so 0 must be allowed there; the other styles start at 1 because the
        // ratio is used as a divisor. The range goes in before the value, which may lie outside
        // the previous range.
        row->setRange(normal ? 0 : 1, 10000);
        row->setIntValue(value);
    }
}

// Copies the fields into the widgets with their signals blocked. Otherwise the first widget to
// change would run PropertyUpdated, which reads all the widgets and would overwrite the fields not
// yet shown.
void ShapeSelectionTool::showValues()
{
    if (!panel)
        return;
    {
        const QSignalBlocker blocker(featherRow);
        featherRow->setIntValue(feather);
    }
    if (antialiasBox) {
        const QSignalBlocker blocker(antialiasBox);
        antialiasBox->setChecked(antialias);
    }
    if (fromCenterBox) {
        const QSignalBlocker blocker(fromCenterBox);
        fromCenterBox->setChecked(fromCenter);
    }
    if (styleBox) {
        const QSignalBlocker blocker(styleBox);
        styleBox->setCurrentIndex(styleBox->findData(boundsStyle));
    }
    setSizeRows();
}

// Writes the same keys for each kind that SetParams reads, so the map can be handed back to
// restore the settings.
void ShapeSelectionTool::GetParams(ToolParams& params)
{
    params[QStringLiteral("CreateMode")] = mode;
    params[QStringLiteral("Feather")] = feather;
    if (kind >= ShapeEllipse)
        params[QStringLiteral("Antialias")] = antialias;
    if (kind <= ShapeEllipse) {
        params[QStringLiteral("FromCenter")] = fromCenter;
        params[QStringLiteral("BoundsStyle")] = boundsStyle;
        params[QStringLiteral("FixedRatioX")] = ratioX;
        params[QStringLiteral("FixedRatioY")] = ratioY;
        params[QStringLiteral("FixedSizeX")] = sizeX;
        params[QStringLiteral("FixedSizeY")] = sizeY;
    }
}

void ShapeSelectionTool::SetParams(const ToolParams& params)
{
    ParamsUI();
    // Applies a value only when its key is present and valid, so a partial map changes just the
    // parameters it names.
    const auto take = [&](const char* key, auto apply) {
        const auto it = params.find(QString::fromLatin1(key));
        if (it != params.end() && it->second.isValid())
            apply(it->second);
    };
    take("CreateMode", [&](const QVariant& v) {
        const int m = clampInt(v, 0, 3);
        chosenMode = m;
        // The base version is called directly because SetMode of this class refuses while a shape
        // is being drawn or processed. The sign, which that override would have refreshed, is
        // updated by hand below.
        AbstractSelectionTool::SetMode(m, false);
        if (modeButtons[m])
            modeButtons[m]->setChecked(true);
        updateGlyphSign();
    });
    // Stored values outside the panel's ranges are clamped: a ratio of 0 would divide by zero and
    // a huge feather would blur for minutes.
    take("Feather", [&](const QVariant& v) { feather = clampInt(v, 0, 250); });
    if (kind >= ShapeEllipse)
        take("Antialias", [&](const QVariant& v) { antialias = v.toBool(); });
    if (kind <= ShapeEllipse) {
        take("FromCenter", [&](const QVariant& v) { fromCenter = v.toBool(); });
        take("BoundsStyle", [&](const QVariant& v) { boundsStyle = clampInt(v, 0, 2); });
        take("FixedRatioX", [&](const QVariant& v) { ratioX = clampInt(v, 1, 10000); });
        take("FixedRatioY", [&](const QVariant& v) { ratioY = clampInt(v, 1, 10000); });
        take("FixedSizeX", [&](const QVariant& v) { sizeX = clampInt(v, 1, 10000); });
        take("FixedSizeY", [&](const QVariant& v) { sizeY = clampInt(v, 1, 10000); });
    }
    showValues();
}

// The widget pointers stand for the kind here, so ParamsUI must have run for the keys below
// Feather to be written.
void ShapeSelectionTool::SaveSettings(SettingsGroupRW& group)
{
    group.setValue(QStringLiteral("CreateMode"), mode);
    group.setValue(QStringLiteral("Feather"), feather);
    if (antialiasBox)
        group.setValue(QStringLiteral("Antialias"), antialias);
    if (styleBox) {
        group.setValue(QStringLiteral("FromCenter"), fromCenter);
        group.setValue(QStringLiteral("BoundsStyle"), boundsStyle);
        group.setValue(QStringLiteral("FixedRatioX"), ratioX);
        group.setValue(QStringLiteral("FixedRatioY"), ratioY);
        group.setValue(QStringLiteral("FixedSizeX"), sizeX);
        group.setValue(QStringLiteral("FixedSizeY"), sizeY);
    }
}

// The fallback values are those SetDefaults uses: no feather, ratio 1:1 and size 64 x 64. Clamping
// keeps a stored value within the range its panel row allows.
void ShapeSelectionTool::LoadSettings(const SettingsGroupRO& group)
{
    ParamsUI();
    const int m = clampInt(group.value(QStringLiteral("CreateMode"), 0), 0, 3);
    feather = clampInt(group.value(QStringLiteral("Feather"), 0), 0, 250);
    if (antialiasBox)
        antialias = group.value(QStringLiteral("Antialias"), false).toBool();
    if (styleBox) {
        fromCenter = group.value(QStringLiteral("FromCenter"), false).toBool();
        boundsStyle = clampInt(group.value(QStringLiteral("BoundsStyle"), 0), 0, 2);
        ratioX = clampInt(group.value(QStringLiteral("FixedRatioX"), 1), 1, 10000);
        ratioY = clampInt(group.value(QStringLiteral("FixedRatioY"), 1), 1, 10000);
        sizeX = clampInt(group.value(QStringLiteral("FixedSizeX"), 64), 1, 10000);
        sizeY = clampInt(group.value(QStringLiteral("FixedSizeY"), 64), 1, 10000);
    }
    {
        // The other widgets still show the old settings at this point, so the group's signal is
        // held back. PropertyUpdated runs once at the end instead.
        const QSignalBlocker blocker(modeGroup);
        modeButtons[m]->setChecked(true);
    }
    showValues();
    // showValues has to come first: PropertyUpdated reads the widgets back and would otherwise
    // bring the old settings into the fields again.
    PropertyUpdated();
}

void ShapeSelectionTool::PropertyUpdated()
{
    if (!panel)
        return;
    feather = featherRow->value();
    if (antialiasBox)
        antialias = antialiasBox->isChecked();
    if (fromCenterBox)
        fromCenter = fromCenterBox->isChecked();
    if (styleBox) {
        const int style = styleBox->currentData().toInt();
        // On a style change the rows still show the previous style's pair, so they are refilled
        // and not read. With ratio 3:2 on show and Fixed size chosen, reading them would turn the
        // size into 3 x 2. forceStyleChange takes this path even when the style number itself is
        // unchanged.
        if (style != boundsStyle || forceStyleChange) {
            forceStyleChange = false;
            boundsStyle = style;
            setSizeRows();
        } else if (boundsStyle == BoundsFixedSize) {
            sizeX = std::max(1, widthRow->value());
            sizeY = std::max(1, heightRow->value());
        } else if (boundsStyle == BoundsFixedRatio) {
            ratioX = std::max(1, widthRow->value());
            ratioY = std::max(1, heightRow->value());
        }
    }
    // The base call comes after all the fields have been read, so whatever it triggers sees the
    // new settings.
    AbstractSelectionTool::PropertyUpdated();
}

void ShapeSelectionTool::SetDefaults()
{
    if (!panel)
        return;
    AbstractSelectionTool::SetDefaults();
    {
        const QSignalBlocker blocker(featherRow);
        featherRow->setIntValue(0);
    }
    // Either box may be null, depending on the kind.
    for (QCheckBox* box : {antialiasBox, fromCenterBox}) {
        if (box) {
            const QSignalBlocker blocker(box);
            box->setChecked(false);
        }
    }
    // The combo box is moved silently; PropertyUpdated below then finds a new style and refills
    // the rows.
    if (styleBox && boundsStyle != BoundsNormal) {
        const QSignalBlocker blocker(styleBox);
        styleBox->setCurrentIndex(styleBox->findData(int(BoundsNormal)));
        forceStyleChange = true;
    }
    // These survive the PropertyUpdated call because the style is Normal by then, and in Normal
    // the rows are not read back into the fields.
    ratioX = ratioY = 1;
    sizeX = sizeY = 64;
    PropertyUpdated();
}

void ShapeSelectionTool::Retranslate()
{
    if (!panel)
        return;
    AbstractSelectionTool::Retranslate();
    featherRow->setText(QCoreApplication::translate("Brushes", "Feather", "SelectionTool"));
    featherRow->setStatusTip(QCoreApplication::translate("Brushes", "All_HINT_Feather", "SelectionTool"));
    if (antialiasBox) {
        antialiasBox->setText(QCoreApplication::translate("Brushes", "Antialias", "SelectionTool"));
        antialiasBox->setStatusTip(QCoreApplication::translate("Brushes", "Antialias_HINT", "SelectionTool"));
    }
    if (fromCenterBox) {
        fromCenterBox->setText(QCoreApplication::translate("Brushes", "From center", "SelectionTool"));
        fromCenterBox->setStatusTip(
            QCoreApplication::translate("Brushes", "From center_HINT", "SelectionTool"));
    }
    if (styleLabel) {
        styleLabel->setText(QCoreApplication::translate("Brushes", "Style", "SelectionTool") +
                            QLatin1Char(':'));
        styleLabel->setStatusTip(QCoreApplication::translate("Brushes", "StyleBounds_HINT", "SelectionTool"));
        styleBox->setWindowTitle(styleLabel->text());
        styleBox->setStatusTip(styleLabel->statusTip());
        // QT_TRANSLATE_NOOP3 marks a text for the translation tools and expands to a braced pair
        // of source and comment. The position in the array is the style number that the items
        // carry as data.
        const struct {
            const char* source;
            const char* comment;
        } names[3] = {QT_TRANSLATE_NOOP3("Brushes", "Normal", "SelectionTool"),
                      QT_TRANSLATE_NOOP3("Brushes", "Fixed ratio", "SelectionTool"),
                      QT_TRANSLATE_NOOP3("Brushes", "Fixed size", "SelectionTool")};
        for (int i = 0; i < styleBox->count(); ++i) {
            const int data = styleBox->itemData(i).toInt();
            // An item whose data is no known style keeps its text, and the array is not read out
            // of range.
            if (data >= 0 && data < 3)
                styleBox->setItemText(
                    i, QCoreApplication::translate("Brushes", names[data].source, names[data].comment));
        }
        widthRow->setText(QCoreApplication::translate("Brushes", "Width", "SelectionTool"));
        widthRow->setStatusTip(QCoreApplication::translate("Brushes", "Width_HINT", "SelectionTool"));
        heightRow->setText(QCoreApplication::translate("Brushes", "Height", "SelectionTool"));
        heightRow->setStatusTip(QCoreApplication::translate("Brushes", "Height_HINT", "SelectionTool"));
    }
}

// ---- Modes and selection state ------------------------------------------------------------------

void ShapeSelectionTool::SetMode(int m, bool temporary)
{
    // The mode stays fixed while a shape is drawn or processed. A polygon counts as being drawn
    // between clicks too, when dragging is false but points is not. Callers that finish a shape
    // must therefore clear dragging and points before calling this.
    if (busy || dragging || (kind >= ShapeFreeline && !points.empty()))
        return;
    AbstractSelectionTool::SetMode(m, temporary);
    updateGlyphSign();
}

void ShapeSelectionTool::updateGlyphSign()
{
    // Without a selection there is nothing to add to or take from, so no sign is shown: 0 matches
    // none of the ids below. With a selection, mode 2 shows shape 2 and hides the other three.
    glyphSign = (selectionMask && mode != SelectionNew) ? mode : 0;
    for (int id : {1, 2, 3, 5})
        glyph.SetShapeVisible(id, id == glyphSign);
}

void ShapeSelectionTool::UpdateHover(const IPoint& viewportPoint)
{
    // While a polygon is open, passing over the existing selection must not offer to move it; the
    // next press has to add a corner.
    if (kind == ShapePolygon && !points.empty()) {
        overSelection = false;
        return;
    }
    AbstractSelectionTool::UpdateHover(viewportPoint);
}

void ShapeSelectionTool::RefreshSelection()
{
    GPU::FastViewport* v = Viewport();
    // Without a viewport or with an empty image the tool is disabled. The early return then leaves
    // the selection fields as they were, so other code has to test enabled first.
    enabled = v && !v->GetBaseImageSize().isEmpty();
    if (!enabled) {
        disabledMessage = QCoreApplication::translate("Brushes", "Empty layer data inadmissible");
        return;
    }
    disabledMessage.clear();
    overSelection = false;
    takeActiveSelection();
    if (selectionMask) {
        // The selection can change under a resting pointer, so the hover state is worked out from
        // the current cursor position without waiting for a mouse move.
        const QPoint global = QCursor::pos();
        UpdateHover(v->MapFromGlobal(IPoint(global.x(), global.y())));
    }
    updateGlyphSign();
}

void ShapeSelectionTool::WorkSpaceChanged(std::uint32_t changeMask)
{
    if (!(changeMask & kSelectionChangeBits))
        return;
    // An outline begun on the earlier document, selection or view is dropped before the selection
    // is read again. The test of points covers a polygon between two clicks.
    if (dragging || !points.empty())
        ResetTool();
    RefreshSelection();
}

// ---- Activation -------------------------------------------------------------------------------

void ShapeSelectionTool::Activate(DataView::ImageWindow* window)
{
    AbstractSelectionTool::Activate(window);
    GPU::FastViewport* v = Viewport();
    if (v) {
        for (GPU::Decoration* d : {&glyph, &outline, &rubberBand, &movePreview})
            v->Connect(d, 1, nullptr);
    }
    dragging = false;
    // This sets enabled, which the hover and cursor code below depends on.
    RefreshSelection();
    inside = false;
    if (v) {
        // The pointer may already be over the viewport, in which case no enter event need come, so
        // inside is derived from the cursor position. UpdateCursor does nothing while inside is
        // false.
        const QPoint global = QCursor::pos();
        const IPoint p = v->MapFromGlobal(IPoint(global.x(), global.y()));
        const ISize size = v->GetSize();
        inside = p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
        if (inside) {
            if (enabled)
                UpdateBadge(p, true);
            UpdateCursor(0);
        }
    }
    auto* bar = new Document::EvalProgressBar(&Progress, window);
    // The bar's cancel takes the same path as Escape, through ResetTool.
    connect(bar, &Document::EvalProgressBar::Canceled, this, &ShapeSelectionTool::ResetTool);
    progressBar = bar;
    // The worker starts last, once the decorations, the selection state and the bar are in place.
    StartThread(this, &ShapeSelectionTool::SignalFromWorkThread, true, QThread::LowPriority);
}

void ShapeSelectionTool::Deactivate()
{
    // A running job is cancelled before the thread is stopped, and the thread is stopped before
    // the bar goes.
    ResetTool();
    StopThread();
    // The window lets go of the bar before it is deleted.
    if (DataView::ImageWindow* window = GetWindow())
        window->SetProgressWidget(nullptr, 1000);
    if (progressBar)
        progressBar->deleteLater();
    progressBar = nullptr;
    if (GPU::FastViewport* v = Viewport()) {
        for (GPU::Decoration* d : {&glyph, &outline, &rubberBand, &movePreview}) {
            if (v->IsConnected(d))
                v->Disconnect(d);
        }
    }
    inside = false;
    // The base call comes last because the steps above still use GetWindow() and Viewport().
    AbstractSelectionTool::Deactivate();
}

// ---- The hand-over ------------------------------------------------------------------------------

void ShapeSelectionTool::handOver(void* shape)
{
    // shape points to a DRect for the rectangle and ellipse and to a vector of DPoint for the
    // other kinds; SetJobShape casts it by kind. Callers pass a local rectangle or clear points
    // straight afterwards, so the shape must have been copied when this returns.
    ExecLocked(shape);
}

void ShapeSelectionTool::LockedJob(void* request)
{
    // A null request leaves the pending job as it is.
    if (request)
        SetJobShape(request);
}

void ShapeSelectionTool::SetJobShape(void* request)
{
    // The settings are fixed at hand-over, so panel changes made during rasterising do not reach
    // this job. JobFinished needs job.mode for the same reason: MouseRelease switches the tool's
    // own mode back to what the keys say right after the hand-over.
    job.mode = mode;
    job.feather = feather;
    job.antialias = antialias;
    if (kind <= ShapeEllipse) {
        const DRect& r = *static_cast<const DRect*>(request);
        GPU::FastViewport* v = Viewport();
        // The rectangle arrives in viewport units and is kept in image units. Without a viewport
        // it becomes an empty one, which HasWork turns down.
        job.rect = v ? v->ViewportRectToImage(r) : DRect();
        return;
    }
    const auto& list = *static_cast<const std::vector<DPoint>*>(request);
    job.points = list;
    if (!job.points.empty()) {
        const DPoint& first = job.points.front();
        const DPoint& last = job.points.back();
        // rasterisePolygon needs a closed outline. Corners (0, 0), (10, 0), (10, 10) get a fourth
        // point (0, 0); a list that already ends where it began is left alone.
        if (first.x != last.x || first.y != last.y)
            job.points.push_back(first);
    }
}

bool ShapeSelectionTool::HasWork()
{
    // A rectangle without width or height means no job. RunJob and ResetTool rely on this when
    // they assign an empty DRect to take a job away.
    if (kind <= ShapeEllipse)
        return job.rect.x1 < job.rect.x2 && job.rect.y1 < job.rect.y2;
    return !job.points.empty();
}

void ShapeSelectionTool::SignalFromWorkThread(int code, const void*)
{
    const Document::DeliveryScope scope(this);
    // RunJob sends -1 before it rasterises and then ends with either -2, a shape ready to merge,
    // or -3, nothing to merge.
    switch (code) {
    case -1:
        JobStarted();
        break;
    case -2:
        JobFinished();
        break;
    case -3:
        JobCancelled();
        break;
    default:
        break;
    }
}

void ShapeSelectionTool::ResetTool()
{
    // Escape and then the bar's cancel: the second call arrives while the first waits for the
    // worker; the first one finishes the reset.
    if (resetting)
        return;
    // The flag goes back to false on leaving the function by whichever path, so a later reset is
    // not blocked.
    const QScopedValueRollback<bool> guard(resetting, true);
    HideSnapFeedback();
    ResetSnap();
    updateGlyphSign();
    // Undoes the HideSelectionOverlay of MousePress for a shape that was begun and not finished.
    RestoreSelectionOverlay();
    if (busy || WorkJobContext::IsBusy()) {
        // Three things end the work: the cancel flag stops a rasteriser at its next tile or
        // segment, the disabled state keeps RunJob from going on to the feathering or reporting
        // -2, and emptying job under the mutex drops a request the worker has not taken yet.
        // Enabling again has to wait until all three are done.
        Progress.cancel = true;
        SetEnabled(false);
        if (QMutex* m = Mutex()) {
            AnnotatedLock lock(*m);
            job.rect = DRect();
            job.points.clear();
        }
        SetEnabled(true);
    }
    closing = dragging = moving = false;
    outline.SetVisible(false);
    rubberBand.SetVisible(false);
    movePreview.SetVisible(false);
    anchor = DPoint(0, 0);
    lastPoint = DPoint(0, 0);
    points.clear();
    viewPoints.clear();
}

// ---- The job ------------------------------------------------------------------------------------

void ShapeSelectionTool::RunJob()
{
    // Working on a copy means the mutex is not held during the long rasterising. Only the shape is
    // taken out of job; its mode stays for JobFinished.
    JobData work;
    {
        AnnotatedLock lock(*Mutex());
        work = job;
        // The rasterisers own the shape from here; the test of HasWork sees no job.
        job.rect = DRect();
        job.points.clear();
    }
    DataStorage::ProgressData* progress = &Progress;
    try {
        // JobStarted prepares the channel that Rasterise writes, so this code has to go out first.
        if (IsEnabled())
            EmitToGUI(-1, nullptr);
        // Cleared first so that the rectangle of the previous job cannot be reported for this one.
        changedRect = IRect();
        {
            // With feathering the progress is split into two halves, one for drawing and one for
            // the blur. Without it no stage is pushed, and the guard below gets a null pointer.
            const bool staged = work.feather >= 1;
            if (staged) {
                progress->setNextWeight(0.5);
                progress->pushStage();
            }
            const DataStorage::ProgressStageGuard stage(staged ? progress : nullptr);
            changedRect = Rasterise(work);
        }
        // The blur is skipped when the tool was disabled meanwhile or nothing was drawn. Its
        // result replaces changedRect because the blur also writes around the shape; merging only
        // the old rectangle would cut the soft edge off.
        if (IsEnabled() && !changedRect.isEmpty() && work.feather >= 1) {
            progress->setNextWeight(0.5);
            progress->pushStage();
            const DataStorage::ProgressStageGuard stage(progress);
            changedRect = featherShape(*shapeChannel, changedRect, work.feather, progress);
        }
    } catch (const std::exception& e) {
        // Nothing may leave the worker; a job that cannot finish changes nothing.
        qWarning("ShapeSelectionTool::RunJob() : %s\n", e.what());
        changedRect = IRect();
    }
    // -2 needs an enabled tool, a drawn rectangle and no cancel. Everything else, a caught
    // exception included, goes out as -3, so that the transaction opened by JobStarted is closed
    // in either case.
    EmitToGUI(IsEnabled() && !changedRect.isEmpty() && !Progress.cancel.load() ? -2 : -3, nullptr);
}

// Freehand and polygon outlines share the last call. polygonGrid is kept between jobs so that its
// memory can be used again.
IRect ShapeSelectionTool::Rasterise(const JobData& work)
{
    DataStorage::DataChannel& shape = *shapeChannel;
    if (kind == ShapeEllipse)
        return rasteriseEllipse(shape, work.rect, work.antialias, &Progress);
    if (kind == ShapeRectangle)
        return rasteriseRectangle(shape, work.rect, &Progress);
    return rasterisePolygon(shape, work.points, work.antialias, polygonGrid, &Progress);
}

void ShapeSelectionTool::JobStarted()
{
    busy = true;
    Document::WorkSpace* ws = Workspace();
    const ISize size = ws && ws->Document() ? ws->Document()->Size() : ISize();
    // A channel that already has the document's size is used again. The earlier shape has to be
    // wiped, because a rasteriser writes only its own rectangle and the feathering reads beyond
    // it.
    if (shapeChannel->size() == size)
        shapeChannel->fillRect(shapeChannel->rect(), nullptr);
    else
        shapeChannel = std::make_unique<DataStorage::DataChannel>(size, DataStorage::TypeU8);
    // Without a document no transaction is opened, which is why JobFinished and JobCancelled test
    // InTransaction.
    if (!ws || !ws->Document())
        return;
    const QMetaObject* meta = metaObject();
    // The transaction is named by the ToolName entry of the class's meta object; a class without
    // that entry gives an empty name.
    const int index = meta->indexOfClassInfo("ToolName");
    const QString name = index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QString();
    ws->BeginTransaction(name, QString::fromLatin1(IconName().data()), 6);
}

void ShapeSelectionTool::JobFinished()
{
    Document::WorkSpace* ws = Workspace();
    if (ws && ws->InTransaction() && ws->Document()) {
        const Document::Selection::ptr_t& active =
            ws->Document()->FindSelection(ws->ActiveSelectionId(), true);
        // With no active selection there is nothing to combine with, so the shape becomes the
        // selection whatever the mode.
        bool merge = job.mode != SelectionNew && active;
        IRect changed = changedRect;
        // Exclude and Intersect can change nothing to do with pixels outside the active selection,
        // so the work rectangle is clipped to it, on a local copy. On result 1 Exclude ends
        // through JobCancelled, which also closes the transaction, while Intersect goes on without
        // merging the old mask.
        if (merge && (job.mode == SelectionExclude || job.mode == SelectionIntersect)) {
            if (active->ClipRect(changed) == 1) {
                if (job.mode == SelectionExclude) {
                    JobCancelled();
                    return;
                }
                merge = false;
            }
        }
        Document::Selection::ptr_t edited;
        DataStorage::DataChannel* mask = ws->SelectionForEdit(edited, true, merge);
        if (mask && edited && !changed.isEmpty()) {
            // The old bounds matter only when merging: Intersect also has to clear the selected
            // parts that lie outside the changed rectangle.
            const IRect bounds = merge ? edited->Bounds() : IRect();
            mergeShapeIntoMask(*mask, *shapeChannel, changed, edited->Offset(), merge, job.mode, bounds);
            edited->MarkChanged();
        }
        ws->SelectionPyramid(2);
        ws->CommitTransaction();
        RefreshSelection();
    }
    // Done even when there was no transaction to commit; otherwise the tool would go on swallowing
    // input and the selection overlay would stay hidden.
    busy = false;
    outline.SetVisible(false);
    rubberBand.SetVisible(false);
    RestoreSelectionOverlay();
}

// Also reached from JobFinished when Exclude has nothing to do.
void ShapeSelectionTool::JobCancelled()
{
    busy = false;
    outline.SetVisible(false);
    rubberBand.SetVisible(false);
    RestoreSelectionOverlay();
    Document::WorkSpace* ws = Workspace();
    // The -3 may come without a transaction, for example when there was no document or when -1 was
    // not sent.
    if (ws && ws->InTransaction()) {
        ws->CancelTransaction();
        RefreshSelection();
    }
}

// ---- Pointer ------------------------------------------------------------------------------------

DPoint ShapeSelectionTool::imagePoint(const IPoint& pointer)
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return DPoint(pointer.x, pointer.y);
    // The pointer is first mapped to an integer image position; only snapping can add a fraction
    // to it.
    const IPoint i = v->ViewportToImage(pointer);
    DPoint p(i.x, i.y);
    if (HasSnapTargets()) {
        // SnapPoint returns an offset and not a position, so it is added to the point.
        const DPoint d = SnapPoint(p);
        p = DPoint(p.x + d.x, p.y + d.y);
    }
    return p;
}

void ShapeSelectionTool::RefreshShapeAtCursor()
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    // A key press brings no pointer position, so the live cursor is mapped to the viewport to
    // redraw the shape where the pointer rests.
    const QPoint global = QCursor::pos();
    UpdateShape(v->MapFromGlobal(IPoint(global.x(), global.y())));
}

void ShapeSelectionTool::UpdateBadge(const IPoint& pointer, bool checkHover)
{
    if (!enabled)
        return;
    // The matrix is a pure shift that puts the glyph's origin at the pointer.
    glyph.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, pointer.x, pointer.y, 1));
    if (!checkHover)
        return;
    UpdateHover(pointer);
    // The cursor is touched only when the hover state flips; moveCursorShown remembers which one
    // is on show. The glyph and the move cursor exclude each other.
    if (overSelection != moveCursorShown) {
        if (GPU::FastViewport* v = Viewport()) {
            if (overSelection)
                v->SetCursor(moveCursor);
            else
                v->HideCursor();
        }
        moveCursorShown = overSelection;
        glyph.SetVisible(!overSelection);
    }
}

void ShapeSelectionTool::UpdateCursor(int state)
{
    // For state 0 the cursor is left alone while the tool does not own the pointer. State 2, sent
    // when the pointer leaves, passes this test.
    if (state == 0 && GetWindow() && !OwnsPointer())
        return;
    if (!inside)
        return;
    GPU::FastViewport* v = Viewport();
    if (state == 2) {
        if (v)
            v->SetCursor(QCursor(Qt::ArrowCursor));
        glyph.SetVisible(false);
        moveCursorShown = false;
        return;
    }
    if (enabled) {
        // The move cursor is already right and must not be replaced by the glyph.
        if (overSelection && moveCursorShown)
            return;
        if (v)
            v->HideCursor();
        glyph.SetVisible(true);
    } else {
        if (v)
            v->SetCursor(disabledCursor);
        glyph.SetVisible(false);
    }
    // Clearing this lets the next UpdateBadge set the move cursor again if the pointer is over the
    // selection.
    moveCursorShown = false;
}

void ShapeSelectionTool::MouseEnter(IPoint& p)
{
    inside = true;
    if (enabled) {
        UpdateBadge(p, true);
        // An open polygon picks its rubber band up again at the point of entry; with no corners
        // yet, UpdateShape only hides the band.
        if (kind == ShapePolygon)
            UpdateShape(p);
    }
    UpdateCursor(0);
}

void ShapeSelectionTool::MouseLeave(IPoint&)
{
    // This has to come before inside is cleared, since UpdateCursor returns at once when the
    // pointer is outside.
    UpdateCursor(2);
    inside = false;
}

void ShapeSelectionTool::MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    Qt::MouseButton button, bool* accepted, std::int64_t time,
                                    DataView::PenState* pen)
{
    // accepted may be null, but the result of the base call is needed below, so a local flag takes
    // its place.
    bool local = false;
    bool* acceptedFlag = accepted ? accepted : &local;
    if (busy) {
        *acceptedFlag = true;
        return;
    }
    AbstractSelectionTool::MousePress(p, buttons, modifiers, button, acceptedFlag, time, pen);
    // The base class has dealt with the press when the flag is set, and no shape is begun then.
    if (button != Qt::LeftButton || *acceptedFlag)
        return;
    *acceptedFlag = true;
    if (closeTime && Now() - *closeTime < kPressGuard)
        return;
    // The hover state is refreshed at the exact press position, because overSelection decides
    // below between moving the selection and drawing a new shape.
    UpdateBadge(p, true);
    UpdateCursor(0);
    if (!enabled)
        return;
    dragging = true;
    ResetSnap();
    if (overSelection) {
        moving = true;
        MoveBegin(p);
        return;
    }
    // Later clicks of an open polygon do their work on release; the anchor and the hidden overlay
    // from the first click stay as they are.
    if (kind == ShapePolygon && !points.empty())
        return;
    // The polygon is left out because it takes its anchor on the first release.
    if (kind <= ShapeFreeline) {
        anchor = imagePoint(p);
        if (kind == ShapeFreeline)
            lastPoint = anchor;
    }
    HideSelectionOverlay();
    // A box of fixed size needs no drag, so it appears with the press.
    if (kind <= ShapeEllipse && boundsStyle == BoundsFixedSize)
        UpdateShape(p);
}

void ShapeSelectionTool::MouseDoubleClick(IPoint& p, Qt::MouseButtons buttons,
                                          Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                                          bool* accepted, std::int64_t time, DataView::PenState* pen)
{
    if (kind != ShapePolygon)
        return;
    // The double click comes in place of a second press, so it is passed on as one. closing then
    // makes the release that follows end the outline, wherever the pointer is.
    closing = true;
    MousePress(p, buttons, modifiers, button, accepted, time, pen);
}

void ShapeSelectionTool::MouseMove(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers, bool* accepted,
                                   std::int64_t, DataView::PenState*)
{
    if (busy) {
        // During a job the glyph still follows the pointer, but nothing else reacts.
        if (enabled)
            glyph.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, p.x, p.y, 1));
        if (accepted)
            *accepted = true;
        return;
    }
    // Hover is not tested during a drag, so the cursor does not change when the pointer crosses
    // the selection.
    UpdateBadge(p, !dragging);
    if (accepted)
        *accepted = true;
    if (dragging) {
        if (moving)
            MoveDrag(p);
        else
            UpdateShape(p);
    } else if (kind == ShapePolygon && !points.empty()) {
        // Between polygon clicks no button is held, and the rubber band still has to follow the
        // pointer.
        UpdateShape(p);
    }
}

void ShapeSelectionTool::MouseWheel(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    int delta, int, bool* accepted, std::int64_t time)
{
    if (!dragging || !HasSnapTargets())
        return;
    // The wheel changes the snap offset, and a move to the same position then redraws the shape
    // with it.
    AdjustSnapOffset(delta);
    MouseMove(p, buttons, modifiers, accepted, time, nullptr);
    if (accepted)
        *accepted = true;
}

void ShapeSelectionTool::MouseRelease(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                      Qt::MouseButton button, bool* accepted, std::int64_t,
                                      DataView::PenState*)
{
    if (busy) {
        if (accepted)
            *accepted = true;
        return;
    }
    if (button != Qt::LeftButton || !dragging)
        return;
    if (accepted)
        *accepted = true;
    GPU::FastViewport* v = Viewport();
    // The image can have gone since the press, and then the shape has nothing to apply to.
    if (!v || v->GetBaseImageSize().isEmpty() || !enabled) {
        ResetTool();
        return;
    }
    if (moving) {
        MoveEnd(p);
        ResetTool();
        return;
    }
    if (kind == ShapePolygon) {
        HideSnapFeedback();
        dragging = false;
        updateGlyphSign();
        const DPoint image = imagePoint(p);
        if (points.empty()) {
            anchor = image;
            lastPoint = image;
            points.push_back(image);
            rubberBand.SetVisible(false);
            // A double click that the press guard turned away leaves closing set. Without this
            // line the second corner of the new polygon would close it.
            closing = false;
            return;
        }
        DPoint candidate = constrain ? constrainToAxis(image, lastPoint) : image;
        if (closing) {
            // With the candidate on the anchor the distance below is 0, so the closing branch is
            // taken.
            candidate = anchor;
            closing = false;
        }
        // Distances are measured in the viewport, so the 5 pixel reach is the same at any zoom. At
        // zoom 4 a click one image pixel beside the anchor is 4 viewport pixels away, 16 < 25, and
        // closes the outline.
        const DPoint c = v->ImageToViewport(candidate);
        if (squaredDistance(c, v->ImageToViewport(anchor)) >= 25.0) {
            // A click this close to the last corner adds nothing, which keeps near-duplicate
            // corners out of the outline.
            if (squaredDistance(c, v->ImageToViewport(lastPoint)) < 25.0)
                return;
            points.push_back(candidate);
            lastPoint = candidate;
            rubberBand.SetVisible(false);
            viewPoints.clear();
            for (const DPoint& q : points)
                viewPoints.push_back(v->ImageToViewport(q));
            outline.SetPolyline(4, viewPoints.data(), int(viewPoints.size()));
            outline.SetVisible(true);
            return;
        }
        // An outline needs three corners to enclose an area. With fewer, the points are kept and
        // the polygon stays open, and SetMode below then changes nothing.
        if (points.size() >= 3) {
            // Starts the time during which MousePress ignores presses.
            closeTime = Now();
            handOver(&points);
            points.clear();
        }
        SetMode(ModeFromModifiers(modifiers), true);
        return;
    }
    // Brings the shape up to the release position, which may differ from the last move.
    UpdateShape(p);
    // UpdateShape hides an outline too small to use, so its visible flag tells whether there is a
    // shape to hand over. A plain click with the rectangle tool ends here.
    if (!(outline.Flags() & GPU::Decoration::Visible)) {
        ResetTool();
        return;
    }
    HideSnapFeedback();
    // Cleared before the SetMode below, which refuses while dragging is set.
    dragging = false;
    if (kind <= ShapeEllipse) {
        outline.UpdateBounds();
        // The job's box is taken from the outline as drawn, in viewport units, and SetJobShape
        // converts it. Ellipses are handed over by their bounding box too.
        DRect r = outline.GetBoundingRect();
        if (r.x2 > r.x1 && r.y2 > r.y1)
            handOver(&r);
    } else {
        // The count includes the anchor; a shorter stroke starts no job.
        if (points.size() >= 4)
            handOver(&points);
        points.clear();
    }
    SetMode(ModeFromModifiers(modifiers), true);
}

void ShapeSelectionTool::UpdateShape(const IPoint& pointer)
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const DPoint p = imagePoint(pointer);
    const double zoom = v->GetZoom();

    if (kind == ShapeFreeline) {
        if (!dragging)
            return;
        // Once the limit is passed no more samples are taken; the outline drawn so far stays and
        // can still be released.
        if (points.size() > kMaxPoints) {
            rubberBand.SetVisible(false);
            return;
        }
        if (squaredDistance(lastPoint, p) < 25.0) {
            if (p.x == lastPoint.x && p.y == lastPoint.y) {
                rubberBand.SetVisible(false);
            } else {
                const DPoint segment[] = {v->ImageToViewport(lastPoint), v->ImageToViewport(p)};
                rubberBand.SetPolyline(1, segment, 2);
                rubberBand.SetVisible(true);
            }
        }
        // The anchor goes in with the first sample, so a press alone leaves points empty.
        if (points.empty())
            points.push_back(anchor);
        points.push_back(p);
        lastPoint = p;
        // points holds image positions. The viewport copy is rebuilt from them each time, so the
        // outline fits the current zoom and scroll position.
        viewPoints.clear();
        for (const DPoint& q : points)
            viewPoints.push_back(v->ImageToViewport(q));
        outline.SetPolyline(3, viewPoints.data(), int(viewPoints.size()));
        outline.SetVisible(true);
        return;
    }

    if (kind == ShapePolygon) {
        if (points.empty() || points.size() > kMaxPoints) {
            rubberBand.SetVisible(false);
            return;
        }
        // The same constraint as in MouseRelease, so the rubber band shows where the corner will
        // land.
        const DPoint candidate = constrain ? constrainToAxis(p, lastPoint) : p;
        if (candidate.x == lastPoint.x && candidate.y == lastPoint.y) {
            rubberBand.SetVisible(false);
        } else {
            const DPoint segment[] = {v->ImageToViewport(lastPoint), v->ImageToViewport(candidate)};
            rubberBand.SetPolyline(1, segment, 2);
            rubberBand.SetVisible(true);
        }
        if (points.size() >= 2) {
            viewPoints.clear();
            for (const DPoint& q : points)
                viewPoints.push_back(v->ImageToViewport(q));
            outline.SetPolyline(4, viewPoints.data(), int(viewPoints.size()));
            outline.SetVisible(true);
        } else {
            outline.SetVisible(false);
        }
        // The same conditions under which MouseRelease closes the outline: three corners and less
        // than 5 viewport pixels to the first one. The circle must not promise a close that the
        // click would not perform.
        const bool nearFirst =
            points.size() >= 3 &&
            squaredDistance(v->ImageToViewport(candidate), v->ImageToViewport(points.front())) < 25.0;
        if (nearFirst) {
            glyphSign = 5;
            for (int id : {1, 2, 3, 5})
                glyph.SetShapeVisible(id, id == 5);
        } else {
            updateGlyphSign();
        }
        return;
    }

    // Rectangle and ellipse.
    if (!dragging)
        return;
    // Shift takes precedence over Fixed size and gives a freely dragged square or circle.
    const bool fixedSize = boundsStyle == BoundsFixedSize && !constrain;
    if (p.x == anchor.x && p.y == anchor.y && boundsStyle != BoundsFixedSize && !constrain) {
        outline.SetVisible(false);
        return;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (fixedSize) {
        // The box of fixed size hangs on the pointer and not on the anchor, so dragging shifts it
        // whole.
        DPoint a = v->ImageToViewport(p);
        const DPoint s = v->ScaleToViewport(DPoint(sizeX, sizeY));
        if (fromCenter) {
            // The half is an integer division: a width of 65 starts 32 image pixels left of the
            // pointer and reaches 33 to the right.
            const DPoint h = v->ScaleToViewport(DPoint(sizeX / 2, sizeY / 2));
            a = DPoint(a.x - h.x, a.y - h.y);
        }
        x0 = a.x;
        y0 = a.y;
        x1 = a.x + s.x;
        y1 = a.y + s.y;
    } else {
        double ratio = 1.0;
        const bool constrained = constrain || boundsStyle == BoundsFixedRatio;
        // Shift also overrides a fixed ratio with 1:1. An equal pair such as 4:4 keeps the initial
        // 1.0.
        if (boundsStyle == BoundsFixedRatio && !constrain && ratioX != 0 && ratioX != ratioY && ratioY != 0)
            ratio = double(ratioX) / double(ratioY);
        DPoint an = anchor;
        DPoint pp = p;
        // Above zoom 1 single image pixels are visible, so both ends are rounded to whole image
        // positions before the box is built.
        if (zoom > 1.0) {
            an = DPoint(roundHalfAwayReal(an.x), roundHalfAwayReal(an.y));
            pp = DPoint(roundHalfAwayReal(pp.x), roundHalfAwayReal(pp.y));
        }
        const DPoint A = v->ImageToViewport(an);
        DPoint B = v->ImageToViewport(pp);
        double dx = B.x - A.x;
        double dy = B.y - A.y;
        const bool ratioApplies = std::fabs(ratio - 1.0) > 0.000001 && std::fabs(ratio) > 0.000001;
        if (!fromCenter) {
            if (constrained) {
                // The longer side of the drag sets the size and the ratio shortens the other one.
                // At 3:2 a drag of (90, -40) gives m = 90, w = 90 and h = 90 / 1.5 = 60; at 1:2
                // the same drag gives w = 45 and h = 90.
                const int m = int(std::max(std::fabs(dx), std::fabs(dy)));
                double w = m;
                double h = m;
                if (ratioApplies) {
                    if (ratio >= 1.0)
                        h = int(m / ratio);
                    else
                        w = int(ratio * m);
                }
                // The signs keep the box on the side the pointer was dragged to: the 3:2 drag
                // above ends at (90, -60) from the anchor. A zero offset counts as positive.
                B = DPoint(A.x + (dx >= 0 ? w : -w), A.y + (dy >= 0 ? h : -h));
            }
            x0 = A.x;
            y0 = A.y;
            x1 = B.x;
            y1 = B.y;
        } else {
            // From the centre the drag is half the box, so offsets of 50 and 20 give 100 x 40 and
            // the direction no longer matters.
            dx = std::fabs(dx);
            dy = std::fabs(dy);
            if (constrained) {
                const double m = std::max(dx, dy);
                dx = dy = m;
                if (ratioApplies) {
                    if (ratio >= 1.0)
                        dy = m / ratio;
                    else
                        dx = ratio * m;
                }
            }
            x0 = A.x - dx;
            y0 = A.y - dy;
            x1 = A.x + dx;
            y1 = A.y + dy;
        }
        // A straight drag has no extent on one axis. The tiny addition lets the ceil below reach
        // the next pixel, so at high zoom such a drag can still select a row or column one pixel
        // wide.
        if (x0 == x1)
            x1 += 0.00001;
        if (y0 == y1)
            y1 += 0.00001;
        // The corners are put in order here because the rounding below moves the first one down
        // and the second one up.
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        // The box grows outward to whole image pixels: 10.2 to 14.7 becomes 10 to 15.
        if (zoom > 1.0) {
            const DPoint tl = v->ViewportToImageF(DPoint(x0, y0));
            const DPoint br = v->ViewportToImageF(DPoint(x1, y1));
            const DPoint vtl = v->ImageToViewport(DPoint(std::floor(tl.x), std::floor(tl.y)));
            const DPoint vbr = v->ImageToViewport(DPoint(std::ceil(br.x), std::ceil(br.y)));
            x0 = vtl.x;
            y0 = vtl.y;
            x1 = vbr.x;
            y1 = vbr.y;
        }
        // Measured in viewport pixels, so a slight tremble during a click draws nothing, and
        // MouseRelease then finds the outline hidden and resets.
        if (x1 - x0 < 3.0 || y1 - y0 < 3.0) {
            outline.SetVisible(false);
            return;
        }
    }
    // Written as a negation so that a NaN coordinate is turned down as well. It also ensures the
    // radius below is above 0 before it is used as a divisor.
    if (!(x1 > x0 && y1 > y0)) {
        outline.SetVisible(false);
        return;
    }
    if (kind == ShapeRectangle) {
        outline.SetArea(1, false, x0, y0, x1 - 1, y1 - 1);
    } else {
        const double radius = (x1 - x0) / 2;
        // The ellipse is given as a horizontal radius and the ratio of height to width: a box of
        // 100 x 60 gives 50 and 0.6.
        outline.SetPie(2, DPoint((x0 + x1) / 2, (y0 + y1) / 2), false, radius, ((y1 - y0) / 2) / radius, 0,
                       kTwoPi);
    }
    outline.SetVisible(true);
}

// ---- Keys ---------------------------------------------------------------------------------------

void ShapeSelectionTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                                  std::int64_t time)
{
    if (autoRepeat)
        return;
    bool local = false;
    bool* acceptedFlag = accepted ? accepted : &local;
    if (busy) {
        *acceptedFlag = true;
        return;
    }
    AbstractSelectionTool::KeyPress(key, modifiers, autoRepeat, acceptedFlag, time);
    if (!*acceptedFlag && !dragging) {
        // Outside a drag, Shift and Alt choose the combining mode for the next shape. During a
        // drag the mode is fixed, and Shift only constrains the shape.
        if (key == Qt::Key_Shift || key == Qt::Key_Alt) {
            SetMode(ModeFromModifiers(modifiers), true);
            updateGlyphSign();
        }
        KeyNudge(key, modifiers);
    }
    // Freehand lines have nothing to constrain, and neither does moving the selection.
    if (key == Qt::Key_Shift && !moving && kind != ShapeFreeline) {
        *acceptedFlag = true;
        constrain = true;
        // A visible rubber band means an open polygon between clicks, which has to be redrawn
        // although dragging is false.
        if (dragging || (rubberBand.Flags() & GPU::Decoration::Visible))
            RefreshShapeAtCursor();
    }
}

void ShapeSelectionTool::KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                                    std::int64_t)
{
    if (autoRepeat)
        return;
    // Escape is tested before busy so that it can also cancel a running job.
    if (key == Qt::Key_Escape) {
        if (accepted)
            *accepted = true;
        ResetTool();
        return;
    }
    if (busy) {
        if (accepted)
            *accepted = true;
        return;
    }
    if (!dragging && (key == Qt::Key_Shift || key == Qt::Key_Alt)) {
        SetMode(ModeFromModifiers(modifiers), true);
        updateGlyphSign();
    }
    // Only a Shift press that set constrain is undone here; one made during a freehand stroke or a
    // move is left out.
    if (key == Qt::Key_Shift && constrain) {
        if (accepted)
            *accepted = true;
        constrain = false;
        if (dragging || (rubberBand.Flags() & GPU::Decoration::Visible))
            RefreshShapeAtCursor();
    }
}

} // namespace Zenfa
