// Reading the #[vantrel] arguments back from the carrier attribute.
#include "vantrel/args.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "syntax/syntax.h"

namespace vantrel {
namespace {

using args::Args;
using args::ProjReplace;
using args::UnpinMode;

// The source text of the attributes and the attributes parsed from it.
struct Item {
  // Offsets found by searching this string are compared with offsets from the source map in
  // error_is, so it has to be exactly the text that was lexed.
  std::string source;
  // Holds the source map through which the spans in errors and parsed arguments are turned back
  // into text.
  test::Lexed src;
  // Stays empty when the attributes fail to parse; item_attrs has then already recorded a test
  // failure.
  std::vector<syntax::Attribute> attrs;
};

// Lexes the text, parses it as outer attributes and expects nothing to be left over. A case that
// carries an item after its attributes, such as `#[pin] struct S;`, would fail here and not in the
// code under test.
Item item_attrs(std::string source) {
  Item out{source, test::lex_ok(source), {}};
  syntax::ParseStream ps(out.src.range());
  auto attrs = syntax::parse_outer_attrs(ps);
  EXPECT_TRUE(attrs.ok()) << source;
  EXPECT_TRUE(ps.is_empty()) << source;
  // EXPECT_TRUE records a failure but does not leave the function, so value() may be taken only
  // behind this test.
  if (attrs.ok()) out.attrs = std::move(attrs).value();
  return out;
}

// The attributes of an item that went through #[vantrel(args)].
Item carrier(std::string_view args) { return item_attrs("#[pin(__private(" + std::string(args) + "))]"); }

::testing::AssertionResult error_is(const Error& error, const Item& in, std::string_view message,
                                    std::string_view covers, int nth) {
  // Message, covered text and position are compared in that order, and the first mismatch is the
  // one described.
  if (error.message != message) return ::testing::AssertionFailure() << "message: " << error.message;
  const std::string got = test::error_covers(error, in.src.map);
  if (got != covers) return ::testing::AssertionFailure() << "covers `" << got << "`, expected `" << covers << "`";
  // A call-site error has no place in the source, so there is no occurrence to search for.
  if (covers == "<call site>") return ::testing::AssertionSuccess();
  // Occurrences count from 0. In `#[pin(__private(project = A, project_ref = A))]` the text `A` is
  // found at offset 26 and, with nth = 1, at offset 43. If there are too few occurrences, `at`
  // ends as npos and the comparison below fails.
  size_t at = in.source.find(covers);
  for (int i = 0; i < nth && at != std::string::npos; ++i) at = in.source.find(covers, at + 1);
  // The covered text has already matched, so an equal start is enough to tell one occurrence from
  // another.
  if (in.src.map.range(error.start).begin != at) {
    return ::testing::AssertionFailure() << "covers `" << got << "` at offset " << in.src.map.range(error.start).begin
                                         << ", expected occurrence " << nth << " at " << at;
  }
  return ::testing::AssertionSuccess();
}

// An absent span becomes "", the same value Expected uses for an argument that is not given, so
// both cases go through one comparison.
std::string text(const Item& in, std::optional<Span> span) { return span ? std::string(in.src.map.text(*span)) : ""; }

// Expected Args, every span given as the source text it points at ("" for none).
struct Expected {
  // The member defaults describe the result for an attribute without arguments. A row therefore
  // names only the fields its arguments change, and the designated initializers must follow the
  // order of declaration.
  const char* pinned_drop = "";
  UnpinMode::Kind unpin = UnpinMode::Auto;
  // Compared only when `unpin` is not Auto. For `!Unpin` the span covers just the `!`, while for
  // `UnsafeUnpin` it covers the whole word.
  const char* unpin_span = "";
  const char* project = "";
  const char* project_ref = "";
  ProjReplace::Kind replace = ProjReplace::Off;
  // Points at the keyword `project_replace`, with or without a value; the name after `=` is
  // checked through replace_ident.
  const char* replace_span = "";
  const char* replace_ident = "";
};

struct OkCase {
  // Only the text between the parentheses of `__private(...)`; carrier() adds the rest.
  const char* args;
  Expected want;
};

// Runs each argument alone, then with a trailing comma, with loose spacing and combined in
// differing orders. The last row also shows that raw names keep their `r#` prefix.
TEST(ParseArgs, ReadsEveryArgumentForm) {
  const OkCase cases[] = {
      {"", {}},
      {"PinnedDrop", {.pinned_drop = "PinnedDrop"}},
      {"PinnedDrop,", {.pinned_drop = "PinnedDrop"}},
      {"UnsafeUnpin", {.unpin = UnpinMode::Unsafe, .unpin_span = "UnsafeUnpin"}},
      {"!Unpin", {.unpin = UnpinMode::NotUnpin, .unpin_span = "!"}},
      {"! Unpin ,", {.unpin = UnpinMode::NotUnpin, .unpin_span = "!"}},
      {"project = A", {.project = "A"}},
      {"project_ref = B", {.project_ref = "B"}},
      {"project_replace", {.replace = ProjReplace::DefaultName, .replace_span = "project_replace"}},
      {"project_replace = B", {.replace = ProjReplace::Named, .replace_span = "project_replace", .replace_ident = "B"}},
      {"project = A, project_ref = B, project_replace = C, UnsafeUnpin",
       {.unpin = UnpinMode::Unsafe,
        .unpin_span = "UnsafeUnpin",
        .project = "A",
        .project_ref = "B",
        .replace = ProjReplace::Named,
        .replace_span = "project_replace",
        .replace_ident = "C"}},
      {"!Unpin, PinnedDrop, project_ref = r#B, project = r#A",
       {.pinned_drop = "PinnedDrop",
        .unpin = UnpinMode::NotUnpin,
        .unpin_span = "!",
        .project = "r#A",
        .project_ref = "r#B"}},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.args);
    // Has to stay alive for the whole iteration, because the spans in the result are resolved
    // through its source map.
    Item in = carrier(c.args);
    auto r = args::parse_args(in.attrs);
    // An error result has no value to read, so the test ends here instead of going on to value().
    ASSERT_TRUE(r.ok()) << r.error().message << " at `" << test::error_covers(r.error(), in.src.map) << "`";
    const Args& a = r.value();
    const Expected& w = c.want;
    EXPECT_EQ(text(in, a.pinned_drop), w.pinned_drop);
    EXPECT_EQ(a.unpin_mode.kind, w.unpin);
    // In Auto mode the span is the call site, which names no source text, so it is not looked up.
    if (w.unpin != UnpinMode::Auto) {
      EXPECT_EQ(text(in, a.unpin_mode.span), w.unpin_span);
    }
    EXPECT_EQ(a.project ? a.project->ident_text() : "", w.project);
    EXPECT_EQ(a.project_ref ? a.project_ref->ident_text() : "", w.project_ref);
    // The comparison above covers only the name. This one checks that the identifier's span points
    // at the value written in the attribute, and it needs an identifier to be present.
    if (a.project) {
      EXPECT_EQ(in.src.text_of(*a.project), w.project);
    }
    EXPECT_EQ(a.project_replace.kind(), w.replace);
    EXPECT_EQ(text(in, a.project_replace.span()), w.replace_span);
    // Null for both Off and DefaultName, so the kind compared above is what tells
    // `project_replace` without a value from no argument at all.
    const syntax::Ident* ident = a.project_replace.ident();
    EXPECT_EQ(ident ? in.src.text_of(*ident) : "", w.replace_ident);
  }
}

TEST(ParseArgs, DefaultArgumentsAreAutomaticAtTheCallSite) {
  // Built over bytes that are not zero, so that a member left without a
  // value shows.
  alignas(args::Args) unsigned char storage[sizeof(args::Args)];
  // The fill must come before the construction, since it would otherwise overwrite the members
  // that are about to be checked.
  std::memset(storage, 0xA5, sizeof storage);
  // Without parentheses after the type this is default-initialization. Writing `args::Args()`
  // could zero the storage first, and a member lacking an initializer would then read as zero
  // instead of showing the 0xA5 bytes.
  auto* made = new (storage) args::Args;
  EXPECT_EQ(made->unpin_mode.kind, args::UnpinMode::Auto);
  EXPECT_TRUE(made->unpin_mode.span == Span::call_site());
  EXPECT_EQ(made->project_replace.kind(), args::ProjReplace::Off);
  EXPECT_FALSE(made->project_replace.span().has_value());
  // Placement new leaves destruction to the caller. The storage itself is a local array, so only
  // the destructor runs, after the last read through `made`.
  made->~Args();

  // And so reads an empty payload.
  test::Lexed in = test::lex_ok("");
  syntax::ParseStream ps(in.range());
  // Takes the bare contents of `__private(...)`, so no carrier attribute is needed here and an
  // empty stream is valid input.
  auto read = args::parse_args_payload(ps);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->unpin_mode.kind, args::UnpinMode::Auto);
  EXPECT_TRUE(read->unpin_mode.span == Span::call_site());
}

