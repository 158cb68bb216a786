#include "engine/ffi/boundary.h"

#include <exception>
#include <new>

#include "engine/derives/derive_table.h"
#include "engine/frame/abort.h"
#include "engine/syntax/parser.h"

namespace vexo {
namespace {

constexpr const char* kInternalError = "vexo_derive internal error";

// Sets a failure without throwing. Inside a catch block the memory that ran
// out may still be missing, so the text is copied under its own guard and
// stays empty when even that fails.
void set_failure(Expansion& result, Expansion::Status status, const char* text) noexcept {
  result.status = status;
  try {
    result.message = text;
  } catch (...) {
    result.message.clear();
  }
}

}  // namespace

Expansion expand(std::string_view derive, const TokenSeq& input) noexcept {
  Expansion result;
  try {
    const DeriveRow* row = find_derive(derive);
    if (row == nullptr) {
      result.status = Expansion::Status::UnknownDerive;
      result.message = "vexo_derive has no derive named `" + std::string(derive) + "`";
      return result;
    }
    result.tokens = row->generator(input);
    return result;
  } catch (Abort& abort) {
    result.status = Expansion::Status::Abort;
    result.message = std::move(abort.message);
    result.span = abort.span;
  } catch (const ParseThreadError& e) {
    // Its own words and the system's: a thread or address-space limit, not
    // memory that ran out.
    set_failure(result, Expansion::Status::Internal, e.what());
  } catch (const std::bad_alloc&) {
    set_failure(result, Expansion::Status::Internal, kOutOfMemory);
  } catch (const std::exception& e) {
    set_failure(result, Expansion::Status::Internal, kInternalError);
    try {
      // Appending has no effect when it throws.
      result.message.append(": ").append(e.what());
    } catch (...) {
    }
  } catch (...) {
    set_failure(result, Expansion::Status::Internal, kInternalError);
  }
  // Whatever the generator built is dropped; only the message goes back.
  result.tokens = TokenSeq{};
  return result;
}

}  // namespace vexo
