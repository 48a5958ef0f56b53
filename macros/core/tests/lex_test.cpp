/*
 * Checks the lexer from source text to token trees, error messages and spans. Tables of cases
 * drive most of it: a source that must lex is turned into a flat picture by describe and compared
 * with the expected one, and a source that must fail is checked for its message and for the exact
 * text that the error covers. The tests after the tables take what a single picture can't show:
 * truncated input, span ids and line positions, several files in one map, printing and lexing
 * again, very deep or large input, and texts that occur many times.
 */
#include "lex/lexer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

#include <string>
#include <string_view>
#include <vector>

#include "lex/source_map.h"
#include "lex/unicode.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using test::error_covers;
using test::lex_err;
using test::lex_ok;

// A compact picture of a token stream: `id:x`, `raw:x` (r#x), `p:+` (alone),
// `pj:+` (joint), `lit:1u8`, groups as their delimiters around their contents.
std::string describe(TokenRange r) {
  // The tokens lie in one flat array, a group's token directly before its contents, so a single
  // loop visits the whole tree without recursion. The closing delimiters aren't tokens in that
  // array and have to be put back from the stack in ends.
  std::string out;
  std::vector<std::pair<const Token*, char>> ends;  // where each open group ends
  auto sep = [&] {
    if (!out.empty()) out.push_back(' ');
  };
  for (const Token* t = r.begin(); t != r.end(); ++t) {
    sep();
    switch (t->kind) {
      // A raw identifier's text comes without its r#, so the flag alone tells r#match from match,
      // and the picture has to show it.
      case TokenKind::Ident: out += (t->raw ? "raw:" : "id:") + t->text; break;
      case TokenKind::Punct: out += (t->spacing == Spacing::Joint ? "pj:" : "p:") + t->text; break;
      case TokenKind::Literal: out += "lit:" + t->text; break;
      case TokenKind::Group: {
        // Any delimiter other than a parenthesis or brace is drawn as brackets.
        const char* d = t->delim == Delimiter::Parenthesis ? "()" : t->delim == Delimiter::Brace ? "{}" : "[]";
        out.push_back(d[0]);
        // extent counts all tokens inside the group, nested ones included, so t + extent is its
        // last token, or the group token itself when the group is empty.
        ends.emplace_back(t + t->extent, d[1]);
        break;
      }
    }
    // Close every group whose last token this was (empty groups included).
    while (!ends.empty() && ends.back().first == t) {
      // One token can end several groups, innermost first, which is why this is a loop over a
      // stack. In ((())) the three group tokens have extents 2, 1 and 0, so all three end at the
      // third token and three closers follow it.
      out.push_back(' ');
      out.push_back(ends.back().second);
      ends.pop_back();
    }
  }
  return out;
}

struct TokenCase {
  std::string_view source;
  std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenCase. Without it a failing case would be listed as raw bytes instead of its source.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << "`" << c.source << "`"; }

// One fixture serves all the tables of sources that lex. Each table is instantiated under its own
// prefix, which must be unique for this fixture and shows in the test name.
class LexTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(LexTokens, ProducesExpectedTrees) {
  auto lexed = lex_ok(GetParam().source);
  EXPECT_EQ(describe(lexed.tokens), GetParam().expected) << "source: " << GetParam().source;
}

// The letters r, b, c, br and cr start a literal only when a quote or hashes follow, so alone they
// are identifiers. The combining accent \xCC\x81 may continue an identifier but not start one, as
// kCharacterCases shows. The literal with \x85 is split because a C++ hex escape takes in every
// hex digit after it, and the b and c that follow are hex digits.
const TokenCase kIdentifierCases[] = {
    {"foo _ _x x1 self Self crate match", "id:foo id:_ id:_x id:x1 id:self id:Self id:crate id:match"},
    {"r#match r#foo r#type", "raw:match raw:foo raw:type"},
    {"r b c br cr rb", "id:r id:b id:c id:br id:cr id:rb"},
    {"café 变量 Δx e\xCC\x81t", "id:café id:变量 id:Δx id:e\xCC\x81t"},
    // Non-ASCII whitespace separates tokens.
    {"a\xE2\x80\xA8"
     "b\xC2\x85"
     "c",
     "id:a id:b id:c"},
};
INSTANTIATE_TEST_SUITE_P(Identifiers, LexTokens, ::testing::ValuesIn(kIdentifierCases));

