// Places test data at the very end of a readable page that is followed by an
// inaccessible one, so that reading one byte past the data faults.
#ifndef STRUTIL_TEST_GUARDED_PAGE_H
#define STRUTIL_TEST_GUARDED_PAGE_H

#include <cstddef>
#include <cstring>

namespace strutil_test {

class GuardedPage {
public:
    GuardedPage();
    ~GuardedPage();
    GuardedPage(const GuardedPage &) = delete;
    GuardedPage &operator=(const GuardedPage &) = delete;

    // Copies `size` bytes so that they end exactly at the guard page and
    // returns where they start. Earlier placements are overwritten.
    void *place(const void *data, std::size_t size);

    template <typename T>
    T *place_array(const T *data, std::size_t count) {
        return static_cast<T *>(place(data, count * sizeof(T)));
    }

    std::size_t capacity() const { return page_size_; }

private:
    std::size_t page_size_;
    unsigned char *base_;
};

}  // namespace strutil_test

#endif  // STRUTIL_TEST_GUARDED_PAGE_H
