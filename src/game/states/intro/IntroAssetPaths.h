/*
 * Gives the intro scenes their picture paths as identifiers the compiler can check, so a mistyped
 * name fails to build instead of failing to load. The constants are inline variables: source files
 * that include this header share the same string objects. all() gathers copies of them for code
 * that has to walk over the whole set. Constants and list are kept in step by hand: a new picture
 * needs both a constant and an entry, and a renamed file needs its constant, its path and its
 * entry changed together.
 */
#pragma once
// IntroAssetPaths: the pictures of the intro, one constant per image file under
// "assets/ui/Intro Animation/", named after its file (each dot replaced by two underscores) and
// holding its asset path. A sheet whose name carries a frame size ("_320x180", "_83x83") is cut into
// frames of exactly that size, numbered row by row from the top left; the scenes say which frames
// they play. `all()` lists the 74 paths in declaration order (the intro releases them when it ends).
#include <string>
#include <vector>

// Serves as a named scope: its members are static, so no object is needed. The strings are built
// during static initialization, so the initializer of a global in another source file must not
// rely on them being ready.
class IntroAssetPaths {
 public:
  // The constants below spell out their full paths and do not build on this one, so changing it
  // alone moves no picture. It is a folder and not a file, which is why all() leaves it out.
  static inline const std::string FOLDER = "assets/ui/Intro Animation/";

