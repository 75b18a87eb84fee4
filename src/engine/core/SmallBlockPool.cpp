#include "engine/core/SmallBlockPool.h"

#include <array>
#include <new>

namespace engine::small_block_pool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLING = false;
#else
constexpr bool POOLING = true;
#endif

constexpr std::size_t GRAIN = 64;
constexpr std::size_t CLASSES = 16;

struct FreeBlock {
    FreeBlock* next;
};

// The free blocks of each size class; they stay reachable for as long as the program runs.
std::array<FreeBlock*, CLASSES>& FreeLists() {
    static std::array<FreeBlock*, CLASSES> lists{};
    return lists;
}

// 1 for up to 64 bytes, ..., CLASSES for up to 1 KiB; 0 for what is not pooled.
std::size_t ClassOf(std::size_t size) {
    const std::size_t cls = (size + GRAIN - 1) / GRAIN;
    return POOLING && size > 0 && cls <= CLASSES ? cls : 0;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls == 0) {
        return ::operator new(size);
    }
    FreeBlock*& head = FreeLists()[cls - 1];
    if (head != nullptr) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    return ::operator new(cls* GRAIN);
}

void Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    const std::size_t cls = ClassOf(size);
    if (cls == 0) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    FreeBlock*& head = FreeLists()[cls - 1];
    free->next = head;
    head = free;
}

}  // namespace engine::small_block_pool
