// Quick Selection strokes while the main thread changes the tolerance, the mode and the size and
// takes the tool out of the window in the middle of a stroke: the worker paints from its own
// copies, every stroke closes its transaction, and the selection ends consistent. Run under
// ThreadSanitizer by scripts/tsan.sh.

#include "product/tools/SmartToolFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace smarttest;

TEST_F(SmartBrush, StrokesWhileTheParametersChangeAndTheToolLeaves)
{
    std::mt19937 rng(1219);
    auto table = std::make_shared<std::vector<Lab>>(std::size_t(kImage.width * kImage.height));
    std::uniform_int_distribution<int> noise(0, 6);
    for (int y = 0; y < kImage.height; ++y)
        for (int x = 0; x < kImage.width; ++x) {
            const bool object = (x - 120) * (x - 120) + (y - 90) * (y - 90) < 60 * 60;
            const Lab base = object ? kObject : kBackground;
            (*table)[std::size_t(y * kImage.width + x)] = {std::uint8_t(base[0] + noise(rng)), base[1],
                                                           std::uint8_t(base[2] + noise(rng) / 3)};
        }
    setLab([table](int x, int y) { return (*table)[std::size_t(y * kImage.width + x)]; });
    makeTool(1, 30, SmartAdd, 25);
    std::uniform_real_distribution<double> px(5, kImage.width - 5), py(5, kImage.height - 5);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        press(at(px(rng), py(rng)));
        for (int i = 0; i < 10; ++i) {
            move(at(px(rng), py(rng)));
            QCoreApplication::processEvents();
            switch (pick(rng)) {
            case 0:
            case 1:
                tool->setLambda(pick(rng) * 10);
                break;
            case 2:
                tool->setMode(pick(rng) % 3);
                break;
            case 3:
                tool->setPenSize(5 + pick(rng) * 8);
                break;
            default:
                break;
            }
        }
        if (round % 3 == 2) {
            // Out of the window mid-stroke: the stroke ends where the pointer was.
            window->SetTool(nullptr);
            EXPECT_FALSE(tool->IsBusy());
            window->SetTool(tool.get());
        } else {
            release(at(px(rng), py(rng)));
        }
        settle();
        EXPECT_FALSE(tool->StrokeActive());
        EXPECT_FALSE(ws->InTransaction());
    }
    // The selection is a mask of the document's size with something selected.
    const Bytes sel = selection();
    EXPECT_NE(std::count(sel.begin(), sel.end(), std::uint8_t(0)), std::ptrdiff_t(sel.size()));
}

} // namespace
