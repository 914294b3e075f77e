#include "platform/HugePages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace hugepages {
namespace {

constexpr char tunables[] = "GLIBC_TUNABLES";
constexpr char setting[] = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432";
// Set for the started program only: tells it that the setting is ours.
constexpr char marker[] = "NIVARO_HUGE_PAGES_RESTARTED";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Transparent huge pages are on ("always" or "madvise" chosen).
bool systemHasHugePages() {
    std::FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file)
        return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
}

}  // namespace

void restartOnHugePages(char **argv) {
#if defined(__linux__) && defined(__GLIBC__)
    if (std::getenv(marker)) {
        // The started program: the setting has done its work.
        unsetenv(marker);
        unsetenv(tunables);
        return;
    }
    const char *choice = std::getenv("NIVARO_HUGE_PAGES");
    if (sanitized || std::getenv(tunables) || (choice && std::strcmp(choice, "0") == 0) || !argv || !argv[0] ||
        !systemHasHugePages())
        return;
    if (setenv(tunables, setting, 1) != 0 || setenv(marker, "1", 1) != 0) {
        unsetenv(tunables);
        unsetenv(marker);
        return;
    }
    execv("/proc/self/exe", argv);
    // Not started again: this process goes on as it is.
    unsetenv(tunables);
    unsetenv(marker);
#else
    (void)argv;
    (void)sanitized;
#endif
}

}  // namespace hugepages
