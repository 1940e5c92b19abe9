/*
 * Builds ZIP archives in memory, some sound and some with forged or damaged fields, writes them to
 * a temporary folder and runs ZipLibrary over them. The order is fixed: open finds the end record,
 * readDir builds the folder model and the catalogue, and then pictures come out by full entry name
 * or through the list model. Tests of bad input name the stage that has to refuse it. A
 * process-wide allocation hook, present under the address sanitizer, records the largest
 * allocation while a Watch lives. The last two tests read the texture archive and the translation
 * catalogues found relative to the worker program.
 */
#include "product/ZipLibrary.h"

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "product/cListModel.h"
#include "support/ChildProcess.h"
#include "support/ZipBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hook (its header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// Without the hooks Watch reports 0, so the allocation limits in the tests mean something in a
// sanitizer build alone.
#define VF_ALLOCATION_HOOKS 1
#endif

using namespace vftest;
using Zenfa::IRect;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

class ZipLibraryTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("TextureLibrary.zip"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // open and readDir on the archive; both must succeed.
    void load(ZipLibrary& library, const QByteArray& bytes)
    {
        // A failed ASSERT leaves this function but not the test that called it; the failure is
        // recorded and the caller runs on.
        ASSERT_TRUE(library.open(write(bytes)));
        ASSERT_TRUE(library.readDir());
    }

    QTemporaryDir dir;
};

// The pixels of the plane as the toolkit's 32-bit layout.
QImage planePixels(const PixelPlane& plane)
{
    QImage image(plane.width(), plane.height(), QImage::Format_ARGB32);
    // On a little-endian machine Format_ARGB32 lies in memory as blue, green, red, alpha, which is
    // the order bgra8 asks for; the row stride comes from the image.
    Zenfa::DataStorage::tGetData(plane, IRect(0, 0, plane.width(), plane.height()), image.bits(),
                                 unsigned(image.bytesPerLine()), PixelFormat::bgra8());
    return image;
}

// Built once and kept for the program's life, so tables may hold its address. The three pictures
// differ in size, so a mixed-up entry shows in width and height alone.
const QImage& pngPicture()
{
    static const QImage image = patternImage(37, 23, 1);
    return image;
}
const QImage& bmpPicture()
{
    static const QImage image = patternImage(19, 41, 2);
    return image;
}
const QImage& jpegPicture()
{
    static const QImage image = patternImage(64, 48, 3);
    return image;
}

// The layout of the example in the archive's description, with a nested folder, a text file, a
// stored and a deflated entry of each kind, and a name that ends in a slash without being a folder.
std::vector<ZipItem> animalsArchive()
{
    // The order matters to the checks: the folder items receive records 0, 1 and 2 in the order
    // Animals, Animals/Cats, Plain, and the ten items give the entry count. An 8 as the last
    // argument of fileItem deflates the entry, otherwise it is stored.
    return {
        folderItem("Animals/"),
        fileItem("Animals/1.jpg", encodeImage(jpegPicture(), "jpg", 95)),
        fileItem("Animals/readme.txt", "not a picture", 8),
        fileItem("Animals/2.JPEG", encodeImage(jpegPicture(), "jpg", 80), 8),
        fileItem("Animals/Dogs/", QByteArray()),
        folderItem("Animals/Cats/"),
        fileItem("Animals/Cats/1.png", encodeImage(pngPicture(), "png"), 8),
        folderItem("Plain/"),
        fileItem("Plain/a.bmp", encodeImage(bmpPicture(), "bmp"), 8),
        fileItem("Plain/b.png", encodeImage(pngPicture(), "png")),
    };
}

// The largest single allocation while a Watch is alive (under the sanitizers, which offer the
// hook; elsewhere it reads 0).
std::atomic<size_t> largestAllocation{0};
std::atomic<bool> watching{false};

