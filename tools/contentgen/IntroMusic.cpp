// The intro's sounds: the music scored to the intro's scenes, and the studio logo's chime.
//
// `intro-music` writes the intro track. The music starts at 1 s on the intro clock (when the sun
// wakes) and is written on that clock: every scene's part starts on the scene's cut, so the music
// changes where the picture does, and its big moments (the sun's flight, the king's slam, the
// whip's cracks, the sand storm, the beam, the bomb, the slide to the title) land on their frames.
// One theme runs through it: a music box under the stars, brass for the king, a twangy whip, the
// parade's march, a soaring line over the clouds and the whole band at the arena, ending on a held
// chord as the picture slides away to the title (41-42 s).
//
// `intro-chime` writes the logo sound: a shimmer rising with the glint across the studio's letters
// (frames 1-9 of its shine at 8 frames a second) and a bright ting with the sparkle (frames 9-12).
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/Synth.h"
#include "Generator.h"

namespace content {

namespace {

using namespace synth;

constexpr double kMusicStart = 1.0;  // the intro clock's second at which the track starts

// The layers of the band; each is filtered on its own before the mix.
enum Layer { Pad, Bell, Brass, Lead, Bass, Pluck, Kick, Snare, Hat, Fx, Boom, kLayers };

struct Score {
  std::vector<float> layer[kLayers];
  double origin = kMusicStart;

  void put(Layer l, double t, const Effect& e) {
    if (t < origin) return;
    mixInto(layer[l], render(e), size_t(std::lround((t - origin) * kRate)));
  }
};

Effect shape(Wave w, double vol, double attack, double decay, double level, double release, double duty = 0.5) {
  return voice(w, vol, attack, decay, level, release, duty);
}

// A note of `v` at `name`, lasting `dur` seconds before its release.
Effect at(Effect v, const std::string& name, double dur) {
  v.freq = noteFrequency(name);
  v.sustain = std::max(0.0, dur - v.attack - v.decay);
  return v;
}

// Voices.
Effect padV(double vol = 0.22) {
  return shape(Wave::Triangle, vol, 0.25, 0.3, 0.8, 0.5);
}
Effect bellV(double vol = 0.22) {
  Effect e = shape(Wave::Sine, vol, 0.002, 0.25, 0.0, 0.2);
  e.sustain = 0;
  return e;
}
Effect brassV(double vol = 0.24) {
  return shape(Wave::Square, vol, 0.02, 0.08, 0.7, 0.08, 0.25);
}
Effect leadV(double vol = 0.2) {
  Effect e = shape(Wave::Square, vol, 0.01, 0.06, 0.6, 0.1, 0.5);
  e.vibratoHz = 5.5, e.vibratoSemitones = 0.12;
  return e;
}
Effect bassV(double vol = 0.55) {
  return shape(Wave::Triangle, vol, 0.004, 0.08, 0.6, 0.05);
}
Effect pluckV(double vol = 0.3) {
  Effect e = shape(Wave::Square, vol, 0.002, 0.09, 0.0, 0.03, 0.125);
  e.sustain = 0;
  return e;
}

// Plays a pattern of blank-separated cells from `t0`, `step` seconds a cell: a note name starts a
// note, "-" holds it, "." rests. Notes are cut short at `end`, and none starts there or later.
void seq(Score& s, Layer l, double t0, double step, const std::string& pattern, const Effect& v, double end) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : pattern + " ") {
    if (c != ' ') cell += c;
    else if (!cell.empty()) cells.push_back(cell), cell.clear();
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == "-" || cells[i] == ".") continue;
    size_t n = 1;
    while (i + n < cells.size() && cells[i + n] == "-") ++n;
    double t = t0 + i * step;
    if (t >= end - 0.01) break;
    double dur = std::min(n * step * 0.92, end - t - v.release);
    if (dur <= 0.01) continue;
    s.put(l, t, at(v, cells[i], dur));
  }
}

// A chord: several notes at once.
void chord(Score& s, Layer l, double t, double dur, std::initializer_list<const char*> notes, const Effect& v) {
  for (const char* n : notes) s.put(l, t, at(v, n, dur));
}

