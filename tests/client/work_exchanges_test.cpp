/*
 * Runs the client's two complete exchanges, fetchWork and submitResult, against a work server
 * process whose behaviour is chosen by the row. Neither takes arguments: the work passes through
 * the globals currentPrime and bestRecord, which the tests set beforehand. After a fetch, the
 * return value, currentPrime and both console streams are compared; after a submit, the streams
 * and the trace and log files written by the server. A row with no options or mode starts no
 * server, so its connection is refused.
 */
#include "client/work_client.h"
#include "client_test_support.h"

#include <QtTest>

class WorkExchangesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fetch_data();
    void fetch();
    void submit_data();
    void submit();

private:
    QTemporaryDir dir;
    QProcess server;
};

void WorkExchangesTest::initTestCase()
{
    serverHost = testAddress();
}

void WorkExchangesTest::init()
{
    // A row without a server writes no files, so leftovers from an earlier row would be taken for
    // its own.
    QFile::remove(dir.filePath("trace"));
    QFile::remove(dir.filePath("log"));
}

void WorkExchangesTest::cleanup()
{
    // Besides freeing the port for the next start, this is what makes the rows without a server
    // meet a refused connection.
    stopProcess(server);
}

// A prime that no row yields, to show when the fetch leaves it alone.
constexpr quint64 earlierPrime = 77;

void WorkExchangesTest::fetch_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<quint64>("prime");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // With --payload the row gives only the text behind the plus and the server frames it; with
    // --reply it gives all the bytes, framing and line end included.
    const auto payload = [](const char *text) { return QStringList{"--payload", text}; };
    const auto reply = [](const QByteArray &bytes) { return QStringList{"--reply", escapedBytes(bytes)}; };

    // Every row expects "get: " on standard output, but only a successful fetch adds the payload
    // and an LF.
    QTest::newRow("prime") << payload("101") << true << quint64(101) << QByteArray("get: 101\n") << QByteArray();
    QTest::newRow("largest accepted") << payload("2147483647") << true << quint64(2147483647)
                                      << QByteArray("get: 2147483647\n") << QByteArray();
    QTest::newRow("blanks and sign echoed as received") << payload("  +101") << true << quint64(101)
                                                        << QByteArray("get:   +101\n") << QByteArray();
    QTest::newRow("leading zeros echoed as received") << payload("00101") << true << quint64(101)
                                                      << QByteArray("get: 00101\n") << QByteArray();
    // The server turns the escape into a NUL byte. The number ends there, while the echo shows all
    // 6 payload bytes: 5 for "get: ", 6 and the LF make 12.
    QTest::newRow("NUL ends the number, echo shows all") << payload("101\\0x7") << true << quint64(101)
                                                         << QByteArray("get: 101\0x7\n", 12) << QByteArray();
    // A payload that is not a number from 1 to 2147483647 still overwrites currentPrime, with 0.
    // When no payload comes back at all, as in the last four rows, the earlier value stays.
    QTest::newRow("out of range") << payload("2147483648") << false << quint64(0) << QByteArray("get: ")
                                  << QByteArray("Invalid response: 2147483648\n");
    QTest::newRow("zero") << payload("0") << false << quint64(0) << QByteArray("get: ")
                          << QByteArray("Invalid response: 0\n");
    QTest::newRow("negative") << payload("-101") << false << quint64(0) << QByteArray("get: ")
                              << QByteArray("Invalid response: -101\n");
    QTest::newRow("trailing blank") << payload("101 ") << false << quint64(0) << QByteArray("get: ")
                                    << QByteArray("Invalid response: 101 \n");
    // Only CR LF is cut from a reply, so the payload is "101" with an LF, which payloadNumber
    // turns into 0. The second LF in the message is the client's own.
    QTest::newRow("lone LF stays in the payload") << reply("+ 101\n") << false << quint64(0)
                                                  << QByteArray("get: ") << QByteArray("Invalid response: 101\n\n");
    // An empty payload behind a plus fails without a message: the return value is the only sign of
    // it.
    QTest::newRow("plus alone") << QStringList{"--mode", "plus"} << false << earlierPrime << QByteArray("get: ")
                                << QByteArray();
    QTest::newRow("refused reply") << reply("-ERR no work\r\n") << false << earlierPrime << QByteArray("get: ")
                                   << QByteArray("-ERR no work\n");
    QTest::newRow("refused greeting") << QStringList{"--mode", "refuse-greeting"} << false << earlierPrime
                                      << QByteArray("get: ") << QByteArray("-ERR server busy\n");
    QTest::newRow("no server") << QStringList() << false << earlierPrime << QByteArray("get: ")
                               << QByteArray("Unable to connect: Connection refused\n");
}

