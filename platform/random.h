// SPDX-License-Identifier: MIT
// The random generator behind randomize_clock and random_real.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The generator's state: SplitMix64's counter, and values scripted to come first.
struct RandomState {
    std::uint64_t counter = 1;
    std::vector<double> scripted;
    std::size_t next_scripted = 0;
};

void seed_random(std::uint64_t seed);
double next_random();
// The next values next_random returns, before the generator resumes (replays).
void script_random(const std::vector<double>& values);

// The list of scripted values as the replay tool and the page take it:
// "R1,R2,...", each a decimal number in [0, 1): digits with at most one
// point ("0.25", ".5", "0"). A list with anything else in it (an empty
// value, a trailing comma, a word, a sign, an exponent, a hexadecimal number,
// a NUL) is refused as a whole, with `error` saying which value and why;
// `values` is then left as it was. The whole of `list` is read, however long.
bool parse_random_list(std::string_view list, std::vector<double>& values, std::string& error);
