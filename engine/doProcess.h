#pragma once
// The worker thread of one filter run: it colourises the chosen texture when asked and then lays
// the texture, or a plain colour, over the selected area of the image while keeping the area's
// shading. The thread never touches the document: it reads the planes its owner copied into it
// and the texture planes of the owner's working images, and leaves its outcome in the owner's
// result plane, in errorText and in the cancel flag of its progress record. A run succeeded when
// the cancel flag is clear and errorText is empty.

#include "colour/cProfile.h"
#include "engine/FilterParams.h"
#include "frame/ProgressData.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"

#include <QString>
#include <QThread>

namespace Zenfa {
class DataUtils;
}

class doProcess : public QThread {
    Q_OBJECT
public:
    // Bits of steps.
    enum : int { StepColorize = 4, StepMapping = 8 };

    explicit doProcess(Zenfa::DataUtils* owner);
    ~doProcess() override;

    // On the caller's thread, before start: finds the work rectangle (the bounds of the mask's
    // selected elements) and checks that the run has what it needs; on failure errorText says
    // why.
    bool checkParamData();

    // The colourise step: the owner's colourised texture becomes the texture pulled towards the
    // colour by amount percent, keeping each pixel's luminance. False only when cancelled; the
    // colourised texture is then left as it was.
    bool recolorTexture(int amount, const QColor& colour);

    // The mapping step; writes the owner's result plane only when it returns true. False when
    // cancelled or when the texture road is asked for.
    bool Execute();

    Zenfa::DataUtils* ownerData;
    Zenfa::IRect workRect;
    ProcessParams params;
    Zenfa::DataStorage::PixelPlane source;
    Zenfa::DataStorage::PixelPlane target;
    Zenfa::DataStorage::DataChannel mask;
    Zenfa::DataStorage::PixelPlane texture;
    Zenfa::DataStorage::ProgressData progress;
    QString errorText;
    int steps = 0;
    Zenfa::DataStorage::PixelFormat bgrFormat;
    Zenfa::DataStorage::PixelFormat bgraFormat;
    // The colour format and profile of source the last run saw; kept between runs.
    Zenfa::DataStorage::PixelFormat sourceFormat;
    Zenfa::CMM::cProfile::ptr_t sourceProfile;

public slots:
    // From any thread: asks the run to stop at its next check point.
    void setCancel();

protected:
    void run() override;

private:
    void runSteps();
};

// The final tone of the mapping step over pixels of pixelSize bytes (B, G, R first): selected
// pixels take the luminance of the shade, scaled so that their sum follows kIn times the shade's,
// and the colour of output, blended with target by the mask. False when cancelled.
bool applyShading(int height, int width, int pixelSize, const unsigned char* mask, const float* shade,
                  const unsigned char* target, unsigned char* output,
                  Zenfa::DataStorage::ProgressData* progress, float kIn, float colorPow);
