/*
 * Runs a stroke on one raster layer, with the main thread preparing and publishing and the worker
 * painting. StrokeStarted copies the layer into base and result, resets the mask and freezes the
 * settings. BeginStroke and PaintSegment then either stamp dabs into the mask, which FlushStroke
 * turns into a mix of base and source, or smudge the pixels of result directly. Changed tiles
 * gather in stroke.pending; ChangesReady copies them from result into the layer, and
 * StrokeFinished commits the transaction or cancels it if nothing changed. The worker relies on
 * StrokeStarted having filled the planes and the stroke values first.
 */
#include "product/tools/BrushTool.h"

#include "compositing/DataProcessing_ipol3.h"
#include "compositing/DataProcessing_ipol5.h"
#include "document/DocumentData.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/PixelPlane_ops.h"
#include "product/tools/PixelCoordinates.h"
#include "widgets/ZenfaParam.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace Zenfa {

using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t kAlpha = 13;
constexpr DataStorage::ChannelSet kColourIds = 0x1FFE;  // ids 1 to 12
constexpr DataStorage::ChannelSet kAllIds = 0x7FFFFFFE; // ids 1 to 30

// The pointer must have been converted to WorkJobContext before it became void*, as the
// constructor does. With several base classes that address can differ from the tool's own, and the
// cast back from void* cannot correct it.
bool workerEnabled(const void* tool)
{
    return static_cast<const Document::WorkJobContext*>(tool)->IsEnabled();
}

// A full-opacity alpha channel for a plane without one: such a plane mixes as opaque.
DataChannel opaqueAlpha(const PixelPlane& plane)
{
    // The alpha takes the colour type of the plane, or 8 bits when that type is not a standard
    // one.
    const int type = plane.colorType();
    DataChannel alpha(plane.size(), DataStorage::isStandardType(type) ? type : DataStorage::TypeU8);
    alpha.fillRectMax(alpha.rect());
    return alpha;
}

} // namespace

BrushTool::BrushTool(QObject* parent) : ThreadTool(false, parent)
{
    SetHardnessShown(true);
    stroke.enabled = &workerEnabled;
    stroke.enabledContext = static_cast<const Document::WorkJobContext*>(this);
    stroke.tip.callbackContext = this;
}

BrushTool::~BrushTool()
{
    qWarning("~BrushTool() exec\n");
    // The worker paints into the members below: it stops before they go.
    StopThread();
    releaseBuffers();
}

// ---- Parameters ---------------------------------------------------------------------------------

void BrushTool::GetParams(ToolParams& params)
{
    ThreadTool::GetParams(params);
    params[QStringLiteral("penOpacity")] = penOpacity;
}

void BrushTool::SetParams(const ToolParams& params)
{
    ThreadTool::SetParams(params);
    const auto it = params.find(QStringLiteral("penOpacity"));
    // A missing, invalid or non-numeric entry leaves the present opacity alone; a number outside 1
    // to 100 is clamped by setPenOpacity.
    if (it != params.end() && it->second.isValid()) {
        bool ok = false;
        const int v = it->second.toInt(&ok);
        if (ok)
            setPenOpacity(v);
    }
}

void BrushTool::showStrength()
{
    for (ZenfaParam* row : strengthRows) {
        if (row) {
            // Blocked so that writing the value into a row does not come back through valueChanged
            // into setPenOpacity.
            const QSignalBlocker block(row);
            row->setIntValue(penOpacity);
        }
    }
}

void BrushTool::setPenOpacity(int value)
{
    // The comparison comes after the clamp, so 150 while the opacity is already 100 counts as no
    // change and leaves the rows untouched.
    const int v = std::clamp(value, 1, 100);
    if (v == penOpacity)
        return;
    penOpacity = v;
    showStrength();
}

