#pragma once
// How many times a benchmark repeats its work. CI runs every benchmark once
// with NIVARO_BENCH_QUICK=1 set, to show that it still builds and runs; then
// each case runs once and its figures mean nothing.

#include <cstdlib>
#include <cstring>

namespace bench {

inline bool quickMode() {
    const char *value = std::getenv("NIVARO_BENCH_QUICK");
    return value && *value && std::strcmp(value, "0") != 0;
}

// `normal` runs in a measuring run, one in quick mode.
inline int runs(int normal) {
    return quickMode() ? 1 : normal;
}

} // namespace bench
