// A library preloaded (LD_PRELOAD) into ganancias-lote by the fault-injection
// test. It sits between the program and the C library for every call that
// touches a file, and sees only the files under one folder (and the
// descriptors and streams opened there). Per environment:
//
//   GANANCIAS_FAULT_ROOT     the folder watched (absolute, as the kernel names it)
//   GANANCIAS_FAULT_LOG      a file that receives one line per step:
//                            "<kind>\t<file pattern>\n"
//   GANANCIAS_FAULT_KIND     with _PATTERN and _INDEX: the step to act on, the
//   GANANCIAS_FAULT_PATTERN  INDEX-th (1-based) call of that kind on files of
//   GANANCIAS_FAULT_INDEX    that pattern
//   GANANCIAS_FAULT_ACTION   "fail": the call fails (ENOSPC where it would
//                            take space, EIO or ENOLCK otherwise) without
//                            doing anything, except close and fclose, which
//                            release the descriptor and then report EIO as
//                            a network file system may; "signal": the call
//                            is done and then SIGTERM is sent to the process
//
// The action is written to the log as "!<action>\t<kind>\t<pattern>\n", so
// that the test knows the step was reached.
//
// Kinds: open (a file or folder opened or created), write, flush (fsync,
// fdatasync, syncfs, fflush), rename (rename, link), mkdir, unlink (unlink,
// rmdir, remove), close, read, lock (flock, fcntl record locks).
//
// A pattern is the path under the folder with its random parts as "*":
// ".a.pdf.*.tmp", ".ganancias-*.tmp/.F649-*.pdf.*.tmp", ".ganancias-pdf-*/parte-*.pdf";
// a rename is "<from>><to>".
//
// The program's signal handler removes its temporary files through these
// same calls, so everything here is async-signal-safe: no allocation, no
// stdio, no locks; fixed tables and system calls only.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Descriptors numbered at or above this are never tracked, so calls on them pass straight through;
// paths longer than kPathBytes minus one are truncated by CopyText and Append.
constexpr int kMaxDescriptors = 8192;
constexpr size_t kPathBytes = 1024;

// Path under the root of each descriptor opened there ("" when not watched).
char g_descriptorPaths[kMaxDescriptors][kPathBytes];
// This flag, not the path text, decides whether a descriptor is watched; Untrack clears only the
// flag and leaves the old path in place until Track overwrites it.
std::atomic<bool> g_descriptorWatched[kMaxDescriptors];

// The watched folder with trailing slashes trimmed; g_rootSize stays 0 when no usable root was
// given, and then every wrapper passes through.
char g_root[kPathBytes];
size_t g_rootSize = 0;
// -1 when no log was asked for; LogLine then writes nothing.
int g_logDescriptor = -1;
char g_targetKind[32];
char g_targetPattern[kPathBytes];
// 0 or less means no step is targeted; a non-numeric INDEX parses to 0 and so disables the action.
long g_targetIndex = 0;
bool g_signalAction = false;
// Counts the calls that matched the targeted kind and pattern, across all threads.
std::atomic<long> g_targetCount{0};
// 0 before setup, 1 while one caller sets up, 2 once every global is filled in.
std::atomic<int> g_initialised{0};

// RTLD_NEXT finds the next definition after this library, that is, the C library's own function
// that the wrapper of the same name hides.
template <typename F>
F Real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The descriptors of the shim's own log bypass everything.
ssize_t RawWrite(int fd, const void* bytes, size_t size)
{
    // Resolved once and called directly; calling the exported write would run through
    // DescriptorStep again.
    static auto realWrite = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return realWrite(fd, bytes, size);
}

// Copies at most capacity minus one characters and always terminates; capacity must be at least 1.
void CopyText(char* to, size_t capacity, const char* from)
{
    size_t i = 0;
    for (; from[i] != 0 && i + 1 < capacity; ++i)
        to[i] = from[i];
    to[i] = 0;
}

