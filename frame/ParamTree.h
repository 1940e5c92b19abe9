#pragma once
// Codecs of the parameter tree that carries the filter's parameters to and from the host: the
// text form of four-character codes, parameter items, and the "base64:" text field of the
// filter's fixed-size parameter record.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

#include <QString>

namespace Zenfa {

using ParamTree = boost::property_tree::ptree;

// The four bytes of code, most significant first, or "0x%08lX" when any byte is a control
// character or has its top bit set.
std::string encodeKey(std::uint32_t code);
// The inverse of encodeKey; malformed text gives 0, which matches no parameter.
std::uint32_t decodeKey(const std::string& text);

// Completes item (which already holds "v") with "n", "t" and "f" and appends it to tree as a
// child named "z".
void addParamItem(ParamTree& tree, std::uint32_t key, std::uint32_t type, ParamTree& item);
void putIntegerParam(ParamTree& tree, std::uint32_t key, std::int32_t value);
void putBooleanParam(ParamTree& tree, std::uint32_t key, bool value);
void putTextParam(ParamTree& tree, std::uint32_t key, const std::string& value);

// Writes "base64:" + Base64(UTF-8 of text) and a terminating zero into a field of size bytes.
// A text whose encoded form does not fit is refused: the field is left holding the empty text
// and the call returns false, so that no cut, damaged text is ever stored.
bool encodeTextField(char* field, const QString& text, std::uint32_t size);
// Reads a text field: empty when it starts with a zero byte, Base64 after a "base64:" prefix,
// plain UTF-8 otherwise. length -1 reads up to the terminating zero; otherwise at most length
// bytes are looked at.
QString decodeTextField(const char* field, std::int32_t length);

// Four-character codes of the item types.
constexpr std::uint32_t fourCC(char a, char b, char c, char d)
{
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}
constexpr std::uint32_t kParamTypeLong = fourCC('l', 'o', 'n', 'g');
constexpr std::uint32_t kParamTypeBool = fourCC('b', 'o', 'o', 'l');
constexpr std::uint32_t kParamTypeText = fourCC('T', 'E', 'X', 'T');

} // namespace Zenfa
