// Items inside blocks (and inside the modules, traits, impls and extern
// blocks among them): functions, constants, statics, type aliases, modules,
// traits, impls, use declarations, extern crates and blocks, macro
// definitions and calls, and nested type definitions.
#include "engine/syntax/parse/context.h"

namespace vexo::parse {

// Whether the statement at the cursor is an item rather than an expression.
bool Parser::is_item_start(ItemCtx ctx) const {
  // The cursor does not move here; the answer comes from peeking at up to two tokens past the
  // keyword. The first group begins an item whatever follows, while the words below also begin
  // expressions or serve as plain names, so the next token decides.
  switch (kw()) {
    case Kw::Pub:
    case Kw::Fn:
    case Kw::Use:
    case Kw::Mod:
    case Kw::Struct:
    case Kw::Enum:
    case Kw::Trait:
    case Kw::Impl:
    case Kw::Type:
    case Kw::Extern:
      return true;
    // `static || 1` and `static move || 1` are closures and stay expressions. Anything else after
    // `static` counts as an item, so a statement starting `static async || 0` goes to
    // parse_static.
    case Kw::Static:
      return !cur_.is_punct('|', 1) && !is_kw(Kw::Move, 1);
    case Kw::Const:
      return is_fn_qualifier(1) || is_kw(Kw::Fn, 1) || is_kw(Kw::Underscore, 1) || is_kw(Kw::Trait, 1) ||
             is_kw(Kw::Impl, 1) || (is_name(1) && !is_kw(Kw::Async, 1));
    case Kw::Unsafe: {
      Kw n = kw(1);
      return n == Kw::Fn || n == Kw::Impl || n == Kw::Trait || n == Kw::Extern || n == Kw::Auto || n == Kw::Mod;
    }
    // `async {` and `async move` begin expressions. `async gen` needs a second token: `async gen
    // {` and `async gen move` are blocks, `async gen fn` is an item.
    case Kw::Async:
      return is_kw(Kw::Fn, 1) || is_kw(Kw::Unsafe, 1) || is_kw(Kw::Extern, 1) || is_kw(Kw::Safe, 1) ||
             (is_kw(Kw::Gen, 1) && !cur_.is_group(Delimiter::Brace, 2) && !is_kw(Kw::Move, 2));
    case Kw::Gen:
      return is_kw(Kw::Fn, 1) || is_kw(Kw::Unsafe, 1);
    case Kw::Safe:
      return ctx == ItemCtx::Extern && (is_kw(Kw::Fn, 1) || is_kw(Kw::Static, 1));
    case Kw::Union:
      return is_name(1);
    case Kw::Auto:
      return is_kw(Kw::Trait, 1);
    case Kw::MacroRules:
      return cur_.is_single('!', 1) && is_name(2);
    case Kw::Macro:
      return is_name(1);
    case Kw::Default:
      return (ctx == ItemCtx::Impl || ctx == ItemCtx::Trait || ctx == ItemCtx::Mod) &&
             (is_fn_qualifier(1) || is_kw(Kw::Fn, 1) || is_kw(Kw::Type, 1) || is_kw(Kw::Impl, 1));
    default:
      return false;
  }
}

bool Parser::is_fn_qualifier(unsigned k) const {
  // `gen` is also an ordinary identifier, so it counts as a qualifier when `fn` or `unsafe`
  // follows it and not otherwise.
  Kw w = kw(k);
  return w == Kw::Const || w == Kw::Async || w == Kw::Unsafe || w == Kw::Safe || w == Kw::Extern ||
         (w == Kw::Gen && (is_kw(Kw::Fn, k + 1) || is_kw(Kw::Unsafe, k + 1)));
}

// One item after its outer attributes.
bool Parser::parse_item(ItemCtx ctx) {
  Deeper d(*this);
  if (!d.ok()) return false;
  if (!parse_vis(false)) return false;
  // Passing ItemCtx::Impl asks just whether the token after `default` can continue an item, since
  // that check would refuse other contexts such as Extern. A `default` followed by something else
  // is kept, for example as the path of a macro call `default!()`.
  if (is_kw(Kw::Default) && is_item_start(ItemCtx::Impl) && ctx != ItemCtx::Block) cur_.bump();
  switch (kw()) {
    case Kw::Use:
      cur_.bump();
      return parse_use_tree() && expect_punct(';');
    case Kw::Struct:
    case Kw::Enum:
    case Kw::Union: {
      // Without a name after it, `union` may be the path of a macro call, which is read at the end
      // of this method. Otherwise parse_adt fills a DeriveItem that is then thrown away: a nested
      // definition is checked for syntax but not recorded.
      if (kw() == Kw::Union && !is_name(1)) break;
      DeriveItem nested;
      return parse_adt(nested);
    }
    case Kw::Type:
      cur_.bump();
      if (!expect_name()) return false;
      if (cur_.is_punct('<') && !parse_generic_params()) return false;
      if (cur_.is_single(':')) {
        cur_.bump();
        if (!parse_bounds(true)) return false;
      }
      if (!parse_opt_where_clause()) return false;
      if (cur_.is_single('=')) {
        cur_.bump();
        if (!parse_type(true) || !parse_opt_where_clause()) return false;
      }
      return expect_punct(';');
    case Kw::Mod:
      cur_.bump();
      return parse_mod_rest();
    case Kw::MacroRules:
      if (!cur_.is_single('!', 1)) break;
      cur_.bump(2);
      if (!expect_name()) return false;
      return parse_macro_body_and_semi();
    case Kw::Macro:
      cur_.bump();
      if (!expect_name()) return false;
      // One bump passes a whole group, so the optional parameters and the body are skipped without
      // reading their tokens.
      if (cur_.is_group(Delimiter::Parenthesis)) cur_.bump();
      if (!cur_.is_group(Delimiter::Brace)) return expected(Alt::open(Delimiter::Brace));
      cur_.bump();
      return true;
    case Kw::Static:
      return parse_static();
    case Kw::Const:
      if (!is_fn_qualifier(1) && !is_kw(Kw::Fn, 1) && !is_kw(Kw::Trait, 1) && !is_kw(Kw::Impl, 1)) {
        return parse_const_item();
      }
      break;
    case Kw::Extern:
      if (is_kw(Kw::Crate, 1)) {
        cur_.bump(2);
        if (!is_name() && !is_kw(Kw::SelfValue)) return expected(Construct::Identifier);
        cur_.bump();
        if (is_kw(Kw::As)) {
          cur_.bump();
          if (!expect_name_or_underscore()) return false;
        }
        return expect_punct(';');
      }
      break;
    default:
      break;
  }
  // What remains begins with qualifiers, each at most once and in this
  // order: `const`, `async`, `gen`, `unsafe` or `safe`, `auto`, `extern`.
  int last_rank = -1;
  // For `const async unsafe extern "C" fn` the ranks run 0, 1, 3, 5 and pass. For `const const fn`
  // the second rank 0 is not above last_rank 0, so the error falls on the second `const`.
  while (true) {
    int rank = -1;
    switch (kw()) {
      case Kw::Const:
        rank = 0;
        break;
      case Kw::Async:
        rank = 1;
        break;
      case Kw::Gen:
        rank = is_fn_qualifier(0) ? 2 : -1;
        break;
      case Kw::Unsafe:
      case Kw::Safe:
        rank = 3;
        break;
      case Kw::Auto:
        rank = 4;
        break;
      case Kw::Extern:
        rank = 5;
        break;
      default:
        break;
    }
    if (rank < 0) break;
    if (rank <= last_rank) return expected(Alt::keyword(Kw::Fn));
    last_rank = rank;
    cur_.bump();
    // `extern` may be followed by an ABI string. A brace group after that makes it an extern
    // block, which ends the item here, also after `unsafe`.
    if (rank == 5) {
      if (is_str_literal()) cur_.bump();
      if (cur_.is_group(Delimiter::Brace)) return parse_item_list(ItemCtx::Extern);
    }
  }
  switch (kw()) {
    case Kw::Fn:
      return parse_fn(ctx);
    case Kw::Trait:
      return parse_trait();
    case Kw::Impl:
      return parse_impl();
    case Kw::Static:
      return parse_static();
    case Kw::Mod:
      cur_.bump();
      return parse_mod_rest();
    default:
      break;
  }
  // A macro call counts as an item in lists but not in a block, where is_item_start does not
  // report it. For `mod m { x }` the path `x` is read and the missing `!` is reported.
  if (ctx != ItemCtx::Block && is_path_start() && !cur_.is_punct('<')) {
    if (!parse_path(PathStyle::Mod)) return false;
    if (!cur_.is_single('!') || !is_delimited(1)) return expected(Alt::punct('!'));
    cur_.bump();
    return parse_macro_body_and_semi();
  }
  return expected(Construct::Item);
}

bool Parser::parse_macro_body_and_semi() {
  Lookahead body(*this);
  if (!body.group(Delimiter::Parenthesis) && !body.group(Delimiter::Bracket) && !body.group(Delimiter::Brace)) {
    return body.error_one_of();
  }
  // The delimiter has to be noted before the bump, which moves past the group. `m! { .. }` ends at
  // its brace, while `m!(..)` and `m![..]` need a `;`.
  const bool braced = cur_.is_group(Delimiter::Brace);
  cur_.bump();
  return braced || expect_punct(';');
}

bool Parser::parse_mod_rest() {
  if (!expect_name()) return false;
  Lookahead body(*this);
  if (body.punct(';')) {
    cur_.bump();
    return true;
  }
  if (!body.group(Delimiter::Brace)) return body.error();
  return parse_item_list(ItemCtx::Mod);
}

// A brace group of items with inner attributes first.
bool Parser::parse_item_list(ItemCtx ctx) {
  // Traits and impls arrive here without having checked for the brace, so this reports a missing
  // body. within() reads inside the group, so at_end() means the end of the list, and an attribute
  // with no item after it is refused by parse_item.
  if (!cur_.is_group(Delimiter::Brace)) return expected(Alt::open(Delimiter::Brace));
  return within([&] {
    if (!parse_inner_attrs()) return false;
    while (!cur_.at_end()) {
      if (!parse_outer_attrs(nullptr)) return false;
      if (!parse_item(ctx)) return false;
    }
    return true;
  });
}

bool Parser::parse_static() {
  cur_.bump();  // `static`
  if (is_kw(Kw::Mut)) cur_.bump();
  if (!expect_name() || !expect_punct(':') || !parse_type(true)) return false;
  if (cur_.is_single('=')) {
    cur_.bump();
    if (!parse_expr()) return false;
  }
  return expect_punct(';');
}

bool Parser::parse_const_item() {
  cur_.bump();  // `const`
  if (!expect_name_or_underscore()) return false;
  if (cur_.is_punct('<') && !parse_generic_params()) return false;
  if (!expect_punct(':') || !parse_type(true)) return false;
  if (cur_.is_single('=')) {
    cur_.bump();
    if (!parse_expr()) return false;
  }
  return parse_opt_where_clause() && expect_punct(';');
}

bool Parser::parse_fn(ItemCtx ctx) {
  cur_.bump();  // `fn`
  if (!expect_name()) return false;
  if (cur_.is_punct('<') && !parse_generic_params()) return false;
  if (!cur_.is_group(Delimiter::Parenthesis)) return expected(Alt::open(Delimiter::Parenthesis));
  // Anonymous parameters, which the 2018 edition removed.
  const bool optional_names = ctx == ItemCtx::Trait && !from_2018();
  bool ok = within([&] { return comma_list([&] { return parse_fn_param(optional_names); }); });
  if (!ok) return false;
  if (cur_.is_op("->")) {
    cur_.bump(2);
    if (!parse_type(true)) return false;
  }
  if (!parse_opt_where_clause()) return false;
  Lookahead body(*this);
  if (body.punct(';')) {
    cur_.bump();
    return true;
  }
  if (!body.group(Delimiter::Brace)) return body.error();
  return parse_block();
}

bool Parser::parse_trait() {
  cur_.bump();  // `trait`
  if (!expect_name()) return false;
  if (cur_.is_punct('<') && !parse_generic_params()) return false;
  if (cur_.is_single('=')) {
    // A trait alias.
    cur_.bump();
    return parse_bounds(true) && parse_opt_where_clause() && expect_punct(';');
  }
  if (cur_.is_single(':')) {
    cur_.bump();
    if (!parse_bounds(true)) return false;
  }
  return parse_opt_where_clause() && parse_item_list(ItemCtx::Trait);
}

bool Parser::parse_impl() {
  cur_.bump();  // `impl`
  if (cur_.is_punct('<') && impl_has_generics()) {
    if (!parse_generic_params()) return false;
  }
  if (is_kw(Kw::Const)) cur_.bump();
  // A `!` right before a group is left in place for parse_type, since then it is the type itself
  // and not the mark of a negative impl like `impl !Send for S`.
  if (cur_.is_single('!') && !is_delimited(1)) cur_.bump();
  if (from_2018() && is_kw(Kw::Async)) return fail_here(kAsyncImpl);
  if (!parse_type(true)) return false;
  // Which role the first type plays is known only now: it is the trait if `for` follows and the
  // implementing type otherwise. The `async` check above covers that first position alone, so
  // `impl Tr for async Fn() {}` passes from 2018 on.
  if (is_kw(Kw::For)) {
    cur_.bump();
    if (!parse_type(true)) return false;
  }
  return parse_opt_where_clause() && parse_item_list(ItemCtx::Impl);
}

// `impl<` opens generic parameters unless it begins a qualified path type.
bool Parser::impl_has_generics() const {
  // In `impl<T> S`, `>` follows the name and the answer is yes; in `impl <T as X>::Y {}`, `as`
  // follows it and the `<` is left for parse_type.
  if (cur_.is_punct('>', 1) || cur_.is_punct('#', 1) || cur_.is_lifetime(1)) return true;
  if (is_kw(Kw::Const, 1) && is_name(2)) return true;
  if (!is_name(1)) return false;
  return cur_.is_punct('>', 2) || cur_.is_punct(',', 2) || cur_.is_single(':', 2) || cur_.is_single('=', 2);
}

bool Parser::parse_use_tree() {
  Deeper d(*this);
  if (!d.ok()) return false;
  if (cur_.is_op("::") && (cur_.is_punct('*', 2) || cur_.is_group(Delimiter::Brace, 2))) cur_.bump(2);
  if (cur_.is_punct('*')) {
    cur_.bump();
    return true;
  }
  if (cur_.is_group(Delimiter::Brace)) return parse_use_group();
  if (cur_.is_op("::")) cur_.bump(2);
  while (true) {
    if (!is_path_segment()) return expected(Construct::Identifier);
    cur_.bump();
    if (!cur_.is_op("::")) break;
    cur_.bump(2);
    // A glob or a group ends the tree, so `as` is accepted after a plain path and not after `a::*`
    // or `a::{b}`.
    if (cur_.is_punct('*')) {
      cur_.bump();
      return true;
    }
    if (cur_.is_group(Delimiter::Brace)) return parse_use_group();
  }
  if (is_kw(Kw::As)) {
    cur_.bump();
    return expect_name_or_underscore();
  }
  return true;
}

bool Parser::parse_use_group() {
  return within([&] { return comma_list([&] { return parse_use_tree(); }); });
}

}  // namespace vexo::parse
