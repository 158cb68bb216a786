#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/syntax/lexer.h"

namespace vexo {
namespace {

// The tokens of `range` as text, one space between tokens; invisible groups
// show as `⟦ ... ⟧`.
std::string print(const TokenSeq& seq, TokenRange range) {
  std::string out;
  std::vector<std::pair<uint32_t, const char*>> open;  // (end, closer)
  auto add = [&](const std::string& s) {
    if (!out.empty()) out += ' ';
    out += s;
  };
  for (uint32_t i = range.begin; i < range.end; ++i) {
    while (!open.empty() && open.back().first == i) {
      add(open.back().second);
      open.pop_back();
    }
    const Token& t = seq[i];
    switch (t.kind) {
      case TokenKind::Ident:
        add(printed_ident(seq, i));
        break;
      case TokenKind::Punct:
        add(std::string(1, t.punct()));
        break;
      case TokenKind::Literal:
        add(std::string(seq.text_of(t)));
        break;
      case TokenKind::Group: {
        static const char* const kOpen[] = {"(", "{", "[", "⟦"};
        static const char* const kClose[] = {")", "}", "]", "⟧"};
        add(kOpen[t.sub]);
        open.emplace_back(t.group_end(), kClose[t.sub]);
        break;
      }
    }
  }
  while (!open.empty()) {
    add(open.back().second);
    open.pop_back();
  }
  return out;
}

// The printed tokens of `source`, to compare a range with.
std::string tokens_of(const std::string& source) {
  LexResult r = lex(source);
  EXPECT_TRUE(r.ok) << source << ": " << r.error;
  return print(r.tokens, r.tokens.all());
}

struct Parsed {
  LexResult lexed;
  ParseResult result;

