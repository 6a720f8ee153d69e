/*
 * Holds the argument kinds of each registered enum's constructors and builds enum values checked
 * against them. The registry is filled on first use and not changed afterwards, so pointers handed
 * out by find stay valid. A caller finds the enum by full name and gives the arguments to make,
 * which checks their count and passes them one by one through convert. That step may rewrite an
 * argument, so the finished value can differ from what was handed in.
 */
#include "game/networking/WireEnumType.h"

#include <map>

#include "game/enums/GameMode.h"
#include "game/networking/EndOption.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/WireReader.h"

namespace {

using Arg = WireEnumType::Arg;
using Shape = WireEnumType::ArgShape;

// Builds an enum's constructor table from its name table and one argument list per constructor.
template <class E>
WireEnumType table(std::vector<std::vector<Shape>> args) {
  // args[i] belongs to the constructor whose enum value is i, so the two orders must match.
  // Constructors past the end of args get an empty list, which is why an enum without arguments
  // can pass {}.
  WireEnumType t;
  t.fullName = pm::EnumTraits<E>::fullName;
  for (size_t i = 0; i < pm::enumCount<E>(); ++i)
    t.ctors.push_back({pm::enumName(static_cast<E>(i)), i < args.size() ? args[i] : std::vector<Shape>{}});
  return t;
}

const std::map<std::string, WireEnumType>& registry() {
  static const std::map<std::string, WireEnumType> r = [] {
    const Shape I{Arg::Int}, F{Arg::Float}, B{Arg::Bool}, S{Arg::String}, L{Arg::IntList}, A{Arg::Address};
    std::map<std::string, WireEnumType> m;
    // The key is copied from t.fullName before t is moved, since a pair builds its first member
    // first. A second enum of the same name would be dropped: emplace keeps the earlier entry.
    auto put = [&](WireEnumType t) { m.emplace(t.fullName, std::move(t)); };
    put(table<GameMode>({}));
    put(table<EndOption>({}));
    // Lists go by position: the first constructor takes two floats and three booleans, the next
    // two nothing, the fourth one integer. Reordering the enum means reordering its list.
    put(table<PlayerActionKind>({{F, F, B, B, B}, {}, {}, {I}, {I, I}, {I}, {I}}));
    const Shape mode{Arg::Enum, "enums.GameMode"}, modeOrNull{Arg::Enum, "enums.GameMode", true};
    put(table<MenuActionKind>({{modeOrNull}, {mode, L}, {L}, {I}, {I, I}, {I}, {I}, {}}));
    put(table<LobbyActionKind>({{}, {}, {}, {I, S, A, I, A, S}, {I}, {I, I}, {}, {}, {}, {}, {I}, {I}}));
    const Shape option{Arg::Enum, "networking.EndOption"};
    put(table<GameEndActionKind>({{option, F}, {option}, {}}));
    const Shape event{Arg::Enum, "networking.NetworkEvent"};
    put(table<NetworkEventKind>({{I, {Arg::Enum, "networking.PlayerAction"}, F},
                                 {{Arg::Enum, "networking.LobbyAction"}},
                                 {{Arg::Enum, "networking.MenuAction"}},
                                 {{Arg::Enum, "networking.GameEndAction"}},
                                 {S},
                                 {S, S, I},
                                 {{Arg::EntryList}, I, I, {Arg::StageText}, {Arg::StageFolders}},
                                 {},
                                 {S},
                                 {event, I, I},
                                 {I, I},
                                 {},
                                 {}}));
    return m;
  }();
  return r;
}

// Rebuilds the address from host and port alone, dropping other fields. h and p point into v,
// which is overwritten only after the new instance has been built from their values.
bool convertAddress(WireValue& v) {
  if (v.kind != WireValue::Kind::Instance || v.s != WireEnumType::kAddressClass) return false;
  const WireValue* h = v.field("host");
  const WireValue* p = v.field("port");
  if (!h || !p || h->kind != WireValue::Kind::Int || p->kind != WireValue::Kind::Int) return false;
  v = WireValue::instance(WireEnumType::kAddressClass,
                          {{"host", WireValue::integer(h->i)}, {"port", WireValue::integer(p->i)}});
  return true;
}

// Checks v against shape, rewriting it where needed. On false, a session table may already have
// its earlier entries rebuilt, so v must then be given up as an argument.
bool convert(WireValue& v, const Shape& shape) {
  using K = WireValue::Kind;
  if (shape.nullable && v.kind == K::Null) return true;
  switch (shape.kind) {
    case Arg::Int:
      return v.kind == K::Int;
    case Arg::Float:
      // An integer 3 becomes 3.0 here and then passes the check below.
      if (v.kind == K::Int) v = WireValue::number(v.i);
      return v.kind == K::Float;
    case Arg::Bool:
      return v.kind == K::Bool;
    case Arg::String:
      return v.kind == K::String;
    case Arg::StageText:
      return v.kind == K::String && v.s.size() <= WireReader::kMaxStageText;
    case Arg::IntList:
      // Null passes even without the nullable flag; wireargs::asIntList gives nullopt for it.
      if (v.kind == K::Null) return true;
      if (v.kind != K::Array) return false;
      for (auto& e : v.items)
        if (e.kind != K::Int) return false;
      return true;
    case Arg::Address:
      return convertAddress(v);
    case Arg::EntryList: {
      if (v.kind != K::Array) return false;
      for (auto& e : v.items) {
        if (e.kind != K::Record) return false;
        const WireValue* a = e.field("addr");
        const WireValue* n = e.field("name");
        const WireValue* c = e.field("playerCount");
        if (!a || !n || !c || n->kind != K::String || c->kind != K::Int) return false;
        // A copy, because a points into e, which is replaced as a whole further down.
        WireValue addr = *a;
        if (!convertAddress(addr)) return false;
        std::vector<std::pair<std::string, WireValue>> fields{{"addr", std::move(addr)}, {"name", *n}, {"playerCount", *c}};
        // The machine's other address (its own on its home network, or its public one): optional.
        if (const WireValue* o = e.field("addr2")) {
          WireValue other = *o;
          if (!convertAddress(other)) return false;
          fields.push_back({"addr2", std::move(other)});
        }
        // The token of the receiver's pair with that machine: optional, a string.
        if (const WireValue* t = e.field("token")) {
          if (t->kind != K::String) return false;
          fields.push_back({"token", *t});
        }
        // Unknown fields are left behind here. A missing optional field stays missing, while one
        // that is present but malformed has already refused the whole table.
        e = WireValue::record(std::move(fields));
      }
      return true;
    }
    case Arg::StageFolders:
      // Names and digests in turn: an even count of strings, none longer than a folder name may be.
      if (v.kind != K::Array || v.items.size() % 2 != 0 || v.items.size() > 2 * WireReader::kMaxStages) return false;
      for (auto& e : v.items)
        if (e.kind != K::String || e.s.size() > WireReader::kMaxStageText) return false;
      return true;
    case Arg::Enum:
      // Compares the enum's name alone. The arguments of a nested value were checked when the
      // reader built that value through its own make.
      return v.kind == K::Enum && shape.enumName && v.s == shape.enumName;
  }
  return false;
}

}  // namespace

