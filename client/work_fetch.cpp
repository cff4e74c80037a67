/*
 * Asks the server for a prime and leaves it in currentPrime for the search. The reply text is
 * parsed strictly, and 0 stands for both a zero and an unusable payload. A failed connection or
 * reply leaves currentPrime as it was, while an invalid number sets it to 0.
 */
#include "client/work_client.h"

static bool isWhiteSpace(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

int payloadNumber(const QByteArray &payload)
{
    const char *text = payload.constData();
    const char *end = text + qstrnlen(text, payload.size());
    while (text != end && isWhiteSpace(*text))
        ++text;
    bool negative = false;
    if (text != end && (*text == '+' || *text == '-')) {
        negative = *text == '-';
        ++text;
    }
    if (text == end)
        return 0;
    // Magnitude of the most negative value; anything beyond it reads as 0.
    constexpr std::int64_t limit = 2147483648;
    std::int64_t magnitude = 0;
    for (; text != end; ++text) {
        if (*text < '0' || *text > '9')
            return 0;
        magnitude = magnitude * 10 + (*text - '0');
        // Checking after each digit keeps the next step within 64 bits, however long the text.
        if (magnitude > limit)
            return 0;
    }
    if (negative)
        return static_cast<int>(-magnitude);
    // 2147483648 fits an int only with a minus sign, so the positive form reads as 0.
    if (magnitude == limit)
        return 0;
    return static_cast<int>(magnitude);
}

bool fetchWork()
{
    {
        QTextStream out(stdout);
        out << "get: ";
    }
    QTcpSocket socket;
    if (!connectToServer(socket) || !expectOk(socket))
        return false;
    sendLine(socket, "get");
    const QByteArray payload = readPayload(socket);
    if (payload.isEmpty())
        return false;
    const int number = payloadNumber(payload);
    // A negative number is no more a prime than 0; the search must not see it.
    if (number <= 0) {
        currentPrime = 0;
        QTextStream err(stderr);
        err << "Invalid response: " << serverText(payload) << Qt::endl;
        return false;
    }
    currentPrime = static_cast<std::uint64_t>(number);
    QTextStream out(stdout);
    out << serverText(payload) << Qt::endl;
    return true;
}