void BrushTool::addStrengthRow(QWidget* panelWidget, int index)
{
    QVBoxLayout* layout = panelLayout(panelWidget);
    // Slot 0 belongs to the context panel and slot 1 to the parameter panel. A filled slot is left
    // as it is, so asking for a panel again does not add a second row or a second connection.
    if (!layout || strengthRows[index])
        return;
    auto* row = new ZenfaParam(panelWidget);
    row->setObjectName(QStringLiteral("ui_penOpacity"));
    row->setRange(1, 100);
    row->setEndEditingDelay(500);
    // Inserts before the last item of the layout: with three items the row gets index 2 and the
    // old last item moves to 3. On an empty layout the index is -1, which Qt takes as append.
    layout->insertWidget(layout->count() - 1, row);
    strengthRows[index] = row;
    showStrength();
    connect(row, qOverload<int>(&ZenfaParam::valueChanged), this, &BrushTool::setPenOpacity);
}

QWidget* BrushTool::ParamsUI()
{
    QWidget* w = ThreadTool::ParamsUI();
    addStrengthRow(w, 1);
    // The new row has no text until this call, so it has to follow addStrengthRow.
    Retranslate();
    if (strengthRows[1])
        strengthRows[1]->show();
    return w;
}

QWidget* BrushTool::ContextUI()
{
    QWidget* w = ThreadTool::ContextUI();
    if (!w)
        return nullptr;
    addStrengthRow(w, 0);
    // Kept for AcceptContextUI, which puts this value back when the panel is rejected.
    savedOpacity = penOpacity;
    Retranslate();
    if (strengthRows[0])
        strengthRows[0]->show();
    return w;
}

void BrushTool::AcceptContextUI(bool accepted)
{
    if (!accepted) {
        penOpacity = std::clamp(savedOpacity, 1, 100);
        showStrength();
    }
    ThreadTool::AcceptContextUI(accepted);
}

void BrushTool::setDefaults()
{
    penOpacity = 100;
    showStrength();
    ThreadTool::setDefaults();
}