const WireEnumType* WireEnumType::find(const std::string& fullName) {
  auto& r = registry();
  auto it = r.find(fullName);
  return it == r.end() ? nullptr : &it->second;
}

bool WireEnumType::isRegisteredClass(const std::string& name) { return name == kAddressClass; }

int WireEnumType::indexOf(const std::string& ctor) const {
  for (size_t i = 0; i < ctors.size(); ++i)
    if (ctors[i].name == ctor) return static_cast<int>(i);
  return -1;
}

// For a constructor with two arguments given three, the text ends in "with 3 arguments (expects
// 2)". An unknown constructor has no count to show.
std::string WireEnumType::countError(const std::string& ctor, int given) const {
  int k = indexOf(ctor);
  std::string expects = k < 0 ? std::string("no such constructor")
                              : "expects " + std::to_string(ctors[static_cast<size_t>(k)].args.size());
  return "Cannot build " + fullName + "." + ctor + " with " + std::to_string(given) + " arguments (" + expects + ")";
}

namespace {
// The most of a refused argument an error text renders (the reader quotes less of it still).
constexpr size_t kShownArgument = 800;
}  // namespace

std::optional<WireValue> WireEnumType::make(const std::string& ctor, std::vector<WireValue> args,
                                            std::string* error) const {
  int k = indexOf(ctor);
  // The count must match before the loop below, which indexes shapes by argument position.
  if (k < 0 || args.size() != ctors[static_cast<size_t>(k)].args.size()) {
    if (error) *error = countError(ctor, static_cast<int>(args.size()));
    return std::nullopt;
  }
  auto& shapes = ctors[static_cast<size_t>(k)].args;
  for (size_t i = 0; i < args.size(); ++i)
    if (!convert(args[i], shapes[i])) {
      if (error)
        *error = "Invalid argument " + std::to_string(i) + " of " + fullName + "." + ctor + ": " + args[i].toText(kShownArgument);
      return std::nullopt;
    }
  return WireValue::enumValue(fullName, ctor, std::move(args));
}
