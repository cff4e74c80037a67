// Helpers for the client tests: the bundled work server as a process on the
// test's own loopback address, and the console output of in-process calls.
#pragma once

#include <cstdio>

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Each test program has an address of its own, so that programs running side
// by side never share a listener on port 3507.
inline QString testAddress()
{
    return QStringLiteral(TEST_ADDRESS);
}

// Bytes as the server's escapes, so that any reply passes the command line.
inline QString escapedBytes(const QByteArray &bytes)
{
    QString text;
    for (unsigned char byte : bytes) {
        if (byte >= 0x21 && byte < 0x7f && byte != '\\')
            text += QChar(byte);
        else
            text += QString("\\x%1").arg(byte, 2, 16, QChar('0'));
    }
    return text;
}

inline bool waitForOutput(QProcess &process, const QByteArray &text, int timeoutMs,
                          QProcess::ProcessChannel channel = QProcess::StandardOutput)
{
    process.setReadChannel(channel);
    QElapsedTimer timer;
    timer.start();
    while (!process.peek(1 << 20).contains(text)) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(left);
    }
    return true;
}

// Starts the work server on the test's address; its files go to `dir`.
inline bool startServer(QProcess &server, const QTemporaryDir &dir, const QStringList &options)
{
    QStringList arguments = {testAddress(), "--trace", dir.filePath("trace"), "--log", dir.filePath("log")};
    server.start(QStringLiteral(SERVER_PATH), arguments + options);
    if (waitForOutput(server, "listening on", 5000))
        return true;
    qWarning("work server: %s", server.readAllStandardError().constData());
    return false;
}

inline void stopProcess(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline int serverConnections(QProcess &server)
{
    server.setReadChannel(QProcess::StandardOutput);
    return int(server.peek(1 << 20).count("connection from"));
}

struct ConsoleOutput {
    QByteArray out;
    QByteArray err;
};

inline QByteArray restoreStream(FILE *stream, int savedFd, FILE *capture)
{
    fflush(stream);
    dup2(savedFd, fileno(stream));
    close(savedFd);
    QByteArray bytes;
    rewind(capture);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, capture)) > 0)
        bytes.append(buffer, int(got));
    fclose(capture);
    return bytes;
}

// What `call` writes to standard output and standard error.
template <typename Call>
ConsoleOutput captureConsole(Call call)
{
    fflush(stdout);
    fflush(stderr);
    FILE *outCapture = tmpfile();
    FILE *errCapture = tmpfile();
    const int savedOut = dup(fileno(stdout));
    const int savedErr = dup(fileno(stderr));
    dup2(fileno(outCapture), fileno(stdout));
    dup2(fileno(errCapture), fileno(stderr));
    call();
    ConsoleOutput output;
    output.out = restoreStream(stdout, savedOut, outCapture);
    output.err = restoreStream(stderr, savedErr, errCapture);
    return output;
}
