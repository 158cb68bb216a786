//! A derive that ignores its input and emits nothing: the least a derive
//! plug-in can cost to build.

use proc_macro::TokenStream;

#[proc_macro_derive(Noop)]
pub fn noop(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
