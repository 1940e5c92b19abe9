#pragma once
// Action descriptors, the key/value settings of a layer's tagged blocks: a class id and items of
// a key, a four-character type code and a value, read into the metadata tree (a container named
// by the class id, a node per item named by its key) and written back from one. The reader sets
// no attributes; the writer takes each node's type from its "Type" attribute (the four
// characters as one 32-bit number, the first in the most significant byte).
//
// The reader never passes its limit (the end of the block that holds the descriptor): a length
// that would, an unknown type code, or nesting of "Objc" and "VlLs" values deeper than
// MaxDescriptorDepth end the descriptor there, keeping what was read; the caller goes on at the
// block's end.

#include "formats/DataTree.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

constexpr int MaxDescriptorDepth = 32;

// The four characters of a type code as the attribute "Type" holds them.
constexpr uint32_t DescriptorType(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// Reads one descriptor at the current position, no byte at or after limit, and adds its container
// to parent; the stream ends after what was read.
void ReadDescriptor(PsdFileStruct& stream, const ContainerNodePtr& parent, int64_t limit);
// Writes the container as a descriptor (an empty name, the class id, plain values before nested
// items); the bytes written.
uint64_t WriteDescriptor(PsdFileStruct& stream, const ContainerNodePtr& node);
// The key form of a name: padded with blanks to four characters; four as u32 0 and the bytes,
// longer as u32 length and the bytes.
uint64_t WriteDescriptorKey(PsdFileStruct& stream, const QByteArray& name);
uint64_t WriteDescriptorDataItem(PsdFileStruct& stream, const DataNodePtr& node);
uint64_t WriteDescriptorContainerItem(PsdFileStruct& stream, const ContainerNodePtr& node);

} // namespace Zenfa::Document::FileFormat
