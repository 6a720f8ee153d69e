/*
 * Converts one controller set between its XML element and the lists of action mappings the game
 * uses. Reading goes from controllers, which finds the elements, through construct to
 * readActionMapping for each entry; a missing attribute or unknown mapping type raises an error
 * that abandons the set. Saving runs the other way and merges the set into the custom bindings
 * file ahead of the earlier ones. Reading knows more mapping types than saving, which accepts only
 * buttons and axes.
 */
#include "game/glurbInput/InputBindDat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Trace.h"
#include "pebblemint/util/PmStringUtil.h"
#include "game/glurbInput/AxisMapping.h"
#include "game/glurbInput/ButtonMapping.h"
#include "game/glurbInput/HatMapping.h"
#include "game/glurbInput/KeyMapping.h"
#include "game/glurbInput/MultiButtonMapping.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

PM_CLASS_DEF(InputBindDat, pm::Object, "glurbInput.InputBindDat")

// A file of the user's (never shipped): the controllers folder and its name.
std::string InputBindDat::customBindingsFile = std::string("assets/controllers/") + "custombindings.xml";

namespace {

// Text that does not parse as a number counts as 0 and raises nothing, unlike a missing attribute.
int readInt(const std::string& text) { return pm::parseInt(text).value_or(0); }

// The first element named `name` at or under `node`, depth first in document order.
pm::Ref<platform::XmlNode> findElement(const platform::XmlNode& node, const std::string& name) {
  for (const auto& child : node.children()) {
    if (!child->isElement()) continue;
    if (child->name() == name) return child;
    if (auto inner = findElement(*child, name)) return inner;
  }
  return nullptr;
}

// %.15g without trailing zeros (0.5 -> "0.5", 1.0 -> "1").
std::string formatDecimal(double v) { return pm::formatFloat(v); }

// The order must match the list arrays in construct and saveToFile, which pair names and lists by
// index: index 4 is "up" and upBinds in both.
const char* const LIST_NAMES[] = {"jump", "attack", "swap", "start", "up", "down", "left", "right"};

}  // namespace

