/*
 * Runs the built worker as a child process against a local work server and compares its complete
 * standard output, error text and exit code. What the server received is checked through its
 * connection count and the trace and log files in the shared temporary directory. Most tests start
 * the server first and then the worker; the connection-refused test reverses that order. Qt Test
 * calls init() before and cleanup() after each test row, so the same two QProcess members serve
 * one run after another.
 */
#include "client_test_support.h"

#include <QRegularExpression>
#include <QtTest>

// The built worker as a process against the bundled work server.
class WorkerProcessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wrongArgumentCount_data();
    void wrongArgumentCount();
    void oneWorkUnit();
    void failedSubmissionIsNotFollowedByAPause();
    void refusedGreetingPausesBeforeTheNextFetch();
    void unreachableServerPausesBeforeTheNextFetch();
    void runningOutOfMemoryStopsTheWorker();

private:
    void startWorker(const QStringList &arguments = {testAddress()});

    QTemporaryDir dir;
    QProcess server;
    QProcess worker;
};

// The directory outlives a single test and the checks compare whole files, so what an earlier run
// left must go first. On the first run there is nothing to remove and the false result is ignored.
void WorkerProcessTest::init()
{
    QFile::remove(dir.filePath("trace"));
    QFile::remove(dir.filePath("log"));
}

// A failed check returns from its test function at once, so the processes are stopped here and not
// at the end of each test.
void WorkerProcessTest::cleanup()
{
    stopProcess(worker);
    stopProcess(server);
}

void WorkerProcessTest::startWorker(const QStringList &arguments)
{
    worker.start(QStringLiteral(WORKER_PATH), arguments);
}

// A record that scored nothing: the prime and 40 zeros, so "101" gives 41 fields separated by
// single spaces.
static QByteArray zeroRecordLine(const QByteArray &prime)
{
    return prime + QByteArray(" 0").repeated(40);
}

void WorkerProcessTest::wrongArgumentCount_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    // Both arguments are usable addresses, so only their number can be the reason for the refusal.
    QTest::newRow("two") << QStringList{testAddress(), testAddress()};
    QTest::newRow("three") << QStringList{"a", "b", "c"};
}

