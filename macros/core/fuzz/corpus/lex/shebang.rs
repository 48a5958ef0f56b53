#!/usr/bin/env run
fn main() { println!("hi"); }