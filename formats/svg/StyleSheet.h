#pragma once
// Byte sources over a range of the file or over memory, and the style-sheet parser that reads
// rules from one. The parser never fails: it stops at the first byte it cannot take and keeps the
// rules completed so far.

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <vector>

class QIODevice;

namespace Zenfa::Document::FileFormat {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual bool AtEnd() = 0;
    virtual bool GetChar(uint8_t& byte) = 0;
    virtual void UngetChar(uint8_t byte) = 0;
};

// The bytes from start to start + length; the maker positions the device at start.
class DataSourceFile : public DataSource {
public:
    DataSourceFile(QIODevice* device, int64_t start, int64_t length);
    bool AtEnd() override;
    bool GetChar(uint8_t& byte) override;
    void UngetChar(uint8_t byte) override;

private:
    QIODevice* device;
    int64_t start;
    int64_t length;
};

class DataSourceMem : public DataSource {
public:
    explicit DataSourceMem(const QByteArray& bytes);
    bool AtEnd() override { return buffer.atEnd(); }
    bool GetChar(uint8_t& byte) override;
    void UngetChar(uint8_t byte) override { buffer.ungetChar(char(byte)); }

private:
    QByteArray data;
    QBuffer buffer;
};

struct StyleDeclaration {
    QByteArray name;
    QByteArray value;
};

struct StyleRule {
    QByteArray selector;
    std::vector<StyleDeclaration> declarations;
};

class StyleTokenizer {
public:
    enum Kind { End = 0, Open = 1, Close = 2, Semicolon = 3, Colon = 4, Comma = 5, Word = 7 };
    enum State { Selectors = 1, PropertyName = 2, PropertyValue = 3 };

    explicit StyleTokenizer(DataSource* source) : source(source) {}
    int NextToken();
    bool IsDelimiter(uint8_t byte) const;

    DataSource* source;
    QByteArray token;
    int tokenKind = End;
    int state = Selectors;
};

// Appends one rule per selector word of every block that has declarations.
void ReadStyleRules(std::vector<StyleRule>& rules, StyleTokenizer& tokenizer);

} // namespace Zenfa::Document::FileFormat
