#pragma once
// Selection of an operator family's instantiation from the element type codes of its planes.
// Included by the families' source files only, where the instantiations live.

#include "pixels/BaseDataProcessing.h"

#include <cstddef>
#include <utility>

namespace Zenfa::DataStorage {

namespace FactoryDetail {

constexpr int kCodes[3] = {-1, -2, -3};

// 0, 1, 2 for the codes -1, -2, -3; -1 for any other code.
constexpr int codeIndex(int code)
{
    return code <= -1 && code >= -3 ? -code - 1 : -1;
}

template <template <int, int> class Op, std::size_t I> BaseDataProcessing* make2()
{
    return new Op<kCodes[I / 3], kCodes[I % 3]>();
}

template <template <int, int, int> class Op, std::size_t I> BaseDataProcessing* make3()
{
    return new Op<kCodes[I / 9], kCodes[I / 3 % 3], kCodes[I % 3]>();
}

template <template <int, int, int, int> class Op, std::size_t I> BaseDataProcessing* make4()
{
    return new Op<kCodes[I / 27], kCodes[I / 9 % 3], kCodes[I / 3 % 3], kCodes[I % 3]>();
}

template <template <int, int> class Op, std::size_t... I>
BaseDataProcessing* create2(std::size_t i, std::index_sequence<I...>)
{
    static constexpr BaseDataProcessing* (*table[])() = {&make2<Op, I>...};
    return table[i]();
}

template <template <int, int, int> class Op, std::size_t... I>
BaseDataProcessing* create3(std::size_t i, std::index_sequence<I...>)
{
    static constexpr BaseDataProcessing* (*table[])() = {&make3<Op, I>...};
    return table[i]();
}

template <template <int, int, int, int> class Op, std::size_t... I>
BaseDataProcessing* create4(std::size_t i, std::index_sequence<I...>)
{
    static constexpr BaseDataProcessing* (*table[])() = {&make4<Op, I>...};
    return table[i]();
}

} // namespace FactoryDetail

// Logged (critical, category "lib.ds") when no instantiation matches the codes.
void logUnsupportedTypes(int a, int b);
void logUnsupportedTypes(int a, int b, int c);

// The new operator of the instantiation whose template arguments equal the codes in the order
// given, its count at 1; null (and the message logged) for a code other than -1, -2 and -3.
template <template <int, int> class Op> BaseDataProcessing::shared_ptr_t createProcessing(int a, int b)
{
    using namespace FactoryDetail;
    const int i = codeIndex(a), j = codeIndex(b);
    if (i < 0 || j < 0) {
        logUnsupportedTypes(a, b);
        return {};
    }
    return create2<Op>(std::size_t(i * 3 + j), std::make_index_sequence<9>());
}

template <template <int, int, int> class Op>
BaseDataProcessing::shared_ptr_t createProcessing(int a, int b, int c)
{
    using namespace FactoryDetail;
    const int i = codeIndex(a), j = codeIndex(b), k = codeIndex(c);
    if (i < 0 || j < 0 || k < 0) {
        logUnsupportedTypes(a, b, c);
        return {};
    }
    return create3<Op>(std::size_t(i * 9 + j * 3 + k), std::make_index_sequence<27>());
}

// Four codes, for the families whose planes take four element types (the fourth often a mask's).
// The message shows the first three codes only: a refused fourth code logs three valid ones.
template <template <int, int, int, int> class Op>
BaseDataProcessing::shared_ptr_t createProcessing(int a, int b, int c, int d)
{
    using namespace FactoryDetail;
    const int i = codeIndex(a), j = codeIndex(b), k = codeIndex(c), l = codeIndex(d);
    if (i < 0 || j < 0 || k < 0 || l < 0) {
        logUnsupportedTypes(a, b, c);
        return {};
    }
    return create4<Op>(std::size_t(i * 27 + j * 9 + k * 3 + l), std::make_index_sequence<81>());
}

} // namespace Zenfa::DataStorage