// Percussion.
void kick(Score& s, double t, double vol = 0.9) {
  Effect e = shape(Wave::Sine, vol, 0.001, 0.16, 0.0, 0.02);
  e.sustain = 0, e.freq = 150, e.freqEnd = 42;
  s.put(Kick, t, e);
}
void snare(Score& s, double t, double vol = 0.45) {
  Effect e = shape(Wave::Noise, vol, 0.001, 0.12, 0.0, 0.02);
  e.sustain = 0, e.freq = 6000;
  s.put(Snare, t, e);
}
void hat(Score& s, double t, double vol = 0.14) {
  Effect e = shape(Wave::Noise, vol, 0.001, 0.03, 0.0, 0.01);
  e.sustain = 0, e.freq = 12000;
  s.put(Hat, t, e);
}
// A beat of `beats` beats from t0 (kick on 1 and 3, snare on 2 and 4, hats on the eighths), cut
// at `end`.
void beat(Score& s, double t0, double beatLen, double end, bool snares = true, bool hats = true) {
  for (int b = 0;; ++b) {
    double t = t0 + b * beatLen;
    if (t >= end - 0.02) break;
    if (b % 2 == 0) kick(s, t);
    else if (snares) snare(s, t);
    if (hats && t + beatLen / 2 < end) hat(s, t + beatLen / 2);
  }
}
// A swept effect: `w` from f0 to f1 over `len` seconds, swelling in over `attack`.
void sweep(Score& s, Layer l, double t, Wave w, double f0, double f1, double len, double vol, double attack = 0.01) {
  Effect e = shape(w, vol, attack, 0.01, 1.0, 0.05);
  e.freq = f0, e.freqEnd = f1;
  e.sustain = std::max(0.0, len - attack - 0.06);
  s.put(l, t, e);
}
// A crash or a blast: noise decaying over `len`.
void crash(Score& s, Layer l, double t, double len, double vol, double rate = 9000) {
  Effect e = shape(Wave::Noise, vol, 0.002, len * 0.3, 0.35, len * 0.6);
  e.sustain = len * 0.1, e.freq = rate;
  s.put(l, t, e);
}
void boom(Score& s, double t, double len, double vol) {
  Effect e = shape(Wave::Sine, vol, 0.003, len * 0.5, 0.3, len * 0.4);
  e.sustain = len * 0.1, e.freq = 110, e.freqEnd = 30;
  s.put(Boom, t, e);
}

// The theme in eighths: two bars.
const char* kTheme = "E5 G5 C6 - B5 G5 A5 - G5 E5 F5 A5 G5 - - -";

// ---- The scenes, on the intro clock ----

void sunPart(Score& s) {
  // 1.0: the sun wakes to a music box over a soft pad under the stars.
  chord(s, Pad, 1.0, 1.3, {"A3", "C4", "E4"}, padV(0.2));
  chord(s, Pad, 2.35, 1.3, {"F3", "A3", "C4"}, padV(0.2));
  chord(s, Pad, 3.72, 1.3, {"G3", "C4", "E4"}, padV(0.24));
  s.put(Bass, 1.0, at(shape(Wave::Sine, 0.4, 0.2, 0.3, 0.8, 0.4), "A1", 1.3));
  s.put(Bass, 2.35, at(shape(Wave::Sine, 0.4, 0.2, 0.3, 0.8, 0.4), "F1", 1.3));
  s.put(Bass, 3.72, at(shape(Wave::Sine, 0.45, 0.2, 0.3, 0.8, 0.4), "C2", 1.3));
  // The arise: a rising arpeggio as the sun grows (0.6 s).
  seq(s, Bell, 1.0, 0.06, "A4 C5 E5 A5 C6 E6 A6 C7 E7 A7", bellV(0.16), 1.7);
  // 1.42: it sets off along its path: a glide, then the theme on the music box as the stars slide.
  sweep(s, Fx, 1.42, Wave::Sine, 300, 1400, 0.45, 0.12, 0.1);
  seq(s, Bell, 2.35, 0.17, kTheme, bellV(0.24), 5.0);
  // 3.72: the zoom into Rivid: a swell that breaks into the white flash at 5.07.
  sweep(s, Fx, 3.72, Wave::Noise, 800, 9000, 1.35, 0.22, 1.2);
  sweep(s, Fx, 3.72, Wave::Triangle, 196, 784, 1.35, 0.16, 1.0);
  crash(s, Fx, 5.07, 0.6, 0.35, 12000);
  chord(s, Bell, 5.07, 0.1, {"C6", "E6", "G6"}, bellV(0.18));
}

