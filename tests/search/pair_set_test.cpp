// The pair set of a prime: its members, their bits in pairBits, and the
// membership, take and give-back through the fold.
#include "search/pair_search.h"
#include "search_test_helpers.h"

#include <QtTest>

namespace {

// buildPairSet() takes no argument and reads the global currentPrime, which therefore has to be
// set before the call.
void buildFor(std::uint64_t p)
{
    currentPrime = p;
    buildPairSet();
}

} // namespace

// A member is a prime q below p whose mirror 2p - q is prime too. For p = 11 the mirrors of 2, 3,
// 5 and 7 are 20, 19, 17 and 15, which leaves 3 and 5. The set lives in globals shared by all
// rows, so each test builds its own set before checking anything.
class PairSetTest : public QObject
{
    Q_OBJECT

private slots:
    void buildsMembersForSmallP_data();
    void buildsMembersForSmallP();
    void membershipFoldsThroughMirror_data();
    void membershipFoldsThroughMirror();
    void takeBlocksValueAndMirrorUntilGivenBack();
    void takeOfUnavailableValueChangesNothing_data();
    void takeOfUnavailableValueChangesNothing();
    void rebuildForSamePIsIdentical_data();
    void rebuildForSamePIsIdentical();
    void matchesTrialDivision_data();
    void matchesTrialDivision();
};

void PairSetTest::buildsMembersForSmallP_data()
{
    QTest::addColumn<quint64>("p");
    QTest::addColumn<QByteArray>("members");

    QTest::newRow("1") << quint64(1) << QByteArray("");
    QTest::newRow("2") << quint64(2) << QByteArray("");
    QTest::newRow("3: mirror of 2 is 4") << quint64(3) << QByteArray("");
    // The build does not need p to be prime: 3 has the mirror 8 - 3 = 5, and both are prime.
    QTest::newRow("4, not prime") << quint64(4) << QByteArray("3");
    QTest::newRow("5") << quint64(5) << QByteArray("3");
    QTest::newRow("7") << quint64(7) << QByteArray("3");
    QTest::newRow("11") << quint64(11) << QByteArray("3 5");
    QTest::newRow("13") << quint64(13) << QByteArray("3 7");
    QTest::newRow("17") << quint64(17) << QByteArray("3 5 11");
    QTest::newRow("53") << quint64(53) << QByteArray("3 5 17 23 47");
    QTest::newRow("101") << quint64(101) << QByteArray("3 5 11 23 29 53 71 89");
    // Rows run in the order they are added, so the prime list already reaches past 200 here.
    // Members of the larger set, such as 5 or 11, must be gone from both the list and the bits.
    QTest::newRow("13 after 101") << quint64(13) << QByteArray("3 7");
}

void PairSetTest::buildsMembersForSmallP()
{
    QFETCH(quint64, p);
    QFETCH(QByteArray, members);

    buildFor(p);
    QCOMPARE(mirrorSum, 2 * p);
    QCOMPARE(joined(pairSet), members);
    QCOMPARE(joined(setBitsOf(pairBits)), members);
    // Adds something only for p = 1, where 2p - 2 is 0; from p = 2 on the next check is at least
    // as strict.
    QVERIFY(largestPrime >= p);
    // The smallest prime, 2, has the largest mirror, 2p - 2, so the prime list must reach that
    // far: 200 for p = 101.
    QVERIFY(largestPrime >= 2 * p - 2);
    QCOMPARE(pairBits.size(), primeBits.size());
}

void PairSetTest::membershipFoldsThroughMirror_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<bool>("available");

    QTest::newRow("member 3") << quint64(3) << true;
    QTest::newRow("member 5") << quint64(5) << true;
    QTest::newRow("17, mirror of 5") << quint64(17) << true;
    QTest::newRow("19, mirror of 3") << quint64(19) << true;
    QTest::newRow("2, its mirror 20 is not prime") << quint64(2) << false;
    QTest::newRow("7, its mirror 15 is not prime") << quint64(7) << false;
    // 11 is prime and its own mirror, yet p is never a member, because members lie strictly below
    // p.
    QTest::newRow("p itself") << quint64(11) << false;
    // Folds to 22 - 15 = 7, which is prime, but the pair fails because 15 is not.
    QTest::newRow("15, mirror of 7") << quint64(15) << false;
    QTest::newRow("20, mirror of 2") << quint64(20) << false;
    QTest::newRow("21, mirror of 1") << quint64(21) << false;
}

