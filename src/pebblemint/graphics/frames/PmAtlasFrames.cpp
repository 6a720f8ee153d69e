/*
 * Turns the description of a packed image into named frames of that image. Each reader opens with
 * begin, which hands back either a collection already filed with the graphic or a new empty one,
 * and only a new one is filled. The description is parsed in its own format, and each region goes
 * through addRegion as a rectangle in the image, an untrimmed size, an offset and an angle. These
 * values come from object pools, so whoever ends up holding them decides when they go back.
 * addBorder derives a further collection from the frames of an existing one and uses findFrame to
 * avoid making a second one for the same border.
 */
#include "pebblemint/graphics/frames/PmAtlasFrames.h"

#include <cmath>
#include <memory>

#include "core/Error.h"
#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"
#include "platform/json/Json.h"
#include "platform/xml/Xml.h"

PM_CLASS_DEF(PmAtlasFrames, PmFramesCollection, "pebblemint.graphics.frames.PmAtlasFrames")

namespace {

// Text that holds no integer counts as 0, so a malformed number in a description gives a
// degenerate region instead of stopping the reader.
int32_t intField(std::string_view text) {
  return pm::parseInt(text).value_or(0);
}
int32_t intField(const std::optional<std::string>& text) {
  return text ? intField(std::string_view(*text)) : 0;
}

// A number member of a parsed JSON object; 0 when the member is missing or not a number.
double number(const pm::Dynamic& object, const char* name) {
  return object.field(name).asFloat();
}

// The first element of the XML text, or null when it has none.
pm::Ref<platform::XmlNode> rootElement(const std::string& text) {
  return platform::Xml::parse(text)->firstElement();
}

// Used where a missing attribute must stop the reading: it throws, naming the element and the
// attribute, where intField would quietly give 0.
std::string required(const platform::XmlNode& element, const char* attribute) {
  auto value = element.get(attribute);
  if (!value) throw pm::Error(element.name() + " has no attribute \"" + attribute + "\"");
  return *value;
}

// addAtlasFrame, with the pooled values handed back when a frame of that name is already there.
void addRegion(PmAtlasFrames* frames, PmRect* rect, PmPoint* sourceSize, PmPoint* offset,
               std::optional<std::string> name, int32_t angle = 0, bool flipX = false, bool flipY = false) {
  // A region without a name can't collide, so it skips this test and is added each time. The
  // lookup has to come before addAtlasFrame, because the three pooled values are still ours to
  // return at this point.
  if (name && frames->framesHash && frames->framesHash->count(*name)) {
    rect->put();
    sourceSize->put();
    offset->put();
    return;
  }
  // From here the collection has the rectangle and both points; the readers must not put them back
  // after this call.
  frames->addAtlasFrame(rect, sourceSize, offset, std::move(name), angle, flipX, flipY);
}

}  // namespace

void PmAtlasFrames::construct(PmGraphic* parent, PmPoint* border) {
  PmFramesCollection::construct(parent, PmFrameCollectionType::ATLAS, border);
}

PmAtlasFrames* PmAtlasFrames::findFrame(PmGraphic* graphic, PmPoint* border) {
  double x = 0, y = 0;
  // The coordinates are copied out before putWeak, since a border that went back to its pool may
  // be handed out again with other values. From there on only x and y are used.
  if (border) {
    x = border->x;
    y = border->y;
    border->putWeak();
  }
  if (!graphic) return nullptr;
  for (auto& c : graphic->getFramesCollections(PmFrameCollectionType::ATLAS)) {
    auto* atlas = dynamic_cast<PmAtlasFrames*>(c.get());
    // A destroyed collection has no border and is never found.
    if (atlas && atlas->border && PmFrame::sameCoordinate(atlas->border->x, x) &&
        PmFrame::sameCoordinate(atlas->border->y, y))
      return atlas;
  }
  return nullptr;
}

