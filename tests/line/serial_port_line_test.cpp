// COM ports as tty devices, with a pty standing in for the serial device.
#include "line/serial_port_line.h"

#include <gtest/gtest.h>
#include <termios.h>

#include "platform/environment.h"
#include "platform/signals.h"
#include "testing/fake_environment.h"
#include "tests/line/line_test_support.h"

namespace quorvan {
namespace {

using testing::Pty;
using testing::readSome;
using testing::writeAll;

// Each COM port's device comes from its QUORVAN_COMn variable when that names a path; otherwise it
// is the numbered serial device for the port minus one, so COM1 is /dev/ttyS0 and COM4 is
// /dev/ttyS3.
TEST(ComDevicePath, NamedByTheEnvironmentElseTheNumberedSerialDevice) {
  FakeEnvironment environment;
  environment.values["QUORVAN_COM2"] = "/dev/pts/7";
  environment.values["QUORVAN_COM3"] = "";
  EXPECT_EQ(comDevicePath(1, environment), "/dev/ttyS0");
  EXPECT_EQ(comDevicePath(2, environment), "/dev/pts/7");
  EXPECT_EQ(comDevicePath(3, environment), "/dev/ttyS2");
  EXPECT_EQ(comDevicePath(4, environment), "/dev/ttyS3");
}

// Each test gets a fresh pty whose slave end is COM1, left with settings a door might find.
// `found` records them so that tests can compare what open and close do against it.
class TtyLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hang-up flag is cleared after the handlers are in place, so each test starts with no
    // hang-up recorded.
    installHangupHandlers();
    setHangupSignalled(false);
    // A negative descriptor means the pty could not be made; failing the assertion in SetUp skips
    // the test body.
    ASSERT_GE(pty.slave.get(), 0);
    environment.values["QUORVAN_COM1"] = pty.name;
    // The BBS left the port at its own speed, cooked, with HUPCL on.
    termios settings{};
    tcgetattr(pty.slave.get(), &settings);
    cfsetispeed(&settings, B2400);
    cfsetospeed(&settings, B2400);
    settings.c_cflag |= HUPCL;
    tcsetattr(pty.slave.get(), TCSANOW, &settings);
    // Read back after tcsetattr, so `found` holds what the driver actually accepted rather than
    // what was asked.
    tcgetattr(pty.slave.get(), &found);
  }
  // A fresh read of the slave's settings, to see what the line has left behind.
  termios current() {
    termios settings{};
    tcgetattr(pty.slave.get(), &settings);
    return settings;
  }

  Pty pty;
  FakeEnvironment environment;
  termios found{};
  const LineOptions kCom1{.comPort = 1};
};

// Opening switches to raw mode: no echo, line editing or signals, no output processing, and no CR
// translation or 7-bit stripping. It turns on XON/XOFF both ways and RTS/CTS, clears HUPCL, and
// keeps the speed and character size it found.
TEST_F(TtyLine, RawWithFlowControlAndTheSpeedLeftAsFound) {
  SerialPortLine line(environment);
  ASSERT_TRUE(line.open(kCom1).opened);
  EXPECT_FALSE(line.hasModemLines());  // a pty: carrier from hang-up
  termios settings = current();
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B2400));
  EXPECT_FALSE(settings.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(settings.c_oflag & OPOST);
  EXPECT_FALSE(settings.c_iflag & (ICRNL | ISTRIP));
  EXPECT_TRUE(settings.c_iflag & IXON);
  EXPECT_TRUE(settings.c_iflag & IXOFF);
  EXPECT_TRUE(settings.c_cflag & CRTSCTS);
  EXPECT_FALSE(settings.c_cflag & HUPCL);
  EXPECT_EQ(settings.c_cflag & CSIZE, found.c_cflag & CSIZE);
}

TEST_F(TtyLine, CarriesBytesAndTheKernelKeepsXonXoffFromTheDoor) {
  SerialPortLine line(environment);
  ASSERT_TRUE(line.open(kCom1).opened);
  // The 0xdb byte arrives unchanged, so output is neither stripped to 7 bits nor translated.
  line.send("Hello\r\n\xdb");
  EXPECT_EQ(readSome(pty.master.get(), 8), "Hello\r\n\xdb");
  // XOFF (0x13) and XON (0x11) come between data bytes. With IXON the kernel consumes them, so
  // only "abc\r" reaches the door, and the CR stays a CR because ICRNL is off.
  writeAll(pty.master.get(),
           "a\x13"
           "b\x11"
           "c\r");
  std::string got;
  // Up to 100 polls of 50 ms each, about five seconds, until all four bytes have arrived.
  for (int tries = 0; tries < 100 && got.size() < 4; ++tries) {
    pollfd p{line.pollFd(), POLLIN, 0};
    ::poll(&p, 1, 50);
    while (line.waiting())
      got += static_cast<char>(line.read().value_or('?'));
  }
  EXPECT_EQ(got, "abc\r");
  EXPECT_FALSE(line.noCarrier());
}