  // The constant is only text; the frame size takes effect through the width and height passed to
  // sheet(). A sheet redrawn with other frame dimensions therefore needs a new file name, a new
  // constant and a changed call.
  static inline const std::string thief_opening_main_sprite_320x180_72_frames__png =
      "assets/ui/Intro Animation/Thief Glurb Sequence/thief_opening_main_sprite_320x180_72_frames.png";
  static inline const std::string thief_opening_background__png =
      "assets/ui/Intro Animation/Thief Glurb Sequence/thief_opening_background.png";
  static inline const std::string wiz_opening_bg__png =
      "assets/ui/Intro Animation/Wiz Sequence/wiz_opening_bg.png";
  static inline const std::string wiz_opening_big_sand__png =
      "assets/ui/Intro Animation/Wiz Sequence/wiz_opening_big_sand.png";
  static inline const std::string wiz_opening_main_320x180_55_frames__png =
      "assets/ui/Intro Animation/Wiz Sequence/wiz_opening_main_320x180_55_frames.png";
  // Loaded whole with image(). ArenaSequence gives it a sideways velocity of 30 and leaves its
  // height alone until the final slide.
  static inline const std::string arena_opening_dust__png =
      "assets/ui/Intro Animation/Arena Final Scene/arena_opening_dust.png";
  // Loops from construct() on, before the scene is shown, so the loop may be at any point when the
  // arena first appears.
  static inline const std::string arena_opening_mini_arena_106x102__png =
      "assets/ui/Intro Animation/Arena Final Scene/arena_opening_mini_arena_106x102.png";
  // The capitals come from the file name and must stay in the string: a case-sensitive file
  // system, as is usual on Linux, would not find the file under a lower-case path.
  static inline const std::string Arena_Cliff_Opening__png =
      "assets/ui/Intro Animation/Arena Final Scene/Arena_Cliff_Opening.png";
  // ArenaSequence loops frames 0, 1, 2, 1, going back through the middle frame, so a replacement
  // sheet needs at least three frames that read well in both directions.
  static inline const std::string arena_opening_kick_glurb_73x77__png =
      "assets/ui/Intro Animation/Arena Final Scene/arena_opening_kick_glurb_73x77.png";
  // Sits at y -51 and sinks to -40, so its top 40 rows stay above the screen until the final slide
  // brings them into view.
  static inline const std::string arena_opening_bg__png =
      "assets/ui/Intro Animation/Arena Final Scene/arena_opening_bg.png";
  // The hop plays frames 0, 1, 2, 1, 0 and does not loop, so the glurb ends in the pose it started
  // from.
  static inline const std::string arena_opening_uppercut_glurb_82x60__png =
      "assets/ui/Intro Animation/Arena Final Scene/arena_opening_uppercut_glurb_82x60.png";
  // Lies directly in the intro folder, without a subfolder of its own scene, as do the comic page
  // and the beam shot.
  static inline const std::string imp_and_angel_opening_sequence_320x180__png =
      "assets/ui/Intro Animation/imp_and_angel_opening_sequence_320x180.png";
  // BombSequence places it at x 45, which centres the frame on a 320-pixel screen: (320 - 230) / 2
  // = 45. A sheet with another frame width needs a new x.
  static inline const std::string bomb_opening_large_230x177__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_large_230x177.png";
  // The background numbers follow the order of the shots: 1 goes with the small bomb, 2 with the
  // medium and 3 with the large one. The order of declaration here does not.
  static inline const std::string bomb_opening_bg_3__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_bg_3.png";
  static inline const std::string bomb_opening_bg_2__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_bg_2.png";
  // Its frames have the size of the screen and are drawn last, so they have to be opaque wherever
  // the large bomb should disappear.
  static inline const std::string bomb_opening_explosion_320x180__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_explosion_320x180.png";
  static inline const std::string bomb_opening_bg_1__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_bg_1.png";
  // Centred like the large bomb: (320 - 179) / 2 = 70.5, placed at x 70. BombSequence uses frames
  // 0 and 1 and switches them by index, without an animation.
  static inline const std::string bomb_opening_medium_179x160__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_medium_179x160.png";
  // Centred as well: (320 - 103) / 2 = 108.5, placed at x 109. It too is switched from frame 0 to
  // frame 1 by index.
  static inline const std::string bomb_opening_small_103x102__png =
      "assets/ui/Intro Animation/Bomb Sequence/bomb_opening_small_103x102.png";
  static inline const std::string teleport_opening_bg__png =
      "assets/ui/Intro Animation/Teleport Sequence/teleport_opening_bg.png";
  static inline const std::string teleport_opening_main_320x180__png =
      "assets/ui/Intro Animation/Teleport Sequence/teleport_opening_main_320x180.png";
  static inline const std::string knight_opening_small_back__png =
      "assets/ui/Intro Animation/King and Knight Sequence/knight_opening_small_back.png";
  static inline const std::string king_opening_blob_right__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_opening_blob_right.png";
  // Easily confused with king_opening_slam_168x173__png below. They are two files, and only the
  // other one carries a frame size, so swapping the constants would compile and load the wrong
  // picture.
  static inline const std::string king_slam_opening__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_slam_opening.png";
  static inline const std::string king_opening_small_back__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_opening_small_back.png";
  static inline const std::string knight_opening_big_223x153__png =
      "assets/ui/Intro Animation/King and Knight Sequence/knight_opening_big_223x153.png";
  static inline const std::string king_opening_slam_168x173__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_opening_slam_168x173.png";
  // Carries a frame size although its name marks it as a background, unlike the backgrounds of the
  // bomb, arena and jump scenes, which are loaded whole.
  static inline const std::string king_and_knight_bg_320x180__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_and_knight_bg_320x180.png";
  static inline const std::string king_opening_blob_left__png =
      "assets/ui/Intro Animation/King and Knight Sequence/king_opening_blob_left.png";
  static inline const std::string presented_by_zandrel__png =
      "assets/ui/Intro Animation/presented_by_zandrel.png";
  // Frame 0 is the page as it fades in, and the panels follow from frame 1, so a new sheet must
  // keep the opening page first.
  static inline const std::string opening_comic_book_split_320x180_9_frames__png =
      "assets/ui/Intro Animation/opening_comic_book_split_320x180_9_frames.png";
  static inline const std::string sun_fade_in__png = "assets/ui/Intro Animation/sun_fade_in.png";
  static inline const std::string rainbow_jungle_opening_small_43x31__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/rainbow_jungle_opening_small_43x31.png";
  static inline const std::string rainbow_jungle_opening_bg__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/rainbow_jungle_opening_bg.png";
  static inline const std::string rainbow_jungle_opening_plants_layer__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/rainbow_jungle_opening_plants_layer.png";
  // One frame is larger than the 320x180 screen in both directions, so at its natural size only a
  // part of it can be seen at a time.
  static inline const std::string giant_beetle_opening_542x516__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/giant_beetle_opening_542x516.png";
  static inline const std::string mushroom_glurb_opening_104x96__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/mushroom_glurb_opening_104x96.png";
  static inline const std::string rainbow_jungle_opening_tiny_sun__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/rainbow_jungle_opening_tiny_sun.png";
  static inline const std::string rainbow_jungle_opening_fireflies_10x10__png =
      "assets/ui/Intro Animation/Rainbow Jungle Sequence/rainbow_jungle_opening_fireflies_10x10.png";
  // A full-screen sheet: BeamBopSequence puts it at (0, 0) and adds nothing behind it, so its
  // frames have to supply the whole picture.
  static inline const std::string opening_bebop_beam_320x180__png =
      "assets/ui/Intro Animation/opening_bebop_beam_320x180.png";
  // ElementalSequence plays frames 0 and 1 once and keeps the sprite hidden until the glurbs have
  // arrived.
  static inline const std::string elemental_opening_zz_46x42__png =
      "assets/ui/Intro Animation/Elemental Glurb Sequence/elemental_opening_zz_46x42.png";
  // The wave, stone and flame glurbs are single pictures; their motion comes from
  // ElementalSequence setting x. The wave starts at -120 and rests at 99, so a wider picture would
  // peep in at the left edge before the slide.
  static inline const std::string wave_glurb_opening__png =
      "assets/ui/Intro Animation/Elemental Glurb Sequence/wave_glurb_opening.png";
  // Starts at x -123, so its width is bound to its starting place in the same way as that of the
  // wave.
  static inline const std::string stone_glurb_opening__png =
      "assets/ui/Intro Animation/Elemental Glurb Sequence/stone_glurb_opening.png";
  static inline const std::string elemental_glurb_opening_bg__png =
      "assets/ui/Intro Animation/Elemental Glurb Sequence/elemental_glurb_opening_bg.png";
  // The only one of the three to come from the right: it starts at the screen width, so it is out
  // of view whatever its own width is.
  static inline const std::string flame_glurb_opening__png =
      "assets/ui/Intro Animation/Elemental Glurb Sequence/flame_glurb_opening.png";
  static inline const std::string zandrel_pixel_logo_250x55__png =
      "assets/ui/Intro Animation/zandrel_pixel_logo_250x55.png";
  static inline const std::string big_rivid_sprite__png =
      "assets/ui/Intro Animation/First Sun Sequence/big_rivid_sprite.png";
  static inline const std::string stars_background__png =
      "assets/ui/Intro Animation/First Sun Sequence/stars_background.png";
  static inline const std::string big_sun__png = "assets/ui/Intro Animation/First Sun Sequence/big_sun.png";
  static inline const std::string opening_sun_83x83__png =
      "assets/ui/Intro Animation/First Sun Sequence/opening_sun_83x83.png";
  // The cloud names do not mention their scene; only the folder in the path ties them to it.
  // Another scene with clouds would need different file names to keep the constants apart.
  static inline const std::string cloud_1__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/cloud_1.png";
  static inline const std::string wing_and_wave_bg__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/wing_and_wave_bg.png";
  static inline const std::string cloud_2__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/cloud_2.png";
  static inline const std::string surfing_glurb_opening_134x115__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/surfing_glurb_opening_134x115.png";
  static inline const std::string cloud_3__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/cloud_3.png";
  // The small and the big wing glurb are separate sheets with different frame sizes, 83x71 and
  // 111x93, so exchanging the constants also means exchanging the sizes passed to sheet().
  static inline const std::string opening_wing_glurb_small_83x71__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/opening_wing_glurb_small_83x71.png";
  static inline const std::string opening_wing_glurb_big_111x93__png =
      "assets/ui/Intro Animation/Wing and Wave Sequence/opening_wing_glurb_big_111x93.png";
  static inline const std::string vov_zandrel_portrait__png =
      "assets/ui/Intro Animation/Vov Sequence/vov_zandrel_portrait.png";
  static inline const std::string vov_blank__png = "assets/ui/Intro Animation/Vov Sequence/vov_blank.png";
  static inline const std::string vov_planet_rivid__png =
      "assets/ui/Intro Animation/Vov Sequence/vov_planet_rivid.png";
  static inline const std::string vov_glurb_diagram__png =
      "assets/ui/Intro Animation/Vov Sequence/vov_glurb_diagram.png";
  // Differs from vov_zandrel_portrait__png above only by the missing suffix; both are files in the
  // same folder, so check which one a scene means.
  static inline const std::string vov_zandrel__png = "assets/ui/Intro Animation/Vov Sequence/vov_zandrel.png";
  static inline const std::string vov_rivid__png = "assets/ui/Intro Animation/Vov Sequence/vov_rivid.png";
  static inline const std::string vov_glurbs__png = "assets/ui/Intro Animation/Vov Sequence/vov_glurbs.png";
  static inline const std::string vov_vpx__png = "assets/ui/Intro Animation/Vov Sequence/vov_vpx.png";
  static inline const std::string opening_rainbow_bg__png =
      "assets/ui/Intro Animation/Rainbow Glurb Sequence/opening_rainbow_bg.png";
  static inline const std::string rainbow_glurb_opening_177x127__png =
      "assets/ui/Intro Animation/Rainbow Glurb Sequence/rainbow_glurb_opening_177x127.png";
  // JumpSequence puts this behind its three jumpers. It stays still, and the jumpers alone carry
  // the motion.
  static inline const std::string glurb_jump_opening_bg__png =
      "assets/ui/Intro Animation/Glurb Jump Sequence/glurb_jump_opening_bg.png";
  // Shares its folder with the jump background, but JumpSequence does not load it: its jumpers
  // come from the three sheets below.
  static inline const std::string glurbs_jumping_opening_2_320x180_50_sprites__png =
      "assets/ui/Intro Animation/Glurb Jump Sequence/glurbs_jumping_opening_2_320x180_50_sprites.png";
  // The three sheets in "3 Jump" follow one convention that JumpSequence relies on: frame 1 is the
  // rising pose and frame 0 the falling one. A replacement with the two swapped would show the
  // wrong pose on both halves of the jump.
  static inline const std::string lightning_opening_jump_76x79__png =
      "assets/ui/Intro Animation/Glurb Jump Sequence/3 Jump/lightning_opening_jump_76x79.png";
  static inline const std::string puddle_opening_jump_92x98__png =
      "assets/ui/Intro Animation/Glurb Jump Sequence/3 Jump/puddle_opening_jump_92x98.png";
  static inline const std::string bunny_opening_jump_80x92__png =
      "assets/ui/Intro Animation/Glurb Jump Sequence/3 Jump/bunny_opening_jump_80x92.png";
  static inline const std::string Opening_Bebop_Text_320x180_123__png =
      "assets/ui/Intro Animation/Whip Bebop Letters/Opening_Bebop_Text_320x180_123.png";
  // Shares a folder with the text sheet above, so moving that folder means changing both paths.
  static inline const std::string yee_haw_132x107__png =
      "assets/ui/Intro Animation/Whip Bebop Letters/yee_haw_132x107.png";

