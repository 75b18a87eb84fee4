#pragma once
// Counts every operator new of the program it is linked into, so that benchmarks and tests
// can show that a frame allocates nothing. Linking AllocationCounter.cpp replaces the global
// operator new and delete.

namespace allocation_counter {

long Allocations();

// The allocations made since `before` (a reading of Allocations()), per one of `frames`.
inline double PerFrame(long before, long long frames) {
    return static_cast<double>(Allocations() - before) / static_cast<double>(frames);
}

}  // namespace allocation_counter
