#include <chrono>
#include <thread>

#include "platform/display/backend.h"

namespace display {

namespace {

// Shows nothing and has no input device of its own: the scripted run feeds
// the toolkit's input path itself. A wait for input simply lets the time
// pass, so a program that polls does not spin.
class HeadlessBackend final : public Backend {
  public:
    int open(const common::DisplayMode&) override { return 0; }
    void present(const gfx::Framebuffer&) override {}
    bool next_input(input::InputEvent&, int timeout_ms) override {
        if (timeout_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        }
        return false;
    }
    int screenshot(const gfx::Framebuffer& frame, const char* path) override;
    // Nothing is shown, so no frame ever needs to wait for the screen.
    int refresh_interval_ms() const override { return 0; }
};

int HeadlessBackend::screenshot(const gfx::Framebuffer& frame, const char* path) {
    return write_png_screenshot(frame, path);
}

} // namespace

std::unique_ptr<Backend> make_headless_backend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace display
