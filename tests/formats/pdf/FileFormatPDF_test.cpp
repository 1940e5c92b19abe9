/*
 * Exercises a PDF format handler through its public calls: recognising files, refusing to load
 * them, mapping colour models, data types and channel sets, reading a resolution from metadata,
 * and saving. A save runs from CreateSaveOptions, through setting the record's plane and device,
 * to Save; when that returns false, GetLastError holds the reason. Device failures come from a
 * small QIODevice that runs out of room. Tests that save or build widgets first make sure an
 * offscreen QApplication exists.
 */
#include "formats/pdf/FileFormatPDF.h"

#include "document/MetaData.h"
#include "formats/pdf/FileSaveOptionsPDF.h"
#include "panels/PanelRegistry.h"
#include "panels/SaveOptionsPDF.h"
#include "pixels/PixelPlane.h"

#include "support/QtApplication.h"

#include <QApplication>
#include <QBuffer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelPlane;

namespace {

void ensureApplication()
{
    vftest::offscreenApplication<QApplication>();
}

// Takes the first `room` bytes only.
class ShortDevice : public QIODevice {
public:
    explicit ShortDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 pos() const override { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // Once the room is used up this gives 0, so the caller sees a short count rather than -1.
        // With room 20, writes of 16 and 10 bytes return 16 and 4.
        const qint64 taken = std::min(size, m_room - m_written);
        m_written += taken;
        return taken;
    }

private:
    qint64 m_room;
    qint64 m_written = 0;
};

} // namespace

TEST(FileFormatPDF, RecognisesPdfFilesButNeverLoadsThem)
{
    ensureApplication();
    struct Case {
        QByteArray bytes;
        bool check;
        const char* loadError;
    };
    // The bare four bytes %PDF are refused, while the eight bytes %PDF-2.0 pass. LoadPlane fails
    // in every case, but its message tells a recognised file from a foreign one.
    const Case cases[] = {
        {"%PDF-1.4\n...", true, "Unsupported loading"},
        {"%PDF-2.0", true, "Unsupported loading"},
        {"%PDF", false, "Bad File Format"},
        {"GIF89a", false, "Bad File Format"},
    };
    for (const Case& c : cases) {
        FileFormatPDF format;
        QByteArray copy = c.bytes;
        QBuffer buffer(&copy);
        EXPECT_EQ(format.Check(&buffer), c.check) << c.bytes.toStdString();
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        // A second buffer keeps the load independent of the position and open state that Check
        // left on the first one.
        QBuffer again(&copy);
        EXPECT_FALSE(format.LoadPlane(&again, plane, profile, metadata, nullptr, nullptr));
        EXPECT_EQ(format.GetLastError().toStdString(), c.loadError);
    }
}

TEST(FileFormatPDF, SaveMappingsGiveGrayRgbOrCmykOfEightOrSixteenBits)
{
    FileFormatPDF format;
    EXPECT_EQ(format.GetSaveColorModel(1), 1);
    EXPECT_EQ(format.GetSaveColorModel(3), 3);
    EXPECT_EQ(format.GetSaveColorModel(4), 2);
    EXPECT_EQ(format.GetSaveDataType(-2), -2);
    // Type -3 stands for 32 bits a channel and falls to -1, 8 bits, whereas 16-bit data (-2) keeps
    // its depth.
    EXPECT_EQ(format.GetSaveDataType(-3), -1);
    EXPECT_EQ(format.GetSaveChannels(0x2002), 8194u);
    // The results are decimal: 8194 is 0x2002, gray with alpha unchanged; 480 is 0x1E0, CMYK with
    // the alpha bit 0x2000 removed; 8220 is 0x201C, so a set of another model becomes RGB with
    // alpha.
    EXPECT_EQ(format.GetSaveChannels(0x21E0), 480u);
    EXPECT_EQ(format.GetSaveChannels(0xE00), 8220u);
    EXPECT_EQ(format.GetCapabilities(), 2u);
    EXPECT_EQ(format.GetMaxDimension(), 0xFFFFFFFFu);
}

