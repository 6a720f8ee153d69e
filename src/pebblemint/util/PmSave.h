#pragma once
// PmSave: a named slot of persistent data over the platform's shared-object store. Binding opens
// the store's record of that name as `data`; flushing writes it back and reports the outcome.
#include <memory>
#include <optional>
#include <string>

#include "core/Callback.h"
#include "core/Dynamic.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmSaveStatus.h"
#include "platform/storage/SharedObject.h"

class PmSave : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmSave)
 public:
  using Listener = pm::Callback<void(bool)>;

  // The bound record (the store's own record object); null while unbound.
  std::shared_ptr<pm::DynamicObject> data;
  std::optional<std::string> name;
  pm::Ref<platform::SharedObject> _sharedObject;
  Listener _onComplete;
  bool _closeRequested = false;

  bool bind(const std::string& name);
  bool flush(int minFileSize = 0, const Listener& onComplete = nullptr);
  bool close(int minFileSize = 0, const Listener& onComplete = nullptr);
  bool erase();
  void destroy() override;
  bool onDone(PmSaveStatus result);
  bool checkBinding() const { return _sharedObject != nullptr; }
};
