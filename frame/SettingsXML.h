#pragma once
// A settings map kept in an XML file (the presets files' format). The root element "Zenfa"
// holds "group" elements, one per path name, and one empty "item" element per key whose single
// attribute is named after the key's last path name; values are stored as text that keeps their
// type (see variantToText). A changed map writes itself back when synchronised or destroyed.

#include "frame/SettingsMap.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class QIODevice;

// Host descriptor values that settings may hold. Codes are four-character codes, written as
// their four bytes highest first.
struct AdobeEnumerated {
    quint32 type = 0;
    quint32 value = 0;
};

struct AdobeUntF {
    quint32 unit = 0;
    double value = 0.0;
};

Q_DECLARE_METATYPE(AdobeEnumerated)
Q_DECLARE_METATYPE(AdobeUntF)

namespace Zenfa {

class SettingsXML : public SettingsMap {
public:
    // With load, reads the file at once (see load).
    SettingsXML(const QString& file, bool load);
    // Writes the map when it was changed since it was loaded or last written.
    ~SettingsXML() override;
    SettingsXML(const SettingsXML&) = delete;
    SettingsXML& operator=(const SettingsXML&) = delete;

    // Adds the file's keys to the map, replacing equal keys and keeping the others. Keys read
    // before a parse error stay. Clears the modified flag whatever the outcome.
    void load(const QString& file);
    // Rewrites the whole file from the map when modified; a failed write is not retried.
    void sync() override;
    // 0 after a successful load or write, 1 after a failed one.
    int status() const override;

    const QString& fileName() const { return file; }

    // The message of the most recent parse on the calling thread; empty after a successful one.
    static QString lastErrorText();

private:
    bool parse(QIODevice* device);

    QString file;
    quint32 state = 0;
};

// The value text of the file format, and back.
QString variantToText(const QVariant& value);
QVariant textToVariant(const QString& text);

// Four-character codes as text: the bytes highest first, up to the first zero byte; and back
// from up to four Latin-1 characters, missing ones counting as zero.
QString fourCharCodeToText(quint32 code);
quint32 fourCharCodeFromText(const QString& text);

} // namespace Zenfa
