#include "engine/ffi/boundary.h"

#include <exception>
#include <new>

#include "engine/derives/derive_table.h"
#include "engine/frame/abort.h"

namespace vexo {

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
  } catch (const std::bad_alloc&) {
    result.status = Expansion::Status::Internal;
    result.message = "vexo_derive ran out of memory";
  } catch (const std::exception& e) {
    result.status = Expansion::Status::Internal;
    result.message = std::string("vexo_derive internal error: ") + e.what();
  } catch (...) {
    result.status = Expansion::Status::Internal;
    result.message = "vexo_derive internal error";
  }
  // Whatever the generator built is dropped; only the message goes back.
  result.tokens = TokenSeq{};
  return result;
}

}  // namespace vexo
