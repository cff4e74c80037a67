// A small work server for tests and for trying the worker out: it greets
// every connection, hands out a list of primes to "get", takes "result" and
// the result line, and can be told to misbehave in one way per run.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {

// Runs an event-driven line server: bytes gather per connection until a newline completes a line,
// and each line is then answered according to the chosen mode. A connection is greeted as soon as
// it is accepted, and its lines go through answerLine, which passes "get" on to answerGet. The
// settings are filled in before listening starts and only read afterwards. The position in the
// prime list and the count of results are shared by all connections, so several clients draw from
// one list.
constexpr quint16 serverPort = 3507;

// The --mode value is checked against this list, which also feeds the help text, while the
// behaviour sits in string comparisons in greet, answerGet and answerLine. A name added here
// without a branch there acts like "normal".
const QStringList modes = {
    "normal",             // behaves
    "no-greeting",        // sends nothing on connecting
    "refuse-greeting",    // greets with a refusal
    "empty",              // closes without a byte when "get" arrives
    "crlf",               // answers "get" with CR LF alone
    "lf",                 // answers "get" with a lone LF
    "plus",               // answers "get" with '+' alone
    "partial",            // answers "get" with part of the line, the rest after the delay
    "close",              // closes right after the greeting
    "silent",             // greets, then never answers
    "two-lines",          // sends the greeting and a "get" answer in one write, later answers after the delay
    "refuse-result",      // refuses "result"
    "refuse-result-line", // refuses the result line
};

struct Settings {
    QString mode = "normal";
    QList<QByteArray> primes;
    QByteArray fixedReply; // answers every "get" when not empty
    QString logPath;
    QString tracePath;
    int delayMs = 2000;
    bool once = false;
};

// What one client has sent but not yet completed, and whether its next line is a result. While the
// flag is set, the next line is taken as the result whatever it says, even "get".
struct Connection {
    QByteArray pending;
    bool expectingResultLine = false;
};

Settings settings;
// Only ever moves forward, so a prime that was handed out is not offered again in the same run,
// even if its client leaves without a result.
int nextPrime = 0;
int resultsReceived = 0;

// C-style escapes, so that any bytes can be given on the command line.
QByteArray unescape(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        const char code = in[++i];
        if (code == 'r')
            out += '\r';
        else if (code == 'n')
            out += '\n';
        else if (code == 't')
            out += '\t';
        else if (code == '0')
            out += '\0';
        else if (code == 'x' && i + 2 < in.size()) {
            // For \x41, i stands on the x, the two digits give 0x41, and the step of 2 leaves i on
            // the last digit for the loop to pass. Digits that are not hex, such as zz, give a
            // zero byte; with fewer than two characters left, the x itself is output.
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else
            out += code;
    }
    return out;
}

void appendToFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

// Qt::endl flushes, so a program reading this output through a pipe sees each line at once.
void say(const QString &text)
{
    QTextStream out(stdout);
    out << text << Qt::endl;
}

// Each call without a fixed reply uses up a prime, so call it only for a reply that will be sent.
// With the default list the calls give 101, 1009 and 100003, then the refusal.
QByteArray workReply()
{
    if (!settings.fixedReply.isEmpty())
        return settings.fixedReply;
    if (nextPrime < settings.primes.size())
        return "+ " + settings.primes.at(nextPrime++) + "\r\n";
    return "-ERR no work left\r\n";
}

void answerGet(QTcpSocket *socket)
{
    const QString &mode = settings.mode;
    if (mode == "silent")
        return;
    if (mode == "empty") {
        socket->disconnectFromHost();
        return;
    }
    if (mode == "crlf") {
        socket->write("\r\n");
        return;
    }
    if (mode == "lf") {
        socket->write("\n");
        return;
    }
    if (mode == "plus") {
        socket->write("+\r\n");
        return;
    }
    // Fetched only after the modes above have returned, so they leave the prime list untouched.
    const QByteArray reply = workReply();
    if (mode == "partial") {
        // Keep back the last digit and the line end.
        const int sent = qMax(0, reply.size() - 3);
        // For "+ 101" with CR LF, 7 bytes, the first write carries "+ 10" and the second "1" with
        // the line end. A reply of 3 bytes or fewer is held back whole.
        socket->write(reply.left(sent));
        const QByteArray rest = reply.mid(sent);
        // With the socket as context object, the timer call is dropped if the socket is deleted
        // before the delay ends.
        QTimer::singleShot(settings.delayMs, socket, [socket, rest] { socket->write(rest); });
        return;
    }
    if (mode == "two-lines") {
        // Late, so that a client shows whether it waits for new bytes
        // before it takes the line it already holds.
        QTimer::singleShot(settings.delayMs, socket, [socket, reply] { socket->write(reply); });
        return;
    }
    socket->write(reply);
}

