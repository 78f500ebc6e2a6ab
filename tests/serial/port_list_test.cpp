// What the port list tells of a device without opening it: who holds it
// (also a holder that took the device in exclusive use only, which no lock
// shows) and the line the listing and the chooser show for it.

#include "platform/serial/port_holders.h"
#include "platform/serial/port_list.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A pseudo-terminal whose slave another process holds in exclusive use
// (TIOCEXCL, no lock) until the fixture ends.
class HeldPty : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ptsname(master_);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        holder_ = fork();
        ASSERT_GE(holder_, 0);
        if (holder_ == 0) {
            const int fd = open(slave_.c_str(), O_RDWR | O_NOCTTY);
            const char ok = fd >= 0 && ioctl(fd, TIOCEXCL) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        close(ready[0]);
        ASSERT_EQ(ok, 'y');
    }
    void TearDown() override {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            waitpid(holder_, nullptr, 0);
        }
        close(master_);
    }

    int master_ = -1;
    std::string slave_;
    pid_t holder_ = -1;
};

TEST_F(HeldPty, TheHolderIsFoundByItsDescriptorWithItsName) {
    const std::vector<PortHolder> holders = port_holders(slave_, find_open_devices());
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, holder_);
    EXPECT_FALSE(holders[0].command.empty());

    // The process that looks is never its own holder.
    EXPECT_TRUE(port_holders(slave_, find_open_devices("/proc", holder_)).empty());
    // A file that is no device has no holders.
    EXPECT_TRUE(port_holders("/proc/self/status", find_open_devices()).empty());
}

TEST_F(HeldPty, ALinkToTheDeviceIsListedHeldByThatProcess) {
    const std::string dir = ::testing::TempDir() + "ports." + std::to_string(getpid());
    ASSERT_EQ(system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    ASSERT_EQ(symlink(slave_.c_str(), (dir + "/ttyUSB3").c_str()), 0);
    const std::vector<SerialDeviceEntry> list = find_serial_devices(dir);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].held);
    EXPECT_EQ(serial_device_line(list[0], true), dir + "/ttyUSB3: may open, held by " +
                                                     std::to_string(holder_) + " (" +
                                                     list[0].holders.at(0).command + ")");
    EXPECT_EQ(serial_device_line(list[0], false),
              dir + "/ttyUSB3: may open, held by another program");
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

struct LineCase {
    const char* name;
    SerialDeviceEntry entry;
    bool name_holders;
    const char* line;
};

TEST(PortListLine, ShowsTheAdapterWhereKnownAndTheHoldersWhenAsked) {
    SerialDeviceEntry ftdi;
    ftdi.path = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    ftdi.target = "/dev/ttyUSB0";
    ftdi.may_open = true;
    ftdi.adapter = {"FTDI", "FT232R USB UART", "0403:6001"};
    SerialDeviceEntry only_ids = ftdi;
    only_ids.adapter = {"", "", "1a86:7523"};
    SerialDeviceEntry refused;
    refused.path = "/dev/ttyS4";
    refused.refusal = "Permission denied";
    refused.held = true;
    refused.holders = {{812, "minicom"}, {990, ""}};
    SerialDeviceEntry locked = refused;
    locked.holders.clear(); // held by a lock whose owner the system does not name

    const LineCase cases[] = {
        {"Adapter", ftdi, true,
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 -> /dev/ttyUSB0 [FTDI FT232R USB UART, "
         "USB 0403:6001]: may open, free"},
        {"OnlyIds", only_ids, false,
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 -> /dev/ttyUSB0 [USB 1a86:7523]: may "
         "open, free"},
        {"HoldersNamed", refused, true,
         "/dev/ttyS4: may not open (Permission denied), held by 812 (minicom), 990"},
        {"HoldersNotNamed", refused, false,
         "/dev/ttyS4: may not open (Permission denied), held by another program"},
        {"HolderUnknown", locked, true,
         "/dev/ttyS4: may not open (Permission denied), held by another program"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(serial_device_line(c.entry, c.name_holders), c.line) << c.name;
    }
}

} // namespace
