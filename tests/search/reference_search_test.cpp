// searchPairs against the plain reference search on seeded random member
// sets, dense enough that every score from 0 to 9 comes up.
#include "search/pair_search.h"
#include "reference_search.h"
#include "search_test_helpers.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <random>

namespace {


// The search touches no bit above p; a little beyond 2p is checked anyway.
std::vector<std::uint64_t> setBitsBelow(std::uint64_t limit)
{
    std::vector<std::uint64_t> positions;
    for (std::uint64_t n = 0; n < limit; ++n) {
        if (pairBits[n])
            positions.push_back(n);
    }
    return positions;
}

// Members drawn from 1 to p - 1. Most sets lie near the density at which
// placements start to fit, where the scores 1 to 8 come up; the rest are
// sparse (mostly 0) or dense (mostly 9).
std::vector<std::uint64_t> randomMembers(std::mt19937_64 &random, std::uint64_t p)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double kind = unit(random);
    const double edge = 0.45 + 20.0 / p;
    double density;
    if (kind < 0.2)
        density = 0.15 + 0.3 * unit(random);
    else if (kind < 0.8)
        density = edge - 0.08 + 0.16 * unit(random);
    else
        density = 0.75 + 0.25 * unit(random);

    std::vector<std::uint64_t> members;
    for (std::uint64_t v = 1; v < p; ++v) {
        if (unit(random) < density)
            members.push_back(v);
    }
    return members;
}

} // namespace

class ReferenceSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesReferenceOnRandomSets();
};

void ReferenceSearchTest::matchesReferenceOnRandomSets()
{
    const int caseCount = 500;
    std::mt19937_64 random(20261221);
    std::uniform_int_distribution<std::uint64_t> primeRange(30, 200);
    int casesWithScore[10] = {};

    for (int c = 0; c < caseCount; ++c) {
        const std::uint64_t p = primeRange(random);
        const std::vector<std::uint64_t> members = randomMembers(random, p);
        const QByteArray caseText = "case " + QByteArray::number(c) + ", p " + QByteArray::number(quint64(p))
                                    + ", members " + joined(members);

        useMembers(p, members);
        resetBest();
        searchPairs();

        std::uint64_t expectedRecord[recordLength];
        const std::uint64_t expectedScore = referenceSearch(p, members, expectedRecord);
        QVERIFY2(expectedScore <= 9, caseText.constData());
        QVERIFY2(bestScore == expectedScore,
                 (caseText + ": score " + QByteArray::number(quint64(bestScore)) + ", expected "
                  + QByteArray::number(quint64(expectedScore)))
                     .constData());
        QVERIFY2(recordText(bestRecord) == recordText(expectedRecord),
                 (caseText + ": record " + recordText(bestRecord) + ", expected " + recordText(expectedRecord))
                     .constData());
        QVERIFY2(setBitsBelow(2 * p + 64) == members, caseText.constData());
        ++casesWithScore[expectedScore];
    }

    // The sets must have exercised every score.
    for (int score = 0; score <= 9; ++score)
        QVERIFY2(casesWithScore[score] > 0, qPrintable(QString("no case scored %1").arg(score)));
    QVERIFY(setBitsOf(pairBits) == pairSet);
}

QTEST_APPLESS_MAIN(ReferenceSearchTest)

#include "reference_search_test.moc"
