#pragma once
// Text engine data, the styled text of type layers: a PostScript-like text of dictionaries
// (<< /Key value >>), arrays ([ ... ]), strings ((...), 8-bit or UTF-16 after a byte-order mark),
// numbers and words, parsed into the metadata tree and written back from it. Bytes of 128 and up
// form no token, whatever the process locale.
//
// In the tree a dictionary is a container; a key's word or string a data node; an array a data
// node of its words and strings and a container of its dictionaries, named "[0]", "[1]", ...; a
// node or container whose attribute "Type" is "Array" is written as an array.

#include "formats/DataTree.h"

#include <QByteArray>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

// Dictionaries nested deeper end the item as a parse error.
constexpr int MaxEngineDataDepth = 64;

struct EngineDataReader {
    BaseReadWrite& stream;
    // The item's length, and the bytes taken of it so far (bytes put back are given back).
    uint32_t limit;
    uint32_t consumed = 0;
};

struct EngineDataWriter {
    BaseReadWrite& stream;
    uint32_t level = 0;
    // Tab characters, at least level of them.
    QByteArray tabs = QByteArray(20, '\t');
};

// One item into a container named key, added to parent; nothing for data without a token. Throws
// what the stream throws at its end, and "Damaged file!" past the nesting limit; the container is
// then not added.
void ParseEngineData(EngineDataReader& reader, const QByteArray& key, const ContainerNodePtr& parent);
// The container as a dictionary at the writer's level; the bytes written.
uint32_t WriteEngineDataDictionary(EngineDataWriter& writer, const ContainerNodePtr& container);
// The number as the engine data writes it: four decimals at most, trailing zeros and a zero integer
// part dropped (0.5 is ".5", 1 is "1.0").
QByteArray TrimmedEngineNumber(double value);

} // namespace Zenfa::Document::FileFormat
