/*
 * Reports the current prime and its best record to the server, one step per accepted reply; the
 * first failure ends the exchange without a retry.
 */
#include "client/work_client.h"

static QByteArray wireNumber(std::uint64_t value)
{
    // Values from 2147483648 up go out negative: 3000000000 is sent as -1294967296.
    return QByteArray::number(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

QByteArray resultLine(std::uint64_t prime, const std::uint64_t (&record)[recordLength])
{
    QByteArray line = wireNumber(prime);
    for (std::uint64_t entry : record) {
        line += ' ';
        line += wireNumber(entry);
    }
    return line;
}

void submitResult()
{
    {
        // Leaving the block flushes the prompt before any error text.
        QTextStream out(stdout);
        out << "result: ";
    }
    QTcpSocket socket;
    if (!connectToServer(socket) || !expectOk(socket))
        return;
    sendLine(socket, "result");
    if (!expectOk(socket))
        return;
    sendLine(socket, resultLine(currentPrime, bestRecord));
    if (!expectOk(socket))
        return;
    QTextStream out(stdout);
    out << "ok" << Qt::endl;
}
