// The parser's entry: a parse on the caller's stack, and one on a thread
// with a stack of its own for an input that nests deeper than that allows.
// The grammar is in engine/syntax/parse/, one file per area.
#include "engine/syntax/parser.h"

#include <cerrno>
#include <climits>
#include <exception>
#include <system_error>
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

[[noreturn]] void thread_refused(int error) {
  throw ParseThreadError(error, std::string(kParseThreadFailed) + ": " + std::generic_category().message(error));
}

// Runs `parse` on a new thread with a stack of `stack_bytes` and waits for
// it. Whatever it throws is thrown again here; a thread that cannot be had
// throws ParseThreadError with the system's error.
template <class F>
ParseResult on_parse_stack(F& parse, size_t stack_bytes) {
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
  if (stack_bytes > UINT_MAX) thread_refused(EINVAL);
  const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), run_task<Task>, &task,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) thread_refused(errno);
  WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
  pthread_attr_t attr;
  int error = pthread_attr_init(&attr);
  if (error != 0) thread_refused(error);
  pthread_t thread;
  error = pthread_attr_setstacksize(&attr, stack_bytes);
  if (error == 0) error = pthread_create(&thread, &attr, run_task<Task>, &task);
  pthread_attr_destroy(&attr);
  if (error != 0) thread_refused(error);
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

namespace {

ParseResult parse_with_stack(const TokenSeq& input, TokenRange range, Edition edition, size_t stack_bytes) {
  ParseResult shallow = parse_derive_item_on_this_stack(input, range, kInPlaceParseDepth, edition);
  if (!shallow.too_deep) return shallow;
  const auto deep = [&] { return parse_derive_item_on_this_stack(input, range, kMaxParseDepth, edition); };
  return on_parse_stack(deep, stack_bytes);
}

}  // namespace

ParseResult parse_derive_item(const TokenSeq& input, TokenRange range, size_t stack_bytes) {
  return parse_with_stack(input, range, Edition::Any, stack_bytes);
}

ParseResult parse_derive_item(const TokenSeq& input, TokenRange range, Edition edition) {
  return parse_with_stack(input, range, edition, kParseStackBytes);
}

}  // namespace vexo
