//! A derive that parses its input with syn and emits nothing: what a syn-based
//! derive costs to build before it generates anything.

use proc_macro::TokenStream;

#[proc_macro_derive(Parsed)]
pub fn parsed(input: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(input as syn::DeriveInput);
    drop(item);
    TokenStream::new()
}