void answerLine(QTcpSocket *socket, Connection &connection, const QByteArray &line)
{
    const QString &mode = settings.mode;
    // Tested before the commands, because a result line may hold any text.
    if (connection.expectingResultLine) {
        connection.expectingResultLine = false;
        appendToFile(settings.logPath, line + '\n');
        ++resultsReceived;
        say("result " + QString::fromUtf8(line));
        if (mode == "refuse-result-line")
            socket->write("-ERR result refused\r\n");
        else if (mode != "silent")
            socket->write("+OK result stored\r\n");
        // Counts result lines from all connections, refused ones included, without comparing them
        // with the primes. The short wait lets the event loop send the reply before the program
        // ends.
        if (settings.once && resultsReceived >= settings.primes.size())
            QTimer::singleShot(200, qApp, &QCoreApplication::quit);
        return;
    }
    if (line == "get") {
        answerGet(socket);
    } else if (line == "result") {
        // The flag stays clear on a refusal, so a result line sent regardless is answered as an
        // unknown command.
        if (mode == "refuse-result") {
            socket->write("-ERR not now\r\n");
        } else if (mode != "silent") {
            socket->write("+OK send the result\r\n");
            connection.expectingResultLine = true;
        }
    } else if (mode != "silent") {
        socket->write("-ERR unknown command\r\n");
    }
}

void greet(QTcpSocket *socket)
{
    const QString &mode = settings.mode;
    const QByteArray greeting = "+OK work server ready\r\n";
    if (mode == "no-greeting")
        return;
    if (mode == "refuse-greeting") {
        socket->write("-ERR server busy\r\n");
    } else if (mode == "two-lines") {
        // Joined into one write so that both lines can reach the client in a single read. This
        // takes the first prime before any "get" has arrived.
        socket->write(greeting + workReply());
    } else {
        socket->write(greeting);
        if (mode == "close")
            socket->disconnectFromHost();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Work server for trying out and testing the worker, on port 3507.");
    parser.addHelpOption();
    parser.addPositionalArgument("address", "Address to listen on, such as 127.0.0.1.");
    const QCommandLineOption primesOption("primes", "Primes to hand out, in order, separated by commas.",
                                          "list", "101,1009,100003");
    const QCommandLineOption logOption("log", "Append every result line received to this file.", "file");
    const QCommandLineOption traceOption("trace", "Append every byte received to this file.", "file");
    const QCommandLineOption modeOption("mode", "Misbehave in one way: " + modes.join(", ") + ".",
                                        "mode", "normal");
    const QCommandLineOption payloadOption("payload", "Answer every \"get\" with '+ ', this payload and CR LF "
                                           "(escapes \\r \\n \\t \\0 \\xHH).", "text");
    const QCommandLineOption replyOption("reply", "Answer every \"get\" with exactly these bytes (escapes as above).",
                                         "bytes");
    const QCommandLineOption delayOption("delay", "Milliseconds before the rest of a partial line, or before "
                                         "the answers of two-lines mode.", "ms", "2000");
    const QCommandLineOption onceOption("once", "Quit when a result line has come in for every prime of the list.");
    parser.addOptions({primesOption, logOption, traceOption, modeOption, payloadOption, replyOption,
                       delayOption, onceOption});
    parser.process(application);

    QTextStream err(stderr);
    const QStringList positional = parser.positionalArguments();
    // A missing argument becomes an empty string and so a null address. Host names such as
    // localhost are also null here, since only numeric addresses are parsed.
    const QHostAddress address(positional.value(0));
    if (positional.size() != 1 || address.isNull()) {
        err << "Usage: work-server ADDRESS [options]; see --help" << Qt::endl;
        return 1;
    }
    settings.mode = parser.value(modeOption);
    if (!modes.contains(settings.mode)) {
        err << "Unknown mode: " << settings.mode << Qt::endl;
        return 1;
    }
    for (const QString &prime : parser.value(primesOption).split(',', Qt::SkipEmptyParts))
        settings.primes.append(prime.trimmed().toUtf8());
    if (parser.isSet(payloadOption))
        settings.fixedReply = "+ " + unescape(parser.value(payloadOption)) + "\r\n";
    // Comes after the payload, so --reply wins when both are given. An empty reply counts as none,
    // and the prime list is used.
    if (parser.isSet(replyOption))
        settings.fixedReply = unescape(parser.value(replyOption));
    settings.logPath = parser.value(logOption);
    settings.tracePath = parser.value(traceOption);
    settings.delayMs = parser.value(delayOption).toInt();
    settings.once = parser.isSet(onceOption);

    QTcpServer server;
    if (!server.listen(address, serverPort)) {
        err << "Cannot listen on " << address.toString() << ":" << serverPort << ": "
            << server.errorString() << Qt::endl;
        return 1;
    }
    QHash<QTcpSocket *, Connection> connections;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connections.insert(socket, Connection());
            say("connection from " + socket->peerAddress().toString());
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&connections, socket] {
                const QByteArray bytes = socket->readAll();
                // Traced before splitting, so the trace also holds line ends and unfinished lines.
                appendToFile(settings.tracePath, bytes);
                Connection &connection = connections[socket];
                connection.pending += bytes;
                int end;
                // TCP keeps no message borders: one read may bring several lines or only part of
                // one, and the part waits in pending.
                while ((end = connection.pending.indexOf('\n')) >= 0) {
                    QByteArray line = connection.pending.left(end);
                    connection.pending.remove(0, end + 1);
                    if (line.endsWith('\r'))
                        line.chop(1);
                    answerLine(socket, connection, line);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [&connections, socket] {
                connections.remove(socket);
                // The socket is still emitting this signal, so its deletion has to wait for the
                // event loop.
                socket->deleteLater();
            });
            // Last, because a mode may close the connection here, and the table entry and handlers
            // must already exist.
            greet(socket);
        }
    });
    say("listening on " + address.toString() + ":" + QString::number(serverPort));
    return application.exec();
}
