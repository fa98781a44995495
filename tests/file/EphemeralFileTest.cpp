#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "file/EphemeralFile.h"
#include "file/Error.h"

namespace {

// While set, this program's file system makes no unnamed files: an open with O_TMPFILE fails as on
// a file system without them, and is counted. Every other open goes to the system as it is.
bool refuseUnnamedFiles = false;
int unnamedFilesRefused = 0;

int openFile(const char* path, int flags, va_list args)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
    if (refuseUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        ++unnamedFilesRefused;
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openFile(path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openFile(path, flags, args);
    va_end(args);
    return fd;
}

namespace {

TEST(ErrorMessage, FormatsLikePrintf)
{
    EXPECT_STREQ("unknown file extension 'bin'", Error("unknown file extension '%s'", "bin").what());
    EXPECT_STREQ("invalid IHEX checksum (ff vs fe) in line 7",
                 Error("invalid IHEX checksum (%x vs %x) in line %u", 0xFFu, 0xFEu, 7u).what());
}

TEST(ErrorMessage, KeepsTheFirst255Characters)
{
    std::string expanded(300, 'a');
    for (std::size_t i = 0; i < expanded.size(); ++i)
        expanded[i] = char('a' + i % 26);
    Error error("%s", expanded.c_str());
    EXPECT_EQ(expanded.substr(0, 255), error.what());
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Runs each test in a fresh, empty current directory.
class EphemeralFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/ephemeral-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(templ));
        dir = templ;
        char cwd[4096];
        ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
        previous = cwd;
        ASSERT_EQ(0, ::chdir(dir.c_str()));
    }

    void TearDown() override
    {
        refuseUnnamedFiles = false;
        ASSERT_EQ(0, ::chdir(previous.c_str()));
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }

    std::string dir;
    std::string previous;
};

// Each file is made private, empty and under a unique name, and the name is
// gone at once: no file is left behind however the process ends. So too on a
// file system without unnamed files, where the file is made under its name and
// the name removed; the object's descriptor is the file's, and closes with it.
TEST_F(EphemeralFileTest, CreatesPrivateUniqueEmptyFilesWhoseNamesGoAtOnce)
{
    const std::regex pattern(R"(\.ephemeral-[a-zA-Z0-9]{6})");
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        refuseUnnamedFiles = !unnamed;
        unnamedFilesRefused = 0;
        std::set<std::string> names;
        std::set<ino_t> files;
        int descriptors[3];
        {
            EphemeralFile a, b, c;
            refuseUnnamedFiles = false;
            EXPECT_EQ(unnamed ? 0 : 3, unnamedFilesRefused);
            int n = 0;
            for (const EphemeralFile* f : {&a, &b, &c}) {
                descriptors[n++] = f->descriptor();
                EXPECT_TRUE(std::regex_match(f->path(), pattern)) << f->path();
                EXPECT_FALSE(exists(f->path())) << f->path() << " still has its name";
                struct stat st;
                ASSERT_EQ(0, ::fstat(f->descriptor(), &st)) << f->path();
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(0600u, st.st_mode & 07777u);
                EXPECT_EQ(0, st.st_size);
                EXPECT_EQ(0u, st.st_nlink);
                names.insert(f->path());
                files.insert(st.st_ino);
            }
        }
        EXPECT_EQ(3u, names.size());
        EXPECT_EQ(3u, files.size());
        for (const int fd : descriptors)
            EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "descriptor " << fd << " left open";
    }
}

// The file lives through its descriptors: what one writes another reads, also
// after the object is gone.
TEST_F(EphemeralFileTest, LivesThroughItsDescriptors)
{
    int other;
    {
        EphemeralFile file;
        other = ::dup(file.descriptor());
        ASSERT_NE(-1, other);
        ASSERT_EQ(3, ::pwrite(file.descriptor(), "abc", 3, 0));
    }
    char buffer[4] = {};
    EXPECT_EQ(3, ::pread(other, buffer, 3, 0));
    EXPECT_STREQ("abc", buffer);
    ::close(other);
}

// A file made later under the same name is someone else's: neither the owner
// nor a moved-from object removes it.
TEST_F(EphemeralFileTest, MoveHandsOverTheDescriptorAndNothingIsRemovedByName)
{
    std::string name;
    {
        EphemeralFile first;
        name = first.path();
        const int fd = first.descriptor();
        ASSERT_EQ(0, ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0600)));
        {
            EphemeralFile second(std::move(first));
            EXPECT_EQ(name, second.path());
            EXPECT_EQ(fd, second.descriptor());
            EXPECT_EQ(-1, first.descriptor());
        }
        EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "the new owner closes the file";
    }
    EXPECT_TRUE(exists(name));
}

