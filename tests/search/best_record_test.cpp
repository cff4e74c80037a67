// The best placement record: only a strict improvement is stored, and a
// store replaces all 40 entries.
#include "search/pair_search.h"

#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

// A record that tells which offer it came from.
void fillRecord(std::uint64_t (&record)[recordLength], int offer)
{
    // Offer 0 gives 1000 to 1039 and offer 1 gives 2000 to 2039. No entry is 0 and no two offers
    // share one, so a store that copied only part of the record would show.
    for (int i = 0; i < recordLength; ++i)
        record[i] = 1000 * std::uint64_t(offer + 1) + i;
}

bool bestRecordIsFromOffer(int offer)
{
    std::uint64_t expected[recordLength];
    fillRecord(expected, offer);
    return std::equal(std::begin(bestRecord), std::end(bestRecord), std::begin(expected));
}

bool bestRecordIsZero()
{
    return std::all_of(std::begin(bestRecord), std::end(bestRecord),
                       [](std::uint64_t entry) { return entry == 0; });
}

} // namespace

class BestRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Has to stay first: Qt Test runs the slots in the order of declaration, and this one checks
    // the globals before any store or reset has touched them.
    void startsEmpty();
    void storesOnlyStrictImprovements_data();
    void storesOnlyStrictImprovements();
    void resetEmptiesStoredRecord();
};

void BestRecordTest::startsEmpty()
{
    QCOMPARE(bestScore, std::uint64_t(0));
    QVERIFY(bestRecordIsZero());
}

void BestRecordTest::storesOnlyStrictImprovements_data()
{
    // After each offer: the best score and the offer whose record is kept
    // (-1 for none).
    QTest::addColumn<QVector<quint64>>("scores");
    QTest::addColumn<QVector<quint64>>("bestScores");
    QTest::addColumn<QVector<int>>("keptOffers");

    QTest::newRow("score 1 is stored")
        << QVector<quint64>{1} << QVector<quint64>{1} << QVector<int>{0};
    QTest::newRow("equal score keeps the first")
        << QVector<quint64>{4, 4} << QVector<quint64>{4, 4} << QVector<int>{0, 0};
    QTest::newRow("lower score is ignored")
        << QVector<quint64>{6, 3} << QVector<quint64>{6, 6} << QVector<int>{0, 0};
    // An empty best already has score 0, so an offer of 0 is no strict improvement and the record
    // stays all zeros.
    QTest::newRow("score 0 never stores")
        << QVector<quint64>{0, 0} << QVector<quint64>{0, 0} << QVector<int>{-1, -1};
    QTest::newRow("score 0 after a store")
        << QVector<quint64>{2, 0} << QVector<quint64>{2, 2} << QVector<int>{0, 0};
    // Offer 0 is stored with 2 and offer 1 replaces it with 7. Offer 2 only equals 7 and is
    // dropped, then offer 3 wins with 9, so the kept offers are 0, 1, 1, 3.
    QTest::newRow("2 7 7 9 stores three times")
        << QVector<quint64>{2, 7, 7, 9} << QVector<quint64>{2, 7, 7, 9} << QVector<int>{0, 1, 1, 3};
    QTest::newRow("rising one by one")
        << QVector<quint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}
        << QVector<quint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}
        << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("9 first, then nothing")
        << QVector<quint64>{9, 8, 9, 1} << QVector<quint64>{9, 9, 9, 9} << QVector<int>{0, 0, 0, 0};
}

void BestRecordTest::storesOnlyStrictImprovements()
{
    QFETCH(QVector<quint64>, scores);
    QFETCH(QVector<quint64>, bestScores);
    QFETCH(QVector<int>, keptOffers);

    // bestScore and bestRecord are globals that survive from row to row; without the reset, a 9
    // from one row would block every offer of the next.
    resetBest();
    // One buffer for all offers, as the search keeps it: a store must copy.
    std::uint64_t record[recordLength];
    for (int offer = 0; offer < scores.size(); ++offer) {
        fillRecord(record, offer);
        recordBest(scores[offer], record);
        QCOMPARE(bestScore, bestScores[offer]);
        if (keptOffers[offer] < 0)
            QVERIFY(bestRecordIsZero());
        else
            QVERIFY2(bestRecordIsFromOffer(keptOffers[offer]), qPrintable(QString("after offer %1").arg(offer)));
    }
}

void BestRecordTest::resetEmptiesStoredRecord()
{
    std::uint64_t record[recordLength];
    fillRecord(record, 0);
    recordBest(9, record);
    resetBest();
    QCOMPARE(bestScore, std::uint64_t(0));
    QVERIFY(bestRecordIsZero());
    // A score of 1 is far below the 9 stored before, so it is accepted only if the reset cleared
    // the score as well as the record.
    recordBest(1, record);
    QCOMPARE(bestScore, std::uint64_t(1));
    QVERIFY(bestRecordIsFromOffer(0));
}

QTEST_APPLESS_MAIN(BestRecordTest)

#include "best_record_test.moc"
