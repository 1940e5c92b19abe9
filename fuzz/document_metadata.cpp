// Drives the metadata section tree with fuzzed operations (create, find, has, remove sections;
// set, read and remove keys) on paths drawn from a small alphabet of letters in both cases,
// blanks and '/', and checks every answer against a flat model keyed by the lower-cased path.
// Any crash, sanitizer report or disagreement is a finding.

#include "document/MetaData.h"
#include "fuzz/FuzzReader.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace Zenfa::Document;

namespace {

using fuzz::Reader;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The path's components lower-cased and joined by '/', or false when the path is invalid.
// An empty result is the root.
bool canonical(const std::string& path, std::string& out)
{
    auto ignored = [](char c) { return c == '/' || c == ' ' || c == '\t'; };
    size_t b = 0, e = path.size();
    while (b < e && ignored(path[b]))
        ++b;
    while (e > b && ignored(path[e - 1]))
        --e;
    out.clear();
    if (e - b > 4095)
        return false;
    std::string component;
    for (size_t i = b; i <= e; ++i) {
        if (i == e || path[i] == '/') {
            if (component.empty())
                return b == e;
            out += (out.empty() ? "" : "/") + component;
            component.clear();
        } else {
            component += char(path[i] >= 'A' && path[i] <= 'Z' ? path[i] + 32 : path[i]);
        }
    }
    return true;
}

struct Model {
    // Sections by canonical path; each maps lower-cased keys to values.
    std::map<std::string, std::map<std::string, int>> sections{{"", {}}};

    bool exists(const std::string& c) const { return sections.count(c) != 0; }
    void create(const std::string& c)
    {
        for (size_t i = 0; i <= c.size(); ++i)
            if (i == c.size() || c[i] == '/')
                sections[c.substr(0, i)];
    }
    void remove(const std::string& c)
    {
        for (auto it = sections.begin(); it != sections.end();)
            if (it->first == c || it->first.compare(0, c.size() + 1, c + "/") == 0)
                it = sections.erase(it);
            else
                ++it;
    }
};

std::string lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return r;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    static const char alphabet[] = {'a', 'A', 'b', 'B', '/', ' ', '\t', 'c'};
    Reader r{data, size};
    MetaData::ptr_t md(new MetaData);
    Model model;
    while (r.n) {
        const uint8_t op = r.take() % 6;
        std::string path;
        const int len = r.take() % 12;
        for (int i = 0; i < len; ++i)
            path += alphabet[r.take() % 8];
        if (r.take() == 255)
            path = "a/" + std::string(4100, 'b');
        const std::string key = std::string(1, "kK"[r.take() % 2]) + char('0' + r.take() % 3);
        const int value = r.take();
        std::string c;
        const bool valid = canonical(path, c);
        const QByteArray qpath = QByteArray::fromStdString(path);

        // Snapshots must never change.
        MetaData::ptr_t snapshot = md;
        const std::map<std::string, std::map<std::string, int>> before = model.sections;
        Scriptable::DetachForWrite(md);

        switch (op) {
        case 0: { // find
            const MetaDataSection::ptr_t& s = md->FindSection(qpath);
            check(bool(s) == (valid && model.exists(c)));
            check(md->HasSection(qpath) == bool(s));
            break;
        }
        case 1: { // get
            const MetaDataSection::ptr_t& s = md->GetSection(qpath);
            check(bool(s) == valid);
            if (valid)
                model.create(c);
            break;
        }
        case 2: { // remove section
            const bool removed = md->RemoveSection(qpath);
            check(removed == (valid && !c.empty() && model.exists(c)));
            if (removed)
                model.remove(c);
            break;
        }
        case 3: { // set key
            if (!valid)
                break;
            MetaDataSection::ptr_t& s = md->GetSection(qpath);
            model.create(c);
            if (c.empty())
                break; // the root handle itself; GetSection of the root is not a subsection
            check(bool(s));
            auto& keys = model.sections[c];
            check(s->SetValue(QByteArray::fromStdString(key), value) == (keys.count(lower(key)) != 0));
            keys[lower(key)] = value;
            break;
        }
        case 4: { // remove key
            if (!valid || c.empty() || !model.exists(c))
                break;
            MetaDataSection::ptr_t& s = md->GetSection(qpath);
            auto& keys = model.sections[c];
            check(s->RemoveKey(QByteArray::fromStdString(key)) == (keys.erase(lower(key)) != 0));
            break;
        }
        default: { // read key
            if (!valid || c.empty())
                break;
            const MetaDataSection::ptr_t& s = md->FindSection(qpath);
            check(bool(s) == model.exists(c));
            if (s) {
                const auto& keys = model.sections[c];
                const auto it = keys.find(lower(key));
                const QVariant v = s->GetValue(QByteArray::fromStdString(key));
                check(it == keys.end() ? !v.isValid() : v.toInt() == it->second);
            }
            break;
        }
        }
        // The snapshot still shows the old tree.
        for (const auto& [p, keys] : before) {
            // A section whose path starts or ends with a blank is only reachable through a longer
            // path: the blanks around a path are not part of it.
            if (p.empty() || p.front() == ' ' || p.front() == '\t' || p.back() == ' ' || p.back() == '\t')
                continue;
            const MetaDataSection::ptr_t& s = snapshot->FindSection(QByteArray::fromStdString(p));
            check(bool(s));
            for (const auto& [k, v] : keys)
                check(s->GetValue(QByteArray::fromStdString(k)).toInt() == v);
        }
    }
    return 0;
}
