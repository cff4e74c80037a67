/*
 * Drives the client's connecting, greeting, sending and reading functions against a real work
 * server process. A test starts the server in the mode it needs, runs the exchange inside
 * captureConsole and compares what came back once the console is restored. An exchange has a fixed
 * order: connectToServer, expectOk for the greeting, then sendLine and readPayload for each
 * request. The process and its directory are shared by the tests, so init and cleanup clear the
 * trace and stop the server around each row.
 */
#include "client/work_client.h"
#include "client_test_support.h"

#include <QtTest>

class LineProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reply_data();
    void reply();
    void greeting_data();
    void greeting();
    void twoLinesInOneWrite();
    void closeAfterGreetingIsNoticedAtOnce_data();
    void closeAfterGreetingIsNoticedAtOnce();
    void partialLineIsTakenAsItStands();
    void refusedConnection();

private:
    // Declared before the process so that it is destroyed after it: the server is gone by the time
    // its directory is removed.
    QTemporaryDir dir;
    QProcess server;
};

void LineProtocolTest::initTestCase()
{
    // connectToServer is given only the socket, so the address has to be in serverHost before the
    // first test.
    serverHost = testAddress();
}

void LineProtocolTest::init()
{
    // The directory outlives the rows, so a trace left here could be read as that of the next row.
    QFile::remove(dir.filePath("trace"));
}

void LineProtocolTest::cleanup()
{
    // Runs even when a failed check has left the test early, so the next row finds the port free
    // and the QProcess ready to start again.
    stopProcess(server);
}

void LineProtocolTest::reply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("err");

    // The final CR LF is cut, then the first two bytes: "+ 123" becomes "123". Only the first byte
    // decides whether the reply is accepted.
    QTest::newRow("blank after the plus") << QByteArray("+ 123\r\n") << QByteArray("123") << QByteArray();
    QTest::newRow("second byte skipped whatever it is") << QByteArray("+123\r\n") << QByteArray("23") << QByteArray();
    QTest::newRow("plus alone, silent") << QByteArray("+\r\n") << QByteArray() << QByteArray();
    QTest::newRow("plus and one byte, silent") << QByteArray("+x\r\n") << QByteArray() << QByteArray();
    QTest::newRow("bare final LF kept") << QByteArray("+ 123\n") << QByteArray("123\n") << QByteArray();
    QTest::newRow("bare final CR kept") << QByteArray("+ 12\r") << QByteArray("12\r") << QByteArray();
    QTest::newRow("only the final CR LF cut") << QByteArray("+ 12 \r\r\n") << QByteArray("12 \r") << QByteArray();
    // Nothing is left once CR LF is cut, hence the message about an empty response. The lone LF of
    // the next row is not cut, so it is a refused line of one byte, printed with another LF after
    // it.
    QTest::newRow("CR LF alone is empty") << QByteArray("\r\n") << QByteArray() << QByteArray("Empty response: \n");
    QTest::newRow("lone LF is refused and printed") << QByteArray("\n") << QByteArray() << QByteArray("\n\n");
    QTest::newRow("refused line printed whole") << QByteArray("-ERR no work, try later\r\n") << QByteArray()
                                                 << QByteArray("-ERR no work, try later\n");
    QTest::newRow("blank before the plus refuses") << QByteArray(" + 123\r\n") << QByteArray()
                                                    << QByteArray(" + 123\n");
    // The lengths keep the bytes behind the NUL: 10 with CR LF as sent, 9 with the single LF as
    // printed.
    QTest::newRow("NUL byte printed with the rest") << QByteArray("-ERR a\0b\r\n", 10) << QByteArray()
                                                     << QByteArray("-ERR a\0b\n", 9);
}

void LineProtocolTest::reply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, err);
    QVERIFY(startServer(server, dir, {"--reply", escapedBytes(reply)}));

    // Stays as it is if connecting or the greeting fails, so a read that never happened is not
    // taken for an empty payload.
    QByteArray received = "not read";
    // The checks stay outside the lambda: a failing one inside would leave only the lambda, and
    // its message would end up in the capture.
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (connectToServer(socket) && expectOk(socket)) {
            sendLine(socket, "get");
            received = readPayload(socket);
        }
    });
    QCOMPARE(received, payload);
    QCOMPARE(console.err, err);
    QCOMPARE(console.out, QByteArray());
    QCOMPARE(fileBytes(dir.filePath("trace")), QByteArray("get\r\n"));
}

