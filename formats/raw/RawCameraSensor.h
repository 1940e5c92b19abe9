#pragma once
// Copies what the RAW development needs from an opened and unpacked LibRaw processor into the
// development record: the shot data, the sensor layout, the as-shot levels and balance first,
// then the camera's colour matrices, DNG calibration data and default crop. The processor is
// only read.

class LibRaw;

namespace Zenfa::DataStorage {

struct RawImageRecord;

// Writes the shot, layout and level fields; a four-colour "RGBG" description ends as three
// colours. Run before FillCameraSensorWithExtendedData, which reads the colour count it sets.
void FillCameraSensor(RawImageRecord& record, const LibRaw& processor);
// Writes the matrices, the analog balance and the default crop (appended, so once per record),
// then puts an identity in place of a camera matrix that is all zero.
void FillCameraSensorWithExtendedData(RawImageRecord& record, const LibRaw& processor);
// When the first colour rows of ColorMatrix1 are all zero, logs that and makes both colour
// matrices a 3 x 3 identity; CameraToPCS is left alone.
void CheckColorMatrix(RawImageRecord& record);
// Whether the text ends in "EXR", case ignored; null counts as empty.
bool IsExrModel(const char* model);

} // namespace Zenfa::DataStorage