// A lifetime is two tokens, a joint quote and an identifier, while a character literal is one. The
// closing quote decides: 'a' is a literal, but 'b with nothing after it is a lifetime.
const TokenCase kLifetimeAndCharCases[] = {
    {"'a 'static '_", "pj:' id:a pj:' id:static pj:' id:_"},
    {"'r#a", "pj:' raw:a"},
    {"&'a T", "p:& pj:' id:a id:T"},
    {"'outer: loop { break 'outer; }", "pj:' id:outer p:: id:loop { id:break pj:' id:outer p:; }"},
    {"<'a>", "p:< pj:' id:a p:>"},
    {"'a' '\\n' '\\'' '\\\\' '\"' ' '", "lit:'a' lit:'\\n' lit:'\\'' lit:'\\\\' lit:'\"' lit:' '"},
    {"'\\u{1F600}' '😀' '\\x7f' '\\0'", "lit:'\\u{1F600}' lit:'😀' lit:'\\x7f' lit:'\\0'"},
    {"'a'suffix 'a' 'b", "lit:'a'suffix lit:'a' pj:' id:b"},
    {"b'a' b'\\xFF' b'\\'' b'\\n'", "lit:b'a' lit:b'\\xFF' lit:b'\\'' lit:b'\\n'"},
};
INSTANTIATE_TEST_SUITE_P(LifetimesAndChars, LexTokens, ::testing::ValuesIn(kLifetimeAndCharCases));

