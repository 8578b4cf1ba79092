// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into a program under test (LD_PRELOAD). Counts the calls that
 * change files under one folder and, on request, kills the program just
 * before the Nth of them, or makes writes there fail as on a full disk.
 *
 *   VLM_CRASH_DIR    the folder watched (calls on paths or descriptors under it)
 *   VLM_CRASH_AT     N >= 1: SIGKILL just before the Nth call; unset or 0: count only
 *   VLM_CRASH_LOG    a file outside the folder; one line per call: "N call path"
 *   VLM_FULL_AFTER   bytes: writes under the folder beyond this many fail with ENOSPC
 *   VLM_POWERCUT_MOUNTS  mount points of power-cut file systems, separated by ':';
 *                    each hears of a syncfs or sync that reaches it
 *
 * Covered: open/openat/creat (for writing or creating) and fopen, write,
 * pwrite, writev, pwritev, ftruncate/truncate, fallocate, unlink/unlinkat,
 * remove, rename/renameat/renameat2, mkdir/mkdirat, rmdir, link/linkat,
 * symlink/symlinkat, chmod/fchmod/fchmodat, sendfile and copy_file_range,
 * each under its plain and its 64-bit name. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

// Absolute path of VLM_CRASH_DIR after realpath resolves it, so it can be compared as text with
// the paths read back from /proc/self/fd, which the kernel gives in resolved form.
static char watched[PATH_MAX];
// Stays 0 when VLM_CRASH_DIR is unset or realpath fails; every check below then answers "not
// watched", and each wrapper only passes its call on.
static size_t watchedLength;
// A value of 0 or below, including the 0 that atol gives for text that is not a number, means
// calls are only counted and logged.
static long crashAt;
// Watched calls seen so far in this process; point raises it before logging, so the first call is
// numbered 1.
static long calls;
// A value of -1 means no simulated limit: room hands back every byte asked for.
static long long fullAfter = -1;
// Bytes that reached watched descriptors, summed by counted and compared with fullAfter by room.
static long long written;

// RTLD_NEXT finds the definition that follows this library in lookup order, so a wrapper reaches
// the libc function and not itself; __typeof__ gives the pointer the exact type of that
// declaration.
#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

// Runs when the library is loaded, before the program's main, so the settings are fixed before the
// first wrapped call.
__attribute__((constructor)) static void crashpointInit(void)
{
    const char* dir = getenv("VLM_CRASH_DIR");
    if (dir && realpath(dir, watched))
        watchedLength = strlen(watched);
    const char* at = getenv("VLM_CRASH_AT");
    // Read once here; changing VLM_CRASH_AT later in the process has no effect.
    crashAt = at ? atol(at) : 0;
    const char* full = getenv("VLM_FULL_AFTER");
    // With "0", room fails any write of one or more bytes under the folder.
    if (full)
        fullAfter = atoll(full);
}

// The path must equal the folder or continue it with a '/'. With watched "/tmp/w", both "/tmp/w"
// and "/tmp/w/x" match, but "/tmp/wx" does not.
static int isWatched(const char* absolute)
{
    return watchedLength > 0 && strncmp(absolute, watched, watchedLength) == 0
        && (absolute[watchedLength] == '/' || absolute[watchedLength] == '\0');
}

// Turns a descriptor into its path through the /proc/self/fd link. It returns 0 when the link
// cannot be read, for example when fd is not open.
static int fdPath(int fd, char* out, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not add a terminator, so one byte is kept back for the '\0' set below.
    const ssize_t n = readlink(link, out, size - 1);
    if (n < 0)
        return 0;
    out[n] = '\0';
    return 1;
}

// Builds the absolute form of a name taken relative to dirfd and asks isWatched. The joined text
// is compared as it stands: no "." or ".." and no symlink in it is resolved.
static int atWatched(int dirfd, const char* path, char* absolute, size_t size)
{
    // A null name, or no folder to watch, is never counted.
    if (!path || watchedLength == 0)
        return 0;
    if (path[0] == '/') {
        // An absolute name ignores dirfd, as the *at calls do.
        snprintf(absolute, size, "%s", path);
    } else {
        char base[PATH_MAX];
        // AT_FDCWD means the name is relative to the current directory; any other dirfd is read
        // back through /proc. For example, cwd "/tmp/w" and name "a/b" give "/tmp/w/a/b".
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return 0;
        } else if (!fdPath(dirfd, base, sizeof base)) {
            return 0;
        }
        snprintf(absolute, size, "%s/%s", base, path);
    }
    return isWatched(absolute);
}

