/*
 * Keeps the program's single ShellHooks object, created empty on first use.
 */
#include "home/ShellHooks.h"

ShellHooks &shellHooks() {
    static ShellHooks hooks;
    return hooks;
}