// A literal keeps its source spelling: escapes aren't decoded, a backslash before a line break
// stays, and prefix, hashes and suffix belong to the text. The CRLF case is the exception to that.
const TokenCase kStringCases[] = {
    {R"("" "a\"b" "x\\" "\t\r\n\0\x41\u{10FFFF}")", R"(lit:"" lit:"a\"b" lit:"x\\" lit:"\t\r\n\0\x41\u{10FFFF}")"},
    {"\"line\\\n    continued\" \"two\nlines\"", "lit:\"line\\\n    continued\" lit:\"two\nlines\""},
    {R"("a"suffix "b"_x)", R"(lit:"a"suffix lit:"b"_x)"},
    {R"(b"bytes\x00\xFF" c"cstr" c"\u{1F600}\xFF")", R"(lit:b"bytes\x00\xFF" lit:c"cstr" lit:c"\u{1F600}\xFF")"},
    {R"(r"raw\n" r#"a"b"# r##"a"#b"## r#"x"#suffix)", R"(lit:r"raw\n" lit:r#"a"b"# lit:r##"a"#b"## lit:r#"x"#suffix)"},
    {R"(br"x" br#"y"# cr"z" cr##"w"##)", R"(lit:br"x" lit:br#"y"# lit:cr"z" lit:cr##"w"##)"},
    // Extra closing hashes are punctuation after the literal.
    {R"(r#"a"## x)", R"(lit:r#"a"# p:# id:x)"},
    // A CRLF inside a literal reads as a plain newline.
    {"\"a\r\nb\"", "lit:\"a\nb\""},
};
INSTANTIATE_TEST_SUITE_P(Strings, LexTokens, ::testing::ValuesIn(kStringCases));

// In 0xe+1 the e is a hex digit, not an exponent, so the number ends before the plus. 1.0.0 takes
// the longest float first, 1.0, and leaves a dot and 0. A minus sign is a separate punct and not
// part of the number.
const TokenCase kNumberCases[] = {
    {"0 123 1_000 0x1F 0o17 0b1010 0x_1 0_1", "lit:0 lit:123 lit:1_000 lit:0x1F lit:0o17 lit:0b1010 lit:0x_1 lit:0_1"},
    {"0xFFu8 1i128 7usize 1_u32", "lit:0xFFu8 lit:1i128 lit:7usize lit:1_u32"},
    {"1.0 1e10 1E10 1.5e-3f64 2.5E+3 1_0.0_1 1f32 0.5 1e1_0",
     "lit:1.0 lit:1e10 lit:1E10 lit:1.5e-3f64 lit:2.5E+3 "
     "lit:1_0.0_1 lit:1f32 lit:0.5 lit:1e1_0"},
    {"0xe+1 0x1E", "lit:0xe p:+ lit:1 lit:0x1E"},
    // `1.` is a float unless a range, a field or a method follows.
    {"2.", "lit:2."},
    {"(2.)", "( lit:2. )"},
    {"1..2", "lit:1 pj:. p:. lit:2"},
    {"1..=2", "lit:1 pj:. pj:. p:= lit:2"},
    {"1.foo()", "lit:1 p:. id:foo ( )"},
    {"1._x 1.e5", "lit:1 p:. id:_x lit:1 p:. id:e5"},
    {"1.0.0", "lit:1.0 p:. lit:0"},
    // A tuple index chain: the compiler hands `0.1` over as one float literal.
    {"x.0.1", "id:x p:. lit:0.1"},
    {"x.0 .1", "id:x p:. lit:0 p:. lit:1"},
    {"-1 -1.5", "p:- lit:1 p:- lit:1.5"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, LexTokens, ::testing::ValuesIn(kNumberCases));

// Operators aren't glued together: each character is a punct of its own, and joint spacing records
// that another punct follows directly. So <<= becomes joint <, joint < and alone =, and the second
// colon of a::b is alone because b follows it.
const TokenCase kPunctCases[] = {
    {"a::b", "id:a pj:: p:: id:b"},
    {"=> ..= -> <<= ...", "pj:= p:> pj:. pj:. p:= pj:- p:> pj:< pj:< p:= pj:. pj:. p:."},
    {"Vec::<u8>", "id:Vec pj:: pj:: p:< id:u8 p:>"},
    {"+ + +-", "p:+ p:+ pj:+ p:-"},
    {"x+=1;", "id:x pj:+ p:= lit:1 p:;"},
    // A comment between two puncts separates them; a quote never joins.
    {"+/*c*/+ +//c\n+ &'a", "p:+ p:+ p:+ p:+ p:& pj:' id:a"},
    {"#[x] $y @ ~ ^ % ? !", "p:# [ id:x ] p:$ id:y p:@ p:~ p:^ p:% p:? p:!"},
    // A punct before a group, literal or identifier is alone.
    {"!(x) -1 &mut", "p:! ( id:x ) p:- lit:1 p:& id:mut"},
    {"#\"s\"", "p:# lit:\"s\""},
};
INSTANTIATE_TEST_SUITE_P(Punctuation, LexTokens, ::testing::ValuesIn(kPunctCases));

const TokenCase kGroupCases[] = {
    {"() [] {}", "( ) [ ] { }"},
    {"f(a, [b], {c})", "id:f ( id:a p:, [ id:b ] p:, { id:c } )"},
    {"((()))", "( ( ( ) ) )"},
};
INSTANTIATE_TEST_SUITE_P(Groups, LexTokens, ::testing::ValuesIn(kGroupCases));

// A doc comment becomes the tokens of a doc attribute, with an extra ! for the inner forms, and
// its comment marks are dropped from the string. The # made this way is alone even before that !,
// whereas a # written directly before ! in the source is joint, as in kFileStartCases.
const TokenCase kCommentCases[] = {
    {"a /* b /* c */ d */ e", "id:a id:e"},
    {"a // b\nc // tail", "id:a id:c"},
    // Four slashes, three stars and the empty block are plain comments.
    {"/**/ a /***/ b //// c\n/***** d */ e", "id:a id:b id:e"},
    {"a/**/b", "id:a id:b"},
    {"/// outer", R"(p:# [ id:doc p:= lit:" outer" ])"},
    {"//! inner", R"(p:# p:! [ id:doc p:= lit:" inner" ])"},
    {"/** block */", R"(p:# [ id:doc p:= lit:" block " ])"},
    {"/*! inner block */", R"(p:# p:! [ id:doc p:= lit:" inner block " ])"},
    {"///", R"(p:# [ id:doc p:= lit:"" ])"},
    {"/*!*/", R"(p:# p:! [ id:doc p:= lit:"" ])"},
    // The comment text becomes a normal string literal, escaped.
    {R"(/// a "q" \ 'c')", R"(p:# [ id:doc p:= lit:" a \"q\" \\ \'c\'" ])"},
    {"///\tx\x7f\xC2\xA0", R"(p:# [ id:doc p:= lit:"\tx\u{7f}\u{a0}" ])"},
    {"/** a\n * b */", R"(p:# [ id:doc p:= lit:" a\n * b " ])"},
    {"/** a /* b */ c */", R"(p:# [ id:doc p:= lit:" a /* b */ c " ])"},
    {"/// é 😀\r\nfn", R"(p:# [ id:doc p:= lit:" é 😀" ] id:fn)"},
    {"/** x\r\n */", R"(p:# [ id:doc p:= lit:" x\n " ])"},
    {"#[a] /// b\nfn", R"(p:# [ id:a ] p:# [ id:doc p:= lit:" b" ] id:fn)"},
};
INSTANTIATE_TEST_SUITE_P(Comments, LexTokens, ::testing::ValuesIn(kCommentCases));

// A #! at the very start, after an optional byte order mark, drops its whole line unless the next
// thing after white space and plain comments is a [. Anywhere later it is ordinary punctuation, as
// the last case shows.
const TokenCase kFileStartCases[] = {
    {"#!/usr/bin/env run\nfn", "id:fn"},
    {"#!\nfn", "id:fn"},
    {"#![allow(x)]", "pj:# p:! [ id:allow ( id:x ) ]"},
    {"#! /* c */ // d\n [x]", "pj:# p:! [ id:x ]"},
    // A doc comment after `#!` is not the `[` of an attribute.
    {"#! /// d\nfn", "id:fn"},
    {"\xEF\xBB\xBF"
     "fn",
     "id:fn"},
    {"\xEF\xBB\xBF#!shebang\nfn", "id:fn"},
    {"fn\n#!/x", "id:fn pj:# pj:! p:/ id:x"},
};
INSTANTIATE_TEST_SUITE_P(FileStart, LexTokens, ::testing::ValuesIn(kFileStartCases));

// covers is the exact source text under the error's span, so a case fails also when the message is
// right but points at the wrong place. The fields are string views so that a case can hold a NUL
// character.
struct ErrorCase {
  std::string_view source;
  std::string_view message;
  std::string_view covers;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "`" << c.source << "`"; }

class LexErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexErrors, ReportsMessageOnOffendingText) {
  auto failed = lex_err(GetParam().source);
  EXPECT_EQ(failed.error.message, GetParam().message) << "source: " << GetParam().source;
  // The error holds span ids, not text, so the map filled by the same failed run is needed to turn
  // them back into source.
  EXPECT_EQ(error_covers(failed.error, failed.map), GetParam().covers) << "source: " << GetParam().source;
}

