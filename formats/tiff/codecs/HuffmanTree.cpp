/*
 * Turns the code counts and symbols of one JPEG Huffman table into a binary tree, then flattens
 * its top eight levels into the lookup. Build passes symbols to Insert one at a time, shortest
 * codes first, and Insert takes the leftmost free place, so the code bits are never computed. The
 * full flags let Insert turn down a used-up subtree without searching it.
 */
#include "formats/tiff/codecs/HuffmanTree.h"

namespace Zenfa::Document::FileFormat {

namespace {

void updateFull(HuffmanNode& node)
{
    node.full = node.IsLeaf() || (node.one && node.zero->full && node.one->full);
}

} // namespace

HuffmanNode* HuffmanTreeData::Insert(std::unique_ptr<HuffmanNode>& slot, int length, uint8_t symbol)
{
    if (!slot) {
        slot = std::make_unique<HuffmanNode>();
        if (length == 0) {
            slot->value = symbol;
            slot->full = true;
            return slot.get();
        }
    } else if (slot->IsLeaf() || slot->full || length == 0) {
        // A leaf, or a node whose places are all taken; an existing node cannot become a leaf.
        return nullptr;
    }
    HuffmanNode& node = *slot;
    // The 0 side goes first, so codes ascend: once 00 and 01 are placed, the 0 child is full and a
    // third code of length 2 becomes 10.
    HuffmanNode* leaf = Insert(node.zero, length - 1, symbol);
    if (!leaf)
        leaf = Insert(node.one, length - 1, symbol);
    updateFull(node);
    return leaf;
}

std::shared_ptr<const HuffmanTreeData> HuffmanTreeData::Build(const uint8_t counts[16], const uint8_t* symbols)
{
    auto table = std::make_shared<HuffmanTreeData>();
    std::unique_ptr<HuffmanNode> root;
    size_t next = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i) {
            if (!Insert(root, length, symbols[next++]))
                return table; // over-filled: the empty table
        }
    }
    table->m_root = std::move(root);
    for (int index = 0; index < 256; ++index) {
        LookupEntry& entry = table->m_entries[index];
        const HuffmanNode* node = table->m_root.get();
        if (!node)
            continue;
        int depth = 0;
        // A leaf has no children and ends the walk, so a leaf at 00 fills entries 0 to 63 with
        // length 2.
        while (depth < 8) {
            const HuffmanNode* child = ((index >> (7 - depth)) & 1) ? node->one.get() : node->zero.get();
            if (!child)
                break;
            node = child;
            ++depth;
        }
        entry.node = node;
        if (depth < 8) {
            entry.length = uint8_t(depth);
            entry.symbol = uint8_t(node->value);
        }
    }
    return table;
}

} // namespace Zenfa::Document::FileFormat
