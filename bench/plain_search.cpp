// The reference search: every candidate of every level tried in order, one
// fold and one bit test per formed cell, straight on pairBits.
#include "bench/plain_search.h"

#include "search/pair_search.h"

namespace {

// Takes the cells in order; at the first that is not available gives back
// the ones already taken.
inline bool takeCells(const std::uint64_t *cells, int count, std::uint64_t *folded)
{
    // A take clears the bit, so of two cells in one call that fold to the same value the second
    // fails.
    for (int i = 0; i < count; ++i) {
        if (!takePair(cells[i], folded[i])) {
            // Cell i itself was not taken: a failure at i = 2 gives back 1 and 0.
            while (i-- > 0)
                releasePair(folded[i]);
            return false;
        }
    }
    return true;
}

inline void releaseCells(const std::uint64_t *folded, int count)
{
    for (int i = count; i-- > 0;)
        releasePair(folded[i]);
}

} // namespace

// Fills a grid of four rows and nine columns, symmetric about column b, plus four cells column +
// (p - b). The levels choose a, b, x1, y1, x2, y2, x3 and y3 in turn; all but the last take the
// cells their choice fixes. buildPairSet must have run for currentPrime, and bestScore is not
// reset here.
void plainSearchPairs()
{
    const std::uint64_t *member = pairSet.data();
    const std::size_t n = pairSet.size();
    const std::uint64_t p = currentPrime;
    bool finished = false;

    for (std::size_t ia = 0; ia < n && !finished; ++ia) {
        const std::uint64_t a = member[ia];
        pairBits[a] = false;
        // Starting four on leaves three members between a and b for x1, x2 and x3.
        for (std::size_t ib = ia + 4; ib < n && !finished; ++ib) {
            const std::uint64_t b = member[ib];
            // A row start y below J keeps y + (b - a) below p and y + 2(b - a) below 2p, so
            // folding cannot underflow. With p = 101, a = 3 and b = 13, J is 91; y = 89 gives 99
            // and 109, which folds to 93.
            const std::uint64_t rowEnd = a + p - b; // J: row starts lie below it
            pairBits[b] = false;
            std::uint64_t f2[2];
            const std::uint64_t cells2[2] = {rowEnd, 2 * b - a};
            if (!takeCells(cells2, 2, f2)) {
                // takeCells gave back only its own cells; b was cleared apart from them.
                pairBits[b] = true;
                continue;
            }
            // x2 and x3 must still fit below b: for ib = 9, i1 stops at 6, i2 at 7 and i3 at 8.
            for (std::size_t i1 = ia + 1; i1 + 3 <= ib && !finished; ++i1) {
                const std::uint64_t x1 = member[i1];
                std::uint64_t f3[3];
                const std::uint64_t cells3[3] = {x1, x1 + (p - b), 2 * b - x1};
                if (!takeCells(cells3, 3, f3))
                    continue;
                // Members ascend, so the first at or past rowEnd ends the row starts. Keeping y1 <
                // y2 < y3 avoids trying the same rows in another order.
                for (std::size_t j1 = ia + 1; j1 < n && member[j1] < rowEnd && !finished; ++j1) {
                    const std::uint64_t y1 = member[j1];
                    std::uint64_t f4[5];
                    // Row y1 in columns 0, 1, 4, 7 and 8; columns 2 and 6 wait for x2, 3 and 5 for
                    // x3.
                    const std::uint64_t cells4[5] = {y1, y1 + (x1 - a), y1 + (b - a),
                                                     y1 + (2 * b - x1 - a), y1 + (2 * b - 2 * a)};
                    if (!takeCells(cells4, 5, f4))
                        continue;
                    for (std::size_t i2 = i1 + 1; i2 + 2 <= ib && !finished; ++i2) {
                        const std::uint64_t x2 = member[i2];
                        std::uint64_t f5[5];
                        const std::uint64_t cells5[5] = {x2, x2 + (p - b), 2 * b - x2,
                                                         x2 + (y1 - a), (2 * b - x2) + (y1 - a)};
                        if (!takeCells(cells5, 5, f5))
                            continue;
                        for (std::size_t j2 = j1 + 1; j2 < n && member[j2] < rowEnd && !finished; ++j2) {
                            const std::uint64_t y2 = member[j2];
                            std::uint64_t f6[7];
                            const std::uint64_t cells6[7] = {
                                y2, y2 + (x1 - a), y2 + (x2 - a), y2 + (b - a),
                                y2 + (2 * b - x2 - a), y2 + (2 * b - x1 - a), y2 + (2 * b - 2 * a)};
                            if (!takeCells(cells6, 7, f6))
                                continue;
                            for (std::size_t i3 = i2 + 1; i3 + 1 <= ib && !finished; ++i3) {
                                const std::uint64_t x3 = member[i3];
                                std::uint64_t f7[7];
                                // Completes three rows: 27 grid cells and the four extra ones are
                                // now taken.
                                const std::uint64_t cells7[7] = {
                                    x3, x3 + (p - b), 2 * b - x3, x3 + (y1 - a),
                                    (2 * b - x3) + (y1 - a), x3 + (y2 - a), (2 * b - x3) + (y2 - a)};
                                if (!takeCells(cells7, 7, f7))
                                    continue;
                                const std::uint64_t column[9] = {a, x1, x2, x3, b, 2 * b - x3,
                                                                 2 * b - x2, 2 * b - x1, 2 * b - a};
                                for (std::size_t j3 = j2 + 1; j3 < n && member[j3] < rowEnd && !finished; ++j3) {
                                    const std::uint64_t y3 = member[j3];
                                    // The last row is tested but not taken, so y3 has nothing to
                                    // give back. The score counts cells from the left up to the
                                    // first miss: a miss at k = 5 leaves 5.
                                    for (int k = 0; k < 9; ++k) {
                                        const std::uint64_t cell = y3 + (column[k] - a);
                                        if (!isPairMember(cell))
                                            break;
                                        const std::uint64_t score = k + 1;
                                        if (bestScore < score) {
                                            std::uint64_t record[recordLength];
                                            const std::uint64_t rowStart[4] = {a, y1, y2, y3};
                                            for (int r = 0; r < 4; ++r)
                                                for (int c = 0; c < 9; ++c)
                                                    record[9 * r + c] = rowStart[r] + (column[c] - a);
                                            // For k = 4 this zeroes entries 32 to 35, the cells
                                            // not reached yet.
                                            for (int c = k + 1; c < 9; ++c)
                                                record[27 + c] = 0;
                                            for (int c = 0; c < 4; ++c)
                                                record[36 + c] = column[c] + (p - b);
                                            recordBest(score, record);
                                        }
                                        // The flag ends the loops through their conditions, not by
                                        // a return, so each level still gives back its cells and
                                        // pairBits ends as it began.
                                        if (score == 9)
                                            finished = true;
                                    }
                                }
                                releaseCells(f7, 7);
                            }
                            releaseCells(f6, 7);
                        }
                        releaseCells(f5, 5);
                    }
                    releaseCells(f4, 5);
                }
                releaseCells(f3, 3);
            }
            releaseCells(f2, 2);
            pairBits[b] = true;
        }
        pairBits[a] = true;
    }
}
