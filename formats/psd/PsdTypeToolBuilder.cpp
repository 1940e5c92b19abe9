#include "formats/psd/PsdTypeToolBuilder.h"

namespace Zenfa::Document::FileFormat {

// The stages are not built yet: the tree stays empty, and the writer writes no type tool block.
void MakeTypeToolInfo(ImageInfoRecord&, const TextLayer::sDataHolder::ptr_t*) {}

} // namespace Zenfa::Document::FileFormat
