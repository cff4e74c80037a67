// Helpers shared by the search tests: primality by trial division, kept
// apart from the prime list it checks, readable forms for QCOMPARE, and a
// member set put in place by hand.
#pragma once

#include "search/pair_search.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include <QByteArray>

inline bool isPrimeByTrialDivision(std::uint64_t n)
{
    if (n < 2)
        return false;
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// The primes q < p whose mirror 2p - q is prime.
inline std::vector<std::uint64_t> pairsByTrialDivision(std::uint64_t p)
{
    std::vector<std::uint64_t> pairs;
    for (std::uint64_t q = 2; q < p; ++q) {
        if (isPrimeByTrialDivision(q) && isPrimeByTrialDivision(2 * p - q))
            pairs.push_back(q);
    }
    return pairs;
}

// Positions of the set bits, scanning the whole vector.
inline std::vector<std::uint64_t> setBitsOf(const std::vector<bool> &bits)
{
    std::vector<std::uint64_t> positions;
    for (std::uint64_t n = 0; n < bits.size(); ++n) {
        if (bits[n])
            positions.push_back(n);
    }
    return positions;
}

// Numbers separated by blanks, so that a failed QCOMPARE shows them.
template <typename Numbers>
QByteArray joined(const Numbers &numbers)
{
    QByteArray text;
    for (std::uint64_t number : numbers) {
        if (!text.isEmpty())
            text += ' ';
        text += QByteArray::number(quint64(number));
    }
    return text;
}

inline QByteArray recordText(const std::uint64_t (&record)[recordLength])
{
    return joined(std::vector<std::uint64_t>(std::begin(record), std::end(record)));
}

// Puts a set in place as a built pair set would be: the previous set's bits
// cleared, the new members' bits set.
inline void useMembers(std::uint64_t p, const std::vector<std::uint64_t> &members)
{
    for (std::uint64_t member : pairSet)
        pairBits[member] = false;
    currentPrime = p;
    mirrorSum = 2 * p;
    pairSet = members;
    for (std::uint64_t member : pairSet)
        pairBits[member] = true;
}
