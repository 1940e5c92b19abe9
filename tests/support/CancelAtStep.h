#pragma once
// A progress record that sets its cancel flag when the given step is counted: for tests of what a
// cancelled operation leaves behind.

#include "frame/ProgressData.h"

namespace vftest {

class CancelAtStep : public Zenfa::DataStorage::ProgressData {
public:
    explicit CancelAtStep(int step) : m_left(step) {}
    void step() override
    {
        Zenfa::DataStorage::ProgressData::step();
        if (--m_left == 0)
            cancel.exchange(true);
    }

private:
    int m_left;
};

} // namespace vftest
