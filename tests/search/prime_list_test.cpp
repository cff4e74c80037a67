// The prime list from a fresh start through its first growth steps. The
// functions run in order on one process and each continues the list where
// the previous one left it.
#include "search/pair_search.h"
#include "search_test_helpers.h"

#include <QtTest>

namespace {

constexpr std::uint64_t initialLength = 1000000;

// Sieve of Eratosthenes below `limit`.
std::vector<bool> sievePrimes(std::uint64_t limit)
{
    // `limit` must be at least 2, because entries 0 and 1 are written without a check.
    std::vector<bool> prime(limit, true);
    prime[0] = false;
    prime[1] = false;
    // A composite number below `limit` has a prime factor whose square is also below `limit`, so
    // larger n have nothing left to cross out.
    for (std::uint64_t n = 2; n * n < limit; ++n) {
        if (prime[n]) {
            // Smaller multiples of n have a smaller prime factor and are crossed out already: for
            // n = 5, the numbers 10, 15 and 20 went with 2 and 3.
            for (std::uint64_t m = n * n; m < limit; m += n)
                prime[m] = false;
        }
    }
    return prime;
}

std::vector<std::uint64_t> primesBelow(const std::vector<bool> &sieve)
{
    std::vector<std::uint64_t> primes;
    for (std::uint64_t n = 0; n < sieve.size(); ++n) {
        if (sieve[n])
            primes.push_back(n);
    }
    return primes;
}

} // namespace

class PrimeListTest : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void firstCallsAppendTwoThreeFive();
    void primesBelowOneMillionFitInitialLength();
    void firstPrimeAboveOneMillionGrowsBothVectors();
    void laterGrowthStepsTakeHalfTheLength();
};

// Has to run before any call of extendPrimes(), as nothing here sets the globals back to their
// starting state.
void PrimeListTest::startsEmpty()
{
    QVERIFY(primeList.empty());
    QCOMPARE(largestPrime, std::uint64_t(0));
    QCOMPARE(primeBits.size(), initialLength);
    QCOMPARE(pairBits.size(), initialLength);
    QVERIFY(setBitsOf(primeBits).empty());
    QVERIFY(setBitsOf(pairBits).empty());
}

void PrimeListTest::firstCallsAppendTwoThreeFive()
{
    // Each call appends exactly one prime, sets its bit and moves largestPrime to it.
    extendPrimes();
    QCOMPARE(joined(primeList), QByteArray("2"));
    QCOMPARE(largestPrime, std::uint64_t(2));
    QCOMPARE(joined(setBitsOf(primeBits)), QByteArray("2"));
    QCOMPARE(primeBits.size(), initialLength);
    QCOMPARE(pairBits.size(), initialLength);

    extendPrimes();
    QCOMPARE(largestPrime, std::uint64_t(3));
    extendPrimes();
    QCOMPARE(largestPrime, std::uint64_t(5));
    QCOMPARE(joined(primeList), QByteArray("2 3 5"));
    QCOMPARE(joined(setBitsOf(primeBits)), QByteArray("2 3 5"));
    QCOMPARE(primeBits.size(), initialLength);
    QCOMPARE(pairBits.size(), initialLength);
    // Growing the prime list never marks a pair; only the length of pairBits follows primeBits.
    QVERIFY(setBitsOf(pairBits).empty());
}

void PrimeListTest::primesBelowOneMillionFitInitialLength()
{
    const std::uint64_t largestBelowOneMillion = 999983;
    // Ends exactly at 999983, so the next call, left to the next test, meets the first prime that
    // does not fit.
    while (largestPrime < largestBelowOneMillion) {
        extendPrimes();
        if (primeBits.size() != initialLength || pairBits.size() != initialLength)
            QFAIL(qPrintable(QString("length changed at prime %1").arg(largestPrime)));
    }

    const std::vector<bool> sieve = sievePrimes(initialLength);
    QCOMPARE(primeList.size(), std::size_t(78498));
    QVERIFY(primeList == primesBelow(sieve));
    // The sieve has initialLength entries, so equality covers the length as well as each bit.
    QVERIFY(primeBits == sieve);
    QVERIFY(setBitsOf(pairBits).empty());
}

