//! Punctuation copied from the item keeps its joint spacing only where the
//! generated code goes on as the user wrote. In `a:&'a u8` the `:` is joint
//! (an `&` follows it); in front of a generated `::vantrel::...` it must be
//! alone, or the two fuse into `:::`. The same holds for the last `>` of a
//! type followed by `,` in the item, and for `$name:$ty` in `macro_rules!`,
//! where the `:` is joint with the `$`.
//!
//! Every item here is written without the spaces `rustfmt` would add, and
//! each one compiles only if the generated code parses; the tests then use
//! all projections of every field.

use core::ops::Add;
use std::pin::Pin;
use vantrel::vantrel;

#[rustfmt::skip]
#[vantrel(project = TightProj, project_ref = TightProjRef, project_replace = TightProjOwn)]
struct Tight<'a> {
    #[pin] a:&'a u8,
    #[pin] b:*const u8,
    #[pin] c:<u8 as Add>::Output,
    #[pin] d:Box<[u8]>,
    e:&'a u8,
    f:*const u8,
    g:<u8 as Add>::Output,
    h:Box<[u8]>,
}

#[rustfmt::skip]
#[vantrel(project = TightTupleProj, project_ref = TightTupleProjRef, project_replace = TightTupleProjOwn)]
struct TightTuple<'a>(#[pin] &'a u8, #[pin] Box<[u8]>, Box<[u8]>,);

#[rustfmt::skip]
#[vantrel(project = TightEnumProj, project_ref = TightEnumProjRef, project_replace = TightEnumProjOwn)]
enum TightEnum<'a> {
    Named {
        #[pin] a:&'a u8,
        #[pin] b:*const u8,
        #[pin] c:<u8 as Add>::Output,
        #[pin] d:Box<[u8]>,
        e:&'a u8,
    },
    Tuple(#[pin] Box<[u8]>, Box<[u8]>,),
}

