#pragma once
// LibRaw keeps its texts in fixed-size arrays that a damaged file may fill without a closing
// NUL; they are read up to the first NUL or the end of the array, whichever comes first.

#include <QString>

#include <cstring>

namespace Zenfa::DataStorage {

template <std::size_t N> QString FixedText(const char (&text)[N])
{
    return QString::fromUtf8(text, int(strnlen(text, N)));
}

// A packet of a given length that may be null.
inline QString SizedText(const char* text, std::size_t length)
{
    if (!text)
        return QString();
    return QString::fromUtf8(text, int(strnlen(text, std::min<std::size_t>(length, INT32_MAX))));
}

} // namespace Zenfa::DataStorage
