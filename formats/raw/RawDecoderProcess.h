#pragma once
// The worker's side of the camera-file decoder process. LibRaw dispatches among some two hundred
// parsers and decoders of outside bytes, more roads than the byte walks in front of it can bound,
// so it runs in a process of its own (RawDecoderServer.h), started from the project's executable
// beside the program. A road goes to an idle decoder, or to one started for it; a decoder that
// crashes, overflows its stack, reaches a limit, passes the deadline or breaks the protocol is
// killed and its road refused with "Damaged file!" and a log line saying what happened, and the
// next road gets a decoder of its own. Decoders that served well wait for the next road, two at
// most: each keeps its memory files and its tile pools' free pages.
//
// The limits hold no valid file: the largest frame the pixel limit allows decodes within them on
// a two-core machine under load. Until LibRaw has opened the file a road has a fixed allowance;
// the frame the opened file claims (at most the pixel limit's) adds to it per pixel.

#include "formats/raw/RawDecoderWire.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document::FileFormat {

struct RawDecoderLimits {
    // Processor seconds and memory bytes of the decoder, the worker's deadline in seconds.
    double processorSeconds = 10.0;
    double processorSecondsPerPixel = 1.0e-6;
    uint64_t memoryBytes = uint64_t(1) << 30;
    uint64_t memoryBytesPerPixel = 96;
    double wallSeconds = 20.0;
    double wallSecondsPerPixel = 2.0e-6;
};

// The limits the roads run under.
RawDecoderLimits RawDecoderLimitsInForce();
// For the tests: the limits of the roads that start from now on, until set again.
void SetRawDecoderLimits(const RawDecoderLimits& limits);

// Runs the road in a decoder over the bytes, applying its progress to the record as it goes.
// Any failure of the decoder gives a result that is not ok, with the error "Damaged file!" set.
RawDecoderWire::RoadResult RunRawDecoderRoad(const RawDecoderWire::Request& request, const QByteArray& bytes,
                                             Zenfa::DataStorage::ProgressData* progress);

// The decoder executable: beside the running program, else in the build's or the installation's
// bin/; empty when there is none.
QString RawDecoderExecutable();

// The decoders waiting for a road, for the tests.
std::vector<int> IdleRawDecoders();

} // namespace Zenfa::Document::FileFormat
