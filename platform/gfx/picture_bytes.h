#pragma once
// The bytes of a picture inside a file, read on each system its own way.

#include <cstdint>
#include <vector>

namespace gfx {

// Reads `length` bytes at `offset` of `path` into `bytes` (whose capacity is
// reused). PCX_OK, PCX_ERR_OPEN or PCX_ERR_READ.
int read_picture_bytes(const char* path, uint32_t offset, uint32_t length,
                       std::vector<uint8_t>& bytes);

} // namespace gfx
