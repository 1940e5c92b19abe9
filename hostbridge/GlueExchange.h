#pragma once
// Rectangle and parameter exchange. The pixels live in the master's process: the glue keeps one
// local buffer per rectangle kind (input, output, mask), fetches rectangles from the master,
// points the filter record's data fields into these buffers and sends the output buffer back.
// Fetches grow to the right and downwards up to one pad payload, to save round trips. The
// filter's parameter tree travels to and from the master as INFO text.

#include "platform/HostFilter.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zenfa::Glue {

enum RectKind : int { RPC_InRect = 0, RPC_OutRect = 1, RPC_MaskRect = 2 };

// Left, top, right, bottom; right and bottom exclusive.
struct GlueRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(const GlueRect& r) const
    {
        return left <= r.left && top <= r.top && r.right <= right && r.bottom <= bottom;
    }
};

// Bytes per sample of a host image mode; 0 for the modes the exchange does not carry.
std::uint32_t bytesPerSampleOfMode(std::int16_t imageMode);

// A byte allocator whose resize leaves new bytes as they are: a buffer that a stream is about to
// fill whole is not written twice.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using HolderBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// One rectangle's samples, interleaved by pixel with the planes low to high inside a pixel, rows
// top to bottom, no padding.
class RectHolder {
public:
    enum class Fill { Zero, Unset };
    // Stores the rectangle and planes and resizes the buffer: new bytes zero, or left unset for a
    // caller that writes every byte next. The buffer keeps its capacity, so a holder that moves
    // over the image allocates (and faults its pages in) once. False, with the holder emptied,
    // when the planes are reversed, the sample size is 0 or the buffer would not fit in 32 bits.
    bool setRect(const GlueRect& rect, std::uint32_t loPlane, std::uint32_t hiPlane,
                 std::uint32_t bytesOverride, Fill fill = Fill::Zero);
    bool haveData(const GlueRect& rect, std::int32_t loPlane, std::int32_t hiPlane) const;

    const GlueRect& rect() const { return rect_; }
    std::uint32_t loPlane() const { return loPlane_; }
    std::uint32_t hiPlane() const { return hiPlane_; }
    std::uint32_t planeCount() const { return hiPlane_ - loPlane_ + 1; }
    std::uint32_t bytesPerSample() const;
    // The holder's own buffer, sized for the rectangle. While the holder reads the pad in place
    // its bytes are not there: data() is where the samples are.
    HolderBuffer& buffer() { return buf_; }
    const HolderBuffer& buffer() const { return buf_; }
    std::uint8_t* data() { return borrowed_ ? borrowed_ : buf_.data(); }
    std::size_t size() const { return buf_.size(); }

    // The samples stay where the master wrote them, at payload (one block holding them all),
    // until keep() copies them into the holder's buffer; setRect forgets them.
    void borrow(std::uint8_t* payload) { borrowed_ = payload; }
    bool borrowed() const { return borrowed_ != nullptr; }
    void keep();

private:
    GlueRect rect_;
    std::uint32_t loPlane_ = 0, hiPlane_ = 0;
    HolderBuffer buf_;
    std::uint8_t* borrowed_ = nullptr;
    std::uint32_t bytesOverride_ = 0;
};

// The three holders, indexed by RectKind.
RectHolder* rectData();

// While one lives, the input and mask fetches that arrive in one block are read in the pad
// itself instead of being copied out first: the reader (the loaders of whole planes) takes them
// from there straight into its tiles. Before anything overwrites the pad (any message sent) and
// when the scope ends, the samples move into the holder's buffer and the record's data pointers
// follow them, so nothing that reads the record sees a difference. Only for the one thread that
// talks to the master, and not nested.
class PadReadScope {
public:
    PadReadScope();
    ~PadReadScope();
    PadReadScope(const PadReadScope&) = delete;
    PadReadScope& operator=(const PadReadScope&) = delete;
};

// The rectangle of the given kind that the current filter record asks for.
GlueRect requestedRect(int kind);
// The rectangle a fetch of R covers (R itself, or R grown right and down within one payload).
GlueRect checkLoadRectData(const GlueRect& r, std::uint32_t loPlane, std::uint32_t hiPlane,
                           bool* ok = nullptr);
bool loadRectData(int kind, const GlueRect& r, std::int32_t loPlane, std::int32_t hiPlane);
bool fixPointers();
bool saveOutRectData(bool force);
OSErr glueAdvanceState();
// Converts a holder's samples between the slave's and the master's byte order.
void fixBuffer(RectHolder& holder);

using ParameterTree = boost::property_tree::ptree;

// Reads INFO text into tree (which is cleared first). Text holding a line that starts with '#'
// (an include or another directive) is refused like a malformed tree: the reader would open the
// file an include names. False on any malformed text, with the tree left empty and the reason in
// error.
bool parseParameterText(const std::string& text, ParameterTree& tree, std::string* error = nullptr);
// Writes tree as INFO text, indented by four spaces per level.
std::string formatParameterText(const ParameterTree& tree);

bool read_parameters_from_host(ParameterTree& tree);
bool write_parameters_to_host(const ParameterTree& tree);

} // namespace Zenfa::Glue
