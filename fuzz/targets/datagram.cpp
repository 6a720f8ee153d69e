// fuzz/targets/datagram.cpp — datagrams between game machines: the bytes of one received datagram
// through the session's decoding (text encoding, registered message kinds), then the decoded
// event written and read back, which must give the same text.
//
// Each input has a memory cap proportional to its size (kCapBase + kCapPerByte a byte, counted
// as the most bytes held at once while the input runs): a decoding that grows a short datagram
// into a large value is a finding (the input is reported as a crash). The count comes from the
// sanitizers' allocation hooks, so it works in the fuzzing build and under AddressSanitizer; the
// plain regression build has no hooks and checks the rest only.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace {
constexpr long long kCapBase = 256 * 1024;
constexpr long long kCapPerByte = 1024;

std::atomic<bool> counting{false};
std::atomic<long long> held{0}, peak{0};

void onMalloc(const volatile void*, size_t size) {
  if (!counting.load(std::memory_order_relaxed)) return;
  long long now = held.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) + static_cast<long long>(size);
  long long p = peak.load(std::memory_order_relaxed);
  while (now > p && !peak.compare_exchange_weak(p, now, std::memory_order_relaxed)) {
  }
}
void onFree(const volatile void* ptr) {
  if (!counting.load(std::memory_order_relaxed) || !ptr || !__sanitizer_get_allocated_size) return;
  held.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(ptr)), std::memory_order_relaxed);
}
bool hooked = false;

void run(const std::string& text) {
  // Any value the decoder accepts writes again and reads back as the same text, within the same
  // budget (the cost of a value does not depend on how it was written).
  size_t budget = WireReader::budgetFor(text.size());
  if (auto v = WireReader::decode(text)) {
    std::string again = WireWriter::encode(*v);
    auto w = WireReader::decode(again, budget, nullptr);
    if (!w || WireWriter::encode(*w) != again) std::abort();
  }
  // The listener's own path: a session's decoding of the received bytes.
  Session session(nullptr, 1);
  if (auto e = session.getMessage(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    std::string again = e->encode();
    auto back = NetworkEvent::decode(again);
    if (!back || back->encode() != again) std::abort();
    (void)e->toString();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size)
    hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::text(data, size);
  held.store(0);
  peak.store(0);
  counting.store(hooked);
  run(text);
  counting.store(false);
  long long cap = kCapBase + kCapPerByte * static_cast<long long>(size);
  if (peak.load() > cap) {
    std::fprintf(stderr, "datagram of %zu bytes held %lld bytes at once (cap %lld)\n", size, peak.load(), cap);
    std::abort();
  }
  return 0;
}
