//! Parse and re-emit with syn: the attribute parses the item and re-emits it
//! with the derive and the carrier, the derive parses its input and emits
//! nothing, `#[pinned_drop]` parses the impl and re-emits it.
use proc_macro::TokenStream;
use quote::quote;

#[proc_macro_attribute]
pub fn vantrel(args: TokenStream, input: TokenStream) -> TokenStream {
    let args = proc_macro2::TokenStream::from(args);
    let item = syn::parse_macro_input!(input as syn::DeriveInput);
    quote!(#[derive(::vantrel::__VantrelInternalDerive)] #[pin(__private(#args))] #item).into()
}

#[proc_macro_derive(__VantrelInternalDerive, attributes(pin))]
pub fn derive(input: TokenStream) -> TokenStream {
    let _item = syn::parse_macro_input!(input as syn::DeriveInput);
    TokenStream::new()
}

#[proc_macro_attribute]
pub fn pinned_drop(_args: TokenStream, input: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(input as syn::ItemImpl);
    quote!(#item).into()
}
