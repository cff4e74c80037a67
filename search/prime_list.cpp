#include "search/pair_search.h"

#include <QString>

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