// Fields that reach the macro as the caller wrote them (through `tt`), and
// fields assembled by the macro (`$field:$ty`).
macro_rules! tight_struct {
    ($name:ident { $($fields:tt)* }) => {
        #[vantrel(project_replace)]
        struct $name<'a> { $($fields)* }
    };
    ($name:ident, $enum:ident { $($field:ident:$ty:ty),* }) => {
        #[vantrel(project_replace)]
        struct $name<'a> {
            $(#[pin] $field:$ty,)*
            marker:&'a (),
        }

        #[vantrel(project = FromMacroEnumProj, project_replace = FromMacroEnumOwn)]
        enum $enum<'a> {
            Named { $(#[pin] $field:$ty,)* marker:&'a () },
        }
    };
}

tight_struct!(FromTokens { #[pin] a:&'a u8, #[pin] b:*const u8, #[pin] c:<u8 as Add>::Output, #[pin] d:Box<[u8]>, e:&'a u8 });
tight_struct!(FromMacro, FromMacroEnum { a: &'a u8, b: *const u8, c: <u8 as Add>::Output, d: Box<[u8]> });

fn boxed(bytes: &[u8]) -> Box<[u8]> {
    bytes.to_vec().into_boxed_slice()
}

#[test]
fn tight_struct_fields_project() {
    let one = 1u8;
    let mut value = Box::pin(Tight {
        a: &one,
        b: &one,
        c: 3,
        d: boxed(&[4]),
        e: &one,
        f: &one,
        g: 7,
        h: boxed(&[8]),
    });
    let TightProj {
        a,
        b,
        c,
        d,
        e,
        f,
        g,
        h,
    } = value.as_mut().project();
    let a: Pin<&mut &u8> = a;
    let c: Pin<&mut u8> = c;
    let d: Pin<&mut Box<[u8]>> = d;
    let (e, g, h): (&mut &u8, &mut u8, &mut Box<[u8]>) = (e, g, h);
    assert_eq!((**a, *c, d[0], **e, *g, h[0]), (1, 3, 4, 1, 7, 8));
    assert!(core::ptr::eq(*b, *f));
    let TightProjRef { c, g, .. } = value.as_ref().project_ref();
    assert_eq!((*c, *g), (3, 7));
    let TightProjOwn {
        a,
        b,
        c,
        d,
        e,
        f,
        g,
        h,
    } = value.as_mut().project_replace(Tight {
        a: &one,
        b: &one,
        c: 0,
        d: boxed(&[]),
        e: &one,
        f: &one,
        g: 70,
        h: boxed(&[80]),
    });
    let _: (
        core::marker::PhantomData<&u8>,
        core::marker::PhantomData<Box<[u8]>>,
    ) = (a, d);
    let _ = (b, c);
    assert_eq!((*e, f, g, h[0]), (1, &one as *const u8, 7, 8));
}

#[test]
fn tight_tuple_and_enum_fields_project() {
    let one = 1u8;
    let mut tuple = Box::pin(TightTuple(&one, boxed(&[2]), boxed(&[3])));
    let TightTupleProj(a, b, c) = tuple.as_mut().project();
    assert_eq!((**a, b[0], c[0]), (1, 2, 3));
    let TightTupleProjRef(_, b, _) = tuple.as_ref().project_ref();
    assert_eq!(b[0], 2);
    let TightTupleProjOwn(_, _, c) =
        tuple
            .as_mut()
            .project_replace(TightTuple(&one, boxed(&[]), boxed(&[])));
    assert_eq!(c[0], 3);

    let mut named = Box::pin(TightEnum::Named {
        a: &one,
        b: &one,
        c: 3,
        d: boxed(&[4]),
        e: &one,
    });
    match named.as_mut().project() {
        TightEnumProj::Named { a, c, d, e, .. } => assert_eq!((**a, *c, d[0], **e), (1, 3, 4, 1)),
        TightEnumProj::Tuple(..) => unreachable!(),
    }
    match named.as_ref().project_ref() {
        TightEnumProjRef::Named { c, .. } => assert_eq!(*c, 3),
        TightEnumProjRef::Tuple(..) => unreachable!(),
    }
    match named
        .as_mut()
        .project_replace(TightEnum::Tuple(boxed(&[5]), boxed(&[6])))
    {
        TightEnumProjOwn::Named { e, .. } => assert_eq!(*e, 1),
        TightEnumProjOwn::Tuple(..) => unreachable!(),
    }
    match named.as_mut().project() {
        TightEnumProj::Tuple(a, b) => assert_eq!((a[0], b[0]), (5, 6)),
        TightEnumProj::Named { .. } => unreachable!(),
    }
}

#[test]
fn macro_rules_fields_project() {
    let one = 1u8;
    let mut value = Box::pin(FromMacro {
        a: &one,
        b: &one,
        c: 3,
        d: boxed(&[4]),
        marker: &(),
    });
    let projected = value.as_mut().project();
    assert_eq!((**projected.a, *projected.c, projected.d[0]), (1, 3, 4));
    let owned = value.as_mut().project_replace(FromMacro {
        a: &one,
        b: &one,
        c: 0,
        d: boxed(&[]),
        marker: &(),
    });
    let _: core::marker::PhantomData<Box<[u8]>> = owned.d;

    let mut value = Box::pin(FromTokens {
        a: &one,
        b: &one,
        c: 3,
        d: boxed(&[4]),
        e: &one,
    });
    let projected = value.as_mut().project();
    assert_eq!(
        (**projected.a, *projected.c, projected.d[0], **projected.e),
        (1, 3, 4, 1)
    );
    let owned = value.as_mut().project_replace(FromTokens {
        a: &one,
        b: &one,
        c: 0,
        d: boxed(&[]),
        e: &one,
    });
    assert_eq!(*owned.e, 1);

    let mut value = Box::pin(FromMacroEnum::Named {
        a: &one,
        b: &one,
        c: 3,
        d: boxed(&[4]),
        marker: &(),
    });
    match value.as_mut().project() {
        FromMacroEnumProj::Named { c, d, .. } => assert_eq!((*c, d[0]), (3, 4)),
    }
}
