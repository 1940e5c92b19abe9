#include "workimages/DataUtils.h"

#include "document/RasterLayer.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ColorConversion.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/PixelPlane_ops.h"
#include "workimages/FillByColor_DP.h"
#include "workimages/ThresholdFill.h"
#include "workimages/Transcate_PP.h"
#include "workspace/WorkSpace.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Zenfa {

using DataStorage::ChannelAlpha;
using DataStorage::ColorExchange;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;

namespace {

IRect wholeRect(const PixelPlane& plane)
{
    return IRect(IPoint{0, 0}, plane.size());
}

// One pixel of the plane's colour channels holding the colour, in the plane's profile.
std::vector<unsigned char> colourPixel(const PixelPlane& plane, const PixelFormat& format,
                                       const ColorExchange& colour)
{
    std::vector<unsigned char> pixel(std::max<uint32_t>(format.pixelSize(), 1), 0);
    colour.toPixel(format, plane.profile(), pixel.data());
    return pixel;
}

template <class T>
T componentOf(const std::vector<unsigned char>& pixel, const PixelFormat& format, uint32_t k)
{
    T v;
    std::memcpy(&v, pixel.data() + format.offset(k), sizeof v);
    return v;
}

template <int Type>
void flattenChannels(PixelPlane& plane, const PixelFormat& format, const std::vector<unsigned char>& pixel)
{
    using Element = DataStorage::ElementType<Type>;
    for (uint32_t k = 0; k < format.count(); ++k) {
        const uint32_t id = format.channelId(k);
        FillByColor_DP<Type> op(componentOf<Element>(pixel, format, k));
        DataStorage::ProcessingTarget target;
        target.channel = plane.channelForWrite(id);
        target.region.unite(wholeRect(plane));
        DataStorage::ProcessingSource source;
        source.channel = target.channel;
        DataStorage::ProcessingSource weight;
        weight.channel = plane.channel(ChannelAlpha);
        DataStorage::applyProcessing(op, target, source, weight);
    }
}

template <class TColour, class TMask>
bool thresholdFill(DataChannel* colour, const DataChannel* mask, TColour fill, ProgressData* progress)
{
    ThresholdFill<TColour, TMask> filler(colour, mask, fill, TMask(0));
    const ISize size = colour->size();
    return filler.run(IPoint{0, 0}, IPoint{size.width, size.height}, progress);
}

// Whitens one colour channel under a non-uniform alpha; false when cancelled.
bool whitenChannel(DataChannel* colour, const DataChannel* alpha, const unsigned char* white,
                   ProgressData* progress)
{
    const int ct = colour->type();
    const int at = alpha->type();
    auto value = [white](auto zero) {
        decltype(zero) v;
        std::memcpy(&v, white, sizeof v);
        return v;
    };
    if (ct == DataStorage::TypeU8 && at == DataStorage::TypeU8)
        return thresholdFill<uint8_t, uint8_t>(colour, alpha, value(uint8_t()), progress);
    if (ct == DataStorage::TypeU16 && at == DataStorage::TypeU16)
        return thresholdFill<uint16_t, uint16_t>(colour, alpha, value(uint16_t()), progress);
    if (ct == DataStorage::TypeFloat && at == DataStorage::TypeFloat)
        return thresholdFill<float, float>(colour, alpha, value(float()), progress);
    if (ct == DataStorage::TypeU16 && at == DataStorage::TypeU8)
        return thresholdFill<uint16_t, uint8_t>(colour, alpha, value(uint16_t()), progress);
    if (ct == DataStorage::TypeFloat && at == DataStorage::TypeU8)
        return thresholdFill<float, uint8_t>(colour, alpha, value(float()), progress);
    return true;
}

bool isUniformValue(const DataChannel& channel, uint8_t expected)
{
    unsigned char value[8] = {};
    return channel.type() == DataStorage::TypeU8 && channel.isUniform(value) && value[0] == expected;
}

} // namespace

