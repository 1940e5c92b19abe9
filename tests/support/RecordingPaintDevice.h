#pragma once
// A paint device that draws nothing and records the text a painter writes on it: each text item
// with its baseline point and the font's pixel size. Tests read where and how text was placed
// without depending on the glyphs a machine renders.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTextItem>

#include <vector>

namespace vftest {

struct RecordedText {
    QString text;
    QPointF baseline;
    int pixelSize = 0;
    int weight = 0;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size) : engine(this), deviceSize(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }

    std::vector<RecordedText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return deviceSize.width();
        case PdmHeight:
            return deviceSize.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordingPaintDevice* d) : QPaintEngine(QPaintEngine::AllFeatures), device(d) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF mapped = painter()->transform().map(p);
            device->texts.push_back(
                RecordedText{item.text(), mapped, item.font().pixelSize(), item.font().weight()});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        RecordingPaintDevice* device;
    };

    mutable Engine engine;
    QSize deviceSize;
};

} // namespace vftest
