// SPDX-License-Identifier: GPL-3.0-or-later
// A file system for power-cut tests (FUSE, single-threaded). Every call is
// passed through to a backing folder, and the file system remembers what a
// strict disk would not yet hold after a power loss:
//
//   - per file, the writes and truncations since its last fsync/fdatasync;
//   - per folder, the name changes (create, mkdir, link, symlink, unlink,
//     rmdir, rename) since its last fsync. A rename belongs to the folder that
//     gets the new name and lasts whole (old name gone, new one there) once
//     that folder is synced, or not at all;
//   - a sync of the whole file system makes everything durable. The kernel
//     tells FUSE nothing of syncfs or sync, so the program's preloaded
//     crash-point library passes them on as the extended attribute
//     "user.vlm.sync" set on the mount's root.
//
// Everything in the backing folder at the mount is durable. When the file
// system is unmounted (SIGTERM, or umount) it cuts the power: the backing
// folder is rewritten to what survives and the file system exits.
//
//   vlm_powercut BACKING MOUNTPOINT MODE [SEED [VERSIONS]]
//
// MODE strict: only what was made durable survives. MODE reorder (seeded):
// each file also keeps a random in-order prefix of its unsynced writes and
// each folder a random subset of its unsynced name changes, as a disk that
// reorders may leave. MODE keep: no cut; everything stays.
//
// VERSIONS, a file outside the mount, gets a line "<fnv-1a 64 hex> <size> <name>"
// for each whole version of a file the program made: its content when the
// program closes it after writing, and when it is renamed to a name. The
// preloaded library sets "user.vlm.cut" just before it kills the program:
// from then on the power is gone and nothing more is a version.
//
// "mounted" is printed once the mount is there; after the cut a line
// "cut: <n> name changes and <m> writes lost" (exit 0). A mount that cannot be
// made prints "unavailable: <reason>" and exits 77.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using Id = unsigned long;
constexpr Id kRoot = 1;

enum class Kind { File, Folder, Link };

// A write or a truncation not yet made durable.
struct Change
{
    bool truncate = false;
    off_t offset = 0; // the write's offset, or the truncation's length
    std::string data;
};

struct Node
{
    Kind kind = Kind::File;
    mode_t mode = 0644;
    std::string durable;          // a file's durable content, a link's target
    std::vector<Change> pending;  // a file's changes since its last sync
    std::map<std::string, Id> atMount; // a folder's entries at the mount
};

// A change of names. Add: the name comes (create, mkdir, link, symlink).
// Remove: it goes (unlink, rmdir). Rename: from one name to another.
struct NameChange
{
    enum Type { Add, Remove, Rename } type;
    Id fromFolder = 0;
    std::string fromName;
    Id folder = 0;     // the folder whose sync makes the change last
    std::string name;
    Id node = 0;
    bool durable = false;
};

struct Open
{
    int fd = -1;
    Id node = 0;
    bool syncWrites = false; // O_SYNC or O_DSYNC
    bool written = false;
};

std::string g_backing;
std::string g_mode;
unsigned long g_seed = 1;
std::map<Id, Node> g_nodes; // in order of making, so that a seed gives one cut
std::map<std::string, Id> g_paths; // the current names: "/a/b" -> node
std::vector<NameChange> g_changes;
Id g_nextId = kRoot;
FILE* g_versions = nullptr;
bool g_powerGone = false;