const ErrorCase kUnterminatedCases[] = {
    {"x \"abc", "unterminated double quote string", "\"abc"},
    {"\"a\\\"", "unterminated double quote string", "\"a\\\""},
    {"b\"abc", "unterminated double quote byte string", "b\"abc"},
    {"c\"abc", "unterminated C string", "c\"abc"},
    {"x '", "unterminated character literal", "'"},
    {"'\\u{41}", "unterminated character literal", "'\\u{41}"},
    {"'\\n\nx", "unterminated character literal", "'\\n"},
    {"'\\' // c", "unterminated character literal", "'\\' "},
    {"b'a", "unterminated byte constant", "b'a"},
    {"r\"abc", "unterminated raw string", "r\"abc"},
    {"r##\"abc\"# x", "unterminated raw string", "r##\"abc\"# x"},
    {"br#\"a", "unterminated raw string", "br#\"a"},
    {"r#", "unterminated raw string", "r#"},
    {"r##x\"\"##", "found invalid character; only `#` is allowed in raw string delimitation: x", "x"},
    {"a /* b /* c */ d", "unterminated block comment", "/* b /* c */ d"},
    {"/** doc", "unterminated block doc-comment", "/** doc"},
    {"/*", "unterminated block comment", "/*"},
};
INSTANTIATE_TEST_SUITE_P(Unterminated, LexErrors, ::testing::ValuesIn(kUnterminatedCases));

// A wrong closer is reported on the closer itself, while at the end of input the innermost group
// still open is reported: in { ( [ ] that is the parenthesis, not the brace.
const ErrorCase kDelimiterCases[] = {
    {"a )", "unexpected closing delimiter: `)`", ")"},
    {"(a) ]", "unexpected closing delimiter: `]`", "]"},
    {"(a]", "mismatched closing delimiter: `]`", "]"},
    {"fn f() { (a }", "mismatched closing delimiter: `}`", "}"},
    {"{ a", "unclosed delimiter", "{"},
    {"{ ( [ ] ", "unclosed delimiter", "("},
};
INSTANTIATE_TEST_SUITE_P(Delimiters, LexErrors, ::testing::ValuesIn(kDelimiterCases));

// A no-break space isn't white space to the lexer, unlike the separators in kIdentifierCases.
// \xC0\x80 is an overlong encoding and \xED\xA0\x80 a surrogate, both invalid in UTF-8, and the
// error covers just the first byte of the bad sequence.
const ErrorCase kCharacterCases[] = {
    {"a ` b", "unknown start of token: `", "`"},
    {"a \\ b", "unknown start of token: \\", "\\"},
    {"x € y", "unknown start of token: \\u{20ac}", "€"},
    {"😀", "unknown start of token: \\u{1f600}", "😀"},
    {"a\xC2\xA0"
     "b",
     "unknown start of token: \\u{a0}", "\xC2\xA0"},
    {"\xCC\x81x", "unknown start of token: \\u{301}", "\xCC\x81"},
    {"a \x01", "unknown start of token: \\u{1}", "\x01"},
    {"ok \xFF", "invalid UTF-8 in source text", "\xFF"},
    {"\xC0\x80", "invalid UTF-8 in source text", "\xC0"},
    {"\xED\xA0\x80", "invalid UTF-8 in source text", "\xED"},
};
INSTANTIATE_TEST_SUITE_P(Characters, LexErrors, ::testing::ValuesIn(kCharacterCases));

// Path keywords such as self and crate keep their meaning and so can't be raw, in identifiers or
// lifetimes. An identifier directly before a quote or # reads as a literal prefix, and an unknown
// one is an error on the prefix alone. In r#Self r#super the first error ends the lexing.
const ErrorCase kIdentifierErrorCases[] = {
    {"r#self", "`self` cannot be a raw identifier", "r#self"},
    {"x r#_", "`_` cannot be a raw identifier", "r#_"},
    {"r#Self r#super", "`Self` cannot be a raw identifier", "r#Self"},
    {"'r#crate", "`crate` cannot be a raw lifetime", "'r#crate"},
    {"'1a", "lifetimes cannot start with a number", "'1a"},
    {"foo\"bar\"", "prefix `foo` is unknown", "foo"},
    {"k#x", "prefix `k` is unknown", "k"},
    {"bx'a'", "prefix `bx` is unknown", "bx"},
    {"'a#", "prefix `'a` is unknown", "'a"},
};
INSTANTIATE_TEST_SUITE_P(IdentifierErrors, LexErrors, ::testing::ValuesIn(kIdentifierErrorCases));

