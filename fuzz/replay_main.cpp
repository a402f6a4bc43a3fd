// Runs a fuzz target over every file of its seed corpus, so the normal test suite
// proves that none of the saved inputs crashes the reader or makes it allocate far more
// than the input warrants: the replay runs with its address space capped, so an input
// that over-allocates fails the test instead of passing slowly on a large machine.

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QBX_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QBX_REPLAY_ASAN 1
#endif
#endif

// The program itself takes well under 100 MB of address space; the readers' budgets keep
// any corpus input far below the rest.
constexpr rlim_t kAddressSpaceLimit = rlim_t(512) * 1024 * 1024;

void limitAddressSpace() {
#ifndef QBX_REPLAY_ASAN // AddressSanitizer reserves terabytes of shadow memory up front
#if defined(__GLIBC__)
    // glibc reserves 64 MB of address space for each thread's own allocation arena. Under the cap,
    // worker threads (Qt's image scaler starts one per core) could then fail to allocate, and the
    // scaler waits forever for work that never ran: the threads share the main arena instead.
    mallopt(M_ARENA_MAX, 1);
#endif
    rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::perror("setrlimit");
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    limitAddressSpace();
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
