// Type definitions: the one a derive is given, and those nested in blocks.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// Reads attributes, visibility and the definition in turn, stopping at the first failure, and
// requires that nothing follows. The result holds either the item or the error with its too-deep
// flag, so a partly filled item never leaves this method.
ParseResult Parser::run() {
  ParseResult result;
  DeriveItem item;
  bool ok = parse_outer_attrs(&item.attrs);
  if (ok) {
    uint32_t start = cur_.pos();
    ok = parse_vis(false);
    item.vis = component(start);
  }
  ok = ok && parse_adt(item);
  if (ok && !cur_.at_end()) ok = fail(seq_[cur_.index()].span, kUnexpectedToken);
  if (ok) {
    result.item = std::move(item);
  } else {
    result.error = std::move(error_);
    result.too_deep = too_deep_;
  }
  return result;
}

// From the keyword to the end of the body.
bool Parser::parse_adt(DeriveItem& item) {
  Lookahead keyword(*this);
  if (keyword.keyword(Kw::Struct)) {
    item.kind = BodyKind::Struct;
  } else if (keyword.keyword(Kw::Enum)) {
    item.kind = BodyKind::Enum;
  } else if (keyword.keyword(Kw::Union) && is_name(1)) {
    item.kind = BodyKind::Union;
  } else {
    return keyword.error_one_of();
  }
  item.keyword = cur_.index();
  cur_.bump();
  if (!is_name()) return expected(Construct::Identifier);
  item.name = cur_.index();
  cur_.bump();
  // Generics, a where-clause, then the body: named fields or variants, a
  // tuple struct's fields (before its where-clause) or a unit struct's `;`.
  // Only a struct's message names `<`.
  const bool is_struct = item.kind == BodyKind::Struct;
  Lookahead next(*this);
  // The Lookahead remembers what it was asked about and lists it in the error. Testing `<` through
  // cur_ keeps it out of that list, so `union U;` reports `where` or `{`. Once generics are read,
  // clear() drops the stale entries and `struct S<T> = 1;` no longer names `<`.
  if (is_struct ? next.punct('<') : cur_.is_punct('<')) {
    uint32_t start = cur_.pos();
    if (!parse_generic_params(&item.params)) return false;
    item.generics = component(start);
    next.clear();
  }
  const bool where = next.keyword(Kw::Where);
  if (where) {
    if (!parse_where_clause(item.where_clause)) return false;
    next.clear();
  }
  if (next.group(Delimiter::Brace)) {
    if (item.kind == BodyKind::Enum) return parse_variants(item.variants);
    return parse_fields(item.fields, FieldsKind::Named);
  }
  // After a leading where-clause a parenthesis is not even asked about, so `struct S<T> where T:
  // Copy = 1;` reports `{` or `;`.
  if (is_struct && !where && next.group(Delimiter::Parenthesis)) {
    if (!parse_fields(item.fields, FieldsKind::Unnamed)) return false;
    if (is_kw(Kw::Where) && !parse_where_clause(item.where_clause)) return false;
    return expect_punct(';');
  }
  if (is_struct && next.punct(';')) {
    cur_.bump();
    item.fields.kind = FieldsKind::Unit;
    return true;
  }
  return next.error_one_of();
}

// A brace group of named fields or a parenthesis group of unnamed ones.
bool Parser::parse_fields(Fields& fields, FieldsKind kind) {
  fields.kind = kind;
  // The index must be taken before within() moves the cursor into the group.
  fields.group = cur_.index();
  const bool named = kind == FieldsKind::Named;
  return within([&] {
    return comma_list([&] {
      Field field;
      if (!parse_outer_attrs(&field.attrs)) return false;
      uint32_t start = cur_.pos();
      if (!parse_vis(!named)) return false;
      field.vis = component(start);
      // The modifier is consumed but not stored. Before `:` it is left in place, so the identifier
      // check reports it.
      if (named && is_kw(Kw::Unsafe) && !cur_.is_single(':', 1)) cur_.bump();  // an unsafe field
      if (named) {
        if (!is_name()) return expected(Construct::Identifier);
        field.name = cur_.index();
        cur_.bump();
        if (!expect_punct(':')) return false;
      }
      start = cur_.pos();
      if (!parse_type(true)) return false;
      // Taken before the default value is read, so `y: u8 = 3` records `u8` as the type.
      field.ty = component(start);
      if (cur_.is_single('=')) {
        // A default field value.
        cur_.bump();
        if (!parse_expr()) return false;
      }
      fields.fields.push_back(std::move(field));
      return true;
    });
  });
}

bool Parser::parse_variants(std::vector<Variant>& variants) {
  return within([&] {
    return comma_list([&] {
      Variant variant;
      // A variant's visibility is accepted and dropped.
      if (!parse_outer_attrs(&variant.attrs) || !parse_vis(false)) return false;
      if (!is_name()) return expected(Construct::Identifier);
      variant.name = cur_.index();
      cur_.bump();
      if (cur_.is_group(Delimiter::Brace)) {
        if (!parse_fields(variant.fields, FieldsKind::Named)) return false;
      } else if (cur_.is_group(Delimiter::Parenthesis)) {
        if (!parse_fields(variant.fields, FieldsKind::Unnamed)) return false;
      }
      if (cur_.is_single('=')) {
        cur_.bump();
        // The range starts past the `=`, so `A = 1 << 2` records `1 << 2`. The fields come first,
        // as in `E(u8) = 2`.
        uint32_t start = cur_.pos();
        if (!parse_expr()) return false;
        variant.discriminant = component(start);
      }
      variants.push_back(std::move(variant));
      return true;
    });
  });
}

}  // namespace vexo::parse
