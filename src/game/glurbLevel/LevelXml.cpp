/*
 * Gives stage readers access to XML elements: required lookups that throw when the item is absent,
 * a recursive copy and an ASCII lower-casing.
 */
#include "game/glurbLevel/LevelXml.h"

#include "core/Error.h"

using platform::XmlNode;

std::string LevelXml::att(const XmlNode& element, const std::string& name) {
  auto v = element.get(name);
  if (!v) throw pm::Error(element.name() + " is missing attribute " + name);
  return *v;
}

pm::Ref<XmlNode> LevelXml::node(const XmlNode& element, const std::string& name) {
  auto n = element.firstElement(name);
  if (!n) throw pm::Error(element.name() + " is missing element " + name);
  return n;
}

pm::Ref<XmlNode> LevelXml::copy(const XmlNode& element) {
  // The second argument is the name for an element but the text for other kinds of node, so text
  // children survive the copy.
  auto out = pm::make<XmlNode>(element.kind(), element.isElement() ? element.name() : element.value());
  for (const auto& [k, v] : element.attributes()) out->set(k, v);
  for (const auto& child : element.children()) out->addChild(copy(*child));
  return out;
}

std::string LevelXml::lower(const std::string& text) {
  std::string out = text;
  // Bytes outside A to Z stay as they are, so multi-byte characters are not damaged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
