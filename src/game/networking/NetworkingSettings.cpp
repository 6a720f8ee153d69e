/*
 * Saves and loads network settings as attributes of one NetworkSettings XML element. Both
 * directions walk the same table of fields, where each entry pairs an attribute name with a
 * printer and a checked setter. Saving writes the values whose text differs from a
 * default-constructed object, and loading replaces the values whose attribute is present and
 * passes its check. A missing attribute therefore leaves the current value, so load into a
 * default-constructed object to get the saved state back.
 */
#include "game/networking/NetworkingSettings.h"

#include <cmath>
#include <functional>
#include <optional>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

namespace {

// A word or host name: 1 to 255 printable ASCII characters without blanks.
bool plainWord(const std::string& s) {
  if (s.empty() || s.size() > 255) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

// One carried field: its attribute name, how it prints, and how a text is checked and taken.
struct Field {
  const char* name;
  std::function<std::string(const NetworkingSettings&)> print;
  // Must leave the settings untouched when it returns false, because load then reports the current
  // value as the one kept.
  std::function<bool(NetworkingSettings&, const std::string&)> take;  // false: unusable
};

Field text(const char* name, std::string NetworkingSettings::*f, bool (*ok)(const std::string&)) {
  return {name, [f](const NetworkingSettings& s) { return s.*f; },
          [f, ok](NetworkingSettings& s, const std::string& v) {
            if (!ok(v)) return false;
            s.*f = v;
            return true;
          }};
}

Field integer(const char* name, int NetworkingSettings::*f, int lo, int hi) {
  return {name, [f](const NetworkingSettings& s) { return std::to_string(s.*f); },
          [f, lo, hi](NetworkingSettings& s, const std::string& v) {
            const std::optional<int32_t> n = pm::parseInt(v);
            // The empty result is tested first, so *n is read only when parsing gave a number.
            // Both bounds are inclusive.
            if (!n || *n < lo || *n > hi) return false;
            s.*f = *n;
            return true;
          }};
}

Field seconds(const char* name, double NetworkingSettings::*f) {
  return {name, [f](const NetworkingSettings& s) { return pm::formatFloat(s.*f); },
          [f](NetworkingSettings& s, const std::string& v) {
            const double d = pm::parseFloat(v);
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. 0 is refused and 60 is accepted.
            if (!(d > 0 && d <= 60)) return false;
            s.*f = d;
            return true;
          }};
}

const std::vector<Field>& fields() {
  // Built once, on the first call. Entries hold member pointers, not a settings object, so one
  // table serves every instance. The webPath check runs plainWord first, which rules out an empty
  // string before v[0] is read.
  static const std::vector<Field> all = {
      text("webHost", &NetworkingSettings::webHost, plainWord),
      text("webPath", &NetworkingSettings::webPath,
           [](const std::string& v) { return plainWord(v) && v[0] == '/'; }),
      integer("webPort", &NetworkingSettings::webPort, 1, 65535),
      seconds("webTimeout", &NetworkingSettings::webTimeout),
      text("requestWord", &NetworkingSettings::requestWord, plainWord),
      text("answerWord", &NetworkingSettings::answerWord, plainWord),
      seconds("rendezvousWait", &NetworkingSettings::rendezvousWait),
      integer("rendezvousAttempts", &NetworkingSettings::rendezvousAttempts, 1, 20),
      seconds("connectWait", &NetworkingSettings::connectWait),
      integer("connectTries", &NetworkingSettings::connectTries, 1, 20),
      seconds("punchWait", &NetworkingSettings::punchWait),
      seconds("listTimeout", &NetworkingSettings::listTimeout),
  };
  return all;
}

}  // namespace

void NetworkingSettings::save(platform::XmlNode& document) const {
  const NetworkingSettings defaults;
  pm::Ref<platform::XmlNode> element;
  for (const Field& f : fields()) {
    const std::string value = f.print(*this);
    // Compares printed text, so a difference that formatFloat doesn't show counts as no change.
    if (value == f.print(defaults)) continue;
    // Created at the first difference; with all defaults the document gains no element.
    if (!element) element = platform::Xml::createElement("NetworkSettings");
    element->set(f.name, value);
  }
  if (element) document.addChild(element);
}

void NetworkingSettings::load(const platform::XmlNode& node) {
  const platform::XmlNode* element = nullptr;
  // Holds the reference for the whole function, since element is only a raw pointer into it.
  pm::Ref<platform::XmlNode> found;
  if (node.kind() == platform::XmlNodeKind::Document) {
    found = node.firstElement("NetworkSettings");
    element = found.get();
  } else if (node.isElement() && node.name() == "NetworkSettings") {
    element = &node;
  }
  if (!element) return;
  for (const Field& f : fields()) {
    const std::optional<std::string> value = element->get(f.name);
    // A bad value costs only its own field: webPort="70000" exceeds 65535, so the port stays as it
    // was and the loop goes on.
    if (value && !f.take(*this, *value))
      PM_TRACE(std::string("Network setting ") + f.name + " \"" + *value + "\" is unusable; keeping " + f.print(*this));
  }
}