TEST_F(EphemeralFileTest, NameTemplates)
{
    const struct {
        const char* templ;
        std::size_t replaced;  // trailing characters replaced, 0 when refused
        const char* before;    // what precedes the template in its buffer
    } cases[] = {
        {"short-XXXXX", 0, ""},
        {"XXXXXXa", 0, ""},
        {"XXXXX", 0, "aX"}, // five, though the buffer holds six before the end
        {"tmp-XXXXXX", 6, ""},
        {"tmp-XXXXXXXX", 8, ""},
        {"XXXXXX", 6, ""},
        {"XXXXXX", 6, "aX"}, // the run stops where the name begins
    };
    // An 'X' is one of the characters drawn, so a replaced one can come out as it was; every
    // replaced place is drawn anew in each name, and across eight names it keeps the 'X' in all of
    // them only with odds of 62^-8.
    constexpr int kDraws = 8;
    for (const auto& c : cases) {
        std::string notX(c.replaced, '-');  // per replaced place: '+' once a name drew another character
        for (int draw = 0; draw < (c.replaced == 0 ? 1 : kDraws); ++draw) {
            char buffer[64];
            std::strcpy(buffer, c.before);
            char* const name = buffer + std::strlen(c.before);
            std::strcpy(name, c.templ);
            errno = 0;
            int fd = makeEphemeralName(name);
            EXPECT_EQ(std::string(c.before), std::string(buffer, std::strlen(c.before))) << c.templ;
            if (c.replaced == 0) {
                EXPECT_EQ(-1, fd) << c.templ;
                EXPECT_EQ(EINVAL, errno) << c.templ;
                EXPECT_STREQ(c.templ, name);
                EXPECT_FALSE(exists(c.templ));
                continue;
            }
            ASSERT_NE(-1, fd) << c.templ;
            ::close(fd);
            std::size_t keep = std::strlen(c.templ) - c.replaced;
            EXPECT_EQ(std::string(c.templ, keep), std::string(name, keep));
            const std::string drawn(name + keep);
            EXPECT_EQ(c.replaced, drawn.size());
            EXPECT_TRUE(std::regex_match(drawn, std::regex("[a-zA-Z0-9]+"))) << name;
            EXPECT_STRNE(c.templ, name);
            EXPECT_TRUE(exists(name));
            for (std::size_t i = 0; i < drawn.size() && i < notX.size(); ++i)
                if (drawn[i] != 'X')
                    notX[i] = '+';
        }
        if (c.replaced != 0) {
            EXPECT_EQ(std::string(c.replaced, '+'), notX) << c.templ << ": places still 'X' in every name";
        }
    }
}

TEST_F(EphemeralFileTest, FailureToCreateIsReported)
{
    // A current directory that no longer exists refuses every new file.
    ASSERT_EQ(0, ::mkdir("gone", 0700));
    ASSERT_EQ(0, ::chdir("gone"));
    ASSERT_EQ(0, ::rmdir((dir + "/gone").c_str()));
    try {
        EphemeralFile file;
        ADD_FAILURE() << "created " << file.path();
    } catch (const std::runtime_error& e) {
        // getcwd fails too in a removed directory: the message names ".".
        EXPECT_STREQ("cannot create ephemeral file in .: No such file or directory", e.what());
    }
}

// Helper run in a separate process by NamesDifferBetweenProcesses.
TEST_F(EphemeralFileTest, DISABLED_PrintName)
{
    EphemeralFile file;
    std::printf("EPHEMERAL-NAME=%s\n", file.path().c_str());
}

std::string nameFromChildProcess()
{
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    self[n] = '\0';
    std::string command = std::string("'") + self +
                          "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=EphemeralFileTest.DISABLED_PrintName 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return {};
    std::string name;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        const char* found = std::strstr(line, "EPHEMERAL-NAME=");
        if (found)
            name = std::string(found + 15, std::strcspn(found + 15, "\n"));
    }
    ::pclose(child);
    return name;
}

TEST_F(EphemeralFileTest, NamesDifferBetweenProcesses)
{
    // Each run draws fresh names: two programs started in turn in the same
    // directory do not begin with the same name.
    std::string first = nameFromChildProcess();
    std::string second = nameFromChildProcess();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
}

} // namespace
