#include "search/pair_search.h"

void buildPairSet()
{
    for (std::uint64_t member : pairSet)
        pairBits[member] = false;
    pairSet.clear();

    const std::uint64_t p = currentPrime;
    // The walk below extends the list up to the mirror of 2.
    reservePrimeStorage(p + p - 2);
    while (largestPrime < p)
        extendPrimes();
    mirrorSum = p + p;
    if (primeList[0] >= p)
        return;

    // Indexed, not iterated: extendPrimes may move the list.
    for (std::size_t i = 0;; ++i) {
        const std::uint64_t q = primeList[i];
        const std::uint64_t mirror = mirrorSum - q;
        while (largestPrime < mirror)
            extendPrimes();
        if (primeBits[mirror]) {
            pairSet.push_back(q);
            pairBits[q] = true;
        }
        if (primeList[i + 1] >= p)
            return;
    }
}
