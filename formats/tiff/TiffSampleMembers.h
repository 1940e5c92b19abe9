/*
 * Lists the sample reader types in X-macros, so that code needed for every type is generated from
 * one place. A user defines a one-argument macro, passes its name to VF_TIFF_SAMPLE_MEMBERS and
 * undefines it afterwards, as TiffSampleWalk.cpp does to instantiate RunTiffSampleWalk. A type
 * left out of the lists gets no instantiation there, and a call for it from another source file
 * would fail to link.
 */
#pragma once
// Every sample reader member, one per sample depth and format, that the sample walk and the two
// frames are instantiated for: X(member) for each.

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// Declarations are enough to name the types in the lists. A source file that instantiates
// templates over them must include their full definitions first.
template <int D> struct SampleDepth;
template <int D> struct WideIntegerSamples;
struct HalfSamples;
struct Float24;
struct Float32;
struct Float64;

} // namespace Zenfa::Document::FileFormat

// Entries are expanded with nothing between them, so the macro passed as X has to supply its own
// semicolon. Each entry must also be free of top-level commas: angle brackets do not protect them,
// and a type with two template arguments would reach X as two arguments. Inside the list a //
// comment would swallow the entries after it, because the backslashes join the lines first.
#define VF_TIFF_INTEGER_MEMBERS(X)                                                                           \
    X(SampleDepth<1>)                                                                                        \
    X(SampleDepth<2>)                                                                                        \
    X(SampleDepth<3>)                                                                                        \
    X(SampleDepth<4>)                                                                                        \
    X(SampleDepth<5>)                                                                                        \
    X(SampleDepth<6>)                                                                                        \
    X(SampleDepth<7>)                                                                                        \
    X(SampleDepth<8>)                                                                                        \
    X(SampleDepth<9>)                                                                                        \
    X(SampleDepth<10>)                                                                                       \
    X(SampleDepth<11>)                                                                                       \
    X(SampleDepth<12>)                                                                                       \
    X(SampleDepth<13>)                                                                                       \
    X(SampleDepth<14>)                                                                                       \
    X(SampleDepth<15>)                                                                                       \
    X(SampleDepth<16>)                                                                                       \
    X(WideIntegerSamples<24>)                                                                                \
    X(WideIntegerSamples<32>)                                                                                \
    X(WideIntegerSamples<64>)

// HalfSamples and Float32 have a vectorised RowWidener in the sample walk; Float24 and Float64 are
// widened there one sample at a time.
#define VF_TIFF_FLOAT_MEMBERS(X)                                                                             \
    X(HalfSamples)                                                                                           \
    X(Float24)                                                                                               \
    X(Float32)                                                                                               \
    X(Float64)

// X is handed on by name and expanded inside the two lists, so an entry added to either one
// reaches the users of this macro too.
#define VF_TIFF_SAMPLE_MEMBERS(X)                                                                            \
    VF_TIFF_INTEGER_MEMBERS(X)                                                                               \
    VF_TIFF_FLOAT_MEMBERS(X)