// Off has neither span nor identifier, DefaultName has a span only, and Named has both. Callers
// can thus detect a missing name by a null ident() without looking at the kind.
TEST(ParseArgs, ProjReplaceQueries) {
  EXPECT_EQ(ProjReplace::off().span(), std::nullopt);
  EXPECT_EQ(ProjReplace::off().ident(), nullptr);
  EXPECT_EQ(ProjReplace::default_name(Span{7}).span(), std::optional<Span>(Span{7}));
  EXPECT_EQ(ProjReplace::default_name(Span{7}).ident(), nullptr);
  // The keyword and the name get different spans, 3 and 4, so returning one in place of the other
  // would be noticed.
  ProjReplace named = ProjReplace::named(Span{3}, syntax::make_ident("Own", Span{4}));
  EXPECT_EQ(named.span(), std::optional<Span>(Span{3}));
  ASSERT_NE(named.ident(), nullptr);
  EXPECT_EQ(named.ident()->text, "Own");
  EXPECT_EQ(named.ident()->span, Span{4});
}

struct ErrCase {
  // The contents of the carrier in ReportsEachArgumentErrorOnItsTokens, but the complete attribute
  // text in FindsTheCarrier.
  const char* args;
  const char* message;
  const char* covers;
  int nth = 0;  // which occurrence of `covers` in the attribute text
};

