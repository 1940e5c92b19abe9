#include "tools/session/WindowDrawing.h"

#include "display/FastViewport.h"
#include "product/PluginUI.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "workspace/WorkSpace.h"

#include <QAbstractEventDispatcher>

namespace Session {

namespace {

// A shown viewport with a frame asked for and not drawn yet: a repaint waiting for its timer, or
// textures that the last frame left to upload in the next ones. A hidden viewport draws nothing
// and its requests wait for it to be shown.
bool frameOwed(const Zenfa::GPU::FastViewport* viewport)
{
    return viewport && viewport->IsShown() && (viewport->TimerId() != 0 || viewport->RepaintRequests() != 0);
}

} // namespace

QString pendingDrawing(PluginUI& window)
{
    if (window.workspace().RenderGraph().IsBusy())
        return QStringLiteral("the view's render runs");
    if (Zenfa::DataView::ImageWindow* view = window.mainView) {
        // The deferred update is the image window's only timer of its own.
        if (!QAbstractEventDispatcher::instance()->registeredTimers(view).isEmpty())
            return QStringLiteral("the view's deferred update is pending");
        for (int i = 0; i < 2; ++i)
            if (frameOwed(view->GetViewport(i)))
                return QStringLiteral("the view has a frame to draw");
        if (const Zenfa::DataView::MultiViewport* pair = view->GetMultiViewport();
            pair && frameOwed(pair->GetSplitterViewport()))
            return QStringLiteral("the view's splitter has a frame to draw");
    }
    if (window.mainNavigator && frameOwed(window.mainNavigator->GetViewport()))
        return QStringLiteral("the navigator has a frame to draw");
    return QString();
}

} // namespace Session