void Initialise()
{
    int expected = 0;
    // Only the caller that moves the state from 0 to 1 reads the environment. A caller that
    // arrives meanwhile returns at once, and Active then sees g_rootSize still 0, so that call is
    // not watched.
    if (!g_initialised.compare_exchange_strong(expected, 1))
        return;
    const char* root = std::getenv("GANANCIAS_FAULT_ROOT");
    // Only an absolute root is taken. Trailing slashes are trimmed, so "/tmp/x//" becomes
    // "/tmp/x", while a lone "/" is kept.
    if (root != nullptr && root[0] == '/') {
        CopyText(g_root, sizeof g_root, root);
        g_rootSize = std::strlen(g_root);
        while (g_rootSize > 1 && g_root[g_rootSize - 1] == '/')
            g_root[--g_rootSize] = 0;
    }
    if (const char* log = std::getenv("GANANCIAS_FAULT_LOG")) {
        // The real open is used so that opening the log is not itself treated as a step; O_APPEND
        // and O_CLOEXEC keep lines appended and keep the descriptor out of executed children.
        static auto realOpen = Real<int (*)(const char*, int, ...)>("open");
        g_logDescriptor = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    const char* kind = std::getenv("GANANCIAS_FAULT_KIND");
    const char* pattern = std::getenv("GANANCIAS_FAULT_PATTERN");
    const char* index = std::getenv("GANANCIAS_FAULT_INDEX");
    const char* action = std::getenv("GANANCIAS_FAULT_ACTION");
    // Kind, pattern and index are all required for a target; the action is "signal" only on an
    // exact match, otherwise the call fails.
    if (kind != nullptr && pattern != nullptr && index != nullptr) {
        CopyText(g_targetKind, sizeof g_targetKind, kind);
        CopyText(g_targetPattern, sizeof g_targetPattern, pattern);
        g_targetIndex = std::strtol(index, nullptr, 10);
        g_signalAction = action != nullptr && std::strcmp(action, "signal") == 0;
    }
    // Set last, so a caller that sees 2 finds every global already in place.
    g_initialised.store(2);
}

bool Active()
{
    if (g_initialised.load() != 2)
        Initialise();
    // Active is true only when a root was configured.
    return g_rootSize > 0;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t size, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return size >= n && std::memcmp(text + size - n, suffix, n) == 0;
}

// Appends to `out` (capacity kPathBytes) at *used.
void Append(char* out, size_t& used, const char* text, size_t size)
{
    for (size_t i = 0; i < size && used + 1 < kPathBytes; ++i)
        out[used++] = text[i];
    out[used] = 0;
}

void Append(char* out, size_t& used, const char* text)
{
    Append(out, used, text, std::strlen(text));
}

// One file name without its random parts.
void AppendNamePattern(char* out, size_t& used, const char* name, size_t size)
{
    // Copied into a terminated local buffer so the prefix and suffix tests can use the C string
    // functions on a name that ends at a slash, not at a NUL.
    char own[kPathBytes];
    size = size < kPathBytes - 1 ? size : kPathBytes - 1;
    std::memcpy(own, name, size);
    own[size] = 0;
    // Random folder and file names are reduced to one "*"; the first rule that matches wins, and a
    // name that matches none is copied as it is.
    if (StartsWith(own, ".ganancias-pdf-")) {
        Append(out, used, ".ganancias-pdf-*");
        return;
    }
    if (StartsWith(own, ".ganancias-") && EndsWith(own, size, ".tmp")) {
        Append(out, used, ".ganancias-*.tmp");
        return;
    }
    // A temporary file: "." + name + "." + random + ".tmp".
    if (own[0] == '.' && EndsWith(own, size, ".tmp") && size > 5) {
        size_t dot = size - 5;
        while (dot > 1 && own[dot] != '.')
            --dot;
        if (dot > 1) {
            Append(out, used, ".");
            AppendNamePattern(out, used, own + 1, dot - 1);
            Append(out, used, ".*.tmp");
            return;
        }
    }
    if (StartsWith(own, "F649-") && EndsWith(own, size, ".pdf")) {
        Append(out, used, "F649-*.pdf");
        return;
    }
    if (StartsWith(own, "parte-") && EndsWith(own, size, ".pdf")) {
        Append(out, used, "parte-*.pdf");
        return;
    }
    Append(out, used, own, size);
}

// Splits at each slash and patterns every non-empty part, so doubled slashes vanish. For example,
// ".ganancias-Ab.tmp/.F649-7.pdf.Qz.tmp" becomes ".ganancias-*.tmp/.F649-*.pdf.*.tmp". The root
// itself, an empty path, becomes ".".
void PathPattern(const char* relative, char* out)
{
    size_t used = 0;
    out[0] = 0;
    const char* start = relative;
    while (*start != 0) {
        const char* end = start;
        while (*end != 0 && *end != '/')
            ++end;
        if (end > start) {
            if (used > 0)
                Append(out, used, "/");
            AppendNamePattern(out, used, start, size_t(end - start));
        }
        start = *end == '/' ? end + 1 : end;
    }
    if (used == 0)
        Append(out, used, ".");
}

// The path under the root of `path` (relative to `dirfd`), into `out`;
// false when it is not under the root.
bool RelativePath(int dirfd, const char* path, char* out)
{
    if (path == nullptr || !Active())
        return false;
    char full[kPathBytes];
    size_t used = 0;
    full[0] = 0;
    if (path[0] != '/') {
        if (dirfd == AT_FDCWD) {
            if (::getcwd(full, sizeof full) == nullptr)
                return false;
            used = std::strlen(full);
        } else if (dirfd >= 0 && dirfd < kMaxDescriptors && g_descriptorWatched[dirfd].load()) {
            Append(full, used, g_root);
            if (g_descriptorPaths[dirfd][0] != 0) {
                Append(full, used, "/");
                Append(full, used, g_descriptorPaths[dirfd]);
            }
        } else {
            return false;
        }
        Append(full, used, "/");
    }
    Append(full, used, path);
    // Requires the root to end at a path boundary, so a root of "/r" does not claim "/rx/a";
    // slashes after the root are dropped, and the root itself yields "".
    if (std::strncmp(full, g_root, g_rootSize) != 0 || (full[g_rootSize] != '/' && full[g_rootSize] != 0))
        return false;
    const char* rest = full + g_rootSize;
    while (*rest == '/')
        ++rest;
    CopyText(out, kPathBytes, rest);
    return true;
}

bool DescriptorPattern(int fd, char* pattern)
{
    // A descriptor is watched only if it lies in the table's range and its flag is set; anything
    // else, including -1 from a null stream, is passed through by the callers.
    if (fd < 0 || fd >= kMaxDescriptors || !Active() || !g_descriptorWatched[fd].load())
        return false;
    PathPattern(g_descriptorPaths[fd], pattern);
    return true;
}

void Track(int fd, const char* relative)
{
    if (fd < 0 || fd >= kMaxDescriptors)
        return;
    // Overwrites whatever path an earlier descriptor with this number left behind.
    CopyText(g_descriptorPaths[fd], kPathBytes, relative);
    g_descriptorWatched[fd].store(true);
}

void Untrack(int fd)
{
    if (fd >= 0 && fd < kMaxDescriptors)
        g_descriptorWatched[fd].store(false);
}

void LogLine(const char* first, const char* second, const char* third)
{
    if (g_logDescriptor < 0)
        return;
    // Builds "kind\tpattern\n" when third is empty and "action\tkind\tpattern\n" otherwise. The
    // line goes out in a single write, and a piece that would not fit ends the line early.
    char line[3 * kPathBytes];
    size_t used = 0;
    for (const char* piece : {first, "\t", second, third[0] != 0 ? "\t" : "", third, "\n"}) {
        const size_t n = std::strlen(piece);
        if (used + n >= sizeof line)
            break;
        std::memcpy(line + used, piece, n);
        used += n;
    }
    RawWrite(g_logDescriptor, line, used);
}

enum class Decision { Proceed, Fail, SignalAfter };

// Records the step and says what to do with it.
Decision Step(const char* kind, const char* pattern)
{
    // Every watched step is logged, targeted or not, before the decision is taken.
    LogLine(kind, pattern, "");
    if (g_targetIndex <= 0 || std::strcmp(kind, g_targetKind) != 0 || std::strcmp(pattern, g_targetPattern) != 0)
        return Decision::Proceed;
    // Only the INDEX-th matching call acts. With INDEX 2, the first match brings the count to 1
    // and proceeds, the second reaches 2 and acts, and any later match goes past 2 and proceeds.
    if (g_targetCount.fetch_add(1) + 1 != g_targetIndex)
        return Decision::Proceed;
    LogLine(g_signalAction ? "!signal" : "!fail", kind, pattern);
    return g_signalAction ? Decision::SignalAfter : Decision::Fail;
}

void SignalNow()
{
    ::kill(::getpid(), SIGTERM);
}

int Failure(int error)
{
    errno = error;
    return -1;
}

bool Creates(int flags)
{
    return (flags & O_CREAT) != 0;
}

// open, openat and their forms: `call` opens, returning the descriptor.
template <typename Call>
int OpenStep(int dirfd, const char* path, int flags, Call call)
{
    char relative[kPathBytes];
    if (!RelativePath(dirfd, path, relative)) {
        const int fd = call();
        Untrack(fd);
        return fd;
    }
    char pattern[kPathBytes];
    PathPattern(relative, pattern);
    const Decision decision = Step("open", pattern);
    if (decision == Decision::Fail)
        return Failure(Creates(flags) ? ENOSPC : EIO);
    const int fd = call();
    if (fd >= 0)
        Track(fd, relative);
    if (decision == Decision::SignalAfter)
        SignalNow();
    return fd;
}

// A call on a descriptor: `call` does it; `error` is what a failure reports.
template <typename Result, typename Call>
Result DescriptorStep(const char* kind, int fd, int error, Result failed, Call call)
{
    char pattern[kPathBytes];
    if (!DescriptorPattern(fd, pattern))
        return call();
    const Decision decision = Step(kind, pattern);
    if (decision == Decision::Fail) {
        errno = error;
        return failed;
    }
    const Result result = call();
    if (decision == Decision::SignalAfter)
        SignalNow();
    return result;
}

// A call on a path (mkdir, unlink): `call` does it.
template <typename Call>
int PathStep(const char* kind, int dirfd, const char* path, int error, Call call)
{
    char relative[kPathBytes];
    if (!RelativePath(dirfd, path, relative))
        return call();
    char pattern[kPathBytes];
    PathPattern(relative, pattern);
    const Decision decision = Step(kind, pattern);
    if (decision == Decision::Fail)
        return Failure(error);
    const int result = call();
    if (decision == Decision::SignalAfter)
        SignalNow();
    return result;
}

// rename and link: the step is named by both paths.
template <typename Call>
int RenameStep(int fromDir, const char* from, int toDir, const char* to, Call call)
{
    char fromRelative[kPathBytes];
    char toRelative[kPathBytes];
    // Watched when either side is under the root; a side outside it appears as "(fuera)", which no
    // naming rule changes, e.g. ".a.pdf.*.tmp>a.pdf" or "(fuera)>x".
    const bool fromWatched = RelativePath(fromDir, from, fromRelative);
    const bool toWatched = RelativePath(toDir, to, toRelative);
    if (!fromWatched && !toWatched)
        return call();
    char pattern[kPathBytes];
    char toPattern[kPathBytes];
    PathPattern(fromWatched ? fromRelative : "(fuera)", pattern);
    PathPattern(toWatched ? toRelative : "(fuera)", toPattern);
    size_t used = std::strlen(pattern);
    Append(pattern, used, ">");
    Append(pattern, used, toPattern);
    const Decision decision = Step("rename", pattern);
    // A failed rename or link always reports ENOSPC.
    if (decision == Decision::Fail)
        return Failure(ENOSPC);
    const int result = call();
    if (decision == Decision::SignalAfter)
        SignalNow();
    return result;
}

int StreamDescriptor(FILE* stream)
{
    // fileno is taken only from a non-null stream; -1 makes every descriptor step pass through.
    return stream != nullptr ? ::fileno(stream) : -1;
}

bool LockCommand(int command)
{
    // Only the set-lock commands count as lock steps; queries such as F_GETLK pass through. The
    // open-file-description forms are handled only where the headers define them.
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
#ifdef F_OFD_SETLK
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
#endif
        return true;
    default:
        return false;
    }
}

