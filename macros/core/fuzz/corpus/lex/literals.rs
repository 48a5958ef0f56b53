b'a' b"x\n" r#"raw"# br##"x"## c"c" 1u8 1.5e3f64 0x_ff 0b1 0o7 1. 1..2 x.0.1 'a' '\u{1F600}' "\
 x"