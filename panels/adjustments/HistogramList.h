#pragma once
// The histograms behind the Levels and Curves panels: one per colour channel of the masked set,
// computed once per edit from the merged image, plus the composite of the colour channels under
// id 0 for exactly RGB or exactly CMYK documents; and the drawn picture of each channel, kept
// until the view changes size.

#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <map>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
}

namespace Zenfa::Document {

class HistogramList {
public:
    // Counts the plane's channels of the masked set (ids 1 to 12) unless histograms are held.
    void Compute(const DataStorage::PixelPlane& plane, DataStorage::ChannelSet masked);
    // Drops the histograms and the pictures.
    void Clear();

    bool Empty() const { return m_list.empty(); }
    const std::vector<DataStorage::Histogram>& List() const { return m_list; }
    // The first histogram of the channel, or null.
    const DataStorage::Histogram* Find(int id) const;

    // The channel's picture at the size in the pen colour, drawn on first use and then reused
    // whatever the size asked; mirrored left to right when asked (CMYK). A null image for a
    // channel without a histogram or without bins.
    QImage Picture(int id, const QSize& size, const QColor& pen, bool mirrored);
    // Forgets the pictures (the view was resized).
    void DropPictures() { m_pictures.clear(); }

private:
    std::vector<DataStorage::Histogram> m_list;
    std::map<int, QImage> m_pictures;
};

} // namespace Zenfa::Document
