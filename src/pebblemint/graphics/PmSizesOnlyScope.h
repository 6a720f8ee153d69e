#pragma once
// PmSizesOnlyScope: while one lives, graphics made from asset ids are blank (transparent) images
// of the pictures' sizes, read from the files' headers without decoding a pixel (PngHeader) and
// keeping none (BitmapData::createUnstored), for building things only to check them: the stage
// list's check at start-up builds every stage so. A picture over the asset library's limits is
// refused by its header as a match refuses it (Assets::refuseLargePicture).
// A picture whose header does not show a well-formed image is decoded as always, so a file that
// cannot be read gets the asset library's error line and is remembered as failed, as when a real
// build meets it; it is counted by the size its header claims before it is decoded, and its pixels
// are dropped at once (it too becomes a blank image of its size). A scope may bound the pixels of
// the pictures made under it: the picture that would bring them over the bound is refused (an
// error naming it) before it is decoded or made. When the outermost scope ends, the blank graphics it made
// that are still cached leave the graphics cache (and are destroyed), so nothing built later meets a blank
// image; what was built under the scope must be gone by then. Main thread only; scopes nest.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Ref.h"

namespace platform {
class BitmapData;
}
class PmGraphic;

class PmSizesOnlyScope {
 public:
  // No bound on the pixels of the pictures made under the scope.
  PmSizesOnlyScope();
  // At most maxPixels pixels of different pictures made under the scope; `holder` names what
  // they belong to in the error ("a stage").
  PmSizesOnlyScope(int64_t maxPixels, std::string holder);
  ~PmSizesOnlyScope();
  PmSizesOnlyScope(const PmSizesOnlyScope&) = delete;
  PmSizesOnlyScope& operator=(const PmSizesOnlyScope&) = delete;

  static bool active();
  // The blank bitmap of the picture's size, told by its header or, when the header cannot tell,
  // by decoding it (null, traced by the library, when it cannot be read, is over the library's
  // limits or cannot be decoded). Raises pm::Error ("its pictures have N pixels together with
  // <id>, more than <holder> may have (M)") when a new picture would bring the pixels of a
  // bounded scope over its bound, before it is decoded.
  static pm::Ref<platform::BitmapData> blankBitmap(const std::string& id);
  // The blank bitmap of a clear (all transparent) rectangle of the graphics cache, under its cache
  // key: it keeps no pixels, and its pixels count as a picture's do ("an area of WxH" in the error).
  static pm::Ref<platform::BitmapData> blankRectangle(const std::string& key, int width, int height);
  // The pixels of the different pictures made since this scope began, in all (a picture made
  // under an outer scope before counts there only). Only pictures this scope makes count: one the
  // graphics cache already held as a real graphic is not made again (the stages' check runs at
  // start-up, before any is cached).
  int64_t picturePixels() const;
  // Records a cached graphic made under the scope, for the cache to drop at its end.
  static void madeBlank(PmGraphic* graphic);

 private:
  int64_t _startPixels = 0;
  std::optional<int64_t> _maxPixels;
  std::string _holder;
  // Counts a picture new to the outermost scope, or raises the error of a bound it would pass.
  static void count(const std::string& id, int64_t pixels, const std::string& what);
};
