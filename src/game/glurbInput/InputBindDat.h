#pragma once
// InputBindDat: a binding set, one named way of playing with one kind of device: the keyboard
// layout of a keyboard player ("key") or the assignment of a pad model's buttons and axes
// ("pad"), with, per logical button, an ordered list of action mappings (templates that players
// clone) and, for a pad set, the USB vendor and product ids of the pads it is meant for.
//
// Binding files are XML: a `data` root with `controller` children:
//   <controller name="Logitech F310" icon="10" type="pad">
//     <usbdata vendor="046d" product="c21d"/>          (products: hex ids joined by ",", or "any")
//     <jump type="button" id="1"/>
//     <left type="axis" id="0" direction="-1" deadzone="0.5"/>
//     <start type="key" id="ENTER"/>  <up type="hat" isX="false" direction="-1"/>
//     <swap type="multibutton" ids="0 3" delay="3"/>
//   </controller>
// Numbers are read leniently (the leading number of the text, hex after "0x"; 0, or not-a-number
// for a dead zone, when there is none). A missing required attribute fails with "<element> is
// missing attribute <name>", an unknown mapping type with "invalid controller mapping type: ".
//
// saveToFile adds the set to the user's custom binding file: the new set goes before the earlier
// ones (the reader takes the first set that names a pad, so the newest wins), the text is built
// in memory and replaces the file by rename, and a file that does not parse is kept beside it as
// "<file>.unreadable" (or "-2", "-3", ...) instead of being discarded.
#include <map>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/enums/GlurbInputButton.h"
#include "game/glurbInput/ActionMapping.h"

namespace platform {
class XmlNode;
}

class InputBindDat : public pm::Object {
  PM_CLASS(InputBindDat)
 public:
  using MappingList = std::vector<pm::Ref<ActionMapping>>;

  std::string name;
  int icon = 0;
  std::string type;
  // Vendor id (lower-case hex) -> product ids (lower-case hex, file order; the first may be "any").
  std::map<std::string, std::vector<std::string>> vendors;
  MappingList jumpBinds;
  MappingList attackBinds;
  MappingList swapBinds;
  MappingList startBinds;
  MappingList upBinds;
  MappingList downBinds;
  MappingList leftBinds;
  MappingList rightBinds;
  // Achievements ask for it; no binding file sets it.
  bool allButtons = false;

  // The file saveToFile writes, relative to the working directory.
  static std::string customBindingsFile;

  // With a `controller` element, reads the set (raises pm::Error on a faulty element); with null,
  // an empty set.
  void construct(const pm::Ref<platform::XmlNode>& element = nullptr);

  static pm::Ref<ActionMapping> readActionMapping(const platform::XmlNode& element);
  static pm::Ref<platform::XmlNode> writeActionMapping(ActionMapping& mapping, const std::string& elementName);

  // The list of a logical button (by the enum's index); null for any other index.
  MappingList* getBindingList(int button);
  MappingList* getBindingList(GlurbInputButton button) { return getBindingList(static_cast<int>(button)); }
  // Puts the mapping at the front of the button's list.
  void addMapping(const pm::Ref<ActionMapping>& mapping, GlurbInputButton button);

  // Whether the set is meant for a pad with these ids (four lower-case hex digits each).
  bool fitsPad(const std::string& vendorID, const std::string& productID) const;

  // Adds the set to customBindingsFile (see above); returns true. Raises pm::Error when the set
  // holds a mapping the file cannot describe (key, hat, chord) or the file cannot be written; the
  // file then keeps its old content.
  bool saveToFile();

  // A pad set named "UNMAPPED" with icon 9, no vendors and eight empty lists.
  static pm::Ref<InputBindDat> UnknownPad();

  // ASCII letters to lower case (the ids of vendors and products are compared so).
  static std::string lowerCase(std::string s);
  // A required attribute, or pm::Error "<element> is missing attribute <name>".
  static std::string attribute(const platform::XmlNode& element, const std::string& name);
  // Every `controller` of the first `data` element of a parsed binding file (empty without one).
  static std::vector<pm::Ref<platform::XmlNode>> controllers(const platform::XmlNode& document);
};
