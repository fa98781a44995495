// Whether two paths name one file, as the checks of the UART endpoints and
// the image ask it.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Io.h"

using namespace hosttest;

namespace {

TEST(FileKeys, TwoPathsNameOneFileByItsDeviceAndInode)
{
    TempDir dir;
    writeFile(dir / "f", "x");
    writeFile(dir / "g", "x");
    ASSERT_EQ(0, ::link((dir / "f").c_str(), (dir / "hard").c_str()));
    ASSERT_EQ(0, ::symlink("f", (dir / "soft").c_str()));
    ASSERT_EQ(0, ::symlink("new", (dir / "dangling").c_str()));
    ASSERT_EQ(0, ::symlink("loop", (dir / "loop").c_str()));
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"f", "hard", true},
        {"f", "soft", true},
        {"hard", "soft", true},
        {"f", "./f", true},
        {"f", "g", false},
        {"f", "missing/f", false},
        {"new", "./new", true},      // a missing file: where it would be made
        {"dangling", "new", true},   // a link to a missing file: its target
        {"new", "other", false},
        {"loop/a", "loop/b", false}, // through a link to itself: the paths as given
        {"loop/a", "loop/a", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, platform::sameFile(platform::fileKey(dir / c.a), platform::fileKey(dir / c.b)))
            << c.a << " and " << c.b;
    }

    // Each file system numbers its inodes on its own (the roots of /proc and
    // /sys are both inode 1): the same number on another device is another
    // file.
    const platform::FileKey f = platform::fileKey(dir / "f");
    ASSERT_TRUE(f.found);
    platform::FileKey elsewhere = f;
    elsewhere.device = f.device + 1;
    EXPECT_FALSE(platform::sameFile(f, elsewhere));
    EXPECT_FALSE(platform::sameFile(elsewhere, f));
}

} // namespace
