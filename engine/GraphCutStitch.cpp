#include "engine/GraphCutStitch.h"

#include "frame/HugePages.h"
#include "frame/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr float kInfiniteCapacity = 1e30f;

std::atomic<SeamGraphObserver*> g_seamGraphObserver{nullptr};

inline float colourDistance(const std::uint8_t* p, const std::uint8_t* q, int channels)
{
    int sum = 0;
    for (int k = 0; k < channels; ++k) {
        const int d = int(p[k]) - int(q[k]);
        sum += d * d;
    }
    return std::sqrt(float(sum));
}

inline void link(GraphNode* nodes, std::size_t s, int direction, std::size_t t, float capacity)
{
    nodes[s].arcs[direction] = {graphNodeRef(t), capacity};
    nodes[t].arcs[(direction + 2) & 3] = {graphNodeRef(s), capacity};
}

inline void tie(GraphNode* n, std::uint8_t terminal)
{
    n->terminal = terminal;
    n->terminalCapacity = kInfiniteCapacity;
    n->infinite = 1;
}

inline void copyPixel(std::uint8_t* to, const std::uint8_t* from, int bytes)
{
    std::memcpy(to, from, std::size_t(bytes));
}

// Gives the whole pages inside the block back to the system, in pieces on the job pool: the
// block's contents become unspecified. Small blocks are left alone.
void discardPages(void* data, std::size_t bytes)
{
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!data || bytes < 2 * kPiece || pageSize <= 0)
        return;
    const std::uintptr_t page = std::uintptr_t(pageSize);
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    const std::size_t piece = (kPiece + page - 1) / page * page;
    const std::uint32_t pieces = std::uint32_t((end - begin + piece - 1) / piece);
    Zenfa::JobsPool::parallelFor(
        0, pieces,
        [&](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t k = from; k < to; ++k) {
                const std::uintptr_t at = begin + std::uintptr_t(k) * piece;
                // A failure only leaves the pages to the free.
                ::madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(piece, end - at),
                          MADV_DONTNEED);
            }
        },
        1, 0);
}

// Node stores from this size on lie on huge pages.
constexpr std::size_t kHugeNodeStore = std::size_t(1) << 20;

// A store on huge pages takes whole ones.
std::size_t hugeSpan(std::size_t bytes)
{
    return (bytes + Zenfa::kHugePageBytes - 1) / Zenfa::kHugePageBytes * Zenfa::kHugePageBytes;
}

} // namespace

void setSeamGraphObserver(SeamGraphObserver* observer)
{
    g_seamGraphObserver.store(observer, std::memory_order_release);
}

void* allocateNodeStore(std::size_t bytes)
{
    static_assert(alignof(GraphNode) <= 64, "the ordinary road aligns to a cache line");
    if (bytes < kHugeNodeStore)
        return ::operator new(bytes, std::align_val_t(64));
    const std::size_t span = hugeSpan(bytes);
    void* p = span < bytes ? nullptr : Zenfa::mapHugeAligned(span);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void freeNodeStore(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kHugeNodeStore)
        ::operator delete(p, std::align_val_t(64));
    else
        Zenfa::unmapHugeAligned(p, hugeSpan(bytes));
}

// Records are cleared by the allocator.
static_assert(std::is_trivial<SeamRecord>::value, "a zero-filled SeamRecord must be a valid one");

void StitchState::reset(int w, int h)
{
    // Empty until the new arrays exist, so that a failed allocation leaves no size without storage.
    width = 0;
    height = 0;
    const std::size_t count = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    filled.data.reset();
    seams.data.reset();
    if (count > 0) {
        filled.data.reset(static_cast<std::uint8_t*>(std::calloc(count, 1)));
        seams.data.reset(static_cast<SeamRecord*>(std::calloc(count, sizeof(SeamRecord))));
        if (!filled.data || !seams.data)
            throw std::bad_alloc();
        // A placement's first touch of a zero-filled page is a read that maps the shared zero
        // page, and the write that follows replaces it: a change of mapping that the system makes
        // known to every other processor running the process, interrupting the other placements.
        // On huge pages that happens once per 2 MB instead of once per page; the records of a
        // placement lie on rows of the whole target's width, a page or more apart.
        Zenfa::adviseHugePages(filled.data.get(), count);
        Zenfa::adviseHugePages(seams.data.get(), count * sizeof(SeamRecord));
    }
    width = w;
    height = h;
    activeSeams = 0;
    scratch.usedNodes = 0;
    scratch.solved = false;
}

void StitchState::release()
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    width = 0;
    height = 0;
    activeSeams = 0;
    discardPages(seams.data.get(), count * sizeof(SeamRecord));
    discardPages(filled.data.get(), count);
    seams.data.reset();
    filled.data.reset();
}

