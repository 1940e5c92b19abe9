// Rule text and rules-file text into the logger's rule reader and its compaction. Besides
// sanitizer reports, a category whose decision changes through the compaction is a finding.

#include "frame/Logger.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says whether the rest is one rule text (as the environment gives it) or the
    // text of a rules file with its sections.
    QByteArray text(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    std::vector<LogRule> rules;
    QString errors;
    if (data[0] & 1) {
        QBuffer file(&text);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            std::abort();
        QByteArray common, product;
        readLogRulesSections(file, common, product);
        parseLogRules(common, rules, errors);
        parseLogRules(product, rules, errors);
    } else {
        parseLogRules(text, rules, errors);
    }
    std::vector<LogRule> compacted = rules;
    compactLogRules(compacted);
    if (compacted.size() > rules.size())
        std::abort();

    // The categories that can tell rules apart: each pattern, one character shorter and longer.
    std::vector<QByteArray> categories{QByteArray(), QByteArray("default")};
    for (const LogRule& rule : rules) {
        categories.push_back(rule.pattern);
        categories.push_back(rule.pattern + 'x');
        if (!rule.pattern.isEmpty())
            categories.push_back(rule.pattern.chopped(1));
    }
    for (const QByteArray& category : categories) {
        std::uint32_t before = 99, after = 99;
        const bool matchedBefore = logLevelFor(rules, category.constData(), before);
        const bool matchedAfter = logLevelFor(compacted, category.constData(), after);
        if (matchedBefore != matchedAfter || before != after)
            std::abort();
    }
    return 0;
}
