// A build without a zip library (Windows): no sigrok sessions.
#include "tools/convert/convert.h"

namespace convert {

bool sigrok_session(const WaveformFileData&, std::string&, std::string& error) {
    error = "sigrok sessions are not written by this build (no zip library)";
    return false;
}

} // namespace convert
