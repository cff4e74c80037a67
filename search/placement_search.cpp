#include "search/pair_search.h"

#include <algorithm>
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

// The lists below are branch-free: few candidates pass, and a mispredicted
// branch costs more than a store that is not counted. The cell that rejects
// most goes first, alone. Kept out of line: inlined into the walk, they
// took about half as long again.

// Positions x from first to ib - 1 whose column cells x + (p - b) and
// 2b - x are free, ascending; returns their number.
[[gnu::noinline]] std::uint32_t listColumnsOf(const Word *bits, std::size_t first, std::size_t ib,
                                              std::uint32_t *out)
{
    const std::uint64_t *member = pairSet.data();
    const std::uint64_t p = currentPrime;
    const std::uint64_t b = member[ib];
    std::uint32_t passed = 0;
    for (std::size_t i = first; i < ib; ++i) {
        out[passed] = i;
        passed += isFree(bits, member[i] + (p - b));
    }
    std::uint32_t count = 0;
    for (std::uint32_t k = 0; k < passed; ++k) {
        out[count] = out[k];
        count += isFree(bits, fold(2 * b - member[out[k]], p, mirrorSum));
    }
    return count;
}

// Row starts y from position first on and below rowEnd whose cells y,
// y + (b - a) and y + 2(b - a) are free, ascending; returns their number.
[[gnu::noinline]] std::uint32_t listRows(const Word *bits, std::size_t first, std::uint64_t rowEnd,
                                         std::uint64_t rowSpan, std::uint32_t *out)
{
    const std::uint64_t *member = pairSet.data();
    const std::size_t n = pairSet.size();
    std::uint32_t passed = 0;
    for (std::size_t j = first; j < n && member[j] < rowEnd; ++j) {
        out[passed] = j;
        passed += isFree(bits, member[j] + rowSpan);
    }
    std::uint32_t count = 0;
    for (std::uint32_t r = 0; r < passed; ++r) {
        const std::uint64_t y = member[out[r]];
        out[count] = out[r];
        count += isFree(bits, y) & isFree(bits, fold(y + 2 * rowSpan, currentPrime, mirrorSum));
    }
    return count;
}

// The row starts of the current (a, b), ascending, from the kept list of
// its bound J = p - (b - a): those after a whose cells are still free.
[[gnu::noinline]] std::uint32_t filterRows(const Word *bits, const std::uint32_t *kept,
                                           const std::uint32_t *keptEnd, std::size_t ia,
                                           std::uint64_t rowSpan, std::uint32_t *out)
{
    const std::uint64_t *member = pairSet.data();
    const std::uint32_t *first = std::upper_bound(kept, keptEnd, ia);
    std::uint32_t count = 0;
    for (const std::uint32_t *j = first; j != keptEnd; ++j) {
        const std::uint64_t y = member[*j];
        out[count] = *j;
        count += isFree(bits, y) & isFree(bits, y + rowSpan)
                 & isFree(bits, fold(y + 2 * rowSpan, currentPrime, mirrorSum));
    }
    return count;
}

#ifndef SEARCH_COLUMN_LIST_LIMIT
#define SEARCH_COLUMN_LIST_LIMIT (std::size_t(1) << 24)
#endif
// Entries of the column lists (three 32-bit numbers each) and of the row
// lists (one) grow with the square of the pair set's size; past this many
// in either, none are kept and the walk lists them afresh for each pair.
constexpr std::size_t columnListLimit = SEARCH_COLUMN_LIST_LIMIT;

