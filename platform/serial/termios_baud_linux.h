#pragma once
// Line speeds that have no B-constant of their own (56000 baud), set through
// the Linux termios2 interface. Kept apart because its header clashes with
// <termios.h>.

// Sets both speeds of the open terminal `fd` to `baud`. True on success.
bool set_custom_baud(int fd, int baud);
