#pragma once
// PmSizesOnlyScope: while one lives, graphics made from asset ids are blank (transparent) images
// of the pictures' sizes, read from the files' headers without decoding a pixel (PngHeader) and
// keeping none (BitmapData::createUnstored), for building things only to check them: the stage
// list's check at start-up builds every stage so. A picture over the asset library's limits is
// refused by its header as a match refuses it (Assets::refuseLargePicture).
// A picture whose header does not show a well-formed image is decoded as always, so a file that
// cannot be read gets the asset library's error line and is remembered as failed, as when a real
// build meets it. When the outermost scope ends, the blank graphics it made that are still cached
// leave the graphics cache (and are destroyed), so nothing built later meets a blank image; what
// was built under the scope must be gone by then. Main thread only; scopes nest.
#include <cstdint>
#include <string>

#include "core/Ref.h"

namespace platform {
class BitmapData;
}
class PmGraphic;

class PmSizesOnlyScope {
 public:
  PmSizesOnlyScope();
  ~PmSizesOnlyScope();
  PmSizesOnlyScope(const PmSizesOnlyScope&) = delete;
  PmSizesOnlyScope& operator=(const PmSizesOnlyScope&) = delete;

  static bool active();
  // The blank bitmap of the picture's size, or the decoded picture when its header cannot tell
  // (null, traced by the library, when it cannot be decoded either).
  static pm::Ref<platform::BitmapData> blankBitmap(const std::string& id);
  // The pixels of the different pictures made since this scope began, in all (a picture made
  // under an outer scope before counts there only). Only pictures this scope makes count: one the
  // graphics cache already held as a real graphic is not made again (the stages' check runs at
  // start-up, before any is cached).
  int64_t picturePixels() const;
  // Records a cached graphic made under the scope, for the cache to drop at its end.
  static void madeBlank(PmGraphic* graphic);

 private:
  int64_t _startPixels = 0;
};
