#pragma once
// LevelXml: the element accessor of stage files. Required attributes and child elements that are
// missing raise pm::Error with the element's name, " is missing attribute " (or " is missing
// element ") and the missing name; stage readers let that error stop the stage being read.
#include <string>

#include "core/Ref.h"
#include "platform/xml/XmlNode.h"

class LevelXml {
 public:
  // The value of a required attribute.
  static std::string att(const platform::XmlNode& element, const std::string& name);
  // The first child element of that name, required.
  static pm::Ref<platform::XmlNode> node(const platform::XmlNode& element, const std::string& name);
  // A deep copy of an element (its attributes and child nodes), detached from any parent.
  static pm::Ref<platform::XmlNode> copy(const platform::XmlNode& element);
  // The value lower-cased (ASCII).
  static std::string lower(const std::string& text);
};
