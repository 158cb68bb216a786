//! Derives for the numeric traits of `vexo_traits`, on field-less enums and newtypes.
//!
//! With one line in `Cargo.toml`,
//! `vexo_traits = { version = "0.1", features = ["derive"] }`, `vexo_traits`
//! re-exports each derive under the name of its trait, so one `use` brings
//! both (a derive and a trait live in different namespaces):
//!
// Every runnable example of this page is in that one-line form, which this
// crate's own doc tests cannot build (their vexo_traits has no `derive`):
// test_suite/user_crates/one_line builds them as a user's crate would.
#![cfg_attr(doctest, doc = "```ignore")]
#![cfg_attr(not(doctest), doc = "```")]
//! use vexo_traits::{FromPrimitive, One, VexoOps, Zero};
//!
//! #[derive(FromPrimitive, Debug, PartialEq)]
//! enum Level {
//!     Low = 1,
//!     High = 10,
//! }
//!
//! assert_eq!(Level::from_u8(10), Some(Level::High));
//! assert_eq!(Level::from_i64(2), None);
//!
//! #[derive(VexoOps, Zero, One, Debug, PartialEq)]
//! struct Meters(f64);
//!
//! assert_eq!(Meters::one() + Meters::one(), Meters(2.0));
//! assert!((Meters(1.5) - Meters(1.5)).is_zero());
//! ```
//!
//! A crate may instead depend on both crates (`vexo_derive = "0.1"` and
//! `vexo_traits = "0.1"`) and name each derive from this one,
//! `#[derive(vexo_derive::FromPrimitive)]`, as the derives' own pages below
//! do, and each trait from `vexo_traits`. It is one form or the other: with
//! the `derive` feature, importing a derive from both crates gives
//! ``error[E0252]: the name `FromPrimitive` is defined multiple times``.
//! Without the feature, `#[derive(FromPrimitive)]` after `use
//! vexo_traits::FromPrimitive;` gives ``cannot find derive macro
//! `FromPrimitive` in this scope``, with the note ``it is only a trait,
//! without a derive macro``.
//!
//! Two kinds of types are served:
//!
//! - unit-only enums, every variant without fields: conversions between the
//!   enum and primitive numbers, with `FromPrimitive` and `ToPrimitive`;
//! - newtypes, tuple structs with exactly one field: every derive; each item
//!   of the trait delegates to the field's type, so the newtype behaves as
//!   what it wraps.
//!
//! | Derive | For | Emits |
//! |---|---|---|
//! | [`FromPrimitive`](derive@FromPrimitive) | unit-only enums, newtypes | `impl vexo_traits::FromPrimitive`: `from_i64` and `from_u64` for an enum (with the 128-bit and float ones under `repr(i128)` or `u128`), all fourteen `from_*` for a newtype |
//! | [`ToPrimitive`](derive@ToPrimitive) | unit-only enums, newtypes | `impl vexo_traits::ToPrimitive`: `to_i64` and `to_u64` for an enum (with the 128-bit and float ones under `repr(i128)` or `u128`), all fourteen `to_*` for a newtype |
//! | [`VexoOps`](derive@VexoOps) | newtypes | five impls, `::core::ops::{Add, Sub, Mul, Div, Rem}`, not wrapped |
//! | [`VexoCast`](derive@VexoCast) | newtypes | `impl vexo_traits::VexoCast`: `from` |
//! | [`Zero`](derive@Zero) | newtypes | `impl vexo_traits::Zero`: `zero`, `is_zero` |
//! | [`One`](derive@One) | newtypes | `impl vexo_traits::One`: `one`, `is_one` |
//! | [`Vexo`](derive@Vexo) | newtypes | `impl vexo_traits::Vexo`: `FromStrRadixErr`, `from_str_radix` |
//! | [`Float`](derive@Float) | newtypes | `impl vexo_traits::Float`: all 57 methods |
//!
//! The crate that uses a derive depends on `vexo_traits` itself; this crate
//! only names it in the code it emits. `VexoOps` names nothing of it, only
//! `::core::ops`, and returns its five impls as they are. Every other derive,
//! unless the [helper attribute](#the-vexo_traits-helper-attribute) names the
//! library, returns its impl inside an anonymous constant whose block
//! imports the library under a fixed alias, so no import is needed and the
//! output adds no name to the module:
//!
//! ```ignore
//! #[allow(non_upper_case_globals, unused_qualifications)]
//! const _: () = {
//!     use ::vexo_traits as _vexo_traits;
//!     #[allow(deprecated)]
//!     impl _vexo_traits::Zero for Meters {
//!         // ...
//!     }
//! };
//! ```
//!
//! The compiler, rustdoc and rust-analyzer all see an impl inside `const _`
//! as an impl of the type, so completion and go-to-definition work on the
//! derived methods. A derived method called where its trait is not in scope
//! gets the compiler's fix-it, an import that compiles as it stands:
//!
//! ```text
//! help: trait `FromPrimitive` which provides `from_i64` is implemented but not in scope; perhaps you want to import it
//!   |
//! 1 + use vexo_traits::FromPrimitive;
//! ```
//!
//! (`use crate::vexo_traits::FromPrimitive;` in a crate of 2018 or later
//! that declares `extern crate vexo_traits;` at its root). The compiler
//! reads the emitted `::vexo_traits` in the edition of this crate, 2021, so
//! it names the dependency in a crate of any edition, 2015 included, with or
//! without an `extern crate` of its own, and no item of the user's named
//! `vexo_traits` shadows it. A 2015 crate that takes up the suggested import
//! needs `extern crate vexo_traits;` at its root, as every import of a crate
//! does in that edition.
//!
//! Every emitted impl carries `#[allow(deprecated)]`: a `#[deprecated]`
//! variant, derived type or field type warns where the user writes or uses
//! it, and not again at the derive, as with the compiler's own derives, also
//! under `#![deny(warnings)]`.
//!
//! The emitted code is resolved where the derive is written, and two kinds of
//! names in it meet the user's:
//!
//! - Besides the alias `_vexo_traits` and the nested functions of a long
//!   enum's `from_*` method (items of a block, which no outer name shadows),
//!   it introduces only parameter and binding names: `n` (the conversions,
//!   `VexoCast`, and `Float`'s `powi` and `powf`), `x` and `y` (`Float`'s
//!   `sin_cos`), `a`, `b`, `base` and `other` (`Float`; `other` in `VexoOps`
//!   too), and `s` and `radix` (`Vexo`). A constant, static or unit struct of
//!   one of those names in scope clashes with the binding, and the compiler
//!   refuses the derive's code at the derive: `error[E0005]` (a refutable
//!   pattern) for a constant of the parameter's type, `error[E0308]` for a
//!   constant or unit struct of another type, `error[E0530]` for a static.
//!   No stable span kind prevents it; constants and statics named in upper
//!   case, as the `non_upper_case_globals` lint asks, never clash.
//! - `FromPrimitive`, `ToPrimitive` and `VexoCast` write the prelude's
//!   `Option`, `Some` and `None`, and `Vexo` its `Result`, as they are. Under
//!   `#![no_implicit_prelude]` these four fail in every edition (``cannot
//!   find type `Option` in this scope``) unless the module imports the names,
//!   `use ::core::option::Option::{self, None, Some};` and
//!   `use ::core::result::Result;` (`::std::` in a 2015-edition crate with
//!   `std`); `VexoOps`, `Zero`, `One` and `Float` name nothing of the
//!   prelude and build there as they are. A module's own one-parameter
//!   `Result` alias, `type Result<T> = ...;`, breaks `Vexo`'s impl
//!   (`error[E0107]`).
//!
//! Each derive emits its own trait's impl and nothing more: a supertrait of
//! that trait has to be implemented apart, by hand or by another derive.
//!
//! # Generic newtypes
//!
//! A newtype may have type, lifetime and const parameters and a
//! where-clause. Every impl declares the type's parameters with the bounds
//! written on them but without their defaults, names them after the type,
//! keeps the type's own where-clause, and adds one bound on the field type,
//! for what the impl delegates to:
//!
//! ```ignore
//! #[derive(Zero)]
//! struct Wrap<T: Copy = f64>(T) where T: Default;
//!
//! // emits, inside the anonymous constant:
//! impl<T: Copy> _vexo_traits::Zero for Wrap<T> where T: Default, T: _vexo_traits::Zero { /* ... */ }
//! ```
//!
//! | Derive | Bound added on the field type `F` |
//! |---|---|
//! | `FromPrimitive`, `ToPrimitive` | `F: FromPrimitive`, `F: ToPrimitive` |
//! | `VexoOps` | on each of the five impls, its operator with `F` as result: `F: ::core::ops::Add<Output = F>`, `Sub`, `Mul`, `Div`, `Rem` |
//! | `VexoCast` | `F: VexoCast` |
//! | `Zero`, `One` | `F: Zero`, `F: One` |
//! | `Vexo` | `F: Vexo`; the impl's `FromStrRadixErr` is `F`'s |
//! | `Float` | `F: Float` |
//!
//! Nothing else is asked of the parameters: every delegated call moves or
//! borrows the field as the trait's own signature does, so no `Copy` or
//! `Clone` is needed, and each trait's only supertrait is `Sized`. An impl
//! therefore holds exactly where the field type has the trait: with all
//! eight derives, `Wrap<f64>` has every impl and `Wrap<i32>` every one but
//! `Float`.
//!
#![cfg_attr(doctest, doc = "```ignore")]
#![cfg_attr(not(doctest), doc = "```")]
//! use vexo_traits::{FromPrimitive, VexoOps, Zero};
//!
//! #[derive(FromPrimitive, VexoOps, Zero, Debug, PartialEq)]
//! struct Wrap<T>(T);
//!
//! assert_eq!(Wrap::<f64>::from_u8(3), Some(Wrap(3.0)));
//! assert_eq!(Wrap(2_i32) + Wrap(3), Wrap(5));
//! assert!(Wrap::<u8>::zero().is_zero());
//! ```
//!
//! A type without parameters gets the plain header, `impl Trait for
//! Meters`, with no where-clause; one that it declares itself can name no
//! parameter, holds wherever the type exists, and stays off the impls.
//! Lifetime-only and const-only newtypes are served the same way; a bound on
//! a field type that names no parameter (`struct Fixed<const N:
//! usize>(f64)` gives `where f64: Zero`) simply holds. `VexoCast`'s `from`
//! has a type parameter of its own, `T`; when an identifier of a generic
//! type is spelled `T` it is named `T1` (or the next free number) instead,
//! so it shadows nothing.
//!
//! A defaulted parameter is a parameter of the impls too, as for any impl:
//! where the type is written without arguments in a type position the
//! default applies (`<Wrap>::from_u8(3)`, `let w: Wrap = ...`), while in an
//! expression such as `Wrap::from_u8(3)` the compiler infers it from the
//! context, or asks for it with `type annotations needed`.
//!
//! A field type that cannot meet its bound is refused by the compiler with
//! its own error. When the field type names no parameter the bound can never
//! hold, and the compiler reports ``error[E0277]: the trait bound `String:
//! vexo_traits::Zero` is not satisfied`` at the derive:
//!
#![cfg_attr(doctest, doc = "```ignore")]
#![cfg_attr(not(doctest), doc = "```compile_fail,E0277")]
//! use vexo_traits::Zero;
//!
//! #[derive(Zero)]
//! struct Label<const N: usize>(String);
//! ```
//!
//! When it names one, the impl exists and a use at a type without the trait
//! is refused at the use: `Wrap::<String>::zero()` gives ``error[E0599]: the
//! function or associated item `zero` exists for struct `Wrap<String>`, but
//! its trait bounds were not satisfied``.
//!
//! # Generic enums
//!
//! A unit-only enum has no field that could use a type or lifetime
//! parameter, and the compiler refuses one that is unused
//! (``error[E0392]: type parameter `T` is never used``, the only error the
//! user sees then), but it may have const parameters and a where-clause.
//! The impls of `FromPrimitive` and `ToPrimitive` carry them as a generic
//! newtype's do, without defaults and with no bound added, and name every
//! variant with the impl's arguments, which nothing else in `Level::Low as
//! i64` would tell the compiler:
//!
//! ```ignore
//! #[derive(FromPrimitive)]
//! enum Level<const N: usize> { Low, High }
//!
//! // emits, inside the anonymous constant:
//! impl<const N: usize> _vexo_traits::FromPrimitive for Level<N> {
//!     fn from_i64(n: i64) -> Option<Self> {
//!         if n == Level::<N>::Low as i64 { Some(Level::<N>::Low) } else if /* ... */ else { None }
//!     }
//!     // ...
//! }
//! ```
//!
#![cfg_attr(doctest, doc = "```ignore")]
#![cfg_attr(not(doctest), doc = "```")]
//! use vexo_traits::{FromPrimitive, ToPrimitive};
//!
//! #[derive(FromPrimitive, ToPrimitive, Debug, PartialEq)]
//! enum Level<const N: usize> {
//!     Low,
//!     High = 5,
//! }
//!
//! assert_eq!(Level::<3>::from_u8(5), Some(Level::High));
//! assert_eq!(Level::<3>::Low.to_i64(), Some(0));
//! ```
//!
//! # The `vexo_traits` helper attribute
//!
//! By default the emitted code imports `::vexo_traits`, so the crate must
//! depend on `vexo_traits` under that name. When it does not, the compiler
//! says ``error[E0432]: unresolved import `vexo_traits` `` (``no external
//! crate `vexo_traits` ``) at the derive; that happens when Cargo.toml
//! renames the dependency (`numeric = { package = "vexo_traits", ... }`) or
//! when the library comes only through another crate's re-export. Then name
//! the library on the type with `#[vexo_traits = "name"]`, where `name` is
//! what the crate calls it: the renamed dependency, or a `use` of the
//! re-export. Every emitted trait path then starts at `name`, which resolves
//! where the derive is written, and the impl is emitted without the wrapping
//! constant:
//!
#![cfg_attr(doctest, doc = "```ignore")]
#![cfg_attr(not(doctest), doc = "```")]
//! // As a library that re-exports it would have it: `pub use vexo_traits as numeric;`.
//! use vexo_traits as numeric;
//! use numeric::FromPrimitive;
//!
//! #[derive(numeric::FromPrimitive, Debug, PartialEq)]
//! #[vexo_traits = "numeric"]
//! struct Id(u32);
//!
//! assert_eq!(Id::from_i64(7), Some(Id(7)));
//! assert_eq!(Id::from_i64(-7), None);
//! ```
//!
//! Every derive but `VexoOps` registers the attribute; `VexoOps` registers
//! none. Write it after `#[derive(...)]`: before it the compiler refuses it
//! with `derive helper attribute is used before it is introduced` (the
//! `legacy_derive_helpers` lint, an error by default).
//!
//! The value must be a string literal (plain or raw) holding one identifier.
//! The first `vexo_traits = ...` attribute on the type decides; the derives
//! skip the forms `#[vexo_traits]` and `#[vexo_traits(...)]`, and also
//! `#[vexo_traits = path]`, which the compiler refuses on its own with
//! `attribute value must be a literal`.
//!
//! # Failures
//!
//! A derive that refuses its input fails to compile with the reason, as the
//! compiler's own errors read, at the token that causes it, and with the
//! derive it comes from:
//!
//! ```text
//! error: `ToPrimitive` can be applied only to unitary enums and newtypes, Shape::Circle is either struct or tuple
//!  --> src/main.rs:4:5
//!   |
//! 1 | #[derive(ToPrimitive)]
//!   |          ----------- in this derive macro expansion
//! ...
//! 4 |     Circle(f64),
//!   |     ^^^^^^
//!   |
//!   = note: this error originates in the derive macro `ToPrimitive` (in Nightly builds, run with -Z macro-backtrace for more info)
//! ```
//!
//! The caret is under one token, where it was written: in a definition that
//! a macro builds, a variant's name may come from the invocation and its
//! fields from the macro, and the caret is then in the invocation.
//!
//! The first fault found is the one reported. Each derive lists the messages
//! it can give; all of them, where the caret is, and what to do (`T`, `T::V`
//! and `"a b"` stand for the names and the value in the input):
//!
//! | Message | Cause | Caret under | Fix |
//! |---|---|---|---|
//! | `` `FromPrimitive` can be applied only to enums and newtypes, T is neither `` (or `ToPrimitive`) | a unit struct, a tuple struct with no field or several, a struct with no named field or several, a union | the second field's type in a tuple struct with several; else the `struct` or `union` keyword | derive on an enum of unit variants or on a tuple struct with one field; write the impl by hand for anything else |
//! | `` `FromPrimitive` can be applied only to unitary enums and newtypes, T::V is either struct or tuple `` (or `ToPrimitive`) | a variant with fields, `V(u8)` or `V { x: u8 }`, also `V()` and `V {}` | the first such variant's name | make every variant a unit variant, `V` or `V = 3`: only a variant without fields has a number |
//! | `This trait can only be derived for newtypes` | `VexoOps`, `VexoCast`, `Zero`, `One`, `Vexo` or `Float` on an enum, a union, a unit struct, or a struct with no field or several | the second field's type in a tuple struct with several; else the `struct`, `enum` or `union` keyword | wrap the one value in a tuple struct: `struct Meters(f64);` |
//! | `vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!` | a struct with one named field, `struct Meters { value: f64 }` | the field's name, `value` | write it as a tuple struct, `struct Meters(f64);` |
//! | `#[vexo_traits] attribute value must be a str` | the helper attribute with another literal, `#[vexo_traits = 1]` | the value, `1` | a string: `#[vexo_traits = "numeric"]` |
//! | `` `"a b"` is not a valid identifier `` | the helper attribute's string is not one identifier: `""`, `"a b"`, `"a::b"`, `"r#x"` | the string | name the library by one identifier; for a path, import it under a name first (`use other::vexo_traits as numeric;`) and give that name |
//! | the parser's messages, then `` this might need the "full-syntax" feature of `vexo-derive` `` | the definition is not a struct, enum or union the parser reads | each message where the parse stopped, the hint at the derive | correct the definition where the first message points; the feature changes nothing |
//! | a message that starts `vexo_derive internal error`, `vexo_derive: malformed token buffer` or `vexo_derive ran out of memory` | a fault of the derive, not of the input, or the compiler's process ran out of memory | the derive | report it, with the definition |
//! | `vexo_derive could not start the thread that parses input nested deeper than 64 levels: ...` | a definition nested deeper than 64 levels, and the system refused the thread (with 64 MiB of stack) that parses it: a thread or address-space limit | the derive | raise the limit the system's reason names, or build with fewer jobs |
//!
//! A type definition that does not parse turns into `compile_error!`
//! invocations: the parser's messages at the place where parsing stopped,
//! then the `full-syntax` hint at the derive. They are written
//! `core::compile_error!` inside an anonymous constant that declares
//! `extern crate core`, so a crate-local macro named `compile_error` does not
//! swallow them, in any edition and under `#![no_implicit_prelude]`. The six newtype-only derives
//! refuse any other shape with `This trait can only be derived for newtypes`
//! (a struct with one named field gets a message of its own) and read the
//! helper attribute only after that; `FromPrimitive` and `ToPrimitive` read
//! it first.
//!
//! ## Errors the compiler finds in the emitted code
//!
//! Some inputs pass the derive and fail in what it emits; the compiler then
//! reports them as errors of its own, pointing into the definition:
//!
//! - **A field type without the trait**, `struct Label(String)` with
//!   `#[derive(Zero)]`: each emitted method calls the field type's own, so
//!   the compiler reports ``error[E0277]: the trait bound `String:
//!   vexo_traits::Zero` is not satisfied`` at the field's type, one error per
//!   delegated method (it shows identical ones once but counts each: 57 for
//!   `Float`, 14 for the conversions, and for `VexoOps` two per operator,
//!   such as ``cannot add `String` to `String` ``). Wrap a type that
//!   implements the trait (every primitive number does), or implement the
//!   trait for the field's type. In a generic newtype the same fault is one
//!   E0277 at the derive, or an E0599 where the impl is used (see [Generic
//!   newtypes](#generic-newtypes)).
//! - **The library under another name**: ``error[E0432]: unresolved import
//!   `vexo_traits` `` at the derive, ``no external crate `vexo_traits` ``.
//!   The emitted code imports `::vexo_traits`, and the crate has no
//!   dependency of that name: it renamed it in Cargo.toml (`numeric = {
//!   package = "vexo_traits", ... }`) or reaches it only through another
//!   crate's re-export. Name the library as the crate sees it with the helper
//!   attribute, `#[vexo_traits = "numeric"]`, after a `use` of the re-export
//!   if there is one (see the helper attribute above).
//!
//! # Features
//!
//! `full-syntax` is accepted and changes nothing: the parser always reads the
//! full item grammar, discriminant expressions included.
//!
//! # Limits
//!
//! Parentheses, brackets, braces and generic argument lists may nest 4,096
//! levels deep in a discriminant, a field type or a where-clause: as deep as
//! the compiler itself takes them, or deeper (in a discriminant it stops near
//! 1,200 parentheses or 780 blocks). Nesting deeper than that, of any kind,
//! turns into a single `compile_error!` at the token where the limit was
//! reached, `nesting is too deep: vexo_derive reads at most 4096 nested
//! levels`, without the `full-syntax` hint, since no feature reads deeper.
//! A definition nested more than 64 levels deep is parsed on a thread of
//! its own with a stack that holds the deepest nesting allowed.
//!
//! Identifiers follow Unicode 17.0.0, as rustc 1.95 does. The names the
//! compiler hands over are taken as it lexed them; the name in a
//! `vexo_traits = "..."` value must be an identifier by those rules.

