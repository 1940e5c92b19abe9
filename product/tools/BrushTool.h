#pragma once
// The restore brush (role 7: paints the image as it came from the host back into the working
// layer, through a soft 16-bit stroke mask) and the smudge tool (role 8: drags the layer's
// colours along the stroke), one tool object for both roles. The painting runs on the worker
// into the tool's own copies of the layer; the main thread copies what is painted into the
// layer inside one transaction per stroke.

#include "frame/RectList.h"
#include "pixels/PixelPlane.h"
#include "product/tools/BrushTip.h"
#include "product/tools/ThreadTool.h"

#include <cstdint>
#include <vector>

class ZenfaParam;

namespace Zenfa {

class DataUtils;

class BrushTool : public ThreadTool {
    Q_OBJECT

public:
    static constexpr int RestoreRole = 7;
    static constexpr int SmudgeRole = 8;

    explicit BrushTool(QObject* parent = nullptr);
    ~BrushTool() override;

    // The product window sets it after construction; it gives the workspace and the source image.
    void SetDataUtils(DataUtils* utils) { dataUtils = utils; }
    DataUtils* GetDataUtils() const { return dataUtils; }

    void GetParams(ToolParams& params) override;
    void SetParams(const ToolParams& params) override;
    QWidget* ParamsUI() override;
    QWidget* ContextUI() override;
    void Deactivate() override;

    int PenOpacity() const { return penOpacity; }
    // The tool's copies of the layer during a stroke (worker data: read them between strokes).
    const DataStorage::PixelPlane& ResultPlane() const { return result; }
    const DataStorage::DataChannel& StrokeMaskChannel() const { return stroke.mask; }
    const BrushTip& Tip() const { return stroke.tip; }

public slots:
    void setPenOpacity(int value);
    void SignalFromWorkThread(int code, const void* data) override;
    void AcceptContextUI(bool accepted) override;
    void Retranslate() override;
    void setDefaults() override;

protected:
    void BeginStroke(const StrokeMessage* begin) override;
    void PaintSegment(const StrokeMessage* previous, const StrokeMessage* current) override;
    void FlushStroke(int role) override;
    bool ChangesPending() const override;

    // Restore mix over a rectangle of the result plane (worker).
    void restoreMix(const IRect& rect);
    void smudgeBegin(const StrokeMessage& m);
    void smudgeSegment(const StrokeMessage& a, const StrokeMessage& b);
    void releaseBuffers();

private:
    void addStrengthRow(QWidget* panelWidget, int index);
    void showStrength();
    template <class T>
    void smudgeSteps(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const IRect& box);

    DataUtils* dataUtils = nullptr;
    int penOpacity = 100;
    int savedOpacity = 100;
    ZenfaParam* strengthRows[2] = {nullptr, nullptr};

    // Stroke data: written by the main thread in its StrokeStarted handler and by the worker
    // between the deliveries, while the other side waits.
    DataStorage::PixelPlane base;
    DataStorage::PixelPlane result;
    DataStorage::PixelPlane source;
    RectList accumulated;
    StrokeMask stroke;
    std::uint32_t layerId = 0;
    float strokeOpacity = 1.0f;
    int strokeStrength = 100;
    int strokeSize = 10;
    // Smudge buffers in the smudge format.
    DataStorage::PixelFormat smudgeFormat;
    std::vector<std::uint8_t> smudgeRegion;
    std::vector<std::uint8_t> smudgeCarried;
    std::vector<std::uint8_t> smudgeFlags;
    bool smudgeHasLast = false;
    std::int64_t smudgeLastX = 0, smudgeLastY = 0;
    bool varyingAlpha = false;
};

} // namespace Zenfa
