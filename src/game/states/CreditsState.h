#pragma once
// CreditsState: the credits screen. It plays the music of the "Country Glurb Station" stage, lets
// seven blocks of credit lines scroll up the screen at 20 pixels a second, and between them opens
// eleven vignettes: windows onto a live, silent match on one of the shipped stages with two or three
// glurbs that receive no input, seen through a second camera that opens from its centre line,
// holds while the view pans, and closes again. The last vignette (on the first stage of the list)
// stays open while the music fades out; then the window fades to black and, half a second later,
// the screen hands over to the title. A jump, attack or start press on any input ends it at once.
//
// Cameras: the blocks draw only into the main camera (`_creditsCamera`); the vignette camera is the
// only default camera while the screen runs, so the vignettes' matches (which give their objects no
// camera list) draw only into it. The chain of vignettes and blocks runs on the completion
// callbacks of the vignettes' closing tweens, of one camera fade and of one timer: the screen has no
// clock of its own. While it runs, the effects sound group is silent (the vignettes are silent
// matches: only the credits music plays); leaving puts the player's volumes back.
//
// Credit lines are coded strings: "-" a blank line, "c|text" a credit line shown as it stands in the
// Latin bitmap font, "h|key" a section header (a translation key, shown in the language's large
// font with an underline), and "l", "m", "o" three fixed names. Anything else (an empty string
// included) raises pm::Error "invalid credit line".
//
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/PmTimer.h"

class GameState;

class CreditsState : public PmState {
  PM_CLASS(CreditsState)
 public:
  // The vertical step from one credit line to the next, and the width of every line's text field.
  static constexpr int32_t CREDIT_LINE_HEIGHT = 14;
  static constexpr int32_t CREDIT_LINE_WIDTH = 160;
  // How far a header's letters keep from the screen's edge.
  static constexpr double HEADER_MARGIN = 2;
  // The least room between a header and the credit line above it (a header of two lines grows up
  // towards it).
  static constexpr double HEADER_GAP = 4;
  // Blocks scroll up at this speed (pixels a second).
  static constexpr double BLOCK_SPEED = 20;
  // The English name of the stage whose music the credits play.
  static constexpr const char* CREDITS_STAGE = "Country Glurb Station";

  static const std::vector<std::string> CREDITS_BLOCK_1;
  static const std::vector<std::string> CREDITS_BLOCK_2;
  static const std::vector<std::string> CREDITS_BLOCK_3;
  static const std::vector<std::string> CREDITS_BLOCK_4;
  static const std::vector<std::string> CREDITS_BLOCK_5;
  static const std::vector<std::string> CREDITS_BLOCK_6;
  static const std::vector<std::string> CREDITS_BLOCK_7;
  // The texts of the line codes "l", "m" and "o".
  static const char* const NAME_L;
  static const char* const NAME_M;
  static const char* const NAME_O;

  struct Point {
    double x = 0;
    double y = 0;
  };
  struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
  };
  // One vignette. worldPos: the stage point at the top-left corner of the fully open window
  // before the pan; duration: seconds fully open; horizontal: the window opens along x (else y);
  // velocity: the pan in stage pixels a second (none: the view stands still); screenPos: the open
  // window on the 320×180 screen; chars: roster index, stage x and stage y of each glurb; level:
  // index into the stage list (0 also fades the music out instead of closing the window).
  struct Vignette {
    Point worldPos;
    double duration = 0;
    bool horizontal = true;
    std::optional<Point> velocity;
    Rect screenPos;
    std::vector<std::array<int32_t, 3>> chars;
    int32_t level = 0;
  };
  static const std::array<Vignette, 11> VIGNETTES;

  // The layout cursor of a block being built: the top of the next line, relative to the block, and
  // the first row below the credit line drawn last (a header that grows upward stops there).
  struct Cursor {
    double y = 0;
    double clear = -1e9;
    // The width a header may take, centred in its field: the part of the field that lies on the
    // screen, 2 pixels clear of its edge (a block in the left half begins 10 pixels off it).
    double room = CREDIT_LINE_WIDTH;
    // Towards the screen's middle: +1 for a block in the left half, -1 in the right one.
    double inward = 1;
  };

  pm::Ref<PmCamera> _creditsCamera;
  pm::Ref<PmCamera> _vignetteCamera;
  pm::Ref<PmSound> _creditsSong;

  // maxSize: the state's maximum member count (0: none).
  void construct(int32_t maxSize = 0);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  // Ends the screen: the manager's own inputs become active again, the music stops, and the title
  // is requested. Acts once; later calls do nothing.
  void onBack();

  pm::Ref<PmTypedSpriteGroup> buildCreditsBlock(double x, double y, const std::vector<std::string>& lines);
  pm::Ref<PmBitmapText> makeCreditLine(const std::string& text, Cursor& cursor);
  pm::Ref<PmTypedSpriteGroup> makeHeaderLine(const std::string& key, Cursor& cursor);
  // A Latin header over its gapped underline; wider than a line, it is set on two lines once (a
  // part that is still too wide, or a header without a space, is shown as it is).
  pm::Ref<PmTypedSpriteGroup> makeHeaderLine_Latin(const std::string& text, Cursor& cursor,
                                                   bool mayWrap = true);
  pm::Ref<PmTypedSpriteGroup> makeDoubleHeaderLine_Latin(const std::string& text, Cursor& cursor);
  // Starts one vignette and returns its closing tween, whose completion callback is the vignette's
  // tear-down. A stage index past the end of the stage list opens an empty window (no match).
  pm::Ref<PmTween> makeVignette(const Vignette& vignette);

  // The running vignette's match (null between vignettes, and for a window without a stage).
  pm::Ref<GameState> vignetteMatch;
  // The index (0-10) of the vignette running or last run; -1 before the first.
  int32_t vignetteIndex = -1;
  // Set once the finale has begun (the last vignette's music fade done).
  bool finaleStarted = false;
  // Set once onBack has acted or the natural end has requested the title.
  bool ended = false;

  // The Chinese header cut: the text before the character that precedes the first "©" (whole
  // code points; nothing when that would reach before the start).
  static std::string cutBeforeCopyright(const std::string& text);

 private:
  void runStep(int32_t index);
  void finale();
  // The tear-down of a vignette on the stage of that index.
  void endVignette(int32_t level);
  pm::Ref<PmTimer> _finaleTimer;
};
