#pragma once
// The default tone curve of the RAW development, sampled at i / 1024 for i = 0..1024: forward and
// inverse, each rising from 0 to 1 with five-decimal entries (scripts/make-raw-tone-tables.py).

namespace Zenfa::DataStorage {

extern const float kRawToneForward[1025];
extern const float kRawToneInverse[1025];

} // namespace Zenfa::DataStorage