void BrushTool::Retranslate()
{
    ThreadTool::Retranslate();
    // QT_TRANSLATE_NOOP only marks the two keys for extraction; the lookup happens in the loop
    // below, and must use the same "Brushes" context to find them.
    const char* hint = ToolId == SmudgeRole ? QT_TRANSLATE_NOOP("Brushes", "SmudgeTool_HINT_Strength")
                                            : QT_TRANSLATE_NOOP("Brushes", "HistoryBrush_HINT_Strength");
    for (ZenfaParam* row : strengthRows) {
        if (!row)
            continue;
        row->setText(QCoreApplication::translate("Brushes", "Strength, %", "Common"));
        row->setStatusTip(QCoreApplication::translate("Brushes", hint));
    }
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void BrushTool::releaseBuffers()
{
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity of buffers that can be as large as the stroke's area.
    std::vector<std::uint16_t>().swap(stroke.scratch);
    std::vector<std::uint8_t>().swap(smudgeRegion);
    std::vector<std::uint8_t>().swap(smudgeCarried);
    std::vector<std::uint8_t>().swap(smudgeFlags);
    base = PixelPlane();
    result = PixelPlane();
    source = PixelPlane();
    stroke.mask = DataChannel();
    stroke.batch.clear();
    stroke.pending.clear();
}

void BrushTool::Deactivate()
{
    // The base class deactivates first, and only then are the planes and buffers the worker paints
    // into dropped. The next StrokeStarted fills the planes again.
    ThreadTool::Deactivate();
    releaseBuffers();
}

// ---- Main thread --------------------------------------------------------------------------------

void BrushTool::SignalFromWorkThread(int code, const void* data)
{
    const Document::DeliveryScope scope(this);
    Document::WorkSpace* ws = dataUtils ? dataUtils->workspace() : nullptr;
    if (!ws || !ws->Document())
        return;
    const auto* message = static_cast<const StrokeMessage*>(data);
    switch (code) {
    case StrokeStarted: {
        // Only a stroke on exactly one selected raster layer has a layer to paint.
        const std::vector<std::uint32_t>& ids = ws->SelectionState().selectedIds;
        // 0 stands for no usable layer. With none or several selected, or an empty layer, the
        // handler returns before a transaction opens or strokeActive is set.
        const std::uint32_t id = ids.size() == 1 ? ids.front() : 0;
        const PixelPlane& layer = ws->FindRasterLayer(id);
        if (!id || layer.size().isEmpty())
            return;
        layerId = id;
        // base stays as the layer was when the stroke began, so each restore mix starts from the
        // same pixels; result is the copy that gets painted.
        base = layer;
        result = layer;
        if (stroke.mask.size() != layer.size())
            stroke.mask = DataChannel(layer.size(), DataStorage::TypeU16);
        // The mask is reused while the layer size stays the same, so without this reset the
        // coverage of the previous stroke would carry over.
        stroke.mask.fillRect(stroke.mask.rect(), nullptr);
        stroke.plane = IRect(0, 0, layer.width(), layer.height());
        const QString name = QString::fromUtf8(Title().data()) + QStringLiteral("{TC}") +
                             QString::fromUtf8(TrContext().data());
        ws->BeginTransaction(name, QString::fromUtf8(IconName().data()), 6);
        // The worker reads these, never the panel's values, which may change during the stroke.
        strokeSize = penSize;
        stroke.penSize = penSize;
        stroke.brushHard = brushHard;
        const float R = float(penSize) / 2.0f;
        // The hardness is the share of the outer radius that the inner radius takes: size 10 with
        // hardness 50 gives R = 5 and r = 2.5.
        const float r = float(brushHard) / 100.0f * R;
        // The stamp depends on the two radii alone here, so it is rebuilt only when one of them
        // changes. Exact float comparison works because equal settings give identical results.
        if (stroke.tip.innerRadius != r || stroke.tip.outerRadius != R || stroke.tip.stamp.empty())
            buildBrushTip(stroke.tip, r, R);
        // The same setting in two forms: a fraction for the restore mix, and a whole percentage
        // for the smudge arithmetic.
        strokeOpacity = float(penOpacity) / 100.0f;
        strokeStrength = penOpacity;
        // Smudging reads only the layer, so the source image is fetched for the restore role
        // alone. The message may be null, and then no source is taken either.
        if (message && message->role == RestoreRole)
            source = PixelPlane(dataUtils->pyramid());
        strokeActive = true;
        stroke.pending.clear();
        stroke.batch.clear();
        accumulated.clear();
        break;
    }
    case ChangesReady: {
        // Without a started stroke, layerId and result may belong to an earlier one, so nothing is
        // copied.
        if (!strokeActive || stroke.pending.isEmpty())
            break;
        if (PixelPlane* pixels = ws->LayerPixelsForEdit(layerId, -1)) {
            const DataStorage::ChannelSet set = result.channels(kAllIds);
            DataStorage::copyRegion(*pixels, result, set, stroke.pending, IPoint(0, 0));
            ws->InvalidateLayerRect(layerId, set, stroke.pending, true);
        }
        // accumulated remembers the whole stroke for the decision in StrokeFinished, while pending
        // is emptied so that the next delivery copies only newer changes.
        accumulated.unite(stroke.pending);
        stroke.pending.clear();
        break;
    }
    case StrokeAborted:
        if (ws->InTransaction())
            ws->CancelTransaction();
        strokeActive = false;
        break;
    case StrokeFinished:
        if (ws->InTransaction()) {
            // A stroke that changed nothing is cancelled, so it does not commit an empty
            // transaction.
            if (accumulated.isEmpty())
                ws->CancelTransaction();
            else
                ws->CommitTransaction();
        }
        strokeActive = false;
        break;
    default:
        break;
    }
}

// ---- Worker -------------------------------------------------------------------------------------

void BrushTool::BeginStroke(const StrokeMessage* m)
{
    // Distance left over from the previous stroke would otherwise shift the spacing of the first
    // dabs of this one.
    stroke.tip.carry = 0.0f;
    if (m->role == SmudgeRole)
        smudgeBegin(*m);
    else if (!stroke.mask.size().isEmpty())
        brushBeginDab(stroke, float(m->x), float(m->y));
}

void BrushTool::PaintSegment(const StrokeMessage* previous, const StrokeMessage* current)
{
    // Both points are dereferenced and must not be null. The restore branch does nothing while the
    // mask has no size, which is its state after releaseBuffers.
    if (current->role == SmudgeRole)
        smudgeSegment(*previous, *current);
    else if (!stroke.mask.size().isEmpty())
        brushSegment(stroke, float(previous->x), float(previous->y), float(current->x), float(current->y));
}

bool BrushTool::ChangesPending() const
{
    return !stroke.pending.isEmpty();
}

void BrushTool::FlushStroke(int role)
{
    // Smudging adds its rectangles straight to pending and leaves the batch empty, so its flushes
    // end here.
    if (stroke.batch.isEmpty())
        return;
    // One rectangle around the whole batch, widened to tile borders and clipped to the layer. It
    // may take in tiles that were not touched or were mixed before; mixing those again does no
    // harm, because restoreMix computes from base and the mask and not from its own earlier
    // output.
    const IRect rect =
        tileAligned(stroke.batch.boundingRect()).intersected(IRect(0, 0, base.width(), base.height()));
    if (role == RestoreRole && !rect.isEmpty())
        restoreMix(rect);
    stroke.batch.clear();
}

// Mixes source over base through the stroke mask and writes the outcome to result. Colours need
// five inputs, since both sides bring their alpha along; the alpha itself needs only the two
// alphas and the mask.
void BrushTool::restoreMix(const IRect& area)
{
    // The source may be smaller than the layer; pixels beyond it keep what result already holds.
    const IRect rect = area.intersected(IRect(0, 0, source.width(), source.height()));
    if (rect.isEmpty())
        return;
    // These two own the substitute alphas and must outlive the references taken below, which point
    // either to them or to a channel of the plane.
    const DataChannel baseOpaque = base.hasChannel(kAlpha) ? DataChannel() : opaqueAlpha(base);
    const DataChannel sourceOpaque = source.hasChannel(kAlpha) ? DataChannel() : opaqueAlpha(source);
    const DataChannel& baseAlpha = base.hasChannel(kAlpha) ? *base.channel(kAlpha) : baseOpaque;
    const DataChannel& sourceAlpha = source.hasChannel(kAlpha) ? *source.channel(kAlpha) : sourceOpaque;
    DataStorage::ProcessingTarget target;
    target.region.unite(rect);
    for (std::uint32_t id = 1; id <= 12; ++id) {
        // A colour missing from any of the three planes is skipped and stays unchanged in result.
        if (!((kColourIds >> id) & 1u) || !source.hasChannel(id) || !result.hasChannel(id) ||
            !base.hasChannel(id))
            continue;
        const DataChannel& b = *base.channel(id);
        const DataChannel& s = *source.channel(id);
        DataStorage::BaseDataProcessing::shared_ptr_t op = DataStorage::makeIpol5Processing(
            result.channelType(id), b.type(), s.type(), DataStorage::TypeU16);
        // No operation for this combination of types: the channel is left unmixed and the others
        // go on.
        if (!op)
            continue;
        op->setOpacity(strokeOpacity);
        target.channel = result.channelForWrite(id);
        DataStorage::applyProcessing(*op, target, {&b, IPoint(0, 0)}, {&baseAlpha, IPoint(0, 0)},
                                     {&s, IPoint(0, 0)}, {&sourceAlpha, IPoint(0, 0)},
                                     {&stroke.mask, IPoint(0, 0)});
    }
    // Without an alpha in result the colours were all there was to mix; the opaque substitutes are
    // never written back.
    if (!result.hasChannel(kAlpha))
        return;
    DataStorage::BaseDataProcessing::shared_ptr_t op = DataStorage::makeIpol3Processing(
        result.channelType(kAlpha), baseAlpha.type(), sourceAlpha.type(), DataStorage::TypeU16);
    if (!op)
        return;
    op->setOpacity(strokeOpacity);
    target.channel = result.channelForWrite(kAlpha);
    DataStorage::applyProcessing(*op, target, {&baseAlpha, IPoint(0, 0)}, {&sourceAlpha, IPoint(0, 0)},
                                 {&stroke.mask, IPoint(0, 0)});
}

// ---- Smudge -------------------------------------------------------------------------------------

namespace {

// Colours times alpha after reading, divided by it before writing, where alpha is not ~0.
void premultiply(float* pixels, std::size_t count, std::uint32_t channels, std::uint32_t alphaIndex,
                 bool divide)
{
    for (std::size_t p = 0; p < count; ++p) {
        float* px = pixels + p * channels;
        const float a = px[alphaIndex];
        // Written as a negated comparison so that a NaN alpha is skipped as well. A nearly
        // transparent pixel keeps its multiplied colour instead of being blown up by the division.
        if (divide && !(a >= 0.000001f))
            continue;
        for (std::uint32_t c = 0; c < channels; ++c) {
            if (c == alphaIndex)
                continue;
            px[c] = divide ? px[c] / a : px[c] * a;
        }
    }
}

} // namespace

// Loads the brush with the square of d x d pixels around the press, in the format the whole stroke
// will use. smudgeFlags marks the cells that hold a colour; cells beyond the layer stay 0 and are
// filled by smudgeSteps when they first meet a pixel.
void BrushTool::smudgeBegin(const StrokeMessage& m)
{
    const int d = std::max(strokeSize, 1);
    const std::int64_t px = truncate64(m.x), py = truncate64(m.y);
    const std::int64_t sx = px - d / 2, sy = py - d / 2;
    // Alpha joins the smudge only when it varies. A uniform or absent one cannot change by
    // averaging, so it is left out of the set and the premultiplication is skipped.
    varyingAlpha = result.hasChannel(kAlpha) && !result.channel(kAlpha)->isUniform(nullptr);
    const DataStorage::ChannelSet set = result.channels(kAllIds) & ~(varyingAlpha ? 0u : (1u << kAlpha));
    const int colour = result.colorType();
    // Varying alpha needs float for multiplying and dividing colours. Otherwise 8-bit layers are
    // widened to 16 bits, which gives the repeated averages finer steps.
    const int type = varyingAlpha ? DataStorage::TypeFloat
                                  : (colour == DataStorage::TypeU8 || !DataStorage::isStandardType(colour)
                                         ? DataStorage::TypeU16
                                         : colour);
    smudgeFormat = PixelFormat(set, type);
    const std::size_t pixelSize = smudgeFormat.pixelSize();
    smudgeCarried.assign(std::size_t(d) * std::size_t(d) * pixelSize, 0);
    smudgeFlags.assign(std::size_t(d) * std::size_t(d), 0);
    smudgeHasLast = false;
    smudgeLastX = px;
    smudgeLastY = py;
    const IRect plane(0, 0, result.width(), result.height());
    const std::int64_t l = std::max<std::int64_t>(sx, 0), t = std::max<std::int64_t>(sy, 0);
    const std::int64_t r = std::min<std::int64_t>(sx + d, plane.right),
                       b = std::min<std::int64_t>(sy + d, plane.bottom);
    // A press wholly outside the layer ends with allocated buffers and no flags set, so the stroke
    // can still pick up colour once it moves inside.
    if (r <= l || b <= t || pixelSize == 0)
        return;
    const IRect part{std::int32_t(l), std::int32_t(t), std::int32_t(r), std::int32_t(b)};
    const unsigned stride = unsigned(std::size_t(d) * pixelSize);
    // Offset of the clipped part within the square. With d = 10 and a press at x = 3, sx is -2 and
    // l is 0, so each row is filled from column 2 on.
    std::uint8_t* first =
        smudgeCarried.data() + std::size_t(t - sy) * stride + std::size_t(l - sx) * pixelSize;
    DataStorage::tGetData(result, part, first, stride, smudgeFormat);
    for (std::int64_t y = t; y < b; ++y) {
        std::uint8_t* flags = smudgeFlags.data() + std::size_t(y - sy) * std::size_t(d);
        std::fill(flags + (l - sx), flags + (r - sx), std::uint8_t(1));
        // The carried colours must be premultiplied like the region in smudgeSegment, because
        // smudgeSteps averages the two directly.
        if (varyingAlpha) {
            premultiply(reinterpret_cast<float*>(smudgeCarried.data() + std::size_t(y - sy) * stride) +
                            (l - sx) * smudgeFormat.count(),
                        std::size_t(r - l), smudgeFormat.count(), smudgeFormat.index(kAlpha), false);
        }
    }
}

// Moves the carried square along the path one pixel at a time, working on the copy of box in
// smudgeRegion. Each step blends what the previous steps already changed, so the steps depend on
// their order. T must match the component type of smudgeFormat.
template <class T>
void BrushTool::smudgeSteps(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                            const IRect& box)
{
    const std::uint32_t channels = smudgeFormat.count();
    const std::int64_t d = std::max(strokeSize, 1);
    const std::int64_t half = d / 2;
    const int n = stroke.tip.stampWidth;
    const std::int64_t s = strokeStrength;
    T* region = reinterpret_cast<T*>(smudgeRegion.data());
    T* carried = reinterpret_cast<T*>(smudgeCarried.data());
    const std::int64_t boxWidth = box.width();
    const auto step = [&](std::int64_t qx, std::int64_t qy) {
        // The square is clipped to the box, so the region index below cannot leave the buffer.
        const std::int64_t left = std::max<std::int64_t>(qx - half, box.left);
        const std::int64_t top = std::max<std::int64_t>(qy - half, box.top);
        const std::int64_t right = std::min<std::int64_t>(qx - half + d, box.right);
        const std::int64_t bottom = std::min<std::int64_t>(qy - half + d, box.bottom);
        for (std::int64_t y = top; y < bottom; ++y) {
            const std::int64_t j = y - (qy - half);
            for (std::int64_t x = left; x < right; ++x) {
                const std::int64_t i = x - (qx - half);
                // Lines up the centres of brush and stamp: i = half reads column n / 2. Cells
                // beyond the stamp read 0 and are skipped.
                const std::int64_t w = stroke.tip.at(int(i - half + n / 2), int(j - half + n / 2));
                if (w == 0)
                    continue;
                const std::size_t k = std::size_t(j * d + i);
                T* pixel = region + std::size_t((y - box.top) * boxWidth + (x - box.left)) * channels;
                T* carry = carried + k * channels;
                // A cell without a colour takes the pixel's and paints nothing in this step.
                if (!smudgeFlags[k]) {
                    smudgeFlags[k] = 1;
                    std::copy(pixel, pixel + channels, carry);
                    continue;
                }
                for (std::uint32_t c = 0; c < channels; ++c) {
                    if constexpr (std::is_floating_point_v<T>) {
                        const float cv =
                            (float(carry[c]) * float(s) + float(pixel[c]) * float(100 - s)) / 100.0f;
                        carry[c] = cv;
                        pixel[c] = (cv * float(w) + float(pixel[c]) * float(65535 - w)) / 65535.0f;
                    } else {
                        // 64 bits: carried x w + pixel x (65535 - w) passes the int range.
                        const std::int64_t cv =
                            (std::int64_t(carry[c]) * s + std::int64_t(pixel[c]) * (100 - s)) / 100;
                        carry[c] = T(cv);
                        pixel[c] = T((cv * w + std::int64_t(pixel[c]) * (65535 - w)) / 65535);
                    }
                }
            }
        }
    };
    // Bresenham from the start (excluded) to the end (included).
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // From (0, 0) to (2, 1): err starts at 2 - 1 = 1, the first pass moves both axes to (1, 1),
    // and the second moves x alone to (2, 1).
    std::int64_t err = dx + dy, x = x0, y = y0;
    while (x != x1 || y != y1) {
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        step(x, y);
    }
}

// Copies the area under the segment out of result, lets smudgeSteps drag the colours through it,
// and writes it back. The carried square survives from one segment to the next, which makes the
// smear continuous.
void BrushTool::smudgeSegment(const StrokeMessage& a, const StrokeMessage& b)
{
    if (a.x == b.x && a.y == b.y) {
        smudgeHasLast = false;
        return;
    }
    if (smudgeFlags.empty() || result.size().isEmpty())
        return;
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    // The nudged ends serve the bounding box only; the path below is taken from the untouched
    // points.
    if (x0 == x1)
        x1 += 0.00001;
    else if (y0 == y1)
        y1 += 0.00001;
    const double half = double(std::max(strokeSize, 1)) / 2.0;
    // The box must hold the brush at both ends, and the extra 1 makes up for truncation. From x =
    // 10 to 20 with size 10 it spans 5 to 26, while the last step reaches columns 15 to 24.
    const std::int64_t bl = std::max<std::int64_t>(truncate64(std::min(x0, x1) - half), 0);
    const std::int64_t bt = std::max<std::int64_t>(truncate64(std::min(y0, y1) - half), 0);
    const std::int64_t br = std::min<std::int64_t>(truncate64(std::max(x0, x1) + half + 1), result.width());
    const std::int64_t bb = std::min<std::int64_t>(truncate64(std::max(y0, y1) + half + 1), result.height());
    if (br <= bl || bb <= bt)
        return;
    const IRect box{std::int32_t(bl), std::int32_t(bt), std::int32_t(br), std::int32_t(bb)};
    const std::int64_t sx = smudgeHasLast ? smudgeLastX : truncate64(a.x);
    const std::int64_t sy = smudgeHasLast ? smudgeLastY : truncate64(a.y);
    const std::int64_t ex = truncate64(b.x), ey = truncate64(b.y);
    // Movement within one pixel gives the path no step to make. The pixel is remembered, and the
    // next segment that moves starts from it.
    if (sx == ex && sy == ey) {
        smudgeHasLast = true;
        smudgeLastX = ex;
        smudgeLastY = ey;
        return;
    }
    const std::size_t pixelSize = smudgeFormat.pixelSize();
    const std::size_t pixels = std::size_t(box.width()) * std::size_t(box.height());
    smudgeRegion.resize(pixels * pixelSize);
    const unsigned stride = unsigned(std::size_t(box.width()) * pixelSize);
    DataStorage::tGetData(result, box, smudgeRegion.data(), stride, smudgeFormat);
    // Meaningful only when varyingAlpha put the alpha into the format; both uses below are guarded
    // by it.
    const std::uint32_t alphaIndex = smudgeFormat.index(kAlpha);
    if (varyingAlpha)
        premultiply(reinterpret_cast<float*>(smudgeRegion.data()), pixels, smudgeFormat.count(), alphaIndex,
                    false);
    if (smudgeFormat.commonType() == DataStorage::TypeFloat)
        smudgeSteps<float>(sx, sy, ex, ey, box);
    else
        smudgeSteps<std::uint16_t>(sx, sy, ex, ey, box);
    // The division has to come before the write, since result holds colours that are not
    // premultiplied.
    if (varyingAlpha)
        premultiply(reinterpret_cast<float*>(smudgeRegion.data()), pixels, smudgeFormat.count(), alphaIndex,
                    true);
    DataStorage::tSetData(result, box, smudgeRegion.data(), stride, smudgeFormat);
    // Goes to pending directly, because the pixels in result are already final and need no mix in
    // FlushStroke.
    stroke.pending.unite(tileAligned(box).intersected(IRect(0, 0, result.width(), result.height())));
    smudgeHasLast = false;
}

} // namespace Zenfa
