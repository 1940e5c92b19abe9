#pragma once
// The RGB working spaces of the RAW development, sRGB and ProPhoto RGB: their matrices to and
// from the D50 profile connection space, their encodings and their ICC profiles. Each space has
// one shared instance, made on first use and safe to read from any thread.

#include "linalg/MatrixRoutines.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class raw_1d_function;

class RawColorSpace {
public:
    virtual ~RawColorSpace() = default;
    RawColorSpace(const RawColorSpace&) = delete;
    RawColorSpace& operator=(const RawColorSpace&) = delete;

    const Zenfa::MatrixDynamic<double>& ToPcsMatrix() const { return m_toPcs; }
    const Zenfa::MatrixDynamic<double>& FromPcsMatrix() const { return m_fromPcs; }
    // Normalises m's rows so that RGB (1, 1, 1) maps exactly onto the D50 white, and stores the
    // inverse beside it. A MatrixError leaves the space unchanged.
    void SetToPcsMatrix(const Zenfa::MatrixDynamic<double>& m);

    virtual const raw_1d_function& GammaEncoding() const = 0;
    // The space's ICC profile; the bytes stay valid for the life of the process. The base has
    // none: size 0, null data, false.
    virtual bool IccProfileData(uint32_t& size, const uint8_t*& data) const;

protected:
    RawColorSpace() = default;

private:
    Zenfa::MatrixDynamic<double> m_toPcs;
    Zenfa::MatrixDynamic<double> m_fromPcs;
};

class ColorSpace_sRGB : public RawColorSpace {
public:
    static const ColorSpace_sRGB& Instance();
    const raw_1d_function& GammaEncoding() const override;
    // A version 2.1 display profile "sRGB IEC61966-2.1": D65 media white, the D50-adapted
    // primaries and one 1024-entry curve shared by the three channels.
    bool IccProfileData(uint32_t& size, const uint8_t*& data) const override;

private:
    ColorSpace_sRGB();
};

class ColorSpace_ProPhoto : public RawColorSpace {
public:
    static const ColorSpace_ProPhoto& Instance();
    const raw_1d_function& GammaEncoding() const override;
    // A version 2.1 display profile "ProPhoto RGB" with one gamma of 461/256.
    bool IccProfileData(uint32_t& size, const uint8_t*& data) const override;

private:
    ColorSpace_ProPhoto();
};

} // namespace Zenfa::DataStorage
