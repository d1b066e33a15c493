// What every fuzz target shares: an always-on check that stops the run with
// the broken invariant (as zstd's FUZZ_ASSERT does), and a reader that cuts
// the fuzzer's bytes into the arguments of a call.
#ifndef STRUTIL_FUZZ_INPUT_H
#define STRUTIL_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Checked in every build, NDEBUG or not: a finding must never go unseen.
#define FUZZ_CHECK(cond)                                                    \
    ((cond) ? static_cast<void>(0)                                          \
            : ::strutil_fuzz::fail(#cond, __FILE__, __LINE__))

namespace strutil_fuzz {

[[noreturn]] inline void fail(const char *what, const char *file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

// Takes arguments from the front of the input; whatever is left over is the
// rest. Running out gives zeros and empty pieces, never an error, so every
// input is a valid call.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    std::size_t left() const { return size_; }

    std::uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }

    // A size from 0 to max, from one or two bytes.
    std::size_t size_upto(std::size_t max) {
        std::size_t v = byte();
        if (max > 255) v = v << 8 | byte();
        return max == 0 ? 0 : v % (max + 1);
    }

    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }

    // Up to n bytes (fewer when the input runs out).
    std::string bytes(std::size_t n) {
        if (n > size_) n = size_;
        std::string out(reinterpret_cast<const char *>(data_), n);
        data_ += n;
        size_ -= n;
        return out;
    }

    // The bytes up to the next `sep`, which is taken too; the rest when
    // there is none.
    std::string until(char sep) {
        const void *hit = std::memchr(data_, static_cast<unsigned char>(sep), size_);
        const std::size_t n = hit ? static_cast<std::size_t>(
                                        static_cast<const std::uint8_t *>(hit) - data_)
                                  : size_;
        std::string out = bytes(n);
        if (hit) byte();
        return out;
    }

    std::string rest() { return bytes(size_); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

// A heap block of exactly n elements holding a copy of src, so that the
// address sanitizer stops a read or write of one element past the end.
template <typename T>
std::unique_ptr<T[]> exact_copy(const T *src, std::size_t n) {
    std::unique_ptr<T[]> out(new T[n]);
    if (n > 0) std::memcpy(out.get(), src, n * sizeof(T));
    return out;
}

}  // namespace strutil_fuzz

#endif  // STRUTIL_FUZZ_INPUT_H
