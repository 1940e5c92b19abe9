/*
 * Routes a RAW record to its demosaic kernel by the layout flags and returns the number of the
 * path taken; the flags are tested in a fixed order, full colour first, and the first match
 * decides.
 */
#include "formats/raw/RawDeMosaicStep.h"

#include "formats/raw/RawDeMosaic.h"
#include "formats/raw/RawDeMosaicXTrans.h"
#include "formats/raw/RawImageRecord.h"
#include "frame/ProgressData.h"

namespace Zenfa::DataStorage {

namespace {

void superCcd(const RawImageRecord& record, PixelPlane& plane, ProgressData* progress)
{
    ProgressStage stage(progress);
    if (progress)
        progress->setNextWeight(0.5);
    DeMosaicDiagonal(plane, record.CFAPattern, progress);
    if (progress)
        progress->setNextWeight(0.5);
    RotateDiagonal(plane, progress);
}

} // namespace

int RawDeMosaic(const RawImageRecord& record, PixelPlane& plane, ProgressData* progress)
{
    if (record.IsFullColor)
        return 0;
    if (record.IsRgbg) {
        // Tested as a signed number: 0xFFFFFFFF reads as -1 and goes on to the X-Trans and Bayer
        // tests.
        if (int32_t(record.FujiWidth) > 0) {
            superCcd(record, plane, progress);
            return 1;
        }
        if (record.IsXTrans) {
            DeMosaicXTrans(plane, record.CFAPattern, progress);
            return 2;
        }
        DeMosaicBayer(plane, record.CFAPattern, progress);
        return 4;
    }
    if (record.IsGmcy) {
        DeMosaicGMCY(plane, record.CFAPattern, progress);
        return 3;
    }
    return -1;
}

} // namespace Zenfa::DataStorage
