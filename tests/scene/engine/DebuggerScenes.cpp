// The debugger overlay over a running state: the "Tools" window with its pointer and mover, a watch
// window and a tracker window whose lines the scene refreshes every step, a closable log window
// showing one line in each log style, and a completion list the scene filters with the typed
// letters. The state is a row of gems and bricks with one gem drifting; scripted input picks,
// rubber-bands, drags and deletes them through the overlay.
#include <cstdio>
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/system/debug/DebuggerUtil.h"
#include "pebblemint/system/debug/PmDebugger.h"
#include "pebblemint/system/debug/Tooltip.h"
#include "pebblemint/system/debug/completion/CompletionList.h"
#include "pebblemint/system/debug/interaction/Interaction.h"
#include "pebblemint/system/debug/log/LogStyle.h"
#include "pebblemint/system/debug/watch/Tracker.h"
#include "pebblemint/system/debug/watch/Watch.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

namespace {

// Builds a debugger overlay by hand above a game state, then feeds its windows from the state's
// own step. create adds the sprites first, then the overlay and its windows, and keeps references
// to the text fields that update rewrites in place. Key presses bypass update: the stage calls
// onKey, which changes only the completion list's filter. destroy undoes both the stage listener
// and the overlay's attachment to the root, since both lie outside the state.
uint32_t hexColor(const std::string& rgb) { return 0xFF000000u | uint32_t(std::stoul(rgb, nullptr, 16)); }

class DebuggerOverlayScene : public PmState {
  PM_CLASS(DebuggerOverlayScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF24303C);
    const uint32_t colors[] = {0xFFE8B04A, 0xFF5AB0E8, 0xFFE86A5A, 0xFF7AD06A};
    for (int i = 0; i < 4; ++i) {
      auto g = pm::make<PmSprite>(60 + i * 36, 70);
      g->loadGraphic(pm::Dynamic(sceneart::gem(16, 16, colors[i])));
      add(g);
      gems.push_back(g.get());
    }
    // One bitmap serves all ten sprites; at 16 pixels apart they join into an unbroken row from x
    // 40 to 200.
    auto bricks = sceneart::brickStrip(0xFF9A7A5A, 1);
    for (int i = 0; i < 10; ++i) {
      auto b = pm::make<PmSprite>(40 + i * 16, 110);
      b->loadGraphic(pm::Dynamic(bricks));
      add(b);
    }
    drifter = gems[3];

    platform::Sprite& root = platform::Lib::current();
    overlay = pm::make<PmDebugger>();
    root.addChild(*overlay);
    Tooltip::init(overlay);
    PmG::debugger->visible = true;

    tools = pm::make<Interaction>(overlay.get());
    overlay->addChild(*tools);
    tools->setVisible(true);
    // The visible flag was set directly, so the signal is sent by hand, and only once the tools
    // window exists to react to it.
    PmG::debugger->visibilityChanged->dispatch();

    // Window positions are in the 960×540 stage's pixels, not game pixels: 720 + 230 ends at 950,
    // ten short of the right edge.
    watch = pm::make<Watch>("Watch", nullptr, 230, 96);
    watch->reposition(720, 8);
    overlay->addChild(*watch);
    watchLines = addLines(*watch, 3);

    tracker = pm::make<Tracker>("Tracker: gem 4", nullptr, 230, 80);
    tracker->reposition(720, 116);
    overlay->addChild(*tracker);
    trackerLines = addLines(*tracker, 2);

    log = pm::make<Window>("Log", nullptr, 330, 104, true, platform::Rectangle(0, 0, 960, 540), true);
    log->reposition(8, 428);
    overlay->addChild(*log);
    const std::pair<LogStyle*, const char*> entries[] = {
        {LogStyle::NORMAL.get(), "state created: 14 members"},
        {LogStyle::NOTICE.get(), "debugger shown"},
        {LogStyle::WARNING.get(), "gem 4 left the row"},
        {LogStyle::ERROR.get(), "no sound for id \"gem\""},
        {LogStyle::CONSOLE.get(), "tools.select all"}};
    double y = 18;
    for (auto& [style, text] : entries) {
      // The text field is given plain text, so a prefix written as an HTML entity is turned into
      // the character itself.
      std::string prefix = style->prefix == "&#62; " ? "> " : style->prefix;
      auto line = DebuggerUtil::createTextField(4, y, hexColor(style->color), style->size);
      line->setText(prefix + text);
      log->addChild(*line);
      y += 16;
    }

