#pragma once
// UIAssetPaths: the paths of the shared images of the user-interface kit (banner pieces of screen
// titles, keyboard key icons, window frames and shadings, the back button), relative to the asset
// root. Each constant is named after its file, the dot replaced by a double underscore.
#include <string>

class UIAssetPaths {
 public:
  static inline const std::string title_purple_tiles_3slice__png =
      "assets/ui/shared/Titles/title_purple_tiles_3slice.png";
  static inline const std::string title_square_border_3slice__png =
      "assets/ui/shared/Titles/title_square_border_3slice.png";
  static inline const std::string title_square_endcap_mask__png =
      "assets/ui/shared/Titles/title_square_endcap_mask.png";
  static inline const std::string Alt_Key__png = "assets/ui/shared/Keys/Alt_Key.png";
  static inline const std::string Escape_Key__png = "assets/ui/shared/Keys/Escape_Key.png";
  static inline const std::string window_blue_plus_9slice__png =
      "assets/ui/shared/Windows/window_blue_plus_9slice.png";
  static inline const std::string window_purple_circuit_9slice__png =
      "assets/ui/shared/Windows/window_purple_circuit_9slice.png";
  static inline const std::string window_pink_flipflop_9slice__png =
      "assets/ui/shared/Windows/window_pink_flipflop_9slice.png";
  static inline const std::string window_shadow_9slice__png =
      "assets/ui/shared/Windows/window_shadow_9slice.png";
  static inline const std::string window_yellow_flat_9slice__png =
      "assets/ui/shared/Windows/window_yellow_flat_9slice.png";
  static inline const std::string window_shading_narrow__png =
      "assets/ui/shared/Windows/window_shading_narrow.png";
  static inline const std::string window_red_plus_9slice__png =
      "assets/ui/shared/Windows/window_red_plus_9slice.png";
  static inline const std::string window_shading_wide__png =
      "assets/ui/shared/Windows/window_shading_wide.png";
  static inline const std::string window_green_zigzag_9slice__png =
      "assets/ui/shared/Windows/window_green_zigzag_9slice.png";
  static inline const std::string Back_Button_33x21__png = "assets/ui/shared/Buttons/Back_Button_33x21.png";
};