bool HasMode(int flags)
{
    // The mode argument is read only when the flags require one. O_TMPFILE includes O_DIRECTORY's
    // bit, so the whole mask must match, or a plain O_DIRECTORY open would count as one.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <typename Real>
FILE* OpenStream(const char* path, const char* mode, Real real)
{
    // Modes starting with "w" or "a" count as creating, so a targeted failure reports ENOSPC; "r"
    // and "r+" report EIO.
    const bool creates = mode != nullptr && (mode[0] == 'w' || mode[0] == 'a');
    char relative[kPathBytes];
    // Streams are opened by path, so the path is resolved against the current directory.
    if (!RelativePath(AT_FDCWD, path, relative)) {
        FILE* stream = real(path, mode);
        Untrack(StreamDescriptor(stream));
        return stream;
    }
    char pattern[kPathBytes];
    PathPattern(relative, pattern);
    const Decision decision = Step("open", pattern);
    if (decision == Decision::Fail) {
        errno = creates ? ENOSPC : EIO;
        return nullptr;
    }
    FILE* stream = real(path, mode);
    if (stream != nullptr)
        Track(::fileno(stream), relative);
    if (decision == Decision::SignalAfter)
        SignalNow();
    return stream;
}

template <typename Real>
int ControlStep(int fd, int command, void* argument, Real real)
{
    if (!LockCommand(command))
        return real(fd, command, argument);
    // Unlock requests pass through unwatched, so releasing a lock is never failed or counted; the
    // argument is read as a struct flock only for set-lock commands.
    if (auto* lock = static_cast<struct flock*>(argument); lock != nullptr && lock->l_type == F_UNLCK)
        return real(fd, command, argument);
    return DescriptorStep<int>("lock", fd, ENOLCK, -1, [&] { return real(fd, command, argument); });
}
} // namespace

