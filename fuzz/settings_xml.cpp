// XML bytes into the settings-file reader: whatever the bytes, loading must end without a crash,
// a hang or unbounded memory, and must not write the file back.

#include "frame/SettingsXML.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One in-memory file for the whole run, reached by its /proc path, so that the reader sees a
// real file without the fuzzer touching the disk.
int memoryFile()
{
    static const int fd = memfd_create("settings_xml", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memoryFile();
    if (ftruncate(fd, 0) != 0)
        abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            abort();
        done += size_t(n);
    }
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    Zenfa::SettingsXML settings(path, true);
    // Every value read must also survive being turned back into text.
    for (const QString& key : settings.allKeys())
        (void)Zenfa::variantToText(settings.value(key));
    if (settings.isModified())
        abort();
    return 0;
}
