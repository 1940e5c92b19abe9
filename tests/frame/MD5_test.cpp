#include "frame/MD5.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zenfa;

namespace {

std::string hex(const std::uint8_t digest[16])
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += digits[digest[i] >> 4];
        s += digits[digest[i] & 15];
    }
    return s;
}

std::string digestInChunks(const std::string& message, size_t chunk)
{
    MD5Context context;
    md5Init(&context);
    for (size_t pos = 0; pos < message.size(); pos += chunk) {
        const size_t n = std::min(chunk, message.size() - pos);
        md5Update(&context, reinterpret_cast<const std::uint8_t*>(message.data() + pos),
                  static_cast<std::uint32_t>(n));
    }
    std::uint8_t digest[16];
    md5Final(digest, &context);
    return hex(digest);
}

struct Vector {
    std::string message;
    const char* digest;
};

const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(MD5, Rfc1321VectorsInEveryChunkSize)
{
    for (const auto& v : kRfc1321)
        for (size_t chunk = 1; chunk <= 64; ++chunk)
            EXPECT_EQ(digestInChunks(v.message, chunk), v.digest)
                << '"' << v.message << "\" in chunks of " << chunk;
}

TEST(MD5, PaddingAtTheBlockEdges)
{
    // 55 bytes pad into one final block, 56 and 64 into two; compared in one piece and in chunks.
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {64, "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases) {
        const std::string message(c.length, 'a');
        EXPECT_EQ(digestInChunks(message, message.size()), c.digest) << c.length;
        for (size_t chunk = 1; chunk <= 64; ++chunk)
            EXPECT_EQ(digestInChunks(message, chunk), c.digest) << c.length << " in chunks of " << chunk;
    }
}