void junglePart(Score& s) {
  const double t0 = 5.23, end = 6.58, b = 60.0 / 132;
  // A marimba in the trees, a shaker, a soft kick.
  seq(s, Pluck, t0, b / 2, "C5 E5 G5 E5 A5 G5 E5 D5 C5 E5 G5 A5", at(shape(Wave::Triangle, 0.3, 0.002, 0.12, 0, 0.04), "C5", 0), end);
  seq(s, Bass, t0, b, "C2 G2 A2 E2 F2 G2", bassV(0.5), end);
  for (double t = t0; t < end - 0.02; t += b / 2) hat(s, t, 0.1);
  for (double t = t0; t < end - 0.02; t += b) kick(s, t, 0.5);
  // 5.47: the mushroom turns (a curious two-note "boop").
  seq(s, Bell, 5.47, 0.1, "G5 D6", bellV(0.2), end);
  // 5.6: the giant beetle: a buzz rising as it flies up, cut with the black at 6.58.
  Effect buzz = shape(Wave::Saw, 0.18, 0.3, 0.1, 1.0, 0.02);
  buzz.freq = 55, buzz.freqEnd = 150, buzz.vibratoHz = 24, buzz.vibratoSemitones = 0.6;
  buzz.sustain = end - 5.6 - 0.42;
  s.put(Fx, 5.6, buzz);
}

void comicPart(Score& s) {
  const double t0 = 6.7, end = 8.3;
  // A walking bass as the page shows, then a pluck for each panel popping in (7.2 s, 8 a second).
  seq(s, Bass, t0, 0.2, "C2 E2 G2 A2 C3 A2 G2 E2", bassV(0.45), end);
  seq(s, Pluck, 7.2, 0.125, "C5 D5 E5 G5 A5 C6 D6 E6", pluckV(0.3), end);
  for (int i = 0; i < 8; ++i) hat(s, 7.2 + i * 0.125, 0.12);
  // 8.3: the fade to white: a rising whoosh.
  sweep(s, Fx, 8.15, Wave::Noise, 1500, 10000, 0.35, 0.16, 0.3);
}

void kingPart(Score& s) {
  // 8.5: the king falls (a whistle down) and slams at 8.83.
  sweep(s, Fx, 8.5, Wave::Square, 1600, 300, 0.33, 0.08);
  boom(s, 8.83, 0.8, 0.9);
  crash(s, Fx, 8.83, 0.8, 0.4, 7000);
  chord(s, Brass, 8.83, 0.3, {"C3", "G3", "C4"}, brassV(0.22));
  // The king's fanfare, brass over timpani (eighth 0.2 s).
  seq(s, Brass, 9.03, 0.1, "G4 G4 C5 - E5 - G5 - - - E5 - G5 - - - - - - -", brassV(0.24), 10.7);
  seq(s, Brass, 9.03, 0.1, "E4 E4 G4 - C5 - E5 - - - C5 - E5 - - - - - - -", brassV(0.16), 10.7);
  for (double t : {9.03, 9.43, 9.83, 10.23}) s.put(Bass, t, at(shape(Wave::Sine, 0.5, 0.003, 0.2, 0, 0.1, 0.5), t < 10 ? "C2" : "G1", 0.2));
  for (double t = 9.03; t < 10.7; t += 0.4) snare(s, t + 0.2, 0.25);
  // 10.22: the hall turns blue; 10.72: the knight slides in with a heroic answer; 11.0: the bow.
  chord(s, Pad, 10.22, 1.9, {"D4", "F#4", "A4"}, padV(0.16));
  seq(s, Lead, 10.72, 0.07, "A4 D5 F#5 A5 - - - -", leadV(0.2), 12.2);
  seq(s, Bell, 11.0, 0.09, "D6 A5 F#5 D5 A4 D5 F#5 A5 D6 - - F#6", bellV(0.2), 12.2);
  s.put(Bass, 11.0, at(bassV(0.45), "D2", 0.6));
  s.put(Bass, 11.6, at(bassV(0.45), "A1", 0.5));
}

