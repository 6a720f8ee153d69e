/*
 * Builds and edits a mutable XML tree in which a parent holds counted references to its children,
 * while a child points back with a bare pointer. The two links have to agree, so addChild,
 * removeChild and the destructor each update the back pointer along with the child list. Lookups
 * of attributes and child elements are linear scans in stored order.
 */
#include "platform/xml/XmlNode.h"

#include <algorithm>

#include "core/Error.h"
#include "platform/xml/Xml.h"

namespace platform {

PM_CLASS_DEF(XmlNode, pm::Object, "platform.xml.XmlNode")

void XmlNode::construct(XmlNodeKind kind, const std::string& nameOrValue) {
  pm::Object::construct();
  _kind = kind;
  // A document keeps neither a name nor a value, so its argument is ignored.
  if (kind == XmlNodeKind::Element) _name = nameOrValue;
  else if (kind != XmlNodeKind::Document) _value = nameOrValue;
}

XmlNode::~XmlNode() {
  // A child held elsewhere outlives this node, and its parent pointer would dangle if it were not
  // cleared here.
  for (auto& c : _children) c->_parent = nullptr;
}

std::optional<std::string> XmlNode::get(const std::string& attr) const {
  for (const auto& a : _attributes)
    if (a.first == attr) return a.second;
  return std::nullopt;
}

bool XmlNode::has(const std::string& attr) const {
  for (const auto& a : _attributes)
    if (a.first == attr) return true;
  return false;
}

void XmlNode::set(const std::string& attr, const std::string& value) {
  // Replacing in place keeps names unique, which lets get and remove stop at the first match.
  for (auto& a : _attributes) {
    if (a.first == attr) {
      a.second = value;
      return;
    }
  }
  _attributes.emplace_back(attr, value);
}

bool XmlNode::remove(const std::string& attr) {
  auto it = std::find_if(_attributes.begin(), _attributes.end(), [&](auto& a) { return a.first == attr; });
  if (it == _attributes.end()) return false;
  _attributes.erase(it);
  return true;
}

std::vector<pm::Ref<XmlNode>> XmlNode::elements(const std::string& name) const {
  std::vector<pm::Ref<XmlNode>> out;
  for (const auto& c : _children)
    if (c->isElement() && (name.empty() || c->_name == name)) out.push_back(c);
  return out;
}

pm::Ref<XmlNode> XmlNode::firstElement(const std::string& name) const {
  for (const auto& c : _children)
    if (c->isElement() && (name.empty() || c->_name == name)) return c;
  return nullptr;
}

void XmlNode::addChild(const pm::Ref<XmlNode>& child) {
  if (!child) throw pm::Error("addChild: null node");
  if (child->_kind == XmlNodeKind::Document) throw pm::Error("addChild: a document cannot be a child");
  // Climbs from this node to the root: if a holds b, b->addChild(a) meets a on the second step and
  // throws before either node has changed.
  for (const XmlNode* p = this; p; p = p->_parent)
    if (p == child.get()) throw pm::Error("addChild: a node cannot contain itself");
  pm::Ref<XmlNode> keep = child;
  if (child->_parent) child->_parent->removeChild(child);
  child->_parent = this;
  _children.push_back(child);
}

bool XmlNode::removeChild(const pm::Ref<XmlNode>& child) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return false;
  (*it)->_parent = nullptr;
  // The erase invalidates `it` and gives up the tree's reference, so the parent link is cleared
  // first.
  _children.erase(it);
  return true;
}

void XmlNode::clearTextNodes() {
  for (auto& c : _children) {
    // Text nodes are emptied rather than removed, so the child lists keep their length and order.
    if (c->_kind == XmlNodeKind::Text) c->_value.clear();
    else if (c->_kind == XmlNodeKind::Element) c->clearTextNodes();
  }
}

std::string XmlNode::toString() { return Xml::printCompact(*this); }

}  // namespace platform
