//! The least a macro can do: the attribute re-emits the item with the
//! derive and the carrier attribute added, the derive emits nothing and
//! `#[pinned_drop]` re-emits the impl.
use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn vantrel(args: TokenStream, input: TokenStream) -> TokenStream {
    let mut out: TokenStream =
        format!("#[derive(::vantrel::__VantrelInternalDerive)] #[pin(__private({args}))]")
            .parse()
            .unwrap();
    out.extend(input);
    out
}

#[proc_macro_derive(__VantrelInternalDerive, attributes(pin))]
pub fn derive(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

#[proc_macro_attribute]
pub fn pinned_drop(_args: TokenStream, input: TokenStream) -> TokenStream {
    input
}
