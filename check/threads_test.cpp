// The compiler may call an entry from any thread, and calls share nothing.
// Many threads here expand different definitions through the C ABI at once,
// each result compared with the same call made alone beforehand. Under
// ThreadSanitizer (-DVEXO_SANITIZE=thread) this shows that no state is
// shared; in every build, that concurrent calls do not disturb each other.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/derives/derive_table.h"
#include "engine/ffi/vexo_ffi.h"
#include "engine/syntax/lexer.h"
#include "tools/vexo-expand/normalization.h"

namespace {

struct OutputFree {
  void operator()(vexo_output* out) const { vexo_output_free(out); }
};
using Output = std::unique_ptr<vexo_output, OutputFree>;

// One derive on one definition, with the bytes of its result when run alone.
struct Job {
  std::string_view derive;
  std::vector<vexo_token> records;
  std::string text;
  vexo_status status{};
  std::string result;  // records, text and message, back to back

  Output run() const {
    return Output(vexo_expand(derive.data(), derive.size(), records.data(), records.size(), text.data(), text.size()));
  }
};

std::string bytes_of(const vexo_output& out) {
  std::string s;
  if (out.token_count > 0) s.append(reinterpret_cast<const char*>(out.tokens), out.token_count * sizeof(vexo_token));
  if (out.text_len > 0) s.append(out.text, out.text_len);
  if (out.message_len > 0) s.append(out.message, out.message_len);
  return s;
}

// Definitions of every shape the derives meet: enums, newtypes, refusals and
// definitions that do not parse.
constexpr std::string_view kDefinitions[] = {
    "enum Color { Red, Green = 4, Blue }",
    "#[vexo_traits = \"nt\"] pub enum Signed { MinusOne = -1, Big = 1 << 40 }",
    "struct Meters(f64);",
    "#[vexo_traits = \"other::nt\"] pub(crate) struct Wrapped<T: Copy>(pub T) where T: Default;",
    "struct r#Raw(r#u8);",
    "struct Named { value: f64 }",
    "struct Pair(u8, u8);",
    "union U { a: u8 }",
    "struct Broken<T(T);",
    "enum E { A(f64) }",
    "/// Doc with \"quotes\" and \\ backslash\nstruct Doc(i32);",
    "#[vexo_traits = 5] struct BadHelper(u8);",
    "struct Deep(Option<Vec<[(u8, &'static str); 4]>>);",
    "enum Many { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P }",
    "struct Tail(u8); trailing",
    "enum Empty {}",
    // Deeper than what is parsed on the caller's stack: the parse moves to a
    // thread of its own.
    "enum Deeper { A = (((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
    "1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))) }",
};

TEST(ThreadsTest, ConcurrentExpansionsGiveTheirSequentialResults) {
  std::vector<Job> jobs;
  for (std::string_view definition : kDefinitions) {
    vexo::LexResult lexed = vexo::lex(definition);
    ASSERT_TRUE(lexed.ok) << definition << ": " << lexed.error;
    for (const vexo::DeriveRow& row : vexo::derive_table()) {
      Job job{row.name, std::vector<vexo_token>(lexed.tokens.size()), lexed.tokens.text};
      std::memcpy(job.records.data(), static_cast<const void*>(lexed.tokens.tokens.data()),
                  job.records.size() * sizeof(vexo_token));
      const Output alone = job.run();
      ASSERT_NE(alone, nullptr);
      job.status = alone->status;
      job.result = bytes_of(*alone);
      jobs.push_back(std::move(job));
    }
  }

  constexpr unsigned kThreads = 16;
  constexpr unsigned kRounds = 4;
  std::atomic<unsigned> ready{0};
  // Per thread: the first job whose result differed, or -1.
  std::vector<long> mismatch(kThreads, -1);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Start together, so that the calls overlap.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (unsigned round = 0; round < kRounds; ++round) {
        // Each thread walks the jobs from its own offset: at any moment the
        // threads run different derives on different definitions.
        for (size_t k = 0; k < jobs.size(); ++k) {
          const size_t j = (k + t * jobs.size() / kThreads) % jobs.size();
          const Output out = jobs[j].run();
          if (mismatch[t] < 0 &&
              (out == nullptr || out->status != jobs[j].status || bytes_of(*out) != jobs[j].result)) {
            mismatch[t] = static_cast<long>(j);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (unsigned t = 0; t < kThreads; ++t) {
    if (mismatch[t] >= 0) {
      const Job& job = jobs[mismatch[t]];
      ADD_FAILURE() << "thread " << t << ": " << job.derive << " on `"
                    << kDefinitions[mismatch[t] / vexo::derive_table().size()] << "` differs from the call made alone";
    }
  }
}

}  // namespace
