// The shared PackBits decode loop: decoding in place among the bytes read ahead must take the
// same bytes, give the same output and fail at the same request as the byte-at-a-time road, for
// every way the read-ahead and the requests cut the coded stream, and never write past a request.

#include "formats/PackBitsRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat::Codecs;
using Bytes = std::vector<uint8_t>;

namespace {

struct EndOfData {};

// The coded bytes handed out in read-ahead spans of a fixed size, as a codec's chunks would be.
struct Spans {
    const Bytes& coded;
    size_t span;
    size_t at = 0;
    size_t spanEnd = 0;

    const uint8_t* ahead(size_t& available) const
    {
        available = spanEnd - at;
        return coded.data() + at;
    }
    uint8_t next()
    {
        if (at == spanEnd) {
            if (at == coded.size())
                throw EndOfData{};
            spanEnd = std::min(coded.size(), at + span);
        }
        return coded[at++];
    }
};

// Headers of every kind: no-ops, runs up to 128 bytes, literals up to 128 bytes (the longest
// ones often), so that the requests and spans cut them anywhere.
Bytes codedStream(uint32_t seed, size_t headers)
{
    std::mt19937 random(seed);
    Bytes coded;
    for (size_t h = 0; h < headers; ++h) {
        const uint32_t kind = random() % 8;
        if (kind == 0) {
            coded.push_back(0x80);
        } else if (kind <= 2) {
            coded.push_back(uint8_t(1 - int(2 + random() % 127)));
            coded.push_back(uint8_t(random()));
        } else {
            const int length = kind <= 5 ? 128 : int(1 + random() % 128);
            coded.push_back(uint8_t(length - 1));
            for (int i = 0; i < length; ++i)
                coded.push_back(uint8_t(random()));
        }
    }
    return coded;
}

struct Outcome {
    Bytes output;
    // The coded bytes used after each request, and the request that found the data's end.
    std::vector<size_t> used;
    size_t failedAt = SIZE_MAX;
};

// Decodes requests of the given sizes one after another, each into a buffer with guard bytes
// behind it that must stay as they were.
template <class Decode> Outcome decodeRequests(const std::vector<int32_t>& requests, Decode decode)
{
    constexpr size_t Guard = 160;
    Outcome outcome;
    for (size_t r = 0; r < requests.size(); ++r) {
        Bytes buffer(size_t(requests[r]) + Guard, 0xEE);
        try {
            EXPECT_EQ(decode(buffer.data(), requests[r], outcome.used), requests[r]);
        } catch (const EndOfData&) {
            outcome.failedAt = r;
            break;
        }
        EXPECT_TRUE(std::all_of(buffer.end() - Guard, buffer.end(), [](uint8_t b) { return b == 0xEE; }))
            << "request " << r << " wrote past its end";
        outcome.output.insert(outcome.output.end(), buffer.begin(), buffer.end() - Guard);
    }
    return outcome;
}

Outcome byteAtATime(const Bytes& coded, const std::vector<int32_t>& requests)
{
    size_t at = 0;
    return decodeRequests(requests, [&](uint8_t* buffer, int32_t count, std::vector<size_t>& used) {
        const int32_t got = PackBitsDecode(buffer, count, [&] {
            if (at == coded.size())
                throw EndOfData{};
            return coded[at++];
        });
        used.push_back(at);
        return got;
    });
}

Outcome inPlace(const Bytes& coded, const std::vector<int32_t>& requests, size_t span)
{
    Spans spans{coded, span};
    return decodeRequests(requests, [&](uint8_t* buffer, int32_t count, std::vector<size_t>& used) {
        const int32_t got = PackBitsDecode(
            buffer, count, [&](size_t& available) { return spans.ahead(available); },
            [&](size_t n) { spans.at += n; }, [&] { return spans.next(); },
            [&](uint8_t* out, int32_t n) {
                for (int32_t i = 0; i < n; ++i)
                    out[i] = spans.next();
            });
        used.push_back(spans.at);
        return got;
    });
}

TEST(PackBitsRuns, InPlaceDecodingTakesTheBytesTheByteRoadTakes)
{
    const Bytes coded = codedStream(7, 3000);
    std::mt19937 random(11);
    struct Requests {
        const char* name;
        std::vector<int32_t> sizes;
    };
    std::vector<Requests> cases = {{"rows of 600", {}}, {"rows of 1", {}}, {"sizes from 1 to 700", {}}};
    for (int i = 0; i < 400; ++i)
        cases[0].sizes.push_back(600);
    for (int i = 0; i < 3000; ++i)
        cases[1].sizes.push_back(1);
    for (int i = 0; i < 800; ++i)
        cases[2].sizes.push_back(int32_t(1 + random() % 700));
    for (const Requests& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome expected = byteAtATime(coded, c.sizes);
        for (size_t span : {size_t(1), size_t(2), size_t(127), size_t(128), size_t(129), size_t(130),
                            size_t(4099), coded.size()}) {
            SCOPED_TRACE(span);
            const Outcome got = inPlace(coded, c.sizes, span);
            EXPECT_EQ(got.failedAt, expected.failedAt);
            EXPECT_EQ(got.used, expected.used);
            EXPECT_TRUE(got.output == expected.output);
        }
    }
}

// The data ending inside a header, a run value or a literal: the same request fails.
TEST(PackBitsRuns, TheEndOfTheDataFailsTheSameRequest)
{
    // A run of 4, a literal of 128, a no-op and a literal of 3 (the first header is always
    // taken on the byte road, as nothing has been read ahead yet).
    Bytes whole = {0xFD, 0x55, 0x7F};
    for (int i = 1; i <= 128; ++i)
        whole.push_back(uint8_t(i));
    whole.insert(whole.end(), {0x80, 0x02, 0xA0, 0xA1, 0xA2});
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Exactly the bytes left, so that a read past them is a memory error.
        const Bytes coded(whole.begin(), whole.begin() + long(cut));
        for (const std::vector<int32_t>& requests :
             {std::vector<int32_t>{100, 28, 4, 3}, std::vector<int32_t>{135}, std::vector<int32_t>{132, 3}}) {
            const Outcome expected = byteAtATime(coded, requests);
            for (size_t span : {size_t(1), size_t(3), size_t(129), size_t(1000)}) {
                SCOPED_TRACE(testing::Message() << "span " << span << ", first request " << requests[0]);
                const Outcome got = inPlace(coded, requests, span);
                EXPECT_EQ(got.failedAt, expected.failedAt);
                EXPECT_EQ(got.used, expected.used);
                EXPECT_TRUE(got.output == expected.output);
            }
        }
    }
}

} // namespace
