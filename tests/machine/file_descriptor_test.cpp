// A FileDescriptor closes what it owns exactly once, and a move hands the
// ownership on.

#include "machine/host/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarno::machine {
namespace {

// Only EBADF counts as closed; a failure for another reason still reads as open. The answer
// concerns the number, so a check holds only while nothing opened since the close has been given
// the same number.
bool is_open(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

TEST(FileDescriptor, ClosesWhatItOwnsOnceAndMovesHandItOn) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        FileDescriptor first(ends[0]);
        FileDescriptor moved(std::move(first));
        EXPECT_FALSE(first.is_open());
        EXPECT_TRUE(is_open(ends[0])) << "a move closed it";

        FileDescriptor second(ends[1]);
        // second still owns ends[1] here, so the assignment has to close that before it takes
        // ends[0] over from moved.
        second = std::move(moved);
        EXPECT_FALSE(is_open(ends[1])) << "the descriptor replaced by a move stayed open";
        EXPECT_EQ(second.get(), ends[0]);
        EXPECT_TRUE(is_open(ends[0]));
    }
    EXPECT_FALSE(is_open(ends[0])) << "the owner went and left it open";
}

TEST(FileDescriptor, CloseReportsAndLeavesNothingToCloseAgain) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor other_end(ends[1]);
    FileDescriptor file(ends[0]);
    EXPECT_EQ(file.close(), 0);
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(is_open(ends[0]));
    // Nothing is owned by now, so this returns 0; a second ::close on the old number would give
    // -1.
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(FileDescriptor(-1).close(), 0);
}

}  // namespace
}  // namespace tarno::machine
