#pragma once
// Writes raster images as a PDF 1.7 file straight to a device: every indirect object once, in the
// order its content becomes final, then a classic cross-reference table and trailer. A document is
// a catalogue (object 1), a page tree (object 2, written last), pages that each show images at
// pixel positions, and an optional information dictionary. Image samples are deflated row by row,
// so the writer never holds a copy of an image.
//
// Every device write is checked: a device that takes fewer bytes fails the call with
// "Write error!", and an offset or length that reaches 4 GiB (the 32-bit fields of the file's
// tables) with "Image is too large!". Finish writes the rest of the file and reports its failures;
// the destructor finishes a file that Finish did not, and never throws.

#include "formats/pdf/PdfObjects.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>

class QIODevice;

namespace Zenfa::Document {
class MetaData;
}

namespace Zenfa::Document::FileFormat::PDF {

struct PageInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t page = 0;
    int32_t contents = 0;
};

class DocumentWriter {
public:
    // device: open for writing, its position counting the bytes written. Writes the header and the
    // catalogue.
    explicit DocumentWriter(QIODevice* device);
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // "Title", "Author", "Creator", "Keywords" (text strings) and "CreationDate" of the "/STD"
    // section; nothing for a null pointer or no such section.
    void SetInfo(Zenfa::Document::MetaData* metadata);
    // Opens a page of that size in pixels; only when no page is open.
    void BeginPage(int32_t width, int32_t height);
    // "UserUnit" 72 / dpi for the open page when dpi > 0.01.
    void SetUserUnit(double dpi);
    // Places the image's top-left corner at x, y pixels from the page's top-left corner.
    void AddImage(const Zenfa::DataStorage::PixelPlane& image, int32_t x, int32_t y);
    // Writes the open page's objects; nothing when no page is open.
    void EndPage();
    // Ends an open page, then writes the information, the page tree, the cross-reference table and
    // the trailer; later calls write nothing.
    void Finish();

    // The text of a real: 6 significant digits, fixed notation for decimal exponents -4 to 5,
    // trailing zeros dropped, always with a full stop.
    static QByteArray RealText(double value);

private:
    void put(const QByteArray& bytes);
    void put(const char* text);
    uint32_t position() const;
    void WriteObject(int32_t number, const Object& object);
    void WriteValue(const Object& object);
    void WriteDictionary(const ObjectMap& map, bool newlineFirst);
    void WriteStream(StreamData& stream);
    uint32_t WriteImageSamples(const Zenfa::DataStorage::PixelPlane& image);
    void FlushPage();
    void WriteXref();
    void WriteXrefEntry(uint32_t offset, uint32_t generation, char type);
    void WriteTrailer();

    QIODevice* m_device;
    Object m_catalog;
    Object m_pages;
    Object m_info;
    std::map<int32_t, Object> m_pending;
    int m_indent = 0;
    char m_mark = '\n';
    std::map<int32_t, uint32_t> m_offsets;
    uint32_t m_imageCounter = 0;
    int32_t m_last = 2;
    std::optional<PageInfo> m_page;
};

} // namespace Zenfa::Document::FileFormat::PDF
