#pragma once
// Ending on SIGTERM, SIGINT and SIGHUP at a point where ending is safe.
//
// The handlers only record the signal. The program looks at it where it can
// stop without leaving anything half done (each pass of its event loop; the
// toolkit's waits and popups give way to it), writes what the user would
// lose, releases the port and exits with 128 + the signal's number.
//
// A second signal ends the process at once with that status. Before it does,
// it removes the file a safe writer is writing at that moment (registered
// with note_temporary_file), so that no partial file is left behind.

// Installs the handlers for SIGTERM, SIGINT and SIGHUP. 0, or -1 when one
// of them could not be installed.
int install_termination_handlers();

// The signal that asked the program to end; 0 while none has.
int termination_signal();

// The exit status after `signo`: 128 + its number.
int termination_status(int signo);

// "SIGTERM", "SIGINT", "SIGHUP"; "signal" for any other.
const char* termination_signal_name(int signo);

// The temporary file being written now (a path of up to 4095 bytes; a longer
// one is not registered). The second signal removes it. One at a time: a
// new registration replaces the last.
void note_temporary_file(const char* path);
void forget_temporary_file();
// The registered temporary file; nullptr when none is.
const char* noted_temporary_file();

// Forgets a recorded signal and the temporary file (tests).
void reset_termination();

// Forgets the temporary file when it goes out of scope, for a writer with
// several ways out that each rename or remove the file first.
struct ForgetTemporaryFileAtEnd {
    ForgetTemporaryFileAtEnd() = default;
    ForgetTemporaryFileAtEnd(const ForgetTemporaryFileAtEnd&) = delete;
    ForgetTemporaryFileAtEnd& operator=(const ForgetTemporaryFileAtEnd&) = delete;
    ~ForgetTemporaryFileAtEnd() { forget_temporary_file(); }
};