  // Every constant above, in declaration order.
  static const std::vector<std::string>& all() {
    // Built on the first call and kept until the program ends; since C++11 the language makes this
    // first construction happen once even when threads race for it. The vector holds copies of the
    // strings. The compiler does not notice a constant left out here: its picture would load as
    // usual but be missing for whoever walks the list.
    static const std::vector<std::string> paths = {
        thief_opening_main_sprite_320x180_72_frames__png,
        thief_opening_background__png,
        wiz_opening_bg__png,
        wiz_opening_big_sand__png,
        wiz_opening_main_320x180_55_frames__png,
        arena_opening_dust__png,
        arena_opening_mini_arena_106x102__png,
        Arena_Cliff_Opening__png,
        arena_opening_kick_glurb_73x77__png,
        arena_opening_bg__png,
        arena_opening_uppercut_glurb_82x60__png,
        imp_and_angel_opening_sequence_320x180__png,
        bomb_opening_large_230x177__png,
        bomb_opening_bg_3__png,
        bomb_opening_bg_2__png,
        bomb_opening_explosion_320x180__png,
        bomb_opening_bg_1__png,
        bomb_opening_medium_179x160__png,
        bomb_opening_small_103x102__png,
        teleport_opening_bg__png,
        teleport_opening_main_320x180__png,
        knight_opening_small_back__png,
        king_opening_blob_right__png,
        king_slam_opening__png,
        king_opening_small_back__png,
        knight_opening_big_223x153__png,
        king_opening_slam_168x173__png,
        king_and_knight_bg_320x180__png,
        king_opening_blob_left__png,
        presented_by_zandrel__png,
        opening_comic_book_split_320x180_9_frames__png,
        sun_fade_in__png,
        rainbow_jungle_opening_small_43x31__png,
        rainbow_jungle_opening_bg__png,
        rainbow_jungle_opening_plants_layer__png,
        giant_beetle_opening_542x516__png,
        mushroom_glurb_opening_104x96__png,
        rainbow_jungle_opening_tiny_sun__png,
        rainbow_jungle_opening_fireflies_10x10__png,
        opening_bebop_beam_320x180__png,
        elemental_opening_zz_46x42__png,
        wave_glurb_opening__png,
        stone_glurb_opening__png,
        elemental_glurb_opening_bg__png,
        flame_glurb_opening__png,
        zandrel_pixel_logo_250x55__png,
        big_rivid_sprite__png,
        stars_background__png,
        big_sun__png,
        opening_sun_83x83__png,
        cloud_1__png,
        wing_and_wave_bg__png,
        cloud_2__png,
        surfing_glurb_opening_134x115__png,
        cloud_3__png,
        opening_wing_glurb_small_83x71__png,
        opening_wing_glurb_big_111x93__png,
        vov_zandrel_portrait__png,
        vov_blank__png,
        vov_planet_rivid__png,
        vov_glurb_diagram__png,
        vov_zandrel__png,
        vov_rivid__png,
        vov_glurbs__png,
        vov_vpx__png,
        opening_rainbow_bg__png,
        rainbow_glurb_opening_177x127__png,
        glurb_jump_opening_bg__png,
        glurbs_jumping_opening_2_320x180_50_sprites__png,
        lightning_opening_jump_76x79__png,
        puddle_opening_jump_92x98__png,
        bunny_opening_jump_80x92__png,
        Opening_Bebop_Text_320x180_123__png,
        yee_haw_132x107__png,
    };
    // Returned by const reference, so repeated calls copy nothing and callers cannot alter the
    // shared list.
    return paths;
  }
};