// A repeated argument is reported on its second use, value included: `project = A, project = B`
// gives the range `project = B`. A missing value is reported on the name and, if written, the `=`.
TEST(ParseArgs, ReportsEachArgumentErrorOnItsTokens) {
  // `nth` is given where the covered text also occurs earlier in the attribute. The last two rows
  // break several rules at once, and the message that wins fixes the order: clashing names first,
  // then PinnedDrop with project_replace, then UnsafeUnpin with `!Unpin`.
  const ErrCase cases[] = {
      // The loop.
      {",", "expected identifier", ","},
      {"PinnedDrop,,", "expected identifier", ",", 1},
      {"!", "expected `!Unpin`, found `!`", "!"},
      {"UnsafeUnpin, !", "expected `!Unpin`, found `!`", "!"},
      {"!Send", "expected `Unpin`", "Send"},
      {"!r#Unpin", "expected `Unpin`", "r#Unpin"},
      {"!Unpin, !Unpin", "duplicate `!Unpin` argument", "!Unpin", 1},
      {"!Unpin, !  Unpin", "duplicate `!Unpin` argument", "!  Unpin"},
      {"PinnedDrop, PinnedDrop", "duplicate `PinnedDrop` argument", "PinnedDrop", 1},
      {"UnsafeUnpin, UnsafeUnpin", "duplicate `UnsafeUnpin` argument", "UnsafeUnpin", 1},
      {"project_replace, project_replace", "duplicate `project_replace` argument", "project_replace", 1},
      {"project_replace = X, project_replace", "duplicate `project_replace` argument", "project_replace", 1},
      {"project_replace, project_replace = X", "duplicate `project_replace` argument", "project_replace = X"},
      {"project_replace = X, project_replace = Y", "duplicate `project_replace` argument", "project_replace = Y"},
      {"Replace", "`Replace` argument was removed, use `project_replace` argument instead", "Replace"},
      {"pinned_drop", "unexpected argument: pinned_drop", "pinned_drop"},
      {"r#project = A", "unexpected argument: r#project", "r#project"},
      {"self", "expected identifier, found keyword `self`", "self"},
      {"PinnedDrop UnsafeUnpin", "expected `,`", "UnsafeUnpin"},
      {"PinnedDrop; UnsafeUnpin", "expected `,`", ";"},
      // The loop stops at the first error.
      {"Replace, foo", "`Replace` argument was removed, use `project_replace` argument instead", "Replace"},
      {"foo, Replace", "unexpected argument: foo", "foo"},
      // Values.
      {"project", "expected `project = <identifier>`, found `project`", "project"},
      {"project_ref", "expected `project_ref = <identifier>`, found `project_ref`", "project_ref"},
      {"project =", "expected `project = <identifier>`, found `project =`", "project ="},
      {"project_ref  =", "expected `project_ref = <identifier>`, found `project_ref =`", "project_ref  ="},
      {"project_replace =", "expected `project_replace = <identifier>`, found `project_replace =`",
       "project_replace ="},
      {"project A", "expected `=`", "A"},
      {"project = 1", "expected identifier", "1"},
      {"project = fn", "expected identifier, found keyword `fn`", "fn"},
      {"project = A, project = B", "duplicate `project` argument", "project = B"},
      {"project_ref = A, project_ref = B", "duplicate `project_ref` argument", "project_ref = B"},
      // A repeated argument without its value reports the missing value.
      {"project = A, project", "expected `project = <identifier>`, found `project`", "project", 1},
      {"project = A, project =", "expected `project = <identifier>`, found `project =`", "project =", 1},
      // Final checks, in their order.
      {"project = A, project_ref = A", "name `A` is already specified by `project` argument", "A", 1},
      {"project_ref = B, project_replace = B", "name `B` is already specified by `project_ref` argument", "B", 1},
      {"project = B, project_replace = B", "name `B` is already specified by `project` argument", "B", 1},
      {"project = A, project_ref = B, project_replace = B", "name `B` is already specified by `project_ref` argument",
       "B", 1},
      {"project = A, project_ref = A, project_replace = A", "name `A` is already specified by `project` argument", "A",
       1},
      {"PinnedDrop, project_replace", "arguments `PinnedDrop` and `project_replace` are mutually exclusive",
       "PinnedDrop"},
      {"project_replace = X, PinnedDrop", "arguments `PinnedDrop` and `project_replace` are mutually exclusive",
       "PinnedDrop"},
      {"UnsafeUnpin, !Unpin", "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive", "UnsafeUnpin"},
      {"!Unpin, UnsafeUnpin", "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive", "UnsafeUnpin"},
      {"UnsafeUnpin, !Unpin, PinnedDrop, project_replace",
       "arguments `PinnedDrop` and `project_replace` are mutually exclusive", "PinnedDrop"},
      {"UnsafeUnpin, !Unpin, project = A, project_ref = A, PinnedDrop, project_replace",
       "name `A` is already specified by `project` argument", "A", 1},
  };
  for (const ErrCase& c : cases) {
    SCOPED_TRACE(c.args);
    Item in = carrier(c.args);
    auto r = args::parse_args(in.attrs);
    // error() below needs a failed result, so a row that parses ends the test here.
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(error_is(r.error(), in, c.message, c.covers, c.nth));
  }
}