// One static per wrapper, so each looks up its real function once and then calls it directly.
#define GANANCIAS_REAL(name, type) static auto real = Real<type>(name)

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
    // The mode is read only when open was given one; otherwise 0 is forwarded.
    mode_t mode = 0;
    if (HasMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    GANANCIAS_REAL("open", int (*)(const char*, int, ...));
    return OpenStep(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (HasMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    GANANCIAS_REAL("open64", int (*)(const char*, int, ...));
    return OpenStep(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (HasMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    GANANCIAS_REAL("openat", int (*)(int, const char*, int, ...));
    return OpenStep(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); });
}

__attribute__((visibility("default"))) int openat64(int dirfd, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (HasMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned int));
        va_end(arguments);
    }
    GANANCIAS_REAL("openat64", int (*)(int, const char*, int, ...));
    return OpenStep(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); });
}

// The forms _FORTIFY_SOURCE calls.
__attribute__((visibility("default"))) int __open_2(const char* path, int flags)
{
    // These forms carry no mode argument, so only the flags reach OpenStep.
    GANANCIAS_REAL("__open_2", int (*)(const char*, int));
    return OpenStep(AT_FDCWD, path, flags, [&] { return real(path, flags); });
}

__attribute__((visibility("default"))) int __open64_2(const char* path, int flags)
{
    GANANCIAS_REAL("__open64_2", int (*)(const char*, int));
    return OpenStep(AT_FDCWD, path, flags, [&] { return real(path, flags); });
}

