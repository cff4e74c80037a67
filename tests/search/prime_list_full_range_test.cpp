// The prime list grown as far as the largest work unit takes it: every
// prime up to the mirror bound 2p - 2 of p = 2^31 - 1. About 3 GiB.
#include "search/pair_search.h"
#include "search_test_helpers.h"

#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint64_t twoTo32 = std::uint64_t(1) << 32;

// 2p - 2 for the largest work unit, p = 2^31 - 1.
constexpr std::uint64_t largestBound = twoTo32 - 4;

// Bits of the pair set that growth must carry over.
const std::vector<std::uint64_t> pairMarks = {3, 5, 999999};

} // namespace

class PrimeListFullRangeTest : public QObject
{
    Q_OBJECT

private slots:
    void growsTwentyOneStepsToLargestBound();
    void listCountsMatchKnownPrimeCounts();
    void listIsAscendingWithItsBitsSet();
    void bitsNearTopMatchTrialDivision();
    void pairBitsKeepTheirBits();
};

void PrimeListFullRangeTest::growsTwentyOneStepsToLargestBound()
{
    for (std::uint64_t mark : pairMarks)
        pairBits[mark] = true;

    int growthSteps = 0;
    while (largestPrime < largestBound) {
        const std::uint64_t lengthBefore = primeBits.size();
        extendPrimes();
        if (primeBits.size() != lengthBefore) {
            ++growthSteps;
            if (primeBits.size() != lengthBefore + lengthBefore / 2)
                QFAIL(qPrintable(QString("grew from %1 to %2").arg(lengthBefore).arg(primeBits.size())));
        }
        if (pairBits.size() != primeBits.size())
            QFAIL(qPrintable(QString("pair bits %1, prime bits %2").arg(pairBits.size()).arg(primeBits.size())));
        if (primeBits.size() <= largestPrime || !primeBits[largestPrime])
            QFAIL(qPrintable(QString("no bit for prime %1").arg(largestPrime)));
    }

    std::uint64_t expectedLength = 1000000;
    for (int step = 0; step < 21; ++step)
        expectedLength += expectedLength / 2;
    QCOMPARE(expectedLength, std::uint64_t(4987884705));

    QCOMPARE(largestPrime, twoTo32 + 15);
    QCOMPARE(primeList.back(), twoTo32 + 15);
    QCOMPARE(growthSteps, 21);
    QCOMPARE(std::uint64_t(primeBits.size()), expectedLength);
    QCOMPARE(std::uint64_t(pairBits.size()), expectedLength);
}

void PrimeListFullRangeTest::listCountsMatchKnownPrimeCounts()
{
    // The number of primes up to each limit.
    const std::pair<std::uint64_t, std::uint64_t> knownCounts[] = {
        {1000000, 78498},       {10000000, 664579},       {100000000, 5761455},
        {1000000000, 50847534}, {twoTo32 / 2, 105097565}, {twoTo32, 203280221},
    };
    for (const auto &[limit, count] : knownCounts) {
        const auto end = std::upper_bound(primeList.begin(), primeList.end(), limit);
        QCOMPARE(std::uint64_t(end - primeList.begin()), count);
    }
    QCOMPARE(std::uint64_t(primeList.size()), std::uint64_t(203280221 + 1));
    QCOMPARE(primeList[primeList.size() - 2], std::uint64_t(4294967291));
}

void PrimeListFullRangeTest::listIsAscendingWithItsBitsSet()
{
    QCOMPARE(primeList.front(), std::uint64_t(2));
    for (std::size_t i = 1; i < primeList.size(); ++i) {
        if (primeList[i] <= primeList[i - 1])
            QFAIL(qPrintable(QString("not ascending at position %1").arg(i)));
        if (!primeBits[primeList[i]])
            QFAIL(qPrintable(QString("bit of %1 not set").arg(primeList[i])));
    }
    // A sample across the whole range, each checked on its own.
    for (std::size_t i = 0; i < primeList.size(); i += 99991) {
        if (!isPrimeByTrialDivision(primeList[i]))
            QFAIL(qPrintable(QString("%1 is not prime").arg(primeList[i])));
    }
}

void PrimeListFullRangeTest::bitsNearTopMatchTrialDivision()
{
    for (std::uint64_t n = twoTo32 - 3000; n <= twoTo32 + 15; ++n)
        QCOMPARE(bool(primeBits[n]), isPrimeByTrialDivision(n));
    // Nothing above the largest prime, up to the end of the vector.
    for (std::uint64_t n = twoTo32 + 16; n < twoTo32 + 100000; ++n)
        QVERIFY(!primeBits[n]);
    for (std::uint64_t n = primeBits.size() - 100000; n < primeBits.size(); ++n)
        QVERIFY(!primeBits[n]);
}

void PrimeListFullRangeTest::pairBitsKeepTheirBits()
{
    for (std::uint64_t mark : pairMarks)
        QVERIFY(pairBits[mark]);
    // Windows round the old ends of the vector and its new end.
    std::uint64_t length = 1000000;
    std::vector<std::uint64_t> found;
    for (int step = 0; step <= 21; ++step) {
        for (std::uint64_t n = length - 1000; n < length + 1000 && n < pairBits.size(); ++n) {
            if (pairBits[n])
                found.push_back(n);
        }
        length += length / 2;
    }
    QCOMPARE(joined(found), QByteArray("999999"));
    for (std::uint64_t n = pairBits.size() - 100000; n < pairBits.size(); ++n)
        QVERIFY(!pairBits[n]);
}

QTEST_APPLESS_MAIN(PrimeListFullRangeTest)

#include "prime_list_full_range_test.moc"
