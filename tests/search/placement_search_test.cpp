// The placement search on member sets made by hand, and runSearch on built
// pair sets where nothing can score.
#include "search/pair_search.h"
#include "reference_search.h"
#include "search_test_helpers.h"

#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

// Members from `first` to `last`, both included.
std::vector<std::uint64_t> span(std::uint64_t first, std::uint64_t last)
{
    // Stays empty if `first` is above `last`.
    std::vector<std::uint64_t> values;
    for (std::uint64_t v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

// `left` is taken by value, so the caller's vector is unchanged and calls can be chained. Nothing
// is sorted: the parts have to be given in ascending order, because the tests compare the members
// with the ascending list of set bits.
std::vector<std::uint64_t> operator+(std::vector<std::uint64_t> left, const std::vector<std::uint64_t> &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}


QByteArray zeroRecordText()
{
    const std::uint64_t zeros[recordLength] = {};
    return recordText(zeros);
}

} // namespace

// Each test puts its members into the global pair set, runs the search on it and reads the outcome
// from bestScore and bestRecord. The search takes and gives back bits as it goes, so the tests
// also check that the set is whole again at the end.
class PlacementSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void findsBestPlacement_data();
    void findsBestPlacement();
    void offersOnlyAboveBestScore_data();
    void offersOnlyAboveBestScore();
    void runSearchScoresNothing_data();
    void runSearchScoresNothing();
};

void PlacementSearchTest::findsBestPlacement_data()
{
    QTest::addColumn<quint64>("p");
    QTest::addColumn<std::vector<std::uint64_t>>("members");
    QTest::addColumn<quint64>("score");
    QTest::addColumn<QByteArray>("record");

    // 36 + 4 members fill all 40 entries. In this table the score equals the number of nonzero
    // entries in places 28 to 36, here the values 28 to 36 themselves.
    QTest::newRow("p 100, 1 to 99: first placement scores 9")
        << quint64(100) << span(1, 99) << quint64(9)
        << joined(span(1, 36) + span(96, 99));
    // Entries above 40 are mirrors written as they are, not folded: 51 uses member 80 - 51 = 29.
    // Places 28 to 36 may share members, as 39 and 41 both fold to 39, so 37 members are enough
    // for the 40 entries.
    QTest::newRow("p 40, 1 to 39: 8, then a later 9 through mirrors")
        << quint64(40) << span(1, 39) << quint64(9)
        << QByteArray("1 3 5 26 28 30 51 53 55 6 8 10 31 33 35 56 58 60 7 9 11 32 34 36 57 59 61 "
                      "12 14 16 37 39 41 62 64 66 13 15 17 38");
    // Of the 33 members, 27 fill the front and 116 to 119 the last four places. That leaves 114
    // and 115 to score, and the other seven scoring places stay 0.
    QTest::newRow("p 120, 1 to 27 and 114 to 119: 2")
        << quint64(120) << span(1, 27) + span(114, 119) << quint64(2)
        << QByteArray(joined(span(1, 27)) + " 114 115 0 0 0 0 0 0 0 116 117 118 119");
    QTest::newRow("p 120, 1 to 27, 29 and 116 to 119: 1")
        << quint64(120) << span(1, 27) + std::vector<std::uint64_t>{29} + span(116, 119) << quint64(1)
        << QByteArray(joined(span(1, 27)) + " 29 0 0 0 0 0 0 0 0 116 117 118 119");
    // Nothing scores, and a score of 0 is not stored, so the record stays all zeros.
    QTest::newRow("four members: a alone")
        << quint64(100) << std::vector<std::uint64_t>{3, 5, 7, 11} << quint64(0) << zeroRecordText();
    QTest::newRow("empty") << quint64(100) << std::vector<std::uint64_t>{} << quint64(0) << zeroRecordText();
}

void PlacementSearchTest::findsBestPlacement()
{
    QFETCH(quint64, p);
    QFETCH(std::vector<std::uint64_t>, members);
    QFETCH(quint64, score);
    QFETCH(QByteArray, record);

    useMembers(p, members);
    resetBest();
    searchPairs();
    QCOMPARE(recordText(bestRecord), record);
    QCOMPARE(bestScore, score);
    // A bit that was taken and not given back would be missing here.
    QVERIFY(setBitsOf(pairBits) == members);
    QCOMPARE(joined(pairSet), joined(members));

    // The plain search used to check searchPairs on random sets must agree.
    std::uint64_t referenceRecord[recordLength];
    QCOMPARE(referenceSearch(p, members, referenceRecord), score);
    QCOMPARE(recordText(referenceRecord), record);
}

