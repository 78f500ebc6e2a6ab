// The sample rate a sigrok session names, shared by every build of the
// converter (the --info output shows it too).
#include "tools/convert/convert.h"

#include <cmath>

namespace convert {

uint64_t session_sample_rate_hz(double sampling_interval) {
    const double rate = std::round(1.0 / sampling_interval);
    return rate >= 1.0 && rate < 1e18 ? static_cast<uint64_t>(rate) : 0;
}

} // namespace convert
