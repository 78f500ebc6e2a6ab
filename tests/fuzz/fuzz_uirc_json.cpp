// libFuzzer target over the resource compiler's JSON input. The compiler
// must never throw; a description it accepts must compile to the same bytes
// every time, and what it writes must read back and write again to the very
// same bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/uirc/compile.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace {

constexpr uint64_t FUZZ_BUDGET = 8ull * 1024 * 1024;

uirc::CompileOptions options() {
    uirc::CompileOptions o;
    o.base_dir = DRAVIK_SOURCE_DIR "/resources";
    o.font_dir = DRAVIK_BIN_DIR "/fonts";
    o.skip_missing_fonts = true;
    return o;
}

bool compile_and_write(std::string_view text, std::vector<uint8_t>& bytes) {
    uir::ResourceFile file;
    const uirc::CompileResult r = uirc::compile_description(text, options(), file);
    if (r.ok != r.error.empty() || r.ok != (r.failure == uirc::CompileFailure::none)) {
        __builtin_trap(); // a refusal always says why, a success never complains
    }
    if (r.failure == uirc::CompileFailure::internal) {
        __builtin_trap(); // an exception of the compiler's own making
    }
    return r.ok && uir::write_resource(file, bytes).code == uir::UIR_WRITE_OK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> once;
    if (!compile_and_write(text, once)) {
        return 0;
    }
    std::vector<uint8_t> same;
    if (!compile_and_write(text, same) || same != once) {
        __builtin_trap(); // compiling is not repeatable
    }
    uir::ResourceFile read_back;
    if (uir::read_resource_file(once, 640, read_back, FUZZ_BUDGET) != 0) {
        __builtin_trap(); // the compiler made a file the reader refuses
    }
    std::vector<uint8_t> twice;
    if (uir::write_resource(read_back, twice).code != uir::UIR_WRITE_OK || twice != once) {
        __builtin_trap(); // what was read does not write back the same
    }
    return 0;
}
