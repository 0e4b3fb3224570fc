#include "targets.h"

// One libFuzzer program per target; FUZZ_TARGET names the entry point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FUZZ_TARGET(data, size);
}
