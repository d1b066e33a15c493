// The plain reading of parameter lists, written step by step and walking
// from the start of the text to every pair. It is the yardstick for the
// library's one-pass scanner: differential tests compare the two on
// generated lists, and the benchmark measures against it.
#ifndef STRUTIL_TEST_REFERENCE_NVP_LITERAL_H
#define STRUTIL_TEST_REFERENCE_NVP_LITERAL_H

#include <cctype>
#include <cstddef>
#include <cstring>

namespace strutil_ref {

inline bool nvp_space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

inline std::size_t nvp_paramcount(const char *s) {
    std::size_t count = 0;
    for (; *s != '\0'; ++s)
        if (*s == ';') ++count;
    return count;
}

// Reads the pair that starts at c into name/value buffers, leaving in them
// exactly what a byte-by-byte copy leaves when it stops.
inline bool nvp_read_pair(const char *c, char *name, std::size_t namesize,
                          char *value, std::size_t valuesize) {
    if (*c == '\0' || nvp_space(*c)) return false;
    std::size_t n = 0;
    while (*c != '\0' && !nvp_space(*c) && *c != '=' && n < namesize)
        name[n++] = *c++;
    if (n == namesize) return false;
    name[n] = '\0';
    if (*c != '=') return false;
    ++c;
    if (*c == '\0' || *c == ';' || nvp_space(*c)) return false;
    std::size_t v = 0;
    while (*c != '\0' && !nvp_space(*c) && *c != ';' && v < valuesize)
        value[v++] = *c++;
    if (v == valuesize) return false;
    if (nvp_space(*c)) return false;
    value[v] = '\0';
    return *c == ';';
}

// Reads pair idx, walking from the start of the text to it.
inline bool nvp_get_param(const char *list, std::size_t idx, char *name,
                          std::size_t namesize, char *value,
                          std::size_t valuesize) {
    const char *c = list;
    while (idx != 0 && *c != '\0') {
        if (*c == ';') --idx;
        ++c;
    }
    return nvp_read_pair(c, name, namesize, value, valuesize);
}

constexpr std::size_t kBufSize = 101;

// The last byte of a non-empty text that is not white space is `;` (the
// first byte is never skipped).
inline bool nvp_ends_list(const char *list) {
    const char *p = list + std::strlen(list) - 1;
    while (p > list && nvp_space(*p)) --p;
    return *p == ';';
}

inline bool nvp_valid_list(const char *list) {
    const std::size_t count = nvp_paramcount(list);
    if (count == 0) return false;
    char name[kBufSize];
    char value[kBufSize];
    for (std::size_t idx = 0; idx < count; ++idx)
        if (!nvp_get_param(list, idx, name, kBufSize, value, kBufSize))
            return false;
    return nvp_ends_list(list);
}

// Lookup in a valid list: pairs are read into buffers of their own, and only
// the value of the first pair with the name is copied to dest.
inline bool nvp_find(const char *list, const char *wanted, char *dest,
                     std::size_t destsize) {
    const std::size_t count = nvp_paramcount(list);
    char name[kBufSize];
    char value[kBufSize];
    for (std::size_t idx = 0; idx < count; ++idx) {
        if (!nvp_get_param(list, idx, name, kBufSize, value, kBufSize))
            return false;
        if (std::strcmp(name, wanted) != 0) continue;
        const std::size_t len = std::strlen(value);
        if (destsize == 0) return false;
        if (len >= destsize) {
            std::memcpy(dest, value, destsize);
            return false;
        }
        std::memcpy(dest, value, len + 1);
        return true;
    }
    return false;
}

}  // namespace strutil_ref

#endif  // STRUTIL_TEST_REFERENCE_NVP_LITERAL_H
