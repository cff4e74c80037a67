#include "client/work_client.h"

#include <new>

#include <QCoreApplication>
#include <QStringList>

// 1 stands for wrong arguments.
constexpr int outOfMemoryStatus = 2;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        QTextStream err(stderr);
        err << "Invalid arguments" << Qt::endl;
        return 1;
    }
    serverHost = arguments.at(1);
    // The prime list and its bit vectors may be left half grown; going on
    // from there would search on broken state, so the worker stops.
    try {
        for (;;)
            workCycle();
    } catch (const std::bad_alloc &) {
        QTextStream err(stderr);
        err << "Out of memory: the worker stops" << Qt::endl;
        return outOfMemoryStatus;
    }
}
