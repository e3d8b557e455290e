#pragma once

// The process's memory as the kernel counts it (Linux only), for tests
// that bound what a piece of work takes.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <functional>

namespace veltrion::testing_support {

#ifdef Q_OS_LINUX
// A figure of the process's memory from its status, in kilobytes; -1 where
// it cannot be read.
inline qint64 statusKilobytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// How far the process's resident memory rose above what it held before
// `work`, at its peak, in kilobytes: the kernel's peak is set back to the
// memory in use first. -1 where it cannot be.
inline qint64 peakGrowthKilobytes(const std::function<void()>& work) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return -1;
    clear.close();
    const qint64 before = statusKilobytes("VmRSS:");
    work();
    const qint64 peak = statusKilobytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}
#endif

}  // namespace veltrion::testing_support
