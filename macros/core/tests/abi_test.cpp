// The token buffer format and the C ABI: round trips, the exact byte layout,
// and rejection of corrupt buffers without reading out of bounds.
#include "entry_points/abi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token/error.h"

namespace vantrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds buffers byte by byte, for the layout test and for corrupt inputs.
struct Writer {
  // Left open to the tests, which end a chain of calls with `.bytes`.
  Bytes bytes;
  // Each call returns the writer itself, so a buffer reads as one chain from header to last
  // record. Nothing is checked, which is what lets the tests write broken records.
  Writer& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Writer& u32(uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The length counts bytes, not characters, and no terminator follows.
  Writer& text(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Twelve bytes: magic, version, record count. The count is given by the caller rather than taken
  // from the records, so a test can make the two disagree.
  Writer& header(uint32_t count) { return u32(abi::kMagic).u32(abi::kVersion).u32(count); }
  // The six bytes that start a record. What `sub` holds depends on the kind: the raw flag of an
  // identifier (0), the spacing of a punctuation mark (1), the delimiter of a group (3). For a
  // literal (2) and a copy (4) it has to be 0.
  Writer& head(uint8_t kind, uint8_t sub, uint32_t span) { return u8(kind).u8(sub).u32(span); }
  // A group record: delimiter, opening and closing spans, extent.
  Writer& group(uint8_t delim, uint32_t open, uint32_t close, uint32_t extent) {
    // The opening span sits in the common head, so a group record is 14 bytes long.
    return head(3, delim, open).u32(close).u32(extent);
  }
};

// Every field of every token, spans and spacing included.
void expect_identical(const TokenStream& a, const TokenStream& b) {
  // An assertion that ends the function, since the loop indexes `b` by the size of `a`.
  ASSERT_EQ(a.flat_size(), b.flat_size());
  for (size_t i = 0; i < a.flat_size(); ++i) {
    const Token& x = a.tokens()[i];
    const Token& y = b.tokens()[i];
    SCOPED_TRACE("token " + std::to_string(i) + " `" + x.text + "`");
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.span.id, y.span.id);
    EXPECT_EQ(x.extent, y.extent);
    // Only a group has a closing delimiter, so only there is the second span compared.
    if (x.is_group()) {
      EXPECT_EQ(x.span_close.id, y.span_close.id);
    }
    EXPECT_EQ(x.delim, y.delim);
    EXPECT_EQ(x.spacing, y.spacing);
    EXPECT_EQ(x.raw, y.raw);
  }
}

// A stream with every token kind, each token with its own span.
TokenStream every_token_kind() {
  // Spans count up from 1, so a span lost or swapped on the way shows as a wrong number; 0 is what
  // a token at the call site is written with.
  uint32_t next = 1;
  auto s = [&next] { return Span{next++}; };
  TokenStream ts;
  ts.ident("struct", s()).ident("match", s(), /*raw=*/true).ident("$crate", s()).ident("größe", s());
  ts.punct(':', Spacing::Joint, s()).punct(':', Spacing::Alone, s()).lifetime("a", s());
  for (const char* lit :
       {"\"str\"", "r#\"raw \" str\"#", "b'a'", "b\"bytes\"", "br\"raw\"", "c\"c str\"", "cr#\"raw c\"#", "'c'",
        "'\\u{1F600}'", "1u8", "-1", "-2.5e3f64", "0x1F_u32", "1.", "\"multi\nline é\""}) {
    ts.literal(lit, s());
  }
  // Taken in a statement of its own, because C++ leaves the order in which arguments are evaluated
  // open and two calls of `s()` in one argument list could swap the numbers.
  const Span open = s();
  size_t paren = ts.open_group(Delimiter::Parenthesis, open, s());
  size_t brace = ts.open_group(Delimiter::Brace, s());
  ts.punct('=', Spacing::Joint, s()).punct('>', Spacing::Alone, s());
  size_t bracket = ts.open_group(Delimiter::Bracket, s());
  ts.close_group(bracket);  // empty group
  ts.close_group(brace);
  size_t none = ts.open_group(Delimiter::None, s());
  ts.literal("1", s()).punct('+', Spacing::Alone, s()).literal("2", s());
  ts.close_group(none);
  ts.close_group(paren);
  // One token at the call site, among the numbered ones, and a lone joint quote mark, which must
  // not be taken for the start of a lifetime.
  ts.punct('#', Spacing::Alone, Span::call_site()).punct('\'', Spacing::Joint, s());
  return ts;
}

TEST(Abi, RoundTripKeepsEveryTokenKindAndSpan) {
  TokenStream ts = every_token_kind();
  Bytes bytes = abi::encode(ts);
  TokenStream back = abi::decode(bytes.data(), bytes.size());
  expect_identical(ts, back);
  // Encoding the decoded stream again must give the same bytes, so a token stream has one encoding
  // here.
  EXPECT_EQ(abi::encode(back), bytes);
}

// No tokens still means a header, so the smallest valid buffer is 12 bytes and not an empty one.
TEST(Abi, EmptyStream) {
  Bytes bytes = abi::encode(TokenStream{});
  EXPECT_EQ(bytes, Writer{}.header(0).bytes);
  EXPECT_TRUE(abi::decode(bytes.data(), bytes.size()).empty());
}

// Pins the format by literal bytes instead of through Writer, so that a change of layout cannot
// pass by changing both sides alike. The 57 bytes are the header (12), the identifier (11), the
// group (14), the mark (7) and the literal (13). The group's end has no record of its own: extent
// 2 says that the next two records are inside.
TEST(Abi, ByteLayout) {
  TokenStream ts;
  ts.ident("r", Span{1}, true);
  size_t g = ts.open_group(Delimiter::Bracket, Span{0x01020304}, Span{5});
  ts.punct('<', Spacing::Joint, Span{2}).literal("'x'", Span{3});
  ts.close_group(g);
  const Bytes expected = {
      0x56, 0x4E, 0x54, 0x52, 2, 0, 0,   0, 4, 0, 0,    0,             // "VNTR", version 2, 4 records
      0,    1,    1,    0,    0, 0, 1,   0, 0, 0, 'r',                 // raw ident `r#r`, span 1
      3,    2,    4,    3,    2, 1, 5,   0, 0, 0, 2,    0,   0,    0,  // brackets, spans 0x01020304 and 5, extent 2
      1,    1,    2,    0,    0, 0, '<',                               // joint `<`, span 2
      2,    0,    3,    0,    0, 0, 3,   0, 0, 0, '\'', 'x', '\'',     // literal 'x', span 3
  };
  EXPECT_EQ(abi::encode(ts), expected);
}

// A walk that called itself per group would need 100000 nested calls here and could run out of
// stack.
TEST(Abi, DeepNestingNeedsNoRecursion) {
  constexpr size_t kDepth = 100000;
  TokenStream ts;
  std::vector<size_t> open;
  for (size_t i = 0; i < kDepth; ++i) open.push_back(ts.open_group(Delimiter::Parenthesis, Span{1}));
  ts.ident("x", Span{2});
  // Groups are closed from the innermost outwards, the reverse of the order in which they were
  // opened.
  while (!open.empty()) {
    ts.close_group(open.back());
    open.pop_back();
  }
  Bytes bytes = abi::encode(ts);
  TokenStream back = abi::decode(bytes.data(), bytes.size());
  ASSERT_EQ(back.flat_size(), kDepth + 1);
  // The outermost group holds the 99999 groups within it and `x`, which makes 100000; the
  // innermost holds `x` alone.
  EXPECT_EQ(back.tokens()[0].extent, kDepth);
  EXPECT_EQ(back.tokens()[kDepth - 1].extent, 1u);
  EXPECT_TRUE(back.tokens()[kDepth].is_ident("x"));
}

// Decoding `bytes` must fail with a message naming `what`.
void expect_corrupt(const Bytes& bytes, const std::string& what) {
  // Any other exception type passes through and fails the test, so a corrupt buffer has to end in
  // InternalError and nothing else.
  try {
    (void)abi::decode(bytes.data(), bytes.size());
    ADD_FAILURE() << "accepted a corrupt buffer; expected: " << what;
  } catch (const InternalError& e) {
    EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
  }
}

// Each case names the part of the message it expects, so a buffer turned down for a different
// reason fails the test too.
TEST(Abi, RejectsCorruptBuffers) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* what;
  };
  // Versions 1 and 3 lie on either side of the accepted 2, and kind 5 is the first past the known
  // ones. A text length of 0xFFFFFFFF would wrap if it were added to a 32-bit offset. C0 AF is an
  // overlong form of `/`, ED A0 80 encodes the surrogate U+D800, and C3 lacks its second byte. In
  // the last case the outer group covers records 1 and 2, while the inner one, record 1, claims 2
  // and 3: inside the buffer but past its parent.
  const Case cases[] = {
      {"short header", {0x56, 0x4E, 0x54}, "shorter than its header"},
      {"bad magic", Writer{}.u32(0x12345678).u32(1).u32(0).bytes, "bad magic"},
      {"old version", Writer{}.u32(abi::kMagic).u32(1).u32(0).bytes, "unsupported format version"},
      {"bad version", Writer{}.u32(abi::kMagic).u32(3).u32(0).bytes, "unsupported format version"},
      {"count beyond the buffer", Writer{}.header(1000).head(1, 0, 0).u8('+').bytes, "record count"},
      {"count too small", Writer{}.header(1).head(1, 0, 0).u8('+').head(1, 0, 0).u8('+').bytes, "after the last"},
      {"bad kind", Writer{}.header(1).head(5, 0, 0).u8('+').u8('+').u8('+').u8('+').bytes, "bad token kind"},
      {"copy without inputs", Writer{}.header(1).head(4, 0, 1).u32(1).bytes, "copy record without inputs"},
      {"raw flag out of range", Writer{}.header(1).head(0, 2, 0).text("x").bytes, "identifier flags"},
      {"spacing out of range", Writer{}.header(1).head(1, 2, 0).u8('+').bytes, "spacing"},
      {"literal flags", Writer{}.header(1).head(2, 1, 0).text("1").bytes, "literal flags"},
      {"bad delimiter", Writer{}.header(1).group(4, 0, 0, 0).bytes, "delimiter"},
      {"bad punct char", Writer{}.header(1).head(1, 0, 0).u8('a').bytes, "punctuation character"},
      {"empty ident", Writer{}.header(1).head(0, 0, 0).text("").bytes, "empty identifier"},
      {"empty literal", Writer{}.header(1).head(2, 0, 0).text("").bytes, "empty literal"},
      {"overlong text", Writer{}.header(1).head(0, 0, 0).u32(0xFFFFFFFF).u8('x').bytes, "past the end"},
      {"invalid utf-8", Writer{}.header(1).head(0, 0, 0).text("\xC3(").bytes, "not UTF-8"},
      {"overlong utf-8", Writer{}.header(1).head(2, 0, 0).text("\"\xC0\xAF\"").bytes, "not UTF-8"},
      {"surrogate", Writer{}.header(1).head(2, 0, 0).text("\"\xED\xA0\x80\"").bytes, "not UTF-8"},
      {"extent past the end", Writer{}.header(2).group(0, 0, 0, 2).head(1, 0, 0).u8('+').bytes, "extent"},
      {"extent past its parent",
       Writer{}.header(4).group(0, 0, 0, 2).group(1, 0, 0, 2).head(1, 0, 0).u8('+').head(1, 0, 0).u8('+').bytes,
       "extent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_corrupt(c.bytes, c.what);
  }
}

