#pragma once
// Included after every other header by the sources whose single-precision operation order is part of their
// results (vector and scalar forms agreeing bit for bit, goldens pinned): no contraction into fused
// multiply-adds in what follows, whatever the build's flags.

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
