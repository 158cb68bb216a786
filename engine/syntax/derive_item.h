// The parsed type definition. It holds index ranges into the TokenSeq it was
// parsed from and copies nothing, so that tokens taken from it keep their
// spans; the TokenSeq must outlive it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/syntax/token.h"

namespace vexo {

// `#` followed by a bracket group: `pound` is the index of `#`, `group` the
// index of the bracket group.
struct Attribute {
  uint32_t pound = 0;
  uint32_t group = 0;
};

enum class FieldsKind : uint8_t { Named, Unnamed, Unit };

struct Field {
  std::vector<Attribute> attrs;
  TokenRange vis;                // empty when the field has no visibility
  std::optional<uint32_t> name;  // index of the name for named fields
  TokenRange ty;                 // the field's type tokens
};

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  std::optional<uint32_t> group;  // index of the brace or parenthesis group
  std::vector<Field> fields;
};

struct Variant {
  std::vector<Attribute> attrs;
  uint32_t name = 0;  // index of the identifier
  Fields fields;
  std::optional<TokenRange> discriminant;  // the expression after `=`
};

enum class BodyKind : uint8_t { Struct, Enum, Union };

enum class GenericKind : uint8_t { Lifetime, Type, Const };

// One parameter of the type's generics. `decl` runs from the parameter's
// name (or `const`) to the end of its bounds or type, leaving out its
// attributes and its default: the parameter as an impl declares it. `name`
// is the lifetime (`'` and its identifier) or the identifier that names it.
struct GenericParam {
  GenericKind kind = GenericKind::Type;
  TokenRange decl;
  TokenRange name;
};

struct DeriveItem {
  std::vector<Attribute> attrs;  // outer attributes, in source order
  TokenRange vis;                // empty when there is no visibility
  BodyKind kind = BodyKind::Struct;
  uint32_t keyword = 0;              // index of `struct`, `enum` or `union`
  uint32_t name = 0;                 // index of the type's identifier
  TokenRange generics;               // `<...>` with its angle brackets, or empty
  std::vector<GenericParam> params;  // the parameters in `generics`, in order
  TokenRange where_clause;           // from `where` to the clause's end, or empty
  Fields fields;                     // struct and union bodies
  std::vector<Variant> variants;     // enum bodies
};

}  // namespace vexo