// Covers the search for the one `#[pin(__private(...))]` among the item's attributes. A leftover
// `#[vantrel]` is reported even if the carrier's own arguments are bad, and paths such as `a::pin`
// or `::pin` do not count as `pin`.
TEST(ParseArgs, FindsTheCarrier) {
  const ErrCase cases[] = {
      {"#[vantrel] #[pin(__private())]", "duplicate #[vantrel] attribute", "#[vantrel]"},
      {"#[pin(__private(Replace))] #[vantrel(x)]", "duplicate #[vantrel] attribute", "#[vantrel(x)]"},
      {"", "#[vantrel] attribute has been removed", "<call site>"},
      {"#[doc = \"x\"] #[a::pin(__private())] #[::pin(__private())]", "#[vantrel] attribute has been removed",
       "<call site>"},
      // The carrier must be a list ...
      {"#[pin]", "expected attribute arguments in parentheses: #[pin(...)]", "pin"},
      {"#[pin = 1]", "expected parentheses: #[pin(...)]", "="},
      // ... read completely by the payload reader.
      {"#[pin(__private() x)]", "unexpected token", "x"},
      {"#[pin(__private() ,)]", "unexpected token", ","},
      {"#[pin(__private[x])]", "unexpected token", "[x]"},
      {"#[pin(1)]", "unexpected token", "1"},
      {"#[pin(x y)]", "unexpected token", "y"},
      {"#[pin(r#__private())]", "unexpected token", "()"},
      // A second pin attribute: its own form errors first, then the duplicate,
      // on the second when the first is a carrier, else on the first.
      {"#[pin(__private())] #[pin(__private() /* 2nd */)]", "duplicate #[pin] attribute",
       "#[pin(__private() /* 2nd */)]"},
      {"#[pin(__private(PinnedDrop))] #[pin(x)]", "duplicate #[pin] attribute", "#[pin(x)]"},
      {"#[pin(x)] #[pin(__private())]", "duplicate #[pin] attribute", "#[pin(x)]"},
      {"#[pin(__private())] #[pin]", "expected attribute arguments in parentheses: #[pin(...)]", "pin", 1},
      {"#[pin(__private())] #[pin(x y)]", "unexpected token", "y"},
      {"#[pin] #[pin(__private())]", "expected attribute arguments in parentheses: #[pin(...)]", "pin"},
      // Argument errors come only after the carrier checks.
      {"#[pin(__private(Replace))] #[pin(__private())]", "duplicate #[pin] attribute", "#[pin(__private())]"},
      // A pin attribute that is not a carrier: only reachable by writing the
      // hidden derive by hand.
      {"#[pin(x)]", "#[pin] attribute may only be used on fields of structs or variants", "#[pin(x)]"},
      {"#[pin()]", "#[pin] attribute may only be used on fields of structs or variants", "#[pin()]"},
      {"#[pin(__private)]", "#[pin] attribute may only be used on fields of structs or variants", "#[pin(__private)]"},
  };
  for (const ErrCase& c : cases) {
    SCOPED_TRACE(c.args);
    // The rows spell out whole attributes, so they go to item_attrs directly and are not wrapped
    // by carrier().
    Item in = item_attrs(c.args);
    auto r = args::parse_args(in.attrs);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(error_is(r.error(), in, c.message, c.covers, c.nth));
  }
}