  const TokenSeq& seq() const { return lexed.tokens; }
  std::string text(TokenRange r) const { return print(lexed.tokens, r); }
  std::string text(uint32_t index) const { return print(lexed.tokens, TokenRange{index, lexed.tokens.next(index)}); }
  // "line:column message" of the first error entry.
  std::string error() const {
    if (result.error.entries.empty()) return "(no error)";
    const ErrorEntry& e = result.error.entries.front();
    if (e.start.is_call_site()) return "call_site " + e.message;
    const LineCol lc = lexed.spans[e.start.id];
    return std::to_string(lc.line) + ":" + std::to_string(lc.column) + " " + e.message;
  }
};

Parsed parse(const std::string& source) {
  Parsed p{lex(source), {}};
  EXPECT_TRUE(p.lexed.ok) << source << ": " << p.lexed.error;
  p.result = parse_derive_item(p.lexed.tokens);
  return p;
}

// Every range of a parsed item lies inside the input at one level: walking
// it token by token lands exactly on its end.
bool well_formed(const TokenSeq& seq, TokenRange r) {
  if (r.end > seq.size() || r.begin > r.end) return false;
  uint32_t i = r.begin;
  while (i < r.end) i = seq.next(i);
  return i == r.end;
}

bool well_formed(const TokenSeq& seq, const Fields& fields) {
  for (const Field& f : fields.fields) {
    if (!well_formed(seq, f.vis) || !well_formed(seq, f.ty) || f.ty.empty()) return false;
  }
  return true;
}

bool well_formed(const TokenSeq& seq, const DeriveItem& item) {
  bool ok = well_formed(seq, item.vis) && well_formed(seq, item.generics) && well_formed(seq, item.where_clause) &&
            well_formed(seq, item.fields);
  for (const Variant& v : item.variants) {
    ok = ok && well_formed(seq, v.fields) && (!v.discriminant || well_formed(seq, *v.discriminant));
  }
  return ok;
}

// ---- Accepted definitions ----------------------------------------------------

TEST(Parser, AcceptsDefinitions) {
  struct Case {
    const char* source;
    BodyKind kind = BodyKind::Struct;
    const char* name;
    FieldsKind fields = FieldsKind::Unit;
    size_t field_count = 0;
    const char* first_type = nullptr;  // the first field's type tokens
    const char* variants = nullptr;    // variant names, space-separated
    size_t discriminants = 0;
  };
  const Case cases[] = {
      {.source = "struct Unit;", .name = "Unit"},
      {.source = "struct Meters(f64);", .name = "Meters", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "f64"},
      {.source = "pub struct Meters(pub f64);", .name = "Meters", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "f64"},
      {.source = "struct Empty();", .name = "Empty", .fields = FieldsKind::Unnamed},
      {.source = "struct Braced {}", .name = "Braced", .fields = FieldsKind::Named},
      {.source = "struct Pair(f64, f64,);", .name = "Pair", .fields = FieldsKind::Unnamed, .field_count = 2,
       .first_type = "f64"},
      {.source = "struct Named { value: f64 }", .name = "Named", .fields = FieldsKind::Named, .field_count = 1,
       .first_type = "f64"},
      {.source = "struct Two { pub a: f64, pub(crate) b: Vec<u8>, }", .name = "Two", .fields = FieldsKind::Named,
       .field_count = 2, .first_type = "f64"},
      {.source = "#[derive(Zero)] #[vexo_traits = \"num\"] /// doc\n pub(crate) struct r#Raw(u8);", .name = "r#Raw",
       .fields = FieldsKind::Unnamed, .field_count = 1, .first_type = "u8"},
      {.source = "pub(self) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "pub(super) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "pub(in crate::a::b) struct S(u8);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      {.source = "struct S(pub(in super::super) u8, pub(self) u8);", .name = "S", .fields = FieldsKind::Unnamed,
       .field_count = 2, .first_type = "u8"},
      // `pub (T)` in a tuple field is `pub` and a parenthesized type.
      {.source = "struct S(pub (crate::X));", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "( crate : : X )"},
      {.source = "struct S(pub(crate) (u8));", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "( u8 )"},
      // Names that are keywords only in other editions or contexts.
      {.source = "struct union;", .name = "union"},
      {.source = "struct dyn(async::await);", .name = "dyn", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "async : : await"},
      {.source = "struct try { gen: u8, default: u8, auto: u8, safe: u8, raw: u8, macro_rules: u8 }", .name = "try",
       .fields = FieldsKind::Named, .field_count = 6},
      {.source = "union U { a: u8, b: f32 }", .kind = BodyKind::Union, .name = "U", .fields = FieldsKind::Named,
       .field_count = 2, .first_type = "u8"},
      {.source = "union union {}", .kind = BodyKind::Union, .name = "union", .fields = FieldsKind::Named},
      {.source = "pub union U<T: Copy> where T: Clone { a: T, }", .kind = BodyKind::Union, .name = "U",
       .fields = FieldsKind::Named, .field_count = 1, .first_type = "T"},
      // Unit and tuple structs with where-clauses.
      {.source = "struct S<T> where T: Copy;", .name = "S"},
      {.source = "struct S<T>(T) where T: Copy;", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1,
       .first_type = "T"},
      {.source = "struct S(u8) where;", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 1},
      // Fields: attributes, visibility, unsafe fields, default values.
      {.source = "struct S { #[a] #[b(c)] pub x: u8, #[d] y: u8 = 3, unsafe z: u8 }", .name = "S",
       .fields = FieldsKind::Named, .field_count = 3, .first_type = "u8"},
      {.source = "struct S(#[a] pub u8 = 3, #[b] u16);", .name = "S", .fields = FieldsKind::Unnamed, .field_count = 2,
       .first_type = "u8"},
      // Enums.
      {.source = "enum Empty {}", .kind = BodyKind::Enum, .name = "Empty"},
      {.source = "enum Color { Red, Green, Blue, }", .kind = BodyKind::Enum, .name = "Color",
       .variants = "Red Green Blue"},
      {.source = "enum E { A = 1, B = -2, C, D = 0x10u8 }", .kind = BodyKind::Enum, .name = "E",
       .variants = "A B C D", .discriminants = 3},
      {.source = "enum E { A(u8,), B {}, C { a: u8, }, D = 1, E(u8) = 2, F { a: u8 } = 3 }",
       .kind = BodyKind::Enum, .name = "E", .variants = "A B C D E F", .discriminants = 3},
      {.source = "enum E { #[a] A, #[b] #[c] pub B = 1, pub(crate) C }", .kind = BodyKind::Enum, .name = "E",
       .variants = "A B C", .discriminants = 1},
      {.source = "enum r#enum { r#match, r#A }", .kind = BodyKind::Enum, .name = "r#enum",
       .variants = "r#match r#A"},
      {.source = "pub enum E<'a, T: 'a + ?Sized> where T: Send { A(&'a T) }", .kind = BodyKind::Enum,
       .name = "E", .variants = "A"},
      // Attributes of any token-tree shape: their contents are not read.
      {.source = "#[unsafe(no_mangle)] #[a::b(c)] #[d = 1 + 2] #[e {}] #[f []] #[g = -1] #[crate::h] #[::i] "
                 "#[r#for] #[doc = concat!(\"a\")] #[unsafe(j = 1)] #[k(any tokens => here)] struct S;",
       .name = "S"},
      {.source = "#[] #[a b] #[for] #[vexo_traits = \"a\" \"b\"] #[= ;] #[a(b)(c)] struct S;", .name = "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    const DeriveItem& item = *p.result.item;
    EXPECT_TRUE(p.result.error.empty());
    EXPECT_TRUE(well_formed(p.seq(), item));
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(p.text(item.name), c.name);
    const char* keyword = c.kind == BodyKind::Struct ? "struct" : c.kind == BodyKind::Enum ? "enum" : "union";
    EXPECT_EQ(p.text(item.keyword), keyword);
    if (c.kind != BodyKind::Enum) {
      EXPECT_EQ(item.fields.kind, c.fields);
      EXPECT_EQ(item.fields.group.has_value(), c.fields != FieldsKind::Unit);
      if (c.field_count > 0) {
        EXPECT_EQ(item.fields.fields.size(), c.field_count);
      }
      if (c.first_type != nullptr && !item.fields.fields.empty()) {
        EXPECT_EQ(p.text(item.fields.fields[0].ty), c.first_type);
      }
    } else {
      std::string names;
      size_t discriminants = 0;
      for (const Variant& v : item.variants) {
        names += (names.empty() ? "" : " ") + p.text(v.name);
        discriminants += v.discriminant.has_value();
      }
      EXPECT_EQ(names, c.variants ? c.variants : "");
      EXPECT_EQ(discriminants, c.discriminants);
    }
  }
}

TEST(Parser, RecordsEveryComponent) {
  Parsed p = parse(
      "#[derive(X)] #[doc = \"d\"]\n"
      "pub(crate) struct S<'a, T: Copy + 'a, const N: usize = 3> where T: Clone, 'a: 'static {\n"
      "    #[serde(skip)] pub(super) first: &'a [T; N],\n"
      "    second: Option<T>,\n"
      "}");
  ASSERT_TRUE(p.result.item.has_value()) << p.error();
  const DeriveItem& item = *p.result.item;
  ASSERT_EQ(item.attrs.size(), 2u);
  EXPECT_EQ(p.text(item.attrs[0].pound), "#");
  EXPECT_EQ(p.text(item.attrs[0].group), "[ derive ( X ) ]");
  EXPECT_EQ(p.text(item.attrs[1].group), "[ doc = \"d\" ]");
  EXPECT_EQ(p.text(item.vis), "pub ( crate )");
  EXPECT_EQ(p.text(item.generics), "< ' a , T : Copy + ' a , const N : usize = 3 >");
  EXPECT_EQ(p.text(item.where_clause), "where T : Clone , ' a : ' static");
  ASSERT_TRUE(item.fields.group.has_value());
  EXPECT_TRUE(p.seq()[*item.fields.group].is_group(Delimiter::Brace));
  ASSERT_EQ(item.fields.fields.size(), 2u);
  const Field& first = item.fields.fields[0];
  ASSERT_EQ(first.attrs.size(), 1u);
  EXPECT_EQ(p.text(first.attrs[0].group), "[ serde ( skip ) ]");
  EXPECT_EQ(p.text(first.vis), "pub ( super )");
  ASSERT_TRUE(first.name.has_value());
  EXPECT_EQ(p.text(*first.name), "first");
  EXPECT_EQ(p.text(first.ty), "& ' a [ T ; N ]");
  const Field& second = item.fields.fields[1];
  EXPECT_TRUE(second.attrs.empty());
  EXPECT_TRUE(second.vis.empty());
  EXPECT_EQ(p.text(second.ty), "Option < T >");

  Parsed e = parse("enum E { #[a] A(pub u8, u16) = 1 << 2, B { x: u8 } }");
  ASSERT_TRUE(e.result.item.has_value()) << e.error();
  const std::vector<Variant>& vs = e.result.item->variants;
  ASSERT_EQ(vs.size(), 2u);
  ASSERT_EQ(vs[0].attrs.size(), 1u);
  EXPECT_EQ(vs[0].fields.kind, FieldsKind::Unnamed);
  ASSERT_EQ(vs[0].fields.fields.size(), 2u);
  EXPECT_EQ(e.text(vs[0].fields.fields[0].vis), "pub");
  EXPECT_EQ(e.text(vs[0].fields.fields[1].ty), "u16");
  ASSERT_TRUE(vs[0].discriminant.has_value());
  EXPECT_EQ(e.text(*vs[0].discriminant), "1 < < 2");
  EXPECT_EQ(vs[1].fields.kind, FieldsKind::Named);
  EXPECT_TRUE(e.seq()[*vs[1].fields.group].is_group(Delimiter::Brace));
  EXPECT_FALSE(vs[1].discriminant.has_value());
}

TEST(Parser, GenericsAndWhereClauses) {
  struct Case {
    const char* source;
    const char* generics;  // expected tokens of the generics range
    const char* where = "";
  };
  const Case cases[] = {
      {"struct S<>;", "< >"},
      {"struct S<'a: 'b + 'c + , 'b:, 'c>(u8);", "< ' a : ' b + ' c + , ' b : , ' c >"},
      {"struct S<T: ?Sized + for<'a> Tr<'a> + (Copy) + ~const A + [const] B + const C + async Fn() + !D, U = u8>;",
       "< T : ? Sized + for < ' a > Tr < ' a > + ( Copy ) + ~ const A + [ const ] B + const C + async Fn ( ) + ! D , U "
       "= u8 >"},
      {"struct S<T: A +, U: , V>;", "< T : A + , U : , V >"},
      {"struct S<const N: usize = {3}, const M: i8 = -3, const K: bool = true, const J: char = 'x', const L: u8 = N>;",
       "< const N : usize = { 3 } , const M : i8 = - 3 , const K : bool = true , const J : char = 'x' , const L : u8 "
       "= N >"},
      {"struct S<#[a] 'a, #[b] T, #[c] const N: usize,>;", "< # [ a ] ' a , # [ b ] T , # [ c ] const N : usize , >"},
      {"struct S<T> where;", "< T >", "where"},
      {"struct S<T> where T: Copy, T: Clone,;", "< T >", "where T : Copy , T : Clone ,"},
      {"struct S<T>(T) where for<'a> &'a T: Tr<'a>, [T; 2]: Copy, (): Copy, 'a: 'b + 'c, 'd:, <T as X>::Y: Z;",
       "< T >", "where for < ' a > & ' a T : Tr < ' a > , [ T ; 2 ] : Copy , ( ) : Copy , ' a : ' b + ' c , ' d : , < T "
                "as X > : : Y : Z"},
      {"enum E<T> where T: Iterator<Item = u8, Item: Copy, Item<'a> = u8, method(..): Send> {}", "< T >",
       "where T : Iterator < Item = u8 , Item : Copy , Item < ' a > = u8 , method ( . . ) : Send >"},
      {"struct S<T> where T + Send: Copy, #[cfg(x)] T: Clone;", "< T >", "where T + Send : Copy , # [ cfg ( x ) ] T : Clone"},
      // Equality predicates parse; the compiler refuses them later.
      {"struct S<T> where T == u8, T = u8;", "< T >", "where T = = u8 , T = u8"},
      // `Copy (T)` is parenthesized arguments, not a tuple body.
      {"struct S<T> where T: Copy (T);", "< T >", "where T : Copy ( T )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    EXPECT_EQ(p.text(p.result.item->generics), c.generics);
    EXPECT_EQ(p.text(p.result.item->where_clause), c.where);
  }
}

// Each type as the one field of a tuple struct; the field's range must hold
// exactly the type's tokens.
TEST(Parser, AcceptsEveryTypeForm) {
  const char* const types[] = {
      "u8", "Self", "_", "!", "()", "(u8,)", "(u8, u16)", "(u8)", "((u8))",
      "::std::vec::Vec<u8>", "crate::A", "self::B", "super::C", "super::super::D", "a::b::<u8>::c",
      "Vec<Vec<Vec<u8>>>", "Foo<'a, T, 3, -3, {N + 1}, 'x', true, N, { a > b }>", "Foo<-1>", "Foo<<T as X>::Y>",
      "Iterator<Item = u8>", "Iterator<Item: Copy + Send>", "Tr<Item<'a> = &'a u8>", "Tr<N = 3>", "Tr<N = { 3 }>",
      "Fn(u8, u16) -> u8", "Fn()", "FnMut(&mut u8,)", "Fn(u8) -> Fn() -> u8",
      "<T as Trait>::Assoc", "<T>::Assoc", "<<T as A>::B as C>::D", "<Vec<u8>>::X", "<T as Tr<u8>>::X<u16>::Y",
      "&u8", "&&u8", "&'a mut T", "&'static str", "&mut &mut u8", "&pin mut u8", "&pin const u8",
      "*const u8", "*mut *const u8", "[u8]", "[u8; 4]", "[[u8; 4]; N]", "[u8; 3 + { let x = 1; x }]", "[u8; _]",
      "[u8; N * size_of::<T>()]", "fn()", "fn(u8) -> u8", "unsafe fn()", "extern fn()", "extern \"C\" fn(u8, ...)",
      "unsafe extern \"C\" fn(a: u8, args: ...) -> u8", "unsafe extern r\"C\" fn()", "for<'a> fn(&'a u8) -> &'a u8",
      "fn(a: u8, _: u16, mut b: u8, &c: u8)", "fn(#[a] u8)", "fn() -> !",
      "impl Trait", "impl Trait + Send + 'a", "impl Fn() -> u8 + Send", "impl for<'a> Fn(&'a u8)", "impl ?Sized",
      "impl use<'a, T> + Trait", "impl use<> + Trait", "impl Iterator<Item = impl Copy>",
      "dyn Trait", "dyn Trait + Send + 'static", "dyn for<'a> Fn(&'a u8) + Send", "dyn (Fn()) + Send",
      "dyn ~const Tr", "dyn !Tr", "dyn async Fn()", "dyn Fn(u8,) -> u8",
      "Trait + Send", "?Sized", "'a + Trait", "for<'a> Trait<'a>", "(Trait) + Send",
      "m!(x)", "m![y]", "m!{z}", "a::m!(x)", "unsafe<'a> &'a u8", "r#dyn", "dyn::X", "dyn<u8>",
      "Box<'a + Tr>", "Fn::(u8) -> u8", "use<'a> + Trait", "dyn 'a",
      // Bounds may be missing at parse time; the compiler asks for one later.
      "impl", "Box<impl>", "Box<dyn>",
      // Path keywords as constraint names parse too.
      "Padding<crate: u8, Self: u8>",
  };
  for (const char* type : types) {
    const std::string source = std::string("struct S(") + type + ");";
    SCOPED_TRACE(source);
    Parsed p = parse(source);
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    ASSERT_EQ(p.result.item->fields.fields.size(), 1u);
    EXPECT_EQ(p.text(p.result.item->fields.fields[0].ty), tokens_of(type));
  }
}

// Each expression as a discriminant; the discriminant's range must hold
// exactly the expression's tokens.
TEST(Parser, AcceptsEveryExpressionForm) {
  const char* const exprs[] = {
      // Literals, paths, operators, precedence.
      "1", "-1", "'a'", "b'a'", "\"s\"", "1.5e3f64", "true", "X", "a::B", "<T as Tr>::X", "<Vec<u8>>::X",
      "Vec::<u8>::new", "::std::u8::MAX", "Self::A", "self::A", "crate::A", "super::A", "_",
      "1 + 2 * 3 - 4 / 5 % 6", "a || b && c | d ^ e & f << g >> h + i - j * k / l % m", "-!*&&&mut x",
      "a == b", "a != b", "a < b", "a >= b", "(a < b) < c", "x as u8", "x as u8 as i32 + 2", "x as u8 > y",
      "x as u8 <= y", "&raw const x", "&raw mut x", "&raw", "x = y", "x += 1", "x <<= 1", "1 = 2 = 3",
      "a..b", "a..=b", "..b", "..=b", "..", "a..", "(1..2, ..)",
      // Postfix forms.
      "f()", "f(1, 2,)", "f::<u8>(1)", "a.b", "a.0", "x.0.1", "x.1e3", "a.b()", "a.b::<u8>().c", "a[0][1]",
      "x?", "x?.y", "x.await", "x.await?", "x.use", "x.match { _ => 1 }", "f(..)",
      // Groups.
      "(1)", "(1,)", "(1, 2)", "()", "[]", "[1, 2,]", "[0; 3]", "[1, 2][0]", "[0; 3].len()", "(1, 2).0",
      // Blocks with statements and items.
      "{}", "{ 1 }", "{ ; ; 1 }", "{ #![allow(x)] 1 }", "#[cfg(x)] 1", "unsafe { 1 }", "const { 1 }",
      "{ let x: u8 = 1; let y; let (a, b) = (1, 2); let [c, ..] = d; let z = 1 else { return }; x }",
      "{ let x = |a, (b, c): (u8, u8), mut d, &e| a; 1 }",
      "{ match x { _ => 1 } - 1 }", "{ if a { 1 } else { 2 }.foo() }", "{ {1}? }", "{ {1}(2) }",
      "{ m!(); m![]; m! {} 1 }", "{ m![].len() }", "{ m!{}.len() }",
      "{ struct X { a: u8 } enum Y { Z = 1 } union U { a: u8 } 1 }",
      "{ fn f<T: Copy>(x: T, (a, b): (u8, u8)) -> impl Fn() + Send where T: Clone { } 1 }",
      "{ pub(crate) fn f() {} pub(in crate::a) struct S; 1 }",
      "{ impl<'a, T: 'a, const N: usize> Tr<T> for S<'a, N> where T: Copy { fn f(self: Box<Self>) {} } 1 }",
      "{ impl X { const A: u8 = 1; type B = u8; fn c(&self) {} fn d(&'a mut self, e: u8) {} m!(); } 1 }",
      "{ trait Y { fn f(&mut self); fn g(u8); const X: u8; type T: Copy; type U<'a>: A where Self: 'a; } 1 }",
      "{ trait T: A + B where Self: C {} trait U = A + B; auto trait V {} unsafe auto trait W {} 1 }",
      "{ impl<T> !Send for S<T> {} impl <T as X>::Y {} impl dyn T + Send {} impl S { default fn f() {} } 1 }",
      "{ unsafe impl Send for S {} unsafe trait T {} unsafe fn f() {} 1 }",
      "{ extern \"C\" fn f() {} extern fn g() {} const async unsafe extern \"C\" fn h() {} async fn i() {} 1 }",
      "{ extern \"C\" { fn f(x: u8, ...); static X: u8; type T; } 1 }",
      "{ unsafe extern \"C\" { safe fn f(); unsafe static X: u8; pub safe static Y: u8; } 1 }",
      "{ const _: () = (); const C: &str = \"x\"; static mut X: u8 = 1; static Y: u8 = 1; 1 }",
      "{ extern crate self as foo; extern crate bar as _; use a::{b, c::*, d as _, self}; use ::*; use {a, b}; 1 }",
      "{ use std::{self, io::{Read, Write as W}}; use ::std::fmt; 1 }",
      "{ mod m; mod n { #![allow(x)] fn f() {} m!(); } 1 }",
      "{ type T<U>: A where U: B = u8 where U: C; type A = impl Trait; 1 }",
      "{ macro_rules! m { () => {} } macro_rules! n ( () => () ); macro m($x:expr) { $x } macro n { () => {} } 1 }",
      "{ fn f(#[a] x: u8, #[b] mut y: u8) {} fn g(self: Self) {} 1 }",
      "{ static || 1; static move || 1; union U { a: u8 } let union = 1; union; auto trait A {} auto }",
      // Control flow.
      "if a { 1 } else if b { 2 } else { 3 }", "if let Some(x) = y && z { 1 } else { 2 }", "if a {}",
      "if let A | B = x {}", "if x == (S { a: 1 }) {}", "while let Some(x) = y {}", "while a && b {}",
      "for x in 0..n {}", "for A | B in x {}", "for | A in x {}", "loop { break 1 }", "loop {}",
      "'a: loop { break 'a 1 }", "'a: while x { continue 'a }", "'a: for x in y {}", "'a: { break 'a 1 }",
      "match x { }", "match x { _ => 1, }", "match x { _ => {} _ => 2 }", "match x { _ => {} - 1 }",
      "match x { _ => if a { 1 } else { 2 } _ => 2 }", "match x { #[a] _ if let Some(x) = y => 1 }",
      "match x { _ => {}, }", "match x { Err(!), }",
      "match 1 { Some(0..=9) | None => 1, -5..=-1 => 2, 'a'..='z' => 3, A::B..=C => 4, ..=X => 5, 1.. => 6, "
      "[x, y @ .., z] => 6, (a, b,) => 7, S { 0: a, ref b, mut c, box d, .. } => 8, m!() => 9, <T>::X => 10, "
      "::a::B => 11, &&x => 12, &mut y => 13, ref mut z @ Some(_) => 14, box x => 16, 1.0 => 17, \"s\" => 19, "
      "true | false => 20, | A | B => 21, (A | B) => 22, T::<u8> { .. } => 23, 1...2 => 24, ..5 => 25 }",
      // Closures, async, and the rest.
      "|x| x", "|| 1", "| | 1", "|x: u8| -> u8 { x }", "move |x| x", "async || 1", "async move |x| x",
      "for<'a> |x: &'a u8| x", "static || 1", "const || 1", "async { 1 }", "async move { 1 }.await",
      "gen { 1 }", "gen move { 1 }", "async gen { 1 }", "try { 1 }", "try!(x)",
      "return", "return 1", "break", "continue", "yield 1", "become f()", "do yeet 1", "do yeet",
      "S { a: 1, ..Default::default() }", "S { .. }", "S { 0: 1 }", "S { a }", "S { a, b: 2, }", "S {}",
      "builtin # offset_of(S, a)", "format_args!(\"{}\", 1)", "r#match", "x.r#type",
      "! #[a] 1", "-..", "f(- ..)", "x = a..b", "..a || b", "a..b || c", "Default::()",
      "if let x = a && let y = b {}", "if let x = a as u8 {}", "if let x = |y| y {}", "match x { Err(!), _ => 1 }",
      "match x { a if b, }", "match x { Err() }", "if #[a] let x = c {}",
      // Where `async`, `gen` and `try` are identifiers.
      "async | 1", "async { a: 1 }", "gen { a: 1 }", "try { a: 1 }",
  };
  for (const char* expr : exprs) {
    const std::string source = std::string("enum E { A = ") + expr + " }";
    SCOPED_TRACE(source);
    Parsed p = parse(source);
    ASSERT_TRUE(p.result.item.has_value()) << p.error();
    ASSERT_EQ(p.result.item->variants.size(), 1u);
    ASSERT_TRUE(p.result.item->variants[0].discriminant.has_value());
    EXPECT_EQ(p.text(*p.result.item->variants[0].discriminant), tokens_of(expr));
  }
}

// ---- Refusals ------------------------------------------------------------------

// Every source here is refused by the compiler's parser as well.
TEST(Parser, RefusesInvalidDefinitions) {
  struct Case {
    const char* source;
    const char* error;  // "line:column message" of the first entry
  };
  const Case cases[] = {
      {.source = "fn f() {}", .error = "1:1 expected one of `struct`, `enum`, `union`, found keyword `fn`"},
      {.source = "struct;", .error = "1:7 expected identifier"},
      {.source = "struct fn;", .error = "1:8 expected identifier, found keyword `fn`"},
      {.source = "struct _;", .error = "1:8 expected identifier, found keyword `_`"},
      {.source = "struct S<T", .error = "1:10 unexpected end of input, expected `,` or `>`"},
      {.source = "struct S = 1;", .error = "1:10 expected one of `<`, `where`, `{`, `(`, `;`"},
      {.source = "struct S(u8) where T: Copy", .error = "1:23 unexpected end of input, expected `;`"},
      {.source = "union U(u8);", .error = "1:8 expected `where` or `{`"},
      {.source = "union U;", .error = "1:8 expected `where` or `{`"},
      {.source = "enum E;", .error = "1:7 expected `where` or `{`"},
      {.source = "#[a] #![b] struct S;", .error = "1:6 an inner attribute is not permitted in this context"},
      {.source = "# struct S;", .error = "1:3 expected `[`, found keyword `struct`"},
      {.source = "pub(foo) struct S;", .error = "1:5 incorrect visibility restriction"},
      {.source = "struct S { pub(foo) a: u8 }", .error = "1:16 incorrect visibility restriction"},
      {.source = "struct S(u8,,);", .error = "1:13 expected type"},
      {.source = "struct S(,);", .error = "1:10 expected type"},
      {.source = "struct S(unsafe u8);", .error = "1:10 expected type, found keyword `unsafe`"},
      {.source = "struct S { a u8 }", .error = "1:14 expected `:`"},
      {.source = "struct S { a: u8 b: u8 }", .error = "1:18 expected `,` or `}`"},
      {.source = "struct S {\n    a: u8,\n    b u8,\n}", .error = "3:7 expected `:`"},
      {.source = "struct S { a }", .error = "1:10 unexpected end of input, expected `:`"},
      {.source = "struct S { unsafe unsafe: u8 }", .error = "1:19 expected identifier, found keyword `unsafe`"},
      {.source = "struct S { a: u8 = }", .error = "1:10 unexpected end of input, expected expression"},
      {.source = "struct S(*u8);", .error = "1:10 expected `mut` or `const` keyword in raw pointer type"},
      {.source = "struct S(&'a Trait + Send);", .error = "1:10 expected a path on the left-hand side of `+`"},
      {.source = "struct S(fn() -> u8 + Send);", .error = "1:10 expected a path on the left-hand side of `+`"},
      {.source = "struct S(Vec<u8>>);", .error = "1:17 expected `,` or `)`"},
      {.source = "struct S(Foo<N + 1>);", .error = "1:18 expected `,` or `>`"},
      {.source = "struct S([u8; 3 4]);", .error = "1:17 expected `;` or `]`"},
      {.source = "struct S(Box<dyn ((Fn()))>);", .error = "1:19 expected trait bound"},
      {.source = "struct S(typeof(1));", .error = "1:10 expected type, found keyword `typeof`"},
      {.source = "struct S<const N: usize = a::M>;",
       .error = "1:27 expressions must be enclosed in braces to be used as const generic arguments"},
      {.source = "struct S<const N: usize = 1 + 2>;",
       .error = "1:27 expressions must be enclosed in braces to be used as const generic arguments"},
      {.source = "struct S<'a: 'b + T>(u8);", .error = "1:19 expected `,` or `>`"},
      {.source = "enum E {,}", .error = "1:9 expected identifier"},
      {.source = "enum E { A,, }", .error = "1:12 expected identifier"},
      {.source = "enum E { A B }", .error = "1:12 expected `,` or `}`"},
      {.source = "enum E { A = }", .error = "1:8 unexpected end of input, expected expression"},
      {.source = "enum E { A = 1 + }", .error = "1:8 unexpected end of input, expected expression"},
      {.source = "enum E { A = a < b < c }", .error = "1:16 comparison operators cannot be chained"},
      {.source = "enum E { A = a == b == c }", .error = "1:16 comparison operators cannot be chained"},
      {.source = "enum E { A = x as u8 < y }",
       .error = "1:22 `<` is interpreted as a start of generic arguments for `u8`, not a comparison"},
      {.source = "enum E { A = 1<-2 }", .error = "1:15 unexpected token: `<-`"},
      {.source = "enum E { A = a...b }", .error = "1:15 unexpected token: `...`"},
      {.source = "enum E { A = 1..2..3 }", .error = "1:18 expected `,` or `}`"},
      {.source = "enum E { A = ..= }", .error = "1:8 inclusive range with no end"},
      {.source = "enum E { A = +1 }", .error = "1:14 leading `+` is not supported"},
      {.source = "enum E { A = box 1 }", .error = "1:14 `box_syntax` has been removed"},
      {.source = "enum E { A = let x = 1 }", .error = "1:14 expected expression, found `let` statement"},
      {.source = "enum E { A = x: u8 }", .error = "1:15 expected `,` or `}`"},
      {.source = "enum E { A = |x: u8| -> u8 x }", .error = "1:28 expected `{`"},
      {.source = "enum E { A = S { 0 } }", .error = "1:16 unexpected end of input, expected `:`"},
      {.source = "enum E { A = { let x = 1 2 } }", .error = "1:26 expected `;`"},
      {.source = "enum E { A = { x y } }", .error = "1:18 expected `;` or `}`"},
      {.source = "enum E { A = { {1} as u8 } }", .error = "1:20 expected expression, found keyword `as`"},
      {.source = "enum E { A = { match x { _ => 1 } + 1 } }", .error = "1:35 leading `+` is not supported"},
      {.source = "enum E { A = { match x { _ => 1 _ => 2 } } }", .error = "1:33 expected `,` or `}`, found keyword `_`"},
      {.source = "enum E { A = { match x { _ x } } }", .error = "1:28 expected `=>`"},
      {.source = "enum E { A = { let | a = 1; 1 } }", .error = "1:20 expected pattern"},
      {.source = "enum E { A = { fn f(u8) {} 1 } }", .error = "1:20 unexpected end of input, expected `:`"},
      {.source = "enum E { A = { extern \"C\" { fn f(u8); } 1 } }",
       .error = "1:33 unexpected end of input, expected `:`"},
      {.source = "enum E { A = { default fn f() {} 1 } }", .error = "1:24 expected `;` or `}`, found keyword `fn`"},
      {.source = "enum E { A = { safe fn f() {} 1 } }", .error = "1:21 expected `;` or `}`, found keyword `fn`"},
      {.source = "enum E { A = { impl<T> for S {} 1 } }", .error = "1:24 expected type, found keyword `for`"},
      {.source = "enum E { A = { mod m { x } 1 } }", .error = "1:22 unexpected end of input, expected `!`"},
      {.source = "enum E { A = match 1 { const { 1 } => 2 } }", .error = "1:24 expected pattern, found keyword `const`"},
      {.source = "enum E { A = match x { Err(), } }", .error = "1:29 unexpected `,` in pattern"},
      {.source = "enum E { A = a..b = c }", .error = "1:19 expected `,` or `}`"},
      {.source = "enum E { A = ..5 = 3 }", .error = "1:18 expected `,` or `}`"},
      {.source = "enum E { A = { loop { break _ } } }", .error = "1:29 expected `;` or `}`, found keyword `_`"},
      {.source = "enum E { A = { -{} 1 } }", .error = "1:20 expected `;` or `}`"},
      {.source = "enum E { A = { if let x = 0..5 {} 1 } }", .error = "1:19 expected expression, found `let` statement"},
      {.source = "enum E { A = { if let x = a || b {} 1 } }",
       .error = "1:29 `||` operators are not supported in let chain conditions"},
      {.source = "enum E { A = { if !let x = b {} 1 } }", .error = "1:20 expected expression, found `let` statement"},
      {.source = "enum E { A = { if a == let x = b {} 1 } }",
       .error = "1:24 expected expression, found `let` statement"},
      {.source = "enum E { A = { const const fn f() {} 1 } }", .error = "1:22 expected `fn`, found keyword `const`"},
      {.source = "enum E { A = { unsafe const fn f() {} 1 } }", .error = "1:23 expected `{`, found keyword `const`"},
      {.source = "struct S('a);", .error = "1:10 lifetimes must be followed by `+` to form a trait object type"},
      {.source = "struct S(<T as Tr>::X + Send);", .error = "1:10 expected a path on the left-hand side of `+`"},
      {.source = "struct S(impl use<impl> + Trait);", .error = "1:19 expected lifetime or identifier, found keyword `impl`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    EXPECT_FALSE(p.result.item.has_value());
    ASSERT_EQ(p.result.error.entries.size(), 1u);
    EXPECT_EQ(p.error(), c.error);
  }
}

TEST(Parser, TokensAfterACompleteDefinition) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"struct S; x", "1:11 unexpected token"},
      {"struct S {};", "1:12 unexpected token"},
      {"struct S(u8); ;", "1:15 unexpected token"},
      {"enum E {} enum F {}", "1:11 unexpected token"},
      {"union U { a: u8 } #[a]", "1:19 unexpected token"},
      {"struct S\n{ a: u8 }\n\n  (u8)", "4:3 unexpected token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = parse(c.source);
    EXPECT_FALSE(p.result.item.has_value());
    ASSERT_EQ(p.result.error.entries.size(), 1u);
    EXPECT_EQ(p.error(), c.error);
    const ErrorEntry& e = p.result.error.entries[0];
    EXPECT_EQ(e.start, e.end);
  }
}

TEST(Parser, EndOfInputAtTheTopLevel) {
  // The last token, or the call site when there is none.
  Parsed p = parse("pub struct S<T>");
  EXPECT_EQ(p.error(), "1:15 unexpected end of input, expected one of `where`, `{`, `(`, `;`");
  EXPECT_EQ(parse("#[a]").error(), "1:2 unexpected end of input, expected one of `struct`, `enum`, `union`");
  EXPECT_EQ(parse("").error(), "call_site unexpected end of input, expected one of `struct`, `enum`, `union`");
}

TEST(Parser, ParsesASubRange) {
  // Only the range counts: tokens around it neither help nor hurt.
  LexResult r = lex("x struct S(u8); y");
  ASSERT_TRUE(r.ok);
  const uint32_t end = r.tokens.size() - 1;
  ParseResult ok = parse_derive_item(r.tokens, TokenRange{1, end});
  ASSERT_TRUE(ok.item.has_value());
  EXPECT_EQ(print(r.tokens, TokenRange{ok.item->name, ok.item->name + 1}), "S");
  ParseResult cut = parse_derive_item(r.tokens, TokenRange{1, 3});
  ASSERT_FALSE(cut.item.has_value());
  ASSERT_EQ(cut.error.entries.size(), 1u);
  EXPECT_EQ(cut.error.entries[0].start, r.tokens[2].span);  // `S`, the last token of the range
}

// ---- Invisible groups ------------------------------------------------------------

// Builds a token sequence from `source` in which each `$name` listed in
// `fragments` is replaced by an invisible group holding that fragment's
// tokens (themselves built the same way), as a macro substitutes `$name`.
TokenSeq build(const std::string& source, const std::map<std::string, std::string>& fragments) {
  LexResult r = lex(source);
  EXPECT_TRUE(r.ok) << source << ": " << r.error;
  TokenSeq out;
  std::vector<std::pair<uint32_t, uint32_t>> open;  // (source end, output group index)
  const TokenSeq& in = r.tokens;
  for (uint32_t i = 0; i < in.size(); ++i) {
    while (!open.empty() && open.back().first == i) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    const Token& t = in[i];
    if (t.is_group()) {
      open.emplace_back(t.group_end(), out.open_group(t.delimiter(), t.span));
      continue;
    }
    auto f = fragments.end();
    if (t.is_punct('$') && i + 1 < in.size() && in[i + 1].is_ident()) {
      f = fragments.find("$" + std::string(in.text_of(i + 1)));
    }
    if (f == fragments.end()) {
      out.append(in, TokenRange{i, i + 1});
      continue;
    }
    ++i;  // the name after `$`
    const uint32_t g = out.open_group(Delimiter::None, t.span);
    std::map<std::string, std::string> rest = fragments;
    rest.erase(f->first);
    out.append(build(f->second, rest));
    out.close_group(g);
  }
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
  return out;
}

TEST(Parser, InvisibleGroupsAreTransparent) {
  struct Case {
    const char* source;
    std::map<std::string, std::string> fragments;
  };
  const Case accepted[] = {
      {"struct S($t);", {{"$t", "Vec<u8>"}}},
      {"$v struct S;", {{"$v", ""}}},
      {"$v struct S($w u8);", {{"$v", "pub(crate)"}, {"$w", "pub"}}},
      {"#[$m] struct S;", {{"$m", "derive(Zero)"}}},
      {"$attrs struct S;", {{"$attrs", "#[a] #[b]"}}},
      {"struct $name<$params>($t) where $pred;",
       {{"$name", "S"}, {"$params", "T: Copy"}, {"$t", "T"}, {"$pred", "T: Clone"}}},
      {"enum E { A = $l, B = $e * 2, C = -$l, D = [0; $e].len() }", {{"$l", "-1"}, {"$e", "1 + 2"}}},
      {"enum E { A = $p, B = $p::C, D = $p { x: 1 }.x }", {{"$p", "a::b"}}},
      {"enum E { A = { $s; $i $b 1 } }", {{"$s", "let x = 1"}, {"$i", "fn f() {}"}, {"$b", "{}"}}},
      {"$item", {{"$item", "#[a] pub struct S(u8);"}}},
      // A fragment is one operand or one type, whatever its own precedence:
      // flattened, these two would be refused (`u8 < b` opens generic
      // arguments; `&dyn A + B` is ambiguous).
      {"enum E { A = $e < b }", {{"$e", "x as u8"}}},
      {"struct S<'a>(&'a $t, *const $t, [$t; 1]);", {{"$t", "dyn Fn() + Send"}}},
      // Groups nested in groups, as when a macro passes a fragment on.
      {"struct S($t);", {{"$t", "$u"}, {"$u", "$w"}, {"$w", "u8"}}},
      {"enum E { A = $e }", {{"$e", "$f"}, {"$f", "1 + 1"}}},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.source);
    TokenSeq seq = build(c.source, c.fragments);
    ParseResult r = parse_derive_item(seq);
    ASSERT_TRUE(r.item.has_value()) << (r.error.empty() ? "" : r.error.entries[0].message);
    EXPECT_TRUE(well_formed(seq, *r.item));
  }
  // The flattened forms of the two precedence cases are refused.
  EXPECT_FALSE(parse_derive_item(build("enum E { A = x as u8 < b }", {})).item.has_value());
  EXPECT_FALSE(parse_derive_item(build("struct S<'a>(&'a dyn Fn() + Send);", {})).item.has_value());
  // A fragment still has to fit where it stands.
  EXPECT_FALSE(parse_derive_item(build("struct S($t);", {{"$t", "u8 u16"}})).item.has_value());
  EXPECT_FALSE(parse_derive_item(build("$v struct S;", {{"$v", "pub pub"}})).item.has_value());
}

TEST(Parser, AComponentThatIsOneInvisibleGroupIsThatGroup) {
  TokenSeq seq = build("$v struct S { a: $t, b: $t }", {{"$v", "pub(crate)"}, {"$t", "Vec<u8>"}});
  ParseResult r = parse_derive_item(seq);
  ASSERT_TRUE(r.item.has_value());
  const DeriveItem& item = *r.item;
  EXPECT_EQ(print(seq, item.vis), "⟦ pub ( crate ) ⟧");
  EXPECT_TRUE(seq[item.vis.begin].is_group(Delimiter::None));
  EXPECT_EQ(item.vis.end, seq[item.vis.begin].group_end());
  ASSERT_EQ(item.fields.fields.size(), 2u);
  for (const Field& f : item.fields.fields) {
    EXPECT_TRUE(seq[f.ty.begin].is_group(Delimiter::None));
    EXPECT_EQ(f.ty.end, seq[f.ty.begin].group_end());
  }

  // An empty fragment is no visibility.
  TokenSeq empty = build("$v struct S;", {{"$v", ""}});
  ParseResult e = parse_derive_item(empty);
  ASSERT_TRUE(e.item.has_value());
  EXPECT_TRUE(e.item->vis.empty());

  // A discriminant that starts with a fragment runs on at the outer level.
  TokenSeq disc = build("enum E { A = $e * 2 }", {{"$e", "1 + 1"}});
  ParseResult d = parse_derive_item(disc);
  ASSERT_TRUE(d.item.has_value());
  ASSERT_TRUE(d.item->variants[0].discriminant.has_value());
  EXPECT_EQ(print(disc, *d.item->variants[0].discriminant), "⟦ 1 + 1 ⟧ * 2");

  // Nested groups: the outermost one is the component.
  TokenSeq nested = build("struct S($t);", {{"$t", "$u"}, {"$u", "u8"}});
  ParseResult n = parse_derive_item(nested);
  ASSERT_TRUE(n.item.has_value());
  EXPECT_EQ(print(nested, n.item->fields.fields[0].ty), "⟦ ⟦ u8 ⟧ ⟧");

  // A group that holds more than one component is read through; each
  // component's range stays inside it.
  TokenSeq two = build("struct S($list);", {{"$list", "u8, u16"}});
  ParseResult t = parse_derive_item(two);
  ASSERT_TRUE(t.item.has_value());
  ASSERT_EQ(t.item->fields.fields.size(), 2u);
  EXPECT_EQ(print(two, t.item->fields.fields[0].ty), "u8");
  EXPECT_EQ(print(two, t.item->fields.fields[1].ty), "u16");

  // The whole definition in one group, as for an `$item` fragment.
  TokenSeq whole = build("$item", {{"$item", "pub struct S(u8);"}});
  ParseResult w = parse_derive_item(whole);
  ASSERT_TRUE(w.item.has_value());
  EXPECT_EQ(print(whole, w.item->vis), "pub");
  EXPECT_EQ(print(whole, TokenRange{w.item->name, w.item->name + 1}), "S");
}

// ---- Depth -------------------------------------------------------------------------

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Parser, DeepNestingFailsWithoutOverflowingTheStack) {
  constexpr size_t kDeep = 100'000;
  const std::string sources[] = {
      "struct S(" + repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep) + ");",
      "struct S(" + repeat("&", kDeep) + "u8);",
      "struct S(" + repeat("(", kDeep) + "u8" + repeat(")", kDeep) + ");",
      "struct S(" + repeat("[", kDeep) + "u8" + repeat("; 1]", kDeep) + ");",
      "struct S(" + repeat("fn(", kDeep) + repeat(")", kDeep) + ");",
      "struct S<T: " + repeat("Tr<Item: ", kDeep) + "Copy" + repeat(">", kDeep) + ">;",
      "enum E { A = " + repeat("(", kDeep) + "1" + repeat(")", kDeep) + " }",
      "enum E { A = " + repeat("{", kDeep) + "1" + repeat("}", kDeep) + " }",
      "enum E { A = " + repeat("[", kDeep) + "1" + repeat("]", kDeep) + " }",
      "enum E { A = " + repeat("a = ", kDeep) + "1 }",
      "enum E { A = " + repeat("return ", kDeep) + "1 }",
      "enum E { A = " + repeat("|x| ", kDeep) + "1 }",
      "enum E { A = " + repeat("f(", kDeep) + repeat(")", kDeep) + " }",
      "enum E { A = match x { " + repeat("(", kDeep) + "_" + repeat(")", kDeep) + " => 1 } }",
      "enum E { A = match x { " + repeat("&", kDeep) + "_ => 1 } }",
      "enum E { A = { " + repeat("mod m { ", kDeep) + repeat("}", kDeep) + " 1 } }",
      "enum E { A = { use " + repeat("a::{", kDeep) + "b" + repeat("}", kDeep) + "; 1 } }",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    Parsed p = parse(source);
    EXPECT_FALSE(p.result.item.has_value());
    ASSERT_EQ(p.result.error.entries.size(), 1u);
    EXPECT_EQ(p.result.error.entries[0].message, kTooDeep);
    EXPECT_TRUE(p.result.too_deep);
  }

