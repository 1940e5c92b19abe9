// The workspace's side of the image window and the navigator. Nothing links a window or a
// navigator to a workspace yet, so each operation does what it does without them: the view work
// it would have done is dropped, and its PendingView bits are cleared where it would clear them.

#include "document/WorkSpace.h"

namespace Zenfa::Document {

void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    m_imageWindow = window;
}

void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    m_navigator = navigator;
}

void WorkSpace::RefreshView()
{
    m_pendingView &= ~std::uint32_t(0x3);
}

void WorkSpace::RefreshSelectionOverlay()
{
    m_pendingView &= ~std::uint32_t(0x2);
}

void WorkSpace::UpdateChannelOverlay() {}

void WorkSpace::UpdateViewChannels(bool) {}

void WorkSpace::SyncRulerResolution() {}

void WorkSpace::SetSelectionDisplay(int mode)
{
    m_selectionDisplayMode = mode;
}

void WorkSpace::UpdateLayerBounds(const LayerSelectionState&) {}

void WorkSpace::windowSetGuides(const std::vector<DataView::GuideLine>&) {}

void WorkSpace::ImageWindowEffectSchemeChanged(int) {}

void WorkSpace::ImageWindowSetBaseImage() {}

void WorkSpace::ImageWindowZoomed(double) {}

void WorkSpace::ImageWindowMoved(const DPoint&) {}

void WorkSpace::ImageWindowSized(const ISize&) {}

} // namespace Zenfa::Document
