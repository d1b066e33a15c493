/*
 * Maps two pages, shuts the second to all access, and copies data so that its end touches the
 * boundary.
 */
#include "support/guarded_page.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace strutil_test {

GuardedPage::GuardedPage()
    : page_size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
      base_(nullptr) {
    void *p = mmap(nullptr, 2 * page_size_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    base_ = static_cast<unsigned char *>(p);
    if (mprotect(base_ + page_size_, page_size_, PROT_NONE) != 0) std::abort();
}

GuardedPage::~GuardedPage() { munmap(base_, 2 * page_size_); }

void *GuardedPage::place(const void *data, std::size_t size) {
    if (size > page_size_) std::abort();
    // With 4096-byte pages, 10 bytes start at offset 4086; size 0 yields the guard page's own
    // address, which must not be read.
    unsigned char *start = base_ + page_size_ - size;
    if (size != 0) std::memcpy(start, data, size);
    return start;
}

}  // namespace strutil_test
