// Plain readings of the in-place editing functions and the keyword lookups,
// one byte at a time on std::string copies, for differential tests and
// fuzzers. Each works on the whole buffer (text, terminator and the bytes
// after it), so a comparison also covers what an edit leaves behind.
#ifndef STRUTIL_TEST_REFERENCE_EDIT_PLAIN_H
#define STRUTIL_TEST_REFERENCE_EDIT_PLAIN_H

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace strutil_ref {

inline bool edit_space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

inline bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Length of the text at the front of buf: up to its first NUL.
inline std::size_t text_length(const std::string &buf) {
    std::size_t len = 0;
    while (buf[len] != '\0') ++len;
    return len;
}

// Removes the first n characters: the rest and its terminator move to the
// front one byte at a time; with n at least the length only byte 0 turns NUL.
inline void strleft(std::string &buf, std::size_t n) {
    const std::size_t len = text_length(buf);
    if (n >= len) {
        buf[0] = '\0';
        return;
    }
    for (std::size_t i = n; i <= len; ++i) buf[i - n] = buf[i];
}

inline void rstrip(std::string &buf) {
    std::size_t len = text_length(buf);
    while (len > 0 && edit_space(buf[len - 1])) buf[--len] = '\0';
}

inline void lstrip(std::string &buf) {
    std::size_t first = 0;
    while (edit_space(buf[first])) ++first;
    if (first > 0) strleft(buf, first);
}

inline void strip(std::string &buf) {
    rstrip(buf);
    lstrip(buf);
}

inline bool starts_with(const std::string &buf, const std::string &prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (buf[i] != prefix[i]) return false;
    return true;
}

inline bool starts_with_nocase(const std::string &buf, const std::string &prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (buf[i] == '\0' || !same_letter(buf[i], prefix[i])) return false;
    return true;
}

inline void remove_prefix(std::string &buf, const std::string &prefix) {
    if (starts_with(buf, prefix)) strleft(buf, prefix.size());
}

inline void remove_prefix_nocase(std::string &buf, const std::string &prefix) {
    if (starts_with_nocase(buf, prefix)) strleft(buf, prefix.size());
}

// The first keyword of exactly n characters equal to the token; a token
// holding a NUL matches nothing, since no keyword holds one.
inline int lookup(const std::vector<std::string> &words, const std::string &token,
                  bool nocase) {
    if (token.find('\0') != std::string::npos) return -1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &w = words[i];
        if (w.size() != token.size()) continue;
        bool equal = true;
        for (std::size_t j = 0; j < w.size() && equal; ++j)
            equal = nocase ? same_letter(w[j], token[j]) : w[j] == token[j];
        if (equal) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace strutil_ref

#endif  // STRUTIL_TEST_REFERENCE_EDIT_PLAIN_H
