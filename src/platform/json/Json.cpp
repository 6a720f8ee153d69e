#include "platform/json/Json.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Error.h"

namespace platform {

namespace {

// Builds the value tree from the reader's events. Containers under construction wait on a stack;
// a finished value goes into the container on top (or becomes the document).
class TreeBuilder {
 public:
  using json = nlohmann::json;

  pm::Dynamic result;
  std::string error;  // set by parse_error

  bool null() { return add(pm::Dynamic()); }
  bool boolean(bool v) { return add(pm::Dynamic(v)); }
  bool number_integer(json::number_integer_t v) { return add(pm::Dynamic(static_cast<int64_t>(v))); }
  bool number_unsigned(json::number_unsigned_t v) { return add(pm::Dynamic(static_cast<uint64_t>(v))); }
  bool number_float(json::number_float_t v, const json::string_t&) {
    return add(pm::Dynamic(static_cast<double>(v)));
  }
  bool string(json::string_t& v) { return add(pm::Dynamic(std::move(v))); }
  bool binary(json::binary_t&) { return add(pm::Dynamic()); }  // not produced by JSON text

  bool start_object(std::size_t) { return open(std::make_shared<pm::DynamicObject>(), nullptr); }
  bool key(json::string_t& k) {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(nullptr, std::make_shared<pm::DynamicArray>()); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    error = describe(ex.what()) + " at offset " + std::to_string(position);
    return false;
  }

 private:
  struct Open {
    std::shared_ptr<pm::DynamicObject> object;
    std::shared_ptr<pm::DynamicArray> array;
    std::string key;
  };
  std::vector<Open> stack_;

  bool open(std::shared_ptr<pm::DynamicObject> object, std::shared_ptr<pm::DynamicArray> array) {
    if (stack_.size() >= Json::MAX_DEPTH)
      throw pm::Error("JSON parse error: more than " + std::to_string(Json::MAX_DEPTH) +
                      " nested arrays and objects");
    stack_.push_back(Open{std::move(object), std::move(array), {}});
    return true;
  }

  bool close() {
    Open done = std::move(stack_.back());
    stack_.pop_back();
    return add(done.object ? pm::Dynamic(std::move(done.object)) : pm::Dynamic(std::move(done.array)));
  }

  bool add(pm::Dynamic value) {
    if (stack_.empty()) {
      result = std::move(value);
    } else if (stack_.back().array) {
      stack_.back().array->push_back(std::move(value));
    } else {
      stack_.back().object->set(stack_.back().key, std::move(value));
    }
    return true;
  }

  // The reader's message without its "[json.exception...]" tag and "parse error at line l,
  // column c: " lead: "syntax error while parsing value - invalid literal; last read: 'tru'".
  static std::string describe(std::string what) {
    if (!what.empty() && what[0] == '[') {
      auto end = what.find("] ");
      if (end != std::string::npos) what.erase(0, end + 2);
    }
    if (what.rfind("parse error", 0) == 0) {
      auto colon = what.find(": ");
      if (colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what;
  }
};

}  // namespace

pm::Dynamic Json::parse(std::string_view utf8) {
  TreeBuilder builder;
  bool ok = nlohmann::json::sax_parse(utf8.begin(), utf8.end(), &builder);
  if (!ok)
    throw pm::Error("JSON parse error: " +
                    (builder.error.empty() ? std::string("unreadable text") : builder.error));
  return std::move(builder.result);
}

}  // namespace platform