void elementPart(Score& s) {
  // 12.22: three elements slide in: a wave's swish, a flame's roar, a stone's rumble; each lands
  // with a stab (12.74, 12.76, 12.87); 13.0: the stone dozes off.
  sweep(s, Fx, 12.22, Wave::Sine, 400, 900, 0.5, 0.14, 0.05);
  sweep(s, Fx, 12.25, Wave::Noise, 3000, 1200, 0.5, 0.14, 0.05);
  chord(s, Brass, 12.74, 0.12, {"E4", "B4"}, brassV(0.18));
  chord(s, Brass, 12.76, 0.12, {"G4", "E5"}, brassV(0.16));
  boom(s, 12.87, 0.3, 0.5);
  chord(s, Pad, 12.22, 1.0, {"E3", "B3", "E4"}, padV(0.14));
  s.put(Bass, 12.87, at(bassV(0.5), "E2", 0.35));
  seq(s, Bell, 13.0, 0.15, "G5 E5", bellV(0.18), 13.33);
}

void jumpPart(Score& s) {
  const double t0 = 13.33, end = 14.45, b = 60.0 / 128;
  beat(s, t0, b, end);
  seq(s, Bass, t0, b / 2, "C2 C3 C2 C3 G1 G2 G1 G2", bassV(0.5), end);
  // The three leaps: a boing each, as bunny, lightning and puddle come up.
  for (double t : {13.55, 13.75, 13.95}) sweep(s, Fx, t, Wave::Square, 260, 900, 0.18, 0.08);
  seq(s, Pluck, t0, b / 2, "C5 E5 G5 C6 B4 D5 G5 B5", pluckV(0.22), end);
}

void teleportPart(Score& s) {
  const double t0 = 14.45, end = 15.73;
  // A beam down, then the glurb assembles in a sparkle of sixteenths.
  sweep(s, Fx, t0, Wave::Sine, 2400, 500, 0.3, 0.14);
  Effect arp = bellV(0.16);
  seq(s, Bell, t0 + 0.25, 0.0625, "A5 C6 E6 A6 E6 C6 A5 C6 E6 A6 C7 A6 E6 C6 A5 E5 F5 A5 C6 F6", arp, end);
  chord(s, Pad, t0, 1.2, {"A3", "C4", "E4"}, padV(0.16));
  seq(s, Bass, t0, 0.32, "A1 - A2 - F1 - F2 -", bassV(0.45), end);
  for (double t = t0; t < end - 0.05; t += 0.16) hat(s, t, 0.09);
  crash(s, Fx, 15.0, 0.3, 0.12, 14000);
}

void angelPart(Score& s) {
  const double t0 = 15.73, end = 17.57;
  // The sky tears in two: heaven's choir against the imp's growl.
  sweep(s, Fx, t0, Wave::Noise, 9000, 600, 0.35, 0.2);
  chord(s, Pad, t0 + 0.3, 0.7, {"F4", "A4", "C5", "F5"}, padV(0.16));
  Effect growl = shape(Wave::Saw, 0.14, 0.05, 0.1, 0.8, 0.1);
  growl.vibratoHz = 7, growl.vibratoSemitones = 0.3;
  s.put(Lead, 16.5, at(growl, "D3", 0.5));
  s.put(Lead, 16.5, at(growl, "Ab3", 0.5));
  chord(s, Pad, 17.0, 0.5, {"D4", "F4", "Ab4", "B4"}, padV(0.14));
  seq(s, Bass, t0, 0.23, "F1 - F2 - F1 - F2 - D1 - D2 - D1 - D2 -", bassV(0.45), end);
  beat(s, t0, 0.46, end, true, false);
  seq(s, Bell, 17.05, 0.08, "B5 D6 F6 Ab6 B6", bellV(0.14), end);
}

