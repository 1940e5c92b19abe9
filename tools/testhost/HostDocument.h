#pragma once
// The host's side of every request a filter call makes, answered from an in-memory document: the
// image planes of a chosen mode and depth (the original and the result that the filter writes),
// an optional selection mask, handles (among them the parameters handle), resources, properties,
// action descriptors, and the parameter text that the descriptor parameters carry. It also keeps
// the host's filter record between calls: it sends its image with every selector and applies the
// changes record that comes back.

#include "tools/testhost/Master.h"

class QImage;

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace TestHost {

struct DocumentOptions {
    std::int16_t imageMode = 3; // the host's image mode (3: 8-bit RGB)
    std::int32_t width = 64, height = 64;
    std::int32_t planes = 0;    // 0: the mode's colour planes
    bool selectionMask = false; // a mask plane (1 byte per pixel) beside the image
    // The master's samples are in the other byte order: 16-bit and 32-bit samples travel swapped.
    // The pad's byte-order word says so (Session writes it).
    bool otherByteOrder = false;
    bool descriptorParameters = false; // the image carries descriptor parameters
    std::uint64_t descriptor = 0;      // with this descriptor (0: none)
    std::int16_t playInfo = 0, recordInfo = 0;
    std::string parametersText; // INFO text read by S2M_ReadParameters

    // A transparency plane after the colour planes, announced for input and output.
    bool transparency = false;
    // An embedded colour profile: its bytes go into a handle named by the record's
    // iCCprofileData. iccAnnouncedSize replaces the size the record gives (below 0: the real one).
    std::vector<std::uint8_t> iccProfile;
    std::int32_t iccAnnouncedSize = -1;
    // An image file read with the toolkit's readers (its size replaces width and height) and an
    // 8-bit gray selection of the same size; see loadImageFile for how each mode stores them.
    std::string imageFile, maskFile;
};

class HostDocument {
public:
    explicit HostDocument(const DocumentOptions& options);

    // Bytes per sample of the mode; 0 for modes the exchange does not carry.
    static std::uint32_t bytesPerSample(std::int16_t imageMode);
    // The sample the document starts with at (x, y) of a plane: a pattern that differs between
    // neighbours, planes and the bytes of a sample (16-bit samples stay within 0..32768).
    static std::uint32_t patternSample(std::int16_t imageMode, std::int32_t x, std::int32_t y,
                                       std::int32_t plane);
    static std::uint8_t patternMask(std::int32_t x, std::int32_t y);
    // The colour planes of a mode (1 gray, 3 RGB and Lab, 4 CMYK).
    static std::int32_t colourPlanes(std::int16_t imageMode);

    // Empty unless the image or mask file could not be used; the document then holds the pattern.
    const std::string& error() const { return m_error; }

    const DocumentOptions& options() const { return m_options; }
    std::uint32_t sampleBytes() const { return m_bytes; }
    std::int32_t planes() const { return m_planes; }
    // Samples in native byte order, one plane after the other (as a host keeps its channels), rows
    // top to bottom inside a plane: sample (x, y, p) at ((p x height + y) x width + x) x bytes.
    std::uint32_t sourceSample(std::int32_t x, std::int32_t y, std::int32_t plane) const;
    std::uint32_t resultSample(std::int32_t x, std::int32_t y, std::int32_t plane) const;
    std::vector<std::uint8_t>& source() { return m_source; }
    std::vector<std::uint8_t>& result() { return m_result; }
    std::vector<std::uint8_t>& mask() { return m_mask; }

    // The host's filter record as the image the master sends.
    FilterRecordImageMsg& record() { return m_record; }
    FilterRecordImageMsg image(std::uint64_t dataWord) const;
    void applyChanges(const FilterRecordChangesMsg& changes);
    const std::vector<FilterRecordChangesMsg>& changes() const { return m_changes; }

    // The bytes a rectangle request moves at the given sample size; false for a reversed
    // rectangle or plane range and for more than one stream may carry, which the host refuses
    // instead of allocating.
    static bool rectBytes(const RectRequestMsg& r, std::uint32_t bytes, std::size_t& size);

    // Answers the current request of the slave; false when it is not one the host knows.
    bool answer(Master& m);

    // The result as a picture: gray as 8-bit or 16-bit gray, the other modes as RGB (16-bit
    // samples as 16-bit channels, float samples as 16-bit channels), with the transparency plane
    // as alpha. A null image for a mode without pixels.
    QImage resultImage() const;
    // Writes resultImage as PNG; false with the reason in error.
    bool writeResult(const std::string& path, std::string& error) const;

    // What the slave asked for, for tests.
    std::vector<RectRequestMsg> fetches, stores;
    // When the image moved, for the timing of a whole run: the load runs from the first fetch of
    // input planes to the end of the last one; the write-back from the first request about the
    // output planes (the slave fetches each output rectangle before it stores it) to the end of
    // the last store. Mask fetches count for neither. The clock's epoch until the first of a kind.
    struct TransferTimes {
        std::chrono::steady_clock::time_point loadBegin, loadEnd, writeBegin, writeEnd;
    };
    TransferTimes times;
    std::vector<std::pair<std::int32_t, std::int32_t>> progress;
    std::vector<std::uint32_t> requests; // every request code answered, in order
    std::int32_t abortAnswer = 0;
    // Replaces the size the host announces for every handle (to stage a broken master).
    bool lieAboutHandleSize = false;
    std::int32_t announcedHandleSize = 0;
    // Replaces the text length announced to S2M_ReadParameters.
    bool lieAboutParameterLength = false;
    std::uint32_t announcedParameterLength = 0;
    // The length and text announced to the GetString of the action descriptors.
    std::int32_t getStringResult = 0;

    std::map<std::uint64_t, std::vector<std::uint8_t>> handles;
    std::uint64_t newHandle(std::vector<std::uint8_t> bytes);
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::pair<std::int32_t, std::uint64_t>>
        properties;
    std::string parametersText;       // what S2M_ReadParameters answers
    std::vector<std::string> written; // every text S2M_WriteParameters delivered
    std::uint64_t lastWrittenDescriptor = 0;
    // Action descriptors: key to value text, per descriptor.
    std::map<std::uint64_t, std::map<std::uint32_t, std::string>> descriptors;

private:
    // size: the request's byte count, as rectBytes computed it. The rectangle's rows go straight
    // between the document and the pad, block by block.
    bool sendRect(Master& m, const RectRequestMsg& r, std::size_t size);
    bool receiveRect(Master& m, const RectRequestMsg& r, std::size_t size);
    // One row of a request in the wire layout (pixels interleaved, planes lo..hi); samples outside
    // the document or its planes read as zero and are dropped on storing.
    void rectRow(const RectRequestMsg& r, std::int64_t y, std::uint8_t* out) const;
    void storeRow(const RectRequestMsg& r, std::int64_t y, const std::uint8_t* in);
    void swapSamples(std::uint8_t* data, std::size_t size, std::uint32_t bytes) const;
    std::size_t sampleOffset(std::int32_t x, std::int32_t y, std::int32_t plane) const
    {
        return ((std::size_t(plane) * std::size_t(m_options.height) + std::size_t(y)) *
                    std::size_t(m_options.width) +
                std::size_t(x)) *
               m_bytes;
    }
    bool answerStreamIn(Master& m, std::size_t size, std::vector<std::uint8_t>& out);
    void fillFromImage(const QImage& picture);
    bool loadMaskFile(const std::string& path);
    void setSample(std::int32_t x, std::int32_t y, std::int32_t plane, std::uint32_t v);

    DocumentOptions m_options;
    std::uint32_t m_bytes = 0;
    std::int32_t m_planes = 0;
    std::vector<std::uint8_t> m_source, m_result, m_mask;
    std::string m_error;
    FilterRecordImageMsg m_record;
    std::vector<FilterRecordChangesMsg> m_changes;
    std::uint64_t m_nextValue = 0x10000;
    bool m_parameterTextPending = false;
    std::string m_pendingString; // the second GetString request streams this
    bool m_stringPending = false;
    std::vector<std::uint8_t> m_row; // a row split between two stream blocks
};

} // namespace TestHost