// For every position i of pairSet, the entries that listOf(i, out) lists,
// kept one list after another: list i is entries[start[i]] up to
// entries[start[i + 1]]. False, with nothing kept, past the limit. Out of
// line like the lists, so that it does not crowd the walk.
template <typename ListOf>
[[gnu::noinline]] bool keepLists(std::uint32_t *scratch, ListOf listOf,
                                 std::vector<std::uint32_t> &start,
                                 std::vector<std::uint32_t> &entries)
{
    const std::size_t n = pairSet.size();
    start.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        start[i] = entries.size();
        const std::uint32_t count = listOf(i, scratch);
        if (entries.size() + count > columnListLimit) {
            std::vector<std::uint32_t>().swap(start);
            std::vector<std::uint32_t>().swap(entries);
            return false;
        }
        entries.insert(entries.end(), scratch, scratch + count);
    }
    start[n] = entries.size();
    return true;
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

    std::vector<std::uint32_t> scratch(n);
    // For every b, the positions x below it whose column cells are members:
    // the only x that levels 3, 5 and 7 can accept under b, and the only a
    // for which level 2 can accept b.
    std::vector<std::uint32_t> columnStart;
    std::vector<std::uint32_t> columnList;
    const bool columnsKept = keepLists(
        scratch.data(),
        [bits](std::size_t ib, std::uint32_t *out) { return listColumnsOf(bits, 0, ib, out); },
        columnStart, columnList);
    // The row bound J = a + p - b of every pair that level 2 accepts is a
    // member, and the row span b - a is p - J: so the row starts whose cells
    // in columns 0, 4 and 8 are members depend on J alone, and many pairs
    // share them. Listed here for every member J, with nothing taken yet.
    std::vector<std::uint32_t> rowStart;
    std::vector<std::uint32_t> rowList;
    const bool rowsKept = keepLists(
        scratch.data(),
        [bits, member, p](std::size_t jb, std::uint32_t *out) {
            return listRows(bits, 0, member[jb], p - member[jb], out);
        },
        rowStart, rowList);

    // The same entries by a: for each a, the b that level 2 can accept, in
    // ascending order, each with the place of a in the column list of b.
    std::vector<std::uint32_t> pairStart;
    std::vector<std::uint32_t> pairB;
    std::vector<std::uint32_t> pairColumn;
    if (columnsKept) {
        pairStart.assign(n + 1, 0);
        for (std::size_t ib = 0; ib < n; ++ib)
            for (std::uint32_t k = columnStart[ib]; k < columnStart[ib + 1]; ++k)
                if (columnList[k] + 4 <= ib)
                    ++pairStart[columnList[k] + 1];
        for (std::size_t i = 0; i < n; ++i)
            pairStart[i + 1] += pairStart[i];
        pairB.resize(pairStart[n]);
        pairColumn.resize(pairStart[n]);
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
    // Without kept lists, the b of each a and the x of each (a, b) are
    // listed afresh, with the same tests.
    std::vector<std::uint32_t> pairScratch(columnsKept ? 0 : n);
    std::vector<std::uint32_t> columnScratch(columnsKept ? 0 : n);

    // Row starts under the current (a, b) whose cells in columns 0, 4 and 8
    // are free: the only y that levels 4 and 6 can accept.
    std::uint32_t *rows = scratch.data();

    bool finished = false;
    for (std::size_t ia = 0; ia < n && !finished; ++ia) {
        const std::uint64_t a = member[ia];
        clearBit(bits, a);
        const std::uint32_t *pairs;
        std::uint32_t pairCount;
        if (columnsKept) {
            pairs = pairB.data() + pairStart[ia];
            pairCount = pairStart[ia + 1] - pairStart[ia];
        } else {
            pairs = pairScratch.data();
            pairCount = 0;
            for (std::size_t ib = ia + 4; ib < n; ++ib) {
                const std::uint64_t b = member[ib];
                pairScratch[pairCount] = ib;
                pairCount += isFree(bits, a + (p - b)) & isFree(bits, fold(2 * b - a, p, twoP));
            }
        }
        for (std::uint32_t pa = 0; pa < pairCount && !finished; ++pa) {
            const std::size_t ib = pairs[pa];
            const std::uint64_t b = member[ib];
            const std::uint64_t rowEnd = a + p - b; // J: row starts lie below it
            clearBit(bits, b);
            std::uint64_t f2[2];
            const std::uint64_t cells2[2] = {rowEnd, 2 * b - a};
            if (!takeCells(bits, cells2, 2, f2, p, twoP)) {
                setBit(bits, b);
                continue;
            }
            // The x candidates after a, ascending.
            const std::uint32_t *columns;
            std::uint32_t columnCount;
            if (columnsKept) {
                const std::uint32_t first = pairColumn[pairStart[ia] + pa] + 1;
                columns = columnList.data() + first;
                columnCount = columnStart[ib + 1] - first;
            } else {
                columns = columnScratch.data();
                columnCount = listColumnsOf(bits, ia + 1, ib, columnScratch.data());
            }
            // Levels 3, 5 and 7 need three of them.
            std::uint32_t rowCount = 0;
            if (columnCount >= 3 && rowsKept) {
                const std::size_t jb = std::lower_bound(member, member + n, rowEnd) - member;
                rowCount = filterRows(bits, rowList.data() + rowStart[jb],
                                      rowList.data() + rowStart[jb + 1], ia, b - a, rows);
            } else if (columnCount >= 3) {
                rowCount = listRows(bits, ia + 1, rowEnd, b - a, rows);
            }
            // x2 and x3 still need two candidates after x1.
            for (std::uint32_t k1 = 0; k1 + 2 < columnCount && columns[k1] + 3 <= ib && !finished;
                 ++k1) {
                const std::uint64_t x1 = member[columns[k1]];
                std::uint64_t f3[3];
                const std::uint64_t cells3[3] = {x1, x1 + (p - b), 2 * b - x1};
                if (!takeCells(bits, cells3, 3, f3, p, twoP))
                    continue;
                // y2 still needs a row start after y1.
                for (std::uint32_t r1 = 0; r1 + 1 < rowCount && !finished; ++r1) {
                    const std::size_t j1 = rows[r1];
                    const std::uint64_t y1 = member[j1];
                    if (!isFree(bits, y1 + (x1 - a)))
                        continue;
                    std::uint64_t f4[5];
                    const std::uint64_t cells4[5] = {y1, y1 + (x1 - a), y1 + (b - a),
                                                     y1 + (2 * b - x1 - a), y1 + (2 * b - 2 * a)};
                    if (!takeCells(bits, cells4, 5, f4, p, twoP))
                        continue;
                    for (std::uint32_t k2 = k1 + 1;
                         k2 + 1 < columnCount && columns[k2] + 2 <= ib && !finished; ++k2) {
                        const std::uint64_t x2 = member[columns[k2]];
                        if (!isFree(bits, x2 + (y1 - a)))
                            continue;
                        std::uint64_t f5[5];
                        const std::uint64_t cells5[5] = {x2, x2 + (p - b), 2 * b - x2,
                                                         x2 + (y1 - a), (2 * b - x2) + (y1 - a)};
                        if (!takeCells(bits, cells5, 5, f5, p, twoP))
                            continue;
                        for (std::uint32_t r2 = r1 + 1; r2 < rowCount && !finished; ++r2) {
                            const std::size_t j2 = rows[r2];
                            const std::uint64_t y2 = member[j2];
                            if (!isFree(bits, y2 + (x1 - a)))
                                continue;
                            std::uint64_t f6[7];
                            const std::uint64_t cells6[7] = {
                                y2, y2 + (x1 - a), y2 + (x2 - a), y2 + (b - a),
                                y2 + (2 * b - x2 - a), y2 + (2 * b - x1 - a), y2 + (2 * b - 2 * a)};
                            if (!takeCells(bits, cells6, 7, f6, p, twoP))
                                continue;
                            for (std::uint32_t k3 = k2 + 1; k3 < columnCount && !finished; ++k3) {
                                const std::uint64_t x3 = member[columns[k3]];
                                if (!isFree(bits, x3 + (y1 - a)))
                                    continue;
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
