#pragma once
// How many times a benchmark repeats its work. CI runs every benchmark once
// with NIVARO_BENCH_QUICK=1 set, to show that it still builds and runs; then
// each case runs once and its figures mean nothing.

#include <cstdio>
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

// The machine's load average over the last minute (/proc/loadavg), printed
// beside a figure; -1 where it cannot be read.
inline double loadAverage() {
    double load = -1;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

} // namespace bench
