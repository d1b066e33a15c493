// Every contract check of the formatting functions, each case passing the
// checks before the one it breaks. A buffer one byte short of every length
// fails the room check; capacities above PTRDIFF_MAX leave no room.
//
// Each buffer ends where an inaccessible page begins, so a write at or
// beyond dest + destsize would crash with a different message; a capacity
// larger than any buffer gets none at all: not even a first digit may be
// written before the check stops the call.
#include <climits>
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "strutil/format.h"
#include "support/contract_death.h"
#include "support/guarded_page.h"

namespace {

constexpr char room_check[] = "dest - s < (ptrdiff_t)destsize";
constexpr char dest_check[] = "dest != ((void *)0)";

strutil_test::GuardedPage page;

// `size` writable bytes, the last one just before the guard page; for a
// size that no buffer has, none.
char *room(std::size_t size) {
    static const char fill[16] = {};
    return page.place_array(fill, size <= sizeof fill ? size : 0);
}

using strutil_test::DeathCase;

const auto beyond = static_cast<std::size_t>(PTRDIFF_MAX) + 1;

TEST(FormatContracts, StopWithTheExactMessage) {
    const DeathCase cases[] = {
        {"utoa null", [] { zq_utoa(nullptr, 11, 1); }, "zq_utoa", dest_check},
        {"utoa size 0", [] { zq_utoa(room(0), 0, 1); }, "zq_utoa", "destsize > 1"},
        {"utoa size 1", [] { zq_utoa(room(1), 1, 0); }, "zq_utoa", "destsize > 1"},
        {"utoa 10 in 2", [] { zq_utoa(room(2), 2, 10); }, "zq_utoa", room_check},
        {"utoa max in 10", [] { zq_utoa(room(10), 10, 4294967295u); }, "zq_utoa", room_check},
        {"utoa SIZE_MAX", [] { zq_utoa(room(SIZE_MAX), SIZE_MAX, 0); }, "zq_utoa", room_check},
        {"utoa PTRDIFF_MAX + 1", [] { zq_utoa(room(beyond), beyond, 7); }, "zq_utoa", room_check},

        {"utox null", [] { zq_utox(nullptr, 9, 1); }, "zq_utox", dest_check},
        {"utox null size 0", [] { zq_utox(nullptr, 0, 1); }, "zq_utox", dest_check},
        {"utox size 0", [] { zq_utox(room(0), 0, 0); }, "zq_utox", room_check},
        {"utox size 1", [] { zq_utox(room(1), 1, 0); }, "zq_utox", room_check},
        {"utox max in 8", [] { zq_utox(room(8), 8, 0xFFFFFFFFu); }, "zq_utox", room_check},
        {"utox SIZE_MAX", [] { zq_utox(room(SIZE_MAX), SIZE_MAX, 0); }, "zq_utox", room_check},
        {"utox PTRDIFF_MAX + 1", [] { zq_utox(room(beyond), beyond, 0xA); }, "zq_utox", room_check},

        // zq_itoa has no checks of its own: zq_utoa reports.
        {"itoa null", [] { zq_itoa(nullptr, 12, 1); }, "zq_utoa", dest_check},
        {"itoa null negative", [] { zq_itoa(nullptr, 12, -1); }, "zq_utoa", dest_check},
        {"itoa size 0 negative", [] { zq_itoa(room(0), 0, -5); }, "zq_utoa", "destsize > 1"},
        {"itoa size 1 negative", [] { zq_itoa(room(1), 1, -5); }, "zq_utoa", "destsize > 1"},
        {"itoa size 2 negative", [] { zq_itoa(room(2), 2, -5); }, "zq_utoa", "destsize > 1"},
        {"itoa size 1", [] { zq_itoa(room(1), 1, 5); }, "zq_utoa", "destsize > 1"},
        {"itoa -10 in 3", [] { zq_itoa(room(3), 3, -10); }, "zq_utoa", room_check},
        {"itoa INT_MIN in 11", [] { zq_itoa(room(11), 11, INT_MIN); }, "zq_utoa", room_check},
        {"itoa SIZE_MAX", [] { zq_itoa(room(SIZE_MAX), SIZE_MAX, 3); }, "zq_utoa", room_check},
        {"itoa SIZE_MAX negative", [] { zq_itoa(room(SIZE_MAX), SIZE_MAX, -3); }, "zq_utoa", room_check},
        {"itoa PTRDIFF_MAX + 1", [] { zq_itoa(room(beyond), beyond, 3); }, "zq_utoa", room_check},
    };
    strutil_test::expect_contract_deaths(cases);
}

// One byte short of the text and its terminator, at every length.
TEST(FormatContracts, OneByteShortFailsTheRoomCheckAtEveryLength) {
    unsigned int decimal = 1;
    for (std::size_t length = 1; length <= 10; ++length, decimal *= 10) {
        SCOPED_TRACE(length);
        const unsigned int largest = length == 10 ? 4294967295u : decimal * 10 - 1;
        if (length > 1) {
            EXPECT_CONTRACT_DEATH(zq_utoa(room(length), length, decimal), "zq_utoa", room_check);
        }
        EXPECT_CONTRACT_DEATH(zq_utoa(room(length), length, largest), "zq_utoa",
                              length > 1 ? room_check : "destsize > 1");
        const int negative = -static_cast<int>(largest > INT_MAX ? INT_MAX : largest);
        EXPECT_CONTRACT_DEATH(zq_itoa(room(length + 1), length + 1, negative), "zq_utoa",
                              length + 1 > 2 ? room_check : "destsize > 1");
    }
    for (std::size_t length = 1; length <= 8; ++length) {
        SCOPED_TRACE(length);
        const unsigned int largest = static_cast<unsigned int>((1ull << (4 * length)) - 1);
        EXPECT_CONTRACT_DEATH(zq_utox(room(length), length, largest), "zq_utox", room_check);
    }
}

}  // namespace