// Answers for a call on a descriptor; absolute receives the file's path, which the caller can log.
static int fdWatched(int fd, char* absolute, size_t size)
{
    return watchedLength > 0 && fdPath(fd, absolute, size) && isWatched(absolute);
}

/* The kernel tells a FUSE file system nothing of syncfs or sync, so the
 * power-cut file system hears of them from here, as an attribute set on its
 * root (under = NULL: every one): "user.vlm.sync" for a sync, "user.vlm.cut"
 * just before a kill. */
static void tellPowerCut(const char* under, const char* attribute)
{
    // Read on every call and never cached, so the mount list can be set or changed after the
    // library is loaded.
    const char* mounts = getenv("VLM_POWERCUT_MOUNTS");
    if (!mounts)
        return;
    // strtok_r writes '\0' into the text it splits, so it works on a copy and the environment
    // string stays unchanged.
    char list[PATH_MAX * 4];
    snprintf(list, sizeof list, "%s", mounts);
    char* save = NULL;
    for (char* m = strtok_r(list, ":", &save); m; m = strtok_r(NULL, ":", &save)) {
        const size_t n = strlen(m);
        // Uses the same boundary rule as isWatched. With "/mnt/a:/mnt/b" and under "/mnt/a/f",
        // only /mnt/a is told.
        if (under && !(strncmp(under, m, n) == 0 && (under[n] == '/' || under[n] == '\0')))
            continue;
        // The one-byte value "1" is set on the mount's root directory. The result is not checked,
        // so a mount that is not the power-cut file system only costs a failed call.
        setxattr(m, attribute, "1", 1, 0);
    }
}

// Every counted call comes here before its real call runs, so a kill at N leaves the Nth call not
// done at all.
static void point(const char* call, const char* path)
{
    ++calls;
    // The log's name is fetched from the environment again on every call, and the log is opened
    // and closed each time, so each line is in the file before any later kill.
    const char* log = getenv("VLM_CRASH_LOG");
    if (log) {
        // Both functions are reached through REAL so that logging goes around this library's own
        // open and write wrappers and can never re-enter point or count itself.
        int (*realOpen)(const char*, int, ...) = REAL(open);
        ssize_t (*realWrite)(int, const void*, size_t) = REAL(write);
        // O_APPEND makes each line land at the end even when several processes log to the same
        // file.
        const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[PATH_MAX + 64];
            // Gives lines such as "3 rename /tmp/w/b", numbered the same way VLM_CRASH_AT counts.
            const int n = snprintf(line, sizeof line, "%ld %s %s\n", calls, call, path);
            realWrite(fd, line, (size_t)n);
            close(fd);
        }
    }
    // When the count equals crashAt exactly, the process dies, so only one call in the process's
    // life can trigger it.
    if (crashAt > 0 && calls == crashAt) {
        tellPowerCut(NULL, "user.vlm.cut"); /* what follows the kill is after the power went */
        // SIGKILL cannot be caught, so no handler, atexit function or stdio flush runs after this.
        kill(getpid(), SIGKILL);
    }
}

/* Room left on the simulated full disk: the count that may be written, or -1
 * with errno ENOSPC when none. */
static long long room(long long wanted)
{
    // With no limit set, the whole request is allowed.
    if (fullAfter < 0)
        return wanted;
    // Example with fullAfter 100: written 90 and wanted 30 give 10; written 100 and wanted 5 fail.
    // When written equals 100 and wanted is 0, the result is 0 and no error is raised.
    const long long left = fullAfter - written;
    if (left <= 0 && wanted > 0) {
        errno = ENOSPC;
        return -1;
    }
    return wanted < left ? wanted : left;
}

