#[pin(__private(project = EP, project_ref = ER, project_replace = EO))]
enum E<T> {
    Named {
        #[pin]
        x: T,
        y: u8,
    },
    Tuple(#[pin] T, u8),
    Unit,
}
