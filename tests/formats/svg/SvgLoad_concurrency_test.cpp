// Two threads each load a different SVG file with text at once: the font database and metrics,
// the property and colour tables are first used by whichever thread comes first.

#include "formats/svg/FileFormatSVG.h"

#include "document/DocumentData.h"
#include "support/TextFonts.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::Document::FileFormat;

TEST(SvgLoadConcurrency, TwoFilesWithTextAtOnce)
{
    vftest::textApplication();
    const QByteArray files[2] = {
        "<svg width='120' height='40'><text x='5' y='25' font-family='DejaVu Sans' fill='darkslategrey'>"
        "One <tspan font-weight='bold'>two</tspan></text><rect width='5' height='5' fill='#123456'/></svg>",
        "<svg width='120' height='40'><path id='p' d='M0 30 L110 30'/><text font-family='DejaVu Serif' "
        "stroke='rgb(1,2,3)'><textPath xlink:href='#p'>along</textPath></text><text "
        "y='12'>plain</text></svg>",
    };
    // Counts the threads that have not reached the start. Each lowers it once and spins until it
    // is zero, so both enter their first load together; without the gate the first thread could
    // fill the tables before the second exists.
    std::atomic<int> waiting{2};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting.load() > 0) {
            }
            // Only the first round can meet tables nobody has used; the later ones load again
            // while the other thread may still be at work.
            for (int round = 0; round < 3; ++round) {
                QByteArray bytes = files[t];
                QBuffer buffer(&bytes);
                FileFormatSVG format;
                DocumentList documents;
                // The size test comes first because the next branch reads entry 0. File 0 must
                // give a text and a rectangle, 2 root children; file 1 a path and two texts, 3.
                if (!format.LoadData(&buffer, documents, nullptr) || documents.entries.size() != 1)
                    ++failures;
                else if (documents.entries[0].document->Root()->Children().size() != (t == 0 ? 2u : 3u))
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