// An invalid digit is reported alone, but a number with no digits or an empty exponent is reported
// from its start up to the place where a digit was missing: 0b_u8 covers 0b_ and 1.5E+f32 covers
// 1.5E+, both without the suffix.
const ErrorCase kNumberErrorCases[] = {
    {"0x", "no valid digits found for number", "0x"},
    {"0b_u8", "no valid digits found for number", "0b_"},
    {"0b102", "invalid digit for a base 2 literal", "2"},
    {"0o178", "invalid digit for a base 8 literal", "8"},
    {"1e", "expected at least one digit in exponent", "1e"},
    {"1.5E+f32", "expected at least one digit in exponent", "1.5E+"},
    {"0x1.5", "hexadecimal float literal is not supported", "0x1.5"},
    {"0b1.0", "binary float literal is not supported", "0b1.0"},
    {"0o7e3", "octal float literal is not supported", "0o7e3"},
};
INSTANTIATE_TEST_SUITE_P(NumberErrors, LexErrors, ::testing::ValuesIn(kNumberErrorCases));

const ErrorCase kEscapeCases[] = {
    {"''", "empty character literal", "''"},
    {"'ab'", "character literal may only contain one codepoint", "'ab'"},
    {"'\\na'", "character literal may only contain one codepoint", "'\\na'"},
    // rustc reads `'a` as a lifetime before the escape.
    {"'a\\n'", "unknown start of token: \\", "\\"},
    {"'''", "character constant must be escaped: `'`", "'"},
    {"'\t'", "character constant must be escaped: `\\t`", "\t"},
    {"b'\t'", "byte constant must be escaped: `\\t`", "\t"},
    {"'\\q'", "unknown character escape: `q`", "q"},
    {"\"ok \\q\"", "unknown character escape: `q`", "q"},
    {"b\"\\é\"", "unknown byte escape: `\\u{e9}`", "é"},
    {"\"\\x80\"", "out of range hex escape", "\\x80"},
    {"'\\xFF'", "out of range hex escape", "\\xFF"},
    {"\"\\x4\"", "numeric character escape is too short", "\\x4"},
    {"\"\\xg0\"", "invalid character in numeric character escape: `g`", "g"},
    {"\"\\u{}\"", "empty unicode escape", "\\u{}"},
    {"\"\\u{110000}\"", "invalid unicode character escape", "\\u{110000}"},
    {"'\\u{D800}'", "invalid unicode character escape", "\\u{D800}"},
    {"\"\\u{1234567}\"", "overlong unicode escape", "\\u{1234567}"},
    {"\"\\u41\"", "incorrect unicode escape sequence", "\\u4"},
    {"\"\\u{41\"", "unterminated unicode escape", "\\u{41"},
    {"\"\\u{_41}\"", "invalid start of unicode escape: `_`", "_"},
    {"\"\\u{4g}\"", "invalid character in unicode escape: `g`", "g"},
    {"b\"\\u{41}\"", "unicode escape in byte string", "\\u{41}"},
    {"b'é'", "non-ASCII character in byte literal", "é"},
    {"b\"aé\"", "non-ASCII character in byte string literal", "é"},
    {"br\"é\"", "non-ASCII character in raw byte string literal", "é"},
    {"c\"a\\0\"", "null characters in C string literals are not supported", "\\0"},
    {"c\"\\u{0}\"", "null characters in C string literals are not supported", "\\u{0}"},
    {std::string_view("cr\"a\0\"", 6), "null characters in C string literals are not supported",
     std::string_view("\0", 1)},
    {"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", "\r"},
    {"r\"a\rb\"", "bare CR not allowed in raw string", "\r"},
    {"/// a\rb", "bare CR not allowed in doc-comment", "\r"},
    {"/** a\rb */", "bare CR not allowed in block doc-comment", "\r"},
};
INSTANTIATE_TEST_SUITE_P(Escapes, LexErrors, ::testing::ValuesIn(kEscapeCases));

TEST(LexRawStrings, AcceptsUpTo255HashesAndRejectsMore) {
  // The sizes are the smallest delimiter, the largest one allowed and the first one refused. For n
  // = 1 the source is r#"a"b"# x, where the inner quote has no hash after it and so can't close
  // the string.
  for (size_t n : {size_t{1}, size_t{255}, size_t{256}}) {
    std::string hashes(n, '#');
    // The inner quote is followed by one `#` too few to close the string.
    std::string source = "r" + hashes + "\"a\"" + hashes.substr(1) + "b\"" + hashes + " x";
    if (n <= 255) {
      auto lexed = lex_ok(source);
      // The literal must be the whole source except the last two characters, the space and the x,
      // which shows that the inner quote was passed over.
      EXPECT_EQ(describe(lexed.tokens), "lit:" + source.substr(0, source.size() - 2) + " id:x");
    } else {
      auto failed = lex_err(source);
      EXPECT_EQ(failed.error.message,
                "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found 256");
      EXPECT_EQ(error_covers(failed.error, failed.map), "r" + hashes);
    }
  }
}

