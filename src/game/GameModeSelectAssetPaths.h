/*
 * Gives source code a named constant for each picture path of one asset folder, so a misspelt name
 * stops the build, while a wrong path inside a string goes unnoticed until something tries to use
 * the file. The class holds nothing but constant strings: there is no state to prepare and no
 * order of calls. The paths are written out in full instead of being joined from the two folder
 * constants, so moving or renaming the folder means editing every string here.
 */
#pragma once
// GameModeSelectAssetPaths: the image files of the game mode select's folder, relative to the
// asset root: the button faces, the speech bubbles and the arrows, and one large picture per glurb
// of the roster in the "big glurb sprites" subfolder. The game mode select lists that subfolder on
// disk and shows whatever pictures it holds; these constants are the inventory of what ships.
// Each constant is named after its file, the dot replaced by a double underscore.
#include <string>

// All members are static, so no object is needed. Because they are `inline`, several sources can
// include the header while the program keeps one string per constant. The strings are constructed
// during static initialisation, so a global elsewhere may read them in its own initialiser only if
// this header is included above it.
class GameModeSelectAssetPaths {
 public:
  // Ends in a slash, as does the folder below, so a file name can be appended directly, without a
  // separator.
  static inline const std::string FOLDER = "assets/ui/Game Mode Select/";
  // Begins with the text of FOLDER, so the two must change together. The spaces and capitals are
  // part of the names on disk and matter on a case-sensitive file system.
  static inline const std::string BIG_GLURB_FOLDER = "assets/ui/Game Mode Select/big glurb sprites/";

  // The constants up to the speech bubble lie directly in FOLDER, not in its subfolder.
  static inline const std::string shuffle_button_bg__png = "assets/ui/Game Mode Select/shuffle_button_bg.png";
  static inline const std::string game_mode_arrows__png = "assets/ui/Game Mode Select/game_mode_arrows.png";
  static inline const std::string elimination_button_bg__png =
      "assets/ui/Game Mode Select/elimination_button_bg.png";
  static inline const std::string swap_button_bg__png = "assets/ui/Game Mode Select/swap_button_bg.png";
  static inline const std::string glurbrush_button_bg__png =
      "assets/ui/Game Mode Select/glurbrush_button_bg.png";
  static inline const std::string options_button_bg__png = "assets/ui/Game Mode Select/options_button_bg.png";
  static inline const std::string game_mode_speech_bubble__png =
      "assets/ui/Game Mode Select/game_mode_speech_bubble.png";
  // From here to `tornado_big__png` the files lie one level deeper. A file name is the glurb's
  // name plus `_big.png`, so `thief` gives `thief_big.png`. Constants are reached by name, so a
  // position in this list must not be read as a roster index.
  static inline const std::string thief_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/thief_big.png";
  static inline const std::string beetle_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/beetle_big.png";
  static inline const std::string kick_big__png = "assets/ui/Game Mode Select/big glurb sprites/kick_big.png";
  static inline const std::string whip_big__png = "assets/ui/Game Mode Select/big glurb sprites/whip_big.png";
  static inline const std::string trap_big__png = "assets/ui/Game Mode Select/big glurb sprites/trap_big.png";
  static inline const std::string bomb_big__png = "assets/ui/Game Mode Select/big glurb sprites/bomb_big.png";
  static inline const std::string beam_big__png = "assets/ui/Game Mode Select/big glurb sprites/beam_big.png";
  static inline const std::string stone_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/stone_big.png";
  // A name of two words keeps its own underscore: removing `_big.png` from the end gives
  // `jar_wiz`, while cutting at the first underscore would give just `jar`.
  static inline const std::string jar_wiz_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/jar_wiz_big.png";
  static inline const std::string poison_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/poison_big.png";
  static inline const std::string imp_big__png = "assets/ui/Game Mode Select/big glurb sprites/imp_big.png";
  static inline const std::string lightning_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/lightning_big.png";
  static inline const std::string dash_big__png = "assets/ui/Game Mode Select/big glurb sprites/dash_big.png";
  static inline const std::string puddle_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/puddle_big.png";
  static inline const std::string block_wiz_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/block_wiz_big.png";
  static inline const std::string sand_wiz_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/sand_wiz_big.png";
  static inline const std::string bunny_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/bunny_big.png";
  static inline const std::string king_big__png = "assets/ui/Game Mode Select/big glurb sprites/king_big.png";
  static inline const std::string flame_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/flame_big.png";
  static inline const std::string spike_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/spike_big.png";
  static inline const std::string wave_big__png = "assets/ui/Game Mode Select/big glurb sprites/wave_big.png";
  static inline const std::string snow_big__png = "assets/ui/Game Mode Select/big glurb sprites/snow_big.png";
  static inline const std::string rainbow_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/rainbow_big.png";
  static inline const std::string uppercut_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/uppercut_big.png";
  static inline const std::string knight_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/knight_big.png";
  static inline const std::string angel_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/angel_big.png";
  static inline const std::string punch_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/punch_big.png";
  static inline const std::string wing_big__png = "assets/ui/Game Mode Select/big glurb sprites/wing_big.png";
  static inline const std::string mushroom_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/mushroom_big.png";
  static inline const std::string teleport_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/teleport_big.png";
  static inline const std::string superhero_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/superhero_big.png";
  static inline const std::string tornado_big__png =
      "assets/ui/Game Mode Select/big glurb sprites/tornado_big.png";
  // The last two constants lie directly in FOLDER again, although they follow the subfolder's
  // pictures.
  static inline const std::string game_mode_smaller_speech_bubble__png =
      "assets/ui/Game Mode Select/game_mode_smaller_speech_bubble.png";
  static inline const std::string monobattle_button_bg__png =
      "assets/ui/Game Mode Select/monobattle_button_bg.png";
};
