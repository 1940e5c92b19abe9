#pragma once
// The development record of one RAW load: the camera's shot data, sensor layout, colour filter
// pattern, levels, white balance, colour matrices and the tables of the processing steps. A
// loading call makes one on its stack, the steps fill and read it by reference, and it is never
// copied or reused, so the lists that steps append to start empty.

#include "formats/raw/Raw1dTable.h"
#include "linalg/MatrixRoutines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <list>
#include <vector>

namespace Zenfa::DataStorage {

class raw_1d_function;

// The Fuji camera ids whose RAF data is read directly.
extern const uint32_t directRafCameraIds[4];

struct RawImageRecord {
    RawImageRecord();
    RawImageRecord(const RawImageRecord&) = delete;
    RawImageRecord& operator=(const RawImageRecord&) = delete;

    uint16_t Orientation = 1; // LibRaw flip code
    uint32_t BitsPerSample = 0;
    float WhiteBalance[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // by colour ordinal
    uint16_t ColorTempAsShot = 0;
    int16_t TintAsShot = 0;
    uint16_t ColorTempAuto = 0;
    int16_t TintAuto = 0;
    float ExposureTime = 0.0f;
    uint32_t ISO = 0;
    float FocalLength = 0.0f;
    float ApertureValue = 0.0f;
    float FNumber = 0.0f;
    uint32_t ShutterCount = 0;
    uint32_t TopMargin = 0;
    uint32_t LeftMargin = 0;
    uint32_t RightMargin = 0;
    uint32_t BottomMargin = 0;
    QString Model;
    QString Make;
    QString Artist;
    uint32_t CameraId = 0;
    bool IsGmcy = false;
    uint32_t ColorCount = 0;
    bool IsXTrans = false;
    bool IsExr = false;
    double Temperature1 = 5000.0;
    double Temperature2 = 5000.0;
    double BaselineExposure = 0.0;
    float DefaultScaleH = 1.0f;
    float DefaultScaleV = 1.0f;
    uint32_t WhiteLevel = 0;
    QByteArray CFAPattern;
    uint32_t CFARepeatPatternDIM[2] = {0, 0};
    uint32_t CfaLayout = 1;
    uint32_t MosaicType = 0;
    std::list<float> LensInfo;
    double DefaultWhite[2] = {0.3324, 0.3474}; // x, y of D55
    std::vector<std::vector<uint32_t>> Histograms;
    std::list<uint16_t> BlackLevels;
    std::list<double> AsShotNeutral;
    std::list<double> AutoNeutral;
    std::list<double> CameraWhite;
    std::vector<float> LinearizationTable; // raw value to linear value
    std::list<uint32_t> DefaultCropOrigin;
    std::list<uint32_t> DefaultCropSize;
    std::list<uint32_t> CameraCurve; // empty: the identity
    Zenfa::MatrixDynamic<double> CameraToPCS;
    Zenfa::MatrixDynamic<double> ColorMatrix1;
    Zenfa::MatrixDynamic<double> ColorMatrix2;
    Zenfa::MatrixDynamic<double> ForwardMatrix1;
    Zenfa::MatrixDynamic<double> ForwardMatrix2;
    Zenfa::MatrixDynamic<double> CameraCalibration1;
    Zenfa::MatrixDynamic<double> CameraCalibration2;
    Zenfa::MatrixDynamic<double> ReductionMatrix1;
    Zenfa::MatrixDynamic<double> ReductionMatrix2;
    Zenfa::MatrixDynamic<double> AnalogBalance;
    // The shared default tone curve unless a step installs another; never owned.
    const raw_1d_function* ToneFunction;
    raw_1d_table ToneCurve{4096};
    // Set by the camera-sensor fill; zero until then.
    bool UseFujiRotate = false;
    bool IsFullColor = false;
    uint32_t FujiWidth = 0;
    uint32_t OutputWidth = 0;
    uint32_t OutputHeight = 0;
    float PixelAspect = 0.0f;
    bool IsRgbg = false;
    uint32_t DngVersion = 0;
    bool IsFujiRotated = false;
    bool IsDirectRafCamera = false;
    bool IsMonochrome = false;
    bool HasNonSquarePixels = false;
};

} // namespace Zenfa::DataStorage