// Every prefix of a program stops either cleanly or with an error on text of
// the program: truncated literals and comments never read past the end.
TEST(LexTruncation, EveryPrefixLexesOrFailsOnMappedText) {
  // The text is plain ASCII, so cutting it at any byte leaves valid UTF-8 and a failure comes from
  // the cut token or group, not from a split character.
  const std::string program =
      "#![doc = \"x\"]\n/** d /* n */ */ fn f<'a>(x: &'a [u8; 2]) -> u8 { let s = r##\"q\"#\"##; "
      "let b = br#\"x\"#; let c = c\"\\u{1F600}\\n\"; let t = b'\\x7f'; 'l: loop { break 'l 0x1Fu8 + "
      "1.5e-3 as u8 + '\\u{41}' as u8 + \"a\\\n b\".len() as u8 + x.0.1; } } // end";
  for (size_t n = 0; n <= program.size(); ++n) {
    // The view isn't followed by a terminator but by the rest of the program, so a lexer that ran
    // past the end would read real text. The check below that the error ends at or before n would
    // show that.
    std::string_view prefix(program.data(), n);
    lex::SourceMap map;
    auto r = lex::lex(prefix, map);
    if (r.ok()) continue;
    const Error& e = r.error();
    // This must come before the range calls below, which look up both spans in the map.
    ASSERT_TRUE(map.contains(e.start) && map.contains(e.end)) << "prefix: " << prefix;
    lex::ByteRange range = map.range(e.start);
    EXPECT_LE(range.begin, range.end);
    EXPECT_LE(map.range(e.end).end, n) << "prefix: " << prefix;
  }
  lex::SourceMap map;
  // The loop accepts an error at any length, the full one included, so the complete program needs
  // its own check that it lexes.
  EXPECT_TRUE(lex::lex(program, map).ok());
}

TEST(LexSpans, MapTokensBackToTheirText) {
  auto lexed = lex_ok("fn f<'a>() {\n  x.0 r#y \"s\"u8\n}");
  const auto& toks = lexed.tokens.tokens();
  std::vector<std::string_view> texts;
  for (const Token& t : toks) texts.push_back(lexed.text_of(t));
  // A group's span runs from its opening to its closing delimiter, so its text is the whole group
  // and overlaps that of its contents.
  std::vector<std::string_view> want = {"fn", "f", "<", "'",   "a",      ">", "()", "{\n  x.0 r#y \"s\"u8\n}",
                                        "x",  ".", "0", "r#y", "\"s\"u8"};
  EXPECT_EQ(texts, want);
  // Span ids are handed out in source order from 1; a group's closing
  // delimiter has one of its own, after the group's contents.
  const uint32_t ids[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};
  ASSERT_EQ(toks.size(), std::size(ids));
  for (size_t i = 0; i < toks.size(); ++i) EXPECT_EQ(toks[i].span.id, ids[i]);
  EXPECT_EQ(toks[6].span_close.id, 8u);
  EXPECT_EQ(toks[7].span_close.id, 15u);
  EXPECT_EQ(lexed.map.text(toks[6].span_close), ")");
  EXPECT_EQ(lexed.map.text(toks[7].span_close), "}");
  // There are 13 tokens, and the two groups add one id each for their closers, which makes 15.
  EXPECT_EQ(lexed.map.span_count(), toks.size() + 2);

  const Token& x = toks[8];
  EXPECT_EQ(lexed.map.start(x.span), (lex::LineCol{2, 2}));
  EXPECT_EQ(lexed.map.end(x.span), (lex::LineCol{2, 3}));
  EXPECT_EQ(lexed.map.range(x.span), (lex::ByteRange{15, 16}));
  const Token& brace = toks[7];
  EXPECT_EQ(lexed.map.start(brace.span), (lex::LineCol{1, 11}));
  EXPECT_EQ(lexed.map.end(brace.span), (lex::LineCol{3, 1}));
  // From one token to another: the text an error over them would cover.
  EXPECT_EQ(lexed.map.text(toks[1].span, toks[5].span), "f<'a>");
  // A start that lies after its end gives an empty text, not the text between them, and so does
  // the call site, which has no place in the source.
  EXPECT_EQ(lexed.map.text(toks[5].span, toks[1].span), "");
  EXPECT_EQ(lexed.map.text(Span::call_site()), "");
}

