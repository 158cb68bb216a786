//! Derives for the numeric traits of `vexo_traits`, for two kinds of types:
//!
//! - unit-only enums, every variant without fields: conversions between the
//!   enum and primitive integers;
//! - newtypes, tuple structs with exactly one field: every item of the trait
//!   delegates to the field's type, so the newtype behaves as what it wraps.
//!
//! The crate that uses a derive depends on `vexo_traits` itself; this crate
//! only names it in the code it emits. The emitted impl sits inside a constant
//! `_IMPL_VEXO_{Trait}_FOR_{Type}` whose block declares
//! `extern crate vexo_traits as _vexo_traits;`, so no import is needed and the
//! constant's name is the only name added to the module.
//!
//! ```
//! use vexo_traits::FromPrimitive;
//!
//! #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
//! enum Level {
//!     Low = 1,
//!     High = 10,
//! }
//!
//! assert_eq!(Level::from_u8(10), Some(Level::High));
//! assert_eq!(Level::from_i64(2), None);
//! ```
//!
//! # The `vexo_traits` helper attribute
//!
//! When `vexo_traits` is reachable only under another name, for example
//! re-exported by another library, name it on the type with
//! `#[vexo_traits = "name"]`. Every emitted trait path then starts at `name`,
//! which resolves where the derive is written, and the impl is emitted without
//! the wrapping constant:
//!
//! ```
//! // As a library that re-exports it would have it: `pub use vexo_traits as numeric;`.
//! use vexo_traits as numeric;
//! use numeric::FromPrimitive;
//!
//! #[derive(vexo_derive::FromPrimitive, Debug, PartialEq)]
//! #[vexo_traits = "numeric"]
//! struct Id(u32);
//!
//! assert_eq!(Id::from_i64(7), Some(Id(7)));
//! assert_eq!(Id::from_i64(-7), None);
//! ```
//!
//! The value must be a string literal (plain or raw) holding one identifier.
//! The first `vexo_traits = ...` attribute on the type decides; the forms
//! `#[vexo_traits]`, `#[vexo_traits(...)]` and `#[vexo_traits = path]` are
//! ignored.
//!
//! # Failures
//!
//! A type definition that does not parse turns into `compile_error!`
//! invocations: the parser's messages at the place where parsing stopped,
//! then `` this might need the "full-syntax" feature of `vexo-derive` `` at
//! the derive. Every other refusal fails the derive with a message (the
//! compiler shows it as `proc-macro derive panicked` with
//! `help: message: ...`); each derive lists its own.
//!
//! # Features
//!
//! `full-syntax` is accepted and changes nothing: the parser always reads the
//! full item grammar, discriminant expressions included.

use proc_macro::TokenStream;

mod bridge;

/// The derive table as the host reads it. Each row is a derive's
/// documentation, its name, its entry function and its helper attributes;
/// the entry hands the tokens to the engine's generator of the same name.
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

        /// Every derive name of the table, in table order.
        #[cfg(test)]
        const DERIVE_NAMES: &[&str] = &[$(stringify!($name)),*];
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
    /// For an enum whose variants have no fields, `from_i64` compares its
    /// argument with each variant's value as `Variant as i64` gives it, in
    /// declaration order, and returns the first variant that is equal;
    /// explicit discriminants are honoured. `from_u64` reinterprets its
    /// argument as `i64` (`n as i64`, without a range test) and calls
    /// `from_i64`, so `u64::MAX` finds a variant whose value is `-1`. The
    /// other twelve conversions are the trait's provided ones.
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
    /// The derive fails with one of these messages (`Pair`, `Shape`, `Circle`
    /// and `"a b"` stand for the names and the value in the input):
    ///
    /// ```text
    /// neither a newtype nor an enum (a unit struct, a tuple struct with no
    /// field or several, a struct with several named fields, a union):
    ///     `FromPrimitive` can be applied only to enums and newtypes, Pair is neither
    /// a variant with fields, named or unnamed, `()` and `{}` included:
    ///     `FromPrimitive` can be applied only to unitary enums and newtypes, Shape::Circle is either struct or tuple
    /// a struct with exactly one named field:
    ///     vexo-derive doesn't know how to handle newtypes with named fields yet. Please use a tuple-style newtype, or submit a PR!
    /// a helper attribute whose value is not a string:
    ///     #[vexo_traits] attribute value must be a str
    /// a helper attribute whose string is not an identifier:
    ///     `"a b"` is not a valid identifier
    /// ```
    ///
    /// The helper attribute is read before the shape is looked at, so its
    /// faults come first.
    FromPrimitive => fn from_primitive, attributes(vexo_traits);

    /// Derives `vexo_traits::ToPrimitive` for unit-only enums and newtypes.
    ToPrimitive => fn to_primitive, attributes(vexo_traits);

    /// Derives `::core::ops::{Add, Sub, Mul, Div, Rem}` for a newtype.
    VexoOps => fn vexo_ops, attributes();

    /// Derives `vexo_traits::VexoCast` for a newtype.
    VexoCast => fn vexo_cast, attributes(vexo_traits);

    /// Derives `vexo_traits::Zero` for a newtype.
    Zero => fn zero, attributes(vexo_traits);

    /// Derives `vexo_traits::One` for a newtype.
    One => fn one, attributes(vexo_traits);

    /// Derives `vexo_traits::Vexo` for a newtype.
    Vexo => fn vexo, attributes(vexo_traits);

    /// Derives `vexo_traits::Float` for a newtype.
    Float => fn float, attributes(vexo_traits);
}
