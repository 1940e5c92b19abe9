#pragma once
// The engine data of a text layer's type tool tree: the dictionary of its paragraph and style
// runs, grid and rendered frame, and the resource dictionary of its sheets and fonts, made from
// the builder's analysis of the text.

#include "formats/psd/PsdTypeToolBuilder.h"

namespace Zenfa::Document::FileFormat {

// The engine data stages. "EngineDict" with its paragraph runs, style runs, grid and rendered
// frame, complete; null while the engine data are not built, so that "EngineData" stays empty.
ContainerNodePtr MakeEngineDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder);
// "ResourceDict" with its sheets, kinsoku, mojikumi, style sheet and font sets, complete; null
// while the engine data are not built.
ContainerNodePtr MakeResourceDict(const TypeToolAnalysis& analysis, const TextLayer::sDataHolder& holder);

} // namespace Zenfa::Document::FileFormat