DataUtils::DataUtils(Zenfa::Document::WorkSpace* workspace, QObject* parent)
    : QObject(parent), m_workspace(workspace)
{
    if (m_workspace)
        m_workspace->SetUndoLimit(kUndoLimit);
}

DataUtils::~DataUtils()
{
    qWarning("~DataUtils() exec\n");
}

PixelPlane& DataUtils::resultPlane()
{
    if (!m_workspace || !m_workspace->Document())
        return m_planeA;
    const std::vector<uint32_t>& selected = m_workspace->SelectionState().selectedIds;
    const uint32_t id = selected.size() == 1 ? selected.front() : 0;
    // Only a raster layer's plane can be written; the document keeps the layer and its plane
    // alive after the call.
    auto* raster = dynamic_cast<Zenfa::Document::RasterLayer*>(m_workspace->Document()->FindLayer(id).get());
    if (!raster || !raster->PixelPlaneHandle())
        return m_planeA;
    return *raster->PixelPlaneHandle();
}

bool DataUtils::canUndo() const
{
    return m_workspace && m_workspace->CanUndo();
}

bool DataUtils::canRedo() const
{
    return m_workspace && m_workspace->CanRedo();
}

void DataUtils::undo()
{
    if (!m_workspace || !m_workspace->CanUndo())
        return;
    m_workspace->Undo();
    emit UndoRedoChanged();
}

void DataUtils::redo()
{
    if (!m_workspace || !m_workspace->CanRedo())
        return;
    m_workspace->Redo();
    emit UndoRedoChanged();
}

void DataUtils::selectionCommand(int command)
{
    if (!m_workspace || !m_workspace->Document())
        return;
    const Zenfa::Document::DocumentData& document = *m_workspace->Document();
    const uint32_t current = m_workspace->ActiveSelectionId();
    const Zenfa::Document::Selection::ptr_t& selection = document.FindSelection(current, false);
    switch (command) {
    case 1:
        if (!selection || !selection->Mask() || isUniformValue(*selection->Mask(), 0))
            return;
        m_workspace->Deselect();
        return;
    case 2:
        if (selection && selection->Mask() && selection->Offset().x == 0 && selection->Offset().y == 0 &&
            selection->Mask()->size().width == document.Size().width &&
            selection->Mask()->size().height == document.Size().height &&
            isUniformValue(*selection->Mask(), 255))
            return;
        m_workspace->SelectAll();
        return;
    case 3:
        if (selection)
            m_workspace->InverseSelect();
        return;
    default:
        return;
    }
}

bool DataUtils::copySelectionMask(DataChannel& target) const
{
    if (!m_workspace || !m_workspace->Document())
        return false;
    const Zenfa::Document::DocumentData& document = *m_workspace->Document();
    const uint32_t current = m_workspace->ActiveSelectionId();
    if (!current)
        return false;
    const Zenfa::Document::Selection::ptr_t& selection = document.FindSelection(current, true);
    if (!selection)
        return false;
    DataChannel mask(document.Size(), DataStorage::TypeU8);
    const DataChannel& source = *selection->Mask();
    DataStorage::copyRect(mask, source, IRect(IPoint{0, 0}, source.size()), selection->Offset());
    target = mask;
    return true;
}

DataUtils::PrepareShares DataUtils::prepareShares(const PixelPlane& source)
{
    PrepareShares shares;
    shares.conversion = source.channelType(0) == DataStorage::TypeU8 ? 0.0 : 0.1;
    shares.whitening = source.hasChannel(ChannelAlpha) ? 0.1 : 0.0;
    shares.lab = 0.1;
    shares.smoothing = 1.0 - (shares.conversion + shares.whitening + 0.1);
    return shares;
}

