#pragma once
// Comparing a drawn framebuffer with a stored image, pixel by pixel.
//
// To make a stored image anew on purpose (after a deliberate change of the
// look), run the test with DRAVIK_UPDATE_GOLDEN=1 and look at the image
// before committing it.

#include <string>

#include "platform/gfx/framebuffer.h"

namespace golden {

// Adds a test failure naming the differing pixels (and where the drawn
// image was written) unless `frame` matches the PNG at `path` exactly; with
// DRAVIK_UPDATE_GOLDEN=1 it writes `frame` there instead and skips the test.
// Use it directly in the test body (it may skip).
void expect_matches_stored(const gfx::Framebuffer& frame, const std::string& path);

// True when the run is one that writes the stored images.
bool updating();

} // namespace golden