  // Nested invisible groups count too: 1,000 of them around a type that
  // would fit alone.
  std::map<std::string, std::string> chain;
  std::string source = "struct S($g0);";
  for (size_t i = 0; i < 1000; ++i) chain["$g" + std::to_string(i)] = "$g" + std::to_string(i + 1);
  chain["$g1000"] = repeat("(", kMaxNesting) + "u8" + repeat(")", kMaxNesting);
  ParseResult g = parse_derive_item(build(source, chain));
  ASSERT_FALSE(g.item.has_value());
  EXPECT_EQ(g.error.entries[0].message, kTooDeep);
}

TEST(Parser, NestingWithinTheLimitIsAccepted) {
  constexpr size_t kNear = kMaxParseDepth - 10;
  const std::string sources[] = {
      "struct S(" + repeat("(", kNear) + "u8" + repeat(")", kNear) + ");",
      "struct S(" + repeat("Vec<", kNear) + "u8" + repeat(">", kNear) + ");",
      "enum E { A = " + repeat("(", kNear) + "1" + repeat(")", kNear) + " }",
      "enum E { A = " + repeat("{", kNear) + "1" + repeat("}", kNear) + " }",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    EXPECT_TRUE(parse(source).result.item.has_value()) << parse(source).error();
  }
}

