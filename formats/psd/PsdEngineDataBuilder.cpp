#include "formats/psd/PsdEngineDataBuilder.h"

namespace Zenfa::Document::FileFormat {

// Not built yet: "EngineData" stays empty.
ContainerNodePtr MakeEngineDict(const TypeToolAnalysis&, const TextLayer::sDataHolder&) { return nullptr; }

ContainerNodePtr MakeResourceDict(const TypeToolAnalysis&, const TextLayer::sDataHolder&) { return nullptr; }

} // namespace Zenfa::Document::FileFormat
