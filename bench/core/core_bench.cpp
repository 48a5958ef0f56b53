// Throughput of the three expansions on representative items, without the
// compiler: the attribute stage, the derive and #[pinned_drop], each on
// tokens lexed once before timing. A counting allocator reports heap
// allocations and bytes per expansion (counters "allocs" and "bytes"), and
// the pinned-drop family over body sizes shows memory against input size
// ("bytes_per_token"). The entry points expand on the flat tree; the
// BM_Value* figures are the same expansions on the syntax tree of values,
// kept for comparison.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "entry_points/entry_points.h"
#include "flat/derive_context.h"
#include "flat/derive_drop.h"
#include "flat/derive_input.h"
#include "flat/derive_struct.h"
#include "flat/derive_unpin.h"
#include "flat/parse.h"
#include "lex/lexer.h"
#include "pinned_drop/pinned_drop.h"
#include "syntax/syntax.h"
#include "token/copied_spacing.h"
#include "vantrel/vantrel.h"

namespace {

// Counting allocator: every global new in this program is counted.
size_t g_allocs = 0;
size_t g_bytes = 0;

}  // namespace

void* operator new(std::size_t n) {
  ++g_allocs;
  g_bytes += n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vantrel::TokenStream;

TokenStream lex_or_die(vantrel::lex::SourceMap& map, std::string_view source) {
  auto r = vantrel::lex::lex(source, map);
  if (!r.ok()) {
    std::fprintf(stderr, "bench input does not lex: %s\n", r.error().message.c_str());
    std::abort();
  }
  return std::move(r).value();
}

// A typical generic struct: a where clause, two pinned and two unpinned
// fields, `Self` in a field type, named projections.
constexpr std::string_view kStructArgs = "project = StructProj, project_ref = StructProjRef";
constexpr std::string_view kStruct = R"(
/// A future with a timeout.
#[derive(Debug)]
pub struct Timeout<'a, F, T: Clone = u8>
where
    F: core::future::Future<Output = T> + Send,
{
    #[pin]
    future: F,
    #[pin]
    delay: Sleep<'a>,
    state: Option<Box<Self>>,
    pub(crate) label: &'a str,
}
)";

constexpr std::string_view kEnumArgs = "project = EnumProj, project_replace = EnumProjOwn";
constexpr std::string_view kEnum = R"(
enum State<Fut, T> where Fut: Future<Output = T> {
    Pending { #[pin] future: Fut, started: u64 },
    Ready(#[pin] T, Option<T>),
    Done,
}
)";

// An impl PinnedDrop whose drop body has about `lines` lines.
std::string pinned_drop_impl(int lines) {
  std::string s = "impl<T: Unpin> PinnedDrop for Node<T> {\n    fn drop(self: Pin<&mut Self>) {\n";
  s += "        let mut this = self.project();\n";
  for (int i = 0; i < lines; i += 4) {
    const std::string n = std::to_string(i);
    s += "        let v" + n + ": Option<&Self> = this.next.take().map(|n| n.get_ref());\n";
    s += "        if let Some(x) = v" + n + " { self.as_ref().count += x.len() * " + n + "; }\n";
    s += "        match this.state { State::A(a) => drop(a), State::B { b, .. } => b.clear(), _ => {} }\n";
    s += "        unlink!(self, Self::LIST, " + n + ");\n";
  }
  s += "    }\n}\n";
  return s;
}

struct Counts {
  size_t allocs;
  size_t bytes;
};
Counts counts() { return {g_allocs, g_bytes}; }

// Runs `expand` per iteration and reports allocations and bytes per call
// and the size of the output.
template <class F>
void run(benchmark::State& state, F&& expand) {
  size_t out_tokens = 0;
  const Counts before = counts();
  for (auto _ : state) {
    TokenStream out = expand();
    out_tokens = out.flat_size();
    benchmark::DoNotOptimize(out);
  }
  const Counts after = counts();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(after.allocs - before.allocs) / n;
  state.counters["bytes"] = static_cast<double>(after.bytes - before.bytes) / n;
  state.counters["out_tokens"] = static_cast<double>(out_tokens);
}

void BM_CopyStructInput(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream item = lex_or_die(map, kStruct);
  run(state, [&] { return TokenStream(item); });
}

void BM_StructAttribute(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream item = lex_or_die(map, kStruct);
  run(state, [&] { return vantrel::entry_points::vantrel(args, item); });
}

void BM_StructDerive(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream derive_input = vantrel::entry_points::vantrel(args, lex_or_die(map, kStruct));
  run(state, [&] { return vantrel::entry_points::vantrel_internal_derive(derive_input); });
}

// Both stages: what one annotated struct costs.
void BM_StructBoth(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream item = lex_or_die(map, kStruct);
  run(state,
      [&] { return vantrel::entry_points::vantrel_internal_derive(vantrel::entry_points::vantrel(args, item)); });
}

void BM_EnumBoth(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kEnumArgs);
  const TokenStream item = lex_or_die(map, kEnum);
  run(state,
      [&] { return vantrel::entry_points::vantrel_internal_derive(vantrel::entry_points::vantrel(args, item)); });
}

