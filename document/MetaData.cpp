/*
 * Stores and edits a tree of key/value sections that copies share until one of them writes.
 * Lookups normalise and validate a path, then walk it one component at a time. Reading walks
 * change nothing, while GetSection and RemoveSection detach each section before they go into it,
 * because a copied section still shares its children. MetaData adds the root: it answers the empty
 * path itself and detaches the root before passing on a write.
 */
#include "document/MetaData.h"

#include "document/DocumentLog.h"

#include <QDebug>

namespace Zenfa::Document {

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool sameText(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void logInvalidSection(const QByteArray& pathAtLevel)
{
    qCCritical(documentLog()).noquote() << "Invalid section path" << QString::fromLatin1(pathAtLevel);
}

void logInvalidSubsection(const QByteArray& givenPath)
{
    qCCritical(documentLog()).noquote() << "Invalid subsection path:" << QString::fromLatin1(givenPath);
}

// Splits off the first component of a normalised path.
void splitFirst(const QByteArray& path, QByteArray& component, QByteArray& rest)
{
    // Without a '/' the whole path is the component and rest comes back empty, which callers take
    // as the last level. path and rest may be the same object, as in the walks below, because rest
    // is assigned last.
    const int slash = path.indexOf('/');
    component = slash < 0 ? path : path.left(slash);
    rest = slash < 0 ? QByteArray() : path.mid(slash + 1);
}

// A non-empty normalised path is valid when it fits the limit and no component is empty; the
// first fault is logged with the path as it stands at that level.
bool validatePath(const QByteArray& path)
{
    if (path.size() > MetaDataSection::MaxPathLength) {
        logInvalidSection(path);
        return false;
    }
    QByteArray level = path, component, rest;
    // One level per pass: "TMP//IFD0" gives TMP and the rest "/IFD0", whose first component is
    // empty, so "/IFD0" is logged. Blanks inside the path count as text, so a component of one
    // space passes.
    for (;;) {
        splitFirst(level, component, rest);
        if (component.isEmpty()) {
            logInvalidSection(level);
            return false;
        }
        if (rest.isEmpty())
            return true;
        level = rest;
    }
}

MetaDataSection::ptr_t& nullFindHandle()
{
    // A single handle for all misses, so that a reference can be returned; a write through it
    // would show in every later miss.
    static MetaDataSection::ptr_t null;
    return null;
}

MetaDataSection::ptr_t& nullGetHandle()
{
    static MetaDataSection::ptr_t null;
    return null;
}

} // namespace

MetaDataSection::MetaDataSection()
{
    setObjectName("MetaDataSection");
}

MetaDataSection::MetaDataSection(const QByteArray& path) : m_path(path)
{
    setObjectName("MetaDataSection");
    const int slash = path.lastIndexOf('/');
    if (slash >= 0)
        m_name = path.mid(slash + 1);
}

MetaDataSection::MetaDataSection(const MetaDataSection& other) = default;

MetaDataSection::~MetaDataSection() = default;

Scriptable* MetaDataSection::Clone() const
{
    return new MetaDataSection(*this);
}

QByteArray MetaDataSection::normalizePath(const QByteArray& path)
{
    // Blanks and '/' go in any mix: " / /TMP/IFD0/ " becomes "TMP/IFD0". If nothing else is there,
    // begin meets end and the result is empty.
    int begin = 0, end = path.size();
    while (begin < end && (isAsciiSpace(path[begin]) || path[begin] == '/'))
        ++begin;
    while (end > begin && (isAsciiSpace(path[end - 1]) || path[end - 1] == '/'))
        --end;
    return path.mid(begin, end - begin);
}

// Linear search, -1 when missing. SetValue looks here before it appends, so keys that differ only
// in letter case do not become two entries.
int MetaDataSection::indexOfKey(const QByteArray& key) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (sameText(m_entries[i].key, key))
            return int(i);
    return -1;
}

int MetaDataSection::indexOfSubsection(const QByteArray& name) const
{
    for (size_t i = 0; i < m_subsections.size(); ++i)
        if (sameText(m_subsections[i]->m_name, name))
            return int(i);
    return -1;
}

bool MetaDataSection::HasKey(const QByteArray& key) const
{
    return indexOfKey(key) >= 0;
}

QVariant MetaDataSection::GetValue(const QByteArray& key) const
{
    const int i = indexOfKey(key);
    return i < 0 ? QVariant() : m_entries[size_t(i)].value;
}

bool MetaDataSection::SetValue(const QByteArray& key, const QVariant& value)
{
    const int i = indexOfKey(key);
    if (i >= 0) {
        m_entries[size_t(i)].value = value;
        return true;
    }
    m_entries.push_back({key, value});
    return false;
}

bool MetaDataSection::RemoveKey(const QByteArray& key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        return false;
    m_entries.erase(m_entries.begin() + i);
    return true;
}

void MetaDataSection::FindSectionsWithKey(const QByteArray& key, QStringList& out, bool all) const
{
    out.clear();
    if (key.isEmpty())
        return;
    collectWithKey(key, out, all);
}