// Decides whether a reader has any work to do. With `made` false the reader returns the result as
// it is, be it a found collection or null; with `made` true the collection is new, empty and
// waiting for regions.
pm::Ref<PmAtlasFrames> PmAtlasFrames::begin(const pm::Dynamic& source, bool hasDescription, bool& made) {
  made = false;
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(source, false, std::nullopt);
  if (!graphic) return nullptr;
  // The search comes before the test for a description, so a caller can pass no description at all
  // and still get the collection that was read earlier for this image.
  if (PmAtlasFrames* found = findFrame(graphic.get())) return pm::Ref<PmAtlasFrames>(found);
  if (!hasDescription) return nullptr;
  made = true;
  return pm::make<PmAtlasFrames>(graphic.get());
}

std::string PmAtlasFrames::resolveText(const std::string& description) {
  if (platform::Assets::exists(description)) {
    // An asset that is listed but yields no text falls through, and the id itself is then treated
    // as the description.
    if (auto text = platform::Assets::getText(description)) return *text;
  }
  return description;
}

pm::Ref<PmAtlasFrames> PmAtlasFrames::fromTexturePackerJson(const pm::Dynamic& source,
                                                            const pm::Dynamic& description) {
  bool made = false;
  auto frames = begin(source, !description.isNull(), made);
  if (!made) return frames;
  // Only a string is looked up and parsed; a value that is already a document is used directly and
  // never passes through resolveText.
  pm::Dynamic data =
      description.isString() ? platform::Json::parse(resolveText(description.asString())) : description;
  // Not an object, or no "frames": nothing to read.
  pm::Dynamic list = data.field("frames");
  if (list.isArray()) {
    auto entries = list.asArray();
    for (const pm::Dynamic& entry : *entries) {
      pm::Dynamic name = entry.field("filename");
      // A filename of another type is turned into text, while a null one produces a frame without
      // a name.
      texturePackerHelper(name.isNull() ? std::nullopt : std::optional<std::string>(name.toString()), entry,
                          frames.get());
    }
  } else if (list.isObject()) {
    auto members = list.asObject();
    for (const auto& [name, entry] : members->fields()) texturePackerHelper(name, entry, frames.get());
  }
  return frames;
}

void PmAtlasFrames::texturePackerHelper(const std::optional<std::string>& frameName,
                                        const pm::Dynamic& frameData, PmAtlasFrames* frames) {
  if (!frames) return;
  bool rotated = frameData.field("rotated").asBool();
  pm::Dynamic size = frameData.field("sourceSize");
  pm::Dynamic spriteSource = frameData.field("spriteSourceSize");
  pm::Dynamic frame = frameData.field("frame");
  double x = number(frame, "x"), y = number(frame, "y"), w = number(frame, "w"), h = number(frame, "h");
  // The entry gives w and h of the upright picture, but the rectangle must cover the pixels as
  // they lie in the image. A rotated entry with w 30 and h 50 therefore takes up 50 by 30 there,
  // and the angle of -90 turns it back when drawn.
  PmRect* rect = rotated ? PmRect::get(x, y, h, w) : PmRect::get(x, y, w, h);
  PmPoint* sourceSize = PmPoint::get(number(size, "w"), number(size, "h"));
  PmPoint* offset = PmPoint::get(number(spriteSource, "x"), number(spriteSource, "y"));
  addRegion(frames, rect, sourceSize, offset, frameName, rotated ? -90 : 0);
}

pm::Ref<PmAtlasFrames> PmAtlasFrames::fromTexturePackerXml(const pm::Dynamic& source,
                                                           const std::optional<std::string>& description) {
  bool made = false;
  auto frames = begin(source, description.has_value(), made);
  if (!made) return frames;
  auto root = rootElement(resolveText(*description));
  if (!root) return frames;
  for (const auto& sprite : root->elements()) {
    int32_t x = intField(sprite->get("x")), y = intField(sprite->get("y"));
    int32_t w = intField(sprite->get("w")), h = intField(sprite->get("h"));
    // One of oX and oY is enough to mark the sprite as trimmed; all four o-values are then read,
    // and those that are absent become 0. Without either, the region is its own full picture at
    // offset (0, 0).
    bool trimmed = sprite->has("oX") || sprite->has("oY");
    PmPoint* offset =
        trimmed ? PmPoint::get(intField(sprite->get("oX")), intField(sprite->get("oY"))) : PmPoint::get(0, 0);
    PmPoint* sourceSize =
        trimmed ? PmPoint::get(intField(sprite->get("oW")), intField(sprite->get("oH"))) : PmPoint::get(w, h);
    int32_t angle = sprite->get("r") == "y" ? -90 : 0;
    // Here w and h go into the rectangle unswapped even for a turned sprite, unlike in
    // texturePackerHelper.
    addRegion(frames.get(), PmRect::get(x, y, w, h), sourceSize, offset, sprite->get("n"), angle);
  }
  return frames;
}