void WorkExchangesTest::fetch()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, fetched);
    QFETCH(quint64, prime);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    if (!serverOptions.isEmpty())
        QVERIFY(startServer(server, dir, serverOptions));

    // Set anew for each row, since the global keeps whatever the row before left in it.
    currentPrime = earlierPrime;
    bool result = !fetched;
    const ConsoleOutput console = captureConsole([&] { result = fetchWork(); });
    QCOMPARE(result, fetched);
    // The cast gives both sides one type, as QCOMPARE requires: std::uint64_t and quint64 may be
    // different types of the same size.
    QCOMPARE(quint64(currentPrime), prime);
    QCOMPARE(console.out, out);
    QCOMPARE(console.err, err);
}

void WorkExchangesTest::submit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<bool>("resultLineSent");

    QTest::newRow("accepted") << "normal" << QByteArray("result: ok\n") << QByteArray() << true;
    // This refusal comes after the line has arrived, so the trace and the log hold it just as for
    // an accepted result.
    QTest::newRow("result line refused") << "refuse-result-line" << QByteArray("result: ")
                                         << QByteArray("-ERR result refused\n") << true;
    // The client sends the result line only once its "result" request is accepted; here the trace
    // ends after that request and the log stays empty.
    QTest::newRow("result refused, line not sent") << "refuse-result" << QByteArray("result: ")
                                                   << QByteArray("-ERR not now\n") << false;
    QTest::newRow("greeting refused, nothing sent") << "refuse-greeting" << QByteArray("result: ")
                                                    << QByteArray("-ERR server busy\n") << false;
    QTest::newRow("no server") << QString() << QByteArray("result: ")
                               << QByteArray("Unable to connect: Connection refused\n") << false;
}

void WorkExchangesTest::submit()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(bool, resultLineSent);
    if (!mode.isEmpty())
        QVERIFY(startServer(server, dir, {"--mode", mode}));

    currentPrime = 1073741827;
    // Entries from 2^31 up print as negative numbers of 11 characters, so the line is long: 10 for
    // the prime, 36 * 12 = 432 and 4 * 2 = 8 make 450 bytes.
    for (int i = 0; i < recordLength; ++i)
        bestRecord[i] = i < 36 ? 2147483648 + std::uint64_t(i) : 0;
    // Built with the client's own function, so this test covers only the sending; ClientTextTest
    // checks the form of the line.
    const QByteArray line = resultLine(currentPrime, bestRecord);

    const ConsoleOutput console = captureConsole([] { submitResult(); });
    QCOMPARE(console.out, out);
    QCOMPARE(console.err, err);
    QByteArray sent;
    // Without either condition nothing is expected in the trace: the greeting was refused or there
    // was no connection.
    if (mode == "refuse-result")
        sent = "result\r\n";
    if (resultLineSent)
        sent = "result\r\n" + line + "\r\n";
    QCOMPARE(fileBytes(dir.filePath("trace")), sent);
    QCOMPARE(fileBytes(dir.filePath("log")), resultLineSent ? line + "\n" : QByteArray());
}

QTEST_GUILESS_MAIN(WorkExchangesTest)
#include "work_exchanges_test.moc"