#ifdef VF_ALLOCATION_HOOKS
// Runs inside the allocations of the whole process, from whichever thread, so it must not allocate
// itself: that would call it again. Atomics suffice.
void onMalloc(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    // Keeps a maximum without a lock. A failed exchange reloads seen: with seen 100 and size 300,
    // if another thread stores 500 first, seen becomes 500 and the loop ends without lowering it.
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void onFree(const volatile void*) {}
#endif

// The maximum and the switch are global, so use one Watch at a time: a second would reset the
// first's value, and its end would stop the recording.
struct Watch {
    Watch()
    {
#ifdef VF_ALLOCATION_HOOKS
        // The static makes the installation happen once per process, at the first Watch; the comma
        // expression discards the installer's result and yields true.
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(onMalloc, onFree), true);
        (void)installed;
#endif
        largestAllocation = 0;
        watching = true;
    }
    ~Watch()
    {
        watching = false;
    }
    size_t largest() const
    {
        return largestAllocation.load();
    }
};

// The record is the folder's index in the catalogue. An index without this role gives 0, the same
// as the first folder, so check validity first.
int recordOf(const QModelIndex& folder)
{
    return folder.data(ZipLibrary::RecordRole).toInt();
}

TEST_F(ZipLibraryTest, BuildsFolderTreeAndCatalogueFromTheDirectory)
{
    ZipLibrary library;
    load(library, buildZip(animalsArchive()));
    EXPECT_EQ(library.entryCount, 10);
    EXPECT_EQ(library.baseOffset, 0);

    QStandardItemModel& model = *library.folderModel;
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.sortRole(), ZipLibrary::NameRole);
    const QModelIndex animals = model.index(0, 0);
    EXPECT_EQ(animals.data(Qt::DisplayRole).toString(), "Animals");
    EXPECT_EQ(animals.data(Qt::StatusTipRole).toString(), "Animals/");
    EXPECT_EQ(animals.data(ZipLibrary::NameRole).toString(), "Animals");
    EXPECT_EQ(animals.data(Qt::SizeHintRole).toSize(), QSize(0, 18));
    EXPECT_EQ(recordOf(animals), 0);
    ASSERT_EQ(model.rowCount(animals), 1);
    const QModelIndex cats = model.index(0, 0, animals);
    EXPECT_EQ(cats.data(Qt::StatusTipRole).toString(), "Animals/Cats/");
    EXPECT_EQ(recordOf(cats), 1);
    // Records follow the archive's order, not the tree's rows: Plain is root row 1 but record 2,
    // because Animals/Cats took 1.
    EXPECT_EQ(recordOf(model.index(1, 0)), 2);

    ASSERT_EQ(library.catalogue.size(), 3u);
    // Text file and the slash-ended name without the folder attribute are skipped.
    ASSERT_EQ(library.catalogue[0].size(), 2u);
    // Kind 1 is PNG, 2 BMP and 3 JPEG; .JPEG counts like .jpg.
    EXPECT_EQ(library.catalogue[0][0]->kind, 3);
    EXPECT_EQ(library.catalogue[0][1]->kind, 3);
    ASSERT_EQ(library.catalogue[1].size(), 1u);
    EXPECT_EQ(library.catalogue[1][0]->kind, 1);
    ASSERT_EQ(library.catalogue[2].size(), 2u);
    EXPECT_EQ(library.catalogue[2][0]->kind, 2);
    EXPECT_EQ(library.catalogue[2][1]->kind, 1);
}

