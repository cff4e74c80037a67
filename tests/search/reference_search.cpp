#include "reference_search.h"

#include <algorithm>
#include <utility>

namespace {

// The search in hand.
std::uint64_t p;
std::vector<std::uint64_t> members;
std::vector<bool> isMember; // by value, 0 to p
std::uint64_t bestScore;
std::uint64_t bestRecord[40];
bool finished;

// Chosen positions in level order: a, b, x1, y1, x2, y2, x3, y3.
std::size_t chosen[8];

std::uint64_t a() { return members[chosen[0]]; }
std::uint64_t b() { return members[chosen[1]]; }
std::uint64_t x1() { return members[chosen[2]]; }
std::uint64_t y1() { return members[chosen[3]]; }
std::uint64_t x2() { return members[chosen[4]]; }
std::uint64_t y2() { return members[chosen[5]]; }
std::uint64_t x3() { return members[chosen[6]]; }
std::uint64_t y3() { return members[chosen[7]]; }

// Row 4 starts here; every row start lies below it.
std::uint64_t rowBound() { return a() + p - b(); }

// Row 0 of the table, symmetric about column 4.
std::uint64_t column(int k)
{
    switch (k) {
    case 0: return a();
    case 1: return x1();
    case 2: return x2();
    case 3: return x3();
    case 4: return b();
    default: return 2 * b() - column(8 - k);
    }
}

std::uint64_t rowOffset(int r)
{
    switch (r) {
    case 0: return 0;
    case 1: return y1() - a();
    case 2: return y2() - a();
    case 3: return y3() - a();
    default: return p - b();
    }
}

std::uint64_t cell(int r, int k) { return column(k) + rowOffset(r); }

std::uint64_t folded(std::uint64_t value) { return value < p ? value : 2 * p - value; }

// Whether the first `levels` choices fix cell (r, k): a column is fixed by
// its own choice (b fixes columns 4 and 8 together, each x its column and
// the opposite one), row 0 at once, rows 1 and 2 by their start, and row 4,
// formed in columns 0 to 3 only, by b. Row 3 is only tested, never held.
bool isFixed(int levels, int r, int k)
{
    const int columnLevel[9] = {1, 3, 5, 7, 2, 7, 5, 3, 2};
    const int rowLevel[5] = {1, 4, 6, 9, 2};
    if (r == 4 && k > 3)
        return false;
    return columnLevel[k] <= levels && rowLevel[r] <= levels;
}

// For each number of choices, the (row, column) of every cell they fix, the
// ones fixed last first, so that a candidate that fails is found out early.
std::vector<std::pair<int, int>> fixedPositions[8];

void listFixedPositions()
{
    for (int levels = 1; levels <= 7; ++levels) {
        fixedPositions[levels].clear();
        for (int level = levels; level >= 1; --level) {
            for (int r = 0; r < 5; ++r) {
                for (int k = 0; k < 9; ++k) {
                    if (isFixed(level, r, k) && !isFixed(level - 1, r, k))
                        fixedPositions[levels].emplace_back(r, k);
                }
            }
        }
    }
}

// Folded values of the cells currently held, by value.
std::vector<bool> inUse;

void dropCells(const std::uint64_t *held, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        inUse[held[i]] = false;
}

// Marks the cells that the first `levels` choices fix as in use, when each
// is a member or a member's mirror and no two share a member, and keeps
// their folded values in `held`. On failure nothing stays marked.
bool holdCells(int levels, std::uint64_t (&held)[31])
{
    const std::vector<std::pair<int, int>> &positions = fixedPositions[levels];
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::uint64_t f = folded(cell(positions[i].first, positions[i].second));
        if (!isMember[f] || inUse[f]) {
            dropCells(held, i);
            return false;
        }
        inUse[f] = true;
        held[i] = f;
    }
    return true;
}

// With the 31 cells of the first seven choices held.
void scorePlacement()
{
    int score = 0;
    while (score < 9 && isMember[folded(cell(3, score))] && !inUse[folded(cell(3, score))])
        ++score;
    if (std::uint64_t(score) <= bestScore)
        return;

    bestScore = score;
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 9; ++k)
            bestRecord[9 * r + k] = r == 3 && k >= score ? 0 : cell(r, k);
    }
    for (int k = 0; k < 4; ++k)
        bestRecord[36 + k] = cell(4, k);
    if (score == 9)
        finished = true;
}

// Candidate positions of each level, ascending.
std::size_t firstCandidate(int level)
{
    switch (level) {
    case 1: return 0;
    case 2: return chosen[0] + 4;
    case 3: return chosen[0] + 1;
    case 4: return chosen[0] + 1;
    case 5: return chosen[2] + 1;
    case 6: return chosen[3] + 1;
    case 7: return chosen[4] + 1;
    default: return chosen[5] + 1;
    }
}

bool isCandidate(int level, std::size_t i)
{
    if (i >= members.size())
        return false;
    switch (level) {
    case 3: return i + 3 <= chosen[1];
    case 5: return i + 2 <= chosen[1];
    case 7: return i + 1 <= chosen[1];
    case 4:
    case 6:
    case 8: return members[i] < rowBound();
    default: return true;
    }
}

void chooseLevel(int level)
{
    for (std::size_t i = firstCandidate(level); !finished && isCandidate(level, i); ++i) {
        chosen[level - 1] = i;
        if (level == 8) {
            scorePlacement();
            continue;
        }
        // Every cell fixed so far is checked afresh for each candidate; only
        // the innermost level keeps them held while its row starts are tried.
        std::uint64_t held[31];
        if (!holdCells(level, held))
            continue;
        const std::size_t count = fixedPositions[level].size();
        if (level < 7) {
            dropCells(held, count);
            chooseLevel(level + 1);
        } else {
            chooseLevel(8);
            dropCells(held, count);
        }
    }
}

} // namespace

std::uint64_t referenceSearch(std::uint64_t prime, const std::vector<std::uint64_t> &set,
                              std::uint64_t (&record)[40])
{
    p = prime;
    members = set;
    isMember.assign(p + 1, false);
    inUse.assign(p + 1, false);
    for (std::uint64_t member : members)
        isMember[member] = true;
    bestScore = 0;
    std::fill(std::begin(bestRecord), std::end(bestRecord), 0);
    finished = false;
    listFixedPositions();

    chooseLevel(1);

    std::copy(std::begin(bestRecord), std::end(bestRecord), std::begin(record));
    return bestScore;
}
