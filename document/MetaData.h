#pragma once
// A document's metadata: a tree of named sections of key/value pairs, addressed by '/'-separated
// paths ("/STD", "/TMP/IFD0"). Components and keys match without regard to letter case. Both
// classes change copy-on-write like every document object.

#include "document/Scriptable.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Zenfa::Document {

class MetaDataSection : public Scriptable {
    Q_OBJECT
public:
    using ptr_t = Zenfa::IntrusivePtr<MetaDataSection>;

    struct Entry {
        QByteArray key;
        QVariant value;
    };

    // Longest path accepted, after the blanks and '/' around it are removed.
    static constexpr int MaxPathLength = 4095;

    MetaDataSection();
    // name is the text after the last '/' (empty without one).
    explicit MetaDataSection(const QByteArray& path);
    // Copies path, name and entries; shares the subsections.
    MetaDataSection(const MetaDataSection& other);
    ~MetaDataSection() override;

    Scriptable* Clone() const override;

    const QByteArray& Path() const { return m_path; }
    const QByteArray& Name() const { return m_name; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<ptr_t>& Subsections() const { return m_subsections; }

    bool HasKey(const QByteArray& key) const;
    // Invalid QVariant when the key is missing.
    QVariant GetValue(const QByteArray& key) const;
    // True when an entry was replaced (its key keeps its letter case), false when one was appended.
    bool SetValue(const QByteArray& key, const QVariant& value);
    bool RemoveKey(const QByteArray& key);
    // Paths of this section and the sections below it (depth first, this one first) that hold the
    // key; only the first one unless all is set. out is emptied first.
    void FindSectionsWithKey(const QByteArray& key, QStringList& out, bool all) const;

    // Paths are relative to this section; an empty path names no section here.
    bool HasSection(const QByteArray& path) const;
    // The handle inside its parent's list, or a shared null handle that callers only read.
    // Detaches nothing.
    ptr_t& FindSection(const QByteArray& path);
    // Creates missing sections and detaches every section it passes; the null handle for an empty
    // or invalid path.
    ptr_t& GetSection(const QByteArray& path);
    // Removes the section and everything below it.
    bool RemoveSection(const QByteArray& path);

    // The path without the blanks and '/' around it.
    static QByteArray normalizePath(const QByteArray& path);

private:
    int indexOfKey(const QByteArray& key) const;
    int indexOfSubsection(const QByteArray& name) const;
    void collectWithKey(const QByteArray& key, QStringList& out, bool all) const;

    QByteArray m_path;
    QByteArray m_name;
    std::vector<Entry> m_entries;
    std::vector<ptr_t> m_subsections;
};

class MetaData : public Scriptable {
    Q_OBJECT
public:
    using ptr_t = Zenfa::IntrusivePtr<MetaData>;

    // An empty root section.
    MetaData();
    // Shares the root section.
    MetaData(const MetaData& other);
    ~MetaData() override;

    Scriptable* Clone() const override;

    const MetaDataSection::ptr_t& Root() const { return m_rootSection; }

    // An empty path (after the blanks and '/' around it are removed) names the root.
    bool HasSection(const QByteArray& path) const;
    MetaDataSection::ptr_t& FindSection(const QByteArray& path);
    // Detaches the root first.
    MetaDataSection::ptr_t& GetSection(const QByteArray& path);
    // False for the root.
    bool RemoveSection(const QByteArray& path);

private:
    MetaDataSection::ptr_t m_rootSection;
};

} // namespace Zenfa::Document