void yeehawPart(Score& s) {
  const double t0 = 17.57, end = 20.73, b = 60.0 / 144;
  // A gallop: boom-chicka bass and snare, a twangy lead, the whip's cracks on its frames.
  for (int i = 0;; ++i) {
    double t = t0 + i * b;
    if (t >= end - 0.05) break;
    static const char* roots[4] = {"A1", "E2", "A1", "E2"};
    s.put(Bass, t, at(bassV(0.5), (i / 4) % 2 ? (i % 2 ? "B1" : "E2") : roots[i % 4], b * 0.4));
    hat(s, t + b / 2, 0.12);
    if (i % 2) snare(s, t, 0.22);
    else kick(s, t, 0.6);
  }
  Effect twang = shape(Wave::Square, 0.2, 0.004, 0.12, 0.5, 0.08, 0.125);
  twang.vibratoHz = 6, twang.vibratoSemitones = 0.25;
  seq(s, Lead, t0, b / 2,
      "A4 - C5 E5 A5 - G5 E5 D5 - E5 - C5 - A4 - "
      "A4 - C5 E5 A5 - C6 B5 A5 - G5 E5 D5 - E5 - "
      "E5 - G5 B5 E6 - D6 B5 A5 - - - . . . .",
      twang, end);
  for (double t : {17.82, 18.65, 19.49, 20.32}) {
    Effect crack = shape(Wave::Noise, 0.5, 0.001, 0.05, 0.0, 0.03);
    crack.sustain = 0, crack.freq = 16000;
    s.put(Fx, t, crack);
  }
}

void wizardPart(Score& s) {
  // 20.73: the sand wizard rises from a whirl of sand; a mysterious minor pad and bells.
  sweep(s, Fx, 20.73, Wave::Noise, 700, 2500, 1.2, 0.14, 0.5);
  chord(s, Pad, 20.73, 1.3, {"A3", "C4", "E4"}, padV(0.18));
  seq(s, Bell, 20.73, 0.15, "A5 E5 C6 E5 B5 E5 A5 E5 G#5", bellV(0.16), 22.13);
  seq(s, Bass, 20.73, 0.35, "A1 - - A1 E2 -", bassV(0.45), 22.13);
  // 22.13: the others: a jar pops, a block drops (about 22.7), a dance of plucks.
  chord(s, Pad, 22.13, 1.4, {"F3", "A3", "C4", "E4"}, padV(0.16));
  sweep(s, Fx, 22.3, Wave::Sine, 300, 1200, 0.12, 0.16);
  boom(s, 22.7, 0.3, 0.45);
  seq(s, Pluck, 22.13, 0.15, "A4 C5 E5 A5 G5 E5 C5 E5 F5 A5", pluckV(0.24), 23.58);
  seq(s, Bass, 22.13, 0.3, "F1 - F2 - E1 - E2", bassV(0.45), 23.58);
  // The cast (about 23.1): a rising shimmer; 23.58: the sand storm rises, 24.08: falls away, and the
  // meadow comes down at 25.0.
  seq(s, Bell, 23.06, 0.06, "E5 G#5 B5 E6 G#6 B6 E7", bellV(0.16), 23.58);
  sweep(s, Fx, 23.58, Wave::Noise, 1200, 6000, 0.5, 0.3, 0.45);
  sweep(s, Fx, 24.08, Wave::Noise, 6000, 900, 0.92, 0.26, 0.02);
  boom(s, 23.58, 0.6, 0.6);
  chord(s, Brass, 24.08, 0.85, {"E3", "G#3", "B3", "E4"}, brassV(0.14));
  chord(s, Pad, 25.0, 0.25, {"C4", "E4", "G4"}, padV(0.16));
}

void paradePart(Score& s) {
  const double t0 = 25.28, end = 26.83, b = 60.0 / 132;
  // The parade hops off to the arena: a march, and the theme comes back on the lead.
  beat(s, t0, b, end);
  seq(s, Bass, t0, b / 2, "C2 G2 C2 G2 F1 C2 G1 D2", bassV(0.5), end);
  seq(s, Lead, t0, b / 2, kTheme, leadV(0.2), end);
  for (double t = t0; t < end - 0.05; t += b) chord(s, Pluck, t + b / 2, 0.05, {"E4", "G4"}, pluckV(0.14));
}

