//! syn's lexing (proc-macro2 from a string), parsing as a file and printing
//! back to tokens, each timed per file and summed over the list, repeated
//! RUNS times; prints the median seconds of each stage as `stage seconds`.
//!
//!     syn-bench [--check] [--runs N] LISTFILE
//!
//! With --check, prints the files that lex and parse, and nothing else.
use quote::ToTokens;
use std::str::FromStr;
use std::time::Instant;

#[derive(Default)]
struct Stages {
    lex: f64,
    parse: f64,
    print: f64,
    tokens: usize,
}

fn count(ts: proc_macro2::TokenStream) -> usize {
    ts.into_iter()
        .map(|t| match t {
            proc_macro2::TokenTree::Group(g) => 1 + count(g.stream()),
            _ => 1,
        })
        .sum()
}

fn run_file(source: &str, s: &mut Stages) -> bool {
    let t0 = Instant::now();
    let lexed = proc_macro2::TokenStream::from_str(source);
    s.lex += t0.elapsed().as_secs_f64();
    let lexed = match lexed {
        Ok(t) => t,
        Err(_) => return false,
    };
    let t1 = Instant::now();
    let parsed = syn::parse2::<syn::File>(lexed);
    s.parse += t1.elapsed().as_secs_f64();
    let parsed = match parsed {
        Ok(f) => f,
        Err(_) => return false,
    };
    let t2 = Instant::now();
    let printed = parsed.to_token_stream();
    s.print += t2.elapsed().as_secs_f64();
    s.tokens += count(printed);
    true
}

fn median(mut v: Vec<f64>) -> f64 {
    v.sort_by(|a, b| a.partial_cmp(b).unwrap());
    let n = v.len();
    if n % 2 == 1 {
        v[n / 2]
    } else {
        (v[n / 2 - 1] + v[n / 2]) / 2.0
    }
}

fn main() {
    let mut check = false;
    let mut runs = 3;
    let mut list = None;
    let mut args = std::env::args().skip(1);
    while let Some(a) = args.next() {
        match a.as_str() {
            "--check" => check = true,
            "--runs" => runs = args.next().and_then(|n| n.parse().ok()).unwrap_or(3).max(1),
            _ => list = Some(a),
        }
    }
    let list = list.expect("usage: syn-bench [--check] [--runs N] LISTFILE");
    let paths: Vec<String> = std::fs::read_to_string(&list)
        .expect("list file")
        .lines()
        .filter(|l| !l.is_empty())
        .map(str::to_owned)
        .collect();
    // Lossy like the C++ side reads bytes; the corpus is UTF-8.
    let sources: Vec<String> = paths
        .iter()
        .map(|p| String::from_utf8_lossy(&std::fs::read(p).expect("source file")).into_owned())
        .collect();
    if check {
        for (p, src) in paths.iter().zip(&sources) {
            if run_file(src, &mut Stages::default()) {
                println!("{p}");
            }
        }
        return;
    }
    let bytes: usize = sources.iter().map(String::len).sum();
    let (mut lex, mut parse, mut print) = (Vec::new(), Vec::new(), Vec::new());
    let (mut tokens, mut failed) = (0, 0);
    for _ in 0..runs {
        let mut s = Stages::default();
        failed = sources.iter().filter(|src| !run_file(src, &mut s)).count();
        lex.push(s.lex);
        parse.push(s.parse);
        print.push(s.print);
        tokens = s.tokens;
    }
    println!(
        "files {}\nbytes {bytes}\ntokens {tokens}\nfailed {failed}",
        paths.len()
    );
    println!(
        "lex {:.4}\nparse {:.4}\nprint {:.4}",
        median(lex),
        median(parse),
        median(print)
    );
    std::process::exit(i32::from(failed > 0));
}