void WorkerProcessTest::wrongArgumentCount()
{
    QFETCH(QStringList, arguments);
    QVERIFY(startServer(server, dir, {}));
    startWorker(arguments);
    QVERIFY(worker.waitForFinished(10000));
    QCOMPARE(worker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(worker.exitCode(), 1);
    QCOMPARE(worker.readAllStandardOutput(), QByteArray());
    QCOMPARE(worker.readAllStandardError(), QByteArray("Invalid arguments\n"));
    // The server is up and could have been reached, so a count of 0 shows that the worker gave up
    // before connecting.
    QCOMPARE(serverConnections(server), 0);
}

void WorkerProcessTest::oneWorkUnit()
{
    QVERIFY(startServer(server, dir, {"--primes", "101"}));
    startWorker();
    // The list runs out at the second "get", which then sends the worker
    // into its pause: the output stands still from there.
    QVERIFY(waitForOutput(worker, "-ERR no work left\n", 20000, QProcess::StandardError));
    const QString out = QString::fromUtf8(worker.readAllStandardOutput());
    const QRegularExpression expected(R"(^get: 101\nPrime: 101, time: \d+(\.\d+)?, best: 0\nresult: ok\nget: $)");
    QVERIFY2(expected.match(out).hasMatch(), qPrintable(out));
    QCOMPARE(worker.readAllStandardError(), QByteArray("-ERR no work left\n"));
    // The trace shows the order of the exchange with CR LF line ends, the record following its
    // "result" command; the log holds the record alone, ended by LF.
    QCOMPARE(fileBytes(dir.filePath("trace")),
             "get\r\nresult\r\n" + zeroRecordLine("101") + "\r\nget\r\n");
    QCOMPARE(fileBytes(dir.filePath("log")), zeroRecordLine("101") + "\n");
}

void WorkerProcessTest::failedSubmissionIsNotFollowedByAPause()
{
    QVERIFY(startServer(server, dir, {"--primes", "101,1009", "--mode", "refuse-result-line"}));
    startWorker();
    QVERIFY(waitForOutput(worker, "-ERR no work left\n", 20000, QProcess::StandardError));
    const QString out = QString::fromUtf8(worker.readAllStandardOutput());
    // A refusal goes to standard error, so "result: " gets no line end and the next "get: "
    // follows on the same line.
    const QRegularExpression expected(R"(^get: 101\nPrime: 101, time: [\d.]+, best: 0\nresult: )"
                                      R"(get: 1009\nPrime: 1009, time: [\d.]+, best: 0\nresult: get: $)");
    QVERIFY2(expected.match(out).hasMatch(), qPrintable(out));
    QCOMPARE(worker.readAllStandardError(),
             QByteArray("-ERR result refused\n-ERR result refused\n-ERR no work left\n"));
    // Each record appears once although both were refused: the worker moves on to the next prime
    // without sending the old one again.
    QCOMPARE(fileBytes(dir.filePath("log")), zeroRecordLine("101") + "\n" + zeroRecordLine("1009") + "\n");
}

void WorkerProcessTest::refusedGreetingPausesBeforeTheNextFetch()
{
    QVERIFY(startServer(server, dir, {"--mode", "refuse-greeting"}));
    startWorker();
    QVERIFY(waitForOutput(worker, "-ERR server busy\n", 20000, QProcess::StandardError));
    // A worker that tried again within these three seconds would add a second "get: " and a second
    // connection.
    QTest::qWait(3000);
    QCOMPARE(worker.state(), QProcess::Running);
    QCOMPARE(worker.readAllStandardOutput(), QByteArray("get: "));
    QCOMPARE(worker.readAllStandardError(), QByteArray("-ERR server busy\n"));
    QCOMPARE(serverConnections(server), 1);
}

void WorkerProcessTest::unreachableServerPausesBeforeTheNextFetch()
{
    startWorker();
    QVERIFY(waitForOutput(worker, "\n", 20000, QProcess::StandardError));
    // A server from now on would see the next attempt.
    QVERIFY(startServer(server, dir, {}));
    QTest::qWait(3000);
    QCOMPARE(worker.state(), QProcess::Running);
    QCOMPARE(worker.readAllStandardOutput(), QByteArray("get: "));
    QCOMPARE(worker.readAllStandardError(), QByteArray("Unable to connect: Connection refused\n"));
    QCOMPARE(serverConnections(server), 0);
}

void WorkerProcessTest::runningOutOfMemoryStopsTheWorker()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer cannot run under an address-space limit");
#endif
    // The largest prime needs gigabytes of primes and bits; a limit on the
    // address space makes memory run out early in the first search.
    QVERIFY(startServer(server, dir, {"--primes", "2147483647"}));
    // The limit counts KiB, so 400000 is about 410 MB, and it binds only the shell and what
    // replaces it. With exec the worker takes over the shell's process, so the exit code read
    // below is its own. The two strings after the script become $0 and $1.
    worker.start("/bin/sh", {"-c", "ulimit -v 400000 && exec \"$0\" \"$1\"", QStringLiteral(WORKER_PATH),
                             testAddress()});
    QVERIFY(worker.waitForFinished(60000));
    QCOMPARE(worker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(worker.readAllStandardOutput(), QByteArray("get: 2147483647\n"));
    QCOMPARE(worker.readAllStandardError(), QByteArray("Out of memory: the worker stops\n"));
    // Differs from the 1 for wrong arguments, so a caller can tell the two endings apart.
    QCOMPARE(worker.exitCode(), 2);
}

QTEST_GUILESS_MAIN(WorkerProcessTest)
#include "worker_process_test.moc"
