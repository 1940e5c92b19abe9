#pragma once
// The interface through which per-element operations run over tiled channels. An operation works
// on 2 to 6 planes of equal geometry (plane 0 the destination, the others its sources); a tile
// driver cuts the destination region into pieces that each lie inside one tile of every plane and,
// per piece, asks checkShortcut and otherwise calls processTile.

#include "frame/Rect.h"
#include "frame/RefCounted.h"

#include <cstdint>

namespace Zenfa::DataStorage {

// Kernel pointers point into 64 x 64 tiles: rows of a piece lie 64 elements apart in every plane,
// whatever the piece's width. A piece of whole tile rows may arrive as one row of 64 x h elements
// with height 1. For the shortcut code -1 the destination of the 1 x 1 call is a local element
// outside any tile.
//
// Shortcut codes: -2 keeps the destination of the piece; -1 makes the driver compute one element
// (a 1 x 1 processTile) and fill the piece with it; k (1 .. n-1) makes the destination equal to
// source k, converted to the destination's type; 0 (and any other value) runs processTile. The
// uniform pointers are null for sources whose tile is not uniform (or cannot be vouched for).
//
// One object serves one driver run at a time: some families remember in the object the choice
// that checkShortcut made for the processTile call that follows on the same piece.
class BaseDataProcessing : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using shared_ptr_t = Zenfa::IntrusivePtr<BaseDataProcessing>;

    explicit BaseDataProcessing(float initialOpacity) : opacity(initialOpacity) {}
    ~BaseDataProcessing() override;

    // The virtual operations keep this order.
    virtual void setOpacity(float value);
    // The type code of plane i; 0 for an index at or beyond the plane count.
    virtual int32_t planeType(int32_t plane) const = 0;
    // True when checkShortcut must be asked for every piece, even without a uniform source.
    virtual bool alwaysCheckShortcut() const;

    // Defaults: -1 when every source is uniform, else 0.
    virtual int32_t checkShortcut(const void* u1);
    virtual int32_t checkShortcut(const void* u1, const void* u2);
    virtual int32_t checkShortcut(const void* u1, const void* u2, const void* u3);
    virtual int32_t checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4);
    virtual int32_t checkShortcut(const void* u1, const void* u2, const void* u3, const void* u4,
                                  const void* u5);

    // Writes dims.width x dims.height destination elements. Defaults do nothing.
    virtual void processTile(void* dst, const void* s1, const ISize& dims, int32_t tile);
    virtual void processTile(void* dst, const void* s1, const void* s2, const ISize& dims, int32_t tile);
    virtual void processTile(void* dst, const void* s1, const void* s2, const void* s3, const ISize& dims,
                             int32_t tile);
    virtual void processTile(void* dst, const void* s1, const void* s2, const void* s3, const void* s4,
                             const ISize& dims, int32_t tile);
    virtual void processTile(void* dst, const void* s1, const void* s2, const void* s3, const void* s4,
                             const void* s5, const ISize& dims, int32_t tile);

    float opacity;
};

} // namespace Zenfa::DataStorage
