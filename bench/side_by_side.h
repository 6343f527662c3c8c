#pragma once
// A real path and its limit (the best SQL of the same selection on the same
// files) timed in turn in every round of one run, on wall-clock time, the
// order changing from round to round, so that whatever else the machine does
// weighs on both alike. The ratio is the median of the rounds' ratios; the
// summary at the end lists every comparison of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct Compared {
    std::string what;
    double realMs, limitMs, ratio;
};

inline std::vector<Compared>& compared() {
    static std::vector<Compared> v;
    return v;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
double timeMs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// `real` and `limit` return false on failure, which ends the benchmark.
// With TOLVERA_BENCH_PROFILE set only the real path runs, for a profiler.
template <class Real, class Limit>
void sideBySide(benchmark::State& state, const std::string& what, Real&& real, Limit&& limit) {
    if (const char* p = std::getenv("TOLVERA_BENCH_PROFILE"); p && *p) {
        for (auto _ : state)
            if (!real()) state.SkipWithError((what + " failed").c_str());
        limit(); // once, for the checks after the comparison
        return;
    }
    std::vector<double> r, l, q;
    bool limitFirst = false;
    for (auto _ : state) {
        bool ok = true;
        double tr = 0, tl = 0;
        if (limitFirst) tl = timeMs([&] { ok = limit() && ok; });
        tr = timeMs([&] { ok = real() && ok; });
        if (!limitFirst) tl = timeMs([&] { ok = limit() && ok; });
        limitFirst = !limitFirst;
        if (!ok) {
            state.SkipWithError((what + " failed").c_str());
            return;
        }
        r.push_back(tr);
        l.push_back(tl);
        q.push_back(tr / tl);
    }
    Compared c{what, median(r), median(l), median(q)};
    state.counters["real_ms"] = c.realMs;
    state.counters["limit_ms"] = c.limitMs;
    state.counters["real/limit"] = c.ratio;
    auto& all = compared();
    auto it = std::find_if(all.begin(), all.end(), [&](const Compared& x) { return x.what == what; });
    if (it != all.end()) *it = c; // the last repetition stands
    else all.push_back(c);
}

// A figure of the run that is no comparison (a ratio of two real paths, a peak).
inline void note(const std::string& what, double realMs, double limitMs, double ratio) {
    auto& all = compared();
    auto it = std::find_if(all.begin(), all.end(), [&](const Compared& x) { return x.what == what; });
    Compared c{what, realMs, limitMs, ratio};
    if (it != all.end()) *it = c;
    else all.push_back(c);
}

inline void printSummary() {
    if (compared().empty()) return;
    std::printf("\n%-72s %10s %10s %8s\n", "median of the rounds", "real ms", "limit ms", "ratio");
    for (const auto& c : compared()) std::printf("%-72s %10.3f %10.3f %8.2f\n", c.what.c_str(), c.realMs, c.limitMs, c.ratio);
}

} // namespace bench
