#pragma once

// The program's memory on transparent huge pages. The user record of a large
// book fills a few hundred MiB of the heap at the start; on 2 MiB pages that
// costs far fewer page faults. glibc's allocator does so only when told
// before the process starts (GLIBC_TUNABLES=glibc.malloc.hugetlb=1), so the
// program starts itself once more, at once, with that setting.
//
// The records are made on a few threads, each in its own arena of the
// allocator. glibc advises huge pages for the part of a thread's arena that
// it maps when the arena is made, and grows the arena page by page after
// that (on small pages); so each new arena is made with room mapped at
// once (glibc.malloc.top_pad: 32 MiB of address space, filled only as it
// is used: room for a quarter of the records of some 200,000 transactions,
// the share of one of the threads that make them). The allocator keeps up
// to as much free at the top of an arena before it gives memory back.
namespace hugepages {

// First thing in main(), before anything else is made: replaces the process
// by the same program with the allocator on huge pages, when the system has
// them (transparent huge pages not "never"), GLIBC_TUNABLES is not already
// set by the user, and NIVARO_HUGE_PAGES is not "0". In the started
// program it returns at once, and takes its settings out of the
// environment again (the programs it starts in turn get the user's own).
// Returns when nothing is done, or when the start fails. Nothing is done in
// a build with sanitizers (they bring their own allocator).
void restartOnHugePages(char **argv);

}  // namespace hugepages