std::string InputBindDat::lowerCase(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string InputBindDat::attribute(const platform::XmlNode& element, const std::string& attr) {
  auto v = element.get(attr);
  // This error is what makes readBindings skip a user's set and what stops start-up for a shipped
  // one.
  if (!v) throw pm::Error(element.name() + " is missing attribute " + attr);
  return *v;
}

std::vector<pm::Ref<platform::XmlNode>> InputBindDat::controllers(const platform::XmlNode& document) {
  // The caller may pass the data element itself or a document that contains it at some depth.
  if (document.isElement() && document.name() == "data") return document.elements("controller");
  pm::Ref<platform::XmlNode> data = findElement(document, "data");
  if (!data) return {};
  return data->elements("controller");
}

void InputBindDat::construct(const pm::Ref<platform::XmlNode>& element) {
  // Without an element the fields keep their initial values, for a caller such as UnknownPad to
  // fill in.
  if (!element) return;
  const platform::XmlNode& e = *element;
  icon = readInt(attribute(e, "icon"));
  name = attribute(e, "name");
  type = attribute(e, "type");
  vendors.clear();
  for (const auto& usb : e.elements("usbdata")) {
    std::vector<std::string> products;
    for (const std::string& p : PmStringUtil::split(attribute(*usb, "product"), ',')) products.push_back(lowerCase(p));
    // A second usbdata element for the same vendor replaces the earlier product list; the two are
    // not merged.
    vendors[lowerCase(attribute(*usb, "vendor"))] = products;
  }
  MappingList* lists[] = {&jumpBinds, &attackBinds, &swapBinds, &startBinds,
                          &upBinds,   &downBinds,   &leftBinds, &rightBinds};
  for (size_t i = 0; i < 8; ++i) {
    lists[i]->clear();
    for (const auto& m : e.elements(LIST_NAMES[i])) lists[i]->push_back(readActionMapping(*m));
  }
}

pm::Ref<ActionMapping> InputBindDat::readActionMapping(const platform::XmlNode& e) {
  const std::string t = attribute(e, "type");
  if (t == "axis") {
    const int id = readInt(attribute(e, "id"));
    const int direction = readInt(attribute(e, "direction"));
    const double deadzone = pm::parseFloat(attribute(e, "deadzone"));
    return pm::make<AxisMapping>(id, direction, deadzone);
  }
  if (t == "button") return pm::make<ButtonMapping>(readInt(attribute(e, "id")));
  if (t == "key") return pm::make<KeyMapping>(attribute(e, "id"));
  if (t == "hat") {
    // Only the exact text "true" selects the horizontal axis; any other value means vertical.
    const bool isX = attribute(e, "isX") == "true";
    return pm::make<HatMapping>(isX, readInt(attribute(e, "direction")));
  }
  if (t == "multibutton") {
    // The delay is optional and defaults to 3, but one that is present and unreadable becomes 0
    // through readInt.
    const int delay = e.has("delay") ? readInt(*e.get("delay")) : 3;
    std::vector<int> ids;
    for (const std::string& piece : PmStringUtil::split(attribute(e, "ids"), ' ')) ids.push_back(readInt(piece));
    return pm::make<MultiButtonMapping>(ids, delay);
  }
  throw pm::Error("invalid controller mapping type: " + t);
}

// The casts below rely on getType naming the real class, so a new mapping class must not reuse
// "button" or "axis".
pm::Ref<platform::XmlNode> InputBindDat::writeActionMapping(ActionMapping& mapping, const std::string& elementName) {
  auto e = platform::Xml::createElement(elementName);
  const std::string t = mapping.getType();
  e->set("type", t);
  if (t == "button") {
    e->set("id", std::to_string(static_cast<ButtonMapping&>(mapping).button));
  } else if (t == "axis") {
    auto& a = static_cast<AxisMapping&>(mapping);
    e->set("id", std::to_string(a.axis));
    e->set("direction", std::to_string(a.direction));
    e->set("deadzone", formatDecimal(a.deadzone));
  } else {
    throw pm::Error("tried to save invalid mapping type: " + t);
  }
  return e;
}

// This numbering starts with the directions and differs from the order of LIST_NAMES: 0 is up
// here, but jump there.
InputBindDat::MappingList* InputBindDat::getBindingList(int button) {
  switch (button) {
    case 0: return &upBinds;
    case 1: return &downBinds;
    case 2: return &leftBinds;
    case 3: return &rightBinds;
    case 4: return &jumpBinds;
    case 5: return &attackBinds;
    case 6: return &swapBinds;
    case 7: return &startBinds;
    default: return nullptr;
  }
}

void InputBindDat::addMapping(const pm::Ref<ActionMapping>& mapping, GlurbInputButton button) {
  MappingList* list = getBindingList(button);
  // The newest mapping goes to the front of its list; a button without a list is ignored.
  if (list) list->insert(list->begin(), mapping);
}

// The comparison is case-sensitive and construct stores ids in lower case, so both arguments must
// be lower case too.
bool InputBindDat::fitsPad(const std::string& vendorID, const std::string& productID) const {
  auto it = vendors.find(vendorID);
  if (it == vendors.end()) return false;
  const auto& products = it->second;
  // The word "any" is a wildcard only in first place: "any,0a1b" accepts every product of the
  // vendor, while in "0a1b,any" it is compared as an ordinary product id.
  if (!products.empty() && products.front() == "any") return true;
  for (const auto& p : products)
    if (p == productID) return true;
  return false;
}

bool InputBindDat::saveToFile() {
  // The new element first, so that a set the file cannot describe leaves the file untouched.
  auto controller = platform::Xml::createElement("controller");
  controller->set("name", name);
  controller->set("icon", std::to_string(icon));
  // Written as a pad whatever the type field holds.
  controller->set("type", "pad");
  for (const auto& [vendor, products] : vendors) {
    auto usb = platform::Xml::createElement("usbdata");
    usb->set("vendor", vendor);
    std::string joined;
    // Products 0a1b and 0a2c become "0a1b,0a2c", the form that construct splits at the commas.
    for (size_t i = 0; i < products.size(); ++i) joined += (i ? "," : "") + products[i];
    usb->set("product", joined);
    controller->addChild(usb);
  }
  const MappingList* lists[] = {&jumpBinds, &attackBinds, &swapBinds, &startBinds,
                                &upBinds,   &downBinds,   &leftBinds, &rightBinds};
  for (size_t i = 0; i < 8; ++i)
    for (const auto& m : *lists[i]) controller->addChild(writeActionMapping(*m, LIST_NAMES[i]));

  const std::string& path = customBindingsFile;
  pm::Ref<platform::XmlNode> doc;
  if (platform::FileSystem::exists(path)) {
    // Read outside the try block: only a parse error leads to a new file, while a read error
    // leaves this method before anything is written.
    const std::string text = platform::FileSystem::readAllText(path);
    try {
      doc = platform::Xml::parse(text);
    } catch (const pm::Error& e) {
      // Keep what cannot be read beside the new file instead of discarding it.
      const std::string keep = platform::FileSystem::keepUnreadable(path, text);
      PM_TRACE(platform::UserData::userPath(path) + " could not be read (" + e.what() + "); kept as " +
               platform::UserData::userPath(keep) + ", starting a new file");
      doc = nullptr;
    }
  }
  pm::Ref<platform::XmlNode> data;
  if (doc) {
    data = findElement(*doc, "data");
    if (!data) {
      data = platform::Xml::createElement("data");
      doc->addChild(data);
    }
  } else {
    doc = platform::Xml::createDocument();
    data = platform::Xml::createElement("data");
    doc->addChild(data);
  }
  // Cleared before the children are copied, so that old text nodes do not enter the reordering
  // below.
  data->clearTextNodes();
  // Newest first: before the first earlier controller, after whatever precedes it.
  std::vector<pm::Ref<platform::XmlNode>> children = data->children();
  size_t at = children.size();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]->isElement() && children[i]->name() == "controller") {
      at = i;
      break;
    }
  }
  // The new element can only be appended, so the later children are taken off and put back behind
  // it. A comment followed by A and B has at = 1 and ends as comment, new, A, B. Without an
  // earlier controller, at equals the size and both loops do nothing. The copied vector keeps the
  // removed nodes alive in between.
  for (size_t i = at; i < children.size(); ++i) data->removeChild(children[i]);
  data->addChild(controller);
  for (size_t i = at; i < children.size(); ++i) data->addChild(children[i]);
  platform::FileSystem::writeAllText(path, platform::Xml::printPretty(*doc));
  return true;
}

// The set has no vendors, so fitsPad is false for every pad, and no mappings until some are added.
pm::Ref<InputBindDat> InputBindDat::UnknownPad() {
  auto set = pm::make<InputBindDat>();
  set->name = "UNMAPPED";
  set->icon = 9;
  set->type = "pad";
  return set;
}
