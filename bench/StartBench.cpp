// What one start of the program costs when it does nothing else: `slidearena --version`, run
// as a child process, as the balance simulator and the tests run the game. Almost all of it is
// the loader mapping and binding the libraries the program needs before its first line, so
// this is the figure that shows a library linked where it could be opened on first use.
// `cpu_per_start` is the child's processor time (user and system), in seconds.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "support/Program.h"

namespace {

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Processor time of every child that has ended and been waited for.
double ChildrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void BM_ProgramStart(benchmark::State& state) {
    double spent = 0.0;
    for (auto _ : state) {
        const double before = ChildrenSeconds();
        if (testing_support::RunProgram(SA_PROGRAM, {"--version"}, "/dev/null", "/dev/null") != 0) {
            state.SkipWithError("the program did not start and end");
            break;
        }
        spent += ChildrenSeconds() - before;
    }
    state.counters["cpu_per_start"] = benchmark::Counter(spent, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgramStart)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