__attribute__((visibility("default"))) int __openat_2(int dirfd, const char* path, int flags)
{
    GANANCIAS_REAL("__openat_2", int (*)(int, const char*, int));
    return OpenStep(dirfd, path, flags, [&] { return real(dirfd, path, flags); });
}

__attribute__((visibility("default"))) int __openat64_2(int dirfd, const char* path, int flags)
{
    GANANCIAS_REAL("__openat64_2", int (*)(int, const char*, int));
    return OpenStep(dirfd, path, flags, [&] { return real(dirfd, path, flags); });
}

__attribute__((visibility("default"))) int creat(const char* path, mode_t mode)
{
    // creat always creates, so O_CREAT is passed for OpenStep to choose ENOSPC on a targeted
    // failure.
    GANANCIAS_REAL("creat", int (*)(const char*, mode_t));
    return OpenStep(AT_FDCWD, path, O_CREAT, [&] { return real(path, mode); });
}

__attribute__((visibility("default"))) int creat64(const char* path, mode_t mode)
{
    GANANCIAS_REAL("creat64", int (*)(const char*, mode_t));
    return OpenStep(AT_FDCWD, path, O_CREAT, [&] { return real(path, mode); });
}

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode)
{
    GANANCIAS_REAL("fopen", FILE * (*)(const char*, const char*));
    // The stream wrappers share OpenStream's handling, including the tracking of the stream's
    // descriptor.
    return OpenStream(path, mode, real);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode)
{
    GANANCIAS_REAL("fopen64", FILE * (*)(const char*, const char*));
    return OpenStream(path, mode, real);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* bytes, size_t size)
{
    GANANCIAS_REAL("write", ssize_t(*)(int, const void*, size_t));
    // Through RawWrite the log's own writes never reach this wrapper.
    return DescriptorStep<ssize_t>("write", fd, ENOSPC, -1, [&] { return real(fd, bytes, size); });
}

__attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    GANANCIAS_REAL("pwrite", ssize_t(*)(int, const void*, size_t, off_t));
    return DescriptorStep<ssize_t>("write", fd, ENOSPC, -1, [&] { return real(fd, bytes, size, offset); });
}

__attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t offset)
{
    GANANCIAS_REAL("pwrite64", ssize_t(*)(int, const void*, size_t, off64_t));
    return DescriptorStep<ssize_t>("write", fd, ENOSPC, -1, [&] { return real(fd, bytes, size, offset); });
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* vector, int count)
{
    GANANCIAS_REAL("writev", ssize_t(*)(int, const struct iovec*, int));
    return DescriptorStep<ssize_t>("write", fd, ENOSPC, -1, [&] { return real(fd, vector, count); });
}

__attribute__((visibility("default"))) int ftruncate(int fd, off_t length)
{
    GANANCIAS_REAL("ftruncate", int (*)(int, off_t));
    // Changing a file's length counts as a write step and fails with ENOSPC.
    return DescriptorStep<int>("write", fd, ENOSPC, -1, [&] { return real(fd, length); });
}

__attribute__((visibility("default"))) int ftruncate64(int fd, off64_t length)
{
    GANANCIAS_REAL("ftruncate64", int (*)(int, off64_t));
    return DescriptorStep<int>("write", fd, ENOSPC, -1, [&] { return real(fd, length); });
}

__attribute__((visibility("default"))) size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream)
{
    GANANCIAS_REAL("fwrite", size_t(*)(const void*, size_t, size_t, FILE*));
    // A failed fwrite returns 0 items, with errno set to ENOSPC.
    return DescriptorStep<size_t>("write", StreamDescriptor(stream), ENOSPC, 0,
                                  [&] { return real(bytes, size, count, stream); });
}

__attribute__((visibility("default"))) int fputs(const char* text, FILE* stream)
{
    GANANCIAS_REAL("fputs", int (*)(const char*, FILE*));
    // A failed fputs returns EOF, with errno set to ENOSPC.
    return DescriptorStep<int>("write", StreamDescriptor(stream), ENOSPC, EOF, [&] { return real(text, stream); });
}

__attribute__((visibility("default"))) int fsync(int fd)
{
    GANANCIAS_REAL("fsync", int (*)(int));
    // The flush kind fails with EIO and leaves the data unsynced.
    return DescriptorStep<int>("flush", fd, EIO, -1, [&] { return real(fd); });
}

__attribute__((visibility("default"))) int fdatasync(int fd)
{
    GANANCIAS_REAL("fdatasync", int (*)(int));
    return DescriptorStep<int>("flush", fd, EIO, -1, [&] { return real(fd); });
}

