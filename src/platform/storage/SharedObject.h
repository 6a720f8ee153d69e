#pragma once
// SharedObject: a small named record kept between runs.
//
// Each store name is one file, <store directory>/<name>.store, where the store directory is
// $XDG_DATA_HOME (default ~/.local/share) followed by the package file name ("GlurbGame" unless the
// application sets another one). `getLocal` of a name returns the same object every time; its
// `data` record is the same object on every access. A missing, unreadable or corrupt file reads as
// an empty record and is never fatal. `flush` writes the whole record to a temporary file in the
// same folder and renames it into place, so a crash never leaves half a file.
//
// Kept fields: null, bool, int, float and string values. Arrays, anonymous objects, enums and
// object references are not stored (they are skipped by `flush`).
//
// Store names are confined: a name that is empty, longer than 128 bytes, or holds anything but
// letters, digits, '.', '_' and '-' (or starts with '.') raises pm::Error, so no name can reach a
// file outside the store directory. `localPath` and `secure` are accepted and ignored.
#include <map>
#include <memory>
#include <string>

#include "core/Dynamic.h"
#include "core/Object.h"

namespace platform {

class SharedObject : public pm::Object {
  PM_CLASS(SharedObject)
 public:
  static constexpr int FLUSHED = 0;
  static constexpr int PENDING = 1;

  static pm::Ref<SharedObject> getLocal(const std::string& name, const std::string* localPath = nullptr,
                                        bool secure = false);

  void construct(const std::string& name = "", const std::string& path = "");

  // The open record: field name -> value; absent fields read as null.
  pm::DynamicObject& data() { return *_data; }
  const std::shared_ptr<pm::DynamicObject>& dataObject() const { return _data; }

  // Writes the record to disk; returns FLUSHED, or raises pm::Error when the file cannot be written.
  int flush(int minDiskSpace = 0);
  // Empties the record and removes its file.
  void clear();

  const std::string& name() const { return _name; }
  const std::string& path() const { return _path; }

  // The package file name under the user's data directory (set at start-up by the application).
  static void setPackageFileName(const std::string& name);
  // Overrides the whole store directory (tests); "" goes back to the rule above.
  static void setStoreDirectory(const std::string& dir);
  static std::string storeDirectory();
  // Forgets every object handed out so far (tests: the next getLocal reads the file again).
  static void resetForTests();

  // The file format, exposed for tests: text of a record and the record of a text (null when the
  // text is not a valid store file).
  static std::string encode(const pm::DynamicObject& record);
  static std::shared_ptr<pm::DynamicObject> decode(const std::string& text);

 private:
  std::string _name;
  std::string _path;
  std::shared_ptr<pm::DynamicObject> _data = std::make_shared<pm::DynamicObject>();
};

}  // namespace platform
