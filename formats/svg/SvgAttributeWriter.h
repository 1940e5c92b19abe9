#pragma once
// The attribute list of an element being written: pictures as PNG data URIs encoded on the fly
// by a write-only Base64 device, point lists as coordinate pairs, colours by name, everything else
// through the presentation value texts.

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document::FileFormat {

namespace SVG {
class Node;
}

// Opened WriteOnly | Unbuffered over a target it does not own; close() writes the last group with
// its padding. A short write of the target raises "Write error!".
class Base64Data : public QIODevice {
public:
    explicit Base64Data(QIODevice* target) : target(target) {}
    // Completes a waiting group when close() was not called; a failing target is then ignored.
    ~Base64Data() override;
    bool isSequential() const override { return true; }
    void close() override;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* target;
    uint32_t accumulator = 0;
    int32_t count = 0;
};

// " name=\"value\"" for every attribute in name order; with a progress record one step per
// attribute, raising "Canceled by user" when the record is cancelled.
void WriteAttributes(const SVG::Node& node, QIODevice* device, Zenfa::DataStorage::ProgressData* progress);
// The same list appended to text; a picture writes text and itself to the device first and
// leaves text empty.
void AppendAttributes(const SVG::Node& node, QByteArray& text, QIODevice* device,
                      Zenfa::DataStorage::ProgressData* progress);

} // namespace Zenfa::Document::FileFormat
