#pragma once
// The program's platform set-up: connects the platform layers it uses.

// The serial library's waits keep the toolkit's window alive: while the
// protocol waits, the toolkit takes input, applies it to its own state and
// presents changed frames. Call once, before the first wait.
void connect_platform();