pm::Ref<PmAtlasFrames> PmAtlasFrames::fromSparrow(const pm::Dynamic& source,
                                                  const std::optional<std::string>& description) {
  bool made = false;
  auto frames = begin(source, description.has_value(), made);
  if (!made) return frames;
  auto root = rootElement(resolveText(*description));
  if (!root) return frames;
  for (const auto& texture : root->elements("SubTexture")) {
    // All required attributes, including the frame ones below, are read before anything is taken
    // from a pool, so a throw for this element leaves no pooled rectangle or point behind.
    std::string name = required(*texture, "name");
    double x = pm::parseFloat(required(*texture, "x"));
    double y = pm::parseFloat(required(*texture, "y"));
    double width = pm::parseFloat(required(*texture, "width"));
    double height = pm::parseFloat(required(*texture, "height"));
    bool trimmed = texture->has("frameX");
    bool rotated = texture->get("rotated") == "true";
    bool flipX = texture->get("flipX") == "true";
    bool flipY = texture->get("flipY") == "true";
    // The untrimmed frame relative to the region.
    double sizeX = 0, sizeY = 0, sizeW = width, sizeH = height;
    // frameX alone decides whether the other three frame attributes are demanded. An element with
    // only frameY counts as untrimmed, and its frameY is ignored.
    if (trimmed) {
      sizeX = intField(std::string_view(required(*texture, "frameX")));
      sizeY = intField(std::string_view(required(*texture, "frameY")));
      sizeW = intField(std::string_view(required(*texture, "frameWidth")));
      sizeH = intField(std::string_view(required(*texture, "frameHeight")));
    }
    // The frame position is given relative to the region, so its sign is turned to get the place
    // of the region inside the full picture: a frameX of -5 means the region starts 5 pixels from
    // the left.
    PmPoint* offset = PmPoint::get(-sizeX, -sizeY);
    // Width and height describe the region as stored. An untrimmed rotated region of 50 by 30 is a
    // picture of 30 by 50, hence the swap; a trimmed one already names its full size in frameWidth
    // and frameHeight.
    PmPoint* sourceSize = rotated && !trimmed ? PmPoint::get(height, width) : PmPoint::get(sizeW, sizeH);
    addRegion(frames.get(), PmRect::get(x, y, width, height), sourceSize, offset, name, rotated ? -90 : 0,
              flipX, flipY);
  }
  return frames;
}

pm::Ref<PmAtlasFrames> PmAtlasFrames::fromLibGdx(const pm::Dynamic& source,
                                                 const std::optional<std::string>& description) {
  bool made = false;
  auto frames = begin(source, description.has_value(), made);
  if (!made) return frames;
  std::vector<std::string> lines = PmStringUtil::split(PmStringUtil::trim(resolveText(*description)), '\n');
  // Protects the access to lines[3] just below.
  if (lines.size() < 4) return frames;
  // Image file name, ["size:",] "format:", "filter:", "repeat:".
  size_t header = lines[3].find("repeat:") != std::string::npos ? 4 : 5;
  // The comparison keeps the unsigned subtraction from wrapping when there are 4 lines and a
  // 5-line header. The division drops an incomplete last region: 20 lines after a 5-line header
  // leave 15, which makes 2 regions and one unread line.
  size_t regions = lines.size() > header ? (lines.size() - header) / 7 : 0;
  std::vector<int32_t> size(2);
  for (size_t r = 0; r < regions; ++r) {
    const std::string* region = &lines[header + r * 7];
    // name, rotate, xy, size, orig, offset, index (not read)
    bool rotated = region[1].find("true") != std::string::npos;
    // The same two-element buffer serves each line of the region, so its values must be copied out
    // before the next getDimensions call overwrites them.
    getDimensions(region[2], size);
    double x = size[0], y = size[1];
    getDimensions(region[3], size);
    double w = size[0], h = size[1];
    getDimensions(region[4], size);
    double origW = size[0], origH = size[1];
    getDimensions(region[5], size);
    double offsetX = size[0], offsetY = size[1];
    PmRect* rect = rotated ? PmRect::get(x, y, h, w) : PmRect::get(x, y, w, h);
    // The offset in the text counts from the bottom edge, while frames count from the top. With an
    // original height of 64, an offset of 4 and a region height of 50, the top offset is 64 - 4 -
    // 50 = 10. The height used is the upright h, not the swapped one in the rectangle.
    addRegion(frames.get(), rect, PmPoint::get(origW, origH), PmPoint::get(offsetX, origH - offsetY - h),
              region[0], rotated ? 90 : 0);
  }
  return frames;
}

