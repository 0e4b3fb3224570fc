#pragma once

#include <cstddef>
#include <cstdint>

// Entry points shared by the libFuzzer programs and the corpus replay test. Each aborts when an
// invariant of its unit breaks; sanitizers catch the rest.
int fuzzFraming(const std::uint8_t *data, std::size_t size);
int fuzzFields(const std::uint8_t *data, std::size_t size);
int fuzzStatement(const std::uint8_t *data, std::size_t size);
int fuzzSettings(const std::uint8_t *data, std::size_t size);
