#pragma once
// The development parameters of a RAW load, recorded as the parameter set of the post-processing
// filter: the container "FILTER_Raw" under "TMP" of a metadata tree, which becomes the document
// section "/TMP/FILTER_Raw". Nothing in the program applies the filter; its entries travel with
// the document.

#include "formats/DataTree.h"

namespace Zenfa::DataStorage {
struct RawImageRecord;
}

namespace Zenfa::Document::FileFormat {

// One data node per key, in a fixed order; a key already in the container is replaced. full
// adds the tone curve samples, the colour matrices with their temperatures and the automatic
// temperature and tint.
void WritePostProcessingFilter(const Zenfa::DataStorage::RawImageRecord& record, const ContainerNodePtr& tree,
                               bool full);

} // namespace Zenfa::Document::FileFormat
