// The attention flag that lets a busy program skip looking at the terminal:
// input that arrives always raises it, a SIGIO that someone sends still asks
// the run to end, and the terminal's descriptor (shared with the shell) is
// given back without its SIGIO setting.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "machine/host/file_descriptor.h"
#include "machine/terminal/terminal_signals.h"

namespace tarno::machine {
namespace {

struct PseudoTerminal {
    FileDescriptor master{::posix_openpt(O_RDWR | O_NOCTTY)};
    FileDescriptor slave;
    PseudoTerminal() {
        if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
            return;
        slave = FileDescriptor(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY));
        termios raw{};
        ::tcgetattr(slave.get(), &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave.get(), TCSANOW, &raw);
    }
    void type(const char* bytes) const { ASSERT_GT(::write(master.get(), bytes, 1), 0); }
    bool readable() const {
        pollfd ready{slave.get(), POLLIN, 0};
        return ::poll(&ready, 1, 2000) == 1;
    }
    void drain() const {
        char bytes[64];
        ASSERT_GT(::read(slave.get(), bytes, sizeof bytes), 0);
    }
};

// The kernel makes input readable a moment before it sends the SIGIO for it
// (another processor may send it): the flag rises within that moment.
bool attention_soon(TerminalSignals& signals) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < give_up) {
        if (signals.take_attention()) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(TerminalAttention, EveryInputThatArrivesRaisesTheFlag) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.slave.is_open());
    TerminalSignals signals(termios{});
    ASSERT_TRUE(signals.notify_input(terminal.slave.get()));
    EXPECT_TRUE(signals.take_attention()) << "what came before the start is looked at";
    int lowered = 0;  // another signal to the test process may raise it meanwhile
    for (int press = 0; press < 50; ++press) {
        lowered += signals.take_attention() ? 0 : 1;
        terminal.type("x");
        ASSERT_TRUE(terminal.readable());
        EXPECT_TRUE(attention_soon(signals)) << "input went unnoticed, press " << press;
        terminal.drain();
    }
    EXPECT_GE(lowered, 45) << "the flag stays down while nothing comes";
    EXPECT_EQ(signals.ending_signal(), 0) << "input is no request to end";
}

// A read takes what had arrived; the flag is lowered just before it, so a
// press that comes during or after the read raises it again.
TEST(TerminalAttention, TheFlagLoweredForAReadRisesForTheNextPress) {
    PseudoTerminal terminal;
    TerminalSignals signals(termios{});
    ASSERT_TRUE(signals.notify_input(terminal.slave.get()));
    int stayed_down = 0;
    for (int press = 0; press < 50; ++press) {
        terminal.type("x");
        ASSERT_TRUE(terminal.readable());
        signals.reading_input();
        terminal.drain();
        stayed_down += signals.take_attention() ? 0 : 1;
        terminal.type("y");
        ASSERT_TRUE(terminal.readable());
        EXPECT_TRUE(attention_soon(signals)) << "a press after the read went unnoticed";
        terminal.drain();
    }
    EXPECT_GE(stayed_down, 45) << "the read's own input does not raise the flag again";
}

// Asleep in poll the program gets no SIGIO; what came meanwhile is looked at
// once it is switched on again.
TEST(TerminalAttention, InputThatCameWhileTheSignalWasOffIsLookedAt) {
    PseudoTerminal terminal;
    TerminalSignals signals(termios{});
    ASSERT_TRUE(signals.notify_input(terminal.slave.get()));
    for (int press = 0; press < 20; ++press) {
        signals.take_attention();
        signals.signal_input(false);
        terminal.type("x");
        ASSERT_TRUE(terminal.readable());
        signals.signal_input(true);
        EXPECT_TRUE(signals.take_attention()) << "press " << press;
        terminal.drain();
        terminal.type("y");  // and the signal is on again
        ASSERT_TRUE(terminal.readable());
        EXPECT_TRUE(attention_soon(signals)) << "press " << press;
        terminal.drain();
    }
}

TEST(TerminalAttention, ASigioSentByKillStillAsksTheRunToEnd) {
    PseudoTerminal terminal;
    TerminalSignals signals(termios{});
    ASSERT_TRUE(signals.notify_input(terminal.slave.get()));
    signals.hold(true);  // a second signal must not end the test process
    ::raise(SIGIO);
    EXPECT_EQ(signals.ending_signal(), SIGIO);
}

TEST(TerminalAttention, TheDescriptorIsGivenBackWithoutSigio) {
    PseudoTerminal terminal;
    {
        TerminalSignals signals(termios{});
        ASSERT_TRUE(signals.notify_input(terminal.slave.get()));
        EXPECT_NE(::fcntl(terminal.slave.get(), F_GETFL) & O_ASYNC, 0);
    }
    EXPECT_EQ(::fcntl(terminal.slave.get(), F_GETFL) & O_ASYNC, 0);
    EXPECT_EQ(::fcntl(terminal.slave.get(), F_GETOWN), 0);
}

}  // namespace
}  // namespace tarno::machine
