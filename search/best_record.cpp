/*
 * Holds the best placement so far; only a strictly higher score replaces it, so among equals the
 * first one found stays.
 */
#include "search/pair_search.h"

std::uint64_t bestScore;
std::uint64_t bestRecord[recordLength];

void recordBest(std::uint64_t score, const std::uint64_t (&record)[recordLength])
{
    if (score <= bestScore)
        return;
    for (int i = 0; i < recordLength; ++i)
        bestRecord[i] = record[i];
    bestScore = score;
}

void resetBest()
{
    bestScore = 0;
    for (std::uint64_t &entry : bestRecord)
        entry = 0;
}