pm::Ref<PmAtlasFrames> PmAtlasFrames::fromSpriteSheetPacker(const pm::Dynamic& source,
                                                            const std::optional<std::string>& description) {
  bool made = false;
  auto frames = begin(source, description.has_value(), made);
  if (!made) return frames;
  for (const std::string& line : PmStringUtil::split(PmStringUtil::trim(resolveText(*description)), '\n')) {
    std::vector<std::string> parts = PmStringUtil::split(line, '=');
    std::vector<std::string> numbers;
    if (parts.size() > 1) numbers = PmStringUtil::split(PmStringUtil::trim(parts[1]), ' ');
    // Numbers that are absent read as 0, so a line without "=" still adds a region, with an empty
    // rectangle and the whole trimmed line as its name.
    auto field = [&](size_t i) { return i < numbers.size() ? intField(std::string_view(numbers[i])) : 0; };
    double x = field(0), y = field(1), w = field(2), h = field(3);
    addRegion(frames.get(), PmRect::get(x, y, w, h), PmPoint::get(w, h), PmPoint::get(0, 0), PmStringUtil::trim(parts[0]));
  }
  return frames;
}

// For "size: 12, 34" the first part runs from just after the colon up to the comma and the second
// from the comma to the end, giving 12 and 34. Without a comma the second is 0; with a comma ahead
// of the colon the first stays empty and is 0. Both elements are overwritten on each call, so
// nothing carries over from an earlier line.
std::vector<int32_t>& PmAtlasFrames::getDimensions(const std::string& line, std::vector<int32_t>& size) {
  if (size.size() < 2) size.resize(2);
  std::string_view text(line);
  size_t colon = text.find(':');
  size_t comma = text.find(',');
  size_t start = colon == std::string_view::npos ? 0 : colon + 1;
  std::string_view first, second;
  if (comma == std::string_view::npos) {
    first = text.substr(start);
  } else {
    if (comma > start) first = text.substr(start, comma - start);
    second = text.substr(comma + 1);
  }
  size[0] = intField(first);
  size[1] = intField(second);
  return size;
}

pm::Ref<PmFramesCollection> PmAtlasFrames::addBorder(PmPoint* inset) {
  auto guard = pm::self(this);
  PmGraphic* graphic = parent.get();
  if (!graphic || !border || !frames) return nullptr;
  double insetX = inset ? inset->x : 0, insetY = inset ? inset->y : 0;
  PmPoint* total = PmPoint::get(border->x + insetX, border->y + insetY);
  // The point came from get and is still ours after the search, so it has to be returned when an
  // existing collection is used; otherwise the new collection keeps it as its border.
  if (PmAtlasFrames* found = findFrame(graphic, total)) {
    total->put();
    return pm::Ref<PmFramesCollection>(found);
  }
  auto bordered = pm::make<PmAtlasFrames>(graphic, total);
  // The new collection is filed under the sum of both borders, but its frames are cut by the inset
  // alone, because the frames of this collection already have its own border taken off. With a
  // border of 1 and an inset of 2, the sum is 3 and each frame loses 2 more per side.
  PmPoint* by = PmPoint::get(insetX, insetY);
  auto list = frames;
  for (const auto& frame : *list)
    if (frame) bordered->pushFrame(frame->setBorderTo(by));
  by->put();
  return bordered;
}
