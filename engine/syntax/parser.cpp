// The parser's entry: a parse on the caller's stack, and one on a thread
// with a stack of its own for an input that nests deeper than that allows.
// The grammar is in engine/syntax/parse/, one file per area.
#include "engine/syntax/parser.h"

#include <exception>
#include <new>
#include <utility>

#include "engine/syntax/parse/context.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vexo {
namespace {

// The entry of the thread that runs a Task.
#if defined(_WIN32)
template <class Task>
unsigned __stdcall run_task(void* task) {
  static_cast<Task*>(task)->run();
  return 0;
}
#else
template <class Task>
void* run_task(void* task) {
  static_cast<Task*>(task)->run();
  return nullptr;
}
#endif

// Runs `parse` on a new thread with a stack of kParseStackBytes and waits for
// it. Whatever it throws is thrown again here; a thread that cannot be had is
// an allocation failure.
template <class F>
ParseResult on_parse_stack(F& parse) {
  struct Task {
    F& parse;
    ParseResult result;
    std::exception_ptr thrown;
    void run() noexcept {
      try {
        result = parse();
      } catch (...) {
        thrown = std::current_exception();
      }
    }
  } task{parse, {}, nullptr};
#if defined(_WIN32)
  const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(kParseStackBytes), run_task<Task>, &task,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) throw std::bad_alloc();
  WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) throw std::bad_alloc();
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, kParseStackBytes) == 0 &&
                       pthread_create(&thread, &attr, run_task<Task>, &task) == 0;
  pthread_attr_destroy(&attr);
  if (!started) throw std::bad_alloc();
  pthread_join(thread, nullptr);
#endif
  if (task.thrown) std::rethrow_exception(task.thrown);
  return std::move(task.result);
}

}  // namespace

ParseResult parse_derive_item_on_this_stack(const TokenSeq& input, TokenRange range, unsigned max_depth,
                                            Edition edition) {
  return parse::Parser(input, range, max_depth, edition).run();
}

ParseResult parse_derive_item(const TokenSeq& input, TokenRange range, Edition edition) {
  ParseResult shallow = parse_derive_item_on_this_stack(input, range, kInPlaceParseDepth, edition);
  if (!shallow.too_deep) return shallow;
  const auto deep = [&] { return parse_derive_item_on_this_stack(input, range, kMaxParseDepth, edition); };
  return on_parse_stack(deep);
}

}  // namespace vexo
