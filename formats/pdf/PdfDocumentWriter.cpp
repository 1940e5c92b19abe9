/*
 * Builds a PDF from placed images, one indirect object at a time. The constructor writes the
 * header and object 1; BeginPage and AddImage then only fill m_pending, and FlushPage writes those
 * objects in ascending number order once the page ends. WriteObject hands a value to the recursive
 * WriteValue, and image samples pass through a deflating device. The position of each object is
 * stored in m_offsets just before it is written, and WriteTrailer turns that map into the
 * cross-reference table. Finish must come last.
 */
#include "formats/pdf/PdfDocumentWriter.h"

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/pdf/FlateEncode.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane_data.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace Zenfa::Document::FileFormat::PDF {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int kMaxIndent = 30;

[[noreturn]] void tooLarge()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

// Puts a backslash before each backslash and parenthesis, so that a value cannot end the literal
// string early: a(b becomes a\(b. It works on bytes, so UTF-16 text can pass through too; a reader
// drops the backslashes before decoding the text.
QByteArray escaped(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        if (c == '\\' || c == '(' || c == ')')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// The sample layout of an image: its colour channels when they are gray, RGB, CMYK, Lab or the
// index channel, in increasing id order, with its common element type; no channels otherwise.
PixelFormat sampleLayout(const PixelPlane& image)
{
    // The mask keeps bits 1 to 12. A case matches a full set only: 0x1C is bits 2, 3 and 4, and a
    // plane with just two of them falls to the default.
    const Zenfa::DataStorage::ChannelSet colour = image.channels(0x1FFE);
    switch (colour) {
    case 0x2:
    case 0x1C:
    case 0x1E0:
    case 0xE00:
    case 0x1000:
        return PixelFormat(colour, image.channelType(0));
    default:
        return PixelFormat();
    }
}

QByteArray colorSpaceName(const PixelPlane& image)
{
    switch (image.channels(0x1FFE)) {
    case 0x2:
        return QByteArrayLiteral("DeviceGray");
    case 0x1C:
        return QByteArrayLiteral("DeviceRGB");
    case 0x1E0:
        return QByteArrayLiteral("DeviceCMYK");
    default:
        return QByteArray();
    }
}

// The value of a key of the section, the key's letter case ignored.
QVariant valueOf(const Zenfa::Document::MetaDataSection& section, const char* key)
{
    for (const auto& entry : section.Entries())
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    return QVariant();
}

} // namespace

DocumentWriter::DocumentWriter(QIODevice* device) : m_device(device)
{
    m_pages = Object::MakeDictionary();
    ObjectMap& pages = *EntriesOf(m_pages);
    pages["Type"] = Object::MakeName("Pages");
    pages["Count"] = Object::MakeInteger(0);
    pages["Kids"] = Object::MakeArray();
    m_catalog = Object::MakeDictionary();
    ObjectMap& catalog = *EntriesOf(m_catalog);
    catalog["Type"] = Object::MakeName("Catalog");
    // The catalogue can be written first because it names the page tree by number only.
    catalog["Pages"] = Object::MakeReference(2, &m_pages);
    m_info = Object::MakeDictionary();
    // Entry 0 is the free entry the table starts with. It also keeps the map non-empty, which
    // WriteTrailer takes as a file not yet finished.
    m_offsets[0] = 0;
    put("%PDF-1.7\n");
    put(QByteArray("\x25\xC0\xEA\xE2\xE8\xF1\x0A", 7));
    m_offsets[1] = position();
    WriteObject(1, m_catalog);
}

DocumentWriter::~DocumentWriter()
{
    try {
        Finish();
    } catch (...) {
        // A destructor may not throw; Finish, called by the writer's owner, reports the failure.
    }
}

void DocumentWriter::Finish()
{
    // m_page is reset only after FlushPage returns. If a write throws, the page stays open and the
    // next Finish, such as the destructor's, goes on with the objects still pending.
    if (m_page) {
        FlushPage();
        m_page.reset();
    }
    WriteTrailer();
}

void DocumentWriter::put(const QByteArray& bytes)
{
    if (m_device->write(bytes) != bytes.size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

void DocumentWriter::put(const char* text)
{
    put(QByteArray(text));
}

uint32_t DocumentWriter::position() const
{
    const qint64 at = m_device->pos();
    // 4294967295 is the last position accepted; it survives the cast and fits the ten digits of a
    // table entry.
    if (at < 0 || at >= (qint64(1) << 32))
        tooLarge();
    return uint32_t(at);
}

QByteArray DocumentWriter::RealText(double value)
{
    // Qt's conversion does not follow the process locale: a full stop always.
    return QByteArray::number(value, 'g', 6);
}

void DocumentWriter::SetInfo(Zenfa::Document::MetaData* metadata)
{
    if (!metadata || !metadata->HasSection("/STD"))
        return;
    const auto& section = metadata->FindSection("/STD");
    if (!section)
        return;
    // Only memory changes here; WriteTrailer writes m_info later and leaves the object out when it
    // has no entries.
    ObjectMap& info = *EntriesOf(m_info);
    for (const char* key : {"Title", "Author", "Creator", "Keywords"}) {
        const QVariant value = valueOf(*section, key);
        if (value.isValid())
            info[key] = Object::MakeWString(value.toString());
    }
    const QVariant created = valueOf(*section, "CreationDate");
    if (created.isValid()) {
        const QDateTime when = created.toDateTime();
        QByteArray text = "D:";
        if (when.isValid())
            text += when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
        info["CreationDate"] = Object::MakeString(text);
    }
}

void DocumentWriter::BeginPage(int32_t width, int32_t height)
{
    // A page takes the next two numbers: with m_last at 2, the page is 3 and its contents 4.
    // Numbers must not leave gaps, because WriteTrailer takes Size from the count of offsets.
    PageInfo page{width, height, m_last + 1, m_last + 2};
    m_last += 2;
    Object contents = Object::MakeStream();
    contents.As<StreamData>()->dictionary["Length"] = Object::MakeInteger(0);
    // The variant must hold a QByteArray from the start: AddImage reads it with std::get, which
    // throws on the empty state MakeStream leaves.
    contents.As<StreamData>()->data = QByteArray();
    m_pending[page.contents] = contents;

    Object dictionary = Object::MakeDictionary();
    ObjectMap& entries = *EntriesOf(dictionary);
    entries["Type"] = Object::MakeName("Page");
    entries["Parent"] = Object::MakeReference(2, &m_pages);
    // Pointers into m_pending stay valid while entries are added, since std::map does not move its
    // nodes; they end when FlushPage erases the entry.
    entries["Contents"] = Object::MakeReference(page.contents, &m_pending[page.contents]);
    Object resources = Object::MakeDictionary();
    (*EntriesOf(resources))["XObject"] = Object::MakeDictionary();
    entries["Resources"] = resources;
    Object box = Object::MakeArray();
    for (int32_t v : {0, 0, width, height})
        box.As<ArrayData>()->items.push_back(Object::MakeInteger(v));
    entries["MediaBox"] = box;
    m_pending[page.page] = dictionary;

    ObjectMap& pages = *EntriesOf(m_pages);
    // These references outlive the pending page objects. That works because WriteValue prints a
    // reference's number and does not follow its link.
    auto& kids = pages["Kids"].As<ArrayData>()->items;
    kids.push_back(Object::MakeReference(page.page, &m_pending[page.page]));
    pages["Count"] = Object::MakeInteger(int32_t(kids.size()));
    m_page = page;
}

void DocumentWriter::SetUserUnit(double dpi)
{
    // The negated test refuses NaN as well. Page box and image positions are in pixels, and the
    // unit scales them to points: at 300 dpi it is 0.24, so 2500 pixels become 600 points.
    if (!(dpi > 0.01) || !m_page)
        return;
    (*EntriesOf(m_pending[m_page->page]))["UserUnit"] = Object::MakeReal(72.0 / dpi);
}

void DocumentWriter::AddImage(const PixelPlane& image, int32_t x, int32_t y)
{
    if (!m_page)
        return;
    const int type = image.channelType(0);
    const int32_t bits = type == Zenfa::DataStorage::TypeU8    ? 8
                         : type == Zenfa::DataStorage::TypeU16 ? 16
                                                               : 0;
    ++m_imageCounter;
    const QByteArray resource = "Img" + QByteArray::number(m_imageCounter);
    const int32_t w = image.width(), h = image.height();
    // PDF measures y upwards from the bottom edge: on a page 600 high, an image 200 high at y 50
    // gets 350. The sum is 64-bit because y + h may not fit in 32.
    const int64_t bottom = int64_t(m_page->height) - (int64_t(y) + h);
    const QByteArray text = "q\n   " + QByteArray::number(w) + " 0 0 " + QByteArray::number(h) + " " +
                            QByteArray::number(x) + " " + QByteArray::number(qlonglong(bottom)) +
                            " cm\n   /" + resource + " Do\nQ";
    // All images of a page share one contents stream, so a later image is painted over an earlier
    // one; q and Q keep each matrix from affecting the next.
    StreamData& contents = *m_pending[m_page->contents].As<StreamData>();
    QByteArray& data = std::get<QByteArray>(contents.data);
    if (!data.isEmpty())
        data.append('\n');
    data.append(text);
    contents.dictionary["Length"] = Object::MakeInteger(int32_t(data.size()));

    const int32_t n = m_last;
    m_last = n + 2;
    // The stream gets n + 1 and its length n + 2, and the order matters: FlushPage writes the
    // lower number first, and WriteStream replaces this 0 through the link before the length
    // object's turn. With n at 4 these are objects 5 and 6.
    m_pending[n + 2] = Object::MakeInteger(0);
    Object stream = Object::MakeStream();
    StreamData& streamData = *stream.As<StreamData>();
    ObjectMap& d = streamData.dictionary;
    d["Type"] = Object::MakeName("XObject");
    d["Subtype"] = Object::MakeName("Image");
    d["Width"] = Object::MakeInteger(w);
    d["Height"] = Object::MakeInteger(h);
    d["ColorSpace"] = Object::MakeName(colorSpaceName(image));
    d["BitsPerComponent"] = Object::MakeInteger(bits);
    d["Filter"] = Object::MakeName("FlateDecode");
    d["Length"] = Object::MakeReference(n + 2, &m_pending[n + 2]);
    streamData.data = image;
    m_pending[n + 1] = stream;
    ObjectMap& resources = *EntriesOf((*EntriesOf(m_pending[m_page->page]))["Resources"]);
    (*EntriesOf(resources["XObject"]))[resource] = Object::MakeReference(n + 1, &m_pending[n + 1]);
}

void DocumentWriter::EndPage()
{
    if (!m_page)
        return;
    FlushPage();
    m_page.reset();
}

void DocumentWriter::FlushPage()
{
    m_mark = '\n';
    // Each object leaves the table once written, so a page whose writing failed part way is
    // finished later without writing any object twice.
    while (!m_pending.empty()) {
        auto first = m_pending.begin();
        // A retry after a failed write overwrites the offset, so the table points at the complete
        // copy.
        m_offsets[first->first] = position();
        WriteObject(first->first, first->second);
        // A stream's length object is linked from the stream; it is written after it.
        m_pending.erase(first);
    }
}

void DocumentWriter::WriteObject(int32_t number, const Object& object)
{
    m_mark = '\n';
    put(QByteArray::number(number) + " 0 obj\n");
    WriteValue(object);
    put("\nendobj\n");
    m_mark = '\n';
}

// Recurses through arrays and dictionaries. m_mark holds the last closing character and serves
// only to decide whether a dictionary starts on a new line; names and numbers leave it unchanged.
void DocumentWriter::WriteValue(const Object& object)
{
    switch (object.Kind()) {
    case Null:
        break;
    case Boolean:
        put(object.BooleanValue() ? "true" : "false");
        break;
    case Integer:
        put(QByteArray::number(object.IntegerValue()));
        break;
    case Real:
        put(RealText(object.RealValue()));
        break;
    case String:
        put("(" + escaped(object.As<StringData>()->bytes) + ")");
        m_mark = ')';
        break;
    case WString: {
        // Text goes out as UTF-16 with the high byte first, announced by the byte order mark: the
        // letter A becomes 00 41.
        QByteArray bytes("\xFE\xFF", 2);
        for (const QChar unit : object.As<WStringData>()->text) {
            bytes.append(char(unit.unicode() >> 8));
            bytes.append(char(unit.unicode() & 0xFF));
        }
        put("(" + escaped(bytes) + ")");
        m_mark = ')';
        break;
    }
    case Name:
        put("/" + object.As<NameData>()->name);
        break;
    case Array:
        put("[ ");
        for (const Object& item : object.As<ArrayData>()->items) {
            WriteValue(item);
            put(" ");
        }
        put("]");
        m_mark = ']';
        break;
    case Dictionary:
        WriteDictionary(object.As<DictionaryData>()->entries, m_mark != '\n');
        break;
    case Stream:
        WriteStream(*object.As<StreamData>());
        break;
    case Reference:
        put(QByteArray::number(object.As<ReferenceData>()->number) + " 0 R");
        m_mark = 'R';
        break;
    }
}

void DocumentWriter::WriteDictionary(const ObjectMap& map, bool newlineFirst)
{
    const QByteArray outer(std::min(m_indent, kMaxIndent), ' ');
    put((newlineFirst ? "\n" : "") + outer + "<<");
    m_indent += 3;
    const QByteArray inner(std::min(m_indent, kMaxIndent), ' ');
    for (const auto& [key, value] : map) {
        put("\n" + inner + "/" + key + " ");
        WriteValue(value);
    }
    m_indent -= 3;
    put("\n" + outer + ">>");
    m_mark = '>';
}

// The dictionary precedes the data, so an image's compressed length is not yet known and its
// Length is a reference, whose linked object is filled in afterwards. A page's contents carry a
// plain integer, kept current by AddImage, and skip that step.
void DocumentWriter::WriteStream(StreamData& stream)
{
    WriteDictionary(stream.dictionary, false);
    put("\nstream\n");
    uint32_t length = 0;
    if (const auto* image = std::get_if<PixelPlane>(&stream.data)) {
        length = WriteImageSamples(*image);
    } else if (const auto* bytes = std::get_if<QByteArray>(&stream.data)) {
        put(*bytes);
        length = uint32_t(bytes->size());
    }
    const auto found = stream.dictionary.find("Length");
    if (found != stream.dictionary.end() && found->second.Kind() == Reference) {
        if (Object* link = found->second.As<ReferenceData>()->link) {
            if (length > uint32_t(INT32_MAX))
                tooLarge();
            *link = Object::MakeInteger(int32_t(length));
        }
    }
    put("\nendstream");
    m_mark = 'm';
}

uint32_t DocumentWriter::WriteImageSamples(const PixelPlane& image)
{
    const PixelFormat layout = sampleLayout(image);
    const int32_t w = image.width(), h = image.height();
    const uint64_t rowBytes = uint64_t(layout.pixelSize()) * uint64_t(std::max(w, 0));
    // The row size is passed on as unsigned below, so it must stay under 4 GiB; the product is
    // formed in 64 bits so that this test can see an excess.
    if (rowBytes >= (uint64_t(1) << 32))
        tooLarge();
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    const uint32_t start = position();
    Filters::FlateEncode deflated(m_device);
    const bool swap = image.channelType(0) == Zenfa::DataStorage::TypeU16 && rowBytes >= 2;
    for (int32_t y = 0; y < h && rowBytes > 0; ++y) {
        Zenfa::DataStorage::tGetData<PixelPlane>(image, IRect(0, y, w, y + 1), row.data(), unsigned(rowBytes),
                                                 layout);
        // PDF wants 16-bit samples with the high byte first: 0x1234 held as 34 12 becomes 12 34.
        if (swap)
            for (size_t i = 0; i + 1 < row.size(); i += 2)
                std::swap(row[i], row[i + 1]);
        if (deflated.write(reinterpret_cast<const char*>(row.data()), qint64(rowBytes)) != qint64(rowBytes))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        // The offsets of the file's tables are 32 bits: stop as soon as they cannot be written.
        position();
    }
    // Finish must precede the last position(): the compressor may hold data until then, and the
    // returned length would miss it.
    if (!deflated.Finish())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return position() - start;
}

void DocumentWriter::WriteXref()
{
    put("xref\n");
    auto it = m_offsets.begin();
    // Each pass writes one run of consecutive numbers: 0, 1, 2, 5, 6 would give the headings "0 3"
    // and "5 2". expected ends one past the run, so the difference is its count.
    while (it != m_offsets.end()) {
        auto end = it;
        int32_t expected = it->first;
        while (end != m_offsets.end() && end->first == expected) {
            ++end;
            ++expected;
        }
        put(QByteArray::number(it->first) + " " + QByteArray::number(expected - it->first) + "\n");
        for (; it != end; ++it) {
            if (it->first == 0)
                WriteXrefEntry(0, 65535, 'f');
            else
                WriteXrefEntry(it->second, 0, 'n');
        }
    }
}

void DocumentWriter::WriteXrefEntry(uint32_t offset, uint32_t generation, char type)
{
    // An entry is exactly 20 bytes, because readers seek by that size: offset 17 gives 0000000017
    // 00000 n, then a space and a line feed.
    QByteArray entry = QByteArray::number(offset).rightJustified(10, '0') + " " +
                       QByteArray::number(generation).rightJustified(5, '0') + " " + type + " \n";
    put(entry);
}

void DocumentWriter::WriteTrailer()
{
    // The map is cleared at the end of a complete trailer, so a second Finish, such as the
    // destructor's, writes nothing.
    if (m_offsets.empty())
        return;
    ObjectMap trailer;
    if (!EntriesOf(m_info)->empty()) {
        const int32_t number = ++m_last;
        m_offsets[number] = position();
        WriteObject(number, m_info);
        trailer["Info"] = Object::MakeReference(number, &m_info);
    }
    m_offsets[2] = position();
    // The page tree has to wait until here because Kids and Count grow with each BeginPage.
    WriteObject(2, m_pages);
    trailer["Root"] = Object::MakeReference(1, &m_catalog);
    const uint32_t xref = position();
    WriteXref();
    // Size is the highest object number plus one. The count equals that as numbers run from 0
    // without gaps: objects 0 to 6 give 7.
    trailer["Size"] = Object::MakeInteger(int32_t(m_offsets.size()));
    put("trailer");
    WriteDictionary(trailer, true);
    put("\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    m_offsets.clear();
}

} // namespace Zenfa::Document::FileFormat::PDF