void rainbowPart(Score& s) {
  const double t0 = 26.83, end = 27.87;
  // Up the rainbow: a glockenspiel climbing a bright chord.
  seq(s, Bell, t0, 0.08, "F5 A5 C6 E6 F6 A6 C7 E7 C7 A6 F6 E6 C6", bellV(0.18), end);
  chord(s, Pad, t0, 1.0, {"F3", "A3", "C4", "E4"}, padV(0.18));
  seq(s, Bass, t0, 0.26, "F1 - C2 - F2 - C2 -", bassV(0.45), end);
}

void beamPart(Score& s) {
  const double t0 = 27.87, end = 28.98;
  // Charge (to about 28.25), fire, and the boulder bursts (about 28.62).
  sweep(s, Fx, t0, Wave::Sine, 200, 1200, 0.38, 0.2, 0.3);
  Effect zap = shape(Wave::Saw, 0.18, 0.005, 0.1, 0.8, 0.1);
  zap.freq = 880, zap.freqEnd = 660, zap.sustain = 0.2;
  s.put(Fx, 28.25, zap);
  crash(s, Fx, 28.25, 0.35, 0.2, 10000);
  boom(s, 28.62, 0.4, 0.6);
  crash(s, Fx, 28.62, 0.3, 0.2, 5000);
  chord(s, Pad, t0, 1.05, {"A3", "C4", "E4"}, padV(0.14));
  seq(s, Bass, t0, 0.19, "A1 A1 A2 A1 A1 A2", bassV(0.4), end);
}

void bombPart(Score& s) {
  // Each shot a stab, each closer and higher (28.98, 29.18, 29.38, 29.58, 29.78); the fuse fizzes
  // and a roll builds to the blast at 30.68.
  const double shots[5] = {28.98, 29.18, 29.38, 29.58, 29.78};
  const char* roots[5] = {"C3", "C#3", "D3", "D#3", "E3"};
  for (int i = 0; i < 5; ++i) {
    chord(s, Brass, shots[i], 0.12, {roots[i]}, brassV(0.2 + i * 0.02));
    kick(s, shots[i], 0.7);
  }
  sweep(s, Fx, 28.98, Wave::Noise, 5000, 14000, 1.7, 0.1, 0.2);
  for (int i = 0; i < 18; ++i) snare(s, 29.78 + 0.9 * (1 - std::pow(0.85, i)) / (1 - std::pow(0.85, 18)), 0.15 + i * 0.012);
  sweep(s, Fx, 29.78, Wave::Square, 200, 800, 0.9, 0.08, 0.8);
  boom(s, 30.68, 1.2, 1.0);
  crash(s, Fx, 30.68, 1.0, 0.5, 4000);
}

void neonPart(Score& s) {
  // A stab on each neon flash.
  const double flashes[7] = {31.52, 31.62, 31.8, 31.9, 32.12, 32.25, 32.47};
  const char* notes[7] = {"C4", "E4", "G4", "C5", "A4", "F4", "G4"};
  for (int i = 0; i < 7; ++i) {
    Effect stab = shape(Wave::Saw, 0.3, 0.003, 0.1, 0.4, 0.06);
    double len = (i < 6 ? flashes[i + 1] : 32.63) - flashes[i] - 0.08;
    s.put(Lead, flashes[i], at(stab, notes[i], len));
    s.put(Lead, flashes[i], at(stab, i % 2 ? "C4" : "G3", len));
    kick(s, flashes[i], 0.7);
    hat(s, flashes[i], 0.2);
  }
  // Under them a pulsing bass in sixteenths.
  seq(s, Bass, 31.52, 0.0625, "C2 C3 C2 C3 C2 C3 C2 C3 A1 A2 A1 A2 A1 A2 A1 A2 G1 G2", bassV(0.4), 32.63);
}