// The inner scope makes the line's destructor run before the settings are checked.
TEST_F(TtyLine, CloseRestoresWhatWasFoundButNeverHangsUp) {
  {
    SerialPortLine line(environment);
    ASSERT_TRUE(line.open(kCom1).opened);
    line.send("bye");
    line.close();
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(readSome(pty.master.get(), 3), "bye");
  }
  termios settings = current();
  EXPECT_EQ(settings.c_lflag, found.c_lflag);
  EXPECT_EQ(settings.c_iflag, found.c_iflag);
  EXPECT_EQ(settings.c_oflag, found.c_oflag);
  // Everything found is put back except HUPCL, which stays off so that the last close of the port
  // does not drop the line.
  EXPECT_EQ(settings.c_cflag, found.c_cflag & ~static_cast<tcflag_t>(HUPCL));
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B2400));
}

TEST_F(TtyLine, OpensAgainAfterClosing) {
  SerialPortLine line(environment);
  ASSERT_TRUE(line.open(kCom1).opened);
  line.close();
  ASSERT_TRUE(line.open(kCom1).opened);
  line.send("again");
  EXPECT_EQ(readSome(pty.master.get(), 5), "again");
}

// Resetting the master end is the other side going away. The next waiting() sees it as carrier
// loss rather than as no input.
TEST_F(TtyLine, TheOtherSideGoingAwayIsCarrierLoss) {
  SerialPortLine line(environment);
  ASSERT_TRUE(line.open(kCom1).opened);
  pty.master.reset();
  EXPECT_FALSE(line.waiting());
  EXPECT_TRUE(line.carrierLossRaised());
  EXPECT_TRUE(line.noCarrier());
  // Sending and closing after the carrier is gone are still called, and they must return.
  line.send("dropped");
  line.close();
}

// There are two kinds of stall. Either the peer never reads and the pty fills, or the peer sends
// XOFF and the kernel halts output. Either way, send gives up after sendStall and raises carrier
// loss.
TEST_F(TtyLine, AStoppedLineDoesNotHoldTheSenderForever) {
  // A caller that reads nothing, and one that sent XOFF (the kernel stops our output).
  for (bool xoff : {false, true}) {
    Pty fresh;
    ASSERT_GE(fresh.slave.get(), 0);
    environment.values["QUORVAN_COM1"] = fresh.name;
    // The stall limit is the line's own real clock: a millisecond, so that nothing waits.
    SerialPortLine line(environment, LineLimits{.sendStall = std::chrono::milliseconds(1)});
    ASSERT_TRUE(line.open(kCom1).opened);
    if (xoff) {
      writeAll(fresh.master.get(), "\x13");
      line.waiting();
    }
    // Without XOFF, 1 MiB is sent, more than the unread pty takes. With XOFF, output is stopped at
    // once, so 100000 bytes are enough.
    line.send(std::string(xoff ? 100000 : 1 << 20, 'x'));
    EXPECT_TRUE(line.carrierLossRaised()) << (xoff ? "XOFF" : "not read");
    line.close();  // and closing does not wait for the stopped output either
  }
}

// Port 0 means no line at all. A missing path and a file that is no tty both fail the open. On
// every such closed line, send does nothing, waiting() is false, read() gives nullopt and pollFd()
// is -1.
TEST_F(TtyLine, PortZeroOrAMissingDeviceLeavesTheLineClosed) {
  environment.values["QUORVAN_COM2"] = "/nonexistent/tty";
  environment.values["QUORVAN_COM3"] = "/proc/self/status";  // not a tty
  for (int port : {0, 2, 3}) {
    SerialPortLine line(environment);
    const LineOpenResult result = line.open(LineOptions{.comPort = port});
    EXPECT_FALSE(result.opened) << port;
    // Port 0 is no failure; a device that is missing or no tty is, with the reason.
    EXPECT_EQ(result.error != 0, port != 0) << port;
    EXPECT_FALSE(line.isOpen());
    line.send("nothing");
    EXPECT_FALSE(line.waiting());
    EXPECT_FALSE(line.noCarrier());
    EXPECT_EQ(line.read(), std::nullopt);
    EXPECT_EQ(line.pollFd(), -1);
  }
}

}  // namespace
}  // namespace quorvan
