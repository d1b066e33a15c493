// The in-place editing functions and the keyword lookups against their
// plain readings on any text: each edit leaves the whole buffer (text,
// terminator and the bytes after it) as the plain edit does, on exact-size
// buffers; keywords and tokens are exact-size copies too, the token with no
// terminator after its n bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reference/edit_plain.h"
#include "strutil/edit.h"

using strutil_fuzz::exact_copy;

namespace {

template <typename Edit, typename Plain>
void check_edit(const std::string &buffer, Edit edit, Plain plain) {
    const auto lib = exact_copy(buffer.data(), buffer.size());
    std::string want = buffer;
    edit(lib.get());
    plain(want);
    FUZZ_CHECK(std::memcmp(lib.get(), want.data(), buffer.size()) == 0);
}

void check_edits(const std::string &buffer, const std::string &prefix, std::size_t n) {
    check_edit(buffer, zq_rstrip, strutil_ref::rstrip);
    check_edit(buffer, zq_lstrip, strutil_ref::lstrip);
    check_edit(buffer, zq_strip, strutil_ref::strip);
    check_edit(
        buffer, [n](char *s) { FUZZ_CHECK(zq_strleft(s, n) == s); },
        [n](std::string &s) { strutil_ref::strleft(s, n); });

    const auto p = exact_copy(prefix.c_str(), prefix.size() + 1);
    check_edit(
        buffer, [&p](char *s) { FUZZ_CHECK(zq_remove_prefix(s, p.get()) == s); },
        [&prefix](std::string &s) { strutil_ref::remove_prefix(s, prefix); });
    check_edit(
        buffer, [&p](char *s) { FUZZ_CHECK(zq_remove_prefix_nocase(s, p.get()) == s); },
        [&prefix](std::string &s) { strutil_ref::remove_prefix_nocase(s, prefix); });

    const auto s = exact_copy(buffer.data(), buffer.size());
    FUZZ_CHECK(zq_starts_with(s.get(), p.get()) == strutil_ref::starts_with(buffer, prefix));

    // A copy into a buffer that holds the text and n bytes more.
    const std::size_t len = strutil_ref::text_length(buffer);
    const std::size_t destsize = len + 1 + n % 4;
    std::unique_ptr<char[]> dest(new char[destsize]);
    std::memset(dest.get(), 0x7F, destsize);
    zq_strcpy(dest.get(), destsize, s.get());
    FUZZ_CHECK(std::memcmp(dest.get(), buffer.data(), len + 1) == 0);
    for (std::size_t i = len + 1; i < destsize; ++i) FUZZ_CHECK(dest[i] == 0x7F);
}

void check_lookups(const std::string &token, const std::vector<std::string> &words) {
    // n of 0 is a contract violation.
    if (token.empty()) return;
    std::vector<std::unique_ptr<char[]>> copies;
    std::vector<const char *> table;
    for (const std::string &w : words) {
        copies.push_back(exact_copy(w.c_str(), w.size() + 1));
        table.push_back(copies.back().get());
    }
    table.push_back(nullptr);
    const auto key = exact_copy(token.data(), token.size());
    FUZZ_CHECK(zq_lookup(table.data(), key.get(), token.size()) ==
               strutil_ref::lookup(words, token, false));
    FUZZ_CHECK(zq_caselookup(table.data(), key.get(), token.size()) ==
               strutil_ref::lookup(words, token, true));
}

}  // namespace

// Input: text NUL bytes-after-it NUL prefix NUL n token NUL keyword NUL ...
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    strutil_fuzz::Input in(data, size);
    const std::string text = in.until('\0');
    const std::string tail = in.until('\0');
    const std::string prefix = in.until('\0');
    const std::size_t n = in.byte();
    // The token may hold NUL bytes: its length comes first.
    const std::string token = in.bytes(in.byte() % 16);
    std::vector<std::string> words;
    while (!in.empty()) words.push_back(in.until('\0'));

    check_edits(text + '\0' + tail, prefix, n);
    check_lookups(token, words);
    return 0;
}
