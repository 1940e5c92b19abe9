// One frame of a viewport: the frame test works out what must be redrawn (the damage), how the
// background is cleared and which items are drawn under which clipper; the paint sets up the
// view for the viewport's rectangle, clears, masks drawing to the damage in the depth buffer and
// draws the sources, then the decorations.

#include "display/ClipperItem.h"
#include "display/Decoration.h"
#include "display/DrawItem.h"
#include "display/DrawPrimitives.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/OGLContext.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataPyramid.h"

#include <QOpenGLFunctions_1_3>

#include <cmath>

namespace Zenfa::GPU {

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0..10 and
// 10..20 fail on right > left. A zero-width rectangle inside the other one still passes, which is
// why the caller tests its clip rectangle for emptiness first.
bool overlaps(const IRect& a, const IRect& b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

} // namespace

// ---- the partial-draw mask

FastViewport::sPartialDrawMask::sPartialDrawMask(GPUWidget* w) : widget(w)
{
    // Inclusive selects the 1.0 depth start in drawItems. PartialDraw lets drawItems see that two
    // masks in a row hold the same damage.
    flags = Inclusive | PartialDraw;
}

FastViewport::sPartialDrawMask::~sPartialDrawMask() = default;

// The mask adds nothing to a clip rectangle, because its region comes from SetRegion alone and it
// is attached to entries only after the frame test has finished.
void FastViewport::sPartialDrawMask::ExtendDamage(IRect&, const IRect&) {}

void FastViewport::sPartialDrawMask::DrawMask(OGL::Context*)
{
    if (!region.isEmpty())
        DrawMaskRects(widget, region.rects().data(), int(region.size()));
}

// Both area and mappedArea take the bounding rectangle, while DrawMask still draws the single
// rectangles of the region.
void FastViewport::sPartialDrawMask::SetRegion(const RectList& r)
{
    region = r;
    const IRect& b = region.boundingRect();
    area = DRect(b.left, b.top, b.right, b.bottom);
    mappedArea = area;
}

// ---- the frame test

void FastViewport::collectDrawItem(std::vector<DrawEntry>& list, DrawItemGPU* item, RectList& frameDamage,
                                   const IRect& itemArea)
{
    // The item's damage is gathered separately and joins the frame's only at the end, so an item
    // dropped on the way contributes neither damage nor a list entry.
    RectList local;
    if (!item->UpdateDamage(this, local, itemArea, tickPending, &repaintRequests))
        return;
    DrawEntry entry;
    entry.item = item;
    ClipperItem* clipper = item->GetClipper();
    if (clipper && !clipper->area.isEmpty()) {
        // Starts empty, so a clipper that extends nothing is told apart below by isEmpty().
        IRect clipRect(0, 0, 0, 0);
        clipper->ExtendDamage(clipRect, itemArea);
        const IRect& bounds = local.boundingRect();
        // An inclusive clipper admits drawing only inside its shape. With a clip of 0..10 and item
        // damage of 20..30 nothing can show, so the item is left out of this frame.
        if (clipper->flags & ClipperItem::Inclusive) {
            if (clipRect.isEmpty() || !overlaps(clipRect, bounds))
                return;
            entry.clipper = clipper;
        } else if (!clipRect.isEmpty()) {
            // An exclusive clipper matters only where it meets the item's damage. If they do not
            // meet, the entry goes without it and needs no mask of its own.
            clipRect = clipRect.intersected(bounds);
            if (!clipRect.isEmpty())
                entry.clipper = clipper;
        }
        entry.clipRect = clipRect;
    }
    if (!local.isEmpty())
        frameDamage.unite(local);
    // An item without damage of its own is listed too: damage from another item may cover it, and
    // drawItems decides that against the damage of the whole frame.
    list.push_back(entry);
}

// Adds to the two counters rather than setting them: present grows for each viewport that can be
// shown, paints only if there is damage. What it leaves in the damage, the clear flags and the
// lists is the whole input of OnPaintGPU.
void FastViewport::OnTestPaintGPU(bool forceRepaint, int* paints, int* present)
{
    // Kept in the member, which is reset only near the end, so a request made while the viewport
    // is hidden survives the early return.
    if (forceRepaint)
        fullRepaint = true;
    // Reset before the visibility test, so that a hidden viewport has empty damage and OnPaintGPU
    // returns at once.
    damage.clear();
    clearBackground = clearAll = hasImage = imageSmaller = false;
    imageDrawList.clear();
    decorationDrawList.clear();

    const ISize size = GetSize();
    if (!widget || !widget->isVisible() || !shown || size.width <= 0 || size.height <= 0)
        return;
    const int w = size.width;
    const int h = size.height;
    repaintRequests = 0;
    RebuildEffectTextures();

    // Viewport coordinates start at 0,0. The viewport's place in the widget is added only by
    // toDevice during the paint.
    localRect = IRect(0, 0, w, h);
    DataStorage::DataPyramid* base = baseImage();
    const ISize imageSize = base ? base->level(0).size() : ISize(0, 0);
    const bool haveBase = imageSize.width >= 1 && imageSize.height >= 1;
    if (haveBase) {
        // An image 1000 wide at scale 0.5 with pan 100 spans -100..400, and a viewport 300 wide
        // cuts that to 0..300.
        double x1 = -pan.x, x2 = imageSize.width * scale.x - pan.x;
        double y1 = -pan.y, y2 = imageSize.height * scale.y - pan.y;
        if (x1 == x2)
            x2 += double(1e-5f);
        if (y1 == y2)
            y2 += double(1e-5f);
        imageRect = IRect(roundHalfAwayIndefinite(x1), roundHalfAwayIndefinite(y1),
                          roundHalfAwayIndefinite(x2), roundHalfAwayIndefinite(y2));
        if (!imageRect.isEmpty())
            imageRect = imageRect.intersected(localRect);
    } else {
        imageRect = localRect;
    }
    clearBackground = true;

    if (imageRect.isEmpty() || !haveBase) {
        clearAll = true;
    } else {
        hasImage = true;
        imageSmaller = imageRect.width() < w || imageRect.height() < h;
        if (!isNavigator()) {
            if (imageSmaller) {
                // With more than a ninth of the viewport covered, a full repaint clears everything
                // at once; otherwise only the surround is cleared. In 800 x 600 an image of 300 x
                // 200 qualifies (540000 > 480000), one of 200 x 200 does not (360000). The
                // products are doubles, so large sizes cannot overflow an int.
                if (9.0 * double(imageRect.width()) * imageRect.height() > double(w) * h)
                    clearAll = fullRepaint;
            } else {
                // A covering image leaves no background in sight, so an ordinary frame keeps the
                // drawable and redraws only the damage.
                clearBackground = fullRepaint;
            }
        }
        // With a covering image there is no surround to clear, so a requested clear has to be a
        // whole one.
        if (clearBackground && !imageSmaller && !clearAll)
            clearAll = true;
    }

    if (fullRepaint || (clearBackground && clearAll))
        damage.unite(localRect);
    if (hasImage)
        for (DrawItemWO* item : sources)
            collectDrawItem(imageDrawList, item, damage, imageRect);
    for (Decoration* d : decorations)
        collectDrawItem(decorationDrawList, d, damage, localRect);

    // Cleared once its effect is in the damage and the clear flags; the paint reads those and not
    // this flag.
    fullRepaint = false;
    // Without damage OnPaintGPU returns before its own RestartFrameTimer, so the timer is
    // restarted here.
    if (!damage.isEmpty())
        *paints += 1;
    else
        RestartFrameTimer();
    *present += 1;
}

// ---- the paint

void FastViewport::drawItems(std::vector<DrawEntry>& list, const RectList& frameDamage,
                             ClipperItem*& currentClip)
{
    // The current clipper is passed by reference, so a mask set up for the sources can still serve
    // the first decorations.
    for (DrawEntry& entry : list) {
        // Tested before the clipper is switched, so that a skipped item costs no mask.
        if (!entry.item->IntersectsRegion(frameDamage))
            continue;
        if (entry.clipper != currentClip) {
            if (!entry.clipper) {
                DepthTestOff(widget);
            } else {
                const bool inclusive = entry.clipper->flags & ClipperItem::Inclusive;
                // Going from one partial mask straight to the other keeps the depth buffer, as
                // both hold the same damage. An ordinary clipper in between has replaced the depth
                // contents, so the mask then starts afresh.
                const bool keepDepth = (entry.clipper->flags & sPartialDrawMask::PartialDraw) &&
                                       currentClip && (currentClip->flags & sPartialDrawMask::PartialDraw);
                BeginMask(widget, !keepDepth, inclusive ? 1.0f : 0.0f);
                entry.clipper->DrawMask(widget->CurrentContext);
                EndMask(widget);
            }
            currentClip = entry.clipper;
        }
        entry.item->Draw(this, frameDamage);
    }
}

// Consumes the result of the last OnTestPaintGPU: the damage and both lists are empty afterwards,
// so a second call without a new test draws nothing.
void FastViewport::OnPaintGPU()
{
    if (damage.isEmpty() || !widget)
        return;
    QOpenGLFunctions_1_3* gl = OGL::CurrentFunctions();
    if (!gl)
        return;
    const int w = localRect.width();
    const int h = localRect.height();
    const int ratio = std::max(1, widget->window()->devicePixelRatio());
    const int deviceHeight = widget->height() * ratio;

    auto toDevice = [&](const IRect& r) {
        // The offset is added before scaling: left 10 in a viewport at 100 with ratio 2 becomes
        // 220.
        return IRect(roundHalfAwayIndefinite(double(r.left + area.left) * ratio),
                     roundHalfAwayIndefinite(double(r.top + area.top) * ratio),
                     roundHalfAwayIndefinite(double(r.right + area.left) * ratio),
                     roundHalfAwayIndefinite(double(r.bottom + area.top) * ratio));
    };
    // OpenGL counts rows from the bottom of the drawable.
    auto toGL = [&](const IRect& r) { return QRect(r.left, deviceHeight - r.bottom, r.width(), r.height()); };
    const IRect viewDev = toDevice(localRect);
    const IRect imageDev = toDevice(imageRect);

    lastViewportGL = toGL(viewDev);
    lastClearsGL.clear();
    gl->glViewport(lastViewportGL.x(), lastViewportGL.y(), lastViewportGL.width(), lastViewportGL.height());
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    // Bottom is h and top is 0, so items draw in viewport units with y growing downwards, whatever
    // the device ratio.
    gl->glOrtho(0, double(float(w)), double(float(h)), 0, 0, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();

    auto scissor = [&](const QRect& r) { gl->glScissor(r.x(), r.y(), r.width(), r.height()); };
    if (clearBackground) {
        const float k = 1.0f / 255.0f;
        gl->glClearColor(float(backgroundColor.red()) * k, float(backgroundColor.green()) * k,
                         float(backgroundColor.blue()) * k, float(backgroundColor.alpha()) * k);
        if (clearAll) {
            lastClearsGL.push_back(lastViewportGL);
            // glClear ignores glViewport, so a viewport that does not fill the widget needs the
            // scissor to spare its neighbours.
            if (area.left == 0 && area.top == 0 && w == widget->width() && h == widget->height()) {
                gl->glClear(GL_COLOR_BUFFER_BIT);
            } else {
                gl->glEnable(GL_SCISSOR_TEST);
                scissor(lastViewportGL);
                gl->glClear(GL_COLOR_BUFFER_BIT);
                gl->glDisable(GL_SCISSOR_TEST);
            }
        } else {
            IRect ring[4];
            // Up to four rectangles surround the image, so the pixels under the image are left as
            // they were.
            const int n = DataStorage::rectSubtract(viewDev, imageDev, ring);
            gl->glEnable(GL_SCISSOR_TEST);
            for (int i = 0; i < n; ++i) {
                lastClearsGL.push_back(toGL(ring[i]));
                scissor(lastClearsGL.back());
                gl->glClear(GL_COLOR_BUFFER_BIT);
            }
            gl->glDisable(GL_SCISSOR_TEST);
        }
    }

    widget->SetAnimationTime(std::int64_t(animationTicks * 32));

    // Nothing outside the damage changes in a frame that keeps the drawable: drawing is masked to
    // the damage and scissored to its bounds, which also keeps the depth clears of the masks to
    // that area.
    const bool partial = !(clearBackground && clearAll);
    sPartialDrawMask maskA(widget);
    sPartialDrawMask maskB(widget);
    if (partial) {
        maskA.SetRegion(damage);
        maskB.SetRegion(damage);
        // Only entries without a clipper get the mask. The others keep their own and are held to
        // the damage bounds by the scissor.
        for (DrawEntry& entry : imageDrawList)
            if (!entry.clipper)
                entry.clipper = &maskA;
        for (DrawEntry& entry : decorationDrawList)
            if (!entry.clipper)
                entry.clipper = &maskB;
    }

    const IRect damageDev = toDevice(damage.boundingRect()).intersected(viewDev);

    ClipperItem* currentClip = nullptr;
    if (hasImage) {
        if (imageSmaller) {
            // The line runs just outside the image. Right and bottom are already one past the last
            // pixel, so only left and top step back: 100..300 gives lines at 99 and 300. It is
            // drawn before the scissor to the image is set, which would cut it off.
            const float x1 = float(imageRect.left) - 1.0f, y1 = float(imageRect.top) - 1.0f;
            const float x2 = float(imageRect.right), y2 = float(imageRect.bottom);
            const GLPoint frame[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
            DrawLines(widget, frame, 5, true, QColor(0, 0, 0), 0x0001FFFFu, 1.0f);
        }
        if (imageSmaller || partial) {
            gl->glEnable(GL_SCISSOR_TEST);
            IRect limit = imageSmaller ? imageDev : viewDev;
            if (partial)
                limit = limit.intersected(damageDev);
            scissor(toGL(limit));
        }
        drawItems(imageDrawList, damage, currentClip);
        if (imageSmaller || partial)
            gl->glDisable(GL_SCISSOR_TEST);
    }
    if (partial) {
        gl->glEnable(GL_SCISSOR_TEST);
        // Decorations may lie outside the image, so the image's limit is replaced by the damage
        // bounds alone.
        scissor(toGL(damageDev));
    }
    drawItems(decorationDrawList, damage, currentClip);
    // A clipper still current means that the depth test is on, and it must not reach later
    // drawing.
    if (currentClip)
        DepthTestOff(widget);
    if (partial)
        gl->glDisable(GL_SCISSOR_TEST);

    RestartFrameTimer();
    damage.clear();
    // The masks die with this frame; the lists must not point at them.
    imageDrawList.clear();
    decorationDrawList.clear();
}

} // namespace Zenfa::GPU