// The derive of the struct above in phases, each benchmark running the
// phases before it too: reading the input into the flat tree, then the
// context (the `Self` replacement, the arguments, the printed generics),
// then the struct generator (projection types and methods), then the Unpin
// and Drop items; the rest of BM_StructDerive is the final assembly and the
// copied spacing, timed on its own by BM_StructSpacing.
enum class Phase { Parse, Context, Struct, UnpinDrop };

void struct_phases(benchmark::State& state, Phase last) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream input = vantrel::entry_points::vantrel(args, lex_or_die(map, kStruct));
  run(state, [&] {
    TokenStream out;
    auto in = vantrel::flat::parse_derive_input(input.range());
    if (!in) std::abort();
    if (last == Phase::Parse) return out;
    auto cx = vantrel::flat::make_context(*in, input.range());
    if (!cx) std::abort();
    if (last == Phase::Context) return out;
    vantrel::flat::GenerateTokens generate;
    if (!vantrel::flat::parse_struct(*cx, generate)) std::abort();
    if (last == Phase::Struct) return std::move(generate.outer.append(std::move(generate.inner)));
    out = vantrel::flat::make_unpin_impl(*cx);
    out.append(vantrel::flat::make_drop_impl(*cx));
    return out;
  });
}

void BM_StructPhaseParse(benchmark::State& state) { struct_phases(state, Phase::Parse); }
void BM_StructPhaseContext(benchmark::State& state) { struct_phases(state, Phase::Context); }
void BM_StructPhaseStruct(benchmark::State& state) { struct_phases(state, Phase::Struct); }
void BM_StructPhaseUnpinDrop(benchmark::State& state) { struct_phases(state, Phase::UnpinDrop); }

// The derive's copied spacing alone: recording the input's joint
// punctuation and fixing the output (a copy of the derive's output, whose
// cost BM_CopyStructOutput gives; both copy in the core, built as the proc
// macro is, not in this program).
void BM_StructSpacing(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream input = vantrel::entry_points::vantrel(args, lex_or_die(map, kStruct));
  const TokenStream output = vantrel::entry_points::vantrel_internal_derive(input);
  run(state, [&] {
    const vantrel::CopiedSpacing spacing{input.range()};
    TokenStream out;
    out.append(output.range());
    spacing.apply(out);
    return out;
  });
}

void BM_CopyStructOutput(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, kStructArgs);
  const TokenStream output =
      vantrel::entry_points::vantrel_internal_derive(vantrel::entry_points::vantrel(args, lex_or_die(map, kStruct)));
  run(state, [&] {
    TokenStream out;
    out.append(output.range());
    return out;
  });
}

// Whether two outputs are the same tokens: texts, kinds, spans, spacing,
// extents and both delimiter spans.
bool same_output(const TokenStream& x, const TokenStream& y) {
  bool same = x.flat_size() == y.flat_size();
  for (size_t i = 0; same && i < x.flat_size(); ++i) {
    const vantrel::Token& a = x.tokens()[i];
    const vantrel::Token& b = y.tokens()[i];
    same = a.kind == b.kind && a.text == b.text && a.span == b.span && a.spacing == b.spacing && a.extent == b.extent &&
           (!a.is_group() || (a.delim == b.delim && a.span_close == b.span_close));
  }
  return same;
}

// Runs `expand`, a reference expansion on the syntax tree of values, after
// checking that it gives the entry points' output `expected`: the figures
// are only worth comparing for the same output.
template <class F>
void run_reference(benchmark::State& state, const TokenStream& expected, F&& expand) {
  if (!same_output(expand(), expected)) {
    std::fprintf(stderr, "the value tree's expansion differs from the entry points'\n");
    std::abort();
  }
  run(state, expand);
}

