#pragma once
// A progress record for the TIFF readers' tests: counts the steps and keeps the stage total they
// were counted against (the reader's stage is closed again when the read ends).

#include "frame/ProgressData.h"

namespace vftest {

class TiffStepLog : public Zenfa::DataStorage::ProgressData {
public:
    void step() override
    {
        Zenfa::DataStorage::ProgressData::step();
        ++steps;
        lastTotal = total.load();
    }
    int steps = 0;
    int lastTotal = 0;
};

} // namespace vftest