namespace {

// copyRectConverted of the whole plane, the colour conversion cut into bands of one tile row on
// the pool's workers: each band writes tiles of its own, and the transform may be evaluated from
// any number of threads at once. A band goes through an interleaved buffer of its own, not the
// threads' scratch buffers, which the pool's workers would keep until the process ends.
void copyConvertedInBands(PixelPlane& destination, const PixelPlane& source)
{
    const IRect whole = wholeRect(source);
    const DataStorage::ProcessingPtr processing = DataStorage::makePlaneProcessing(source, destination);
    const PixelFormat converted =
        processing ? DataStorage::processingOutputFormat(*processing) : PixelFormat();
    if (!processing || converted.count() == 0) {
        DataStorage::copyRectConverted(destination, source, whole, IPoint{0, 0});
        return;
    }
    constexpr int32_t side = DataChannel::TileSide;
    const auto rows = uint32_t((whole.bottom + side - 1) / side);
    JobsPool::runClaimed(rows, 1, 2, [&](JobsPool::Claims& claims) {
        std::vector<unsigned char> band(size_t(whole.right) * side * converted.pixelSize());
        uint32_t from = 0, to = 0;
        while (claims.next(from, to)) {
            for (uint32_t row = from; row < to; ++row) {
                const IRect rect(0, int32_t(row) * side, whole.right,
                                 std::min(whole.bottom, int32_t(row + 1) * side));
                DataStorage::getDataConverted(source, rect, band.data(), 0, *processing);
                DataStorage::tSetData<PixelPlane>(destination, rect, band.data(), 0, converted);
            }
        }
    });
    const DataStorage::ChannelSet rest =
        source.channels(PixelPlane::AllChannels) & ~DataStorage::ChannelSet(DataStorage::ColorChannelsSet);
    if (rest != 0)
        DataStorage::copyRect(destination, source, rest, whole, IPoint{0, 0});
}

} // namespace

void DataUtils::waitForSelectionImage()
{
    std::unique_lock<std::mutex> lock(m_preparing);
    m_wanted = m_pending;
    m_prepared.wait(lock, [this] { return !m_pending; });
}

PixelPlane& DataUtils::planeD()
{
    waitForSelectionImage();
    return m_planeD;
}

PixelPlane& DataUtils::planeE()
{
    waitForSelectionImage();
    return m_planeE;
}

void DataUtils::selectionImagePending()
{
    const std::lock_guard<std::mutex> lock(m_preparing);
    m_pending = true;
    m_wanted = false;
}

bool DataUtils::selectionImageWanted()
{
    const std::lock_guard<std::mutex> lock(m_preparing);
    return m_wanted;
}

bool DataUtils::prepareSelectionImage(const PixelPlane& source, ProgressData* progress)
{
    // Whichever way the preparation ends, the planes' readers waiting for it go on.
    struct Done {
        DataUtils& utils;
        ~Done()
        {
            {
                const std::lock_guard<std::mutex> lock(utils.m_preparing);
                utils.m_pending = false;
                utils.m_wanted = false;
            }
            utils.m_prepared.notify_all();
        }
    } done{*this};
    ProgressStage stage(progress);
    const PrepareShares shares = prepareShares(source);
    PixelPlane copy(source);
    const IRect whole = wholeRect(copy);

    if (shares.conversion > 0) {
        if (progress) {
            progress->setNextWeight(shares.conversion);
            progress->setTotal(1);
        }
        PixelPlane eightBit(copy.channels(PixelPlane::AllChannels), DataStorage::TypeU8, copy.size(),
                            copy.profile());
        DataStorage::copyRect(eightBit, copy, PixelPlane::AllChannels, whole, IPoint{0, 0});
        if (progress)
            progress->step();
        if (progressCancelled(progress))
            return false;
        copy = eightBit;
    }

    if (shares.whitening > 0) {
        if (progress)
            progress->setNextWeight(shares.whitening);
        whitenTransparent(copy, progress);
        if (progressCancelled(progress))
            return false;
    }

    if (progress)
        progress->setNextWeight(shares.smoothing);
    {
        PixelPlane smoothed(copy);
        const DataStorage::ChannelSet colours = copy.channels(DataStorage::ColorChannelsSet);
        Transcate_PP<unsigned char, 75> smoothing(&copy, &smoothed, colours,
                                                  copy.pixelFormat(colours).count(), 6);
        smoothing.run(IPoint{0, 0}, IPoint{whole.right, whole.bottom}, progress);
        if (progressCancelled(progress))
            return false;
        copy = smoothed;
    }

    if (progress) {
        progress->setNextWeight(shares.lab);
        progress->setTotal(1);
    }
    m_planeD = PixelPlane(DataStorage::LabSet, DataStorage::TypeU8, copy.size(), PixelPlane::ProfilePtr());
    copyConvertedInBands(m_planeD, copy);
    if (progress)
        progress->step();
    if (progressCancelled(progress))
        return false;
    m_planeE = m_planeD;
    return true;
}

