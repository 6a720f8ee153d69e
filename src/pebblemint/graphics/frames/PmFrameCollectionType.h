#pragma once
// PmFrameCollectionType: the kind of a frame collection, by which a graphic files its collections.
// IMAGE, TILES, ATLAS, FONT and FILTER are shared values; USER(name) is a kind named by its
// caller. Values compare by kind and, for USER, by name.
#include <string>

class PmFrameCollectionType {
 public:
  enum class Kind { IMAGE, TILES, ATLAS, FONT, USER, FILTER };

  static const PmFrameCollectionType IMAGE;
  static const PmFrameCollectionType TILES;
  static const PmFrameCollectionType ATLAS;
  static const PmFrameCollectionType FONT;
  static const PmFrameCollectionType FILTER;
  static PmFrameCollectionType USER(std::string name) {
    return PmFrameCollectionType(Kind::USER, std::move(name));
  }

  constexpr explicit PmFrameCollectionType(Kind kind) : kind(kind) {}

  Kind kind;
  // The name of a USER kind; empty otherwise.
  std::string name;

  // Constructor index: IMAGE 0, TILES 1, ATLAS 2, FONT 3, USER 4, FILTER 5.
  int index() const { return static_cast<int>(kind); }
  // "IMAGE", ..., "USER(name)".
  std::string toString() const;

  friend bool operator==(const PmFrameCollectionType& a, const PmFrameCollectionType& b) {
    return a.kind == b.kind && (a.kind != Kind::USER || a.name == b.name);
  }
  friend bool operator<(const PmFrameCollectionType& a, const PmFrameCollectionType& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == Kind::USER && a.name < b.name;
  }

 private:
  PmFrameCollectionType(Kind kind, std::string name) : kind(kind), name(std::move(name)) {}
};

inline const PmFrameCollectionType PmFrameCollectionType::IMAGE{Kind::IMAGE};
inline const PmFrameCollectionType PmFrameCollectionType::TILES{Kind::TILES};
inline const PmFrameCollectionType PmFrameCollectionType::ATLAS{Kind::ATLAS};
inline const PmFrameCollectionType PmFrameCollectionType::FONT{Kind::FONT};
inline const PmFrameCollectionType PmFrameCollectionType::FILTER{Kind::FILTER};
