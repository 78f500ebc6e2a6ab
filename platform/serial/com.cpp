#include "platform/serial/com.h"

#include "platform/process_exit.h"
#include "platform/serial/clock.h"
#include "platform/serial/port_device.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// How the queues are filled: the library has no thread of its own. Every
// operation on a port first moves what the device holds into the input
// queue and what the output queue holds into the device ("pumping"). The
// device (the terminal driver's buffers, or a scripted peer) keeps receiving
// and sending in the meantime, so the caller never waits for the filling;
// between calls the bytes simply wait in the driver. This keeps the library
// single-threaded and deterministic under a virtual clock.

namespace {

constexpr double TICKS_PER_SECOND = 18.2065;
constexpr int32_t DEFAULT_QUEUE_SIZE = 512;
constexpr int32_t MIN_QUEUE_SIZE = 30;
constexpr int64_t MAX_QUEUE_TOTAL = 65536;
constexpr std::size_t PUMP_LIMIT = 65536; // bytes taken from the device per call
// A time-out wait with a hook looks at the device at least this often, so a
// byte that comes is taken within this time.
constexpr ClockTime HOOKED_DEVICE_CHECK = std::chrono::milliseconds(5);
// Less than this left of a wait is slept, not handed to the hook; and a hook
// that lets no time pass (a virtual clock) is followed by a sleep this long,
// so that the wait always moves on.
constexpr ClockTime HOOK_LEAST_TIME = std::chrono::milliseconds(1);

// A byte ring of fixed capacity.
class ByteQueue {
  public:
    explicit ByteQueue(std::size_t capacity) : bytes_(capacity) {}

    std::size_t size() const { return count_; }
    std::size_t capacity() const { return bytes_.size(); }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == bytes_.size(); }
    std::size_t room() const { return bytes_.size() - count_; }

    void push(uint8_t b) {
        bytes_[(head_ + count_) % bytes_.size()] = b;
        ++count_;
    }
    uint8_t pop() {
        const uint8_t b = bytes_[head_];
        head_ = (head_ + 1) % bytes_.size();
        --count_;
        return b;
    }
    // The oldest bytes that lie contiguously.
    const uint8_t* front_run(std::size_t& n) const {
        n = count_ < bytes_.size() - head_ ? count_ : bytes_.size() - head_;
        return bytes_.data() + head_;
    }
    void drop_front(std::size_t n) {
        head_ = (head_ + n) % bytes_.size();
        count_ -= n;
    }
    void clear() {
        head_ = 0;
        count_ = 0;
    }

  private:
    std::vector<uint8_t> bytes_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

struct Port {
    Port(std::unique_ptr<PortDevice> d, std::size_t in_size, std::size_t out_size)
        : device(std::move(d)), input(in_size), output(out_size),
          // 90 % of the input queue, at least one byte.
          rts_threshold(in_size * 9 / 10 > 0 ? in_size * 9 / 10 : 1) {}