bool hasTransparency(const PixelPlane& plane)
{
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    if (!alpha)
        return false;
    unsigned char value[8] = {};
    if (!alpha->isUniform(value))
        return true;
    switch (alpha->type()) {
    case DataStorage::TypeU8:
        return value[0] < 255;
    case DataStorage::TypeU16: {
        quint16 v;
        std::memcpy(&v, value, sizeof v);
        return v < 65535;
    }
    case DataStorage::TypeFloat: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v < 1.0f;
    }
    case DataStorage::TypeDouble: {
        double v;
        std::memcpy(&v, value, sizeof v);
        return v < 1.0;
    }
    default:
        return false;
    }
}

void flattenOntoColor(PixelPlane& plane, const ColorExchange& colour)
{
    if (!plane.hasChannel(ChannelAlpha))
        return;
    const PixelFormat format = plane.pixelFormat(DataStorage::ColorChannelsSet);
    const std::vector<unsigned char> pixel = colourPixel(plane, format, colour);
    switch (plane.channelType(0)) {
    case DataStorage::TypeU8:
        flattenChannels<DataStorage::TypeU8>(plane, format, pixel);
        break;
    case DataStorage::TypeU16:
        flattenChannels<DataStorage::TypeU16>(plane, format, pixel);
        break;
    case DataStorage::TypeFloat:
        flattenChannels<DataStorage::TypeFloat>(plane, format, pixel);
        break;
    default:
        return;
    }
    plane.channelForWrite(ChannelAlpha)->fillRectMax(wholeRect(plane));
}

void whitenTransparent(PixelPlane& plane, ProgressData* progress)
{
    ProgressStage stage(progress);
    const DataChannel* alpha = plane.channel(ChannelAlpha);
    if (!alpha || plane.width() <= 0 || plane.height() <= 0)
        return;
    const PixelFormat format = plane.pixelFormat(DataStorage::ColorChannelsSet);
    if (format.count() == 0)
        return;
    const std::vector<unsigned char> white = colourPixel(plane, format, ColorExchange(QColor(Qt::white)));

    unsigned char value[8] = {};
    if (!alpha->isUniform(value)) {
        for (uint32_t k = 0; k < format.count(); ++k) {
            if (progress)
                progress->setNextWeight(1.0 / double(format.count()));
            DataChannel* colour = plane.channelForWrite(format.channelId(k));
            if (!whitenChannel(colour, plane.channel(ChannelAlpha), white.data() + format.offset(k),
                               progress))
                return;
        }
        return;
    }
    bool zero = true;
    for (int i = 0; i < int(DataStorage::elementSize(alpha->type())) && i < 8; ++i)
        zero = zero && value[i] == 0;
    if (!zero)
        return;
    for (uint32_t k = 0; k < format.count(); ++k)
        plane.channelForWrite(format.channelId(k))
            ->fillRect(wholeRect(plane), white.data() + format.offset(k), white.size() - format.offset(k));
}

} // namespace Zenfa
