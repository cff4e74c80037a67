// The fast placement search against the plain one: built pair sets for every
// prime up to 20000 and a few larger ones, and seeded random dense member
// sets where every score from 0 to 9 comes up.
#include "bench/plain_search.h"
#include "search/pair_search.h"
#include "tests/search/search_test_helpers.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// Every bit that a search could touch, 0 to 2p, set exactly for the members.
bool bitsAreExactlyMembers()
{
    const std::uint64_t limit = std::min<std::uint64_t>(mirrorSum, pairBits.size() - 1);
    std::size_t next = 0;
    for (std::uint64_t v = 0; v <= limit; ++v) {
        const bool isMember = next < pairSet.size() && pairSet[next] == v;
        if (isMember)
            ++next;
        if (pairBits[v] != isMember)
            return false;
    }
    return true;
}


// Runs both searches from the same best score and record; returns the score
// reached, after checking that both agree and leave the bits as they were.
std::uint64_t compareSearches(std::uint64_t startScore, const std::uint64_t *startRecord,
                              const QByteArray &what)
{
    bestScore = startScore;
    std::copy(startRecord, startRecord + recordLength, bestRecord);
    plainSearchPairs();
    const std::uint64_t plainScore = bestScore;
    const QByteArray plainRecord = recordText(bestRecord);
    if (!bitsAreExactlyMembers()) {
        qWarning("%s: the plain search left the bits changed", what.constData());
        return ~std::uint64_t(0);
    }

    bestScore = startScore;
    std::copy(startRecord, startRecord + recordLength, bestRecord);
    searchPairs();
    const bool same = bestScore == plainScore && recordText(bestRecord) == plainRecord;
    if (!same)
        qWarning("%s: fast %llu [%s], plain %llu [%s]", what.constData(),
                 static_cast<unsigned long long>(bestScore), recordText(bestRecord).constData(),
                 static_cast<unsigned long long>(plainScore), plainRecord.constData());
    if (!same || !bitsAreExactlyMembers())
        return ~std::uint64_t(0);
    return plainScore;
}

const std::uint64_t zeroRecord[recordLength] = {};

} // namespace

class SearchSweepTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesPlainOnBuiltSets_data();
    void matchesPlainOnBuiltSets();
    void matchesPlainOnDenseSets_data();
    void matchesPlainOnDenseSets();
    void buildKeepsGrowthLengths_data();
    void buildKeepsGrowthLengths();
};

void SearchSweepTest::matchesPlainOnBuiltSets_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::newRow("every prime up to 20000") << quint64(1) << quint64(20000);
    for (quint64 p : {50021, 100003, 199999, 299993})
        QTest::newRow(qPrintable(QString("p = %1").arg(p))) << p << p;
}

void SearchSweepTest::matchesPlainOnBuiltSets()
{
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    for (std::uint64_t p = first; p <= last; ++p) {
        if (!isPrimeByTrialDivision(p))
            continue;
        currentPrime = p;
        buildPairSet();
        const QByteArray what = "p = " + QByteArray::number(quint64(p));
        if (compareSearches(0, zeroRecord, what) > 9)
            QFAIL(what.constData());
    }
}

void SearchSweepTest::matchesPlainOnDenseSets_data()
{
    QTest::addColumn<int>("seedBase");
    QTest::addColumn<int>("lowestPercent");
    QTest::addColumn<int>("highestPercent");
    QTest::addColumn<bool>("presetBest");
    // Between 45 and 65 percent of the numbers below p every score comes up:
    // sparser sets never score, denser ones nearly always reach 9.
    QTest::newRow("half full, best reset") << 0 << 45 << 65 << false;
    // searchPairs offers only what beats the best score it finds.
    QTest::newRow("half full, best already set") << 1000 << 45 << 65 << true;
    // Which placement reaches 9 first: mostly the closest ones.
    QTest::newRow("nearly full") << 2000 << 90 << 100 << false;
}

void SearchSweepTest::matchesPlainOnDenseSets()
{
    QFETCH(int, seedBase);
    QFETCH(int, lowestPercent);
    QFETCH(int, highestPercent);
    QFETCH(bool, presetBest);
    std::vector<int> scoreCount(10, 0);
    for (int seed = seedBase; seed < seedBase + 300; ++seed) {
        std::mt19937_64 random(seed);
        const std::uint64_t p = 30 + random() % 171;
        const std::uint64_t percent = lowestPercent + random() % (highestPercent - lowestPercent + 1);
        std::vector<std::uint64_t> members;
        for (std::uint64_t v = 1; v < p; ++v)
            if (random() % 100 < percent)
                members.push_back(v);
        useMembers(p, members);

        std::uint64_t startScore = 0;
        std::uint64_t startRecord[recordLength] = {};
        if (presetBest) {
            startScore = random() % 9;
            for (std::uint64_t &entry : startRecord)
                entry = startScore ? 7 : 0;
        }
        const QByteArray what = "seed " + QByteArray::number(seed) + ", p = "
                                + QByteArray::number(quint64(p));
        const std::uint64_t score = compareSearches(startScore, startRecord, what);
        if (score > 9)
            QFAIL(what.constData());
        ++scoreCount[score];
    }
    if (seedBase == 0)
        for (int score = 0; score <= 9; ++score)
            QVERIFY2(scoreCount[score] > 0, qPrintable(QString("no set scored %1").arg(score)));
}

void SearchSweepTest::buildKeepsGrowthLengths_data()
{
    QTest::addColumn<quint64>("p");
    QTest::newRow("one growth step") << quint64(1000003);
    QTest::newRow("several steps at once") << quint64(20000003);
    QTest::newRow("smaller again") << quint64(300007);
}

// Storage is reserved ahead, but the lengths are still the first of
// 1000000, 1500000, 2250000, ... above the largest prime.
void SearchSweepTest::buildKeepsGrowthLengths()
{
    QFETCH(quint64, p);
    currentPrime = p;
    buildPairSet();
    std::uint64_t length = 1000000;
    while (length <= largestPrime)
        length += length / 2;
    QCOMPARE(quint64(primeBits.size()), quint64(length));
    QCOMPARE(quint64(pairBits.size()), quint64(length));
    QVERIFY(largestPrime >= 2 * p - 2);
    QCOMPARE(primeList.back(), largestPrime);
    QVERIFY(primeBits[largestPrime]);
}

QTEST_APPLESS_MAIN(SearchSweepTest)
#include "search_sweep_test.moc"