// Both stages of #[vantrel] on the value tree, with the copied spacing fixed
// as the entry points do.
void value_both(benchmark::State& state, std::string_view args_src, std::string_view item_src) {
  vantrel::lex::SourceMap map;
  const TokenStream args = lex_or_die(map, args_src);
  const TokenStream item = lex_or_die(map, item_src);
  run_reference(state, vantrel::entry_points::vantrel_internal_derive(vantrel::entry_points::vantrel(args, item)), [&] {
    const vantrel::CopiedSpacing outer{args.range(), item.range()};
    TokenStream mid = vantrel::vantrel_mod::attribute(args, item);
    outer.apply(mid);
    const vantrel::CopiedSpacing inner{mid.range()};
    TokenStream out = vantrel::vantrel_mod::derive(mid);
    inner.apply(out);
    return out;
  });
}

void BM_ValueStructBoth(benchmark::State& state) { value_both(state, kStructArgs, kStruct); }
void BM_ValueEnumBoth(benchmark::State& state) { value_both(state, kEnumArgs, kEnum); }

// #[pinned_drop] on an impl whose body has range(0) lines.
void BM_PinnedDrop(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args;
  const TokenStream item = lex_or_die(map, pinned_drop_impl(static_cast<int>(state.range(0))));
  run(state, [&] { return vantrel::entry_points::pinned_drop(args, item); });
  state.counters["tokens"] = static_cast<double>(item.flat_size());
  state.counters["bytes_per_token"] = state.counters["bytes"] / static_cast<double>(item.flat_size());
}

// The same on the value tree: parsed into values, rewritten and printed.
void BM_ValuePinnedDrop(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream args;
  const TokenStream item = lex_or_die(map, pinned_drop_impl(static_cast<int>(state.range(0))));
  run_reference(state, vantrel::entry_points::pinned_drop(args, item), [&] {
    const vantrel::CopiedSpacing spacing{args.range(), item.range()};
    auto parsed = vantrel::syntax::parse_all<vantrel::syntax::ItemImpl>(item.range());
    if (!parsed.ok()) std::abort();
    TokenStream out = vantrel::pinned_drop::attribute(args, std::move(parsed).value());
    spacing.apply(out);
    return out;
  });
  state.counters["tokens"] = static_cast<double>(item.flat_size());
  state.counters["bytes_per_token"] = state.counters["bytes"] / static_cast<double>(item.flat_size());
}

// Parsing alone, the part of the two expansions above that is not theirs:
// into the flat tree, and into the value tree.
void BM_ValueParseImpl(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream item = lex_or_die(map, pinned_drop_impl(static_cast<int>(state.range(0))));
  run(state, [&] {
    auto parsed = vantrel::syntax::parse_all<vantrel::syntax::ItemImpl>(item.range());
    benchmark::DoNotOptimize(parsed);
    return TokenStream();
  });
}

void BM_ParseImpl(benchmark::State& state) {
  vantrel::lex::SourceMap map;
  const TokenStream item = lex_or_die(map, pinned_drop_impl(static_cast<int>(state.range(0))));
  run(state, [&] {
    vantrel::flat::Tree tree(item.range());
    vantrel::syntax::ParseStream ps(item.range());
    if (!vantrel::flat::parse_item(ps, tree).ok()) std::abort();
    benchmark::DoNotOptimize(tree);
    return TokenStream();
  });
}

}  // namespace

BENCHMARK(BM_CopyStructInput);
BENCHMARK(BM_StructAttribute);
BENCHMARK(BM_StructDerive);
BENCHMARK(BM_StructBoth);
BENCHMARK(BM_StructPhaseParse);
BENCHMARK(BM_StructPhaseContext);
BENCHMARK(BM_StructPhaseStruct);
BENCHMARK(BM_StructPhaseUnpinDrop);
BENCHMARK(BM_StructSpacing);
BENCHMARK(BM_CopyStructOutput);
BENCHMARK(BM_EnumBoth);
BENCHMARK(BM_ValueStructBoth);
BENCHMARK(BM_ValueEnumBoth);
BENCHMARK(BM_PinnedDrop)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400);
BENCHMARK(BM_ValuePinnedDrop)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400);
BENCHMARK(BM_ParseImpl)->Arg(25)->Arg(200);
BENCHMARK(BM_ValueParseImpl)->Arg(25)->Arg(200);

BENCHMARK_MAIN();
