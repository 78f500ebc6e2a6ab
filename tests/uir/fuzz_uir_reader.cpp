// libFuzzer target over the resource file reader: both kinds, several
// indices, with and without a system font already loaded, and the whole-file
// reader, whose result must write back to a stable byte image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "uir/reader.h"
#include "uir/writer.h"

namespace {

constexpr uint64_t FUZZ_BUDGET = 8ull * 1024 * 1024;

void load_all(std::span<const uint8_t> bytes, bool system_font_present) {
    for (auto kind : {uir::ResourceKind::KIND_PANEL, uir::ResourceKind::KIND_MENU_BAR}) {
        for (int16_t index : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{3}}) {
            uir::LoadContext ctx;
            ctx.font_dir = "/nonexistent-dravik-fonts";
            ctx.allocation_budget = FUZZ_BUDGET;
            if (system_font_present) {
                ctx.fonts[0].data.assign(4, 1);
            }
            uir::LoadResult r = uir::load_resource_from_memory(bytes, "fuzz.UIR", index, kind, ctx);
            if (r.error == 0 && !r.panel && !r.menu_bar) {
                __builtin_trap(); // success must deliver an object
            }
            if (r.error != 0 && (r.panel || r.menu_bar)) {
                __builtin_trap(); // failure must leave none
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    load_all(bytes, true);
    load_all(bytes, false);

    uir::ResourceFile file;
    if (uir::read_resource_file(bytes, 640, file, FUZZ_BUDGET) != 0) {
        return 0;
    }
    std::vector<uint8_t> once;
    if (uir::write_resource(file, once).code != uir::UIR_WRITE_OK) {
        return 0; // a value that the version cannot hold (e.g. saturated)
    }
    uir::ResourceFile again;
    if (uir::read_resource_file(once, 640, again, FUZZ_BUDGET * 2) != 0) {
        __builtin_trap(); // the writer made a file the reader refuses
    }
    std::vector<uint8_t> twice;
    if (uir::write_resource(again, twice).code != uir::UIR_WRITE_OK || twice != once) {
        __builtin_trap(); // read-then-write must give the same bytes
    }
    return 0;
}