TEST_F(ZipLibraryTest, LoadsStoredAndDeflatedEntriesOfEveryKind)
{
    ZipLibrary library;
    load(library, buildZip(animalsArchive()));

    struct Case {
        const char* path;
        const QImage* picture;
        bool exact;
    };
    const Case cases[] = {
        {"Animals/Cats/1.png", &pngPicture(), true}, // deflated PNG
        {"Plain/b.png", &pngPicture(), true},        // stored PNG
        {"Plain/a.bmp", &bmpPicture(), true},        // deflated BMP
        {"Animals/1.jpg", &jpegPicture(), false},    // stored JPEG
        {"Animals/2.JPEG", &jpegPicture(), false},   // deflated JPEG
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PixelPlane plane;
        ASSERT_TRUE(library.loadImage(QString::fromLatin1(c.path), plane));
        ASSERT_EQ(plane.width(), c.picture->width());
        ASSERT_EQ(plane.height(), c.picture->height());
        EXPECT_TRUE(plane.hasChannel(2) && plane.hasChannel(3) && plane.hasChannel(4) &&
                    plane.hasChannel(13));
        const QImage got = planePixels(plane);
        const QImage want = c.picture->convertToFormat(QImage::Format_ARGB32);
        if (c.exact) {
            EXPECT_EQ(got, want);
        } else {
            // JPEG is lossy: compare the mean error.
            double error = 0;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x)
                    error += std::abs(qGreen(got.pixel(x, y)) - qGreen(want.pixel(x, y)));
            // For the 64 x 48 picture this allows a sum of differences below 3072 * 12 = 36864.
            EXPECT_LT(error / (want.width() * want.height()), 12.0);
        }
    }
}

