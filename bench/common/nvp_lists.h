// Parameter lists shaped like a device's settings, for the list benchmarks
// on the host (nvp_bench) and the ARM instruction counts (insn_bench): a
// short list of ten mixed pairs, and the same pairs ten times over with the
// names numbered, so that lookups of the last group walk a long list.
#ifndef STRUTIL_BENCH_COMMON_NVP_LISTS_H
#define STRUTIL_BENCH_COMMON_NVP_LISTS_H

#include <string>

namespace strutil_bench {

// Ten pairs, 104 bytes and the terminator: words, integers of both signs,
// decimals. The names looked up below are its last pairs.
inline const char device_list[] =
    "mode=fast;rate=115200;gain=1.25;name=sensor7;retries=3;timeout=250;"
    "unit=mV;offset=-12;scale=0.001;id=42;";

// The ten pairs of device_list `groups` times, the names of group g ending
// in g ("mode0=fast;...;id0=42;mode1=fast;...").
inline std::string device_list_times(int groups) {
    static const char *const pairs[][2] = {
        {"mode", "fast"},     {"rate", "115200"}, {"gain", "1.25"}, {"name", "sensor7"},
        {"retries", "3"},     {"timeout", "250"}, {"unit", "mV"},   {"offset", "-12"},
        {"scale", "0.001"},   {"id", "42"}};
    std::string s;
    for (int g = 0; g < groups; ++g)
        for (const auto &p : pairs)
            s += std::string(p[0]) + std::to_string(g) + "=" + p[1] + ";";
    return s;
}

// The name that `base` ("id", "scale", "unit") has in the last group of a
// list of `groups` groups, or in device_list when groups is 0.
inline std::string device_name(const char *base, int groups) {
    return groups == 0 ? std::string(base) : base + std::to_string(groups - 1);
}

}  // namespace strutil_bench

#endif  // STRUTIL_BENCH_COMMON_NVP_LISTS_H
