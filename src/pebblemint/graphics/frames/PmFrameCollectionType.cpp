/*
 * Turns a collection kind into display text; only USER carries extra data, so a USER kind named
 * hero gives "USER(hero)".
 */
#include "pebblemint/graphics/frames/PmFrameCollectionType.h"

std::string PmFrameCollectionType::toString() const {
  switch (kind) {
    case Kind::IMAGE:
      return "IMAGE";
    case Kind::TILES:
      return "TILES";
    case Kind::ATLAS:
      return "ATLAS";
    case Kind::FONT:
      return "FONT";
    case Kind::USER:
      return "USER(" + name + ")";
    case Kind::FILTER:
      return "FILTER";
  }
  return "";
}