use proc_macro::TokenStream;

mod bridge;

/// The derive table as the host reads it: the rows of
/// engine/tables/derives.def, in its order. Each row is a derive's
/// documentation, its name, its entry function and its helper attributes;
/// the entry hands the tokens to the engine's generator of the same name. A
/// test of the bridge compares the rows with the engine's.
macro_rules! derives {
    ($(
        $(#[$doc:meta])*
        $name:ident => fn $entry:ident, attributes($($helper:ident),*);
    )*) => {
        $(
            $(#[$doc])*
            #[proc_macro_derive($name, attributes($($helper),*))]
            pub fn $entry(input: TokenStream) -> TokenStream {
                bridge::expand(stringify!($name), input)
            }
        )*

        /// Every row of the table, in table order: the derive's name, its
        /// entry and its helper attributes.
        #[cfg(test)]
        const DERIVE_ROWS: &[(&str, &str, &[&str])] =
            &[$((stringify!($name), stringify!($entry), &[$(stringify!($helper)),*])),*];
    };
}

derives! {
    /// Derives `vexo_traits::FromPrimitive`: making a value of the type from a
    /// primitive number, or `None` when no value corresponds.
    ///
    /// # Newtypes
    ///
    /// For a tuple struct with one field, all fourteen conversions are
    /// emitted: `from_i64`, `from_u64`, `from_isize`, `from_i8`, `from_i16`,
    /// `from_i32`, `from_i128`, `from_usize`, `from_u8`, `from_u16`,
    /// `from_u32`, `from_u128`, `from_f32` and `from_f64`. Each delegates to
    /// the field type's own conversion and wraps a present result, so for
    /// `struct Meters(f64)`:
    ///
    /// ```text
    /// fn from_i32(n: i32) -> Option<Self> {
    ///     <f64 as vexo_traits::FromPrimitive>::from_i32(n).map(Meters)
    /// }
    /// ```
    ///
    /// The field's type must implement `FromPrimitive`.
    ///
    /// # Unit-only enums
    ///
    /// For an enum whose variants have no fields, one function compares its
    /// argument with each variant's value, in declaration order, and returns
    /// the first variant that is equal; explicit discriminants are honoured.
    /// The enum may have const parameters (see
    /// [generic enums](crate#generic-enums)).
    /// That function is `from_i64`, comparing with `Variant as i64`, unless
    /// the enum's `repr` holds values that `i64` cannot: under
    /// `#[repr(u64)]` or `usize` it is `from_u64` (`as u64`), under
    /// `#[repr(i128)]` or `u128` it is `from_i128` or `from_u128`, also when
    /// the integer type is one of a list, `#[repr(align(8), u64)]`. The
    /// other emitted functions hand their argument to that one when it is a
    /// value of its type, through `vexo_traits`' own exact conversion, and
    /// give `None` otherwise; the rest are the trait's provided ones. So every
    /// conversion is exact:
    ///
    /// | Call | Gives |
    /// |---|---|
    /// | `from_i64(n)`, and `from_i8`, `from_i16`, `from_i32`, `from_isize` through it | the variant whose value is `n`, or `None` |
    /// | `from_u64(n)`, and `from_u8`, `from_u16`, `from_u32`, `from_usize` through it | the variant whose value is `n`; `None` above every variant's value, so `u64::MAX` finds no variant of value `-1` |
    /// | `from_i128(n)`, `from_u128(n)` | the same; a value outside 64 bits finds a variant only under `repr(i128)` or `repr(u128)` |
    /// | `from_f32(x)`, `from_f64(x)` | for a finite float without a fractional part, the variant of that value; `None` for `2.5`, NaN and the infinities |
    ///
    /// Up to 256 variants, the comparisons are one `if ... else if ...`
    /// chain. Beyond that the function asks nested functions, each the chain
    /// of the next 256 variants ending in a call of the next function: the
    /// same comparisons in the same order, in a form whose nesting does not
    /// grow with the enum (the compiler nests a stack frame per link, and
    /// overflows on a chain of about 13,000). Enums of 100,000 variants build
    /// (bench/README.md in the repository has the figures).
    ///
    /// # Example
    ///
    /// ```
    /// use vexo_traits::FromPrimitive;
    ///
    /// #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
    /// enum Color {
    ///     Red,
    ///     Blue = 5,
    /// }
    ///
    /// assert_eq!(Color::from_i64(0), Some(Color::Red));
    /// assert_eq!(Color::from_u64(5), Some(Color::Blue));
    /// assert_eq!(Color::from_i32(1), None);
    ///
    /// #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
    /// enum Level {
    ///     Unknown = -1,
    ///     Low,
    /// }
    ///
    /// assert_eq!(Level::from_i8(-1), Some(Level::Unknown));
    /// assert_eq!(Level::from_u64(u64::MAX), None);
    ///
    /// #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
    /// #[repr(u64)]
    /// enum Flag {
    ///     Fault = 1 << 63,
    /// }
    ///
    /// assert_eq!(Flag::from_u64(1 << 63), Some(Flag::Fault));
    /// assert_eq!(Flag::from_i64(i64::MIN), None);
    ///
    /// #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
    /// struct Meters(f64);
    ///
    /// assert_eq!(Meters::from_u8(3), Some(Meters(3.0)));
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum with a variant that has fields does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::FromPrimitive)]
    /// enum Shape {
    ///     Point,
    ///     Circle(f64),
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`Pair`, `Shape`, `Circle` and `"a b"` stand for the names and the
    /// value in the input):
    ///
    /// ```text
    /// neither a newtype nor an enum (a unit struct, a tuple struct with no
    /// field or several, a struct with several named fields, a union):
    ///     `FromPrimitive` can be applied only to enums and newtypes, Pair is neither
    ///     fix: derive on an enum of unit variants or on a tuple struct with one field
    /// a variant with fields, named or unnamed, `()` and `{}` included:
    ///     `FromPrimitive` can be applied only to unitary enums and newtypes, Shape::Circle is either struct or tuple
    ///     fix: make every variant a unit variant, `Circle` or `Circle = 3`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The helper attribute is read before the shape is looked at, so its
    /// faults come first.
    FromPrimitive => fn from_primitive, attributes(vexo_traits);

    /// Derives `vexo_traits::ToPrimitive`: converting a value of the type to a
    /// primitive number, or `None` when the number cannot hold it.
    ///
    /// # Newtypes
    ///
    /// For a tuple struct with one field, all fourteen conversions are
    /// emitted: `to_i64`, `to_u64`, `to_isize`, `to_i8`, `to_i16`, `to_i32`,
    /// `to_i128`, `to_usize`, `to_u8`, `to_u16`, `to_u32`, `to_u128`, `to_f32`
    /// and `to_f64`. Each takes `&self`, hands a borrow of the field to the
    /// field type's own conversion and returns its result as it is, so for
    /// `struct Meters(f64)`:
    ///
    /// ```ignore
    /// fn to_i32(&self) -> Option<i32> {
    ///     <f64 as vexo_traits::ToPrimitive>::to_i32(&self.0)
    /// }
    /// ```
    ///
    /// The field's type must implement `ToPrimitive`.
    ///
    /// # Unit-only enums
    ///
    /// For an enum whose variants have no fields (and perhaps const
    /// parameters, see [generic enums](crate#generic-enums)), one method
    /// returns `Some` of the variant's value, so explicit discriminants are
    /// honoured: `to_i64` (`Variant as i64`), or under a `repr` whose values
    /// `i64` cannot all hold, the method of that type (`to_u64` for
    /// `#[repr(u64)]` and `usize`, `to_i128` or `to_u128` for `#[repr(i128)]`
    /// and `u128`, also in a list such as `#[repr(align(8), u64)]`). The other
    /// emitted methods take that value to their own type through
    /// `vexo_traits`' exact conversion, and the rest are the trait's provided
    /// ones. So every conversion is exact, `None` wherever the target cannot
    /// hold the value:
    ///
    /// | Call | Gives |
    /// |---|---|
    /// | `to_i64()` | the value; `None` above `i64::MAX` or below `i64::MIN` (under a wide `repr`) |
    /// | `to_u64()` | the value; `None` for a negative value, so a variant of value `-1` has no `u64` |
    /// | `to_i8()` ... `to_i32()`, `to_isize()`, `to_u8()` ... `to_u32()`, `to_usize()` | the value when the type holds it, else `None` |
    /// | `to_i128()`, `to_u128()` | the value, `None` below zero for `u128` and above `i128::MAX` for `i128` |
    /// | `to_f32()`, `to_f64()` | the nearest float; `None` only for a `u128` value too large for `f32` |
    ///
    /// # Example
    ///
    /// ```
    /// use vexo_traits::ToPrimitive;
    ///
    /// #[derive(vexo_derive::ToPrimitive)]
    /// enum Level {
    ///     Unknown = -1,
    ///     Low,
    ///     High = 300,
    /// }
    ///
    /// assert_eq!(Level::Low.to_i64(), Some(0));
    /// assert_eq!(Level::Unknown.to_i8(), Some(-1));
    /// assert_eq!(Level::Unknown.to_u64(), None);
    /// assert_eq!(Level::High.to_u8(), None);
    ///
    /// #[derive(vexo_derive::ToPrimitive)]
    /// #[repr(u64)]
    /// enum Flag {
    ///     Fault = 1 << 63,
    /// }
    ///
    /// assert_eq!(Flag::Fault.to_u64(), Some(1 << 63));
    /// assert_eq!(Flag::Fault.to_i64(), None);
    /// assert_eq!(Flag::Fault.to_i128(), Some(1 << 63));
    ///
    /// #[derive(vexo_derive::ToPrimitive)]
    /// struct Meters(f64);
    ///
    /// assert_eq!(Meters(3.0).to_u8(), Some(3));
    /// assert_eq!(Meters(2.5).to_i32(), None);
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// A tuple struct with two fields is neither a newtype nor an enum and
    /// does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::ToPrimitive)]
    /// struct Pair(f64, f64);
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`Pair`, `Shape`, `Circle` and `"a b"` stand for the names and the
    /// value in the input):
    ///
    /// ```text
    /// neither a newtype nor an enum (a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several, a union):
    ///     `ToPrimitive` can be applied only to enums and newtypes, Pair is neither
    ///     fix: derive on an enum of unit variants or on a tuple struct with one field
    /// a variant with fields, named or unnamed, `()` and `{}` included:
    ///     `ToPrimitive` can be applied only to unitary enums and newtypes, Shape::Circle is either struct or tuple
    ///     fix: make every variant a unit variant, `Circle` or `Circle = 3`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// As for `FromPrimitive`, the helper attribute is read first, before the
    /// shape is looked at, so its faults come first; a struct with one named
    /// field and a malformed helper attribute reports the attribute. Of the
    /// variants, the first one with fields is the one reported.
    ToPrimitive => fn to_primitive, attributes(vexo_traits);

    /// Derives the arithmetic operators `::core::ops::{Add, Sub, Mul, Div,
    /// Rem}` for a newtype, with the newtype itself as both operands and as the
    /// result.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. Five impls are emitted,
    /// one per operator in the order `Add`, `Sub`, `Mul`, `Div`, `Rem`; each
    /// sets `Output = Self` and applies the field type's own operator to the
    /// two fields, wrapping the result. For `struct Meters(f64)`:
    ///
    /// ```ignore
    /// impl ::core::ops::Add for Meters {
    ///     type Output = Self;
    ///     fn add(self, other: Self) -> Self {
    ///         Meters(<f64 as ::core::ops::Add>::add(self.0, other.0))
    ///     }
    /// }
    /// ```
    ///
    /// The field's type must implement each operator with itself as the
    /// right-hand operand and as `Output`; its behaviour, an integer's
    /// overflow and division by zero included, is the newtype's. Only
    /// `Self op Self` by value is emitted: no impls for references, for the
    /// assignment forms such as `+=`, or for `Neg`.
    ///
    /// Unlike the other derives this one names nothing of `vexo_traits`, and
    /// its impls stand beside the type as they are, without the wrapping
    /// constant: a crate that derives only `VexoOps` needs no `vexo_traits`.
    ///
    /// # Example
    ///
    /// ```
    /// #[derive(vexo_derive::VexoOps, Debug, PartialEq)]
    /// struct Meters(f64);
    ///
    /// assert_eq!(Meters(1.5) + Meters(2.0), Meters(3.5));
    /// assert_eq!(Meters(7.0) % Meters(4.0), Meters(3.0));
    ///
    /// #[derive(vexo_derive::VexoOps, Debug, PartialEq)]
    /// struct Count(u32);
    ///
    /// assert_eq!(Count(6) * Count(7) - Count(2), Count(40));
    /// assert_eq!(Count(7) / Count(2), Count(3));
    /// ```
    ///
    /// # Helper attribute
    ///
    /// None: the derive registers no helper attribute and never reads the
    /// type's attributes. On a type that derives only `VexoOps`, a
    /// `vexo_traits` attribute is unknown to the compiler, which refuses it
    /// with its own error, ``cannot find attribute `vexo_traits` in this
    /// scope``:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::VexoOps)]
    /// #[vexo_traits = "numeric"]
    /// struct Meters(f64);
    /// ```
    ///
    /// Next to another derive of this crate, which registers it, the attribute
    /// is accepted and changes nothing in these impls.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::VexoOps)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix:
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// ```
    VexoOps => fn vexo_ops, attributes();

    /// Derives `vexo_traits::VexoCast` for a newtype: making a value of the
    /// type from any value that converts to primitives, or `None` when the
    /// field's type cannot represent it.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. The one function `from`
    /// is emitted: it converts its argument through the field type's own
    /// `VexoCast::from` and wraps a present result, while an absent one stays
    /// absent. For `struct Percent(u8)`:
    ///
    /// ```ignore
    /// fn from<T: vexo_traits::ToPrimitive>(n: T) -> Option<Self> {
    ///     <u8 as vexo_traits::VexoCast>::from(n).map(Percent)
    /// }
    /// ```
    ///
    /// The field's type must implement `VexoCast`. The prelude's `From::from`
    /// has the same name, so with `VexoCast` in scope `Percent::from(n)` is
    /// ambiguous; call it as `<Percent as VexoCast>::from(n)`.
    ///
    /// # Example
    ///
    /// ```
    /// use vexo_traits::VexoCast;
    ///
    /// #[derive(vexo_derive::VexoCast, Debug, PartialEq)]
    /// struct Percent(u8);
    ///
    /// assert_eq!(<Percent as VexoCast>::from(42_i64), Some(Percent(42)));
    /// assert_eq!(<Percent as VexoCast>::from(7.0_f64), Some(Percent(7)));
    /// assert_eq!(<Percent as VexoCast>::from(300_u32), None);
    /// assert_eq!(<Percent as VexoCast>::from(-1_i8), None);
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::VexoCast)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`"a b"` stands for the value in the input):
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The shape is checked first and the helper attribute is read only for a
    /// newtype, so an enum with `#[vexo_traits = 1]` reports the newtype
    /// message.
    VexoCast => fn vexo_cast, attributes(vexo_traits);

    /// Derives `vexo_traits::Zero` for a newtype: the additive identity and
    /// the test for it, both taken from the field's type.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. Two functions are
    /// emitted: `zero` wraps the field type's zero, and `is_zero` asks the
    /// field type's `is_zero` about the field. For `struct Meters(f64)`:
    ///
    /// ```ignore
    /// fn zero() -> Self {
    ///     Meters(<f64 as vexo_traits::Zero>::zero())
    /// }
    /// ```
    ///
    /// The field's type must implement `Zero`.
    ///
    /// # Example
    ///
    /// ```
    /// use vexo_traits::Zero;
    ///
    /// #[derive(vexo_derive::Zero, Debug, PartialEq)]
    /// struct Meters(f64);
    ///
    /// assert_eq!(Meters::zero(), Meters(0.0));
    /// assert!(Meters(-0.0).is_zero());
    /// assert!(!Meters(0.5).is_zero());
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::Zero)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`"a b"` stands for the value in the input):
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The shape is checked first and the helper attribute is read only for a
    /// newtype, so an enum with `#[vexo_traits = 1]` reports the newtype
    /// message.
    Zero => fn zero, attributes(vexo_traits);

    /// Derives `vexo_traits::One` for a newtype: the multiplicative identity
    /// and the test for it, both taken from the field's type.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. Two functions are
    /// emitted: `one` wraps the field type's one, and `is_one` asks the field
    /// type's `is_one` about the field. For `struct Count(u32)`:
    ///
    /// ```ignore
    /// fn is_one(&self) -> bool {
    ///     <u32 as vexo_traits::One>::is_one(&self.0)
    /// }
    /// ```
    ///
    /// The field's type must implement `One`.
    ///
    /// # Example
    ///
    /// With the library named by the helper attribute:
    ///
    /// ```
    /// use vexo_traits as numeric;
    /// use numeric::One;
    ///
    /// #[derive(vexo_derive::One, Debug, PartialEq)]
    /// #[vexo_traits = "numeric"]
    /// struct Count(u32);
    ///
    /// assert_eq!(Count::one(), Count(1));
    /// assert!(Count(1).is_one());
    /// assert!(!Count(2).is_one());
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::One)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`"a b"` stands for the value in the input):
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The shape is checked first and the helper attribute is read only for a
    /// newtype, so an enum with `#[vexo_traits = 1]` reports the newtype
    /// message.
    One => fn one, attributes(vexo_traits);

    /// Derives `vexo_traits::Vexo` for a newtype: parsing a value of the type
    /// from a string of digits in a given radix, as the field's type parses.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. Two items are emitted:
    /// the associated type `FromStrRadixErr`, set to the field type's own
    /// error type, and `from_str_radix`, which parses with the field type's
    /// `from_str_radix` and wraps a success, while an error passes through
    /// unchanged. For `struct Count(u32)`:
    ///
    /// ```ignore
    /// fn from_str_radix(s: &str, radix: u32) -> Result<Self, Self::FromStrRadixErr> {
    ///     <u32 as vexo_traits::Vexo>::from_str_radix(s, radix).map(Count)
    /// }
    /// ```
    ///
    /// The field's type must implement `Vexo`.
    ///
    /// # Example
    ///
    /// ```
    /// use std::num::ParseIntError;
    /// use vexo_traits::Vexo;
    ///
    /// #[derive(vexo_derive::Vexo, Debug, PartialEq)]
    /// struct Count(u32);
    ///
    /// assert_eq!(Count::from_str_radix("ff", 16), Ok(Count(255)));
    ///
    /// // The error is the field type's own, passed through unchanged.
    /// let error: ParseIntError = Count::from_str_radix("-1", 10).unwrap_err();
    /// assert_eq!(error, u32::from_str_radix("-1", 10).unwrap_err());
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::Vexo)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`"a b"` stands for the value in the input):
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The shape is checked first and the helper attribute is read only for a
    /// newtype, so an enum with `#[vexo_traits = 1]` reports the newtype
    /// message.
    Vexo => fn vexo, attributes(vexo_traits);

    /// Derives `vexo_traits::Float` for a newtype: the whole floating-point
    /// interface, taken from the field's type.
    ///
    /// # Newtypes
    ///
    /// Only tuple structs with one field are served. All 57 methods of the
    /// trait are emitted, and each delegates: it takes the field out of `self`
    /// and out of every other `Self` argument, calls the field type's method
    /// of the same name by its full path, `<f64 as vexo_traits::Float>::sqrt`
    /// for instance, and wraps a `Self` result back into the newtype. The
    /// methods, by group:
    ///
    /// - the eight constants, without receiver: `nan`, `infinity`,
    ///   `max_value`, `epsilon`, ...;
    /// - classification: the six `bool` predicates (`is_nan`, `is_finite`,
    ///   `is_sign_negative`, ...), `classify` and `integer_decode`;
    /// - rounding and sign: `floor`, `round`, `fract`, `abs`, `signum`, ...;
    /// - powers, roots, exponentials and logarithms: `powi`, `powf`, `sqrt`,
    ///   `cbrt`, `exp`, `ln`, `log`, `mul_add`, `recip`, ...;
    /// - comparisons and distances: `max`, `min`, `abs_sub`, `hypot`;
    /// - trigonometric and hyperbolic functions and angle conversions: `sin`,
    ///   `atan2`, `sin_cos`, `tanh`, `to_degrees`, ....
    ///
    /// Every `Self` result is wrapped, and so are both halves of the pair that
    /// `sin_cos` returns. Three kinds of result come back unwrapped, as the
    /// field type gives them: the `bool` of the six predicates, `classify`'s
    /// `::std::num::FpCategory` and `integer_decode`'s `(u64, i16, i8)`. Every
    /// receiver is `self` by value; the `Self` parameters are unwrapped with
    /// `.0`, and `powi`'s `n: i32` is passed as it is. For `struct Meters(f64)`:
    ///
    /// ```ignore
    /// fn sqrt(self) -> Self {
    ///     Meters(<f64 as vexo_traits::Float>::sqrt(self.0))
    /// }
    /// fn classify(self) -> ::std::num::FpCategory {
    ///     <f64 as vexo_traits::Float>::classify(self.0)
    /// }
    /// ```
    ///
    /// The field's type must implement `Float`. Since `classify`'s result is
    /// named by the absolute path `::std::num::FpCategory`, `::std` must
    /// resolve in the deriving crate, as it does unless the crate is
    /// `#![no_std]`.
    ///
    /// # Example
    ///
    /// ```
    /// use std::num::FpCategory;
    /// use vexo_traits::Float;
    ///
    /// #[derive(vexo_derive::Float, Debug, PartialEq)]
    /// struct Meters(f64);
    ///
    /// assert_eq!(Meters(9.0).sqrt(), Meters(3.0));
    /// assert_eq!(Meters(2.0).powi(3), Meters(8.0));
    /// assert_eq!(Meters(0.0).sin_cos(), (Meters(0.0), Meters(1.0)));
    /// assert_eq!(Meters::nan().classify(), FpCategory::Nan);
    /// assert!(Meters::infinity().is_infinite());
    /// assert_eq!(Meters(-2.5).integer_decode(), (-2.5_f64).integer_decode());
    /// ```
    ///
    /// # Helper attribute
    ///
    /// `#[vexo_traits = "name"]` names the trait library when it is reachable
    /// only under another name (see the crate documentation). It decides only
    /// the paths and whether the impl is wrapped, never what is emitted.
    ///
    /// # Failures
    ///
    /// An enum is not a newtype, even a field-less one, and does not compile:
    ///
    /// ```compile_fail
    /// #[derive(vexo_derive::Float)]
    /// enum Unit {
    ///     A,
    /// }
    /// ```
    ///
    /// The derive fails with one of these messages, each shown with its fix
    /// (`"a b"` stands for the value in the input):
    ///
    /// ```text
    /// not a newtype (an enum, a union, a unit struct, a tuple struct with no
    /// field or several, a struct with no named field or several):
    ///     This trait can only be derived for newtypes
    ///     fix: a tuple struct with one field, `struct Meters(f64);`
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    ///     fix: write it as a tuple struct, `struct Meters(f64);`
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    ///     fix: a string, `#[vexo_traits = "numeric"]`
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    ///     fix: one identifier, the name under which the crate reaches the library
    /// ```
    ///
    /// The shape is checked first and the helper attribute is read only for a
    /// newtype, so an enum with `#[vexo_traits = 1]` reports the newtype
    /// message.
    Float => fn float, attributes(vexo_traits);
}
