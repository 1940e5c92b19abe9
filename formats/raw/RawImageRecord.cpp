/*
 * Defines the camera id list and starts every record on the process-wide default tone curve.
 */
#include "formats/raw/RawImageRecord.h"

#include "formats/raw/RawFunctions.h"

namespace Zenfa::DataStorage {

const uint32_t directRafCameraIds[4] = {392001, 383501, 392201, 389701};

RawImageRecord::RawImageRecord() : ToneFunction(&raw_tone_curve_acr3_default::Instance()) {}

} // namespace Zenfa::DataStorage
