// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace {
// SplitMix64: small, fast and well distributed; any seed is fine.
std::uint64_t next_u64() {
    std::uint64_t z = (machine().random.counter += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void seed_random(std::uint64_t seed) { machine().random.counter = seed; }

double next_random() {
    RandomState& random = machine().random;
    if (random.next_scripted < random.scripted.size())
        return random.scripted[random.next_scripted++];
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

void script_random(const std::vector<double>& values) {
    machine().random.scripted = values;
    machine().random.next_scripted = 0;
}

bool parse_random_list(std::string_view list, std::vector<double>& values, std::string& error) {
    // Digits with at most one point among them: strtod alone would also take
    // leading blanks, signs, exponents, hexadecimal ("0x0.8"), "nan" and "inf".
    auto is_decimal = [](std::string_view part) {
        bool digit = false, point = false;
        for (char c : part) {
            if (c == '.' && !point)
                point = true;
            else if (c >= '0' && c <= '9')
                digit = true;
            else
                return false;
        }
        return digit;
    };
    std::vector<double> parsed;
    std::size_t number = 1;
    for (std::size_t at = 0;; ++number) {
        std::size_t comma = std::min(list.find(',', at), list.size());
        // Every byte of the value is looked at, a NUL among them too.
        std::string part(list.substr(at, comma - at));
        bool decimal = is_decimal(part);
        double v = decimal ? std::strtod(part.c_str(), nullptr) : 0;
        if (!decimal || !(v >= 0.0 && v < 1.0)) {
            error = "value " + std::to_string(number) + " " +
                    (part.empty() ? "is empty" : quoted(part) + " is not a number in [0, 1)");
            return false;
        }
        parsed.push_back(v);
        if (comma == list.size()) break;
        at = comma + 1;
    }
    values = std::move(parsed);
    return true;
}
