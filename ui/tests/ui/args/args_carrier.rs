// The hidden derive written by hand: the carrier attribute missing, doubled,
// or not a carrier at all.
use vantrel::__private::__VantrelInternalDerive;

#[derive(__VantrelInternalDerive)]
struct NoCarrier {}

#[derive(__VantrelInternalDerive)]
#[pin(__private())]
#[pin(__private(PinnedDrop))]
struct TwoCarriers {}

#[derive(__VantrelInternalDerive)]
#[pin(other)]
#[pin(__private())]
struct FirstNotACarrier {}

#[derive(__VantrelInternalDerive)]
#[pin(other)]
struct NotACarrier {}

#[derive(__VantrelInternalDerive)]
#[pin]
struct BarePin {}

#[derive(__VantrelInternalDerive)]
#[pin = "x"]
struct PinValue {}

// An attribute macro expands before the derive even when written after it:
// #[vantrel] then finds the carrier and rejects it as an item-level #[pin],
// so the derive never sees a #[vantrel] attribute.
#[derive(__VantrelInternalDerive)]
#[pin(__private())]
#[vantrel::vantrel]
struct StillMarked {
    #[pin]
    f: u8,
}

fn main() {}
