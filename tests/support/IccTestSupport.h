#pragma once
// Helpers of the ICC profile tests: a big-endian byte builder for hand-made profiles and tag
// elements, save/load through memory, a profile holding every tag type, tag comparison and the
// capture of the colour engine's messages.

#include "colour/ProfileRegistry.h"
#include "colour/cProfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vftest {

uint32_t sig(const char* s);

class BeBytes {
public:
    BeBytes& u8(uint32_t v);
    BeBytes& u16(uint32_t v);
    BeBytes& u32(uint32_t v);
    BeBytes& s15(double v);
    BeBytes& tagSig(const char* s) { return u32(sig(s)); }
    BeBytes& bytes(const QByteArray& b);
    BeBytes& zeros(int n);
    // A type signature and four reserved bytes.
    BeBytes& base(const char* type) { return tagSig(type).u32(0); }
    int size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};

struct RawTag {
    const char* Signature;
    QByteArray Data;
    // Overrides of the table entry; -1 keeps the computed value. ShareWith points the entry at
    // an earlier entry's data (its index).
    int64_t Offset = -1;
    int64_t Size = -1;
    int ShareWith = -1;
};

struct RawHeader {
    uint32_t Version = 0x02100000;
    const char* DeviceClass = "mntr";
    const char* ColorSpace = "RGB ";
    const char* Pcs = "XYZ ";
    int64_t Size = -1; // -1: the real size
    double Illuminant[3] = {0.9642, 1.0, 0.8249};
    const char* Magic = "acsp";
    int64_t TagCount = -1; // -1: the real count
};

// Header, tag table and data blocks (each on a multiple of four), in the order given.
QByteArray buildIcc(const std::vector<RawTag>& tags, const RawHeader& header = RawHeader());

QByteArray saveToBytes(Zenfa::CMM::cProfile& profile, bool* ok = nullptr);
// Null when the bytes do not load.
Zenfa::CMM::cProfile::ptr_t loadFromBytes(const QByteArray& bytes);

// Every tag type the engine reads and writes, with non-ASCII text; a fixed creation date.
Zenfa::CMM::cProfile::ptr_t profileWithEveryTagType(uint32_t version);

// Adds a gtest failure for every difference between the tags of the two profiles.
void expectSameTags(const Zenfa::CMM::cProfile& a, const Zenfa::CMM::cProfile& b);

// The signature, offset and size of each tag-table entry of ICC bytes.
struct TableEntry {
    uint32_t Signature, Offset, Size;
};
std::vector<TableEntry> tagTable(const QByteArray& icc);
// The bytes of one tag's element (empty when absent).
QByteArray tagBytes(const QByteArray& icc, const char* signature);

// Collects the messages of the "lib.cmm" category while alive.
class CmmMessages {
public:
    CmmMessages();
    ~CmmMessages();
    QString all() const { return m_messages.join(QString()); }
    bool contains(const QString& text) const { return all().contains(text); }

private:
    QStringList m_messages;
};

// Registers again, when it goes, the profile a registry name had when it was made: the registry
// lives as long as the process, and a replacement would reach every later case.
class RegisteredProfileKeeper {
public:
    explicit RegisteredProfileKeeper(const char* name)
        : m_name(name), m_profile(Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(name))
    {
    }
    ~RegisteredProfileKeeper() { Zenfa::DataStorage::cManagerCMM_Profile::instance()->SetProfile(m_name, m_profile); }
    RegisteredProfileKeeper(const RegisteredProfileKeeper&) = delete;
    RegisteredProfileKeeper& operator=(const RegisteredProfileKeeper&) = delete;

private:
    const char* m_name;
    Zenfa::CMM::cProfile::ptr_t m_profile;
};

} // namespace vftest
