// The player input scenes: the keyboard players of the shipped binding sets with their eight
// actions lit while held ("player-input"). Every change of an action flag is also printed on
// standard output, one line per flag and step ("step 12 P1 jump pressed"), for the end-to-end
// scripts to read.
#include <cstdio>
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/text/PmText.h"

namespace {

// Shows the keyboard players' actions as rows of coloured cells and prints each change of a flag.
// Two tables of member pointers drive it: FLAGS picks what is compared and printed, CELLS what is
// lit. At creation the scene builds one row per keymapped player; in each step it refreshes that
// player's input, compares the flags with those of the step before, then recolours the cells.
struct Flag {
  const char* name;
  bool PlayerInputObject::*field;
};
// The order here is the order of the printed lines within a step, and the index of each flag in a
// row's last values.
const Flag FLAGS[] = {
    {"left", &PlayerInputObject::left},          {"left pressed", &PlayerInputObject::leftPressed},
    {"right", &PlayerInputObject::right},        {"right pressed", &PlayerInputObject::rightPressed},
    {"up", &PlayerInputObject::upDown},          {"up pressed", &PlayerInputObject::upPressed},
    {"down", &PlayerInputObject::downDown},      {"down pressed", &PlayerInputObject::downPressed},
    {"jump", &PlayerInputObject::jumpDown},      {"jump pressed", &PlayerInputObject::jumpPressed},
    {"jump released", &PlayerInputObject::jumpReleased},
    {"attack", &PlayerInputObject::attackDown},  {"attack pressed", &PlayerInputObject::attackPressed},
    {"swap pressed", &PlayerInputObject::swapPressed},
    {"start", &PlayerInputObject::startDown},    {"start pressed", &PlayerInputObject::startPressed},
};
// The cells: the held flag of each action (swap has only its pressed edge).
const Flag CELLS[] = {
    {"L", &PlayerInputObject::left},       {"R", &PlayerInputObject::right},
    {"U", &PlayerInputObject::upDown},     {"D", &PlayerInputObject::downDown},
    {"JMP", &PlayerInputObject::jumpDown}, {"ATK", &PlayerInputObject::attackDown},
    {"SWP", &PlayerInputObject::swapPressed}, {"STA", &PlayerInputObject::startDown},
};
constexpr uint32_t OFF = 0xFF2E3A59u, ON = 0xFFF2C14Eu, PANEL = 0xFF1B2238u;

class PlayerInputScene : public PmState {
  PM_CLASS(PlayerInputScene)
 public:
  // The cells are also added to the scene, which draws them; the row keeps its references to
  // recolour them. The last values hold one entry per entry of FLAGS.
  struct Row {
    pm::Ref<PlayerInputObject> player;
    std::vector<pm::Ref<PmSprite>> cells;
    std::vector<bool> last;
  };
  std::vector<Row> rows;
  int steps = 0;

  void create() override {
    PmState::create();
    set_bgColor(0xFF10141Fu);
    if (PmG::mouse) PmG::mouse->set_visible(false);
    GlurbInputManager::initialize();
    add(pm::make<PmText>(8, 6, 304, std::string("KEYBOARD PLAYERS"), 8));
    double y = 28;
    int n = 0;
    for (const auto& player : GlurbInputManager::inputs) {
      // Players without a key mapping get no row and no number: if only the first input were
      // skipped, the second would be P1. The number printed in update, the row index plus one,
      // therefore agrees with the panel's.
      if (!player->isKeymapped) continue;
      ++n;
      auto panel = pm::make<PmSprite>(6, y - 4);
      panel->makeGraphic(308, 62, PmColor(PANEL));
      add(panel);
      add(pm::make<PmText>(12, y, 296, "P" + std::to_string(n) + ": " + player->binding->name, 8));
      Row row;
      row.player = player;
      // The count must match the entries of CELLS, here and in update. The last cell, i = 7, spans
      // 271 to 304, inside the panel's right edge at 314.
      for (size_t i = 0; i < 8; ++i) {
        auto cell = pm::make<PmSprite>(12 + 37.0 * static_cast<double>(i), y + 16);
        cell->makeGraphic(33, 20, PmColor(0xFFFFFFFFu));
        cell->set_color(PmColor(OFF));
        add(cell);
        add(pm::make<PmText>(12 + 37.0 * static_cast<double>(i), y + 38, 33, std::string(CELLS[i].name), 8));
        row.cells.push_back(cell);
      }
      // Starting from false, a flag already set in the first step is printed as on, and one that
      // is clear prints nothing.
      row.last.assign(std::size(FLAGS), false);
      rows.push_back(row);
      y += 70;
    }
  }

  void update(double elapsed) override {
    ++steps;
    for (size_t r = 0; r < rows.size(); ++r) {
      Row& row = rows[r];
      // Must come before the flags are read, so that a change is printed under the step that took
      // it in.
      row.player->updateInputs();
      for (size_t i = 0; i < std::size(FLAGS); ++i) {
        const bool v = (*row.player).*FLAGS[i].field;
        // Only changes print: a flag set for step 12 alone gives an "on" line at step 12 and an
        // "off" line at step 13.
        if (v != row.last[i]) std::printf("step %d P%zu %s %s\n", steps, r + 1, FLAGS[i].name, v ? "on" : "off");
        row.last[i] = v;
      }
      for (size_t i = 0; i < 8; ++i) row.cells[i]->set_color(PmColor((*row.player).*CELLS[i].field ? ON : OFF));
    }
    // One flush per step, after the rows, lets a reading script see the whole step without waiting
    // for the buffer to fill.
    std::fflush(stdout);
    PmState::update(elapsed);
  }
};

}  // namespace

PM_CLASS_DEF(PlayerInputScene, PmState, "scenes.PlayerInputScene")
ENGINE_SCENE("player-input", PlayerInputScene, "the keyboard players' actions lit while held");