TEST_F(ZipLibraryTest, LooksUpNamesExactlyAndCaseSensitively)
{
    ZipLibrary library;
    load(library, buildZip(animalsArchive()));
    PixelPlane plane;
    for (const char* path : {"animals/1.jpg", "Animals/1.JPG", "Animals/3.jpg", "Animals/readme.txt", "",
                             "1.jpg", "Animals/", "Animals/Cats"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(library.loadImage(QString::fromLatin1(path), plane));
    }
    // One plane served all the failed loads and is still empty, so a refused load leaves its size
    // alone.
    EXPECT_EQ(plane.width(), 0);

    EXPECT_EQ(library.findFolder("Animals/Cats"),
              library.folderModel->index(0, 0, library.folderModel->index(0, 0)));
    // Slashes at either end are ignored, whereas an empty path is no folder.
    EXPECT_EQ(library.findFolder("/Plain/"), library.folderModel->index(1, 0));
    EXPECT_FALSE(library.findFolder("").isValid());
    EXPECT_FALSE(library.findFolder("Nothing").isValid());
    EXPECT_EQ(library.findEntryFolder("Animals/Cats/1.png"), library.findFolder("Animals/Cats"));
    EXPECT_FALSE(library.findEntryFolder("1.png").isValid());

    const QModelIndex plain = library.findFolder("Plain");
    // findEntry also points the list model at the folder, which is why the rows below can be
    // counted without a setFolder call. Row 1 is the folder's second picture in the archive's
    // order.
    const QModelIndex entry = library.findEntry(plain, "Plain/b.png");
    ASSERT_TRUE(entry.isValid());
    EXPECT_EQ(entry.row(), 1);
    EXPECT_EQ(entry.model(), library.listModel);
    EXPECT_EQ(library.listModel->rowCount(), 2);
    EXPECT_FALSE(library.findEntry(plain, "Plain/B.png").isValid());
    EXPECT_FALSE(library.findEntry(plain, "").isValid());
    EXPECT_FALSE(library.findEntry(QModelIndex(), "Plain/b.png").isValid());
}

TEST_F(ZipLibraryTest, ListModelServesNamesThumbnailsAndImages)
{
    const QImage wide = patternImage(300, 150, 4);
    ZipLibrary library;
    load(library,
         buildZip({folderItem("Stone/"), fileItem("Stone/wide.png", encodeImage(wide, "png"), 8),
                   fileItem("Stone/small.bmp", encodeImage(bmpPicture(), "bmp")), folderItem("Empty/")}));
    Zenfa::ZipViewer::cListModel& list = *library.listModel;

    // Before a folder is set the model is empty; index(0) is then invalid and data has to cope
    // with it.
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isValid());

    bool changed = false;
    const QModelIndex stone = library.findFolder("Stone");
    ASSERT_TRUE(list.setFolder(stone, &changed));
    EXPECT_TRUE(changed);
    // The same folder again succeeds but reports no change; an invalid folder is refused and the
    // two rows of Stone stay.
    ASSERT_TRUE(list.setFolder(stone, &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(list.setFolder(QModelIndex(), &changed));
    ASSERT_EQ(list.rowCount(), 2);

    EXPECT_EQ(list.data(list.index(0), Zenfa::ZipViewer::cListModel::NameRole).toString(), "Stone/wide.png");
    const QImage thumbnail = list.data(list.index(0), Qt::DecorationRole).value<QImage>();
    // Thumbnails fit into 100 pixels with the proportions kept: 300 x 150 shrinks by 3 to 100 x
    // 50. The 19 x 41 picture already fits and is not enlarged.
    EXPECT_EQ(thumbnail.size(), QSize(100, 50));
    const QImage small = list.data(list.index(1), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(small.size(), bmpPicture().size());
    const QImage full = list.data(list.index(0), Zenfa::ZipViewer::cListModel::ImageRole).value<QImage>();
    EXPECT_EQ(full.convertToFormat(QImage::Format_RGB32), wide);
    EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(list.data(list.index(2), Qt::DecorationRole).isValid());

    EXPECT_EQ(list.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Column 3");
    EXPECT_EQ(list.headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), "Row 3");
    EXPECT_FALSE(list.headerData(3, Qt::Horizontal, Qt::ToolTipRole).isValid());

    ASSERT_TRUE(list.setFolder(library.findFolder("Empty"), &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(list.rowCount(), 0);

    // Neither output asked for.
    EXPECT_FALSE(list.loadEntry(library.catalogue[0][0]->offset, 1, false, nullptr, nullptr));
}

TEST_F(ZipLibraryTest, PrependedBytesAreAbsorbedByTheBaseOffset)
{
    ZipOptions options;
    options.prefix = QByteArray(1234, 'x');
    ZipLibrary library;
    load(library, buildZip(animalsArchive(), options));
    // The offsets in the archive do not count the 1234 bytes in front, so the first entry,
    // recorded at 0, really starts at 1234; the base offset makes up the difference.
    EXPECT_EQ(library.baseOffset, 1234);
    PixelPlane plane;
    EXPECT_TRUE(library.loadImage("Animals/Cats/1.png", plane));
    EXPECT_EQ(planePixels(plane), pngPicture().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ZipLibraryTest, EndRecordIsFoundBehindAnyCommentUpToTheLongest)
{
    // 32767 is the longest comment the search covers; 32768 is one too many, although the ZIP
    // format itself allows 65535.
    for (int length : {0, 1, 32767}) {
        SCOPED_TRACE(length);
        ZipOptions options;
        options.comment = QByteArray(length, 'c');
        ZipLibrary library;
        load(library, buildZip(animalsArchive(), options));
        PixelPlane plane;
        EXPECT_TRUE(library.loadImage("Plain/a.bmp", plane));
    }
    ZipOptions options;
    options.comment = QByteArray(32768, 'c');
    ZipLibrary library;
    EXPECT_FALSE(library.open(write(buildZip(animalsArchive(), options))));
}

TEST_F(ZipLibraryTest, EndSignatureNearestTheEndWins)
{
    // A comment that ends in a second end record naming one entry fewer.
    QByteArray forged;
    const QByteArray real = buildZip(animalsArchive());
    // The end record without a comment is 22 bytes. Bytes 8 and 10 are the low bytes of the two
    // entry counts, 10 here and lowered to 9; bytes 20 and 21 are the comment length.
    forged.append(real.right(22));
    forged[10] = 9;
    forged[8] = 9;
    forged[20] = 0;
    forged[21] = 0;
    ZipOptions options;
    options.comment = QByteArray(40, 'c') + forged;
    ZipLibrary library;
    ASSERT_TRUE(library.open(write(buildZip(animalsArchive(), options))));
    EXPECT_EQ(library.entryCount, 9);
}

TEST_F(ZipLibraryTest, NoEntriesGiveAnEmptyTree)
{
    ZipLibrary library;
    load(library, buildZip({}, ZipOptions{QByteArray(), QByteArray("padding"), {}, {}, {}}));
    EXPECT_EQ(library.entryCount, 0);
    EXPECT_EQ(library.folderModel->rowCount(), 0);
    EXPECT_TRUE(library.catalogue.empty());
    PixelPlane plane;
    EXPECT_FALSE(library.loadImage("Any/x.png", plane));
}

// Faults in one entry fail that entry's load and nothing else.
TEST_F(ZipLibraryTest, DamagedEntriesFailTheirLoad)
{
    const QByteArray png = encodeImage(pngPicture(), "png");
    struct Case {
        const char* what;
        // Edits the item before buildZip writes it. Fields with local in their name change what
        // the entry's own header claims, not the data.
        std::function<void(ZipItem&)> damage;
        bool loads;
    };
    // The last two rows spoil the picture before it is packed, so the ZIP fields agree with the
    // data and it falls to the picture decoding to refuse it.
    const std::vector<Case> cases = {
        {"intact, deflated", [](ZipItem& i) { i.method = 8; }, true},
        {"wrong CRC, deflated", [](ZipItem& i) { i.method = 8, i.localCrc = 0x12345678; }, false},
        {"wrong CRC, stored (not checked)", [](ZipItem& i) { i.localCrc = 0x12345678; }, true},
        {"sizes only in a data descriptor",
         [](ZipItem& i) { i.method = 8, i.flags = 8, i.localPackedSize = 0, i.localUnpackedSize = 0; },
         false},
        {"encrypted", [](ZipItem& i) { i.flags = 1; }, false},
        {"method 12", [](ZipItem& i) { i.method = 12; }, false},
        {"stored sizes differ", [](ZipItem& i) { i.localUnpackedSize = uint32_t(i.data.size() + 1); }, false},
        {"output shorter than claimed",
         [](ZipItem& i) { i.method = 8, i.localUnpackedSize = uint32_t(i.data.size() + 10); }, false},
        {"deflate stream cut short", [](ZipItem& i) { i.method = 8, i.truncatePacked = 40; }, false},
        {"not a picture", [](ZipItem& i) { i.data = QByteArray(500, 'z'); }, false},
        {"picture cut short", [](ZipItem& i) { i.data.truncate(i.data.size() / 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipItem item = fileItem("Wood/oak.png", png);
        c.damage(item);
        ZipLibrary library;
        // The sound entry comes after the damaged one, so it also shows that the damage does not
        // upset what follows.
        load(library, buildZip({folderItem("Wood/"), item, fileItem("Wood/ash.png", png)}));
        PixelPlane plane;
        EXPECT_EQ(library.loadImage("Wood/oak.png", plane), c.loads);
        EXPECT_TRUE(library.loadImage("Wood/ash.png", plane));
    }
}

// Every size and offset the archive gives is checked against the file before anything is
// allocated or inflated: forged ones fail the load and never read outside the file or allocate
// what the sizes claim.
TEST_F(ZipLibraryTest, HostileArchivesFailTheLoad)
{
    const QByteArray png = encodeImage(pngPicture(), "png");
    // The first stage that has to refuse the archive; the stages before it must succeed, so a
    // check that moves to another stage shows up.
    enum Stage { Open, ReadDir, Load };
    struct Case {
        const char* what;
        std::function<QByteArray()> archive;
        Stage fails;
    };
    // One folder and one deflated entry, with the damage done to the entry. The last three
    // ZipOptions fields forge the record count, the directory size and the directory offset; left
    // empty they forge nothing.
    auto one = [&](std::function<void(ZipItem&)> damage, ZipOptions options = {}) {
        ZipItem item = fileItem("Metal/steel.png", png, 8);
        damage(item);
        return buildZip({folderItem("Metal/"), item}, options);
    };
    // Deflate gives at most about 1032 bytes per packed byte, so the 200 MiB claimed in one row
    // for a packed 37 x 23 picture can be refused without inflating anything.
    const std::vector<Case> cases = {
        {"shorter than an end record", [] { return QByteArray(22, 'P'); }, Open},
        {"no end record", [] { return QByteArray(5000, 'P'); }, Open},
        {"directory larger than the file",
         [&] {
             return one([](ZipItem&) {}, ZipOptions{{}, {}, {}, 0xFFFFFFF0u, {}});
         },
         Open},
        {"directory larger than the cap",
         [&] {
             return one([](ZipItem&) {}, ZipOptions{{}, {}, {}, 0x7FFFFFFFu, 0});
         },
         Open},
        {"more records than the directory holds",
         [&] {
             // The directory holds two records, the folder and the file; a third would be read
             // past its end.
             return one([](ZipItem&) {}, ZipOptions{{}, {}, 3, {}, {}});
         },
         ReadDir},
        {"record count far beyond the directory",
         [&] {
             return one([](ZipItem&) {}, ZipOptions{{}, {}, 0xFFFF, {}, {}});
         },
         ReadDir},
        {"name running past the directory",
         [&] { return one([](ZipItem& i) { i.centralNameLength = 0xFFFF; }); }, ReadDir},
        {"local header past the end of the file",
         [&] { return one([](ZipItem& i) { i.centralOffset = 0xFFFFFFF0u; }); }, ReadDir},
        {"local header before the start of the file",
         [&] {
             // The base offset is the directory's real position less the recorded one, so this
             // value puts it far below zero and the headers land in front of the file.
             return one([](ZipItem&) {}, ZipOptions{{}, {}, {}, {}, 0x7FFFFFFFu});
         },
         ReadDir},
        {"name without any part",
         [&] {
             return buildZip({folderItem("Metal/"), fileItem("/", png)});
         },
         ReadDir},
        {"local name past the end of the file",
         [&] { return one([](ZipItem& i) { i.localNameLength = 0xFFFF; }); }, Load},
        {"stored size beyond the file",
         [&] {
             // Both sizes are forged alike, as unequal sizes of a stored entry are refused for
             // that reason alone.
             return one(
                 [](ZipItem& i) { i.method = 0, i.localPackedSize = i.localUnpackedSize = 0x7FFFFFF0u; });
         },
         Load},
        {"packed size beyond the file",
         [&] { return one([](ZipItem& i) { i.localPackedSize = 0xFFFFFFFFu; }); }, Load},
        {"unpacked size beyond the cap",
         [&] { return one([](ZipItem& i) { i.localUnpackedSize = 0xFFFFFFFFu; }); }, Load},
        {"unpacked size beyond what deflate can give",
         [&] { return one([](ZipItem& i) { i.localUnpackedSize = 200u << 20; }); }, Load},
        {"stored entry smaller than its header claims",
         [&] { return one([](ZipItem& i) { i.method = 0, i.truncatePacked = 10; }); }, Load},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive is built and written before the Watch begins, so the test's own buffers do
        // not count.
        const QString path = write(c.archive());
        Watch watch;
        ZipLibrary library;
        const bool opened = library.open(path);
        EXPECT_EQ(opened, c.fails != Open);
        if (!opened)
            continue;
        const bool read = library.readDir();
        EXPECT_EQ(read, c.fails != ReadDir);
        if (!read)
            continue;
        PixelPlane plane;
        EXPECT_FALSE(library.loadImage("Metal/steel.png", plane));
        EXPECT_EQ(plane.width(), 0);
        // Nothing near what the forged sizes claim was allocated.
        EXPECT_LT(watch.largest(), size_t(1) << 20);
    }
}

TEST_F(ZipLibraryTest, PictureClaimingAHugeSizeIsRefusedBeforeDecoding)
{
    // A PNG whose header claims 100000 x 100000 pixels, with a valid header checksum.
    QByteArray png = encodeImage(pngPicture(), "png");
    // PNG numbers are big-endian: 100000 is 0x000186A0 and is written as 00 01 86 A0.
    auto put32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            png[at + k] = char(v >> (24 - 8 * k));
    };
    // After the 8 signature bytes and the 4 length bytes, the IHDR type begins at 12, the width at
    // 16, the height at 20 and the checksum at 29.
    put32(16, 100000);
    put32(20, 100000);
    // Has to come last: the checksum covers the type and the 13 data bytes, 17 in all, new sizes
    // included. With a wrong one the picture could be refused for that instead.
    put32(29, crc32Of(png.mid(12, 17)));
    ZipLibrary library;
    load(library, buildZip({folderItem("Leather/"), fileItem("Leather/calf.png", png, 8)}));
    PixelPlane plane;
    Watch watch;
    EXPECT_FALSE(library.loadImage("Leather/calf.png", plane));
    EXPECT_LT(watch.largest(), size_t(1) << 20);
    // The thumbnail road has to refuse the picture as well, giving an invalid value rather than an
    // image.
    library.listModel->setFolder(library.findFolder("Leather"));
    EXPECT_FALSE(library.listModel->data(library.listModel->index(0), Qt::DecorationRole).isValid());
}

TEST_F(ZipLibraryTest, EntriesOutsideEveryKnownFolderAreNotListed)
{
    const QByteArray png = encodeImage(pngPicture(), "png");
    // Before any folder exists (no record to file it in), at the root, and before its own
    // folder's entry.
    ZipLibrary library;
    // Silk comes before any folder, root.png and loose.png have no folder part, and Fabrics/
    // becomes record 0, which takes wool alone.
    load(library,
         buildZip({fileItem("Fabrics/silk.png", png), fileItem("root.png", png), folderItem("Fabrics/"),
                   fileItem("loose.png", png), fileItem("Fabrics/wool.png", png)}));
    ASSERT_EQ(library.catalogue.size(), 1u);
    ASSERT_EQ(library.catalogue[0].size(), 1u);
    PixelPlane plane;
    EXPECT_FALSE(library.loadImage("Fabrics/silk.png", plane));
    EXPECT_FALSE(library.loadImage("root.png", plane));
    EXPECT_TRUE(library.loadImage("Fabrics/wool.png", plane));

    // A subfolder before its parent lands at the root; its files still find it.
    ZipLibrary nested;
    // Wood/Oak/ finds no Wood yet and becomes a root row, then Wood/ a second one. The file is
    // matched by its folder's full path, so the place in the tree does not matter.
    load(nested, buildZip({folderItem("Wood/Oak/"), folderItem("Wood/"), fileItem("Wood/Oak/a.png", png)}));
    ASSERT_EQ(nested.folderModel->rowCount(), 2);
    EXPECT_TRUE(nested.loadImage("Wood/Oak/a.png", plane));
}

TEST_F(ZipLibraryTest, ReopeningAndClosingReleaseEverything)
{
    ZipLibrary library;
    load(library, buildZip(animalsArchive()));
    ASSERT_TRUE(library.readDir()); // again: the models are rebuilt
    PixelPlane plane;
    EXPECT_TRUE(library.loadImage("Plain/b.png", plane));
    // After close the library must refuse requests rather than use the old models; the null
    // pointers and the zero count mark that state.
    library.close();
    EXPECT_EQ(library.file, nullptr);
    EXPECT_EQ(library.folderModel, nullptr);
    EXPECT_EQ(library.entryCount, 0);
    EXPECT_FALSE(library.readDir());
    EXPECT_FALSE(library.loadImage("Plain/b.png", plane));

    // A failed open leaves the library closed, and the same object can then open another archive.
    EXPECT_FALSE(library.open(dir.filePath("missing.zip")));
    EXPECT_FALSE(library.readDir());
    load(library, buildZip(animalsArchive()));
    EXPECT_TRUE(library.loadImage("Plain/b.png", plane));
}

// Mean absolute difference of the green samples of two columns (or rows).
double lineDifference(const QImage& image, bool columns, int a, int b)
{
    const int length = columns ? image.height() : image.width();
    double sum = 0;
    for (int k = 0; k < length; ++k) {
        const QRgb p = columns ? image.pixel(a, k) : image.pixel(k, a);
        const QRgb q = columns ? image.pixel(b, k) : image.pixel(k, b);
        sum += std::abs(qGreen(p) - qGreen(q));
    }
    return sum / length;
}

// The archive the build generates, beside the worker as the installed-data location sees it.
TEST(TextureLibrary, BuiltInArchiveHoldsSeamlessTexturesInFolders)
{
    const QString path = QFileInfo(QString::fromStdString(vftest::workerPath())).absolutePath() +
                         QStringLiteral("/../share/vestiform/TextureLibrary.zip");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " (built by the texture-library target)";
    ZipLibrary library;
    ASSERT_TRUE(library.open(path));
    ASSERT_TRUE(library.readDir());

    QStandardItemModel& folders = *library.folderModel;
    EXPECT_GE(folders.rowCount(), 5);
    int total = 0;
    for (int row = 0; row < folders.rowCount(); ++row) {
        const QModelIndex folder = folders.index(row, 0);
        const QString name = folder.data(ZipLibrary::NameRole).toString();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(library.listModel->setFolder(folder));
        const int count = library.listModel->rowCount();
        EXPECT_GE(count, 4);
        for (int entry = 0; entry < count; ++entry) {
            const QString entryName =
                library.listModel
                    ->data(library.listModel->index(entry), Zenfa::ZipViewer::cListModel::NameRole)
                    .toString();
            SCOPED_TRACE(entryName.toStdString());
            EXPECT_TRUE(entryName.startsWith(name + QLatin1Char('/')));
            PixelPlane plane;
            ASSERT_TRUE(library.loadImage(entryName, plane));
            ASSERT_GE(plane.width(), 64);
            ASSERT_GE(plane.height(), 64);
            // Seamless: across the wrap-around edge the picture changes no more than it does
            // somewhere between neighbouring lines inside it (weaves have steps at every thread).
            const QImage image = planePixels(plane);
            for (bool columns : {true, false}) {
                // For a width of 64, last is 63: the loop compares the pairs 0-1 to 62-63, and the
                // pair 63-0 is the seam where two tiles meet.
                const int last = (columns ? image.width() : image.height()) - 1;
                double inside = 0;
                for (int k = 0; k < last; ++k)
                    inside = std::max(inside, lineDifference(image, columns, k, k + 1));
                // The margin is a tenth plus 2: with an inside maximum of 20 the seam may differ
                // by 24. The fixed part keeps nearly flat textures from failing on tiny steps.
                EXPECT_LE(lineDifference(image, columns, last, 0), 1.1 * inside + 2.0)
                    << (columns ? "columns" : "rows");
            }
            ++total;
        }
    }
    // Five folders of four pictures would give 20, so this asks for more than the two limits above
    // together.
    EXPECT_GE(total, 30);
}

// A folder the archive gains needs its name in the catalogues, or it shows in English among
// translated texts.
TEST(TextureLibrary, EveryBuiltInFolderIsNamedInEveryLanguage)
{
    const QString bin = QFileInfo(QString::fromStdString(vftest::workerPath())).absolutePath();
    ZipLibrary library;
    ASSERT_TRUE(library.open(bin + QStringLiteral("/../share/vestiform/TextureLibrary.zip")));
    ASSERT_TRUE(library.readDir());
    for (const char* language : {"de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(language);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(bin + QStringLiteral("/../translations/vestiform_") +
                                   QLatin1String(language) + QStringLiteral(".qm")));
        for (int row = 0; row < library.folderModel->rowCount(); ++row) {
            const QString name = library.folderModel->index(row, 0).data(ZipLibrary::NameRole).toString();
            // translate returns an empty string when the catalogue has no entry for the text, so
            // an unnamed folder shows up here. The context has to be ZipLibrary, under which the
            // names are filed.
            EXPECT_FALSE(catalogue.translate("ZipLibrary", name.toUtf8().constData()).isEmpty())
                << name.toStdString();
        }
    }
}

} // namespace
