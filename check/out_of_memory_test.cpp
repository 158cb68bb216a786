// Every allocation of an expansion may fail. This file replaces the global
// operator new with one that can be told to fail from the Nth allocation of
// the calling thread on (once, or for good), and runs the C ABI with the
// failure at every allocation in turn. Each call must come back with the
// out-of-memory status and its fixed message, or with the very output of an
// undisturbed call: no exception may leave the boundary, and a catch block
// that allocated would itself throw and end the process. LeakSanitizer, in
// the sanitizer builds, sees that nothing built before the failure is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffi/boundary.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace {

// Allocations left before one fails, or -1 for none. After the failure the
// count goes back to -1 (once) or stays at 0 (for good).
thread_local long allocations_left = -1;
thread_local bool fail_for_good = false;
thread_local long failures = 0;

void* allocate(std::size_t size) {
  if (allocations_left == 0) {
    ++failures;
    if (!fail_for_good) allocations_left = -1;
    throw std::bad_alloc();
  }
  if (allocations_left > 0) --allocations_left;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct OutputFree {
  void operator()(vexo_output* out) const { vexo_output_free(out); }
};
using Output = std::unique_ptr<vexo_output, OutputFree>;

struct Call {
  std::string derive;
  std::vector<vexo_token> records;
  std::string text;

  Output run() const {
    return Output(vexo_expand(derive.data(), derive.size(), records.data(), records.size(), text.data(), text.size()));
  }
};

Call call_for(std::string derive, std::string_view source) {
  vexo::LexResult lexed = vexo::lex(source);
  EXPECT_TRUE(lexed.ok) << source << ": " << lexed.error;
  Call c{std::move(derive), std::vector<vexo_token>(lexed.tokens.size()), lexed.tokens.text};
  std::memcpy(c.records.data(), static_cast<const void*>(lexed.tokens.tokens.data()),
              c.records.size() * sizeof(vexo_token));
  return c;
}

std::string_view message_of(const vexo_output& out) { return {out.message, out.message_len}; }

bool same(const vexo_output& x, const vexo_output& y) {
  return x.status == y.status && x.token_count == y.token_count && x.text_len == y.text_len &&
         message_of(x) == message_of(y) &&
         (x.token_count == 0 || std::memcmp(x.tokens, y.tokens, x.token_count * sizeof(vexo_token)) == 0) &&
         (x.text_len == 0 || std::memcmp(x.text, y.text, x.text_len) == 0);
}

TEST(OutOfMemoryTest, EveryAllocationFailureBecomesAStatus) {
  struct Case {
    const char* name;
    Call call;
  };
  const Case cases[] = {
      {"enum form", call_for("FromPrimitive", "#[vexo_traits = \"nt\"] enum E { A = 1, B, C = 1 << 4 }")},
      {"newtype form", call_for("Float", "/// doc\nstruct Meters<T: Copy>(pub Vec<T>) where T: Default;")},
      {"compile errors", call_for("Zero", "struct S<T>(T) extra")},
      {"abort", call_for("VexoOps", "struct Pair(u8, u8);")},
      {"malformed buffer", Call{"Zero", {vexo_token{9, 0, 0, 0, 0, 0}}, ""}},
  };
  for (const Case& c : cases) {
    const Output reference = c.call.run();
    ASSERT_NE(reference, nullptr) << c.name;
    for (bool for_good : {false, true}) {
      long n = 0;
      for (;; ++n) {
        failures = 0;
        fail_for_good = for_good;
        allocations_left = n;
        const Output out = c.call.run();
        allocations_left = -1;
        const std::string context = std::string(c.name) + (for_good ? ", every allocation failing" : "") +
                                    " from allocation " + std::to_string(n);
        ASSERT_NE(out, nullptr) << context;
        if (failures == 0) {
          // The call made fewer than n allocations: it ran undisturbed.
          EXPECT_TRUE(same(*out, *reference)) << context;
          break;
        }
        if (out->status == VEXO_INTERNAL) {
          EXPECT_EQ(message_of(*out), vexo::kOutOfMemory) << context;
          EXPECT_EQ(out->token_count, 0u) << context;
        } else {
          // A failure that the engine recovered from must not change the result.
          EXPECT_TRUE(same(*out, *reference)) << context << ": status " << out->status << " " << message_of(*out);
        }
      }
      EXPECT_GT(n, 0) << c.name << ": the call was expected to allocate";
    }
  }
}

}  // namespace
