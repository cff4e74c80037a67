#include "search/pair_search.h"

#include <QString>

#include <cmath>

// Every global object of the worker is defined in this one file, because C++
// orders the construction of globals only within a translation unit: here
// they are built top to bottom and destroyed bottom to top. serverHost is the
// client's, but stands first in this order, so it is defined here as well.
QString serverHost;
std::vector<std::uint64_t> primeList;
std::vector<bool> primeBits(1000000);
primesieve::iterator primeCursor(0, primesieve::get_max_stop());
std::vector<std::uint64_t> pairSet;
std::vector<bool> pairBits(1000000);

std::uint64_t currentPrime;
std::uint64_t largestPrime;
std::uint64_t mirrorSum;

void extendPrimes()
{
    largestPrime = primeCursor.next_prime();
    primeList.push_back(largestPrime);
    while (primeBits.size() <= largestPrime) {
        const std::uint64_t length = primeBits.size();
        primeBits.resize(length + length / 2);
        pairBits.resize(primeBits.size());
    }
    primeBits[largestPrime] = true;
}

namespace {

// An upper bound on the number of primes up to x, for x >= 60184 (Dusart);
// the bit vectors are never shorter than that.
std::uint64_t primeCountBound(std::uint64_t x)
{
    return static_cast<std::uint64_t>(x / (std::log(static_cast<double>(x)) - 1.1)) + 1;
}

} // namespace

void reservePrimeStorage(std::uint64_t bound)
{
    // Prime gaps below 2^33 are far smaller than this.
    const std::uint64_t nextPrimeMargin = 1024;
    std::uint64_t length = primeBits.size();
    while (length <= bound + nextPrimeMargin)
        length += length / 2;
    if (length > primeBits.capacity())
        primeBits.reserve(length);
    if (length > pairBits.capacity())
        pairBits.reserve(length);
    // Sized from the bit vectors' length, which grows by steps of half
    // itself: work units that rise a little at a time do not copy the list
    // each time.
    const std::uint64_t primeCount = primeCountBound(length);
    if (primeCount > primeList.capacity())
        primeList.reserve(primeCount);
}
