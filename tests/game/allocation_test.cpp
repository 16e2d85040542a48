// SPDX-License-Identifier: MIT
// Nothing is allocated during play: whole games under counting replacements of malloc and
// operator new. What the libraries allocate meanwhile is attributed to them and shown.
#include "game_fixture.h"
#include "media/loop_seam.h"
#include "scripted_player.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
constexpr int max_callers = 4096;
void* callers[max_callers];
void note(void* caller) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const int n = allocations.fetch_add(1);
    if (n < max_callers) callers[n] = caller;
}

} // namespace

extern "C" void* malloc(std::size_t n) {
    note(__builtin_return_address(0));
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    note(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    note(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
    __libc_free(p);
}

void* operator new(std::size_t n) {
    note(__builtin_return_address(0));
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) {
    note(__builtin_return_address(0));
    void* p = __libc_malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}

namespace pyrrhex {
namespace {

// Allocations counted so far, by the file of the code that asked: the test program itself
// (the game is linked into it) or a shared library.
std::map<std::string, int> allocations_by_caller() {
    std::map<std::string, int> by;
    const int n = std::min(allocations.load(), max_callers);
    for (int i = 0; i < n; ++i) {
        Dl_info info{};
        std::string where = "unknown";
        if (dladdr(callers[i], &info) && info.dli_fname) where = info.dli_fname;
        ++by[where];
    }
    return by;
}

std::string self_path() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&allocations_by_caller), &info);
    return info.dli_fname ? info.dli_fname : "";
}

test::VirtualLoopSeam* clock = nullptr;

// Counts across the frames of a whole game, the game's set-up and the name entry included.
// The harness must allocate nothing itself: nothing records the pushes, waits only move the
// clock, and the script has room beforehand.
std::map<std::string, int> count_whole_game(test::VirtualLoopSeam& vp, int mode) {
    vp.script.reserve(1024);
    clock = &vp;
    loop_seam.delay = [](Uint32 ms) { clock->now += ms; };
    loop_seam.pushed = nullptr;
    highscore = 100;
    srand(99);
    allocations = 0;
    counting = true;
    const test::PlayRecord r = test::play_whole_game(vp, mode, 4);
    counting = false;
    EXPECT_EQ(r.result, 0);
    EXPECT_GE(r.best_level[0], 4);
    return allocations_by_caller();
}

class Allocation : public test::GameFixture {};
class AllocationWithSound : public test::GameFixtureWithSound {};

// SDL builds a picture's blit mapping (and its RLE form) when the picture is first blitted
// to the screen; after that, nothing at all is allocated.
TEST_F(Allocation, AWholeGameAllocatesNothingWithSoundOff) {
    for (int mode : {mode_one_player, mode_two_players, mode_vs, mode_one_player}) {
        const auto by = count_whole_game(vp, mode);
        EXPECT_EQ(by.count(self_path()), 0u) << "mode " << mode << ": the game allocated";
        for (const auto& [where, n] : by)
            std::printf("mode %d: %d allocations from %s\n", mode, n, where.c_str());
    }
    const auto again = count_whole_game(vp, mode_two_players);
    EXPECT_TRUE(again.empty()) << "a game after every picture has been drawn once";
}

TEST_F(AllocationWithSound, WithSoundOnlyTheLibrariesAllocate) {
    const auto by = count_whole_game(vp, mode_one_player);
    EXPECT_EQ(by.count(self_path()), 0u) << "the game itself allocated during play";
    for (const auto& [where, n] : by)
        std::printf("with sound: %d allocations from %s\n", n, where.c_str());
}

} // namespace
} // namespace pyrrhex
