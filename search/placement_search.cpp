#include "search/pair_search.h"

#include <cstddef>

// The walk below visits the same placements in the same order as the plain
// eight-level search, but an inner level only walks candidates that passed,
// earlier in the same outer choice, the tests that do not depend on the
// levels in between. A take only clears bits, so a candidate that failed a
// test before fails it again later: skipping it changes nothing.
//
// Membership is tested in words of our own, built from pairSet on entry;
// pairBits is never touched, so it is on return exactly as on entry.

namespace {

using Word = std::uint64_t;

inline bool isFree(const Word *bits, std::uint64_t folded)
{
    return (bits[folded >> 6] >> (folded & 63)) & 1;
}

inline void clearBit(Word *bits, std::uint64_t folded)
{
    bits[folded >> 6] &= ~(Word(1) << (folded & 63));
}

inline void setBit(Word *bits, std::uint64_t folded)
{
    bits[folded >> 6] |= Word(1) << (folded & 63);
}

inline std::uint64_t fold(std::uint64_t value, std::uint64_t p, std::uint64_t twoP)
{
    return value >= p ? twoP - value : value;
}

// Takes the cells in order; at the first that is not free gives back the
// ones already taken.
inline bool takeCells(Word *bits, const std::uint64_t *cells, int count, std::uint64_t *folded,
                      std::uint64_t p, std::uint64_t twoP)
{
    for (int i = 0; i < count; ++i) {
        folded[i] = fold(cells[i], p, twoP);
        if (!isFree(bits, folded[i])) {
            while (i-- > 0)
                setBit(bits, folded[i]);
            return false;
        }
        clearBit(bits, folded[i]);
    }
    return true;
}

inline void releaseCells(Word *bits, const std::uint64_t *folded, int count)
{
    for (int i = count; i-- > 0;)
        setBit(bits, folded[i]);
}

} // namespace

