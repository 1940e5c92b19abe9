#pragma once
// Takes values off a fuzzer's input front to back; once the input runs out, the rest of a value
// reads as zero bytes, so every input gives some run.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

struct Reader {
    const uint8_t* p;
    size_t n;
    template <class T = uint8_t> T take()
    {
        T v{};
        const size_t k = n < sizeof v ? n : sizeof v;
        if (k)
            std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

} // namespace fuzz
