#pragma once
// A scope guard for drawing code that saves the painter a varying number of times: it restores as
// often as the count says when the scope ends, also when an exception passes.

class QPainter;

namespace Zenfa::Style {

class PainterSaveCounter {
public:
    explicit PainterSaveCounter(QPainter* painter, int count = 0) : painter(painter), saves(count) {}
    ~PainterSaveCounter();
    PainterSaveCounter(const PainterSaveCounter&) = delete;
    PainterSaveCounter& operator=(const PainterSaveCounter&) = delete;

    // The number of QPainter::save calls the guard will undo; none when 0 or less.
    void setCount(int count) { saves = count; }
    int count() const { return saves; }

private:
    QPainter* painter;
    int saves;
};

} // namespace Zenfa::Style