void StitchState::place(const StitchImage& patch, std::uint8_t* target, const StitchImage& targetImage,
                        int px, int py, int x, int y, int w, int h)
{
    const std::ptrdiff_t delta = placeRegion(scratch, true, patch, target, targetImage, px, py, x, y, w, h);
    activeSeams = std::size_t(std::ptrdiff_t(activeSeams) + delta);
}

std::ptrdiff_t StitchState::placeShared(StitchScratch& own, const StitchImage& patch, std::uint8_t* target,
                                        const StitchImage& targetImage, int px, int py, int x, int y, int w,
                                        int h)
{
    return placeRegion(own, false, patch, target, targetImage, px, py, x, y, w, h);
}

std::ptrdiff_t StitchState::placeRegion(StitchScratch& work, bool boundByActiveSeams,
                                        const StitchImage& patch, std::uint8_t* target,
                                        const StitchImage& targetImage, int px, int py, int x, int y, int w,
                                        int h)
{
    if (!target || !patch.pixels || px < 0 || py < 0 || x < 0 || y < 0)
        return 0;
    const int rw = std::min({w, width - x, patch.width - px});
    const int rh = std::min({h, height - y, patch.height - py});
    if (rw < 1 || rh < 1)
        return 0;
    auto& nodes = work.nodes;
    std::vector<float>& m_pixelCost = work.pixelCost;
    std::ptrdiff_t seamDelta = 0;

    const int tb = targetImage.bytesPerPixel;
    const int pb = patch.bytesPerPixel;
    const int channels = std::min({3, tb, pb});
    const int copied = std::min(tb, pb);
    const int seamBytes = std::min(copied, 4);
    auto A = [&](int c, int r) { return target + (std::size_t(y + r) * width + std::size_t(x + c)) * tb; };
    auto B = [&](int c, int r) {
        return patch.pixels + (std::size_t(py + r) * patch.width + std::size_t(px + c)) * pb;
    };
    auto targetIndex = [&](int c, int r) { return std::size_t(y + r) * width + std::size_t(x + c); };
    const std::size_t gridCount = std::size_t(rw) * std::size_t(rh);
    auto index = [&](int c, int r) { return std::size_t(r) * rw + std::size_t(c); };
    auto node = [&](int c, int r) { return &nodes[index(c, r)]; };

    std::size_t seamBound = activeSeams;
    if (!boundByActiveSeams) {
        seamBound = 0;
        for (int r = 0; r < rh; ++r) {
            const SeamRecord* row = &seams[targetIndex(0, r)];
            for (int c = 0; c < rw; ++c)
                seamBound += std::size_t(row[c].rightFlag != 0) + std::size_t(row[c].lowerFlag != 0);
        }
    }
    const std::size_t needed = gridCount + seamBound;
    // Nodes refer to each other by 32-bit references.
    if (needed >= kGraphNodeLimit)
        throw std::length_error("seam graph too large");
    if (nodes.size() < needed)
        nodes.resize(needed);
    m_pixelCost.resize(gridCount);
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c)
            m_pixelCost[std::size_t(r) * rw + c] = colourDistance(A(c, r), B(c, r), channels);
    auto d = [&](int c, int r) { return m_pixelCost[std::size_t(r) * rw + c]; };

    // Grid nodes with their links, each node written whole in one pass over the store; both ends
    // of a link hold the same sum, the upper or left pixel's cost added to the other's.
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c) {
            GraphNode& n = nodes[index(c, r)];
            n = GraphNode{};
            if (c > 0)
                n.arcs[ArcLeft] = {graphNodeRef(index(c - 1, r)), d(c, r) + d(c - 1, r)};
            if (r > 0)
                n.arcs[ArcUp] = {graphNodeRef(index(c, r - 1)), d(c, r) + d(c, r - 1)};
            if (c < rw - 1)
                n.arcs[ArcRight] = {graphNodeRef(index(c + 1, r)), d(c + 1, r) + d(c, r)};
            if (r < rh - 1)
                n.arcs[ArcDown] = {graphNodeRef(index(c, r + 1)), d(c, r + 1) + d(c, r)};
        }

    // Old seams become nodes between s and t, tied to the patch by the seam's own cost: a cut
    // through that link keeps the old seam, one through the arcs replaces it.
    std::size_t seamNodes = 0;
    auto makeSeamNode = [&](int c, int r, int tc, int tr, int direction, const std::uint8_t* sColour,
                            const std::uint8_t* tColour) {
        const std::size_t n = gridCount + seamNodes++;
        nodes[n] = GraphNode{};
        nodes[n].terminal = 2;
        nodes[n].terminalCapacity =
            colourDistance(A(c, r), sColour, channels) + colourDistance(A(tc, tr), tColour, channels);
        link(nodes.data(), index(c, r), direction, n, d(c, r) + colourDistance(tColour, B(tc, tr), channels));
        link(nodes.data(), n, direction, index(tc, tr),
             colourDistance(sColour, B(c, r), channels) + d(tc, tr));
    };
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c) {
            const SeamRecord& seam = seams[targetIndex(c, r)];
            if (seam.rightFlag && c < rw - 1)
                makeSeamNode(c, r, c + 1, r, ArcRight, seam.rightS, seam.rightT);
            if (seam.lowerFlag && r < rh - 1)
                makeSeamNode(c, r, c, r + 1, ArcDown, seam.lowerS, seam.lowerT);
        }
    work.usedNodes = gridCount + seamNodes;

    // Constraints: empty pixels must take the patch, filled border pixels keep the old content.
    bool anyEmpty = false;
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c)
            if (!filled[targetIndex(c, r)]) {
                tie(node(c, r), 2);
                anyEmpty = true;
            }
    bool anyBorder = false;
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c) {
            if (r != 0 && r != rh - 1 && c != 0 && c != rw - 1)
                continue;
            if (filled[targetIndex(c, r)]) {
                tie(node(c, r), 1);
                anyBorder = true;
            }
        }
    work.solved = anyBorder;
    if (anyBorder) {
        if (!anyEmpty)
            tie(node(rw / 2, rh / 2), 2);
        if (SeamGraphObserver* observer = g_seamGraphObserver.load(std::memory_order_acquire))
            observer->seamGraph({nodes.data(), work.usedNodes, x, y, rw, rh});
        solveMaxFlow(nodes.data(), work.usedNodes, work.queue);
    }
    auto takesPatch = [&](int c, int r) { return !anyBorder || node(c, r)->tree == 2; };

    // Copy and seam bookkeeping. A(t) is read before t is copied, so every colour stored from
    // the target is the content from before this placement.
    auto setFlag = [&](std::uint8_t& flag) {
        if (!flag) {
            flag = 1;
            ++seamDelta;
        }
    };
    auto clearFlag = [&](std::uint8_t& flag) {
        if (flag) {
            flag = 0;
            --seamDelta;
        }
    };
    auto recordSeam = [&](SeamRecord& seam, std::uint8_t& flag, std::uint8_t* sColour, std::uint8_t* tColour,
                          bool sPatch, bool tPatch, int c, int r, int tc, int tr) {
        if (sPatch != tPatch) {
            std::memcpy(sColour, sPatch ? A(c, r) : B(c, r), std::size_t(seamBytes));
            std::memcpy(tColour, sPatch ? B(tc, tr) : A(tc, tr), std::size_t(seamBytes));
            setFlag(flag);
        } else if (sPatch) {
            clearFlag(flag);
        }
    };
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c) {
            const bool sPatch = takesPatch(c, r);
            SeamRecord& seam = seams[targetIndex(c, r)];
            if (r < rh - 1)
                recordSeam(seam, seam.lowerFlag, seam.lowerS, seam.lowerT, sPatch, takesPatch(c, r + 1), c, r,
                           c, r + 1);
            else if (sPatch)
                clearFlag(seam.lowerFlag);
            if (c < rw - 1)
                recordSeam(seam, seam.rightFlag, seam.rightS, seam.rightT, sPatch, takesPatch(c + 1, r), c, r,
                           c + 1, r);
            else if (sPatch)
                clearFlag(seam.rightFlag);
            if (sPatch) {
                copyPixel(A(c, r), B(c, r), copied);
                filled[targetIndex(c, r)] = 1;
            }
        }
    return seamDelta;
}

PatchStitcher::PatchStitcher() : m_state(std::make_unique<StitchState>()) {}

PatchStitcher::~PatchStitcher() = default;

void PatchStitcher::setPatchImage(const std::uint8_t* pixels, int width, int height, int bytesPerPixel)
{
    m_patch = {pixels, width, height, bytesPerPixel};
}

void PatchStitcher::setTargetImage(std::uint8_t* pixels, int width, int height, int bytesPerPixel)
{
    m_target = pixels;
    m_targetImage = {pixels, width, height, bytesPerPixel};
    m_state->reset(width, height);
}

void PatchStitcher::placePatch(int px, int py, int x, int y, int w, int h)
{
    m_state->place(m_patch, m_target, m_targetImage, px, py, x, y, w, h);
}

std::ptrdiff_t PatchStitcher::placePatchShared(StitchScratch& scratch, const std::uint8_t* patchPixels,
                                               int px, int py, int x, int y, int w, int h)
{
    StitchImage patch = m_patch;
    patch.pixels = patchPixels;
    return m_state->placeShared(scratch, patch, m_target, m_targetImage, px, py, x, y, w, h);
}