TEST(Parser, LongFlatChainsNeedNoDepth) {
  // Prefix operators, left-associative operators, postfix forms, else-if
  // chains and attribute contents are loops, not recursion.
  constexpr size_t kLong = 100'000;
  const std::string sources[] = {
      "enum E { A = " + repeat("- ", kLong) + "1 }",
      "enum E { A = " + repeat("!", kLong) + "x }",
      "enum E { A = " + repeat("&", kLong) + "x }",
      "enum E { A = 1" + repeat(" + 1", kLong) + " }",
      "enum E { A = x" + repeat(".f()", kLong) + " }",
      "enum E { A = x" + repeat("?", kLong) + " }",
      "enum E { A = if a {}" + repeat(" else if b {}", kLong) + " }",
      "#[a" + repeat("(", kLong) + repeat(")", kLong) + "] struct S;",
      "struct S(m!" + repeat("[", kLong) + repeat("]", kLong) + ");",
      "struct S { " + repeat("a: u8, ", kLong) + "}",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    Parsed p = parse(source);
    EXPECT_TRUE(p.result.item.has_value()) << p.error();
  }
}

// ---- Any input ---------------------------------------------------------------------

TEST(Parser, AnyTokenSequenceGivesAnItemOrAnError) {
  // Random sequences over the grammar's tokens, groups balanced; every result
  // is an item with well-formed ranges or at least one error entry with a
  // message and a span from the input.
  const char* const pieces[] = {
      "struct", "enum", "union", "pub", "crate", "where", "for", "fn", "impl", "dyn", "const", "let", "if",
      "else", "match", "as", "mut", "unsafe", "move", "S", "T", "u8", "_", "'a", "1", "\"s\"", "<", ">", ",",
      ";", ":", "::", "=", "==", "=>", "->", "+", "-", "*", "&", "&&", "|", "||", "!", "?", "#", ".", "..",
      "..=", "@", "~", "$x"};
  std::mt19937 rng(20260422);
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    std::vector<char> closers;
    const int length = static_cast<int>(rng() % 24) + 1;
    for (int i = 0; i < length; ++i) {
      const unsigned pick = rng() % 64;
      if (pick < 4) {
        static const char kOpen[] = "({[";
        static const char kClose[] = ")}]";
        source += kOpen[pick % 3];
        closers.push_back(kClose[pick % 3]);
      } else if (pick < 8 && !closers.empty()) {
        source += closers.back();
        closers.pop_back();
      } else {
        source += pieces[rng() % std::size(pieces)];
      }
      source += ' ';
    }
    while (!closers.empty()) {
      source += closers.back();
      closers.pop_back();
    }
    if (round % 2 == 0) source = "struct S(" + source + ");";
    if (round % 4 == 1) source = "enum E { A = " + source + " }";
    LexResult lexed = lex(source);
    if (!lexed.ok) continue;
    ParseResult r = parse_derive_item(lexed.tokens);
    SCOPED_TRACE(source);
    if (r.item) {
      EXPECT_TRUE(r.error.empty());
      EXPECT_TRUE(well_formed(lexed.tokens, *r.item));
    } else {
      ASSERT_FALSE(r.error.empty());
      for (const ErrorEntry& e : r.error.entries) {
        EXPECT_FALSE(e.message.empty());
        EXPECT_TRUE(e.start.is_call_site() || e.start.id < lexed.spans.size());
      }
    }
  }
}

}  // namespace
}  // namespace vexo