void wingPart(Score& s) {
  const double t0 = 32.63, end = 35.53;
  // Soaring over the clouds: the theme slow and high, a broad pad; 33.83: the view tilts down to
  // the sea (a glide down); 34.68: a surf groove.
  chord(s, Pad, t0, 1.2, {"F3", "A3", "C4"}, padV(0.18));
  chord(s, Pad, 33.83, 0.85, {"G3", "B3", "D4"}, padV(0.18));
  seq(s, Lead, t0, 0.15, "E6 - G6 - C7 - - - B6 - G6 - A6 - - -", leadV(0.14), 33.83);
  sweep(s, Fx, 33.83, Wave::Sine, 1400, 300, 0.85, 0.12, 0.1);
  sweep(s, Fx, 34.2, Wave::Noise, 1200, 4000, 0.5, 0.12, 0.4);
  chord(s, Pad, 34.68, 0.85, {"C4", "E4", "G4"}, padV(0.16));
  seq(s, Bass, t0, 0.3, "F1 - C2 - F2 - C2 - G1 - D2 - G2 -", bassV(0.4), 34.68);
  seq(s, Bass, 34.68, 0.21, "C2 C2 G2 C2 E2 G2 C3 G2", bassV(0.45), end);
  beat(s, 34.68, 0.42, end, false, true);
  seq(s, Bell, 34.68, 0.105, "C6 E6 G6 E6 C6 G5 E5 G5", bellV(0.12), end);
}

void thiefPart(Score& s) {
  const double t0 = 35.53, end = 37.33;
  // Tiptoes in the night: a sneaking pizzicato line; the grab (about 36.0) rings; 36.4: the thief
  // hops and drops over the edge (a slide down).
  Effect pizz = shape(Wave::Triangle, 0.4, 0.002, 0.1, 0, 0.03);
  pizz.sustain = 0;
  seq(s, Pluck, t0, 0.15, "A3 . C4 . B3 . A#3 . A3 . E3 . A3 C4 E4 .", pizz, 36.4);
  seq(s, Bass, t0, 0.3, "A1 . E1 . A1 . E1", bassV(0.4), 36.4);
  for (double t = t0; t < 36.4; t += 0.3) hat(s, t + 0.15, 0.1);
  seq(s, Bell, 35.95, 0.08, "E6 A6", bellV(0.18), end);
  sweep(s, Fx, 36.4, Wave::Square, 900, 1200, 0.2, 0.07);
  sweep(s, Fx, 36.6, Wave::Square, 1200, 200, 0.5, 0.08);
  boom(s, 37.1, 0.25, 0.4);
}

void arenaPart(Score& s) {
  const double t0 = 37.33, b = 0.4;
  // The arena: the whole band plays the theme; the hop (38.97) gets a boing; a roll and a climbing
  // scale lead to the big chord as the picture starts to slide away (41.0), and the chord rings
  // while it slides, fading as the title lands (42.0, when the title's own music starts).
  beat(s, t0, b, 40.4);
  seq(s, Bass, t0, b / 2, "C2 - C3 - F1 - F2 - G1 - G2 - C2 - C3 - A1 - A2 - F1 - F2 - G1 - G2 -", bassV(0.55), 40.4);
  seq(s, Brass, t0, b / 2, kTheme, brassV(0.22), 40.4);
  seq(s, Brass, t0, b / 2, "C5 E5 G5 - G5 E5 F5 - E5 C5 D5 F5 E5 - - -", brassV(0.14), 40.4);
  chord(s, Pad, t0, 1.5, {"C4", "E4", "G4"}, padV(0.14));
  chord(s, Pad, 38.93, 1.4, {"A3", "C4", "F4"}, padV(0.14));
  sweep(s, Fx, 38.97, Wave::Square, 250, 1000, 0.2, 0.08);
  // The run-up: a roll under a climbing scale.
  seq(s, Brass, 40.36, 0.08, "G4 A4 B4 C5 D5 E5 F5 G5", brassV(0.2), 41.0);
  s.put(Bass, 40.4, at(bassV(0.5), "G1", 0.55));
  for (int i = 0; i < 10; ++i) snare(s, 40.4 + i * 0.06, 0.12 + i * 0.02);
  // 41.0: the big chord, held through the slide.
  Effect held = shape(Wave::Square, 0.2, 0.01, 0.3, 0.6, 0.5, 0.25);
  chord(s, Brass, 41.0, 0.8, {"C4", "E4", "G4", "C5"}, held);
  chord(s, Pad, 41.0, 1.0, {"C3", "G3", "E4"}, padV(0.2));
  chord(s, Bell, 41.0, 0.1, {"C6", "E6", "G6", "C7"}, bellV(0.16));
  seq(s, Bell, 41.25, 0.12, "G6 E6 C6 G5 E5 C5", bellV(0.1), 42.0);
  s.put(Bass, 41.0, at(shape(Wave::Triangle, 0.6, 0.005, 0.3, 0.6, 0.6), "C2", 0.8));
  kick(s, 41.0, 1.0);
  crash(s, Fx, 41.0, 1.4, 0.3, 9000);
}

