#pragma once
// Layer effect records: an effect list is a container of one record per effect, each under the
// block id of its type.

#include <cstdint>
#include <vector>

#include "document/Scriptable.h"

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;

namespace Native {

// Effects go under the id of their type; a type without one is left out. Returns 0 and writes
// nothing when none is stored.
uint64_t WriteLayerEffects(ZenfaFileStruct& stream,
                           const std::vector<Zenfa::Document::Scriptable::ptr_t>& effects);
// Effect ids without a reader are skipped.
void ReadEffectList(BaseReadWrite& window, std::vector<Zenfa::Document::Scriptable::ptr_t>& effects);
// The new effect of the sub-block id, null for an id without a class; the id an effect is
// stored under, 0 when the format does not store it.
Zenfa::Document::Scriptable::ptr_t ReadLayerEffect(uint32_t blockId, BaseReadWrite& stream);
uint64_t WriteLayerEffect(BaseReadWrite& stream, const Zenfa::Document::Scriptable& effect);
uint32_t EffectBlockId(const Zenfa::Document::Scriptable* effect);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
