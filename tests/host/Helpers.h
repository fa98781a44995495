#pragma once

// Small helpers of the host tests: temporary directories, files and child
// processes of the simulator binary.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <pty.h>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Defined in a build with the address and undefined-behaviour sanitizers, whose
// runtime needs what some tests take away from their child (address space, free
// descriptors).
#if defined(__SANITIZE_ADDRESS__)
#define HOSTTEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTTEST_SANITIZED 1
#endif
#endif

namespace hosttest {

class TempDir {
public:
    TempDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tlsim-host-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        path_ = templ;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Names of the ephemeral files in the directory.
    std::vector<std::string> ephemeralFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".ephemeral-", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of dir but the run's standard output and error, by name: its
// kind and permission bits, and a regular file's bytes or a link's target.
inline std::map<std::string, std::string> snapshot(const TempDir& dir)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name == "stdout.txt" || name == "stderr.txt")
            continue;
        struct stat st;
        if (::lstat(entry.path().c_str(), &st) != 0)
            continue;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        std::string what = mode;
        if (S_ISREG(st.st_mode))
            what = "file " + what + " [" + readFile(entry.path().string()) + "]";
        else if (S_ISFIFO(st.st_mode))
            what = "fifo " + what;
        else if (S_ISDIR(st.st_mode))
            what = "directory " + what;
        else if (S_ISLNK(st.st_mode))
            what = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else
            what = "other " + what;
        entries[name] = what;
    }
    return entries;
}

// Waits until predicate holds, up to timeout; returns whether it did.
template <typename Predicate>
bool waitFor(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Makes sure descriptor 0 is open (a test run may have none), so that a pipe
// made afterwards never lands on it.
// Opens a pseudo-terminal whose slave side passes bytes as they are (raw mode: no line editing,
// no echo): its two descriptors and the slave's device name. False when the system gives none.
inline bool openRawTerminal(int& master, int& slave, std::string& name)
{
    char path[256];
    if (::openpty(&master, &slave, path, nullptr, nullptr) != 0)
        return false;
    termios raw;
    if (::tcgetattr(slave, &raw) != 0)
        return false;
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave, TCSANOW, &raw) != 0)
        return false;
    name = path;
    return true;
}

inline void ensureStandardInput()
{
    if (::fcntl(0, F_GETFD) < 0)
        ::open("/dev/null", O_RDONLY);
}

// Lowers this process's limit of open descriptors to `count`, so that its
// later opens fail (a child's); false when the limit cannot be read or set.
inline bool limitDescriptors(rlim_t count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    limit.rlim_cur = count;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A ROM image whose program jumps to itself for ever, so that a run lasts
// until it is interrupted.
inline std::string writeEndlessRom(const TempDir& dir)
{
    const std::string path = dir / "endless.ihex";
    writeFile(path, ":040000006F0000008D\n:00000001FF\n");
    return path;
}

// The simulator binary run in a directory, its standard output and error
// going to files there.
class Simulator {
public:
    static constexpr const char* kNoStandardInput = "(none)";
    // stdoutFd: no standard output at all.
    static constexpr int kNoStandardOutput = -2;

    // stdinPath: a file to read standard input from ("" for /dev/null,
    // kNoStandardInput for none at all); or give stdinFd to use a descriptor
    // of the test.
    // appendOutput: standard output appends to stdout.txt instead of replacing it.
    // ownProcessGroup: the run leads a process group of its own, as a shell's job does.
    // stdoutFd: a descriptor of the test for standard output (or kNoStandardOutput).
    // workDir: the run's working directory, when not dir.
    // launcher: a program and its first arguments that run the simulator's
    // command line, which follows them, in the same process (limits(), gated()).
    Simulator(const TempDir& dir, const std::vector<std::string>& args, const std::string& stdinPath = "",
              int stdinFd = -1, bool appendOutput = false, bool ownProcessGroup = false, int stdoutFd = -1,
              const std::string& workDir = "", const std::vector<std::string>& launcher = {})
        : outPath(dir / "stdout.txt"), errPath(dir / "stderr.txt")
    {
        std::vector<std::string> argv = launcher;
        argv.push_back(TLSIM_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.empty() ? dir.path().c_str() : workDir.c_str());
        if (stdinFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
        else if (stdinPath == kNoStandardInput)
            posix_spawn_file_actions_addclose(&actions, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(),
                                             O_RDONLY, 0);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        else if (stdoutFd == kNoStandardOutput)
            posix_spawn_file_actions_addclose(&actions, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                             O_WRONLY | O_CREAT | (appendOutput ? O_APPEND : O_TRUNC), 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGXFSZ})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (ownProcessGroup) {
            posix_spawnattr_setpgroup(&attributes, 0);
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        posix_spawnattr_setflags(&attributes, flags);

        if (posix_spawn(&pid, cargv[0], &actions, &attributes, cargv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    // A launcher that runs the simulator under resource limits, given as
    // prlimit(1) options ("--fsize=1024").
    static std::vector<std::string> limits(const std::vector<std::string>& options)
    {
        std::vector<std::string> launcher = {"/usr/bin/prlimit"};
        launcher.insert(launcher.end(), options.begin(), options.end());
        launcher.push_back("--");
        return launcher;
    }

    // A launcher that holds the run back, reading the FIFO gate (a path in the
    // run's working directory), until its last writer closes it: runs held at
    // one gate start at the same moment. The test holds the gate open for
    // writing before the runs begin, and closes it once every run has it open
    // (opens()).
    static std::vector<std::string> gated(const std::string& gate)
    {
        return {"/bin/sh", "-c", "read line < " + gate + "; exec \"$0\" \"$@\""};
    }

    // Whether the process has path open.
    bool opens(const std::string& path) const
    {
        std::error_code ignored;
        const auto target = std::filesystem::canonical(path, ignored);
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored))
            if (std::filesystem::read_symlink(entry.path(), ignored) == target)
                return true;
        return false;
    }

    ~Simulator()
    {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string out() const { return readFile(outPath); }
    std::string err() const { return readFile(errPath); }

    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        return waitFor([&] { return out().find(text) != std::string::npos; }, timeout);
    }

    void signal(int number) const { ::kill(pid, number); }

    // Waits for the end; returns the wait status, or -1 after the timeout.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                exited = true;
                return status;
            }
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    pid_t pid = -1;

private:
    std::string outPath;
    std::string errPath;
    bool exited = false;
};

inline bool exitedWith(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

} // namespace hosttest