std::vector<float> renderIntro() {
  Score s;
  sunPart(s), junglePart(s), comicPart(s), kingPart(s), elementPart(s), jumpPart(s), teleportPart(s);
  angelPart(s), yeehawPart(s), wizardPart(s), paradePart(s), rainbowPart(s), beamPart(s), bombPart(s);
  neonPart(s), wingPart(s), thiefPart(s), arenaPart(s);
  // Filters and the balance of the layers.
  lowpass(s.layer[Pad], 1800);
  lowpass(s.layer[Brass], 2600, 2);
  lowpass(s.layer[Lead], 3800);
  lowpass(s.layer[Pluck], 3500);
  lowpass(s.layer[Boom], 400);
  highpass(s.layer[Snare], 400);
  highpass(s.layer[Hat], 6000);
  const double gain[kLayers] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  std::vector<float> out(size_t((43.6 - kMusicStart) * kRate), 0.0f);
  for (int l = 0; l < kLayers; ++l)
    for (size_t i = 0; i < s.layer[l].size() && i < out.size(); ++i) out[i] += float(s.layer[l][i] * gain[l]);
  // A short fade at the very end, after the held chord has died away.
  for (size_t i = 0; i < out.size(); ++i) {
    double left = double(out.size() - i) / kRate;
    if (left < 0.3) out[i] = float(out[i] * left / 0.3);
  }
  normalize(out, 0.8);
  return out;
}

void introMusic(const ManifestEntry& e, Generator& g) {
  g.write(e.path, encodeOgg(renderIntro(), float(e.getDouble("quality", 0.3)), e.path.substr(e.path.rfind('/') + 1)));
}

// The logo's chime, 2 s: a soft chord under a shimmer that climbs with the glint (0.125 to 1.125 s),
// then a bright ting with the sparkle (1.125 s).
std::vector<float> renderChime() {
  Score s;
  s.origin = 0;
  chord(s, Pad, 0.0, 1.2, {"G3", "D4", "G4"}, padV(0.16));
  seq(s, Bell, 0.125, 0.11, "G5 A5 B5 D6 E6 G6 A6 B6 D7", bellV(0.12), 1.125);
  chord(s, Bell, 1.125, 0.1, {"G6", "D7", "G7"}, bellV(0.2));
  Effect ting = shape(Wave::Triangle, 0.16, 0.003, 0.2, 0.3, 0.5);
  chord(s, Lead, 1.125, 0.15, {"B5", "D6", "G6"}, ting);
  std::vector<float> out(size_t(1.95 * kRate), 0.0f);
  lowpass(s.layer[Pad], 1500);
  for (int l = 0; l < kLayers; ++l)
    for (size_t i = 0; i < s.layer[l].size() && i < out.size(); ++i) out[i] += s.layer[l][i];
  for (size_t i = 0; i < out.size(); ++i) {
    double left = double(out.size() - i) / kRate;
    if (left < 0.25) out[i] = float(out[i] * left / 0.25);
  }
  normalize(out, 0.8);
  return out;
}

void introChime(const ManifestEntry& e, Generator& g) {
  g.write(e.path, encodeWav(renderChime()));
}

}  // namespace

void registerIntroMusic() {
  Generator::recipes()["intro-music"] = introMusic;
  Generator::recipes()["intro-chime"] = introChime;
}

}  // namespace content
