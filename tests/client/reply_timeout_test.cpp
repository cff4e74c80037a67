/*
 * Checks that a server which greets and then stays silent holds readPayload for the client's full
 * wait, after which the outcome is the same as for a closed connection: an empty payload and the
 * message about an empty response.
 */
#include "client/work_client.h"
#include "client_test_support.h"

#include <QtTest>

// The one test that waits out the 30 s reply time-out.
class ReplyTimeoutTest : public QObject {
    Q_OBJECT

private slots:
    void silentServerTimesOut();
};

void ReplyTimeoutTest::silentServerTimesOut()
{
    serverHost = testAddress();
    QTemporaryDir dir;
    QProcess server;
    QVERIFY(startServer(server, dir, {"--mode", "silent"}));
    QByteArray payload = "not read";
    qint64 waitedMs = 0;
    const ConsoleOutput console = captureConsole([&] {
        QTcpSocket socket;
        if (!connectToServer(socket) || !expectOk(socket))
            return;
        sendLine(socket, "get");
        QElapsedTimer timer;
        timer.start();
        payload = readPayload(socket);
        waitedMs = timer.elapsed();
    });
    // There is no cleanup slot here, so the server is stopped before the first check that could
    // leave the test.
    stopProcess(server);
    QCOMPARE(payload, QByteArray());
    QCOMPARE(console.err, QByteArray("Empty response: \n"));
    QVERIFY2(waitedMs >= serverWaitMs - 500, qPrintable(QString("gave up after %1 ms").arg(waitedMs)));
}

QTEST_GUILESS_MAIN(ReplyTimeoutTest)
#include "reply_timeout_test.moc"
