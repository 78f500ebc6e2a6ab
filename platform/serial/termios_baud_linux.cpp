/*
 * Sets a line speed given as a plain number through termios2; on systems other than Linux it just
 * reports failure.
 */
#include "platform/serial/termios_baud_linux.h"

#if defined(__linux__)
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

bool set_custom_baud(int fd, int baud) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        return false;
    }
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    // Input speed has its own selector bits, shifted by IBSHIFT; BOTHER there makes c_ispeed
    // count.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}
#else
bool set_custom_baud(int, int) {
    return false;
}
#endif
