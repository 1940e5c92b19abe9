/*
 * Puts Qt devices over the zip library, so that code written for QIODevice can stream archive
 * entries. For reading, OdiZipArchive hands out a FileInZip that works through the archive's
 * handle, so the archive must outlive it. That handle has a single current entry, which is why
 * OpenEntry refuses a second live device. For writing, NewFileInZip adds an entry to a zip handle
 * that its creator opens and closes.
 */
#include "formats/odi/OdiZip.h"

#include <unzip.h>
#include <zip.h>

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace Zenfa::Document::FileFormat {

OdiZipArchive::OdiZipArchive(const QByteArray& path) : m_handle(unzOpen(path.constData()))
{
    if (!m_handle)
        throw std::runtime_error("Not open zip file!");
}

OdiZipArchive::~OdiZipArchive()
{
    unzClose(m_handle);
}

std::shared_ptr<FileInZip> OdiZipArchive::OpenEntry(const QByteArray& name)
{
    // The weak pointer only watches the device: closing it is not enough, the caller must release
    // it before another entry can be opened.
    if (!m_entry.expired())
        return {};
    auto entry = std::make_shared<FileInZip>(this, name);
    if (!entry->open(QIODevice::ReadOnly))
        return {};
    m_entry = entry;
    return entry;
}

FileInZip::FileInZip(OdiZipArchive* archive, const QByteArray& name) : m_archive(archive), m_name(name) {}

FileInZip::~FileInZip()
{
    if (isOpen())
        close();
}

bool FileInZip::open(OpenMode mode)
{
    if (!QIODevice::open(mode | QIODevice::Unbuffered))
        return false;
    unzFile handle = m_archive->Handle();
    unz_file_info info{};
    if (unzLocateFile(handle, m_name.constData(), 0) != UNZ_OK || unzOpenCurrentFile(handle) != UNZ_OK) {
        QIODevice::close();
        return false;
    }
    // Set before the info is asked for, so that close() also closes the entry if that call fails.
    m_entryOpen = true;
    if (unzGetCurrentFileInfo(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        close();
        return false;
    }
    m_size = info.uncompressed_size;
    return true;
}

void FileInZip::close()
{
    if (m_entryOpen)
        unzCloseCurrentFile(m_archive->Handle());
    m_entryOpen = false;
    m_ended = false;
    m_size = 0;
    QIODevice::close();
}

qint64 FileInZip::size() const
{
    return isOpen() ? qint64(m_size) : 0;
}

bool FileInZip::seek(qint64 p)
{
    if (!isOpen() || p < 0 || uint64_t(p) >= m_size)
        return false;
    // Inflating runs forwards only, so going back means starting over: from 9000 to 5000 the entry
    // is reopened, then 4096 and 904 bytes are read and dropped.
    if (pos() > p) {
        unzFile handle = m_archive->Handle();
        unzCloseCurrentFile(handle);
        m_entryOpen = unzOpenCurrentFile(handle) == UNZ_OK;
        m_ended = false;
        // The base class version only resets the position, to match the reopened entry.
        QIODevice::seek(0);
        if (!m_entryOpen)
            return false;
    }
    char skipped[4096];
    while (pos() < p) {
        const qint64 got = read(skipped, std::min<qint64>(qint64(sizeof skipped), p - pos()));
        if (got <= 0)
            break;
    }
    return true;
}

qint64 FileInZip::readData(char* data, qint64 maxSize)
{
    if (!m_entryOpen)
        return -1;
    if (maxSize <= 0)
        return 0;
    // The library takes an unsigned length and returns an int; 1 GiB fits both. A caller may thus
    // get less than it asked for.
    const unsigned chunk = unsigned(std::min<qint64>(maxSize, 1 << 30));
    const int got = unzReadCurrentFile(m_archive->Handle(), data, chunk);
    if (got > 0)
        return got;
    // The unzip library's error codes are negative numbers of its own; a device answers -1.
    m_ended = true;
    return got < 0 ? -1 : 0;
}

bool FileInZip::atEnd() const
{
    return m_ended || QIODevice::atEnd();
}

NewFileInZip::NewFileInZip(void* zipHandle, int level, const QByteArray& name)
    : m_zip(zipHandle), m_level(level), m_name(name)
{
}

NewFileInZip::~NewFileInZip()
{
    if (isOpen())
        close();
}

bool NewFileInZip::open(OpenMode mode)
{
    if (!QIODevice::open(mode))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(now.time().second());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_mday = uInt(now.date().day());
    // Qt counts months from 1, the zip library from 0: March is 3 there and 2 here.
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_year = uInt(now.date().year());
    const int method = m_level != 0 ? Z_DEFLATED : 0;
    if (zipOpenNewFileInZip(m_zip, m_name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                            m_level) != ZIP_OK) {
        QIODevice::close();
        return false;
    }
    m_entryOpen = true;
    return true;
}

void NewFileInZip::close()
{
    if (m_entryOpen)
        zipCloseFileInZip(m_zip);
    m_entryOpen = false;
    QIODevice::close();
}

qint64 NewFileInZip::writeData(const char* data, qint64 size)
{
    if (!m_entryOpen || size < 0)
        return -1;
    // The library's length is unsigned, so large writes are split: 2.5 GiB goes out as 1, 1 and
    // 0.5 GiB.
    for (qint64 done = 0; done < size;) {
        const unsigned chunk = unsigned(std::min<qint64>(size - done, qint64(1) << 30));
        if (zipWriteInFileInZip(m_zip, data + done, chunk) != ZIP_OK)
            return -1;
        done += chunk;
    }
    return size;
}

} // namespace Zenfa::Document::FileFormat