TEST(LexSpans, ColumnsCountCharactersNotBytes) {
  auto lexed = lex_ok("éü x\n\tü y");
  const auto& toks = lexed.tokens.tokens();
  ASSERT_EQ(toks.size(), 4u);
  // The two letters take two bytes each and the space one, so x starts at byte 5 but at column 3.
  // On the second line the tab counts as one column.
  EXPECT_EQ(lexed.map.range(toks[1].span).begin, 5u);
  EXPECT_EQ(lexed.map.start(toks[1].span), (lex::LineCol{1, 3}));
  EXPECT_EQ(lexed.map.end(toks[2].span), (lex::LineCol{2, 2}));
  EXPECT_EQ(lexed.map.start(toks[3].span), (lex::LineCol{2, 3}));
}

TEST(LexSpans, DocCommentTokensShareTheCommentSpan) {
  auto lexed = lex_ok("x //! inner\n");
  const auto& toks = lexed.tokens.tokens();
  // One x and six tokens made from the comment: the #, the !, the bracket group, doc, the equals
  // sign and the string.
  ASSERT_EQ(toks.size(), 7u);
  for (size_t i = 1; i < toks.size(); ++i) {
    EXPECT_EQ(toks[i].span, toks[1].span);
  }
  EXPECT_EQ(lexed.text_of(toks[1]), "//! inner");
}

TEST(LexSpans, SeveralFilesShareOneMap) {
  lex::SourceMap map;
  auto a = lex::lex("a b", map, "a.rs");
  auto b = lex::lex("\nc", map, "b.rs");
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_EQ(map.file_count(), 2u);
  Span c = b.value().tokens()[0].span;
  // Ids go on from one file to the next: a and b took 1 and 2, so c is 3. That lets an id alone
  // tell its file, while lines start again from 1 in each file.
  EXPECT_EQ(c.id, 3u);
  EXPECT_EQ(map.file(c), 1u);
  EXPECT_EQ(map.file_name(map.file(c)), "b.rs");
  EXPECT_EQ(map.text(c), "c");
  EXPECT_EQ(map.start(c), (lex::LineCol{2, 0}));
  // A range across two files covers nothing.
  EXPECT_EQ(map.text(a.value().tokens()[0].span, c), "");
}

TEST(LexSpacing, JointOnlyBeforeAdjacentPunctuation) {
  auto lexed = lex_ok("a ::b => c ..= 'd +- +");
  std::vector<Spacing> spacing;
  for (const Token& t : lexed.tokens.tokens()) {
    if (t.is_punct()) spacing.push_back(t.spacing);
  }
  using S = Spacing;
  // The quote is joint although an identifier follows it. The minus is alone because of the space
  // after it, and the last plus because the input ends there.
  std::vector<Spacing> want = {S::Joint, S::Alone, S::Joint, S::Alone, S::Joint, S::Joint,
                               S::Alone, S::Joint, S::Joint, S::Alone, S::Alone};
  EXPECT_EQ(spacing, want);
}

TEST(LexRoundTrip, PrintedTokensLexBackToTheSameTrees) {
  const char* program =
      "//! crate doc\n#[derive(Debug)] pub struct S<'a, T: ?Sized + 'a> { x: &'a T, y: [u8; 0x10] }\n"
      "/// f\nfn f(s: &mut S<'_, str>) -> Option<u8> { let _ = (1..=2, 1.0e-3, r#\"a\"#, b'x', 'c'); "
      "if a <<= b && c != d { return None } x.0.1; s?.y[0] as u8 }";
  auto lexed = lex_ok(program);
  // The doc comments come back as the attributes they were turned into, so it is the trees that
  // must match, not the text.
  EXPECT_TOKENS(lex_ok(lexed.tokens.to_string()).tokens, program);
}

TEST(LexDeep, HundredThousandNestedGroups) {
  // At this depth a lexer that called itself for each group would risk running out of stack.
  constexpr size_t kDepth = 100000;
  std::string source(kDepth, '(');
  source.append(kDepth, ')');
  auto lexed = lex_ok(source);
  const auto& toks = lexed.tokens.tokens();
  // Closers aren't tokens, so there is one token per pair. The first group holds the other 99999,
  // and the last one is empty.
  ASSERT_EQ(toks.size(), kDepth);
  EXPECT_EQ(toks.front().extent, kDepth - 1);
  EXPECT_EQ(toks.back().extent, 0u);
  EXPECT_EQ(lexed.text_of(toks.front()).size(), source.size());
  EXPECT_EQ(lexed.text_of(toks.back()), "()");

  auto failed = lex_err(std::string(kDepth, '['));
  EXPECT_EQ(failed.error.message, "unclosed delimiter");
  // The error points at the last bracket opened, byte 99999, as that is the innermost open group.
  EXPECT_EQ(failed.map.range(failed.error.start).begin, kDepth - 1);
}

