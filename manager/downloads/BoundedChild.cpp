// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundedChild.h"

#include "platform/Prompts.h"

#include <QElapsedTimer>
#include <algorithm>
#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
constexpr int kOutOfMemoryExit = 3;
constexpr int kFailedExit = 4;

// The address space the process has mapped now.
qint64 mappedBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? qint64(pages) * ::sysconf(_SC_PAGESIZE) : 0;
}

void lower(int resource, rlim_t value)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < value)
        value = limit.rlim_max;
    limit.rlim_cur = value;
    limit.rlim_max = value;
    ::setrlimit(resource, &limit);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

[[noreturn]] void childBody(int out, const std::function<QByteArray()>& work, const ChildLimits& limits)
{
    // The ceiling counts from what the fork inherited: a program with a web
    // engine loaded has reserved far more address space than it uses. Memory
    // the heap holds free is used before any new mapping, so it counts
    // against the allowance too.
    ::malloc_trim(0);
    const qint64 freeInHeap = qint64(::mallinfo2().fordblks);
    const qint64 allowance = std::max<qint64>(limits.memoryBytes - freeInHeap, 4 << 20);
    lower(RLIMIT_AS, rlim_t(mappedBytes() + allowance));
    lower(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    lower(RLIMIT_CORE, 0);
    lower(RLIMIT_FSIZE, 0); // the work reads; it never writes a file
    int code = 0;
    try {
        const QByteArray answer = work();
        if (!writeAll(out, answer.constData(), answer.size()))
            code = kFailedExit;
    } catch (const std::bad_alloc&) {
        code = kOutOfMemoryExit;
    } catch (...) {
        code = kFailedExit;
    }
    // No exit handlers: they belong to the parent's state.
    ::_exit(code);
}
#endif

} // namespace

ChildOutcome RunBounded(const std::function<QByteArray()>& work, const ChildLimits& limits, const StopRequest* stop)
{
    ChildOutcome outcome;
#ifdef Q_OS_UNIX
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return outcome;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return outcome;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        childBody(pipeFds[1], work, limits);
    }
    ::close(pipeFds[1]);

    bool stopped = false;
    bool late = false;
    // A child that waits instead of working (a lock some other thread held
    // at the fork) uses no processor time: the clock on the wall ends it too.
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    for (;;) {
        if (stop && stop->requested() && !stopped && !late) {
            ::kill(child, SIGKILL);
            stopped = true;
        }
        if (!stopped && !late && clock.elapsed() > 2000ll * limits.cpuSeconds) {
            ::kill(child, SIGKILL);
            late = true;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        outcome.answer.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped)
        outcome.end = ChildOutcome::End::Stopped;
    else if (late)
        outcome.end = ChildOutcome::End::OutOfTime;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        outcome.end = ChildOutcome::End::Answered;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit)
        outcome.end = ChildOutcome::End::OutOfMemory;
    else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        outcome.end = ChildOutcome::End::OutOfTime;
    else
        outcome.end = ChildOutcome::End::Failed;
    if (outcome.end != ChildOutcome::End::Answered)
        outcome.answer.clear();
#else
    Q_UNUSED(limits);
    if (stop && stop->requested()) {
        outcome.end = ChildOutcome::End::Stopped;
        return outcome;
    }
    try {
        outcome.answer = work();
        outcome.end = ChildOutcome::End::Answered;
    } catch (const std::bad_alloc&) {
        outcome.end = ChildOutcome::End::OutOfMemory;
    }
#endif
    return outcome;
}