__attribute__((visibility("default"))) int syncfs(int fd)
{
    GANANCIAS_REAL("syncfs", int (*)(int));
    // syncfs is a step only when its descriptor was opened under the root.
    return DescriptorStep<int>("flush", fd, EIO, -1, [&] { return real(fd); });
}

__attribute__((visibility("default"))) int fflush(FILE* stream)
{
    GANANCIAS_REAL("fflush", int (*)(FILE*));
    // fflush with a null stream maps to descriptor -1 and passes through.
    return DescriptorStep<int>("flush", StreamDescriptor(stream), EIO, EOF, [&] { return real(stream); });
}

__attribute__((visibility("default"))) ssize_t read(int fd, void* bytes, size_t size)
{
    GANANCIAS_REAL("read", ssize_t(*)(int, void*, size_t));
    // Reads fail with EIO without reading anything.
    return DescriptorStep<ssize_t>("read", fd, EIO, -1, [&] { return real(fd, bytes, size); });
}

__attribute__((visibility("default"))) ssize_t pread(int fd, void* bytes, size_t size, off_t offset)
{
    GANANCIAS_REAL("pread", ssize_t(*)(int, void*, size_t, off_t));
    return DescriptorStep<ssize_t>("read", fd, EIO, -1, [&] { return real(fd, bytes, size, offset); });
}

__attribute__((visibility("default"))) ssize_t pread64(int fd, void* bytes, size_t size, off64_t offset)
{
    GANANCIAS_REAL("pread64", ssize_t(*)(int, void*, size_t, off64_t));
    return DescriptorStep<ssize_t>("read", fd, EIO, -1, [&] { return real(fd, bytes, size, offset); });
}

__attribute__((visibility("default"))) ssize_t readv(int fd, const struct iovec* vector, int count)
{
    GANANCIAS_REAL("readv", ssize_t(*)(int, const struct iovec*, int));
    return DescriptorStep<ssize_t>("read", fd, EIO, -1, [&] { return real(fd, vector, count); });
}

__attribute__((visibility("default"))) size_t fread(void* bytes, size_t size, size_t count, FILE* stream)
{
    GANANCIAS_REAL("fread", size_t(*)(void*, size_t, size_t, FILE*));
    // A failed fread returns 0 items, with errno set to EIO.
    return DescriptorStep<size_t>("read", StreamDescriptor(stream), EIO, 0,
                                  [&] { return real(bytes, size, count, stream); });
}

// The flag is cleared before the real close so the number, once free for reuse, is no longer
// watched. The real close runs even on a targeted failure, which then reports EIO afterwards.
__attribute__((visibility("default"))) int close(int fd)
{
    GANANCIAS_REAL("close", int (*)(int));
    char pattern[kPathBytes];
    if (!DescriptorPattern(fd, pattern))
        return real(fd);
    Untrack(fd);
    const Decision decision = Step("close", pattern);
    const int result = real(fd);
    if (decision == Decision::Fail)
        return Failure(EIO);
    if (decision == Decision::SignalAfter)
        SignalNow();
    return result;
}

// As with close: the stream is always closed, and the targeted failure is reported afterwards as
// EOF with EIO.
__attribute__((visibility("default"))) int fclose(FILE* stream)
{
    GANANCIAS_REAL("fclose", int (*)(FILE*));
    const int fd = StreamDescriptor(stream);
    char pattern[kPathBytes];
    if (!DescriptorPattern(fd, pattern))
        return real(stream);
    Untrack(fd);
    const Decision decision = Step("close", pattern);
    const int result = real(stream);
    if (decision == Decision::Fail) {
        errno = EIO;
        return EOF;
    }
    if (decision == Decision::SignalAfter)
        SignalNow();
    return result;
}

// The rename wrappers differ only in which real function runs; each logs its step under the rename
// kind.
__attribute__((visibility("default"))) int rename(const char* from, const char* to)
{
    GANANCIAS_REAL("rename", int (*)(const char*, const char*));
    return RenameStep(AT_FDCWD, from, AT_FDCWD, to, [&] { return real(from, to); });
}

