#pragma once
// Small blocks kept for reuse, by size in steps of 64 bytes up to 1 KiB: what starts and ends
// all through play (a routine's frames and records) stops asking the heap once the game is
// warm. Main thread only. A larger block comes from the heap as usual; a sanitizer build does
// not pool at all, so that it still sees every use after free.

#include <cstddef>

namespace engine::small_block_pool {

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* block, std::size_t size) noexcept;

}  // namespace engine::small_block_pool
