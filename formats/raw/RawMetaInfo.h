#pragma once
// LibRaw's descriptive data of an unpacked RAW file as a metadata tree: the lens data under
// "TMP"/"LensInfo", the standard information "STD", the XMP packet, the parsed GPS data and the
// identification and shot fields under "EXIF", with LibRaw's own field names.

#include "formats/DataTree.h"

class LibRaw;

namespace Zenfa::Document::FileFormat {

// The unnamed root of a tree.
ContainerNodePtr makeMetaTree();
// A new empty container of that name.
ContainerNodePtr MakeNamedContainer(const QByteArray& name);
// The key with one copy of the value, replacing a node of the same name.
void AddDataValue(ContainerNode& container, const char* key, const QVariant& value);
// A child container of that name holding the floats "Deg", "min" and "sec".
void AddGpsTriple(ContainerNode& parent, const char* key, const float (&values)[3]);
// Adds "TMP" (with "LensInfo"), "STD", "XMP", "GPS" and "EXIF" to the tree, in this order.
void FillMetaInfo(const ContainerNodePtr& tree, const LibRaw& processor);

} // namespace Zenfa::Document::FileFormat