TEST(FileFormatPDF, ResolutionFromTheStandardSection)
{
    ensureApplication();
    struct Case {
        const char* name;
        QVariant x, unit;
        double dpi;
    };
    // Unit 3 counts pixels per centimetre, so 118.11 becomes 299.9994 dpi. An unknown unit leaves
    // the number as it is, but a missing unit discards it and gives 72.
    const Case cases[] = {
        {"centimetres", 118.11, 3, 118.11 * 2.54},
        {"inches", 300.0, 2, 300.0},
        {"other unit", 200.0, 7, 200.0},
        {"no unit", 300.0, QVariant(), 72.0},
    };
    for (const Case& c : cases) {
        Zenfa::Document::MetaData metadata;
        auto& section = metadata.GetSection("/STD");
        section->SetValue("xresolution", c.x);
        if (c.unit.isValid())
            section->SetValue("ResolutionUnit", c.unit);
        EXPECT_DOUBLE_EQ(FileFormatPDF::SaveResolution(&metadata), c.dpi) << c.name;
    }
    EXPECT_EQ(FileFormatPDF::SaveResolution(nullptr), 72.0);
}

TEST(FileFormatPDF, SaveReportsShortWrites)
{
    ensureApplication();
    FileFormatPDF format;
    // The same format object goes through three failures, from a device that takes nothing to one
    // that stops at byte 600, and must still save properly afterwards.
    for (qint64 room : {qint64(0), qint64(20), qint64(600)}) {
        FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(30, 30), 0, 0, QString());
        options->plane = PixelPlane(0x1C, -1, ISize(30, 30), nullptr);
        ShortDevice device(room);
        options->device = &device;
        EXPECT_FALSE(format.Save(options, nullptr)) << room;
        EXPECT_EQ(format.GetLastError().toStdString(), "Write error!") << room;
    }
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, ISize(30, 30), 0, 0, QString());
    options->plane = PixelPlane(0x1C, -1, ISize(30, 30), nullptr);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    EXPECT_TRUE(out.startsWith("%PDF-1.7\n"));
    EXPECT_TRUE(out.endsWith("%%EOF\n"));
}

TEST(FileFormatPDF, RecordsKeepLayersAndTheirWidgetIsPlain)
{
    ensureApplication();
    Zenfa::Document::RegisterPanels();
    FileFormatPDF format;
    struct Case {
        int type;
        uint16_t bits;
    };
    // The record reports the depth of the type it was given, so -3 shows 32 bits here although
    // GetSaveDataType would turn it into 8-bit data. Of the offered features 0x44 only 0x40 is
    // marked as used.
    for (const Case& c : {Case{-1, 8}, Case{-2, 16}, Case{-3, 32}}) {
        FileSaveOptionsPtr record = format.CreateSaveOptions(2, c.type, ISize(4, 4), 0x44, 0, QString());
        auto* pdf = dynamic_cast<FileSaveOptionsPDF*>(record.get());
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(pdf->usedFeatures, 0x40u);
        EXPECT_EQ(pdf->bitsPerChannel, c.bits);
        EXPECT_TRUE(record->widget.isNull());
    }
    FileSaveOptionsPtr record = format.CreateSaveOptionsWithWidget(2, -1, ISize(4, 4), 0x44, 0, QString());
    ASSERT_FALSE(record->widget.isNull());
    EXPECT_NE(qobject_cast<SaveOptionsPDF*>(record->widget.data()), nullptr);
    EXPECT_TRUE(record->widget->children().isEmpty());
    EXPECT_EQ(record->widget->layout(), nullptr);
    // Transparency is available but not kept: the panel settles the lost bit.
    EXPECT_EQ(record->lostFeatures & 0x02u, 0x02u);
}
