/*
 * Finds the vendor and product numbers by searching for their keys, so neither their position nor
 * the separators around them matter.
 */
#include "platform/serial/usb_hardware_id.h"

#include <cctype>

namespace {

// The four hexadecimal digits after `key` ("VID_"), lower case; "" when
// they are not there.
std::string four_hex_after(const std::string& id, const char* key) {
    std::string upper = id;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::size_t at = upper.find(key);
    // Digits may end the string: in "USB\VID_0403" the key is at 4 and 4 + 8 equals the size of
    // 12; one digit fewer is refused.
    if (at == std::string::npos || at + 4 + 4 > upper.size()) {
        return {};
    }
    std::string digits = upper.substr(at + 4, 4);
    for (char& c : digits) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return {};
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return digits;
}

} // namespace

std::string usb_id_from_hardware_id(const std::string& hardware_id) {
    const std::string vendor = four_hex_after(hardware_id, "VID_");
    const std::string product = four_hex_after(hardware_id, "PID_");
    // One number without the other gives "", not half an id.
    return vendor.empty() || product.empty() ? std::string() : vendor + ":" + product;
}