    completion = pm::make<CompletionList>(5);
    completion->show(360, {"visible", "_visible", "isVisible", "velocity", "x", "y", "exists", "alive",
                           "angularVelocity", "scrollFactor"});
    completion->setY(532);
    overlay->addChild(*completion);
    if (platform::Stage* s = platform::Lib::stage())
      s->addEventListener(platform::KeyboardEvent::KEY_DOWN, pm::bind(this, &DebuggerOverlayScene::onKey));
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    steps++;
    // A triangle wave over 120 steps: step 0 gives y 70, step 30 gives 77.5, step 60 peaks at 85
    // and step 90 is back at 77.5. A gem that is no longer alive stays where it was.
    if (drifter->alive) drifter->set_y(70 + (steps % 120 < 60 ? steps % 60 : 60 - steps % 60) * 0.25);
    if (tools) tools->update();
    char text[64];
    std::snprintf(text, sizeof text, "steps: %d", steps);
    watchLines[0]->setText(text);
    int selected = 0;
    // The member list can hold null slots, so its length would overcount; only filled slots are
    // added up.
    for (auto& m : *tools->selectedItems->members) selected += m != nullptr;
    std::snprintf(text, sizeof text, "selected: %d", selected);
    watchLines[1]->setText(text);
    std::snprintf(text, sizeof text, "mouse: %d, %d", int(tools->pebblemintPointer.x), int(tools->pebblemintPointer.y));
    watchLines[2]->setText(text);
    std::snprintf(text, sizeof text, "x: %.0f  y: %.2f", drifter->x, drifter->y);
    trackerLines[0]->setText(text);
    trackerLines[1]->setText(std::string("alive: ") + (drifter->alive ? "true" : "false"));
  }

  void destroy() override {
    // The bind is built anew here, so removal depends on it matching the one made in create by
    // object and method. Without it a later key press would reach onKey after completion is
    // cleared.
    if (platform::Stage* s = platform::Lib::stage())
      s->removeEventListener(platform::KeyboardEvent::KEY_DOWN, pm::bind(this, &DebuggerOverlayScene::onKey));
    // The windows have different types, so each is converted to a Window reference to share one
    // list; those never created are skipped.
    for (auto w : {pm::Ref<Window>(tools), pm::Ref<Window>(watch), pm::Ref<Window>(tracker), log})
      if (w) w->destroy();
    if (completion) completion->destroy();
    while (!Tooltip::_tooltips.empty()) Tooltip::remove(Tooltip::_tooltips.front()->owner.get());
    Tooltip::init(nullptr);
    if (overlay && overlay->parent()) overlay->parent()->removeChild(*overlay);
    tools = nullptr;
    watch = nullptr;
    tracker = nullptr;
    log = nullptr;
    completion = nullptr;
    overlay = nullptr;
    PmState::destroy();
  }

 private:
  // Lines start at y 18 and sit 16 apart, so three lie at 18, 34 and 50. The count passed must
  // cover every index update writes to.
  std::vector<pm::Ref<platform::TextField>> addLines(Window& w, int count) {
    std::vector<pm::Ref<platform::TextField>> lines;
    for (int i = 0; i < count; ++i) {
      auto line = DebuggerUtil::createTextField(4, 18 + i * 16, 0xFFE8E8E8);
      w.addChild(*line);
      lines.push_back(line);
    }
    return lines;
  }
  // Letters typed refine the completion list's filter; Backspace takes one back.
  void onKey(platform::Event& e) {
    // The cast holds because this handler is registered for KEY_DOWN alone.
    auto& k = static_cast<platform::KeyboardEvent&>(e);
    // An unset filter counts as empty. With "ve" typed, "l" gives "vel" and Backspace returns to
    // "ve"; capitals, digits and Backspace on an empty filter leave the list untouched.
    std::string f = completion->filter.value_or("");
    if (k.charCode >= 'a' && k.charCode <= 'z')
      f += char(k.charCode);
    else if (k.keyCode == 8 && !f.empty())
      f.pop_back();
    else
      return;
    completion->set_filter(f);
  }

  pm::Ref<PmDebugger> overlay;
  pm::Ref<Interaction> tools;
  pm::Ref<Watch> watch;
  pm::Ref<Tracker> tracker;
  pm::Ref<Window> log;
  pm::Ref<CompletionList> completion;
  std::vector<pm::Ref<platform::TextField>> watchLines, trackerLines;
  // Plain pointers that own nothing: the sprites must be kept alive by the state they were added
  // to.
  std::vector<PmSprite*> gems;
  PmSprite* drifter = nullptr;
  int steps = 0;
};

}  // namespace

PM_CLASS_DEF(DebuggerOverlayScene, PmState, "scenes.DebuggerOverlayScene")
ENGINE_SCENE("debugger-overlay", DebuggerOverlayScene,
             "the debugger overlay's windows over a running state, picked and dragged by the scripted mouse");