void PrimeListTest::firstPrimeAboveOneMillionGrowsBothVectors()
{
    // Bits the pair set would hold, among them the last one before growth.
    const std::vector<std::uint64_t> pairMarks = {3, 5, 500009, 999999};
    for (std::uint64_t mark : pairMarks)
        pairBits[mark] = true;
    const std::vector<bool> primeBitsBefore = primeBits;

    // 1000003 is no valid index in 1,000,000 bits, so both vectors grow by half, to 1,500,000,
    // before its bit is set.
    extendPrimes();

    QCOMPARE(largestPrime, std::uint64_t(1000003));
    QCOMPARE(primeList.back(), std::uint64_t(1000003));
    QCOMPARE(primeList.size(), std::size_t(78499));
    QCOMPARE(primeBits.size(), std::size_t(1500000));
    QCOMPARE(pairBits.size(), std::size_t(1500000));
    for (std::uint64_t n = 0; n < initialLength; ++n) {
        if (primeBits[n] != primeBitsBefore[n])
            QFAIL(qPrintable(QString("old prime bit %1 changed").arg(n)));
    }
    std::vector<std::uint64_t> newPrimeBits;
    // The added part has to start out clear, with 1000003 as its only set bit.
    for (std::uint64_t n = initialLength; n < primeBits.size(); ++n) {
        if (primeBits[n])
            newPrimeBits.push_back(n);
    }
    QCOMPARE(joined(newPrimeBits), QByteArray("1000003"));
    QCOMPARE(joined(setBitsOf(pairBits)), joined(pairMarks));

    // The next test continues with the same vectors and expects pairBits to be empty at its end.
    for (std::uint64_t mark : pairMarks)
        pairBits[mark] = false;
}

void PrimeListTest::laterGrowthStepsTakeHalfTheLength()
{
    // Lies between the last two lengths, 11,390,625 and 17,085,937, so the loop takes in the sixth
    // growth step and stops before a seventh.
    const std::uint64_t limit = 12000000;
    std::vector<std::uint64_t> growthPrimes;
    std::vector<std::uint64_t> lengths = {primeBits.size()};
    while (largestPrime < limit) {
        const std::uint64_t lengthBefore = primeBits.size();
        const std::uint64_t previousPrime = largestPrime;
        extendPrimes();
        std::uint64_t expectedLength = lengthBefore;
        // The length has to exceed the prime, which is used as an index. The half is rounded down:
        // 11390625 + 5695312 = 17085937.
        while (expectedLength <= largestPrime)
            expectedLength += expectedLength / 2;
        if (primeBits.size() != expectedLength || pairBits.size() != expectedLength)
            QFAIL(qPrintable(QString("lengths %1 and %2 after prime %3, expected %4")
                                 .arg(primeBits.size())
                                 .arg(pairBits.size())
                                 .arg(largestPrime)
                                 .arg(expectedLength)));
        if (expectedLength != lengthBefore) {
            // Growth comes with the first prime that does not fit.
            QVERIFY(previousPrime < lengthBefore);
            growthPrimes.push_back(largestPrime);
            lengths.push_back(expectedLength);
        }
        if (!primeBits[largestPrime])
            QFAIL(qPrintable(QString("bit of prime %1 not set").arg(largestPrime)));
    }

    QCOMPARE(joined(lengths), QByteArray("1500000 2250000 3375000 5062500 7593750 11390625 17085937"));
    QCOMPARE(growthPrimes.size(), std::size_t(6));
    // `lengths` starts with the length before the first step and so has one entry more. lengths[i]
    // is the length that growthPrimes[i] no longer fitted into.
    for (std::size_t i = 0; i < growthPrimes.size(); ++i)
        QVERIFY(growthPrimes[i] >= lengths[i]);

    // One more than the largest prime, so that the prime itself is still inside the sieve.
    const std::vector<bool> sieve = sievePrimes(largestPrime + 1);
    QVERIFY(primeList == primesBelow(sieve));
    for (std::uint64_t n = 0; n < primeBits.size(); ++n) {
        // The bit vector is longer than the sieve; beyond the largest prime each bit has to be
        // clear.
        const bool expected = n < sieve.size() && sieve[n];
        if (primeBits[n] != expected)
            QFAIL(qPrintable(QString("prime bit %1 is wrong").arg(n)));
    }
    QVERIFY(setBitsOf(pairBits).empty());
}

QTEST_APPLESS_MAIN(PrimeListTest)

#include "prime_list_test.moc"
