#pragma once
// The product window of one start call. For now it holds the processing parameters that a start
// call hands it and that it hands back; the editing controls come later. Closing the window ends
// the toolkit's event loop that the start call runs. Where no person can see it (the offscreen
// and minimal platforms, or no display) it closes itself as soon as the loop runs, so a start
// call that takes the window road never waits there.

#include "engine/FilterParams.h"

#include <QWidget>

#include <cstdint>

struct FilterRecord;

class PluginUI : public QWidget {
    Q_OBJECT

public:
    // record and result belong to the start call and outlive the window. The result word is the
    // start call's: the window sets 0 only once it has written its result back to the host.
    PluginUI(QWidget* parent, FilterRecord* record, std::int16_t* result);
    ~PluginUI() override;

    // Record to the window's processing parameters (the texture mode is kept).
    void applyRecord(const FilterParamRecord& record);
    // The window's processing parameters into the record's offsets 0 to 1091; the flag bytes stay.
    void fillRecord(FilterParamRecord& record) const;

    const ProcessParams& processParams() const { return m_params; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FilterRecord* m_record;
    std::int16_t* m_result;
    ProcessParams m_params;
    bool m_closeScheduled = false;
};
