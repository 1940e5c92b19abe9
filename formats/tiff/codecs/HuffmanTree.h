#pragma once
// The decoding form of one JPEG Huffman table: a binary code tree and a lookup of 256 entries
// indexed by the next 8 bits of the entropy-coded data, most significant first. A code of up to
// 7 bits is resolved by one lookup (length and symbol); a longer code leaves the lookup at its
// node at depth 8 (the leaf itself for an 8-bit code) and continues bit by bit. A prefix leading
// to no code gives the depth of the last node on its path, symbol 0 and that node; when the
// first bit already leads nowhere, length 0 and the root.
//
// A table never changes once built and is shared by pointer. Counts that over-fill the code space
// give an empty table: every entry zero, no root (Empty).

#include <cstdint>
#include <memory>

namespace Zenfa::Document::FileFormat {

struct HuffmanNode {
    std::unique_ptr<HuffmanNode> zero;
    std::unique_ptr<HuffmanNode> one;
    uint16_t value = 0;
    // Every code place below the node is taken (a leaf, or both children full).
    bool full = false;

    // A node without a child for bit 0 is a leaf; its value is a symbol.
    bool IsLeaf() const { return !zero; }
};

class HuffmanTreeData {
public:
    struct LookupEntry {
        const HuffmanNode* node = nullptr;
        uint8_t length = 0;
        uint8_t symbol = 0;
    };

    HuffmanTreeData() = default;
    HuffmanTreeData(const HuffmanTreeData&) = delete;
    HuffmanTreeData& operator=(const HuffmanTreeData&) = delete;

    // counts[l - 1] codes of length l; symbols holds their sum, in order of increasing length.
    static std::shared_ptr<const HuffmanTreeData> Build(const uint8_t counts[16], const uint8_t* symbols);

    // A leaf `length` levels below the slot at the leftmost free place, or null when the code
    // space below the slot is full.
    static HuffmanNode* Insert(std::unique_ptr<HuffmanNode>& slot, int length, uint8_t symbol);

    const LookupEntry& Entry(uint8_t index) const { return m_entries[index]; }
    const HuffmanNode* Root() const { return m_root.get(); }
    bool Empty() const { return !m_root; }

private:
    std::unique_ptr<HuffmanNode> m_root;
    LookupEntry m_entries[256];
};

using HuffmanTablePtr = std::shared_ptr<const HuffmanTreeData>;

} // namespace Zenfa::Document::FileFormat