    std::unique_ptr<PortDevice> device;
    ByteQueue input;
    ByteQueue output;
    std::size_t rts_threshold;
    bool hardware_handshake = false;
    // With hardware handshake: the queue reached 90 %; take nothing from the
    // device until the queue has been emptied.
    bool input_held = false;
    ClockTime timeout = std::chrono::seconds(1);
    uint16_t events = 0;
    // The line went away; nothing will come or go any more.
    bool gone = false;
};

struct PortTable {
    std::array<std::unique_ptr<Port>, COM_PORT_COUNT> ports;
};

PortTable& table() {
    static PortTable t;
    return t;
}

int16_t last_error = 0;
ComOpenFailure open_failure = ComOpenFailure::none;

std::string& device_path_override(int16_t port) {
    static std::array<std::string, COM_PORT_COUNT> paths;
    return paths[static_cast<std::size_t>(port - 1)];
}

DeviceOpener& opener() {
    static DeviceOpener o;
    return o;
}

int16_t fail(int16_t code) {
    last_error = code;
    return code;
}

bool valid_number(int16_t port) {
    return port >= 1 && port <= COM_PORT_COUNT;
}

// The open port, or nullptr with com_last_error set to 2 or 3.
Port* open_port(int16_t port) {
    if (!valid_number(port)) {
        last_error = COM_ERR_PORT_NUMBER;
        return nullptr;
    }
    Port* p = table().ports[static_cast<std::size_t>(port - 1)].get();
    last_error = p != nullptr ? COM_OK : COM_ERR_NOT_OPEN;
    return p;
}

void pump_output(Port& p) {
    while (!p.output.empty()) {
        std::size_t run = 0;
        const uint8_t* bytes = p.output.front_run(run);
        const std::size_t sent = p.device->write_some(bytes, run);
        p.output.drop_front(sent);
        if (sent < run) {
            return;
        }
    }
}

void pump_input(Port& p) {
    uint8_t chunk[256];
    std::size_t taken = 0;
    while (taken < PUMP_LIMIT) {
        std::size_t want = sizeof chunk;
        if (p.hardware_handshake) {
            // Also when the handshake came on with the queue already past
            // the mark.
            if (p.input_held || p.input.size() >= p.rts_threshold) {
                p.input_held = true;
                return;
            }
            const std::size_t below = p.rts_threshold - p.input.size();
            want = below < want ? below : want;
        }
        const std::size_t n = p.device->read_some(chunk, want);
        if (n == 0) {
            return;
        }
        taken += n;
        for (std::size_t i = 0; i < n; ++i) {
            if (p.input.full()) {
                p.events |= COM_EVENT_INPUT_OVERFLOW; // the rest of the chunk is lost
                break;
            }
            p.input.push(chunk[i]);
        }
        if (p.hardware_handshake && p.input.size() >= p.rts_threshold) {
            p.input_held = true;
            return;
        }
    }
}

void pump(Port& p) {
    pump_output(p);
    pump_input(p);
}

// Once gone, always gone: the device is asked only until it says so.
bool line_gone(Port& p) {
    if (!p.gone && p.device->line_gone()) {
        p.gone = true;
    }
    return p.gone;
}

void input_taken(Port& p) {
    if (p.input.empty()) {
        p.input_held = false;
    }
}

ClockTime deadline_after(Clock& clock, ClockTime span) {
    return clock.now() + span;
}

ComWaitHook wait_hook = nullptr;
bool in_wait_hook = false;

bool hooked() {
    return wait_hook != nullptr && !in_wait_hook;
}

// Lets the time until `until` pass: in the hook while one is installed, the
// rest asleep.
void pass_time(Clock& clock, ClockTime until) {
    while (hooked()) {
        const ClockTime now = clock.now();
        if (until - now < HOOK_LEAST_TIME) {
            break;
        }
        in_wait_hook = true;
        const bool serviced = wait_hook(until);
        in_wait_hook = false;
        if (!serviced) {
            break;
        }
        if (clock.now() == now) {
            clock.sleep_until(now + HOOK_LEAST_TIME);
        }
    }
    clock.sleep_until(until);
}

// Waits for the device to become readable (or writable) until `deadline`.
// With a hook, the time passes in the hook and the device is looked at
// between its calls.
bool wait_device(Port& p, Clock& clock, ClockTime deadline, bool for_writing) {
    auto look = [&](ClockTime until) {
        return for_writing ? p.device->wait_writable(clock, until)
                           : p.device->wait_readable(clock, until);
    };
    if (!hooked()) {
        return look(deadline);
    }
    for (;;) {
        const ClockTime now = clock.now();
        const bool ready = look(now);
        if (ready || now >= deadline) {
            return ready;
        }
        const ClockTime step = now + HOOKED_DEVICE_CHECK;
        pass_time(clock, step < deadline ? step : deadline);
    }
}

// Waits at most the port's time-out for `done` (the queue has a byte, or
// room for one), taking from and giving to the device as it becomes ready.
// Ends early when the line goes away. True when `done` holds at the end.
template <typename Done> bool wait_for(Port& p, bool for_writing, Done done) {
    Clock& clock = serial_clock();
    const ClockTime deadline = deadline_after(clock, p.timeout);
    for (;;) {
        const bool ready = wait_device(p, clock, deadline, for_writing);
        pump(p);
        if (done() || clock.now() >= deadline || line_gone(p)) {
            return done();
        }
        if (ready) {
            // Ready but nothing moved: do not spin.
            const ClockTime soon = clock.now() + std::chrono::milliseconds(1);
            clock.sleep_until(soon < deadline ? soon : deadline);
        }
    }
}

void exit_hook(int) {
    com_close_all();
}
void atexit_hook() {
    com_close_all();
}

void register_exit_handlers() {
    platform_at_exit(exit_hook);
    static const bool registered = [] {
        table(); // constructed first, so the atexit handler runs before it is destroyed
        std::atexit(atexit_hook);
        return true;
    }();
    (void)registered;
}

bool valid_baud(int32_t baud) {
    static constexpr int32_t rates[] = {110,  150,  300,   600,   1200, 2400,
                                        4800, 9600, 19200, 38400, 56000};
    for (int32_t r : rates) {
        if (r == baud) {
            return true;
        }
    }
    return false;
}

int32_t effective_queue_size(int32_t size) {
    if (size == 0) {
        return DEFAULT_QUEUE_SIZE;
    }
    if (size > 0 && size < MIN_QUEUE_SIZE) {
        return MIN_QUEUE_SIZE;
    }
    return size;
}

} // namespace

