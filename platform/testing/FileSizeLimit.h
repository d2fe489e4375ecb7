#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

// While it lives, a write past `bytes` into any file fails with EFBIG ("File too
// large") instead of raising SIGXFSZ: a real write failure that root cannot get
// around, where a read-only folder would not stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes) {
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};
