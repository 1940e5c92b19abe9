/*
 * Keeps a window of 128 x 128 tiles of one pyramid level in OpenGL textures and spreads their
 * uploads over frames. Update first lets setView bring the nodes in line with the window, carrying
 * over textures that still fit, then uploads either a slice of the distance-ordered queue or all
 * remaining tiles. SourceRecreated, SourceUpdated and ReleaseGPUData only clear node flags and
 * raise the pending count; the pixels follow at a later Update. Queue entries point into the node
 * matrix, so replacing the matrix must be followed by buildQueue, which clears the old entries
 * first.
 */
#include "display/TextureGrid.h"

#include "frame/PixelFill.h"
#include "frame/RoundHalfAway.h"
#include "linalg/MatrixDynamic_impl.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataPyramid.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Zenfa {
// The matrix members for sNodeInfo are instantiated here, where the _impl header is included, so
// code that reaches the nodes through TextureGrid.h can link without that header.
template class MatrixBase<GPU::cTextureGrid::sNodeInfo>;
template class MatrixDynamic<GPU::cTextureGrid::sNodeInfo>;
} // namespace Zenfa

namespace Zenfa::GPU {

namespace {

std::function<std::int64_t()>& clockSeam()
{
    // A function-local static is built at first use, so the order of static initialisation does
    // not matter. An empty function means that no clock has been set.
    static std::function<std::int64_t()> clock;
    return clock;
}

// The budget a measured rate allows: tiles per 1/30 s, 5 to 500.
int clampRate(std::int64_t rate)
{
    if (rate > 500)
        rate = 500;
    // The floor matters: with a budget of 0 Update would take no tile from a filled queue, and the
    // pending count would never fall.
    if (rate < 6)
        rate = 5;
    return int(rate);
}

std::int32_t truncToInt(double v)
{
    // Converting an out-of-range double to an integer is undefined, so the range is tested first.
    // The negated form also catches NaN, which fails both comparisons and gives INT32_MIN.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return std::int32_t(v);
}

} // namespace

void SetGridClock(std::function<std::int64_t()> clock)
{
    clockSeam() = std::move(clock);
}

std::int64_t GridClock()
{
    if (clockSeam())
        return clockSeam()();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

cTextureGrid::cTextureGrid() = default;

cTextureGrid::~cTextureGrid()
{
    releaseEntry();
    queue.clear();
    // The nodes hold raw pointers and have no destructor of their own, so the textures must be
    // deleted here.
    for (std::int32_t i = 0; i < nodes.rows() * nodes.columns(); ++i)
        delete nodes.data()[i].texture;
}

IRect cTextureGrid::TileRect(int column, int row) const
{
    const IRect tile(column * TileSize, row * TileSize, column * TileSize + TileSize,
                     row * TileSize + TileSize);
    // For a 300 x 200 image, column 2 and row 1 give (256, 128, 384, 256), clipped to (256, 128,
    // 300, 200). A tile wholly outside the image comes out empty, which callers use to skip it.
    return tile.intersected(imageRect);
}

int cTextureGrid::Update(const IRect& windowIn, int levelIn, const DPoint& scaleIn,
                         const DAffineTransform& transform, std::uint32_t minModeIn, std::uint32_t magModeIn,
                         bool uniformTest)
{
    // Without an entry or with a level out of range the image stays 0 x 0. All tiles are then
    // empty, so nothing is uploaded and pending drops to 0.
    ISize size(0, 0);
    if (entry && levelIn >= 0 && levelIn < entry->pyramid->levelCount())
        size = entry->pyramid->level(levelIn).size();
    setView(windowIn, IRect(0, 0, size.width, size.height), levelIn, scaleIn, transform, minModeIn,
            magModeIn);
    if (pending <= 0)
        return 0;
    // Read after setView, so the measured rate covers the uploads and not the rearranging of
    // nodes.
    const std::int64_t start = GridClock();
    // The queue is filled only when more tiles are pending than one frame's budget. With no budget
    // yet or an empty queue, control falls through to the full walk below.
    if (budget >= 0 && !queue.empty()) {
        const int n = std::min<int>(budget, int(queue.size()));
        for (int i = 0; i < n; ++i)
            uploadTile(*queue[std::size_t(i)].node, queue[std::size_t(i)].tile, uniformTest);
        const std::int64_t elapsed = GridClock() - start;
        // Only a full slice is measured, since the last, shorter one says little about the rate. A
        // faster rate is adopted at once: 20 tiles in 16000 ticks give 41. A slower one is
        // averaged in: 20 tiles in 50000 ticks give 13, and the budget becomes 16. A rate below
        // half the budget is ignored, so a single stall does not collapse it.
        if (n == budget && elapsed > 0) {
            const int rate = clampRate(std::int64_t(n) * 33333 / elapsed);
            if (rate > budget)
                budget = rate;
            else if (rate < budget && rate >= budget / 2)
                budget = (rate + budget) / 2;
        }
        queue.erase(queue.begin(), queue.begin() + n);
        pending -= n;
        // SourceUpdated raises pending without touching the queue, so tiles can be waiting that
        // are not queued. When the queue is nearly used up and clearly more is pending, it is
        // rebuilt around the window's centre.
        if (budget >= int(queue.size()) && pending > budget * 3 / 2)
            buildQueue(0, 0);
        return pending;
    }
    for (int r = 0; r < nodes.rows(); ++r) {
        for (int c = 0; c < nodes.columns(); ++c) {
            sNodeInfo& n = node(c, r);
            const IRect tile = TileRect(window.left + c, window.top + r);
            if (!(n.flags & 1) && !tile.isEmpty())
                uploadTile(n, tile, uniformTest);
        }
    }
    const std::int64_t elapsed = GridClock() - start;
    // The budget stays unlimited until one full walk takes longer than 1/30 s. For example, 60
    // pending tiles in 100000 ticks set it to 19.
    if (budget < 0 && elapsed >= 33334)
        budget = clampRate(std::int64_t(pending) * 33333 / elapsed);
    // Set to zero rather than counted down, because pending also includes tiles outside the image,
    // which are never uploaded.
    pending = 0;
    return 0;
}

// Handles the cheapest case first: nothing changed, only the geometry changed, first fill, only
// the filters changed, another level or a disjoint window, and last an overlapping window whose
// tiles are carried over. The paths that replace the matrix also reset pending and rebuild the
// queue.
void cTextureGrid::setView(const IRect& windowIn, const IRect& image, int levelIn, const DPoint& scaleIn,
                           const DAffineTransform& transform, std::uint32_t minModeIn,
                           std::uint32_t magModeIn)
{
    const DPoint a = transform.map(double(image.left), double(image.top));
    const DPoint b = transform.map(double(image.right), double(image.bottom));
    // The transform is compared by where it puts two opposite image corners, cut to whole pixels.
    // A change too small to alter these values, with the rest equal, does not trigger new
    // geometry.
    const std::int32_t mappedIn[4] = {truncToInt(a.x), truncToInt(a.y), truncToInt(b.x), truncToInt(b.y)};
    const bool sameMapped = std::equal(mappedIn, mappedIn + 4, mapped);
    const bool sameFrame =
        windowIn == window && levelIn == level && minModeIn == minMode && magModeIn == magMode;
    if (sameFrame && image == imageRect && scaleIn == scale && sameMapped)
        return;
    if (sameFrame) {
        imageRect = image;
        scale = scaleIn;
        std::copy(mappedIn, mappedIn + 4, mapped);
        geometry(transform);
        return;
    }
    imageRect = image;
    std::copy(mappedIn, mappedIn + 4, mapped);

    const int columns = std::max(0, windowIn.width());
    const int rows = std::max(0, windowIn.height());
    if (nodes.rows() * nodes.columns() == 0) {
        window = windowIn;
        level = levelIn;
        minMode = minModeIn;
        magMode = magModeIn;
        scale = scaleIn;
        nodes = MatrixDynamic<sNodeInfo>(rows, columns);
        for (std::int32_t i = 0; i < rows * columns; ++i)
            nodes.data()[i].texture = new cTexture();
        geometry(transform);
        pending = rows * columns;
        buildQueue(0, 0);
        return;
    }
    if (minModeIn != minMode || magModeIn != magMode) {
        minMode = minModeIn;
        magMode = magModeIn;
        for (std::int32_t i = 0; i < nodes.rows() * nodes.columns(); ++i) {
            nodes.data()[i].texture->SetMinMode(minMode);
            nodes.data()[i].texture->SetMagMode(magMode);
        }
    }
    if (windowIn == window && levelIn == level) {
        scale = scaleIn;
        geometry(transform);
        return;
    }
    scale = scaleIn;
    MatrixDynamic<sNodeInfo> old = std::move(nodes);
    const int oldCount = old.rows() * old.columns();
    const int newCount = rows * columns;
    nodes = MatrixDynamic<sNodeInfo>(rows, columns);

    // No old tile shows a wanted one, so only the texture objects are reused, matched by index.
    // Their flags are cleared because their pixels belong to other tiles, but an attached GL
    // texture can be refilled instead of made anew.
    if (levelIn != level || !windowIn.intersects(window)) {
        const int keep = std::min(newCount, oldCount);
        for (int i = 0; i < keep; ++i) {
            nodes.data()[i].texture = old.data()[i].texture;
            nodes.data()[i].flags = 0;
        }
        for (int i = keep; i < oldCount; ++i) {
            old.data()[i].texture->Release();
            delete old.data()[i].texture;
        }
        for (int i = keep; i < newCount; ++i)
            nodes.data()[i].texture = new cTexture();
        level = levelIn;
        window = windowIn;
        geometry(transform);
        pending = newCount;
        buildQueue(0, 0);
        return;
    }

    pending = newCount;
    // Becomes the number of departing GL textures worth keeping: the total is capped at 256 and
    // reduced by each created texture that stays. Moving a fully loaded 4 x 3 window one column to
    // the right carries 9 over, leaving 3 spares and 3 pending tiles.
    int k = std::min({newCount, oldCount, 256});
    for (int r = 0; r < old.rows(); ++r) {
        for (int c = 0; c < old.columns(); ++c) {
            sNodeInfo& from = old.at(r, c);
            const int col = window.left + c;
            const int row = window.top + r;
            if (col < windowIn.left || col >= windowIn.right || row < windowIn.top || row >= windowIn.bottom)
                continue;
            sNodeInfo& to = nodes.at(row - windowIn.top, col - windowIn.left);
            to.flags = from.flags;
            to.texture = from.texture;
            // Ownership moves to the new node. The null marks the texture as taken, so the
            // clean-up loop below neither reuses nor deletes it.
            from.texture = nullptr;
            if (to.texture->IsCreated()) {
                --k;
                if (to.flags & 1)
                    --pending;
            }
        }
    }
    std::vector<cTexture*> spare;
    for (int i = 0; i < oldCount; ++i) {
        cTexture* t = old.data()[i].texture;
        if (!t)
            continue;
        // k may have gone negative, hence the signed comparison; no spares are kept then.
        if (int(spare.size()) < k && t->IsCreated()) {
            spare.push_back(t);
        } else {
            t->Release();
            delete t;
        }
        old.data()[i].texture = nullptr;
    }
    std::size_t nextSpare = 0;
    if (pending > 0) {
        for (int i = 0; i < newCount; ++i) {
            sNodeInfo& n = nodes.data()[i];
            // A carried node may hold a texture object without a GL texture; that object is
            // replaced by a spare as well.
            if (n.texture && n.texture->IsCreated())
                continue;
            if (nextSpare < spare.size()) {
                delete n.texture;
                n.texture = spare[nextSpare++];
            } else if (!n.texture) {
                n.texture = new cTexture();
            }
        }
    }
    for (; nextSpare < spare.size(); ++nextSpare) {
        spare[nextSpare]->Release();
        delete spare[nextSpare];
    }
    // From here on each node must own a texture, because the filter changes above and uploadTile
    // dereference the pointer without a test.
    for (int i = 0; i < newCount; ++i)
        if (!nodes.data()[i].texture)
            nodes.data()[i].texture = new cTexture();
    const IRect previous = window;
    window = windowIn;
    geometry(transform);
    const int dx = windowIn.left > previous.left ? 1 : windowIn.left < previous.left ? -1 : 0;
    const int dy = windowIn.top > previous.top ? 1 : windowIn.top < previous.top ? -1 : 0;
    // The directions are negated to suit buildQueue: after a move to the right dx is 1, and -1
    // focuses the last column, the one that has just entered.
    buildQueue(-dx, -dy);
}

// Computes each tile's screen quad, clockwise from the top left in image space, and its bounds.
// Neighbouring tiles map the same corner coordinates and round them alike, so their shared edges
// meet without gaps. The texture contents stay valid; only the drawn bit is cleared, so
// CollectDamage reports the tile again.
void cTextureGrid::geometry(const DAffineTransform& transform)
{
    for (int r = 0; r < nodes.rows(); ++r) {
        for (int c = 0; c < nodes.columns(); ++c) {
            sNodeInfo& n = node(c, r);
            const IRect tile = TileRect(window.left + c, window.top + r);
            n.flags &= ~2u;
            if (tile.isEmpty()) {
                n.bounds = IRect();
                continue;
            }
            n.size[0] = std::uint32_t(tile.width());
            n.size[1] = std::uint32_t(tile.height());
            const double corners[4][2] = {{double(tile.left), double(tile.top)},
                                          {double(tile.right), double(tile.top)},
                                          {double(tile.right), double(tile.bottom)},
                                          {double(tile.left), double(tile.bottom)}};
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (int i = 0; i < 4; ++i) {
                const DPoint p = transform.map(corners[i][0], corners[i][1]);
                n.quad[i][0] = float(roundHalfAwayReal(p.x));
                n.quad[i][1] = float(roundHalfAwayReal(p.y));
                if (i == 0) {
                    minX = maxX = n.quad[i][0];
                    minY = maxY = n.quad[i][1];
                } else {
                    minX = std::min(minX, double(n.quad[i][0]));
                    maxX = std::max(maxX, double(n.quad[i][0]));
                    minY = std::min(minY, double(n.quad[i][1]));
                    maxY = std::max(maxY, double(n.quad[i][1]));
                }
            }
            IRect b(truncToInt(std::floor(minX)), truncToInt(std::floor(minY)), truncToInt(std::ceil(maxX)),
                    truncToInt(std::ceil(maxY)));
            // A strongly reduced tile can round to zero width or height. It is widened to one
            // pixel because CollectDamage skips empty bounds.
            if (b.right == b.left)
                b.right += 1;
            if (b.bottom == b.top)
                b.bottom += 1;
            n.bounds = b;
        }
    }
}

// A positive direction focuses the first column (row), a negative one the last: the side that
// entered the window when it moved the other way.
void cTextureGrid::buildQueue(int directionX, int directionY)
{
    queue.clear();
    // Leaving the queue empty makes the next Update upload everything that is pending in one walk.
    if (budget < 0 || pending <= budget)
        return;
    const int focusX = directionX > 0   ? window.left
                       : directionX < 0 ? window.right - 1
                                        : (window.left + window.right) / 2;
    const int focusY = directionY > 0   ? window.top
                       : directionY < 0 ? window.bottom - 1
                                        : (window.top + window.bottom) / 2;
    for (int r = 0; r < nodes.rows(); ++r) {
        for (int c = 0; c < nodes.columns(); ++c) {
            sNodeInfo& n = node(c, r);
            const int col = window.left + c;
            const int row = window.top + r;
            const IRect tile = TileRect(col, row);
            if ((n.flags & 1) || tile.isEmpty())
                continue;
            sQueueEntry e;
            e.distance2 = std::uint32_t((col - focusX) * (col - focusX) + (row - focusY) * (row - focusY));
            e.tile = tile;
            e.node = &n;
            // Inserting in order keeps the queue sorted by squared distance in tiles, with ties
            // broken by top, then left. With the window (0, 0, 5, 3) and no direction the focus is
            // (2, 1), and tile (4, 2) gets distance 5.
            auto at = std::upper_bound(queue.begin(), queue.end(), e,
                                       [](const sQueueEntry& x, const sQueueEntry& y) {
                                           if (x.distance2 != y.distance2)
                                               return x.distance2 < y.distance2;
                                           if (x.tile.top != y.tile.top)
                                               return x.tile.top < y.tile.top;
                                           return x.tile.left < y.tile.left;
                                       });
            queue.insert(at, e);
        }
    }
}

void cTextureGrid::uploadTile(sNodeInfo& n, const IRect& tile, bool uniformTest)
{
    TextureFormat f = entry ? entry->textureFormat : TF_None;
    // Gives Create a valid format when there is nothing to convert; the conversion then fails and
    // the lock is marked accordingly.
    if (f == TF_None)
        f = TF_8L;
    cTexture& t = *n.texture;
    cTexture::sLock lock;
    bool locked;
    // A non-zero uniform code means the GL texture is shared through the MonotoneCache, so writing
    // into it would change other tiles too. Such a texture takes the Create and Lock route
    // instead.
    if (t.IsCreated() && t.Format() == f && t.UniformCode() == 0) {
        locked = t.LockRect(lock, IRect(0, 0, TileSize, TileSize), uniformTest ? 1 : 0);
    } else {
        t.Create(TileSize, TileSize, f, 1, false, minMode, magMode);
        locked = t.Lock(lock, uniformTest ? 1 : 0);
    }
    if (!locked)
        return;
    const bool converted = entry && entry->Convert(level, tile, lock.buffer, lock.pitch);
    if (!converted) {
        lock.uniform = cTexture::UniformNoConversion;
    } else if (uniformTest) {
        // Outside the tile the texture repeats the tile's first pixel, so that a single-coloured
        // edge tile stays single-coloured.
        const std::uint32_t pixel = lock.pitch / TileSize;
        auto* base = static_cast<std::uint8_t*>(lock.buffer);
        IRect parts[4];
        const int count = DataStorage::rectSubtract(
            IRect(0, 0, TileSize, TileSize), IRect(0, 0, int(tile.width()), int(tile.height())), parts);
        for (int i = 0; i < count; ++i)
            fillPixels(base + std::size_t(parts[i].top) * lock.pitch + std::size_t(parts[i].left) * pixel,
                       base, pixel, std::uint32_t(parts[i].width()), std::uint32_t(parts[i].height()),
                       std::int32_t(lock.pitch));
    }
    t.Unlock(lock);
    // Sets the current bit and clears the drawn bit in one go, so the new pixels count as damage.
    // A failed conversion is marked current too and is not retried until the flags are cleared.
    n.flags = 1;
}

// Adds the clipped bounds of nodes not drawn since their last change. The flags are left alone, so
// repeated calls report the same tiles until the drawer sets bit 1.
void cTextureGrid::CollectDamage(RectList& damage, const IRect& clip) const
{
    for (std::int32_t i = 0; i < nodes.rows() * nodes.columns(); ++i) {
        const sNodeInfo& n = nodes.data()[i];
        if (n.bounds.isEmpty() || (n.flags & 2))
            continue;
        const IRect r = n.bounds.intersected(clip);
        if (!r.isEmpty())
            damage.unite(r);
    }
}

void cTextureGrid::SourceRecreated(int transactionIn)
{
    reconfigure = 1;
    transaction = transactionIn;
    // Queued tile rectangles were clipped to the old image and must not be uploaded from the new
    // source.
    queue.clear();
    pending = nodes.rows() * nodes.columns();
    for (std::int32_t i = 0; i < pending; ++i)
        nodes.data()[i].flags = 0;
}

// Clears the current bit only for window tiles under the source's changed region, so the rest keep
// their textures.
void cTextureGrid::SourceUpdated(int transactionIn)
{
    if (!entry || entry->pyramid->levelCount() == 0 || entry->textureFormat == TF_None) {
        reconfigure = 1;
        transaction = transactionIn;
        return;
    }
    if (!reconfigure)
        entry->SetTransaction(transactionIn);
    transaction = transactionIn;
    // Keeps the shift below in range; a grid that has not been given a view yet has level -1.
    if (level < 0 || level > 30)
        return;
    const std::int64_t s = std::int64_t(1) << level;
    // Left and top round down and right and bottom round up, so partly touched pixels and tiles
    // are included. At level 2 a change from 1000 to 1030 covers level pixels 250 to 258, which
    // gives tile columns 1 and 2.
    for (const IRect& r : entry->pyramid->changedRegion()) {
        const std::int64_t l = r.left / s;
        const std::int64_t t = r.top / s;
        const std::int64_t rr = (std::int64_t(r.right) + s - 1) / s;
        const std::int64_t b = (std::int64_t(r.bottom) + s - 1) / s;
        IRect tiles(int(l >> 7), int(t >> 7), int((rr + 127) >> 7), int((b + 127) >> 7));
        if (tiles.right <= tiles.left)
            tiles.right = tiles.left + 1;
        if (tiles.bottom <= tiles.top)
            tiles.bottom = tiles.top + 1;
        tiles = tiles.intersected(window);
        for (int row = tiles.top; row < tiles.bottom; ++row) {
            for (int col = tiles.left; col < tiles.right; ++col) {
                sNodeInfo& n = node(col - window.left, row - window.top);
                // Only a tile that was current raises pending; one already waiting is counted, and
                // overlapping rectangles must not count it twice.
                if (n.flags & 1) {
                    n.flags = 0;
                    ++pending;
                }
            }
        }
    }
}

bool cTextureGrid::HasGPUData() const
{
    for (std::int32_t i = 0; i < nodes.rows() * nodes.columns(); ++i)
        if (nodes.data()[i].texture && nodes.data()[i].texture->IsCreated())
            return true;
    return false;
}

// Drops the GL textures but keeps the nodes and their cTexture objects. With the flags cleared and
// all nodes pending, the next Update creates and fills the textures again.
void cTextureGrid::ReleaseGPUData()
{
    pending = nodes.rows() * nodes.columns();
    queue.clear();
    for (std::int32_t i = 0; i < pending; ++i) {
        nodes.data()[i].flags = 0;
        if (nodes.data()[i].texture)
            nodes.data()[i].texture->Release();
    }
}

} // namespace Zenfa::GPU
