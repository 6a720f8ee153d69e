/*
 * Fills a log style from optional arguments and builds the five shared styles with it at start-up.
 * Each argument left out falls back to a default here, except the sound, which stays absent. These
 * defaults are assigned over the member initialisers in the header, so a default changed there
 * alone has no effect.
 */
#include "pebblemint/system/debug/log/LogStyle.h"

#include "core/Property.h"

PM_CLASS_DEF(LogStyle, pm::Object, "pebblemint.system.debug.log.LogStyle", PM_FIELD(prefix), PM_FIELD(color),
             PM_FIELD(size), PM_FIELD(bold), PM_FIELD(italic), PM_FIELD(underlined), PM_FIELD(openConsole))

void LogStyle::construct(std::optional<std::string> prefixArg, std::optional<std::string> colorArg,
                         std::optional<int32_t> sizeArg, std::optional<bool> boldArg, std::optional<bool> italicArg,
                         std::optional<bool> underlinedArg, std::optional<std::string> errorSoundArg,
                         std::optional<bool> openConsoleArg, const pm::Callback<void()>& callback) {
  pm::Object::construct();
  prefix = prefixArg.value_or("");
  color = colorArg.value_or("FFFFFF");
  size = sizeArg.value_or(12);
  bold = boldArg.value_or(false);
  italic = italicArg.value_or(false);
  underlined = underlinedArg.value_or(false);
  errorSound = std::move(errorSoundArg);
  openConsole = openConsoleArg.value_or(false);
  callbackFunction = callback;
}

// Made in this order when the program sets up its static state. The sound id is the engine beep
// (std::string(BEEP), written out: another file's statics may not be set up yet).
static const char* const BEEP = "pebblemint/sounds/beep";
// Passes nothing, so it shows the defaults: no prefix, white, size 12, no sound.
pm::Ref<LogStyle> LogStyle::NORMAL = pm::make<LogStyle>();
pm::Ref<LogStyle> LogStyle::WARNING =
    pm::make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, std::string(BEEP), true);
pm::Ref<LogStyle> LogStyle::ERROR =
    pm::make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, std::string(BEEP), true);
// The arguments left out at the end mean that, unlike WARNING and ERROR, it has no sound and does
// not open the console.
pm::Ref<LogStyle> LogStyle::NOTICE = pm::make<LogStyle>("[NOTICE] ", "5CF878", 12, false, false, false);
pm::Ref<LogStyle> LogStyle::CONSOLE = pm::make<LogStyle>("&#62; ", "5A96FA", 12, false, false, false);