void searchPairs()
{
    const std::uint64_t *member = pairSet.data();
    const std::size_t n = pairSet.size();
    const std::uint64_t p = currentPrime;
    const std::uint64_t twoP = mirrorSum;
    // With fewer than five members level 2 never runs, and level 1 alone
    // only takes and gives back.
    if (n < 5)
        return;

    std::vector<Word> freeWords(p / 64 + 1, 0);
    Word *bits = freeWords.data();
    for (std::size_t i = 0; i < n; ++i)
        setBit(bits, member[i]);

    // For every b, the positions x below it whose column cells x + (p - b)
    // and 2b - x are members: the only x that levels 3, 5 and 7 can accept
    // under b, and the only a for which level 2 can accept b.
    std::vector<std::uint32_t> columnStart(n + 1);
    std::vector<std::uint32_t> columnList;
    for (std::size_t ib = 0; ib < n; ++ib) {
        columnStart[ib] = columnList.size();
        const std::uint64_t b = member[ib];
        for (std::size_t i = 0; i < ib; ++i) {
            const std::uint64_t x = member[i];
            if (isFree(bits, x + (p - b)) && isFree(bits, fold(2 * b - x, p, twoP)))
                columnList.push_back(i);
        }
    }
    columnStart[n] = columnList.size();

    // The same entries by a: for each a, the b that level 2 can accept, in
    // ascending order, each with the place of a in the column list of b.
    std::vector<std::uint32_t> pairStart(n + 1, 0);
    for (std::size_t ib = 0; ib < n; ++ib)
        for (std::uint32_t k = columnStart[ib]; k < columnStart[ib + 1]; ++k)
            if (columnList[k] + 4 <= ib)
                ++pairStart[columnList[k] + 1];
    for (std::size_t i = 0; i < n; ++i)
        pairStart[i + 1] += pairStart[i];
    std::vector<std::uint32_t> pairB(pairStart[n]);
    std::vector<std::uint32_t> pairColumn(pairStart[n]);
    {
        std::vector<std::uint32_t> fill(pairStart.begin(), pairStart.end() - 1);
        for (std::size_t ib = 0; ib < n; ++ib)
            for (std::uint32_t k = columnStart[ib]; k < columnStart[ib + 1]; ++k) {
                const std::uint32_t ia = columnList[k];
                if (ia + 4 <= ib) {
                    pairB[fill[ia]] = ib;
                    pairColumn[fill[ia]] = k;
                    ++fill[ia];
                }
            }
    }

    // Row starts under the current (a, b) whose cells in columns 4 and 8
    // are free: the only y that levels 4 and 6 can accept.
    std::vector<std::uint32_t> rowList(n);
    std::uint32_t *rows = rowList.data();

    bool finished = false;
    for (std::size_t ia = 0; ia < n && !finished; ++ia) {
        const std::uint64_t a = member[ia];
        clearBit(bits, a);
        for (std::uint32_t pa = pairStart[ia]; pa < pairStart[ia + 1] && !finished; ++pa) {
            const std::size_t ib = pairB[pa];
            const std::uint64_t b = member[ib];
            const std::uint64_t rowEnd = a + p - b; // J: row starts lie below it
            clearBit(bits, b);
            std::uint64_t f2[2];
            const std::uint64_t cells2[2] = {rowEnd, 2 * b - a};
            if (!takeCells(bits, cells2, 2, f2, p, twoP)) {
                setBit(bits, b);
                continue;
            }
            const std::uint64_t rowSpan = b - a;
            std::uint32_t rowCount = 0;
            bool rowsListed = false;
            const std::uint32_t columnEnd = columnStart[ib + 1];
            // x2 and x3 still need two column candidates after x1.
            for (std::uint32_t k1 = pairColumn[pa] + 1;
                 k1 + 2 < columnEnd && columnList[k1] + 3 <= ib && !finished; ++k1) {
                const std::uint64_t x1 = member[columnList[k1]];
                std::uint64_t f3[3];
                const std::uint64_t cells3[3] = {x1, x1 + (p - b), 2 * b - x1};
                // The row starts are listed once per (a, b), and only when
                // some x1 passes: most pairs have none. They are listed
                // before x1 is taken, so that the list holds for every x1.
                if (!rowsListed) {
                    if (!isFree(bits, x1) || !isFree(bits, x1 + (p - b))
                        || !isFree(bits, fold(2 * b - x1, p, twoP)))
                        continue;
                    // Branch-free: few pass, and a mispredicted branch
                    // costs more than a store that is not counted. The
                    // column 4 cell alone first, as it rejects most.
                    std::uint32_t passed = 0;
                    for (std::size_t j = ia + 1; j < n && member[j] < rowEnd; ++j) {
                        rows[passed] = j;
                        passed += isFree(bits, member[j] + rowSpan);
                    }
                    for (std::uint32_t r = 0; r < passed; ++r) {
                        const std::uint64_t y = member[rows[r]];
                        rows[rowCount] = rows[r];
                        rowCount += isFree(bits, y) & isFree(bits, fold(y + 2 * rowSpan, p, twoP));
                    }
                    rowsListed = true;
                }
                if (!takeCells(bits, cells3, 3, f3, p, twoP))
                    continue;
                // y2 still needs a row start after y1.
                for (std::uint32_t r1 = 0; r1 + 1 < rowCount && !finished; ++r1) {
                    const std::size_t j1 = rows[r1];
                    const std::uint64_t y1 = member[j1];
                    std::uint64_t f4[5];
                    const std::uint64_t cells4[5] = {y1, y1 + (x1 - a), y1 + (b - a),
                                                     y1 + (2 * b - x1 - a), y1 + (2 * b - 2 * a)};
                    if (!takeCells(bits, cells4, 5, f4, p, twoP))
                        continue;
                    for (std::uint32_t k2 = k1 + 1;
                         k2 + 1 < columnEnd && columnList[k2] + 2 <= ib && !finished; ++k2) {
                        const std::uint64_t x2 = member[columnList[k2]];
                        std::uint64_t f5[5];
                        const std::uint64_t cells5[5] = {x2, x2 + (p - b), 2 * b - x2,
                                                         x2 + (y1 - a), (2 * b - x2) + (y1 - a)};
                        if (!takeCells(bits, cells5, 5, f5, p, twoP))
                            continue;
                        for (std::uint32_t r2 = r1 + 1; r2 < rowCount && !finished; ++r2) {
                            const std::size_t j2 = rows[r2];
                            const std::uint64_t y2 = member[j2];
                            std::uint64_t f6[7];
                            const std::uint64_t cells6[7] = {
                                y2, y2 + (x1 - a), y2 + (x2 - a), y2 + (b - a),
                                y2 + (2 * b - x2 - a), y2 + (2 * b - x1 - a), y2 + (2 * b - 2 * a)};
                            if (!takeCells(bits, cells6, 7, f6, p, twoP))
                                continue;
                            for (std::uint32_t k3 = k2 + 1; k3 < columnEnd && !finished; ++k3) {
                                const std::uint64_t x3 = member[columnList[k3]];
                                std::uint64_t f7[7];
                                const std::uint64_t cells7[7] = {
                                    x3, x3 + (p - b), 2 * b - x3, x3 + (y1 - a),
                                    (2 * b - x3) + (y1 - a), x3 + (y2 - a), (2 * b - x3) + (y2 - a)};
                                if (!takeCells(bits, cells7, 7, f7, p, twoP))
                                    continue;
                                const std::uint64_t column[9] = {a, x1, x2, x3, b, 2 * b - x3,
                                                                 2 * b - x2, 2 * b - x1, 2 * b - a};
                                // Every y3 is walked: a low score still counts
                                // while the best score is below it.
                                for (std::size_t j3 = j2 + 1; j3 < n && member[j3] < rowEnd && !finished; ++j3) {
                                    const std::uint64_t y3 = member[j3];
                                    for (int k = 0; k < 9; ++k) {
                                        const std::uint64_t cell = y3 + (column[k] - a);
                                        if (!isFree(bits, fold(cell, p, twoP)))
                                            break;
                                        const std::uint64_t score = k + 1;
                                        if (bestScore < score) {
                                            std::uint64_t record[recordLength];
                                            const std::uint64_t rowStart[4] = {a, y1, y2, y3};
                                            for (int r = 0; r < 4; ++r)
                                                for (int c = 0; c < 9; ++c)
                                                    record[9 * r + c] = rowStart[r] + (column[c] - a);
                                            for (int c = k + 1; c < 9; ++c)
                                                record[27 + c] = 0;
                                            for (int c = 0; c < 4; ++c)
                                                record[36 + c] = column[c] + (p - b);
                                            recordBest(score, record);
                                        }
                                        if (score == 9)
                                            finished = true;
                                    }
                                }
                                releaseCells(bits, f7, 7);
                            }
                            releaseCells(bits, f6, 7);
                        }
                        releaseCells(bits, f5, 5);
                    }
                    releaseCells(bits, f4, 5);
                }
                releaseCells(bits, f3, 3);
            }
            releaseCells(bits, f2, 2);
            setBit(bits, b);
        }
        setBit(bits, a);
    }
}

void runSearch()
{
    resetBest();
    buildPairSet();
    searchPairs();
}