void PairSetTest::membershipFoldsThroughMirror()
{
    QFETCH(quint64, value);
    QFETCH(bool, available);

    buildFor(11);
    QCOMPARE(isPairMember(value), available);
}

void PairSetTest::takeBlocksValueAndMirrorUntilGivenBack()
{
    buildFor(11);

    std::uint64_t folded = 0;
    // 17 lies above p and folds to 22 - 17 = 5. The bit of 5 is cleared, and that one bit stands
    // for both values.
    QVERIFY(takePair(17, folded));
    QCOMPARE(folded, std::uint64_t(5));
    QVERIFY(!isPairMember(5));
    QVERIFY(!isPairMember(17));
    QVERIFY(isPairMember(3));

    std::uint64_t secondFolded = 0;
    QVERIFY(!takePair(5, secondFolded));
    QVERIFY(!takePair(17, secondFolded));
    QCOMPARE(joined(setBitsOf(pairBits)), QByteArray("3"));

    // Takes the folded value that takePair() handed out, 5, and not the 17 that was asked for.
    releasePair(folded);
    QVERIFY(isPairMember(5));
    QVERIFY(isPairMember(17));
    QCOMPARE(joined(setBitsOf(pairBits)), QByteArray("3 5"));

    // A value below p takes its own bit and yields itself.
    QVERIFY(takePair(3, folded));
    QCOMPARE(folded, std::uint64_t(3));
    // 19 shares the bit of 3, since 22 - 19 = 3.
    QVERIFY(!isPairMember(19));
    releasePair(folded);
    QCOMPARE(joined(setBitsOf(pairBits)), QByteArray("3 5"));
}

void PairSetTest::takeOfUnavailableValueChangesNothing_data()
{
    QTest::addColumn<quint64>("value");

    QTest::newRow("p itself") << quint64(11);
    QTest::newRow("non-member below p") << quint64(7);
    QTest::newRow("mirror of a non-member") << quint64(15);
    QTest::newRow("2") << quint64(2);
}

void PairSetTest::takeOfUnavailableValueChangesNothing()
{
    QFETCH(quint64, value);

    buildFor(11);
    std::uint64_t folded = 0;
    QVERIFY(!takePair(value, folded));
    QCOMPARE(joined(setBitsOf(pairBits)), QByteArray("3 5"));
}

void PairSetTest::rebuildForSamePIsIdentical_data()
{
    QTest::addColumn<quint64>("p");

    QTest::newRow("53") << quint64(53);
    QTest::newRow("1009") << quint64(1009);
}

void PairSetTest::rebuildForSamePIsIdentical()
{
    QFETCH(quint64, p);

    buildFor(p);
    // Copies, because the second build overwrites both globals.
    const std::vector<std::uint64_t> firstMembers = pairSet;
    const std::vector<bool> firstBits = pairBits;
    buildFor(p);
    QCOMPARE(joined(pairSet), joined(firstMembers));
    // Comparing the vectors also compares their lengths, which the list of set bits would not
    // show.
    QVERIFY(pairBits == firstBits);
}

void PairSetTest::matchesTrialDivision_data()
{
    QTest::addColumn<quint64>("p");

    QTest::newRow("1009") << quint64(1009);
    QTest::newRow("10007") << quint64(10007);
    QTest::newRow("100003") << quint64(100003);
    // Its mirrors reach past the initial 1,000,000 bits.
    QTest::newRow("500009") << quint64(500009);
    QTest::newRow("99999, not prime") << quint64(99999);
    QTest::newRow("1000, not prime") << quint64(1000);
    // A small p after sets with far larger members: a bit left over from any of them would show up
    // as an extra member.
    QTest::newRow("101 after larger sets") << quint64(101);
}

void PairSetTest::matchesTrialDivision()
{
    QFETCH(quint64, p);

    buildFor(p);
    const std::vector<std::uint64_t> expected = pairsByTrialDivision(p);
    // Compared first because QCOMPARE prints both sizes, while the QVERIFY checks on the whole
    // vectors say only that they differ.
    QCOMPARE(pairSet.size(), expected.size());
    QVERIFY(pairSet == expected);
    QVERIFY(setBitsOf(pairBits) == expected);
    QCOMPARE(pairBits.size(), primeBits.size());
    QVERIFY(largestPrime >= 2 * p - 2);
}

QTEST_APPLESS_MAIN(PairSetTest)

#include "pair_set_test.moc"