void com_set_device_opener(DeviceOpener o) {
    opener() = std::move(o);
}

void com_note_open_failure(ComOpenFailure why) {
    open_failure = why;
}

ComOpenFailure com_open_failure() {
    return open_failure;
}

void com_set_device_path(int16_t port, std::string path) {
    if (valid_number(port)) {
        device_path_override(port) = std::move(path);
    }
}

std::string com_device_path(int16_t port) {
    if (valid_number(port) && !device_path_override(port).empty()) {
        return device_path_override(port);
    }
    const std::string name = "DRAVIK_COM" + std::to_string(port);
    const char* value = std::getenv(name.c_str());
    if (value != nullptr && value[0] != '\0') {
        return value;
    }
    return system_device_path(port);
}

int16_t com_open(int16_t port, int32_t baud, int16_t parity, int16_t data_bits, int16_t stop_bits,
                 int32_t input_queue_size, int32_t output_queue_size, int32_t /*base_address*/,
                 int16_t interrupt_line) {
    if (!valid_number(port)) {
        return fail(COM_ERR_PORT_NUMBER);
    }
    auto& slot = table().ports[static_cast<std::size_t>(port - 1)];
    slot.reset();
    open_failure = ComOpenFailure::none;

    if (!valid_baud(baud)) {
        return fail(COM_ERR_BAUD);
    }
    if (parity < 0 || parity > 4) {
        return fail(COM_ERR_PARITY);
    }
    if (data_bits < 5 || data_bits > 8) {
        return fail(COM_ERR_DATA_BITS);
    }
    if (stop_bits != 1 && stop_bits != 2) {
        return fail(COM_ERR_STOP_BITS);
    }
    const int32_t in_size = effective_queue_size(input_queue_size);
    const int32_t out_size = effective_queue_size(output_queue_size);
    if (in_size < 0 || out_size < 0 ||
        static_cast<int64_t>(in_size) + out_size + 8 > MAX_QUEUE_TOTAL) {
        return fail(COM_ERR_QUEUE_SIZE);
    }
    if (interrupt_line != 0 && (interrupt_line < 1 || interrupt_line > 7)) {
        return fail(COM_ERR_IRQ);
    }

    std::unique_ptr<PortDevice> device;
    const std::string path = com_device_path(port);
    const int16_t opened =
        opener() ? opener()(port, path, device) : open_system_device(port, path, device);
    if (opened != COM_OK || device == nullptr) {
        return fail(opened != COM_OK ? opened : COM_ERR_NO_PORT);
    }
    LineSettings settings;
    settings.baud = baud;
    settings.parity = parity;
    settings.data_bits = data_bits;
    settings.stop_bits = stop_bits;
    const int16_t configured = device->configure(settings);
    if (configured != COM_OK) {
        return fail(configured);
    }
    device->set_hardware_handshake(false);
    device->set_xon_xoff(false);
    slot = std::make_unique<Port>(std::move(device), static_cast<std::size_t>(in_size),
                                  static_cast<std::size_t>(out_size));
    register_exit_handlers();
    return fail(COM_OK);
}

