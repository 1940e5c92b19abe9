#pragma once
// Keeps a painter's state for one drawing step. The full form saves and restores the painter; the
// light form only puts back the pen, the brush and the clipping (region, or none), and leaves the
// transform and render hints alone, which is cheaper.

#include <QBrush>
#include <QPen>
#include <QRegion>

class QPainter;

namespace Zenfa::Style {

class PainterStateSaver {
public:
    PainterStateSaver(QPainter* painter, bool useSaveRestore);
    ~PainterStateSaver();
    PainterStateSaver(const PainterStateSaver&) = delete;
    PainterStateSaver& operator=(const PainterStateSaver&) = delete;

private:
    QPainter* painter;
    bool saveRestore;
    QPen pen;
    QBrush brush;
    bool clipping = false;
    QRegion clip;
};

} // namespace Zenfa::Style
