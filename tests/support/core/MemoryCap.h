#pragma once
// A ceiling on this process's memory while the object lives: an allocation past it fails (std::bad_alloc) instead
// of taking the machine's memory. A reader that allocates by what a hostile file declares fails the test at once.

#include <QFile>
#include <QRegularExpression>
#include <sys/resource.h>

namespace testing {

class MemoryCap {
public:
    explicit MemoryCap(qint64 moreBytes)
    {
        getrlimit(RLIMIT_AS, &m_old);
        const rlimit limit{rlim_t(addressSpace() + moreBytes), m_old.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~MemoryCap() { setrlimit(RLIMIT_AS, &m_old); }
    MemoryCap(const MemoryCap&) = delete;
    MemoryCap& operator=(const MemoryCap&) = delete;

private:
    // The address space the process has now (VmSize).
    static qint64 addressSpace()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        const QRegularExpression size(QStringLiteral("VmSize:\\s+(\\d+) kB"));
        return size.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong() * 1024;
    }
    rlimit m_old{};
};

} // namespace testing
