// Pair set builds that depend on a fresh process: how far the prime list
// reaches. The functions run in order and share the growing list.
#include "search/pair_search.h"
#include "search_test_helpers.h"

#include <QtTest>

class PairSetFreshTest : public QObject
{
    Q_OBJECT

private slots:
    void pOneGeneratesOnlyTwo();
    void smallerPAfterLargerGeneratesNothing();
};

void PairSetFreshTest::pOneGeneratesOnlyTwo()
{
    currentPrime = 1;
    buildPairSet();
    QCOMPARE(mirrorSum, std::uint64_t(2));
    QVERIFY(pairSet.empty());
    QVERIFY(setBitsOf(pairBits).empty());
    QCOMPARE(joined(primeList), QByteArray("2"));
}

void PairSetFreshTest::smallerPAfterLargerGeneratesNothing()
{
    currentPrime = 101;
    buildPairSet();
    // 211 is the first prime not below 2 * 101 - 2.
    QCOMPARE(largestPrime, std::uint64_t(211));
    std::vector<std::uint64_t> primesTo211;
    for (std::uint64_t n = 2; n <= 211; ++n) {
        if (isPrimeByTrialDivision(n))
            primesTo211.push_back(n);
    }
    QCOMPARE(joined(primeList), joined(primesTo211));
    QCOMPARE(joined(pairSet), QByteArray("3 5 11 23 29 53 71 89"));
    QCOMPARE(joined(setBitsOf(pairBits)), joined(pairSet));

    currentPrime = 11;
    buildPairSet();
    QCOMPARE(mirrorSum, std::uint64_t(22));
    QCOMPARE(joined(pairSet), QByteArray("3 5"));
    QCOMPARE(joined(setBitsOf(pairBits)), QByteArray("3 5"));
    QCOMPARE(largestPrime, std::uint64_t(211));
    QCOMPARE(joined(primeList), joined(primesTo211));
}

QTEST_APPLESS_MAIN(PairSetFreshTest)

#include "pair_set_fresh_test.moc"
