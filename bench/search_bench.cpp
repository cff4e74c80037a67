// Side-by-side timing of the plain and the fast placement search, and the
// time and peak memory of the largest work unit's preparation.
//
//   search-bench            p = 100003, 300007, 1000003 and the preparation
//                           for p = 2147483647 (about 3 GiB)
//   search-bench --small    p = 10007, 30011 and a small preparation
//
// The preparation runs in a child process of its own (this program with
// --prepare P), so that it starts fresh and its peak memory is its own.
#include "bench/plain_search.h"
#include "search/pair_search.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int runsPerSearch = 3;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool sameBest(std::uint64_t score, const std::uint64_t (&record)[recordLength])
{
    if (score != bestScore)
        return false;
    for (int i = 0; i < recordLength; ++i)
        if (record[i] != bestRecord[i])
            return false;
    return true;
}

// One row of the table; false when the two searches disagree.
bool compareSearches(std::uint64_t p)
{
    currentPrime = p;
    // Grow the prime list first, so that no timed run pays for it.
    buildPairSet();
    std::vector<double> plainTimes;
    std::vector<double> fastTimes;
    bool same = true;
    // Taken in turn, so that drifting machine load hits both alike.
    for (int run = 0; run < runsPerSearch; ++run) {
        auto start = std::chrono::steady_clock::now();
        resetBest();
        buildPairSet();
        plainSearchPairs();
        plainTimes.push_back(secondsSince(start));
        std::uint64_t plainRecord[recordLength];
        std::copy(bestRecord, bestRecord + recordLength, plainRecord);
        const std::uint64_t plainScore = bestScore;

        start = std::chrono::steady_clock::now();
        runSearch();
        fastTimes.push_back(secondsSince(start));
        same = same && sameBest(plainScore, plainRecord);
    }
    const double plain = median(plainTimes);
    const double fast = median(fastTimes);
    std::printf("%10llu %9zu %11.3f %11.4f %9.1f   %s\n", static_cast<unsigned long long>(p),
                pairSet.size(), plain, fast, plain / fast, same ? "yes" : "NO");
    std::fflush(stdout);
    return same;
}

// The child: one preparation from a fresh start, one line of figures.
int prepare(std::uint64_t p)
{
    const auto start = std::chrono::steady_clock::now();
    currentPrime = p;
    resetBest();
    buildPairSet();
    const double seconds = secondsSince(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.2f %ld %zu %llu %zu %zu %zu\n", seconds, usage.ru_maxrss, primeList.size(),
                static_cast<unsigned long long>(largestPrime), primeBits.size(), pairBits.size(),
                pairSet.size());
    return 0;
}

bool reportPreparation(const QString &program, std::uint64_t p)
{
    QProcess child;
    child.start(program, {"--prepare", QString::number(p)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        std::printf("preparation for p = %llu failed: %s\n", static_cast<unsigned long long>(p),
                    child.readAllStandardError().constData());
        return false;
    }
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
    if (figures.size() != 7) {
        std::printf("preparation for p = %llu gave no figures\n", static_cast<unsigned long long>(p));
        return false;
    }
    const double peakGiB = figures[1].toDouble() / (1024.0 * 1024.0);
    std::printf("buildPairSet for p = %llu from a fresh start: %s s, peak resident memory %.2f GiB\n"
                "  prime list %s primes up to %s, bit vectors %s and %s bits, pair set %s members\n",
                static_cast<unsigned long long>(p), qPrintable(figures[0]), peakGiB,
                qPrintable(figures[2]), qPrintable(figures[3]), qPrintable(figures[4]),
                qPrintable(figures[5]), qPrintable(figures[6].trimmed()));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == "--prepare")
        return prepare(arguments[2].toULongLong());
    const bool small = arguments.size() == 2 && arguments[1] == "--small";
    if (arguments.size() > 1 && !small) {
        std::fprintf(stderr, "usage: search-bench [--small]\n");
        return 2;
    }

    const std::vector<std::uint64_t> primes =
        small ? std::vector<std::uint64_t>{10007, 30011}
              : std::vector<std::uint64_t>{100003, 300007, 1000003};
    std::printf("median of %d runs each, taken in turn; times include buildPairSet\n",
                runsPerSearch);
    std::printf("%10s %9s %11s %11s %9s   %s\n", "p", "pair set", "plain (s)", "fast (s)",
                "ratio", "same result");
    bool ok = true;
    for (std::uint64_t p : primes)
        ok = compareSearches(p) && ok;

    std::printf("\n");
    if (small)
        std::printf("largest preparation (p = 2147483647, about 3 GiB) skipped; "
                    "a small one instead:\n");
    ok = reportPreparation(application.applicationFilePath(), small ? 16777213 : 2147483647) && ok;
    return ok ? 0 : 1;
}
