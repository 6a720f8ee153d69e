#pragma once
// The trace tap: one process-wide watcher that sees the text of every traced value (without its
// position), whatever the trace function does with it (prints it, collects it, swallows it). The
// run's script waits for trace lines this way. Safe from any thread: a tap is called from the
// tracing thread, and setting or removing it while another thread traces is safe.
#include <functional>
#include <string>

#include "core/Dynamic.h"

namespace pm {

using TraceTap = std::function<void(const std::string& text)>;
// Sets the tap; an empty function removes it.
void setTraceTap(TraceTap tap);
// Hands a traced value's text to the tap, if there is one (pm::trace calls it).
void tapTrace(const Dynamic& value);

}  // namespace pm
