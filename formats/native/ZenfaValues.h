#pragma once
// The value forms of native records: 0-terminated UTF-16 and byte strings, colour, gradient and
// font records, and the coded blocks of a profile's bytes and of a text. Writers return the
// bytes written; readers read at the stream's position.

#include <cstdint>

#include "colour/cProfile.h"
#include "pixels/ColorExchange.h"

#include <QByteArray>
#include <QFont>
#include <QString>

namespace Zenfa::Document {
class GradientData;
}

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

namespace Native {

uint64_t WriteUtf16String(BaseReadWrite& stream, const QString& text);
QString ReadUtf16String(BaseReadWrite& stream);
uint64_t WriteByteString(BaseReadWrite& stream, const QByteArray& text);
QByteArray ReadByteString(BaseReadWrite& stream);
// A colour with a profile other than its kind's default is stored as Lab; an indexed colour
// as its RGB value.
uint64_t WriteColor(BaseReadWrite& stream, const Zenfa::DataStorage::ColorExchange& color);
Zenfa::DataStorage::ColorExchange ReadColor(BaseReadWrite& stream);
uint64_t WriteGradient(BaseReadWrite& stream, const Zenfa::Document::GradientData& gradient);
Zenfa::Document::GradientData ReadGradient(BaseReadWrite& stream);
uint64_t WriteFont(BaseReadWrite& stream, const QFont& font);
QFont ReadFont(BaseReadWrite& stream);
// The profile's bytes and a text's UTF-16 units, each through a prediction codec of its own.
// A byte count that the window's bytes cannot hold even at zlib's largest ratio reads as a
// short decode, before anything is allocated.
uint64_t WriteProfileBlock(BaseReadWrite& stream, const Zenfa::CMM::cProfile::ptr_t& profile);
bool ReadProfileBlock(BaseReadWrite& window, Zenfa::CMM::cProfile::ptr_t& profile);
uint64_t WriteCodedText(BaseReadWrite& stream, const QString& text);
QString ReadCodedText(BaseReadWrite& window);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