TEST(ParseArgs, TheCarrierMayStandAmongOtherAttributes) {
  // The carrier is third of four attributes, so a lookup that checked only the first or the last
  // one would fail.
  Item in = item_attrs("#[doc = \"x\"] #[derive(Debug)] #[pin(__private(PinnedDrop))] #[repr(C)]");
  auto r = args::parse_args(in.attrs);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(text(in, r->pinned_drop), "PinnedDrop");
}

TEST(UnpinKeyword, AcceptsOnlyThePlainIdentifierAndPrintsItBack) {
  test::Lexed in = test::lex_ok("Unpin");
  syntax::ParseStream ps(in.range());
  auto kw = args::UnpinKeyword::parse(ps);
  ASSERT_TRUE(kw.ok());
  // A successful parse consumes the keyword; otherwise the caller would meet the same token again.
  EXPECT_TRUE(ps.is_empty());
  TokenStream out;
  kw->to_tokens(out);
  EXPECT_TOKENS(out, "Unpin");
  // The printed token keeps the span of the parsed one, so a message about the output can still
  // point at what the user wrote.
  EXPECT_EQ(out.tokens()[0].span, in.tokens.tokens()[0].span);

  // The raw form `r#Unpin` is refused as well, although it names the same identifier in Rust.
  for (const char* bad : {"r#Unpin", "Send", "!", ""}) {
    SCOPED_TRACE(bad);
    test::Lexed other = test::lex_ok(bad);
    syntax::ParseStream ps2(other.range());
    auto r = args::UnpinKeyword::parse(ps2);
    ASSERT_FALSE(r.ok());
    // `*bad` is the first character, which is zero only for the empty string. That input has no
    // token to blame, so it gets the end-of-input message and, below, the call site.
    EXPECT_EQ(r.error().message, *bad ? "expected `Unpin`" : "unexpected end of input, expected `Unpin`");
    EXPECT_EQ(test::error_covers(r.error(), other.map), *bad ? bad : "<call site>");
  }
}

TEST(ParseValue, ReturnsTheValueAndTheNameValueSequence) {
  test::Lexed in = test::lex_ok("project = Proj, x");
  syntax::ParseStream ps(in.range());
  auto name = ps.parse_ident();
  ASSERT_TRUE(name.ok());
  // The name must already have been taken from the stream; it is passed in so that it can open the
  // returned sequence and be named in errors.
  auto v = args::parse_value(ps, *name, false);
  ASSERT_TRUE(v.ok()) << v.error().message;
  EXPECT_EQ(in.text_of(v->ident), "Proj");
  // The `=` is read but not kept, so `project = Proj` comes back as two tokens, each with its
  // original span.
  EXPECT_TOKENS(v->tokens, "project Proj");
  EXPECT_EQ(v->tokens.tokens()[0].span, name->span);
  EXPECT_EQ(v->tokens.tokens()[1].span, v->ident.span);
  // Reading stops in front of the comma, which leaves the separator to the caller.
  EXPECT_TOKENS(ps.rest(), ", x");
}

}  // namespace
}  // namespace vantrel
