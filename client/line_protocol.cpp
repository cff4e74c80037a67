/*
 * Carries a line-based exchange over a socket the caller owns. Each line goes out with CR LF, and
 * a reply counts as success only if it starts with '+'; other replies go to stderr. Connecting
 * comes first, then sends and replies in turn.
 */
#include "client/work_client.h"

QString serverText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

bool connectToServer(QTcpSocket &socket)
{
    socket.connectToHost(serverHost, serverPort, QIODevice::ReadWrite,
                         QAbstractSocket::AnyIPProtocol);
    if (socket.waitForConnected(serverWaitMs))
        return true;
    QTextStream err(stderr);
    err << "Unable to connect: " << socket.errorString() << Qt::endl;
    return false;
}

void sendLine(QTcpSocket &socket, const QByteArray &line)
{
    socket.write(line);
    socket.write("\r\n", 2);
    socket.flush();
}

// One wait, one line. The wait's outcome does not matter: whatever has
// arrived by then is the reply, and nothing at all reads as empty.
static bool readReplyLine(QTcpSocket &socket, QByteArray &line)
{
    socket.waitForReadyRead(serverWaitMs);
    line = socket.readLine();
    if (line.endsWith("\r\n"))
        line = line.left(line.size() - 2);
    if (line.isEmpty()) {
        QTextStream err(stderr);
        err << "Empty response: " << Qt::endl;
        return false;
    }
    // at(0) needs a non-empty line, which the test above ensures.
    if (line.at(0) == '+')
        return true;
    QTextStream err(stderr);
    err << serverText(line) << Qt::endl;
    return false;
}

bool expectOk(QTcpSocket &socket)
{
    QByteArray line;
    return readReplyLine(socket, line);
}

QByteArray readPayload(QTcpSocket &socket)
{
    QByteArray line;
    if (!readReplyLine(socket, line))
        return QByteArray();
    // Drops the '+' and the character after it: "+ 123" gives "123", and a bare "+" gives an empty
    // payload, just like a failure.
    return line.mid(2);
}
