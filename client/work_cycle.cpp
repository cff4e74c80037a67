/*
 * Runs one round of work: fetch, timed search, progress line, submission.
 */
#include "client/work_client.h"

#include <QThread>
#include <QTime>

int elapsedMs(int startMsOfDay, int nowMsOfDay)
{
    constexpr int msPerDay = 86400000;
    int elapsed = nowMsOfDay - startMsOfDay;
    // From 250 ms before midnight to 500 ms after it, 500 - 86399750 + 86400000 gives 750.
    if (elapsed < 0)
        elapsed += msPerDay;
    return elapsed;
}

void writeProgressLine(QTextStream &out, std::uint64_t prime, int elapsed, std::uint64_t count)
{
    out << "Prime: " << qulonglong(prime) << ", time: " << elapsed / 1000.0
        << ", best: " << qulonglong(count) << Qt::endl;
}

void workCycle()
{
    if (!fetchWork()) {
        QThread::sleep(fetchRetryPauseSeconds);
        return;
    }
    const int start = QTime::currentTime().msecsSinceStartOfDay();
    runSearch();
    std::uint64_t count = 0;
    // A found placement has 31 + bestScore nonzero entries, so a score of 5 gives 36; with none
    // found the count is 0.
    for (std::uint64_t entry : bestRecord) {
        if (entry != 0)
            ++count;
    }
    const int elapsed = elapsedMs(start, QTime::currentTime().msecsSinceStartOfDay());
    {
        QTextStream out(stdout);
        writeProgressLine(out, currentPrime, elapsed, count);
    }
    submitResult();
}
