#pragma once
// The pictures the SVG tests compare: a file loaded through the registry and composited by the
// render graph on white, rsvg-convert's picture of a file at a size, and their difference away
// from outlines and at edges (a pixel whose 5 x 5 neighbourhood in rsvg-convert's picture varies
// by more than 12 in a channel is an edge pixel).

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/SceneGraph.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "pixels/PixelPlane_data.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vftest {

// The document an SVG file loads into through the registry; null with the error text on failure.
inline Zenfa::Document::DocumentData::ptr_t loadSvgDocument(const QString& path, QString& error)
{
    using namespace Zenfa::Document::FileFormat;
    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.svg = true;
    FileFormatManager registry(switches, nullptr);
    FileFormatBase* format = registry.FindFormat(QStringLiteral("svg"), 0, 0, true);
    if (!format) {
        error = "no SVG format";
        return {};
    }
    QFile file(path);
    DocumentList documents;
    if (!format->LoadData(&file, documents, nullptr)) {
        error = format->GetLastError();
        return {};
    }
    return documents.entries.at(0).document;
}

// The document's composite, flattened on white, as RGB32. The document gains an empty top layer.
inline QImage compositeOnWhite(const Zenfa::Document::DocumentData::ptr_t& document, QString& error)
{
    // The merged image is the composite below the working layer: an empty one on top.
    Zenfa::Document::Layer::ptr_t top(new Zenfa::Document::RasterLayer());
    top->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    const uint32_t topId = document->InsertLayer(top, 0, 0, 0);
    Zenfa::Document::Detail::cSceneGraph graph(QThread::NormalPriority, 1);
    graph.Rebuild(document, 0, {topId}, 1);
    const Zenfa::DataStorage::PixelPlane& merged = graph.MergedImage();
    const auto pixelFormat = merged.pixelFormat(0x201C);
    if (merged.width() <= 0 || pixelFormat.count() != 4) {
        error = "no composite";
        return {};
    }
    std::vector<uint8_t> rgba(size_t(merged.width()) * merged.height() * 4);
    Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(
        merged, Zenfa::IRect(0, 0, merged.width(), merged.height()), rgba.data(),
        unsigned(merged.width() * 4), pixelFormat);
    QImage out(merged.width(), merged.height(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const uint8_t* p = &rgba[(size_t(y) * out.width() + x) * 4];
            auto flat = [&](int c) { return (p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255; };
            out.setPixel(x, y, qRgb(flat(0), flat(1), flat(2)));
        }
    graph.Clear();
    return out;
}

// The composite of the document the file loads into.
inline QImage loadAndComposite(const QString& path, QString& error)
{
    const Zenfa::Document::DocumentData::ptr_t document = loadSvgDocument(path, error);
    return document ? compositeOnWhite(document, error) : QImage();
}

inline QImage rsvg(const QString& path, QSize size, const QString& folder)
{
    const QString out = folder + "/rsvg.png";
    QFile::remove(out);
    QProcess process;
    process.start("rsvg-convert", {"-b", "white", "-w", QString::number(size.width()), "-h",
                                   QString::number(size.height()), "-o", out, path});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

struct Difference {
    int flatWorst = 0;
    double edgeMean = 0;
    int flatCount = 0, edgeCount = 0;
};

inline Difference compare(const QImage& ours, const QImage& theirs)
{
    Difference d;
    double edgeSum = 0;
    const int w = theirs.width(), h = theirs.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb t = theirs.pixel(x, y);
            int variation = 0;
            for (int v = std::max(0, y - 2); v <= std::min(h - 1, y + 2); ++v)
                for (int u = std::max(0, x - 2); u <= std::min(w - 1, x + 2); ++u) {
                    const QRgb n = theirs.pixel(u, v);
                    variation = std::max({variation, std::abs(qRed(n) - qRed(t)),
                                          std::abs(qGreen(n) - qGreen(t)), std::abs(qBlue(n) - qBlue(t))});
                }
            const QRgb o = ours.pixel(x, y);
            const int diff = std::max({std::abs(qRed(o) - qRed(t)), std::abs(qGreen(o) - qGreen(t)),
                                       std::abs(qBlue(o) - qBlue(t))});
            if (variation <= 12) {
                d.flatWorst = std::max(d.flatWorst, diff);
                ++d.flatCount;
            } else {
                edgeSum += diff;
                ++d.edgeCount;
            }
        }
    d.edgeMean = d.edgeCount ? edgeSum / d.edgeCount : 0.0;
    return d;
}

} // namespace vftest