int16_t com_close(int16_t port) {
    if (!valid_number(port)) {
        return fail(COM_ERR_PORT_NUMBER);
    }
    table().ports[static_cast<std::size_t>(port - 1)].reset();
    return fail(COM_OK);
}

void com_close_all() {
    for (auto& p : table().ports) {
        p.reset();
    }
}

int16_t com_set_timeout(int16_t port, double seconds) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return last_error;
    }
    if (!(seconds >= 0.0)) {
        return fail(COM_ERR_TIMEOUT_SETTING);
    }
    // Beyond a day is as good as a day, and keeps the nanoseconds in range.
    const double bounded = seconds < 86400.0 ? seconds : 86400.0;
    p->timeout = ClockTime{static_cast<int64_t>(std::llround(bounded * 1e9))};
    return COM_OK;
}

int16_t com_set_hardware_handshake(int16_t port, int16_t on) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return last_error;
    }
    p->hardware_handshake = on != 0;
    if (!p->hardware_handshake) {
        p->input_held = false;
    }
    p->device->set_hardware_handshake(on != 0);
    return COM_OK;
}

int16_t com_set_xon_xoff(int16_t port, int16_t on) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return last_error;
    }
    p->device->set_xon_xoff(on != 0);
    return COM_OK;
}

int16_t com_flush_input(int16_t port) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return last_error;
    }
    p->input.clear();
    p->input_held = false;
    p->device->flush_input();
    return COM_OK;
}

int16_t com_flush_output(int16_t port) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return last_error;
    }
    p->output.clear();
    p->device->flush_output();
    return COM_OK;
}

int32_t com_input_length(int16_t port) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return 0;
    }
    pump(*p);
    line_gone(*p);
    return static_cast<int32_t>(p->input.size());
}

int16_t com_read_byte(int16_t port) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return -1;
    }
    // Bytes already queued are taken without touching the device: reading a
    // whole reply costs no system call per byte.
    if (p->input.empty()) {
        pump(*p);
    }
    if (p->input.empty() && line_gone(*p)) {
        fail(COM_ERR_TIMEOUT); // nothing can come: no need to wait for it
        return -1;
    }
    if (p->input.empty() && !wait_for(*p, false, [p] { return !p->input.empty(); })) {
        fail(COM_ERR_TIMEOUT);
        return -1;
    }
    const uint8_t b = p->input.pop();
    input_taken(*p);
    return b;
}

int16_t com_write_byte(int16_t port, int16_t byte) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return 0;
    }
    pump(*p);
    if (line_gone(*p)) {
        return 1; // a dead line takes the byte and loses it, without waiting
    }
    if (p->output.full() && !wait_for(*p, true, [p] { return !p->output.full(); })) {
        fail(COM_ERR_TIMEOUT);
        return 0;
    }
    p->output.push(static_cast<uint8_t>(byte & 0xFF));
    pump_output(*p);
    return 1;
}

uint16_t com_status(int16_t port) {
    Port* p = open_port(port);
    if (p == nullptr) {
        return 0;
    }
    pump(*p);
    const uint16_t word = static_cast<uint16_t>(p->events | p->device->line_events());
    p->events = 0;
    return word;
}

int16_t com_line_gone(int16_t port) {
    Port* p = open_port(port);
    return p != nullptr && line_gone(*p) ? 1 : 0;
}

int16_t com_last_error() {
    return last_error;
}

void delay_seconds(double seconds) {
    const double ticks = seconds * TICKS_PER_SECOND;
    if (!(ticks > -1.0)) {
        return; // not a number, or trunc(ticks) + 1 is below 1
    }
    // A day of ticks at most: every wait stays bounded.
    const double bounded = ticks < 86400.0 * TICKS_PER_SECOND ? ticks : 86400.0 * TICKS_PER_SECOND;
    const int64_t boundaries = static_cast<int64_t>(std::trunc(bounded)) + 1;
    Clock& clock = serial_clock();
    const int64_t now_tick = tick_index_at(clock.now());
    pass_time(clock, tick_boundary_time(now_tick + boundaries));
}

void com_set_wait_hook(ComWaitHook hook) {
    wait_hook = hook;
}