std::string host(const char* path)
{
    return g_backing + path;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

Id idOf(const std::string& path)
{
    const auto it = g_paths.find(path);
    return it == g_paths.end() ? 0 : it->second;
}

Id newNode(Kind kind, mode_t mode)
{
    const Id id = ++g_nextId;
    Node& n = g_nodes[id];
    n.kind = kind;
    n.mode = mode & 07777;
    return id;
}

Open* openOf(fuse_file_info* fi)
{
    return reinterpret_cast<Open*>(fi->fh);
}

bool readWhole(int fd, std::string* out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    out->assign(size_t(st.st_size), '\0');
    size_t done = 0;
    while (done < out->size()) {
        const ssize_t n = ::pread(fd, out->data() + done, out->size() - done, off_t(done));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    out->resize(done);
    return true;
}

void makeDurable(Id id, int fd)
{
    Node& n = g_nodes[id];
    if (n.kind != Kind::File)
        return;
    // The handle may be open for writing only: read through a handle of our own.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int reader = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return;
    if (readWhole(reader, &n.durable))
        n.pending.clear();
    ::close(reader);
}

// A whole version of a file, for the tests' check that no file is left part-written.
void logVersion(const std::string& name, int fd)
{
    if (!g_versions || g_powerGone)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int reader = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    std::string content;
    if (reader < 0 || !readWhole(reader, &content)) {
        if (reader >= 0)
            ::close(reader);
        return;
    }
    ::close(reader);
    unsigned long long hash = 14695981039346656037ULL;
    for (const unsigned char c : content) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    std::fprintf(g_versions, "%016llx %zu %s\n", hash, content.size(), name.c_str());
    std::fflush(g_versions);
}

std::string nameOfNode(Id id)
{
    for (const auto& [path, node] : g_paths)
        if (node == id)
            return nameOf(path);
    return {};
}

void record(NameChange change)
{
    g_changes.push_back(std::move(change));
}

// Every name under `from` (a renamed folder) moves under `to`.
void movePaths(const std::string& from, const std::string& to)
{
    std::vector<std::pair<std::string, Id>> moved;
    const std::string prefix = from + "/";
    for (auto it = g_paths.lower_bound(prefix); it != g_paths.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
    {
        moved.emplace_back(to + it->first.substr(from.size()), it->second);
        it = g_paths.erase(it);
    }
    for (auto& m : moved)
        g_paths[m.first] = m.second;
}

// A name goes, and with it every name under it.
void forgetPath(const std::string& path)
{
    g_paths.erase(path);
    const std::string prefix = path + "/";
    for (auto it = g_paths.lower_bound(prefix); it != g_paths.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = g_paths.erase(it);
}

// ---- loading what the backing folder holds ----------------------------------

void load(const std::string& rel, Id id, std::map<std::pair<dev_t, ino_t>, Id>& seen)
{
    DIR* dir = ::opendir((g_backing + rel).c_str());
    if (!dir)
        return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = (rel == "/" ? "/" : rel + "/") + name;
        struct stat st {};
        if (::lstat((g_backing + path).c_str(), &st) != 0)
            continue;
        Id child = 0;
        const auto key = std::make_pair(st.st_dev, st.st_ino);
        if (!S_ISDIR(st.st_mode) && seen.count(key)) {
            child = seen[key];
        } else if (S_ISDIR(st.st_mode)) {
            child = newNode(Kind::Folder, st.st_mode);
            g_paths[path] = child;
            load(path, child, seen);
        } else if (S_ISLNK(st.st_mode)) {
            child = newNode(Kind::Link, st.st_mode);
            char target[4096];
            const ssize_t n = ::readlink((g_backing + path).c_str(), target, sizeof target);
            g_nodes[child].durable.assign(target, n > 0 ? size_t(n) : 0);
        } else {
            child = newNode(Kind::File, st.st_mode);
            const int fd = ::open((g_backing + path).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                readWhole(fd, &g_nodes[child].durable);
                ::close(fd);
            }
        }
        seen[key] = child;
        g_paths[path] = child;
        g_nodes[id].atMount[name] = child;
    }
    ::closedir(dir);
}

// ---- the cut ----------------------------------------------------------------

void removeContents(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            ::chmod(path.c_str(), 0700);
            removeContents(path);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
}

void applyChange(std::string& content, const Change& c)
{
    if (c.truncate) {
        content.resize(size_t(c.offset), '\0');
        return;
    }
    const size_t end = size_t(c.offset) + c.data.size();
    if (content.size() < end)
        content.resize(end, '\0');
    content.replace(size_t(c.offset), c.data.size(), c.data);
}

struct Survivor
{
    std::unordered_map<Id, std::map<std::string, Id>> entries;
    std::unordered_map<Id, std::string> content;
};

void materialise(const Survivor& s, Id folder, const std::string& at, std::set<Id>& placed,
                 std::map<Id, std::string>& firstPlace)
{
    const auto found = s.entries.find(folder);
    if (found == s.entries.end())
        return;
    for (const auto& [name, id] : found->second) {
        const std::string path = at + "/" + name;
        const Node& n = g_nodes[id];
        if (n.kind == Kind::Folder) {
            if (placed.count(id))
                continue; // a folder reached twice (cannot happen on a sane disk): once only
            placed.insert(id);
            ::mkdir(path.c_str(), 0700);
            materialise(s, id, path, placed, firstPlace);
            ::chmod(path.c_str(), n.mode);
        } else if (n.kind == Kind::Link) {
            ::symlink(n.durable.c_str(), path.c_str());
        } else if (firstPlace.count(id)) {
            ::link(firstPlace[id].c_str(), path.c_str());
        } else {
            firstPlace[id] = path;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                const std::string& bytes = s.content.at(id);
                size_t done = 0;
                while (done < bytes.size()) {
                    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
                    if (w <= 0)
                        break;
                    done += size_t(w);
                }
                ::fchmod(fd, n.mode);
                ::close(fd);
            }
        }
    }
}

// Rewrites the backing folder to what survives the cut.
void cut()
{
    std::mt19937_64 random(g_seed);
    const bool reorder = g_mode == "reorder";
    Survivor s;
    size_t namesLost = 0;
    size_t writesLost = 0;
    for (auto& [id, n] : g_nodes) {
        if (n.kind == Kind::Folder)
            s.entries[id] = n.atMount;
        if (n.kind != Kind::File)
            continue;
        std::string content = n.durable;
        size_t keep = 0;
        if (reorder && !n.pending.empty())
            keep = size_t(random() % (n.pending.size() + 1));
        for (size_t i = 0; i < keep; ++i)
            applyChange(content, n.pending[i]);
        writesLost += n.pending.size() - keep;
        s.content[id] = std::move(content);
    }
    // The name changes that last, in the order they were made; a change whose
    // folder never became reachable leaves its node unreachable.
    for (const NameChange& c : g_changes) {
        if (!c.durable && !(reorder && random() % 2 == 0)) {
            ++namesLost;
            continue;
        }
        auto& into = s.entries[c.folder];
        switch (c.type) {
        case NameChange::Add:
            into[c.name] = c.node;
            break;
        case NameChange::Remove:
            if (auto it = into.find(c.name); it != into.end() && it->second == c.node)
                into.erase(it);
            break;
        case NameChange::Rename: {
            auto& from = s.entries[c.fromFolder];
            if (auto it = from.find(c.fromName); it != from.end() && it->second == c.node)
                from.erase(it);
            s.entries[c.folder][c.name] = c.node;
            break;
        }
        }
    }
    removeContents(g_backing);
    std::set<Id> placed{kRoot};
    std::map<Id, std::string> firstPlace;
    materialise(s, kRoot, g_backing, placed, firstPlace);
    std::printf("cut: %zu name changes and %zu writes lost\n", namesLost, writesLost);
    std::fflush(stdout);
}

// ---- the calls ----------------------------------------------------------------

void* fsInit(fuse_conn_info*, fuse_config* cfg)
{
    cfg->use_ino = 0;
    cfg->hard_remove = 1;  // an open file that is unlinked is not renamed aside
    cfg->nullpath_ok = 1;  // calls on open files come by handle
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 0;
    cfg->kernel_cache = 0;
    return nullptr;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    const int r = fi ? ::fstat(openOf(fi)->fd, st) : ::lstat(host(path).c_str(), st);
    return r == 0 ? 0 : -errno;
}

int fsAccess(const char* path, int mask)
{
    return ::access(host(path).c_str(), mask) == 0 ? 0 : -errno;
}

int fsReadlink(const char* path, char* buf, size_t size)
{
    const ssize_t n = ::readlink(host(path).c_str(), buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

struct OpenFolder
{
    int fd = -1;
    Id node = 0;
};

int fsOpendir(const char* path, fuse_file_info* fi)
{
    const int fd = ::open(host(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = reinterpret_cast<uint64_t>(new OpenFolder{fd, idOf(path)});
    return 0;
}

int fsReaddir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info* fi, fuse_readdir_flags)
{
    auto* folder = reinterpret_cast<OpenFolder*>(fi->fh);
    const int fd = ::dup(folder->fd);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir)
        return -errno;
    ::rewinddir(dir);
    while (dirent* e = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = mode_t(e->d_type) << 12;
        if (fill(buf, e->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    ::closedir(dir);
    return 0;
}

int fsReleasedir(const char*, fuse_file_info* fi)
{
    auto* folder = reinterpret_cast<OpenFolder*>(fi->fh);
    ::close(folder->fd);
    delete folder;
    return 0;
}

int fsFsyncdir(const char*, int, fuse_file_info* fi)
{
    const Id folder = reinterpret_cast<OpenFolder*>(fi->fh)->node;
    for (NameChange& c : g_changes)
        if (c.folder == folder)
            c.durable = true;
    return 0;
}

int fsMkdir(const char* path, mode_t mode)
{
    if (::mkdir(host(path).c_str(), mode) != 0)
        return -errno;
    const Id id = newNode(Kind::Folder, mode);
    g_paths[path] = id;
    record({NameChange::Add, 0, {}, idOf(parentOf(path)), nameOf(path), id});
    return 0;
}

int removeName(const char* path, bool folder)
{
    const int r = folder ? ::rmdir(host(path).c_str()) : ::unlink(host(path).c_str());
    if (r != 0)
        return -errno;
    record({NameChange::Remove, 0, {}, idOf(parentOf(path)), nameOf(path), idOf(path)});
    forgetPath(path);
    return 0;
}

int fsUnlink(const char* path)
{
    return removeName(path, false);
}

int fsRmdir(const char* path)
{
    return removeName(path, true);
}

int fsSymlink(const char* target, const char* path)
{
    if (::symlink(target, host(path).c_str()) != 0)
        return -errno;
    const Id id = newNode(Kind::Link, 0777);
    g_nodes[id].durable = target;
    g_paths[path] = id;
    record({NameChange::Add, 0, {}, idOf(parentOf(path)), nameOf(path), id});
    return 0;
}

int fsRename(const char* from, const char* to, unsigned int flags)
{
    if (flags & RENAME_EXCHANGE)
        return -EINVAL; // not needed by the programs; a plain disk would swap both names
    if (::renameat2(AT_FDCWD, host(from).c_str(), AT_FDCWD, host(to).c_str(), flags) != 0)
        return -errno;
    const Id id = idOf(from);
    record({NameChange::Rename, idOf(parentOf(from)), nameOf(from), idOf(parentOf(to)), nameOf(to), id});
    forgetPath(to);
    g_paths.erase(from);
    g_paths[to] = id;
    movePaths(from, to);
    if (id && g_nodes[id].kind == Kind::File) {
        const int fd = ::open(host(to).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            logVersion(nameOf(to), fd);
            ::close(fd);
        }
    }
    return 0;
}

int fsLink(const char* from, const char* to)
{
    if (::link(host(from).c_str(), host(to).c_str()) != 0)
        return -errno;
    const Id id = idOf(from);
    g_paths[to] = id;
    record({NameChange::Add, 0, {}, idOf(parentOf(to)), nameOf(to), id});
    return 0;
}

int fsChmod(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int r = fi ? ::fchmod(openOf(fi)->fd, mode) : ::chmod(host(path).c_str(), mode);
    if (r != 0)
        return -errno;
    const Id id = fi ? openOf(fi)->node : idOf(path);
    if (id)
        g_nodes[id].mode = mode & 07777;
    return 0;
}

int fsChown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi)
{
    const int r = fi ? ::fchown(openOf(fi)->fd, uid, gid) : ::lchown(host(path).c_str(), uid, gid);
    return r == 0 ? 0 : -errno;
}

int fsUtimens(const char* path, const timespec tv[2], fuse_file_info* fi)
{
    const int r = fi ? ::futimens(openOf(fi)->fd, tv) : ::utimensat(AT_FDCWD, host(path).c_str(), tv, AT_SYMLINK_NOFOLLOW);
    return r == 0 ? 0 : -errno;
}

void pendTruncate(Id id, off_t length)
{
    if (id && g_nodes[id].kind == Kind::File)
        g_nodes[id].pending.push_back({true, length, {}});
}

int fsTruncate(const char* path, off_t length, fuse_file_info* fi)
{
    const int r = fi ? ::ftruncate(openOf(fi)->fd, length) : ::truncate(host(path).c_str(), length);
    if (r != 0)
        return -errno;
    pendTruncate(fi ? openOf(fi)->node : idOf(path), length);
    if (fi)
        openOf(fi)->written = true;
    if (fi && openOf(fi)->syncWrites)
        makeDurable(openOf(fi)->node, openOf(fi)->fd);
    return 0;
}

int openBacking(const char* path, int flags, mode_t mode, fuse_file_info* fi, Id id)
{
    // Appends come with their offset from the kernel; the backing file takes it as given.
    const int fd = ::open(host(path).c_str(), (flags & ~O_APPEND) | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = reinterpret_cast<uint64_t>(new Open{fd, id, (flags & (O_SYNC | O_DSYNC)) != 0});
    return 0;
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi)
{
    struct stat st {};
    const bool existed = ::lstat(host(path).c_str(), &st) == 0;
    const Id id = existed ? idOf(path) : newNode(Kind::File, mode);
    if (const int r = openBacking(path, fi->flags | O_CREAT, mode, fi, id); r != 0)
        return r;
    openOf(fi)->written = true;
    if (!existed) {
        g_paths[path] = id;
        record({NameChange::Add, 0, {}, idOf(parentOf(path)), nameOf(path), id});
    } else if (fi->flags & O_TRUNC) {
        pendTruncate(id, 0);
    }
    return 0;
}

int fsOpen(const char* path, fuse_file_info* fi)
{
    const Id id = idOf(path);
    if (const int r = openBacking(path, fi->flags & ~O_CREAT, 0, fi, id); r != 0)
        return r;
    if (fi->flags & O_TRUNC) {
        pendTruncate(id, 0);
        openOf(fi)->written = true;
    }
    return 0;
}

int fsRead(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    const ssize_t n = ::pread(openOf(fi)->fd, buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int fsWrite(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    Open* o = openOf(fi);
    const ssize_t n = ::pwrite(o->fd, buf, size, offset);
    if (n < 0)
        return -errno;
    if (o->node && g_nodes[o->node].kind == Kind::File)
        g_nodes[o->node].pending.push_back({false, offset, std::string(buf, size_t(n))});
    o->written = true;
    if (o->syncWrites)
        makeDurable(o->node, o->fd);
    return int(n);
}

int fsFallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi)
{
    Open* o = openOf(fi);
    struct stat before {};
    ::fstat(o->fd, &before);
    if (::fallocate(o->fd, mode, offset, length) != 0)
        return -errno;
    struct stat after {};
    ::fstat(o->fd, &after);
    if (after.st_size != before.st_size)
        pendTruncate(o->node, after.st_size);
    return 0;
}

int fsStatfs(const char* path, struct statvfs* st)
{
    return ::statvfs(host(path).c_str(), st) == 0 ? 0 : -errno;
}

// Each close by the program: what it wrote through the handle is a version.
int fsFlush(const char*, fuse_file_info* fi)
{
    Open* o = openOf(fi);
    if (o->written && o->node && g_nodes[o->node].kind == Kind::File) {
        const std::string name = nameOfNode(o->node);
        if (!name.empty())
            logVersion(name, o->fd);
    }
    return 0;
}

int fsRelease(const char*, fuse_file_info* fi)
{
    Open* o = openOf(fi);
    ::close(o->fd);
    delete o;
    return 0;
}

int fsFsync(const char*, int, fuse_file_info* fi)
{
    makeDurable(openOf(fi)->node, openOf(fi)->fd);
    return 0;
}

constexpr char kSyncAttribute[] = "user.vlm.sync";
constexpr char kCutAttribute[] = "user.vlm.cut";

int fsSetxattr(const char* path, const char* name, const char* value, size_t size, int flags)
{
    if (std::strcmp(name, kCutAttribute) == 0) {
        g_powerGone = true;
        return 0;
    }
    if (std::strcmp(name, kSyncAttribute) != 0)
        return ::lsetxattr(host(path).c_str(), name, value, size, flags) == 0 ? 0 : -errno;
    // The whole file system synced: every name change and every reachable file lasts.
    for (NameChange& c : g_changes)
        c.durable = true;
    for (const auto& [p, id] : g_paths) {
        if (g_nodes[id].kind != Kind::File)
            continue;
        const int fd = ::open(host(p.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            makeDurable(id, fd);
            ::close(fd);
        }
    }
    return 0;
}

int fsGetxattr(const char* path, const char* name, char* value, size_t size)
{
    const ssize_t n = ::lgetxattr(host(path).c_str(), name, value, size);
    return n < 0 ? -errno : int(n);
}

int fsListxattr(const char* path, char* list, size_t size)
{
    const ssize_t n = ::llistxattr(host(path).c_str(), list, size);
    return n < 0 ? -errno : int(n);
}

int fsRemovexattr(const char* path, const char* name)
{
    return ::lremovexattr(host(path).c_str(), name) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: vlm_powercut BACKING MOUNTPOINT strict|reorder|keep [SEED [VERSIONS]]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::printf("unavailable: no backing folder %s\n", argv[1]);
        return 77;
    }
    g_backing = resolved;
    g_mode = argv[3];
    if (g_mode != "strict" && g_mode != "reorder" && g_mode != "keep") {
        std::fprintf(stderr, "vlm_powercut: unknown mode %s\n", argv[3]);
        return 2;
    }
    if (argc >= 5)
        g_seed = std::stoul(argv[4]);
    if (argc == 6 && !(g_versions = std::fopen(argv[5], "a"))) {
        std::printf("unavailable: cannot write %s\n", argv[5]);
        return 77;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        std::printf("unavailable: /dev/fuse cannot be opened (%s)\n", std::strerror(errno));
        return 77;
    }

    g_nodes[kRoot].kind = Kind::Folder;
    g_paths["/"] = kRoot;
    std::map<std::pair<dev_t, ino_t>, Id> seen;
    load("/", kRoot, seen);

    fuse_operations ops {};
    ops.init = fsInit;
    ops.getattr = fsGetattr;
    ops.access = fsAccess;
    ops.readlink = fsReadlink;
    ops.opendir = fsOpendir;
    ops.readdir = fsReaddir;
    ops.releasedir = fsReleasedir;
    ops.fsyncdir = fsFsyncdir;
    ops.mkdir = fsMkdir;
    ops.unlink = fsUnlink;
    ops.rmdir = fsRmdir;
    ops.symlink = fsSymlink;
    ops.rename = fsRename;
    ops.link = fsLink;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.utimens = fsUtimens;
    ops.truncate = fsTruncate;
    ops.create = fsCreate;
    ops.open = fsOpen;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.fallocate = fsFallocate;
    ops.statfs = fsStatfs;
    ops.flush = fsFlush;
    ops.release = fsRelease;
    ops.fsync = fsFsync;
    ops.setxattr = fsSetxattr;
    ops.getxattr = fsGetxattr;
    ops.listxattr = fsListxattr;
    ops.removexattr = fsRemovexattr;

    char name[] = "vlm_powercut";
    char opt[] = "-o";
    char options[] = "fsname=vlm_powercut,subtype=vlm_powercut";
    char* fuseArgv[] = {name, opt, options, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, fuseArgv);
    fuse* f = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!f) {
        std::printf("unavailable: the file system could not be set up\n");
        return 77;
    }
    if (fuse_mount(f, argv[2]) != 0) {
        fuse_destroy(f);
        std::printf("unavailable: %s could not be mounted (FUSE refused)\n", argv[2]);
        return 77;
    }
    fuse_set_signal_handlers(fuse_get_session(f));
    std::printf("mounted\n");
    std::fflush(stdout);
    fuse_loop(f);
    fuse_remove_signal_handlers(fuse_get_session(f));
    fuse_unmount(f);
    fuse_destroy(f);
    if (g_mode != "keep")
        cut();
    else
        std::printf("cut: none\n");
    return 0;
}
