/*
 * Reads CSS-like style text from a file range or from memory and appends one rule per selector to
 * a list. Both sources hand out single bytes and the file source can take one back, which the
 * tokenizer relies on to stop at a delimiter without losing it. Which characters form a word
 * depends on the tokenizer's state, and the rule reader sets that state as it moves through
 * selectors, property names and values. The state must therefore be changed before the next token
 * is requested.
 */
#include "formats/svg/StyleSheet.h"

#include "formats/svg/XmlReader.h"

#include <QIODevice>

namespace Zenfa::Document::FileFormat {

using namespace XmlBytes;

// Does not seek: reading begins wherever the device stands, and start and length only fix where it
// stops.
DataSourceFile::DataSourceFile(QIODevice* device, int64_t start, int64_t length)
    : device(device), start(start), length(length)
{
}

bool DataSourceFile::AtEnd()
{
    // A null device counts as being at its end, so reads from it simply fail.
    return !device || device->pos() >= start + length;
}

bool DataSourceFile::GetChar(uint8_t& byte)
{
    char c = 0;
    if (AtEnd() || !device->getChar(&c))
        return false;
    byte = uint8_t(c);
    return true;
}

void DataSourceFile::UngetChar(uint8_t byte)
{
    if (device)
        device->ungetChar(char(byte));
}

// The buffer reads the member copy through its address, so the caller's array may change or go
// away.
DataSourceMem::DataSourceMem(const QByteArray& bytes) : data(bytes), buffer(&data)
{
    buffer.open(QIODevice::ReadOnly);
}

bool DataSourceMem::GetChar(uint8_t& byte)
{
    char c = 0;
    if (!buffer.getChar(&c))
        return false;
    byte = uint8_t(c);
    return true;
}

bool StyleTokenizer::IsDelimiter(uint8_t c) const
{
    if (IsLetter(c) || IsDigit(c))
        return false;
    switch (state) {
    case Selectors:
        return !(c == '@' || c == '-' || c == '.' || c == '*' || c == '_' || c == '#' || c == ':');
    case PropertyName:
        return !(c == '-' || c == '_');
    case PropertyValue:
        // Spaces belong to a value, so "bold 12px Arial" is one word, whereas a comma splits it.
        // In the other two states a space ends the word.
        return !(IsSpace(c) || c == '-' || c == '.' || c == '_' || c == '#' || c == '\'' || c == '(' ||
                 c == ')' || c == '"' || c == '/' || c == ':');
    default:
        return true;
    }
}

int StyleTokenizer::NextToken()
{
    token.clear();
    tokenKind = End;
    uint8_t c = 0;
    do {
        if (!source->GetChar(c))
            return tokenKind;
    } while (IsSpace(c));
    switch (c) {
    case '{':
        return tokenKind = Open;
    case '}':
        return tokenKind = Close;
    case ';':
        return tokenKind = Semicolon;
    case ':':
        return tokenKind = Colon;
    case ',':
        return tokenKind = Comma;
    default:
        break;
    }
    // The first byte is put back so that the loop applies the same delimiter test to it as to the
    // rest.
    source->UngetChar(c);
    while (source->GetChar(c)) {
        if (IsDelimiter(c)) {
            source->UngetChar(c);
            break;
        }
        token.append(char(c));
    }
    return tokenKind = token.isEmpty() ? End : Word;
}

// Rules already in the list are kept. For "a, b{fill:red}" the selectors collect as "a" and "b",
// and the closing brace adds two rules that share the declaration fill: red.
void ReadStyleRules(std::vector<StyleRule>& rules, StyleTokenizer& tokenizer)
{
    std::vector<QByteArray> selectors;
    std::vector<StyleDeclaration> declarations;
    QByteArray name, value;
    auto closeDeclaration = [&] {
        // A declaration without a name or without a value, such as a stray semicolon leaves, is
        // dropped.
        if (!name.isEmpty() && !value.isEmpty())
            declarations.push_back({name, value});
        name.clear();
        value.clear();
    };
    tokenizer.state = StyleTokenizer::Selectors;
    for (;;) {
        const int kind = tokenizer.NextToken();
        // Rules are stored only at a closing brace, so a block cut off by the end of the data adds
        // nothing.
        if (kind == StyleTokenizer::End)
            return;
        switch (tokenizer.state) {
        case StyleTokenizer::Selectors:
            if (kind == StyleTokenizer::Open)
                tokenizer.state = StyleTokenizer::PropertyName;
            else if (kind == StyleTokenizer::Word)
                selectors.push_back(tokenizer.token);
            break;
        default:
            if (kind == StyleTokenizer::Word) {
                if (tokenizer.state == StyleTokenizer::PropertyName) {
                    name = tokenizer.token;
                } else {
                    // The tokenizer swallowed the commas, so they are put back between words:
                    // "Arial, Helvetica" becomes "Arial,Helvetica".
                    if (!value.isEmpty())
                        value.append(',');
                    value.append(tokenizer.token.simplified());
                }
            } else if (kind == StyleTokenizer::Colon && tokenizer.state == StyleTokenizer::PropertyName) {
                tokenizer.state = StyleTokenizer::PropertyValue;
            } else if (kind == StyleTokenizer::Semicolon) {
                closeDeclaration();
                tokenizer.state = StyleTokenizer::PropertyName;
            } else if (kind == StyleTokenizer::Close) {
                // The last declaration of a block may lack its semicolon, so the brace closes it
                // too.
                closeDeclaration();
                if (!declarations.empty())
                    for (const QByteArray& selector : selectors)
                        rules.push_back({selector, declarations});
                selectors.clear();
                declarations.clear();
                tokenizer.state = StyleTokenizer::Selectors;
            }
            break;
        }
    }
}

} // namespace Zenfa::Document::FileFormat
