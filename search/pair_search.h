// Prime pair search: the growing prime list, the pair set of the current
// prime, the best placement found and the eight-level placement search.
#pragma once

#include <cstdint>
#include <vector>

#include <primesieve.hpp>

// Prime of the work unit in hand; written by the work fetch.
extern std::uint64_t currentPrime;

// Prime list
extern std::vector<std::uint64_t> primeList;
extern std::uint64_t largestPrime;
extern std::vector<bool> primeBits;
extern primesieve::iterator primeCursor;
extern std::vector<bool> pairBits;

void extendPrimes();
// Makes room, without changing any length, for extending the list up to the
// first prime above bound, so that growing does not copy storage on the way.
void reservePrimeStorage(std::uint64_t bound);

// Pair set
extern std::uint64_t mirrorSum;
extern std::vector<std::uint64_t> pairSet;

void buildPairSet();

// Values of p or more stand for their mirror 2p - v, so a value and its
// mirror share one bit.
inline std::uint64_t foldValue(std::uint64_t value)
{
    return value >= currentPrime ? mirrorSum - value : value;
}

inline bool isPairMember(std::uint64_t value)
{
    return pairBits[foldValue(value)];
}

// On success clears the bit and leaves the folded value in `folded` for the
// give-back.
inline bool takePair(std::uint64_t value, std::uint64_t &folded)
{
    folded = foldValue(value);
    auto bit = pairBits[folded];
    if (!bit)
        return false;
    bit = false;
    return true;
}

inline void releasePair(const std::uint64_t &folded)
{
    pairBits[folded] = true;
}

// Best placement record
constexpr int recordLength = 40;

extern std::uint64_t bestScore;
extern std::uint64_t bestRecord[recordLength];

void recordBest(std::uint64_t score, const std::uint64_t (&record)[recordLength]);
void resetBest();

// Placement search
void searchPairs();
void runSearch();
