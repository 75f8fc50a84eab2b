// write_all delivers every byte through partial writes and signals, and names
// the error of a write that fails.

#include "machine/host/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "machine/host/file_descriptor.h"

namespace tarno::machine {
namespace {

// Tests write_all against a real pipe and real device files. The first test sends 8 MiB through a
// pipe that a slow reader thread drains while a timer raises SIGALRM every millisecond; the
// handler only counts into this atomic, so the test can tell afterwards that signals did arrive.
// The second test passes descriptors whose writes fail and compares the error number write_all
// returns, where 0 means success.
std::atomic<int> alarms{0};

void count_alarm(int) {
    alarms.fetch_add(1);
}

// SIGALRM every millisecond, with no restart, so a blocked write is interrupted.
class AlarmTimer {
public:
    AlarmTimer() {
        struct sigaction action {};
        action.sa_handler = count_alarm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGALRM, &action, &previous_);
        const itimerval every_millisecond{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every_millisecond, nullptr);
    }
    // The timer stops before the old action comes back; a late alarm meeting the default action
    // would end the process.
    ~AlarmTimer() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous_, nullptr);
    }
    AlarmTimer(const AlarmTimer&) = delete;
    AlarmTimer& operator=(const AlarmTimer&) = delete;

private:
    struct sigaction previous_ {};
};

TEST(WriteAll, DeliversEveryByteThroughPartialWritesAndSignals) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor read_end(ends[0]);
    FileDescriptor write_end(ends[1]);
    std::string sent(8 << 20, '\0');
    // i / 4096 makes pages differ: byte 0 is 0, and byte 4096 is 28672 + 1, which is 1 modulo 256.
    // A lost or repeated page therefore shows.
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);

    // The reader drains slowly and never takes the alarm, so the writer is
    // blocked in a full pipe when the signals come.
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    // A new thread inherits the signal mask, so the alarm is blocked before the reader starts and
    // unblocked afterwards for the writer alone.
    pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
    std::string received;
    std::thread reader([&] {
        char buffer[64 * 1024];
        for (ssize_t got; (got = ::read(read_end.get(), buffer, sizeof buffer)) != 0;) {
            if (got < 0) break;
            received.append(buffer, static_cast<std::size_t>(got));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);

    alarms = 0;
    int error = -1;
    {
        AlarmTimer timer;
        error = write_all(write_end.get(), sent);
    }
    // The reader ends only when read returns 0, which needs the write end closed; joining first
    // would wait forever.
    write_end.close();
    reader.join();
    EXPECT_EQ(error, 0);
    EXPECT_GT(alarms.load(), 0);
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

TEST(WriteAll, NamesTheErrorOfTheWriteThatFailed) {
    struct Case {
        const char* what;
        int descriptor;
        int error;
    };
    const FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    const FileDescriptor read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(full.is_open() && read_only.is_open());
    const Case cases[] = {
        {"a device with no room", full.get(), ENOSPC},
        {"a descriptor open for reading", read_only.get(), EBADF},
        {"no descriptor", -1, EBADF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write_all(c.descriptor, "bytes"), c.error) << c.what;
    }
    EXPECT_EQ(write_all(full.get(), ""), 0) << "nothing to write is no write";
}

}  // namespace
}  // namespace tarno::machine