// Depth first, with out doubling as the found flag, which works only because FindSectionsWithKey
// empties it beforehand. Without all, the first hit ends this level and, through the test after
// each child, the levels above.
void MetaDataSection::collectWithKey(const QByteArray& key, QStringList& out, bool all) const
{
    if (HasKey(key)) {
        out.append(QString::fromLatin1(m_path));
        if (!all)
            return;
    }
    for (const ptr_t& sub : m_subsections) {
        sub->collectWithKey(key, out, all);
        if (!all && !out.isEmpty())
            return;
    }
}

bool MetaDataSection::HasSection(const QByteArray& path) const
{
    return bool(const_cast<MetaDataSection*>(this)->FindSection(path));
}

// The reference returned is an element of the parent's vector, so it holds only until that list
// grows or shrinks or the parent is replaced.
MetaDataSection::ptr_t& MetaDataSection::FindSection(const QByteArray& path)
{
    const QByteArray normal = normalizePath(path);
    if (normal.isEmpty() || !validatePath(normal))
        return nullFindHandle();
    MetaDataSection* level = this;
    QByteArray component, rest = normal;
    for (;;) {
        splitFirst(rest, component, rest);
        const int i = level->indexOfSubsection(component);
        if (i < 0)
            return nullFindHandle();
        ptr_t& handle = level->m_subsections[size_t(i)];
        if (rest.isEmpty())
            return handle;
        level = handle.get();
    }
}

MetaDataSection::ptr_t& MetaDataSection::GetSection(const QByteArray& path)
{
    // Validated whole before anything is created, so a bad path changes nothing.
    const QByteArray normal = normalizePath(path);
    if (normal.isEmpty() || !validatePath(normal)) {
        logInvalidSubsection(path);
        return nullGetHandle();
    }
    // This section itself is not detached here; its owner has to do that first, as
    // MetaData::GetSection does for the root.
    MetaDataSection* level = this;
    QByteArray component, rest = normal;
    for (;;) {
        splitFirst(rest, component, rest);
        int i = level->indexOfSubsection(component);
        if (i < 0) {
            // The child's path extends its parent's: under a root with an empty path, STD becomes
            // "/STD" and is named STD.
            level->m_subsections.emplace_back(new MetaDataSection(level->m_path + '/' + component));
            i = int(level->m_subsections.size()) - 1;
        } else {
            // Detached before the walk goes on, because the next pass may append to this section's
            // list, and other owners would see the addition.
            DetachForWrite(level->m_subsections[size_t(i)]);
        }
        // Fetched by index only now, since emplace_back may have moved the elements.
        ptr_t& handle = level->m_subsections[size_t(i)];
        if (rest.isEmpty())
            return handle;
        level = handle.get();
    }
}

bool MetaDataSection::RemoveSection(const QByteArray& path)
{
    const QByteArray normal = normalizePath(path);
    if (normal.isEmpty()) {
        logInvalidSubsection(path);
        return false;
    }
    if (!validatePath(normal))
        return false;
    // Sections are detached on the way down only when the removal will happen.
    if (!FindSection(normal))
        return false;
    MetaDataSection* level = this;
    QByteArray component, rest = normal;
    for (;;) {
        splitFirst(rest, component, rest);
        // Not negative here: FindSection has just found the whole path, and a detached copy lists
        // its children in the same order.
        const int i = level->indexOfSubsection(component);
        if (rest.isEmpty()) {
            level->m_subsections.erase(level->m_subsections.begin() + i);
            return true;
        }
        ptr_t& handle = level->m_subsections[size_t(i)];
        DetachForWrite(handle);
        level = handle.get();
    }
}

MetaData::MetaData() : m_rootSection(new MetaDataSection)
{
    setObjectName("MetaData");
}

MetaData::MetaData(const MetaData& other) = default;

MetaData::~MetaData() = default;

Scriptable* MetaData::Clone() const
{
    return new MetaData(*this);
}

bool MetaData::HasSection(const QByteArray& path) const
{
    return MetaDataSection::normalizePath(path).isEmpty() || m_rootSection->HasSection(path);
}

MetaDataSection::ptr_t& MetaData::FindSection(const QByteArray& path)
{
    if (MetaDataSection::normalizePath(path).isEmpty())
        return m_rootSection;
    return m_rootSection->FindSection(path);
}

MetaDataSection::ptr_t& MetaData::GetSection(const QByteArray& path)
{
    // Needed before either return: the caller may write through the handle, and another MetaData
    // sharing this root would change with it.
    DetachForWrite(m_rootSection);
    if (MetaDataSection::normalizePath(path).isEmpty())
        return m_rootSection;
    return m_rootSection->GetSection(path);
}

bool MetaData::RemoveSection(const QByteArray& path)
{
    if (MetaDataSection::normalizePath(path).isEmpty())
        return false;
    DetachForWrite(m_rootSection);
    return m_rootSection->RemoveSection(path);
}

} // namespace Zenfa::Document
