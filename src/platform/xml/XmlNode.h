#pragma once
// XmlNode: one node of a parsed or built XML tree (document, element, text, CDATA or comment).
//
// The tree is ours (parsed with pugixml, then copied into these nodes), mutable and shared: a
// document and its elements are reference-counted objects, and an element handed out by the tree
// stays valid while anyone holds it. Names and attribute names are case-sensitive. Attributes keep
// their insertion order; `set` replaces a value in place.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace platform {

enum class XmlNodeKind { Document, Element, Text, CData, Comment };

class XmlNode : public pm::Object {
  PM_CLASS(XmlNode)
 public:
  void construct(XmlNodeKind kind = XmlNodeKind::Element, const std::string& nameOrValue = "");
  ~XmlNode() override;

  XmlNodeKind kind() const { return _kind; }
  bool isElement() const { return _kind == XmlNodeKind::Element; }

  // Element name ("" for other kinds).
  const std::string& name() const { return _name; }
  // Content of a text, CDATA or comment node ("" for elements and documents).
  const std::string& value() const { return _value; }
  void setValue(const std::string& v) { _value = v; }

  // Attributes (elements only). Absent is not the same as empty.
  std::optional<std::string> get(const std::string& attr) const;
  bool has(const std::string& attr) const;
  void set(const std::string& attr, const std::string& value);
  bool remove(const std::string& attr);
  const std::vector<std::pair<std::string, std::string>>& attributes() const { return _attributes; }

  // Every child node, in document order.
  const std::vector<pm::Ref<XmlNode>>& children() const { return _children; }
  // Child elements in document order, skipping text and comments; only those named `name` when it
  // is not empty.
  std::vector<pm::Ref<XmlNode>> elements(const std::string& name = "") const;
  // The first child element (named `name` when it is not empty), or null.
  pm::Ref<XmlNode> firstElement(const std::string& name = "") const;
  bool hasElement(const std::string& name) const { return firstElement(name) != nullptr; }

  // Appends `child` as the last child; a node that already has a parent is moved. Adding a node
  // to itself or to one of its own descendants is refused (raises pm::Error).
  void addChild(const pm::Ref<XmlNode>& child);
  bool removeChild(const pm::Ref<XmlNode>& child);
  // The node this one is a child of, or null. Not an owner: the parent holds its children.
  XmlNode* parent() const { return _parent; }

  // Sets every plain text node under this node, at any depth, to ""; comments and CDATA stay.
  void clearTextNodes();

  // Debug text: the compact form.
  std::string toString() override;

 private:
  XmlNodeKind _kind = XmlNodeKind::Element;
  std::string _name;
  std::string _value;
  std::vector<std::pair<std::string, std::string>> _attributes;
  std::vector<pm::Ref<XmlNode>> _children;
  XmlNode* _parent = nullptr;  // not owned
};

}  // namespace platform
