#pragma once
// The SVG reader's XML parser. It reads the file byte by byte, from the stream's read-ahead
// buffer (SvgFileStruct), into an XmlData tree under a
// root item named "/", keeps entity references and namespace prefixes as written, and treats
// bytes as single characters whatever the declared encoding. Byte classes are ASCII whatever the
// locale; bytes from 0x80 up count as printable, so that character data keeps its non-ASCII
// letters. A leading UTF-8 byte-order mark is skipped.
//
// Elements nest at most MaxXmlDepth deep; deeper nesting fails with "Read error!", so that a
// hostile file cannot exhaust the stack. Markup starting "<?" other than "<?xml", or "<!" other
// than a comment, CDATA section or document type, is skipped up to its ">".

#include "formats/svg/XmlData.h"

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;

constexpr int MaxXmlDepth = 256;

XmlDataPtr ReadDocument(SvgFileStruct& file);

namespace XmlBytes {
inline bool IsSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool IsPrintable(uint8_t c)
{
    return (c >= 0x20 && c < 0x7F) || c >= 0x80;
}
inline bool IsLetter(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}
} // namespace XmlBytes

} // namespace Zenfa::Document::FileFormat
