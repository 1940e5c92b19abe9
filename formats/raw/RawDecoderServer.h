#pragma once
// The camera-file decoder process: the program that runs LibRaw on a file's bytes for the worker
// (RawDecoderProcess.h is the worker's side). It serves one road at a time over the socket it was
// started with, each road under limits set before LibRaw reads a byte: processor time and memory
// (the kernel's address-space limit; under the sanitizers, which reserve terabytes of address
// space, a count of the bytes the allocator hands out), raised once LibRaw has opened the file to
// what the frame it claims needs, and a stack of its own size. It forwards its log lines and its
// progress to the worker and sends the result through a sealed memory file.

class LibRaw;

namespace Zenfa::Document::FileFormat {

// Called by the roads each time LibRaw has opened a file. In the decoder process it raises the
// road's limits to what the frame the file claims needs (at most the pixel limit's) and tells the
// worker, which moves its deadline; anywhere else it does nothing.
void NoteRawFileOpened(LibRaw& processor);

// The decoder process's whole run, from its main: serves roads until the worker closes the
// socket (status 0); 2 for a start it cannot serve.
int ServeRawDecoding(int argc, char** argv);

// The exit status of a decoder that reached its memory limit under the sanitizers.
constexpr int kRawDecoderMemoryLimitStatus = 75;

} // namespace Zenfa::Document::FileFormat
