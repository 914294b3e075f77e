/*
 * Keeps one table for the whole program, built on the first call with its entries empty.
 */
#include "home/EntryPoints.h"

EntryPoints &entryPoints() {
    static EntryPoints table;
    return table;
}