__attribute__((visibility("default"))) int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    GANANCIAS_REAL("renameat", int (*)(int, const char*, int, const char*));
    return RenameStep(fromDir, from, toDir, to, [&] { return real(fromDir, from, toDir, to); });
}

__attribute__((visibility("default"))) int renameat2(int fromDir, const char* from, int toDir, const char* to,
                                                     unsigned int flags)
{
    GANANCIAS_REAL("renameat2", int (*)(int, const char*, int, const char*, unsigned int));
    return RenameStep(fromDir, from, toDir, to, [&] { return real(fromDir, from, toDir, to, flags); });
}

// A hard link is logged and failed as a rename step.
__attribute__((visibility("default"))) int link(const char* from, const char* to)
{
    GANANCIAS_REAL("link", int (*)(const char*, const char*));
    return RenameStep(AT_FDCWD, from, AT_FDCWD, to, [&] { return real(from, to); });
}

__attribute__((visibility("default"))) int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    GANANCIAS_REAL("linkat", int (*)(int, const char*, int, const char*, int));
    return RenameStep(fromDir, from, toDir, to, [&] { return real(fromDir, from, toDir, to, flags); });
}

__attribute__((visibility("default"))) int mkdir(const char* path, mode_t mode)
{
    GANANCIAS_REAL("mkdir", int (*)(const char*, mode_t));
    // A failed mkdir reports ENOSPC and creates nothing.
    return PathStep("mkdir", AT_FDCWD, path, ENOSPC, [&] { return real(path, mode); });
}

__attribute__((visibility("default"))) int mkdirat(int dirfd, const char* path, mode_t mode)
{
    GANANCIAS_REAL("mkdirat", int (*)(int, const char*, mode_t));
    return PathStep("mkdir", dirfd, path, ENOSPC, [&] { return real(dirfd, path, mode); });
}

__attribute__((visibility("default"))) int unlink(const char* path)
{
    GANANCIAS_REAL("unlink", int (*)(const char*));
    // Removals fail with EIO and leave the entry in place.
    return PathStep("unlink", AT_FDCWD, path, EIO, [&] { return real(path); });
}

__attribute__((visibility("default"))) int unlinkat(int dirfd, const char* path, int flags)
{
    GANANCIAS_REAL("unlinkat", int (*)(int, const char*, int));
    return PathStep("unlink", dirfd, path, EIO, [&] { return real(dirfd, path, flags); });
}

__attribute__((visibility("default"))) int rmdir(const char* path)
{
    GANANCIAS_REAL("rmdir", int (*)(const char*));
    return PathStep("unlink", AT_FDCWD, path, EIO, [&] { return real(path); });
}

// remove is checked as a single path step, whether the real call goes on to remove a file or a
// folder.
__attribute__((visibility("default"))) int remove(const char* path)
{
    GANANCIAS_REAL("remove", int (*)(const char*));
    return PathStep("unlink", AT_FDCWD, path, EIO, [&] { return real(path); });
}

__attribute__((visibility("default"))) int flock(int fd, int operation)
{
    GANANCIAS_REAL("flock", int (*)(int, int));
    // Releasing a flock lock is never a step; LOCK_SH and LOCK_EX without LOCK_UN are.
    if ((operation & LOCK_UN) != 0)
        return real(fd, operation);
    return DescriptorStep<int>("lock", fd, ENOLCK, -1, [&] { return real(fd, operation); });
}

__attribute__((visibility("default"))) int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    // One pointer-sized argument is read and forwarded unchanged whatever the command; ControlStep
    // decides whether it is a lock.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    GANANCIAS_REAL("fcntl", int (*)(int, int, ...));
    return ControlStep(fd, command, argument, real);
}

__attribute__((visibility("default"))) int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    GANANCIAS_REAL("fcntl64", int (*)(int, int, ...));
    // Same handling as fcntl, with the real fcntl64.
    return ControlStep(fd, command, argument, real);
}

} // extern "C"
