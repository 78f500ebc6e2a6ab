/*
 * Builds a sigrok session as a zip archive held wholly in memory: a version member, a text
 * metadata member and one analog member of raw samples. The archive writes into a zip source that
 * this code holds a second reference to, so the finished bytes can be read back after zip_close
 * has freed the archive. `out` is assigned only when that read has succeeded.
 */
#include "tools/convert/convert.h"

#include <zip.h>

#include <bit>
#include <cmath>
#include <memory>

namespace convert {

namespace {

struct ArchiveDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// Adds a member holding a copy of `bytes` (libzip reads it at zip_close).
bool add_member(zip_t* archive, const char* name, const std::string& bytes, bool stored) {
    zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (src == nullptr) {
        return false;
    }
    const zip_int64_t index = zip_file_add(archive, name, src, ZIP_FL_ENC_UTF_8);
    // Once zip_file_add succeeds the source belongs to the archive; only after a failure is it
    // still ours to free.
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    return !stored || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                               ZIP_CM_STORE, 0) == 0;
}

// The finished archive's bytes, read back from its in-memory source.
bool read_source(zip_source_t* src, std::string& out) {
    zip_stat_t st;
    if (zip_source_open(src) != 0) {
        return false;
    }
    bool ok = zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0;
    std::string bytes(ok ? st.size : 0, '\0');
    ok = ok &&
         zip_source_read(src, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
    zip_source_close(src);
    if (ok) {
        out = std::move(bytes);
    }
    return ok;
}

} // namespace

bool sigrok_session(const WaveformFileData& data, std::string& out, std::string& error) {
    const uint64_t rate = session_sample_rate_hz(data.sampling_interval);
    if (rate == 0) {
        error = "a sample rate below 1 Hz cannot be stored in a sigrok session";
        return false;
    }
    // libzip reads the members' bytes at zip_close: they live until then.
    const std::string version = "2";
    const std::string metadata = "[global]\n\n[device 1]\nsamplerate=" + std::to_string(rate) +
                                 "\ntotal analog=1\nanalog1=CH1\n";
    std::string samples;
    samples.reserve(data.samples.size() * 4);
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        // Each sample is stored as a 32-bit float, lowest byte first on any host: 1.0 V has the
        // bits 0x3F800000 and becomes 00 00 80 3F.
        const auto bits = std::bit_cast<uint32_t>(static_cast<float>(volts_of(data, i)));
        for (int shift = 0; shift < 32; shift += 8) {
            samples += static_cast<char>((bits >> shift) & 0xFF);
        }
    }

    zip_error_t zerr;
    zip_error_init(&zerr);
    std::unique_ptr<zip_source_t, SourceFree> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &zerr));
    zip_error_fini(&zerr);
    if (!buffer) {
        error = "cannot make the archive";
        return false;
    }
    zip_source_keep(buffer.get()); // the archive's close must leave it to us
    // Declared after `buffer`, so on an early return the archive is discarded before our own
    // reference to its source is dropped.
    std::unique_ptr<zip_t, ArchiveDiscard> archive(
        zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr));
    if (!archive) {
        zip_source_free(buffer.get()); // the reference kept for the archive
        error = "cannot make the archive";
        return false;
    }
    const bool added = add_member(archive.get(), "version", version, true) &&
                       add_member(archive.get(), "metadata", metadata, false) &&
                       add_member(archive.get(), "analog-1-1-1", samples, false);
    // A failed zip_close leaves the archive allocated, so the deleter must still discard it. Only
    // after success may the pointer be released, or it would be freed twice.
    if (!added || zip_close(archive.get()) != 0) {
        error = "cannot make the archive";
        return false;
    }
    archive.release(); // zip_close freed it
    if (!read_source(buffer.get(), out)) {
        error = "cannot read the made archive";
        return false;
    }
    return true;
}

} // namespace convert
