// Writes the fuzzing seed corpus: the sample file and the small file of
// every version, and two files with filled skipped blocks. Usage: uir_make_seeds <directory>.

#include <cstdio>
#include <string>

#include "tests/uir/sample_models.h"
#include "uir/writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    for (uint16_t v = 0; v <= 7; ++v) {
        struct {
            const char* name;
            uir::ResourceFile file;
        } seeds[] = {{"every_type_v", uir_test::make_sample_file(v)},
                     {"small_v", uir_test::make_small_file(v)}};
        for (auto& s : seeds) {
            std::string path = dir + "/" + s.name + std::to_string(v) + ".UIR";
            uir::WriteResult r = uir::write_resource_file(s.file, path);
            if (r.code != uir::UIR_WRITE_OK) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), r.message.c_str());
                return 1;
            }
        }
    }
    // Skipped blocks with content, which a reader must step over.
    for (uint16_t v : {uint16_t{2}, uint16_t{7}}) {
        std::string path = dir + "/skipped_blocks_v" + std::to_string(v) + ".UIR";
        uir::WriteResult r =
            uir::write_resource_file(uir_test::make_sample_file(v), path, uir::WriteOptions{5});
        if (r.code != uir::UIR_WRITE_OK) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), r.message.c_str());
            return 1;
        }
    }
    return 0;
}
