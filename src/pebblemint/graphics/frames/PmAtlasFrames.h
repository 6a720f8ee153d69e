#pragma once
// PmAtlasFrames: the frame collection of a packed texture atlas: one image holding many named
// regions, each possibly trimmed from a larger source image, stored turned by a quarter turn or
// flipped. Collections are filed with their graphic (kind ATLAS); a graphic has at most one
// collection per border, and every reader returns the one it finds (findFrame) before reading
// anything, so the first description read for an image is the one that stays.
//
// Readers take `source`, what PmG.bitmap.add accepts (a graphic, a bitmap, or an asset id by its
// text), and a description: an asset id whose text the library holds, or the text itself.
//   fromTexturePackerJson  JSON, "frames" as an array (names from "filename") or as an object
//                          (member names, in document order); also an already parsed document
//   fromTexturePackerXml   XML, every child element of the root element is one sprite
//   fromSparrow            XML, the root's SubTexture elements
//   fromLibGdx             text: a 4- or 5-line header, then 7 lines per region
//   fromSpriteSheetPacker  text: one "name = x y w h" line per region
// Regions are added in description order; the first region of a name wins; rectangles are clamped
// to the image. Missing numbers read 0 (Sparrow's decimal rectangle: NaN); entries and elements
// that lack parts read them as 0. A document that is not an object, or XML without a root element,
// gives an empty collection. Text that does not parse, and a SubTexture without a required
// attribute, raise pm::Error: the collection made before stays filed with the frames read so far.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"

class PmAtlasFrames : public PmFramesCollection {
  PM_CLASS(PmAtlasFrames)
 public:
  // The border becomes the collection's own; a pooled (0, 0) when none is given.
  void construct(PmGraphic* parent = nullptr, PmPoint* border = nullptr);

  // The graphic's atlas collection whose border equals `border` within 1e-7 on both axes (null:
  // (0, 0)), or null. A weak border goes back to its pool. Leaves an (empty) ATLAS list filed.
  static PmAtlasFrames* findFrame(PmGraphic* graphic, PmPoint* border = nullptr);

  // A text description (string) is an asset id or JSON text; any other value is the parsed
  // document. Null description: the existing collection or null.
  static pm::Ref<PmAtlasFrames> fromTexturePackerJson(const pm::Dynamic& source,
                                                      const pm::Dynamic& description);
  static pm::Ref<PmAtlasFrames> fromTexturePackerXml(const pm::Dynamic& source,
                                                     const std::optional<std::string>& description);
  static pm::Ref<PmAtlasFrames> fromSparrow(const pm::Dynamic& source,
                                            const std::optional<std::string>& description);
  static pm::Ref<PmAtlasFrames> fromLibGdx(const pm::Dynamic& source,
                                           const std::optional<std::string>& description);
  static pm::Ref<PmAtlasFrames> fromSpriteSheetPacker(const pm::Dynamic& source,
                                                      const std::optional<std::string>& description);

  // Adds one parsed JSON frame entry ("rotated", "frame", "sourceSize", "spriteSourceSize") to
  // `frames`; members that are missing or not numbers read 0.
  static void texturePackerHelper(const std::optional<std::string>& frameName, const pm::Dynamic& frameData,
                                  PmAtlasFrames* frames);
  // The two integers of a "key: a, b" line into size[0] and size[1] (grown to 2 when shorter):
  // the text between the first ":" and the first ",", and the text after the first ",".
  static std::vector<int32_t>& getDimensions(const std::string& line, std::vector<int32_t>& size);

  // The collection of the same graphic whose border is this one's plus `border` (found, or made
  // from this collection's frames each inset by `border` on every side). Null when the collection
  // was destroyed or its graphic is gone.
  pm::Ref<PmFramesCollection> addBorder(PmPoint* border) override;

 private:
  // The common course of the readers: the graphic, an existing collection, or a new empty one
  // (`made` true) to read into.
  static pm::Ref<PmAtlasFrames> begin(const pm::Dynamic& source, bool hasDescription, bool& made);
  // The asset's text when the library has an asset of that id, else the text itself.
  static std::string resolveText(const std::string& description);
};