// The inputs that copy records refer to: `a ( b c ) d` and `e`, each token
// with its own span (the group: 4 and 5), and a tree whose span occurs twice.
struct Inputs {
  // Two streams, as for an attribute with arguments, so that the tests can check that a run of
  // copies stays within one of them.
  TokenStream args;
  TokenStream input;
  Inputs() {
    args.ident("a", Span{1});
    size_t g = args.open_group(Delimiter::Parenthesis, Span{4}, Span{5});
    args.ident("b", Span{2}).punct('+', Spacing::Joint, Span{3});
    args.close_group(g);
    args.ident("d", Span{6});
    // Two trees share span 8, so that span alone cannot tell which one is meant.
    input.ident("e", Span{7}).ident("twice", Span{8}).ident("twice", Span{8});
  }
};

// With an index of the inputs the encoder replaces a run of unchanged trees by one copy record:
// the first tree's span and the number of sibling trees. All of `args` is `head(4, 0, 1).u32(3)`:
// three trees, `a`, the group and `d`, although they are five flat tokens. A token that differs in
// text or spacing, or whose span is ambiguous or the call site, is written out in full. A run also
// ends with its input stream, so `d` and `e` take two records.
TEST(Abi, UnchangedInputTreesBecomeCopyRecords) {
  Inputs in;
  const abi::InputIndex inputs{in.args.range(), in.input.range()};
  TokenStream changed_group;  // the group with other contents: rebuilt, `b` copied inside
  {
    // Both spans match the input's group, but `+` is gone, so the spans alone must not be enough
    // for a copy.
    size_t g = changed_group.open_group(Delimiter::Parenthesis, Span{4}, Span{5});
    changed_group.ident("b", Span{2});
    changed_group.close_group(g);
  }
  TokenStream printed_group;  // one span for both delimiters, as syntax nodes print it
  {
    // Given one span, the group differs from the input's only in its closing span, 4 instead of 5,
    // and is still copied whole.
    size_t g = printed_group.open_group(Delimiter::Parenthesis, Span{4});
    printed_group.ident("b", Span{2}).punct('+', Spacing::Joint, Span{3});
    printed_group.close_group(g);
  }
  const struct {
    const char* name;
    TokenStream out;
    Bytes bytes;
  } cases[] = {
      {"a run of siblings", TokenStream().append(in.args), Writer{}.header(1).head(4, 0, 1).u32(3).bytes},
      {"a run from another stream", TokenStream().ident("d", Span{6}).ident("e", Span{7}),
       Writer{}.header(2).head(4, 0, 6).u32(1).head(4, 0, 7).u32(1).bytes},
      {"changed spacing", TokenStream().punct('+', Spacing::Alone, Span{3}),
       Writer{}.header(1).head(1, 0, 3).u8('+').bytes},
      {"changed text", TokenStream().ident("x", Span{1}), Writer{}.header(1).head(0, 0, 1).text("x").bytes},
      {"changed group", std::move(changed_group), Writer{}.header(2).group(0, 4, 5, 1).head(4, 0, 2).u32(1).bytes},
      {"printed group", std::move(printed_group), Writer{}.header(1).head(4, 0, 4).u32(1).bytes},
      {"an ambiguous span", TokenStream().ident("twice", Span{8}),
       Writer{}.header(1).head(0, 0, 8).text("twice").bytes},
      {"the call site", TokenStream().ident("a"), Writer{}.header(1).head(0, 0, 0).text("a").bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = abi::encode(c.out, &inputs);
    EXPECT_EQ(bytes, c.bytes);
    // Copy records hold only spans and counts, so decoding needs the same inputs as encoding did.
    const TokenStream back = abi::decode(bytes.data(), bytes.size(), &inputs);
    // Compares with same_tokens and not with expect_identical, because the printed group comes
    // back with the closing span of the input's group.
    EXPECT_TRUE(same_tokens(back, c.out)) << back.to_string();
  }
}

// The index finds every tree by its span whatever order the spans come in,
// and none for a span it does not hold or holds twice.
TEST(Abi, InputIndexFindsTreesInAnySpanOrder) {
  // 101 is prime, so `(i * 37) % kTrees` takes each value from 0 to 100 once: scattered, but
  // without repeats. In the two orders of pairs, halving maps two values to each span from 1 to
  // 50, and only 100 is left to give 51, so 51 is the one span that must be found.
  constexpr uint32_t kTrees = 101;
  const struct {
    const char* name;
    uint32_t (*span_of)(uint32_t i);  // of the i-th of kTrees idents
  } orders[] = {
      {"increasing", [](uint32_t i) { return i + 1; }},
      {"decreasing", [](uint32_t i) { return kTrees - i; }},
      {"scattered", [](uint32_t i) { return (i * 37) % kTrees + 1; }},
      {"pairs", [](uint32_t i) { return (i * 37) % kTrees / 2 + 1; }},  // most spans twice
      {"increasing pairs", [](uint32_t i) { return i / 2 + 1; }},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    TokenStream in;
    // Counts how often each span occurs. The spans run from 1 to 101, and the two extra entries
    // make the loop below also ask for 0 and 102, just outside the range at both ends.
    std::vector<uint32_t> uses(kTrees + 2, 0);
    for (uint32_t i = 0; i < kTrees; ++i) {
      in.ident("t" + std::to_string(i), Span{order.span_of(i)});
      ++uses[order.span_of(i)];
    }
    const abi::InputIndex inputs{in.range()};
    for (uint32_t span = 0; span < uses.size(); ++span) {
      const abi::InputIndex::Found found = inputs.find(Span{span});
      // Absent and repeated spans look the same to the caller: no tree. The checks after this need
      // a tree to look at.
      if (uses[span] != 1) {
        EXPECT_EQ(found.tree, nullptr) << span;
        continue;
      }
      ASSERT_NE(found.tree, nullptr) << span;
      EXPECT_EQ(found.tree->span.id, span);
      // The idents all sit at the top level, so the siblings of each end where the stream does.
      EXPECT_EQ(found.scope_end, in.range().end());
    }
  }
}

// Decoding must refuse a copy that the inputs cannot supply. Span 5 occurs in the input, but only
// as a closing span, which does not name a tree. Span 2 is `b`, whose group holds two trees, so a
// run of three goes too far even though `d` follows after the group.
TEST(Abi, RejectsCopiesOfTreesThatAreNotThere) {
  Inputs in;
  const abi::InputIndex inputs{in.args.range(), in.input.range()};
  const struct {
    const char* name;
    Bytes bytes;
    const char* what;
  } cases[] = {
      {"unknown span", Writer{}.header(1).head(4, 0, 99).u32(1).bytes, "unknown input tree"},
      {"a closing span", Writer{}.header(1).head(4, 0, 5).u32(1).bytes, "unknown input tree"},
      {"ambiguous span", Writer{}.header(1).head(4, 0, 8).u32(1).bytes, "unknown input tree"},
      {"past its stream", Writer{}.header(1).head(4, 0, 2).u32(3).bytes, "past the end of its input stream"},
      {"empty", Writer{}.header(1).head(4, 0, 1).u32(0).bytes, "empty copy"},
      {"flags", Writer{}.header(1).head(4, 1, 1).u32(1).bytes, "copy flags"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written out here because expect_corrupt decodes without inputs, where any copy record is
    // refused before its contents matter.
    try {
      (void)abi::decode(c.bytes.data(), c.bytes.size(), &inputs);
      ADD_FAILURE() << "accepted a corrupt buffer";
    } catch (const InternalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

// Cuts the buffer at every length from 0 to one byte short. No such prefix may pass, because the
// header still promises the full number of records.
TEST(Abi, RejectsEveryTruncation) {
  Bytes bytes = abi::encode(every_token_kind());
  for (size_t len = 0; len < bytes.size(); ++len) {
    // A copy of exactly `len` bytes, so that a read past the end is a read
    // outside the allocation (caught by sanitizers).
    Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_THROW((void)abi::decode(prefix.data(), prefix.size()), InternalError) << "length " << len;
  }
}

// The encoder checks its input too, so a broken stream cannot become a buffer. The builder keeps
// extents right by itself, hence the changes through tokens_mut.
TEST(Abi, EncoderRejectsMalformedStreams) {
  TokenStream past_end;
  past_end.open_group(Delimiter::Brace);
  // Claims one token inside the brace, but the stream ends right after it.
  past_end.tokens_mut()[0].extent = 1;
  TokenStream past_parent;
  size_t outer = past_parent.open_group(Delimiter::Brace);
  past_parent.open_group(Delimiter::Parenthesis);
  past_parent.tokens_mut()[1].extent = 3;  // one more than the brace holds
  past_parent.ident("a").ident("b");
  // Only the brace is closed; closing the parenthesis as well would replace the extent set by
  // hand.
  past_parent.close_group(outer);
  TokenStream long_punct;
  long_punct.punct('+', Spacing::Alone);
  // A punctuation record has room for a single character, so a text of two cannot be written.
  long_punct.tokens_mut()[0].text = Text::intern("+=");
  TokenStream empty_ident;
  empty_ident.ident("");
  const TokenStream* streams[] = {&past_end, &past_parent, &long_punct, &empty_ident};
  for (size_t i = 0; i < std::size(streams); ++i) {
    EXPECT_THROW((void)abi::encode(*streams[i]), InternalError) << "stream " << i;
  }
}

// Builds the string from pointer and length, without counting on a terminator.
std::string message_of(const VantrelBuffer& out) {
  return std::string(reinterpret_cast<const char*>(out.data), out.len);
}

// Corrupt input in either argument has to come back through the C interface as a status and a
// message, with no exception crossing it. The derive case passes null and 0 for the arguments, so
// the error can only come from the item.
TEST(Abi, ExpandReportsCorruptInputAsInternalError) {
  Bytes good = abi::encode(every_token_kind());
  Bytes bad = good;
  // The first byte after the header is the kind of the first record, and 9 is not a known kind.
  bad[abi::kHeaderSize] = 9;  // kind of the first record
  const struct {
    uint32_t selector;
    const Bytes* args;
    const Bytes* input;
  } cases[] = {
      {VANTREL_MACRO_VANTREL, &bad, &good},
      {VANTREL_MACRO_VANTREL, &good, &bad},
      {VANTREL_MACRO_PINNED_DROP, &good, &bad},
      {VANTREL_MACRO_DERIVE, nullptr, &bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    VantrelBuffer out{};
    int status = vantrel_expand(c.selector, c.args ? c.args->data() : nullptr, c.args ? c.args->size() : 0,
                                c.input->data(), c.input->size(), &out);
    EXPECT_EQ(status, VANTREL_INTERNAL_ERROR);
    // `rfind` with start 0 can match only at the beginning, so this asks whether the message
    // starts with the text; what follows it is left open.
    EXPECT_EQ(message_of(out).rfind("internal error: corrupt token buffer: bad token kind", 0), 0u) << message_of(out);
    // A message is allocated like any other output, so the buffer is freed after a failure too.
    // Freeing clears both fields, as the next two lines check.
    vantrel_buffer_free(&out);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.len, 0u);
  }
}

// Selector 3 names no macro. With a null output there is nowhere to put a message, so the status
// alone reports the error, and freeing a null buffer must do nothing.
TEST(Abi, ExpandRejectsUnknownSelectorAndNullOutput) {
  Bytes empty = abi::encode(TokenStream{});
  VantrelBuffer out{};
  EXPECT_EQ(vantrel_expand(3, empty.data(), empty.size(), empty.data(), empty.size(), &out), VANTREL_INTERNAL_ERROR);
  EXPECT_EQ(message_of(out), "internal error: unknown macro selector 3");
  vantrel_buffer_free(&out);
  EXPECT_EQ(vantrel_expand(VANTREL_MACRO_VANTREL, empty.data(), empty.size(), empty.data(), empty.size(), nullptr),
            VANTREL_INTERNAL_ERROR);
  vantrel_buffer_free(nullptr);
}

TEST(Abi, ExpandOutputIsAValidBuffer) {
  // Whatever the expansion returns for an empty struct, it arrives encoded.
  TokenStream item;
  // `struct S;` has no fields, which validate_struct refuses. Such a refusal is returned as
  // compile-error tokens, so the status is still VANTREL_OK; VANTREL_INTERNAL_ERROR is kept for
  // failures like a corrupt buffer.
  item.ident("struct", Span{1}).ident("S", Span{2}).punct(';', Spacing::Alone, Span{3});
  Bytes args = abi::encode(TokenStream{});
  Bytes input = abi::encode(item);
  for (uint32_t selector : {VANTREL_MACRO_VANTREL, VANTREL_MACRO_PINNED_DROP, VANTREL_MACRO_DERIVE}) {
    VantrelBuffer out{};
    ASSERT_EQ(vantrel_expand(selector, args.data(), args.size(), input.data(), input.size(), &out), VANTREL_OK)
        << message_of(out);
    // The output may refer to trees of the item by copy records, so it is decoded with an index
    // over it. The arguments are empty and have nothing to add.
    const abi::InputIndex inputs{item.range()};
    EXPECT_NO_THROW((void)abi::decode(out.data, out.len, &inputs));
    vantrel_buffer_free(&out);
  }
}

}  // namespace
}  // namespace vantrel