void PlacementSearchTest::offersOnlyAboveBestScore_data()
{
    QTest::addColumn<quint64>("p");
    QTest::addColumn<std::vector<std::uint64_t>>("members");
    QTest::addColumn<quint64>("scoreBefore");
    QTest::addColumn<quint64>("score");
    QTest::addColumn<bool>("keepsRecordBefore");

    QTest::newRow("p 120 best 2, held 1")
        << quint64(120) << span(1, 27) + span(114, 119) << quint64(1) << quint64(2) << false;
    // The best placement only equals the held score, so the held record has to survive.
    QTest::newRow("p 120 best 2, held 2")
        << quint64(120) << span(1, 27) + span(114, 119) << quint64(2) << quint64(2) << true;
    QTest::newRow("p 40 best 9, held 8")
        << quint64(40) << span(1, 39) << quint64(8) << quint64(9) << false;
    QTest::newRow("p 100 best 9, held 9")
        << quint64(100) << span(1, 99) << quint64(9) << quint64(9) << true;
}

void PlacementSearchTest::offersOnlyAboveBestScore()
{
    QFETCH(quint64, p);
    QFETCH(std::vector<std::uint64_t>, members);
    QFETCH(quint64, scoreBefore);
    QFETCH(quint64, score);
    QFETCH(bool, keepsRecordBefore);

    std::uint64_t heldRecord[recordLength];
    // 7777 cannot come from a search here: the largest p is 120, so mirrors stay below 240.
    std::fill(std::begin(heldRecord), std::end(heldRecord), 7777);
    resetBest();
    // Needs a score of at least 1, since an offer of 0 would not be stored over the empty best.
    recordBest(scoreBefore, heldRecord);

    useMembers(p, members);
    // There is no reset before this call: the held score is the bar that the search has to beat.
    searchPairs();
    QCOMPARE(bestScore, score);
    std::uint64_t expectedRecord[recordLength];
    // A lower held score must not change which placement wins, so the record has to equal the one
    // the reference search finds.
    if (keepsRecordBefore)
        std::copy(std::begin(heldRecord), std::end(heldRecord), std::begin(expectedRecord));
    else
        referenceSearch(p, members, expectedRecord);
    QCOMPARE(recordText(bestRecord), recordText(expectedRecord));
    QVERIFY(setBitsOf(pairBits) == members);
}

void PlacementSearchTest::runSearchScoresNothing_data()
{
    QTest::addColumn<quint64>("p");

    QTest::newRow("1, empty set") << quint64(1);
    QTest::newRow("2, empty set") << quint64(2);
    QTest::newRow("3, empty set") << quint64(3);
    QTest::newRow("5, one member") << quint64(5);
    QTest::newRow("7, one member") << quint64(7);
    QTest::newRow("11, two members") << quint64(11);
    QTest::newRow("13, two members") << quint64(13);
    QTest::newRow("17, three members") << quint64(17);
    QTest::newRow("101, eight members") << quint64(101);
    // Even this set is smaller than the 31 members that the scoring rows above need for their
    // first 27 and last four places.
    QTest::newRow("1009, 27 members") << quint64(1009);
}

void PlacementSearchTest::runSearchScoresNothing()
{
    QFETCH(quint64, p);

    // What an earlier work unit left must not show.
    std::uint64_t earlierRecord[recordLength];
    std::fill(std::begin(earlierRecord), std::end(earlierRecord), 5555);
    // If the test before left a score of 9, this offer is no improvement and is ignored, but that
    // older record is not zero either. In both cases runSearch() has something to clear.
    recordBest(9, earlierRecord);

    currentPrime = p;
    // Neither buildPairSet() nor resetBest() is called here; runSearch() has to do both from
    // currentPrime alone.
    runSearch();
    QCOMPARE(bestScore, std::uint64_t(0));
    QCOMPARE(recordText(bestRecord), zeroRecordText());
    QVERIFY(setBitsOf(pairBits) == pairSet);
}

QTEST_APPLESS_MAIN(PlacementSearchTest)

#include "placement_search_test.moc"
