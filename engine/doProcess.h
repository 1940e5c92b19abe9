#pragma once
// The worker thread of one filter run: it colourises the chosen texture when asked and then lays
// the texture, or a plain colour, over the selected area of the image while keeping the area's
// shading. The thread never touches the document: it reads the planes its owner copied into it
// and the texture planes of the owner's working images, and leaves its outcome in the owner's
// result plane, in errorText and in the cancel flag of its progress record. A run succeeded when
// the cancel flag is clear and errorText is empty.

#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "engine/FilterParams.h"
#include "frame/ProgressData.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"

#include <QString>
#include <QThread>
#include <cstdint>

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
    // cancelled, and when the texture road cannot run (errorText then says why).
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
    // Converters between the source's colours and bgrFormat in the default RGB profile, built by
    // run when the source's format or profile object changes. Null: no conversion is needed and
    // the plain typed transfers are used.
    Zenfa::CMM::cProcessing::ptr_t toBgr;
    Zenfa::CMM::cProcessing::ptr_t fromBgr;

public slots:
    // From any thread: asks the run to stop at its next check point.
    void setCancel();

protected:
    void run() override;

private:
    void runSteps();
    // Sizes of one mapping call: working box, scaled texture, road and synthesis patches.
    struct MappingPlan;

    void updateConverters();
    bool executeSteps();
    // Reads the cancel flag; counts one step when the run may go on.
    bool checkpoint();
    // workRect of a plane into bgrFormat pixels, through toBgr when there is one.
    void readBgr(const Zenfa::DataStorage::PixelPlane& plane, std::uint8_t* buffer, unsigned stride) const;
    // Fills the zeroed box from image, the texture in 8-bit blue, green, red; stageError receives
    // a failure other than a cancel.
    bool fillBox(const MappingPlan& plan, const Zenfa::DataStorage::PixelPlane& image, std::uint8_t* box,
                 QString& stageError);
    // Fills plan for a work rectangle of width x height; the untranslated failure text of the
    // texture road, or null.
    static const char* makePlan(MappingPlan& plan, int width, int height, int textureWidth, int textureHeight,
                                const ProcessParams& params);
    static int stepTotal(const MappingPlan& plan);
};

// The final tone of the mapping step over pixels of pixelSize bytes (B, G, R first): selected
// pixels take the luminance of the shade, scaled so that their sum follows kIn times the shade's,
// and the colour of output, blended with target by the mask. False when cancelled.
bool applyShading(int height, int width, int pixelSize, const unsigned char* mask, const float* shade,
                  const unsigned char* target, unsigned char* output,
                  Zenfa::DataStorage::ProgressData* progress, float kIn, float colorPow);

// Bilinear look-up of the point (s, t) in a box of boxWidth x boxHeight pixels of 4 bytes (rows
// packed) that wraps around on both axes; writes the first three bytes of the result, each
// truncated. Points that are not finite read as (0, 0).
void sampleBoxBilinear(const std::uint8_t* box, int boxWidth, int boxHeight, float s, float t,
                       std::uint8_t* out);
