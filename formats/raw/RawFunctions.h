#pragma once
// The one-dimensional transfer functions of the RAW development: the default tone curve and the
// encodings of the two working spaces. Each concrete function is stateless and has one shared
// instance for the life of the process, safe to use from any thread.

namespace Zenfa::DataStorage {

class raw_1d_function {
public:
    virtual ~raw_1d_function() = default;
    virtual bool IsIdentity() const = 0;
    virtual double Evaluate(double x) const = 0;
    virtual double EvaluateInverse(double y) const = 0;
};

// A fixed 1025-entry table and its inverse, read in single precision; outside 0..1 the first or
// last interval is extrapolated.
class raw_tone_curve_acr3_default : public raw_1d_function {
public:
    static const raw_tone_curve_acr3_default& Instance();
    bool IsIdentity() const override { return false; }
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// The sRGB encoding: linear below 0.0031308, the 1/2.4 power above.
class raw_function_GammaEncode_sRGB : public raw_1d_function {
public:
    static const raw_function_GammaEncode_sRGB& Instance();
    bool IsIdentity() const override { return false; }
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;
};

// The 1/1.8 power, with a cubic toe of slope 32 at 0 below x1 so that the curve does not start
// vertically; the toe is inverted numerically.
class raw_function_GammaEncode_1_8 : public raw_1d_function {
public:
    static const raw_function_GammaEncode_1_8& Instance();
    bool IsIdentity() const override { return false; }
    double Evaluate(double x) const override;
    double EvaluateInverse(double y) const override;

    static constexpr double kX1 = 0.00082118790552;
    static constexpr double kY1 = 0.019310851;
};

} // namespace Zenfa::DataStorage
