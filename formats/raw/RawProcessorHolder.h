#pragma once
// The owner of one LibRaw processor for the length of one operation. Releasing it recycles the
// processor before destroying it, on every way out, exceptions included. Operations declare the
// file buffer before the holder, so that the processor is gone before the bytes it reads.

#include <libraw/libraw.h>

#include <memory>

namespace Zenfa::Document::FileFormat {

struct RawProcessorRelease {
    void operator()(LibRaw* processor) const
    {
        processor->recycle();
        delete processor;
    }
};

using RawProcessorHolder = std::unique_ptr<LibRaw, RawProcessorRelease>;

// A processor with the constructor flags 0 and every option at the library's default.
inline RawProcessorHolder MakeRawProcessor()
{
    return RawProcessorHolder(new LibRaw(0));
}

} // namespace Zenfa::Document::FileFormat
