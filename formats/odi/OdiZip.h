#pragma once
// The zip side of ODI files: an archive opened for reading by path, a read-only device over one
// of its entries, and a write-only device that writes one new entry of an archive being made.
// The archive allows one entry device at a time.

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <memory>

namespace Zenfa::Document::FileFormat {

class FileInZip;

class OdiZipArchive {
public:
    // Throws std::runtime_error "Not open zip file!" when the archive cannot be opened.
    explicit OdiZipArchive(const QByteArray& path);
    ~OdiZipArchive();
    OdiZipArchive(const OdiZipArchive&) = delete;
    OdiZipArchive& operator=(const OdiZipArchive&) = delete;

    // The entry opened for reading, or null when it cannot be opened or another entry device of
    // this archive is still alive.
    std::shared_ptr<FileInZip> OpenEntry(const QByteArray& name);

    void* Handle() const { return m_handle; }

private:
    void* m_handle;
    std::weak_ptr<FileInZip> m_entry;
};

// One entry, read through the archive; random access by reading the entry again from its start
// when a seek goes back.
class FileInZip : public QIODevice {
public:
    FileInZip(OdiZipArchive* archive, const QByteArray& name);
    ~FileInZip() override;

    // Opens the device (unbuffered), finds the entry (case rule 0) and opens it.
    bool open(OpenMode mode) override;
    void close() override;
    // The entry's uncompressed size while open, else 0.
    qint64 size() const override;
    // False at or beyond the size; otherwise reads on to p, restarting the entry first when p lies
    // behind the current position.
    bool seek(qint64 p) override;
    // Also true once the entry's data has ended or failed before its recorded size: a damaged or
    // forged entry would otherwise keep a reader waiting for bytes that never come.
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    OdiZipArchive* m_archive;
    QByteArray m_name;
    uint64_t m_size = 0;
    bool m_entryOpen = false;
    bool m_ended = false;
};

// One new entry of an archive opened with zipOpen: level 0 stores it, any other level deflates it
// at that level. The entry carries the local date and time of its opening.
class NewFileInZip : public QIODevice {
public:
    NewFileInZip(void* zipHandle, int level, const QByteArray& name);
    ~NewFileInZip() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void* m_zip;
    int m_level;
    QByteArray m_name;
    bool m_entryOpen = false;
};

} // namespace Zenfa::Document::FileFormat
