// Adapter facts where the system offers no device database: none are known.

#include "platform/serial/adapter_facts.h"

AdapterFacts adapter_facts(const std::string&) {
    return {};
}
