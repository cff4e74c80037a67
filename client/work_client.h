// Work client: the line protocol with the work server, the "get" and
// "result" exchanges and the work cycle with its console reporting.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <QTextStream>

#include "search/pair_search.h"

// Defined beside the search's globals, which fixes its construction order.
extern QString serverHost;

constexpr quint16 serverPort = 3507;
constexpr int serverWaitMs = 30000;
constexpr unsigned long fetchRetryPauseSeconds = 60;

// Line protocol
// Bytes from the server as console text, read as UTF-8; a NUL byte does not
// cut it short, as QString::fromUtf8(QByteArray) would.
QString serverText(const QByteArray &bytes);
bool connectToServer(QTcpSocket &socket);
void sendLine(QTcpSocket &socket, const QByteArray &line);
bool expectOk(QTcpSocket &socket);
QByteArray readPayload(QTcpSocket &socket);

// Work fetch
// The payload as a signed 32-bit decimal integer; 0 when it is not one as a
// whole (text after a NUL byte does not count).
int payloadNumber(const QByteArray &payload);
bool fetchWork();

// Result submission
// p and the record as the low 32 bits of each value, read as signed.
QByteArray resultLine(std::uint64_t prime, const std::uint64_t (&record)[recordLength]);
void submitResult();

// Work cycle
// Time of day wraps at midnight, so a negative difference gains one day.
int elapsedMs(int startMsOfDay, int nowMsOfDay);
void writeProgressLine(QTextStream &out, std::uint64_t prime, int elapsed, std::uint64_t count);
void workCycle();
