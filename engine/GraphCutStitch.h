#pragma once
// Graph-cut stitching of patches into a target image (Graphcut Textures): each placement cuts
// the covered rectangle between the old content and the patch along the cheapest seam, and
// remembers every seam it leaves so that a later cut across it pays what it costs.
//
// Images are packed pixel buffers (row stride = width x bytes a pixel); link costs use the first
// three bytes of a pixel: M(s, t, A, B) = |A(s) - B(s)| + |A(t) - B(t)| with |p - q| the
// single-precision root of the integer sum of squared channel differences.

#include "engine/MaxFlow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The old seam between a pixel s and its right or lower neighbour t, with the colours that
// the two pixels show on the far side of that seam.
struct SeamRecord {
    std::uint8_t rightFlag;
    std::uint8_t lowerFlag;
    std::uint8_t rightS[4]; // s in the image on t's side
    std::uint8_t rightT[4]; // t in the image on s's side
    std::uint8_t lowerS[4];
    std::uint8_t lowerT[4];
};

struct StitchImage {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
};

// Storage of a large node store on huge pages where the system gives them: the solver's walks
// over a store of megabytes otherwise miss the address cache on most steps. Small stores come
// from the ordinary allocator.
void* allocateNodeStore(std::size_t bytes);
void freeNodeStore(void* p, std::size_t bytes) noexcept;

template <typename T> struct NodeStoreAllocator {
    using value_type = T;
    NodeStoreAllocator() = default;
    template <typename U> NodeStoreAllocator(const NodeStoreAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateNodeStore(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeNodeStore(p, n * sizeof(T)); }
    template <typename U> bool operator==(const NodeStoreAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const NodeStoreAllocator<U>&) const noexcept { return false; }
};

// What a placement hands to the seam-graph observer: its graph as the solver is about to receive
// it, grid nodes row by row (width x height of them) and then the seam nodes.
struct SeamGraphRecord {
    const GraphNode* nodes;
    std::size_t count;
    int x, y;          // the region's position on the target
    int width, height; // the region's size
};

// Sees every seam graph just before it is solved, for benchmarks and tests that study the
// solver's inputs. Placements running at the same time call it at the same time, each from its
// own thread, so it must be safe for that; it must not change the graph.
class SeamGraphObserver {
public:
    virtual void seamGraph(const SeamGraphRecord& graph) = 0;

protected:
    ~SeamGraphObserver() = default;
};

// One observer for the whole process, or none (null, the default: then a placement only reads the
// pointer). Set it before the placements that it is to see start, and clear it after they end.
void setSeamGraphObserver(SeamGraphObserver* observer);

// The graph of one placement and the solver's queue. Placements that run at the same time, on
// regions of one target that do not meet, each need their own.
struct StitchScratch {
    std::vector<GraphNode, NodeStoreAllocator<GraphNode>>
        nodes;                 // grid nodes row by row, then the seam nodes; only grows, and
                               // only the last placement's usedNodes are meaningful
    std::size_t usedNodes = 0; // nodes of the last placement's graph
    bool solved = false;       // the last placement ran the solver
    ActiveQueue queue;
    std::vector<float> pixelCost; // |A(s) - B(s)| over the region
};

// What the stitcher knows about one target image.
class StitchState {
public:
    // Forgets every placement: no pixel filled, no seam.
    void reset(int width, int height);
    // Frees the mask and the records, leaving an empty state. A large target's records run to
    // hundreds of megabytes, so their pages are handed back to the system on the job pool's
    // threads first, and the free itself has little left to do.
    void release();
    void place(const StitchImage& patch, std::uint8_t* target, const StitchImage& targetImage, int px, int py,
               int x, int y, int w, int h);
    // The same placement with the caller's scratch, for placements running at the same time on
    // regions that do not meet: it reads and writes the state only inside its region and leaves
    // activeSeams alone, returning the change it makes to it instead.
    std::ptrdiff_t placeShared(StitchScratch& scratch, const StitchImage& patch, std::uint8_t* target,
                               const StitchImage& targetImage, int px, int py, int x, int y, int w, int h);

    int width = 0;
    int height = 0;
    // Zero-filled storage from the system's allocator: a large target's records are cleared a page
    // at a time where placements first touch them, instead of all at once by the reset; on huge
    // pages where the system gives them (see reset in the source).
    template <typename T> struct ZeroedArray {
        struct Release {
            void operator()(T* p) const { std::free(p); }
        };
        std::unique_ptr<T[], Release> data;
        T& operator[](std::size_t i) { return data[i]; }
        const T& operator[](std::size_t i) const { return data[i]; }
    };
    ZeroedArray<std::uint8_t> filled; // 1 where a placement wrote the target pixel
    ZeroedArray<SeamRecord> seams;    // one per target pixel
    std::size_t activeSeams = 0;      // seam flags set, both kinds
    StitchScratch scratch;            // the graph of the last placement made through place()

private:
    // With boundByActiveSeams the node store is sized by activeSeams; otherwise by counting the
    // region's own seam flags, which placements at the same time may do.
    std::ptrdiff_t placeRegion(StitchScratch& scratch, bool boundByActiveSeams, const StitchImage& patch,
                               std::uint8_t* target, const StitchImage& targetImage, int px, int py, int x,
                               int y, int w, int h);
};

class PatchStitcher {
public:
    PatchStitcher();
    ~PatchStitcher();
    PatchStitcher(const PatchStitcher&) = delete;
    PatchStitcher& operator=(const PatchStitcher&) = delete;

    void setPatchImage(const std::uint8_t* pixels, int width, int height, int bytesPerPixel);
    // Also starts a fresh state for this target.
    void setTargetImage(std::uint8_t* pixels, int width, int height, int bytesPerPixel);
    // Ends the work on the target (see StitchState::release).
    void releaseTarget() { m_state->release(); }
    // Lays the w x h rectangle of the patch at (px, py) onto the target at (x, y), clipped to
    // both images. Negative offsets or positions lay nothing.
    void placePatch(int px, int py, int x, int y, int w, int h);
    // placePatch with the caller's scratch, for placements at the same time on regions of the
    // target that do not meet (see StitchState::placeShared). The images must not change meanwhile;
    // each caller passes its own patch image.
    std::ptrdiff_t placePatchShared(StitchScratch& scratch, const std::uint8_t* patchPixels, int px, int py,
                                    int x, int y, int w, int h);
    void addActiveSeams(std::ptrdiff_t delta)
    {
        m_state->activeSeams = std::size_t(std::ptrdiff_t(m_state->activeSeams) + delta);
    }

    const StitchState& state() const { return *m_state; }

private:
    StitchImage m_patch;
    StitchImage m_targetImage;
    std::uint8_t* m_target = nullptr;
    std::unique_ptr<StitchState> m_state;
};