TEST(LexLarge, MegabyteLiterals) {
  constexpr size_t kSize = 1 << 20;
  std::string body(kSize, 'a');
  // The quotes fall on multiples of 64 and are followed by an a, the last one too, because the
  // final character of the body is an a. So none of them stands before the closing quote and hash.
  for (size_t i = 0; i < kSize; i += 64) body[i] = '"';  // quotes that do not close `r#"`
  std::string source = "x r#\"" + body + "\"# \"" + std::string(kSize, 'b') + "\" y";
  auto lexed = lex_ok(source);
  const auto& toks = lexed.tokens.tokens();
  ASSERT_EQ(toks.size(), 4u);
  // The literal's text includes its delimiters: r#" and "# add 5 characters here, and the two
  // plain quotes below add 2.
  EXPECT_EQ(toks[1].text.size(), kSize + 5);
  EXPECT_EQ(toks[2].text.size(), kSize + 2);
  EXPECT_TRUE(toks[3].is_ident("y"));
}

// Which ASCII characters continue an identifier: exactly those of
// is_id_continue, also right after a non-ASCII identifier character.
TEST(LexIdentifiers, AsciiCharactersContinueAsTheUnicodeClassSays) {
  for (int c = 0x21; c < 0x7f; ++c) {
    if (c == '"' || c == '\'' || c == '#' || c == '/') continue;  // prefixes, literals and comments
    // The second head is é in UTF-8, so the character is tried after both an ASCII and a non-ASCII
    // start.
    for (std::string_view head : {"a", "\xC3\xA9"}) {
      const std::string source = std::string(head) + static_cast<char>(c) + "b";
      lex::SourceMap map;
      auto lexed = lex::lex(source, map);
      if (!lexed.ok()) {  // a stray delimiter or an unknown character
        EXPECT_FALSE(lex::is_id_continue(static_cast<uint32_t>(c))) << source;
        continue;
      }
      const std::vector<Token>& t = lexed.value().tokens();
      // A character that continues the identifier joins head and b into one token. One that
      // doesn't, such as the dot in a.b, splits them into several.
      const bool one_ident = t.size() == 1 && t[0].is_ident() && t[0].text == source;
      EXPECT_EQ(one_ident, lex::is_id_continue(static_cast<uint32_t>(c))) << source;
    }
  }
}

// Repeated texts come back from the lexer's own table of the file's texts:
// many distinct identifiers and literals, each several times, so that
// entries of that table are replaced by others with the same slot.
TEST(LexIdentifiers, RepeatedTextsKeepTheirCharacters) {
  std::string source;
  std::vector<std::string> words;
  // 10007 is prime and doesn't divide 7919, so the 3000 numbers are all different, yet not in
  // order: w0, w7919, w5831 and so on.
  for (int i = 0; i < 3000; ++i) words.push_back("w" + std::to_string(i * 7919 % 10007));
  for (int round = 0; round < 3; ++round) {
    // Each word comes in three forms, plain, quoted and raw. The plain and raw ones have the same
    // text and differ just in the flag, so sharing texts must not mix up the two.
    for (const std::string& w : words) source += w + " \"" + w + "\" r#" + w + " ";
  }
  lex::SourceMap map;
  auto lexed = lex::lex(source, map);
  ASSERT_TRUE(lexed.ok());
  const std::vector<Token>& t = lexed.value().tokens();
  ASSERT_EQ(t.size(), 3 * 3 * words.size());
  for (size_t i = 0; i < t.size(); i += 3) {
    // Three tokens belong to a word, and the list starts again with each round: token 9000 is word
    // 3000, which wraps around to word 0.
    const std::string& w = words[(i / 3) % words.size()];
    ASSERT_TRUE(t[i].is_ident(w)) << i;
    ASSERT_EQ(t[i + 1].text, "\"" + w + "\"") << i;
    ASSERT_TRUE(t[i + 2].raw && t[i + 2].text == std::string_view(w)) << i;
    ASSERT_EQ(map.text(t[i].span), w);
  }
}

TEST(TestSupport, TokensEqualExplainsTheFirstDifference) {
  auto lexed = lex_ok("f(a, b)");
  EXPECT_TRUE(test::tokens_equal(lexed, "f ( a , b )"));
  auto mismatch = test::tokens_equal(lexed, "f(a; b)");
  ASSERT_FALSE(mismatch);
  // Flat tokens count from 0 and include the group token: f, the group, a, then the comma at 3.
  EXPECT_NE(std::string(mismatch.message()).find("differ at flat token 3: actual has punct `,`, expected punct `;`"),
            std::string::npos)
      << mismatch.message();
  // A raw identifier and a different delimiter count as differences too, though the other tokens
  // are the same.
  EXPECT_FALSE(test::tokens_equal(lexed, "r#f(a, b)"));
  EXPECT_FALSE(test::tokens_equal(lexed, "f[a, b]"));
  // An expected text that doesn't lex must give a failure with a message, not a crash or a match.
  auto bad = test::tokens_equal(lexed, "f(");
  EXPECT_NE(std::string(bad.message()).find("does not lex"), std::string::npos);
  EXPECT_EQ(error_covers(Error::at(Span::call_site(), "m"), lexed.map), "<call site>");
}

}  // namespace
}  // namespace vantrel
