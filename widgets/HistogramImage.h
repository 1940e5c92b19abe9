#pragma once
// Histograms as a bar chart in an image: one channel in one colour, or every colour channel at
// once with the overlaps of red, green and blue (and of cyan, magenta, yellow and black) in mixed
// colours. The image's size gives the number of columns and the chart's height.

#include "pixels/HistogramData.h"

#include <QColor>

#include <vector>

class QImage;
class QSize;

namespace Zenfa::GUI {

// Channel ids 2..4 red, green, blue and 5..8 cyan, magenta, yellow, black; 17 asks for all of
// them together.
void drawHistogramImage(QImage& image, const std::vector<Zenfa::DataStorage::Histogram>& histograms,
                        int channel, bool coloured, const QColor& background, const QColor& foreground);

// One histogram as bars of the pen's colour (opaque) on white, the bins resampled to the width. A negative
// width or height sizes the image by the bins (one column per bin, half as high plus one). A size without
// room gives a null image, a histogram without bins a transparent one.
QImage RenderHistogram(const Zenfa::DataStorage::Histogram& histogram, const QSize& size, const QColor& pen);

} // namespace Zenfa::GUI
