#pragma once
// MD5 message digest (RFC 1321), used for the identifier of version 4 colour profiles.

#include <cstdint>

namespace Zenfa {

struct MD5Context {
    std::uint32_t state[4];
    std::uint32_t count[2]; // message length in bits, low half first
    std::uint8_t buffer[64];
};

void md5Init(MD5Context* context);
void md5Update(MD5Context* context, const std::uint8_t* data, std::uint32_t length);
void md5Final(std::uint8_t digest[16], MD5Context* context);

} // namespace Zenfa