// O_RDONLY is 0, so a read-only open never counts; any flag that writes, creates, truncates or
// appends does.
static int opensForWriting(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

/* A call on a name (relative to dirfd): counted when it lies under the folder. */
static void pathPoint(const char* call, int dirfd, const char* path)
{
    // Twice PATH_MAX because the joined base and relative name can together be longer than one
    // path.
    char absolute[PATH_MAX * 2];
    if (atWatched(dirfd, path, absolute, sizeof absolute))
        point(call, absolute);
}

/* A call on an open descriptor: counted when its file lies under the folder. */
static void fdPoint(const char* call, int fd)
{
    // Only a descriptor whose current path lies under the folder is counted.
    char absolute[PATH_MAX];
    if (fdWatched(fd, absolute, sizeof absolute))
        point(call, absolute);
}

/* What reached the disk through a watched descriptor. */
static ssize_t counted(ssize_t n)
{
    // Only bytes the real call reports are added; errors (-1) and zero pass through unchanged.
    if (n > 0)
        written += n;
    return n;
}

/* The start of every call that writes count bytes through fd: outside the
 * folder the call passes on untouched; under it, it is counted and `allowed`
 * holds the bytes there is room for (none: the call fails with ENOSPC). */
#define ADMIT_WRITE(call, fd, count, passOn)                                       \
    char absolute[PATH_MAX];                                                       \
    if (!fdWatched(fd, absolute, sizeof absolute))                                 \
        return passOn;                                                             \
    point(call, absolute);                                                         \
    const long long allowed = room((long long)(count));                            \
    if (allowed < 0)                                                               \
        return -1

/* ---- opening -------------------------------------------------------------- */

#define OPEN_LIKE(name, realName)                                                  \
    int name(const char* path, int flags, ...)                                     \
    {                                                                              \
        mode_t mode = 0;                                                           \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                     \
            va_list ap;                                                            \
            va_start(ap, flags);                                                   \
            mode = va_arg(ap, mode_t);                                             \
            va_end(ap);                                                            \
        }                                                                          \
        if (opensForWriting(flags))                                                \
            pathPoint(#name, AT_FDCWD, path);                                      \
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #realName); \
        return real(path, flags, mode);                                            \
    }

OPEN_LIKE(open, open)
OPEN_LIKE(open64, open64)

#define OPENAT_LIKE(name)                                                          \
    int name(int dirfd, const char* path, int flags, ...)                          \
    {                                                                              \
        mode_t mode = 0;                                                           \
        if (flags & (O_CREAT | __O_TMPFILE)) {                                     \
            va_list ap;                                                            \
            va_start(ap, flags);                                                   \
            mode = va_arg(ap, mode_t);                                             \
            va_end(ap);                                                            \
        }                                                                          \
        if (opensForWriting(flags))                                                \
            pathPoint(#name, dirfd, path);                                         \
        int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        return real(dirfd, path, flags, mode);                                     \
    }

OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

#define CREAT_LIKE(name)                                                           \
    int name(const char* path, mode_t mode)                                        \
    {                                                                              \
        pathPoint(#name, AT_FDCWD, path);                                          \
        int (*real)(const char*, mode_t) = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, #name); \
        return real(path, mode);                                                   \
    }

CREAT_LIKE(creat)
CREAT_LIKE(creat64)

#define FOPEN_LIKE(name)                                                           \
    FILE* name(const char* path, const char* mode)                                 \
    {                                                                              \
        if (mode && strpbrk(mode, "wa+"))                                          \
            pathPoint(#name, AT_FDCWD, path);                                      \
        FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*))dlsym(RTLD_NEXT, #name); \
        return real(path, mode);                                                   \
    }

FOPEN_LIKE(fopen)
FOPEN_LIKE(fopen64)

/* ---- writing -------------------------------------------------------------- */

ssize_t write(int fd, const void* buffer, size_t count)
{
    // Looked up first because ADMIT_WRITE's pass-on expression calls it. ADMIT_WRITE declares
    // absolute and allowed in this scope, so it appears once in a wrapper.
    ssize_t (*real)(int, const void*, size_t) = REAL(write);
    ADMIT_WRITE("write", fd, count, real(fd, buffer, count));
    // Shrinks the request to the room left, so near the limit the program sees a short write, as a
    // disk that is filling would give.
    return counted(real(fd, buffer, (size_t)allowed));
}

// One body serves the plain and the 64-bit name; only the offset type differs.
#define PWRITE_LIKE(name, offType)                                                 \
    ssize_t name(int fd, const void* buffer, size_t count, offType offset)         \
    {                                                                              \
        ssize_t (*real)(int, const void*, size_t, offType) =                       \
            (ssize_t (*)(int, const void*, size_t, offType))dlsym(RTLD_NEXT, #name); \
        ADMIT_WRITE(#name, fd, count, real(fd, buffer, count, offset));            \
        return counted(real(fd, buffer, (size_t)allowed, offset));                 \
    }

PWRITE_LIKE(pwrite, off_t)
PWRITE_LIKE(pwrite64, off64_t)

static size_t totalOf(const struct iovec* iov, int n)
{
    // With n of 0 or less, the total is 0.
    size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += iov[i].iov_len;
    return total;
}

ssize_t writev(int fd, const struct iovec* iov, int n)
{
    ssize_t (*real)(int, const struct iovec*, int) = REAL(writev);
    // Room is asked for the whole of all buffers at once.
    const long long total = (long long)totalOf(iov, n);
    ADMIT_WRITE("writev", fd, total, real(fd, iov, n));
    // An iovec array cannot simply be shortened, so the allowed bytes go out buffer by buffer.
    // With buffers of 4 and 6 bytes and allowed 7, writes of 4 then 3 follow, and 7 is returned.
    if (allowed < total) { /* a short write, as a full disk gives */
        // The real write is used so that the parts are not counted as calls a second time.
        ssize_t (*realWrite)(int, const void*, size_t) = REAL(write);
        long long done = 0;
        for (int i = 0; i < n && done < allowed; ++i) {
            const long long part = iov[i].iov_len < (size_t)(allowed - done) ? (long long)iov[i].iov_len : allowed - done;
            const ssize_t w = realWrite(fd, iov[i].iov_base, (size_t)part);
            // Stops at the first error or zero-byte write and returns only what was done; that is
            // 0 if the first part fails.
            if (w <= 0)
                break;
            done += w;
        }
        return counted((ssize_t)done);
    }
    return counted(real(fd, iov, n));
}

// Unlike writev, a vector that does not fit whole fails with ENOSPC and writes nothing.
#define PWRITEV_LIKE(name, offType)                                                \
    ssize_t name(int fd, const struct iovec* iov, int n, offType offset)           \
    {                                                                              \
        ssize_t (*real)(int, const struct iovec*, int, offType) =                  \
            (ssize_t (*)(int, const struct iovec*, int, offType))dlsym(RTLD_NEXT, #name); \
        const long long total = (long long)totalOf(iov, n);                        \
        ADMIT_WRITE(#name, fd, total, real(fd, iov, n, offset));                   \
        if (allowed < total) {                                                     \
            errno = ENOSPC;                                                        \
            return -1;                                                             \
        }                                                                          \
        return counted(real(fd, iov, n, offset));                                  \
    }

PWRITEV_LIKE(pwritev, off_t)
PWRITEV_LIKE(pwritev64, off64_t)

#define FTRUNCATE_LIKE(name, offType)                                              \
    int name(int fd, offType length)                                               \
    {                                                                              \
        int (*real)(int, offType) = (int (*)(int, offType))dlsym(RTLD_NEXT, #name); \
        fdPoint(#name, fd);                                                        \
        return real(fd, length);                                                   \
    }

FTRUNCATE_LIKE(ftruncate, off_t)
FTRUNCATE_LIKE(ftruncate64, off64_t)

#define TRUNCATE_LIKE(name, offType)                                               \
    int name(const char* path, offType length)                                     \
    {                                                                              \
        int (*real)(const char*, offType) = (int (*)(const char*, offType))dlsym(RTLD_NEXT, #name); \
        pathPoint(#name, AT_FDCWD, path);                                          \
        return real(path, length);                                                 \
    }

TRUNCATE_LIKE(truncate, off_t)
TRUNCATE_LIKE(truncate64, off64_t)

#define FALLOCATE_LIKE(name, offType)                                              \
    int name(int fd, int mode, offType offset, offType length)                     \
    {                                                                              \
        int (*real)(int, int, offType, offType) = (int (*)(int, int, offType, offType))dlsym(RTLD_NEXT, #name); \
        ADMIT_WRITE(#name, fd, length, real(fd, mode, offset, length));            \
        if (allowed < (long long)length) {                                         \
            errno = ENOSPC;                                                        \
            return -1;                                                             \
        }                                                                          \
        return real(fd, mode, offset, length);                                     \
    }

FALLOCATE_LIKE(fallocate, off_t)
FALLOCATE_LIKE(fallocate64, off64_t)

/* ---- copies in the kernel ------------------------------------------------- */

#define SENDFILE_LIKE(name, offType)                                               \
    ssize_t name(int out, int in, offType* offset, size_t count)                   \
    {                                                                              \
        ssize_t (*real)(int, int, offType*, size_t) = (ssize_t (*)(int, int, offType*, size_t))dlsym(RTLD_NEXT, #name); \
        ADMIT_WRITE(#name, out, count, real(out, in, offset, count));              \
        return counted(real(out, in, offset, (size_t)allowed));                    \
    }

SENDFILE_LIKE(sendfile, off_t)
SENDFILE_LIKE(sendfile64, off64_t)

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags)
{
    // The limit applies to out, the descriptor written to; in is never checked.
    ssize_t (*real)(int, off64_t*, int, off64_t*, size_t, unsigned) = REAL(copy_file_range);
    ADMIT_WRITE("copy_file_range", out, count, real(in, inOffset, out, outOffset, count, flags));
    // The real call moves the offsets only by what it copied, at most allowed bytes.
    return counted(real(in, inOffset, out, outOffset, (size_t)allowed, flags));
}

/* ---- names ---------------------------------------------------------------- */

#define PATH_CALL(name, params, args)                                               \
    int name params                                                                \
    {                                                                              \
        pathPoint(#name, AT_FDCWD, path);                                          \
        return REAL(name) args;                                                    \
    }

// Like PATH_CALL, but the name is resolved against dirfd, as the *at calls do.
#define PATH_AT_CALL(name, params, args)                                            \
    int name params                                                                \
    {                                                                              \
        pathPoint(#name, dirfd, path);                                             \
        return REAL(name) args;                                                    \
    }

// Each wrapper counts by the name it creates or changes before the real call runs. For symlink
// this is the link's own path; the target is never checked.
PATH_CALL(unlink, (const char* path), (path))
PATH_CALL(remove, (const char* path), (path))
PATH_CALL(rmdir, (const char* path), (path))
PATH_CALL(mkdir, (const char* path, mode_t mode), (path, mode))
PATH_CALL(chmod, (const char* path, mode_t mode), (path, mode))
PATH_CALL(symlink, (const char* target, const char* path), (target, path))
PATH_AT_CALL(unlinkat, (int dirfd, const char* path, int flags), (dirfd, path, flags))
PATH_AT_CALL(mkdirat, (int dirfd, const char* path, mode_t mode), (dirfd, path, mode))
PATH_AT_CALL(fchmodat, (int dirfd, const char* path, mode_t mode, int flags), (dirfd, path, mode, flags))
PATH_AT_CALL(symlinkat, (const char* target, int dirfd, const char* path), (target, dirfd, path))

int fchmod(int fd, mode_t mode)
{
    // Counted by the file's current path, taken from its descriptor.
    fdPoint("fchmod", fd);
    return REAL(fchmod)(fd, mode);
}

/* Two names: counted when either lies under the folder. */
static void pairPoint(const char* call, int fromDir, const char* from, int toDir, const char* to)
{
    // Twice PATH_MAX for the same reason as in pathPoint.
    char a[PATH_MAX * 2];
    char b[PATH_MAX * 2];
    const int first = atWatched(fromDir, from, a, sizeof a);
    const int second = atWatched(toDir, to, b, sizeof b);
    // A call with both names under the folder still counts once. The logged path is the
    // destination when that is watched, otherwise the source; rename from "/tmp/w/a" to "/x/b"
    // logs "/tmp/w/a".
    if (first || second)
        point(call, second ? b : a);
}

int rename(const char* from, const char* to)
{
    // Counted, and perhaps killed, before the name changes, so a crash at this point leaves the
    // old name in place.
    pairPoint("rename", AT_FDCWD, from, AT_FDCWD, to);
    return REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    pairPoint("renameat", fromDir, from, toDir, to);
    return REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    pairPoint("renameat2", fromDir, from, toDir, to);
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    pairPoint("link", AT_FDCWD, from, AT_FDCWD, to);
    return REAL(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    // flags are passed on unchanged and play no part in counting.
    pairPoint("linkat", fromDir, from, toDir, to);
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

/* ---- syncs of a whole file system ------------------------------------------ */

int syncfs(int fd)
{
    // The real sync runs first, so the file system hears of a sync only after it has happened and
    // has succeeded.
    const int r = REAL(syncfs)(fd);
    // fdPath and setxattr may overwrite errno, so the caller gets syncfs's own errno back.
    const int saved = errno;
    char path[PATH_MAX];
    // Only the mount that holds fd's file is told, by its path read from /proc.
    if (r == 0 && fdPath(fd, path, sizeof path))
        tellPowerCut(path, "user.vlm.sync");
    errno = saved;
    return r;
}

void sync(void)
{
    // sync reports no failure, so every listed mount is told each time it runs.
    REAL(sync)();
    tellPowerCut(NULL, "user.vlm.sync");
}