void LineProtocolTest::greeting_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("accepting greeting") << "normal" << true << QByteArray();
    QTest::newRow("refusing greeting") << "refuse-greeting" << false << QByteArray("-ERR server busy\n");
}

void LineProtocolTest::greeting()
{
    QFETCH(QString, mode);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, err);
    QVERIFY(startServer(server, dir, {"--mode", mode}));

    // Starts as the wrong answer, so a failed connection cannot pass for a refused greeting.
    bool result = !accepted;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (connectToServer(socket))
            result = expectOk(socket);
    });
    QCOMPARE(result, accepted);
    QCOMPARE(console.err, err);
}

void LineProtocolTest::twoLinesInOneWrite()
{
    // The greeting comes together with the answer to the first "get"; every
    // "get" is answered late, so each read shows whether it waited.
    const int delayMs = 600;
    QVERIFY(startServer(server, dir, {"--mode", "two-lines", "--primes", "7,11,13",
                                      "--delay", QString::number(delayMs)}));
    QByteArray first, second;
    qint64 firstMs = 0;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (!connectToServer(socket) || !expectOk(socket))
            return;
        QElapsedTimer timer;
        timer.start();
        sendLine(socket, "get");
        // The 7 is already buffered here, yet the read waits for new bytes and then returns the
        // oldest line, not the newest. That is why 11 is left for the second read.
        first = readPayload(socket);
        firstMs = timer.elapsed();
        sendLine(socket, "get");
        second = readPayload(socket);
    });
    QCOMPARE(console.err, QByteArray());
    QCOMPARE(first, QByteArray("7"));
    QCOMPARE(second, QByteArray("11"));
    // A read that did not wait would end near 0 ms, far below the limit of 600 - 100 = 500 ms; the
    // 100 ms allow for inexact timers.
    QVERIFY2(firstMs >= delayMs - 100, "the buffered line was taken without a wait");
}

void LineProtocolTest::closeAfterGreetingIsNoticedAtOnce_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("close right after the greeting") << "close";
    QTest::newRow("close when the request arrives") << "empty";
}

void LineProtocolTest::closeAfterGreetingIsNoticedAtOnce()
{
    QFETCH(QString, mode);
    QVERIFY(startServer(server, dir, {"--mode", mode}));
    QByteArray payload = "not read";
    bool greeted = false;
    QElapsedTimer timer;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (!connectToServer(socket))
            return;
        greeted = expectOk(socket);
        sendLine(socket, "get");
        // Started after the request is sent, so that only the wait inside readPayload is measured.
        timer.start();
        payload = readPayload(socket);
    });
    // Has to come before the time check: if the connection failed, the timer was never started.
    QVERIFY(greeted);
    QCOMPARE(payload, QByteArray());
    QCOMPARE(console.err, QByteArray("Empty response: \n"));
    QVERIFY2(timer.elapsed() < 10000, "the close was only noticed by the time-out");
}

void LineProtocolTest::partialLineIsTakenAsItStands()
{
    QVERIFY(startServer(server, dir, {"--mode", "partial", "--primes", "123"}));
    QByteArray payload;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (connectToServer(socket) && expectOk(socket)) {
            sendLine(socket, "get");
            payload = readPayload(socket);
        }
    });
    // The reply breaks off before its line end. What has arrived still counts as the payload,
    // without any message, so the caller gets 12 in place of 123.
    QCOMPARE(payload, QByteArray("12"));
    QCOMPARE(console.err, QByteArray());
}

void LineProtocolTest::refusedConnection()
{
    // No server is started here, and cleanup has stopped the one before, so nothing listens on the
    // address.
    bool connected = true;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        connected = connectToServer(socket);
    });
    QVERIFY(!connected);
    QCOMPARE(console.err, QByteArray("Unable to connect: Connection refused\n"));
    QCOMPARE(console.out, QByteArray());
}

QTEST_GUILESS_MAIN(LineProtocolTest)
#include "line_protocol_test.moc"
