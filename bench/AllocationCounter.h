#pragma once
// Counts every operator new of the program it is linked into, so that benchmarks and tests
// can show that a frame allocates nothing. Linking AllocationCounter.cpp replaces the global
// operator new and delete.

namespace allocation_counter {

long Allocations();

}  // namespace allocation_counter
