#pragma once
// Counts every operator new of the program it is linked into, so that benchmarks and tests
// can show that a frame allocates nothing. Linking AllocationCounter.cpp replaces the global
// operator new and delete.

#include <benchmark/benchmark.h>

namespace allocation_counter {

long Allocations();

// The allocations made since `before` (a reading of Allocations()), per timed iteration.
inline benchmark::Counter PerIteration(long before, const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(Allocations() - before) /
                              static_cast<double>(state.iterations()));
}

}  // namespace allocation_counter
