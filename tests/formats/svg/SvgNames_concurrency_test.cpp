// Property look-ups, colour parsing and font mapping on four threads at once, each table built on first use
// by whichever thread comes first.
#include "formats/svg/FontNames.h"
#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgNodeData.h"

#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::Document::FileFormat;

TEST(SvgNamesConcurrency, ColdTablesOnFourThreads)
{
    vftest::textApplication();
    // Start gate: each thread counts itself in and spins until all four are there, so the first
    // look-ups below collide on tables not yet built.
    std::atomic<int> waiting{4};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting.load() > 0) {
            }
            const SvgNodePtr node = SvgNodeData::Create("rect");
            // Neither value is set on the node, so both come from the defaults: width 1 and weight
            // 400.
            if (node->Property("stroke-width") != QVariant(1) || node->FontWeight() != 400)
                ++failures;
            for (int i = 0; i < 200; ++i) {
                // Adding t staggers the threads: at i = 0 threads 0 and 2 parse the rgb form while
                // 1 and 3 look up the name.
                const QColor c = ParseColor((i + t) % 2 ? "darkslategrey" : "rgb(1,2,3)");
                const QByteArray name = ColorName(c);
                // The "grey" spelling comes back as "gray", and a colour without a name as hex.
                if (name != ((i + t) % 2 ? "darkslategray" : "#010203"))
                    ++failures;
            }
            QString name;
            uint32_t flags = 0;
            QFont font(QStringLiteral("DejaVu Sans"));
            // 75 is the bold weight on Qt 5's scale. The expected name stays the plain
            // "DejaVuSans"; the boldness has to show in the flags.
            font.setWeight(75);
            PostScriptNameOf(font, name, &flags);
            if (name != QStringLiteral("DejaVuSans") || flags != 2)
                ++failures;
            const QFont found = FontFromPostScriptName(
                t % 2 ? QStringLiteral("DejaVuSans-Bold") : QStringLiteral("TimesNewRomanPS-BoldItalicMT"));
            // Odd threads ask for an upright bold and even ones for a bold italic, so italic must
            // be the opposite of t's oddness.
            if (found.weight() != 75 || found.italic() == bool(t % 2))
                ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
