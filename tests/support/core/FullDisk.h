#pragma once
// A full disk for this process while the object lives: writes to files past the given size fail with EFBIG (the
// process's file-size limit), after a partial write, as they fail with ENOSPC when a disk fills up.

#include <csignal>
#include <sys/resource.h>

namespace testing {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytesLeft)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the failed write is enough; no signal ends the test
        const rlimit limit{bytesLeft, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace testing
