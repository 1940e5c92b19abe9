/*
 * Turns keys and values into property tree items, and text into the contents of a fixed-size field
 * and back. The put functions start an item with its value and hand it to addParamItem, which
 * labels and appends it. The text-field pair goes through Base64, so stored text is plain ASCII
 * with no zero byte inside.
 */
#include "frame/ParamTree.h"

#include <boost/property_tree/ptree.hpp>

#include <QByteArray>

#include <cstdio>
#include <cstring>

namespace Zenfa {

std::string encodeKey(std::uint32_t code)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (code >> (24 - 8 * i)) & 0xFFu;
        if (byte < 32 || byte > 127) {
            // Ten characters and the terminating zero fit here. Code 1 gives "0x00000001", whose
            // length keeps it apart from a four-character key.
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
            return hex;
        }
        text[i] = static_cast<char>(byte);
    }
    return text;
}

std::uint32_t decodeKey(const std::string& text)
{
    // The length decides first: four characters are taken as the four bytes even if they begin
    // with "0x".
    if (text.size() == 4)
        return fourCC(text[0], text[1], text[2], text[3]);
    if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2, "%x", &value) != 1)
            return 0;
        return value;
    }
    return 0;
}

void addParamItem(ParamTree& tree, std::uint32_t key, std::uint32_t type, ParamTree& item)
{
    item.put("n", encodeKey(key));
    item.put("t", encodeKey(type));
    item.put("f", 0);
    // push_back adds one more child even when "z" already exists, where put would overwrite the
    // first; tree receives a copy of item.
    tree.push_back(ParamTree::value_type("z", item));
}

void putIntegerParam(ParamTree& tree, std::uint32_t key, std::int32_t value)
{
    ParamTree item;
    item.put("v", value);
    addParamItem(tree, key, kParamTypeLong, item);
}

void putBooleanParam(ParamTree& tree, std::uint32_t key, bool value)
{
    ParamTree item;
    item.put("v", value);
    addParamItem(tree, key, kParamTypeBool, item);
}

void putTextParam(ParamTree& tree, std::uint32_t key, const std::string& value)
{
    ParamTree item;
    item.put("v", value);
    addParamItem(tree, key, kParamTypeText, item);
}

namespace {
const char kBase64Prefix[] = "base64:";
// sizeof counts the terminating zero, hence the - 1, which leaves 7.
constexpr size_t kBase64PrefixLength = sizeof kBase64Prefix - 1;
} // namespace

bool encodeTextField(char* field, const QString& text, std::uint32_t size)
{
    if (size == 0)
        return false;
    const QByteArray encoded = QByteArray(kBase64Prefix) + text.toUtf8().toBase64();
    // The + 1 is the terminating zero: "A" becomes "base64:QQ==", 11 characters, and needs a size
    // of at least 12.
    if (static_cast<std::uint64_t>(encoded.size()) + 1 > size) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, encoded.constData(), static_cast<size_t>(encoded.size()));
    field[encoded.size()] = '\0';
    return true;
}

QString decodeTextField(const char* field, std::int32_t length)
{
    // With a length given, the field may be full to its last byte and lack a terminating zero; a
    // negative length requires one.
    const size_t limit = length < 0 ? std::strlen(field) : strnlen(field, static_cast<size_t>(length));
    if (limit == 0)
        return QString();
    if (limit >= kBase64PrefixLength && std::memcmp(field, kBase64Prefix, kBase64PrefixLength) == 0) {
        const QByteArray body(field + kBase64PrefixLength, static_cast<int>(limit - kBase64PrefixLength));
        return QString::fromUtf8(QByteArray::fromBase64(body));
    }
    return QString::fromUtf8(field, static_cast<int>(limit));
}

} // namespace Zenfa
