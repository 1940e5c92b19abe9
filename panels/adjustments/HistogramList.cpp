/*
 * Counts a plane's channels into a list once, then draws a picture per channel into a map keyed by
 * the same ids. Compute works only on an empty list, so Clear must come before a new count.
 */
#include "panels/adjustments/HistogramList.h"

#include "pixels/PixelPlane.h"
#include "widgets/HistogramImage.h"

namespace Zenfa::Document {

using namespace Zenfa::DataStorage;

void HistogramList::Compute(const PixelPlane& plane, ChannelSet masked)
{
    if (!m_list.empty())
        return;
    masked &= ColorChannelsSet;
    ChannelSet asked = masked;
    // Both tests want the exact set: a mask with one of the three RGB channels missing gets its
    // single histograms but no composite.
    if (masked == RgbSet || masked == CmykSet)
        asked |= channelBit(HistogramData::SumChannel);
    if (!asked)
        return;
    HistogramData data;
    data.setChannels(asked);
    data.compute(plane, nullptr);
    for (int i = 0; i < data.count(); ++i) {
        m_list.push_back(data.histogram(i));
        // Renumbered so that Find(0) and Picture(0, ...) reach the composite.
        if (m_list.back().channel == HistogramData::SumChannel)
            m_list.back().channel = 0;
    }
    m_pictures.clear();
}

void HistogramList::Clear()
{
    m_list.clear();
    m_pictures.clear();
}

const Histogram* HistogramList::Find(int id) const
{
    for (const Histogram& h : m_list)
        if (h.channel == id)
            return &h;
    return nullptr;
}

QImage HistogramList::Picture(int id, const QSize& size, const QColor& pen, bool mirrored)
{
    const auto cached = m_pictures.find(id);
    // A null picture is no hit, so a channel asked for before Compute is looked up again.
    if (cached != m_pictures.end() && !cached->second.isNull())
        return cached->second;
    QImage image;
    if (const Histogram* h = Find(id); h && !h->bins.empty()) {
        image = Zenfa::GUI::RenderHistogram(*h, size, pen);
        if (mirrored)
            image = image.mirrored(true, false);
    }
    m_pictures[id] = image;
    return image;
}

} // namespace Zenfa::Document
