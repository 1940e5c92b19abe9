// Everything the workspace asks of its render graph passes through these members. Until the
// graph stands behind the workspace they answer as a graph without a document would: state 0,
// no pyramids or levels, no change bits, and the thumbnail queue is the workspace's own list.

#include "document/WorkSpace.h"

namespace Zenfa::Document {

using DataStorage::PixelPlane;

// The result is a set of bits, so 0 is the empty set: a caller can combine it with other bits
// without adding one.
std::uint32_t WorkSpace::graphRebuild(int)
{
    return 0;
}

int WorkSpace::graphState() const
{
    return 0;
}

bool WorkSpace::graphRendersComposite() const
{
    // The answer comes from the workspace's own flag, so it follows m_renderComposite as soon as
    // that changes.
    return m_renderComposite;
}

void WorkSpace::graphClear() {}

void WorkSpace::graphCommitLayers() {}

void WorkSpace::graphSetDocument(const DocumentData::ptr_t&) {}

std::uint32_t WorkSpace::graphSetActiveSelection(Selection*)
{
    return 0;
}

void WorkSpace::graphLayerReplaced(std::uint32_t, Layer*, bool, const DocumentData::ptr_t&, int) {}

void WorkSpace::graphSelectionReplaced(std::uint32_t, Selection*, bool, const DocumentData::ptr_t&, int) {}

void WorkSpace::graphInvalidateLayerChannels(std::uint32_t, ChannelSet) {}

void WorkSpace::graphInvalidateLayerRegion(std::uint32_t, ChannelSet, const RectList&) {}

void WorkSpace::graphMarkLayerChanged(std::uint32_t, int, ChannelSet) {}

void WorkSpace::graphInvalidateSelectionMask(std::uint32_t) {}

void WorkSpace::graphInvalidateSelectionRegion(std::uint32_t, const RectList&) {}

void WorkSpace::graphQueueLayerThumbnails(const DocumentData::ptr_t&, std::uint32_t, int) {}

void WorkSpace::graphQueueSelectionThumbnail(const DocumentData::ptr_t&, std::uint32_t) {}

void WorkSpace::graphValidate(int) {}

WorkSpace::ChannelSet WorkSpace::graphWorkingChannels() const
{
    return 0;
}

bool WorkSpace::graphChangeWorkingChannels(ChannelSet)
{
    return false;
}

std::uint32_t WorkSpace::graphSetWorkingLayer(Layer*, bool, bool)
{
    return 0;
}

bool WorkSpace::graphCompositeThumbnailSource(PixelPlane&) const
{
    return false;
}

bool WorkSpace::graphLayerThumbnailSource(std::uint32_t, bool, bool& hasNode, PixelPlane&) const
{
    // hasNode is written before the return, so a caller may pass it uninitialised. The plane is
    // left untouched and must not be read after a false result.
    hasNode = false;
    return false;
}

bool WorkSpace::graphSelectionThumbnailSource(const Selection*, bool& served, PixelPlane&) const
{
    // As with hasNode above, served is set although the result is false, and the plane keeps its
    // content.
    served = false;
    return false;
}

DataStorage::DataPyramid* WorkSpace::ImagePyramid(int mode)
{
    // Modes from 2 up run graphValidate with the same mode before the answer; lower ones, negative
    // included, skip it. The result is null in either case, so it must be tested before use.
    if (mode >= 2)
        graphValidate(mode);
    return nullptr;
}

DataStorage::DataPyramid* WorkSpace::SelectionPyramid(int mode)
{
    if (mode >= 2)
        graphValidate(mode);
    return nullptr;
}

const PixelPlane& WorkSpace::GetMergedImage(int mode)
{
    // The function returns a reference, so it needs an object that outlives the call: one empty
    // plane, built on the first call and shared by later ones.
    static const PixelPlane empty;
    if (mode >= 2)
        graphValidate(mode);
    return empty;
}

} // namespace Zenfa::Document
