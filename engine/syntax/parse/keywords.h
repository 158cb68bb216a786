// The parser's keywords: which identifiers it reads as keywords, and which of
// those may still name something.
#pragma once

#include <cstdint>
#include <string_view>

namespace vexo::parse {

// The order matters: every keyword before kFirstIdentifierKeyword is reserved
// in every edition; the ones from it on are identifiers in some edition
// (`async` in 2015) or everywhere outside their own construct (`union`).
enum class Kw : uint8_t {
  None,
  As, Break, Const, Continue, Crate, Else, Enum, Extern, False, Fn, For, If, Impl, In, Let, Loop,
  Match, Mod, Move, Mut, Pub, Ref, Return, SelfValue, SelfType, Static, Struct, Super, Trait, True,
  Type, Unsafe, Use, Where, While, Underscore, Abstract, Become, Box, Do, Final, Macro, Override,
  Priv, Typeof, Unsized, Virtual, Yield, DollarCrate,
  // Keywords of later editions.
  Async, Await, Dyn, Try, Gen,
  // Weak keywords.
  Union, MacroRules, Raw, Safe, Auto, Default, Builtin,
};
inline constexpr Kw kFirstIdentifierKeyword = Kw::Async;

struct Keyword {
  std::string_view text;
  Kw kw;
};
inline constexpr Keyword kKeywords[] = {
    {"as", Kw::As},         {"break", Kw::Break},       {"const", Kw::Const},
    {"continue", Kw::Continue}, {"crate", Kw::Crate},   {"else", Kw::Else},
    {"enum", Kw::Enum},     {"extern", Kw::Extern},     {"false", Kw::False},
    {"fn", Kw::Fn},         {"for", Kw::For},           {"if", Kw::If},
    {"impl", Kw::Impl},     {"in", Kw::In},             {"let", Kw::Let},
    {"loop", Kw::Loop},     {"match", Kw::Match},       {"mod", Kw::Mod},
    {"move", Kw::Move},     {"mut", Kw::Mut},           {"pub", Kw::Pub},
    {"ref", Kw::Ref},       {"return", Kw::Return},     {"self", Kw::SelfValue},
    {"Self", Kw::SelfType}, {"static", Kw::Static},     {"struct", Kw::Struct},
    {"super", Kw::Super},   {"trait", Kw::Trait},       {"true", Kw::True},
    {"type", Kw::Type},     {"unsafe", Kw::Unsafe},     {"use", Kw::Use},
    {"where", Kw::Where},   {"while", Kw::While},       {"_", Kw::Underscore},
    {"abstract", Kw::Abstract}, {"become", Kw::Become}, {"box", Kw::Box},
    {"do", Kw::Do},         {"final", Kw::Final},       {"macro", Kw::Macro},
    {"override", Kw::Override}, {"priv", Kw::Priv},     {"typeof", Kw::Typeof},
    {"unsized", Kw::Unsized}, {"virtual", Kw::Virtual}, {"yield", Kw::Yield},
    {"$crate", Kw::DollarCrate},
    {"async", Kw::Async},   {"await", Kw::Await},       {"dyn", Kw::Dyn},
    {"try", Kw::Try},       {"gen", Kw::Gen},
    {"union", Kw::Union},   {"macro_rules", Kw::MacroRules}, {"raw", Kw::Raw},
    {"safe", Kw::Safe},     {"auto", Kw::Auto},         {"default", Kw::Default},
    {"builtin", Kw::Builtin},
};

inline Kw keyword_of(std::string_view text) {
  for (const Keyword& k : kKeywords) {
    if (k.text == text) return k.kw;
  }
  return Kw::None;
}

// The source text of a keyword, for messages.
inline std::string_view keyword_text(Kw kw) {
  for (const Keyword& k : kKeywords) {
    if (k.kw == kw) return k.text;
  }
  return {};
}

}  // namespace vexo::parse
