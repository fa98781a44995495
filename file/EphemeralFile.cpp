#include "file/EphemeralFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kTemplate[] = ".ephemeral-XXXXXX";
const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kAlphabetSize = sizeof kAlphabet - 1;

// Seeded once from the system's entropy source, so names differ between runs
// and between processes started in the same directory.
char randomNameCharacter()
{
    static std::mutex lock;
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabetSize - 1);
    std::lock_guard<std::mutex> guard(lock);
    return kAlphabet[pick(generator)];
}

} // namespace

int makeEphemeralName(char* name)
{
    std::size_t len = std::strlen(name);
    if (len < 6 || std::strncmp(name + len - 6, "XXXXXX", 6) != 0) {
        errno = EINVAL;
        return -1;
    }
    std::size_t start = len - 6;
    while (start > 0 && name[start - 1] == 'X')
        --start;

    for (;;) {
        for (std::size_t i = start; i < len; ++i)
            name[i] = randomNameCharacter();
        int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd != -1 || errno != EEXIST)
            return fd;
    }
}

EphemeralFile::EphemeralFile()
    : fd(-1)
{
    char name[sizeof kTemplate];
    std::memcpy(name, kTemplate, sizeof kTemplate);
    // A file made without a name cannot outlive the process, however it ends;
    // the name stays only as the file's label in messages.
    int descriptor = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor != -1) {
        for (std::size_t i = sizeof kTemplate - 7; i < sizeof kTemplate - 1; ++i)
            name[i] = randomNameCharacter();
        fd = descriptor;
        path_ = name;
        return;
    }
    // A file system without unnamed files: make it under a fresh name and
    // drop the name at once (the descriptor keeps the file).
    descriptor = makeEphemeralName(name);
    if (descriptor == -1) {
        // Where and why, for the user: the file goes in the current directory.
        const std::string reason = std::strerror(errno);
        char here[4096];
        const std::string directory = ::getcwd(here, sizeof here) != nullptr ? here : ".";
        throw std::runtime_error("cannot create ephemeral file in " + directory + ": " + reason);
    }
    fd = descriptor;
    path_ = name;
    ::unlink(name);
}

EphemeralFile::EphemeralFile(EphemeralFile&& other) noexcept
    : fd(other.fd), path_(std::move(other.path_))
{
    other.fd = -1;
}

EphemeralFile::~EphemeralFile()
{
    // The name went when the file was made: whatever is at it now belongs
    // to someone else.
    if (fd != -1)
        ::close(fd);
}
