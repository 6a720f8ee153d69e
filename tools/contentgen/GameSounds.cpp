// Recipes of the game's sounds: every effect a glurb, an attack or a screen plays (each designed
// from layered synthesizer voices for its moment), and the music: the title loop, the three layers
// of the menu music (one piece, equal in length and tempo, each complete alone). The intro's music
// and the studio logo's chime are in IntroMusic.cpp.
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "../common/Synth.h"
#include "Generator.h"

namespace content {

namespace {

using namespace synth;

// One voice of an effect: a synthesizer note started at `at` seconds, optionally filtered.
struct Voice {
  Effect e;
  // A cutoff of 0 means that filter is skipped, as mixVoices tests for values above 0. There is
  // one poles field for both filters, so a voice that uses both runs them with the same count.
  double at = 0, lp = 0, hp = 0;
  int poles = 1;
  // Replaces the whole envelope that tone derived from its length, so a len passed before this
  // call no longer matters. The designs tend to keep the two in step: the fireball's noise asks
  // for 0.45 s, and its envelope adds up to 0.02 + 0.15 + 0.12 + 0.16 = 0.45. The setters return
  // the voice itself so that they can be chained.
  Voice& env(double a, double d, double level, double hold, double release) {
    e.attack = a, e.decay = d, e.sustainLevel = level, e.sustain = hold, e.release = release;
    return *this;
  }
  Voice& vib(double hz, double semitones) {
    e.vibratoHz = hz, e.vibratoSemitones = semitones;
    return *this;
  }
  Voice& duty(double d) {
    e.duty = d;
    return *this;
  }
  // Overwrites poles even when p is left out. In a chain of low and high the later call decides
  // the count for both, so low(700, 2) followed by high(400) would filter with one pole.
  Voice& low(double hz, int p = 1) {
    lp = hz, poles = p;
    return *this;
  }
  Voice& high(double hz, int p = 1) {
    hp = hz, poles = p;
    return *this;
  }
  // Counted from the start of the effect, not from the end of the voice before it. In arpeggio it
  // becomes the start of the first note.
  Voice& start(double t) {
    at = t;
    return *this;
  }
};

// A short percussive voice: wave from `f` gliding to `fEnd` (0 keeps it), lasting about `len` s.
Voice tone(Wave w, double f, double fEnd, double len, double vol) {
  // The length is split into 35% decay, 25% hold and 40% release, with the fixed attack on top. A
  // len of 0.13 gives 0.0455 + 0.0325 + 0.052 + 0.003 = 0.133 s.
  Voice v;
  v.e.wave = w;
  v.e.freq = f;
  v.e.freqEnd = fEnd;
  v.e.volume = vol;
  // The attack does not scale with len, so short and long voices begin equally sharply. A few
  // designs set a shorter one with env for a harder hit.
  v.e.attack = 0.003;
  v.e.decay = len * 0.35;
  v.e.sustainLevel = 0.5;
  v.e.sustain = len * 0.25;
  v.e.release = len * 0.4;
  return v;
}

// The noise rate travels in the frequency field, and the end frequency of 0 keeps it from gliding.
Voice noise(double rate, double len, double vol) {
  return tone(Wave::Noise, rate, 0, len, vol);
}

// Each voice is rendered and filtered in a buffer of its own before it is added, so a filter
// touches that voice alone. Volumes are only relative to each other here: the sum may pass full
// scale, and writeSound brings it to the wanted peak afterwards. An empty list gives an empty
// buffer.
std::vector<float> mixVoices(const std::vector<Voice>& voices) {
  std::vector<float> out;
  for (const Voice& v : voices) {
    auto s = render(v.e);
    if (v.lp > 0) lowpass(s, v.lp, v.poles);
    if (v.hp > 0) highpass(s, v.hp, v.poles);
    // The start time is cut down to a whole sample. It must not be negative, since it is converted
    // to an unsigned offset.
    mixInto(out, s, size_t(v.at * kRate));
  }
  return out;
}

// Notes played one after another `step` seconds apart, each in the given voice.
std::vector<Voice> arpeggio(const Voice& v, std::initializer_list<const char*> notes, double step) {
  std::vector<Voice> out;
  // The run starts at the template's own start time, so a template with start(0.02) shifts all its
  // notes by 20 ms.
  double t = v.at;
  for (const char* n : notes) {
    Voice x = v;
    // The glide is kept as a ratio, so each note bends by the same musical interval whatever its
    // pitch. A template without a glide gives 0, which the line for the end frequency passes on as
    // no glide.
    double ratio = v.e.freqEnd > 0 ? v.e.freqEnd / v.e.freq : 0;
    x.e.freq = noteFrequency(n);
    x.e.freqEnd = ratio > 0 ? x.e.freq * ratio : 0;
    x.at = t;
    t += step;
    out.push_back(x);
  }
  return out;
}

// Joins two lists without touching start times, so both groups sound together from the start of
// the effect instead of one after the other. The left list is taken by value because it is
// extended and returned.
std::vector<Voice> operator+(std::vector<Voice> a, const std::vector<Voice>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using W = Wave;

// The effects by file name.
const std::map<std::string, std::function<std::vector<Voice>()>>& effects() {
  // Built once, on the first call. The entries are functions, so a design's voices are only made
  // when gameSound asks for that name. The names are the values that the manifest's sound= must
  // match exactly.
  static const std::map<std::string, std::function<std::vector<Voice>()>> fx = {
      // ---- Movement.
      {"normal_jump", [] { return std::vector<Voice>{tone(W::Square, 260, 720, 0.13, 0.5).duty(0.25)}; }},
      {"normal_land",
       [] {
         return std::vector<Voice>{tone(W::Sine, 170, 60, 0.09, 0.8), noise(4000, 0.05, 0.35).low(1500)};
       }},
      {"normal_scooch",
       [] { return std::vector<Voice>{noise(9000, 0.16, 0.5).low(2500).high(400).env(0.01, 0.05, 0.6, 0.05, 0.06)}; }},
      {"flutter",
       [] {
         std::vector<Voice> v;
         // Five puffs fade from volume 0.55 to 0.31. Each lasts 0.01 + 0.02 + 0.01 + 0.03 = 0.07 s
         // and they start 0.075 s apart, which leaves a 5 ms gap that keeps the beats distinct.
         for (int k = 0; k < 5; ++k)
           v.push_back(noise(5000, 0.06, 0.55 - k * 0.06).low(1100, 2).env(0.01, 0.02, 0.4, 0.01, 0.03).start(k * 0.075));
         return v;
       }},
      {"king_jump",
       [] {
         return std::vector<Voice>{tone(W::Square, 110, 300, 0.22, 0.4).duty(0.5).low(1800),
                                   tone(W::Sine, 80, 160, 0.22, 0.6)};
       }},
      {"king_land",
       [] {
         // The same build as normal_land, but with a lower sine and a longer, darker noise for
         // more weight. The very short unfiltered noise adds the click of the contact.
         return std::vector<Voice>{tone(W::Sine, 95, 32, 0.3, 0.9), noise(3000, 0.22, 0.5).low(450, 2),
                                   noise(9000, 0.03, 0.25)};
       }},
      {"king_scooch",
       [] { return std::vector<Voice>{noise(4000, 0.28, 0.6).low(700, 2).env(0.02, 0.1, 0.6, 0.08, 0.08)}; }},
      {"bounce",
       [] { return std::vector<Voice>{tone(W::Sine, 220, 560, 0.25, 0.7).vib(22, 0.8), tone(W::Square, 440, 1100, 0.08, 0.15).duty(0.125)}; }},
      {"beetle_flutter",
       [] { return std::vector<Voice>{tone(W::Saw, 115, 0, 0.42, 0.5).vib(28, 1.2).low(1400).env(0.02, 0.1, 0.7, 0.2, 0.1)}; }},

      // ---- Attacks.
      {"punch",
       [] {
         return std::vector<Voice>{noise(6000, 0.07, 0.6).low(1800), tone(W::Sine, 190, 70, 0.09, 0.8),
                                   noise(12000, 0.015, 0.3)};
       }},
      {"wave",
       [] {
         return std::vector<Voice>{noise(7000, 0.4, 0.55).low(2200, 2).env(0.06, 0.12, 0.5, 0.1, 0.12),
                                   tone(W::Sine, 520, 1150, 0.07, 0.35).start(0.05),
                                   tone(W::Sine, 640, 1400, 0.06, 0.3).start(0.16)};
       }},
      {"dash",
       [] {
         // The slow 0.08 s attack makes the noise swell like rushing air, while the square voice
         // starts at once and marks the moment of the move.
         return std::vector<Voice>{noise(10000, 0.22, 0.5).high(1200).env(0.08, 0.04, 0.6, 0.02, 0.08),
                                   tone(W::Square, 380, 950, 0.11, 0.25).duty(0.25)};
       }},
      {"fireball",
       [] {
         return std::vector<Voice>{noise(5000, 0.45, 0.6).low(900, 2).env(0.02, 0.15, 0.5, 0.12, 0.16),
                                   tone(W::Saw, 160, 70, 0.35, 0.35).low(800), noise(9000, 0.05, 0.3).high(2000)};
       }},
      {"stone_start",
       [] {
         return std::vector<Voice>{noise(3000, 0.2, 0.6).low(650, 2), tone(W::Square, 95, 70, 0.16, 0.3).low(600)};
       }},
      {"stone_land",
       [] {
         return std::vector<Voice>{tone(W::Sine, 85, 28, 0.35, 0.9), noise(5000, 0.3, 0.6).low(800, 2),
                                   noise(11000, 0.025, 0.35)};
       }},
      {"king_rise",
       [] { return std::vector<Voice>{tone(W::Square, 180, 620, 0.42, 0.35).duty(0.5).vib(9, 0.4).low(2500).env(0.02, 0.1, 0.7, 0.2, 0.1)}; }},
      {"king_drop",
       [] { return std::vector<Voice>{tone(W::Sine, 950, 150, 0.38, 0.6).env(0.01, 0.05, 0.8, 0.22, 0.1)}; }},
      {"beam_charge",
       [] {
         // The sine runs exactly an octave above the saw at both ends of the glide (380 over 190,
         // 1640 over 820), so the two rise as one sound. Change both pitches together.
         return std::vector<Voice>{tone(W::Saw, 190, 820, 0.42, 0.4).vib(14, 0.5).low(3000).env(0.05, 0.1, 0.8, 0.2, 0.07),
                                   tone(W::Sine, 380, 1640, 0.42, 0.25).env(0.1, 0.1, 0.8, 0.15, 0.07)};
       }},
      {"beam_fire",
       [] {
         // The saw stays an octave below the square throughout, 650 to 130 under 1300 to 260.
         return std::vector<Voice>{tone(W::Square, 1300, 260, 0.26, 0.4).duty(0.5), noise(14000, 0.2, 0.25).high(3000),
                                   tone(W::Saw, 650, 130, 0.26, 0.25).low(2500)};
       }},
      {"bomb_fuse",
       [] {
         std::vector<Voice> v{noise(16000, 0.75, 0.35).high(3500).env(0.02, 0.1, 0.8, 0.5, 0.13)};
         // The k % 3 term makes the crackle uneven: the first four clicks fall at 0.04, 0.153,
         // 0.266 and 0.34 s. The last, at 0.64 s, still lies within the 0.75 s hiss.
         for (int k = 0; k < 7; ++k) v.push_back(noise(12000, 0.012, 0.5).high(2000).start(0.04 + k * 0.1 + (k % 3) * 0.013));
         return v;
       }},
      {"bomb_boom",
       [] {
         return std::vector<Voice>{noise(6000, 0.9, 0.9).low(500, 2).env(0.003, 0.2, 0.5, 0.25, 0.45),
                                   tone(W::Sine, 75, 28, 0.55, 0.9), noise(12000, 0.05, 0.5)};
       }},
      {"rainbow",
       [] {
         // The 1000 Hz is only a placeholder, as arpeggio puts each note's frequency in its place.
         // The same holds for the other templates handed to arpeggio with no glide.
         Voice t = tone(W::Triangle, 1000, 0, 0.25, 0.4);
         Voice s = tone(W::Sine, 1000, 0, 0.3, 0.2).start(0.02);
         // The second run starts 20 ms late and steps 5 ms slower, so it trails further behind
         // with each note: 0.02 s at the first, 0.04 s at the fifth. That spread gives the
         // shimmer.
         return arpeggio(t, {"C6", "E6", "G6", "C7", "E7", "G7"}, 0.045) +
                arpeggio(s, {"G6", "C7", "E7", "G7", "C8"}, 0.05);
       }},
      {"teleport",
       [] {
         return std::vector<Voice>{tone(W::Sine, 280, 1600, 0.32, 0.6).vib(22, 2.0).env(0.01, 0.05, 0.8, 0.18, 0.08),
                                   tone(W::Triangle, 1400, 2800, 0.2, 0.2).start(0.12)};
       }},
      {"squip", [] { return std::vector<Voice>{tone(W::Square, 1900, 560, 0.085, 0.45).duty(0.25)}; }},
      {"thunder",
       [] {
         // The bright crack comes first. The rumble has a slower attack and the deep sine starts
         // 0.05 s in, so neither covers it.
         return std::vector<Voice>{noise(14000, 0.06, 0.6).high(1500),
                                   noise(2500, 1.1, 0.9).low(260, 2).env(0.05, 0.3, 0.6, 0.3, 0.45),
                                   tone(W::Sine, 55, 35, 0.8, 0.35).start(0.05)};
       }},
      {"lightning",
       [] {
         return std::vector<Voice>{noise(20000, 0.12, 0.8).env(0.001, 0.03, 0.4, 0.03, 0.06),
                                   tone(W::Square, 2200, 110, 0.16, 0.35), noise(5000, 0.3, 0.4).low(1200).start(0.03)};
       }},
      {"spikeup",
       [] {
         return std::vector<Voice>{tone(W::Square, 420, 1250, 0.12, 0.35).duty(0.125),
                                   tone(W::Triangle, 1650, 0, 0.18, 0.3).start(0.08)};
       }},
      {"spikehit",
       [] {
         return std::vector<Voice>{tone(W::Triangle, 2450, 0, 0.35, 0.5).env(0.001, 0.05, 0.4, 0.05, 0.25),
                                   tone(W::Square, 3300, 0, 0.05, 0.15).duty(0.25), noise(12000, 0.03, 0.3)};
       }},
      {"kick_pew", [] { return std::vector<Voice>{tone(W::Square, 1500, 320, 0.16, 0.45).duty(0.5)}; }},
      {"kick_land",
       [] { return std::vector<Voice>{tone(W::Sine, 130, 48, 0.16, 0.9), noise(7000, 0.08, 0.45).low(1300)}; }},
      {"tornado",
       [] {
         return std::vector<Voice>{noise(3000, 1.1, 0.6).low(1100, 2).vib(3, 6).env(0.2, 0.2, 0.8, 0.4, 0.3),
                                   tone(W::Sine, 300, 520, 1.0, 0.12).vib(4, 3).env(0.2, 0.2, 0.8, 0.3, 0.3)};
       }},
      {"jar_toss",
       [] {
         return std::vector<Voice>{noise(8000, 0.18, 0.35).high(900).env(0.05, 0.05, 0.5, 0.02, 0.06),
                                   tone(W::Triangle, 880, 0, 0.12, 0.5).start(0.02),
                                   tone(W::Triangle, 1320, 0, 0.1, 0.35).start(0.06)};
       }},
      {"punch_low",
       [] { return std::vector<Voice>{noise(5000, 0.09, 0.6).low(900), tone(W::Sine, 130, 48, 0.12, 0.9)}; }},
      {"beetle_buzz",
       [] { return std::vector<Voice>{tone(W::Saw, 92, 0, 0.5, 0.55).vib(9, 1.5).low(1900).env(0.02, 0.1, 0.8, 0.25, 0.12)}; }},
      {"bunny_hop", [] { return std::vector<Voice>{tone(W::Square, 420, 950, 0.1, 0.45).duty(0.25)}; }},
      {"bunny_bounce", [] { return std::vector<Voice>{tone(W::Square, 620, 1350, 0.08, 0.4).duty(0.125)}; }},
      {"trap_place",
       [] {
         // Two clicks 70 ms apart, each a noise tick with a short square tone. The second tone is
         // lower, 240 Hz against 320, so the pair sounds like something locking.
         return std::vector<Voice>{noise(15000, 0.02, 0.6).high(1500), tone(W::Square, 320, 200, 0.04, 0.3),
                                   noise(15000, 0.025, 0.7).high(1200).start(0.07),
                                   tone(W::Square, 240, 150, 0.05, 0.35).start(0.07)};
       }},
      {"trap_release",
       [] {
         return std::vector<Voice>{noise(18000, 0.04, 0.8).high(900), tone(W::Square, 210, 75, 0.12, 0.45),
                                   tone(W::Triangle, 1800, 0, 0.15, 0.2).start(0.01)};
       }},
      {"puddle_shoot",
       [] {
         // The second blip starts at 0.1 s, just before the first has died away, so the two join
         // without a gap.
         return std::vector<Voice>{tone(W::Sine, 300, 950, 0.12, 0.7), tone(W::Sine, 900, 1700, 0.05, 0.35).start(0.1)};
       }},
      {"snowball",
       [] {
         return std::vector<Voice>{noise(7000, 0.16, 0.45).low(1600).env(0.04, 0.05, 0.5, 0.03, 0.06),
                                   noise(4000, 0.07, 0.55).low(3000).high(500).start(0.13)};
       }},
      {"birb_charge",
       [] {
         // The glide from 2000 to 3100 Hz is a ratio of 1.55, so each of the three notes ends at
         // 1.55 times its own pitch. The absolute values here do not matter, only their ratio.
         Voice c = tone(W::Sine, 2000, 3100, 0.05, 0.45);
         return arpeggio(c, {"B6", "D7", "F#7"}, 0.07) +
                std::vector<Voice>{noise(9000, 0.3, 0.35).high(1500).env(0.1, 0.05, 0.6, 0.05, 0.1).start(0.18)};
       }},
      {"whip_crack",
       [] {
         // The first noise swells for 0.12 s and is gone at 0.16 s. The crack and its square tone
         // start at 0.15 s, so the swell runs straight into them; move both starts if the swell
         // changes length.
         return std::vector<Voice>{noise(9000, 0.16, 0.35).high(2000).env(0.12, 0.01, 0.3, 0.0, 0.03),
                                   noise(22000, 0.05, 0.9).env(0.001, 0.01, 0.4, 0.0, 0.04).start(0.15),
                                   tone(W::Square, 3000, 900, 0.04, 0.2).start(0.15)};
       }},
      {"poison_charge",
       [] {
         std::vector<Voice> v;
         static const double pitch[] = {340, 520, 410, 610, 380, 700};
         // Each bubble rises to 1.8 times its pitch. Odd ones come 10 ms late, so the gaps
         // alternate between 0.075 and 0.055 s and the bubbling does not sound like a steady beat.
         // The loop bound must match the pitch table.
         for (int k = 0; k < 6; ++k)
           v.push_back(tone(W::Sine, pitch[k], pitch[k] * 1.8, 0.06, 0.5).start(k * 0.065 + (k % 2) * 0.01));
         return v;
       }},
      {"poison_bubbles",
       [] {
         std::vector<Voice> v;
         static const double pitch[] = {800, 1100, 950, 1300, 700};
         // Each bubble rises a full octave. The starts are 0, 0.105, 0.21, 0.27 and 0.375 s,
         // uneven for the same reason as in poison_charge.
         for (int k = 0; k < 5; ++k)
           v.push_back(tone(W::Sine, pitch[k], pitch[k] * 2, 0.045, 0.55).start(k * 0.09 + (k % 3) * 0.015));
         return v;
       }},
      {"sand_block",
       [] {
         // The hiss plays alone first. The low sine and the dull noise both start at 0.22 s and
         // are heard as one thud, so their starts belong together.
         return std::vector<Voice>{noise(12000, 0.35, 0.45).high(2500).env(0.05, 0.1, 0.6, 0.1, 0.12),
                                   tone(W::Sine, 140, 60, 0.14, 0.8).start(0.22), noise(5000, 0.08, 0.4).low(900).start(0.22)};
       }},
      {"wiz_block",
       [] {
         Voice t = tone(W::Triangle, 1000, 0, 0.16, 0.4);
         return arpeggio(t, {"E5", "B5", "E6"}, 0.05) +
                std::vector<Voice>{tone(W::Square, 160, 90, 0.1, 0.35).low(1200).start(0.16)};
       }},
      {"super_jump",
       [] {
         // The triangle runs about a fifth above the square (450 over 300, 1870 over 1250) under
         // the same envelope, which makes the two sound like one rising chord.
         return std::vector<Voice>{tone(W::Square, 300, 1250, 0.32, 0.35).duty(0.5).env(0.01, 0.05, 0.8, 0.16, 0.1),
                                   tone(W::Triangle, 450, 1870, 0.32, 0.3).env(0.01, 0.05, 0.8, 0.16, 0.1),
                                   noise(9000, 0.3, 0.25).high(1500)};
       }},
      {"imp_fork",
       [] {
         return std::vector<Voice>{tone(W::Saw, 330, 150, 0.13, 0.45).low(2500), noise(12000, 0.05, 0.45).high(2000),
                                   tone(W::Square, 660, 300, 0.08, 0.15).duty(0.25)};
       }},
      {"angelbow",
       [] {
         return std::vector<Voice>{tone(W::Triangle, 720, 690, 0.3, 0.55).vib(14, 0.3).env(0.002, 0.05, 0.5, 0.05, 0.2),
                                   noise(9000, 0.15, 0.3).high(2500).start(0.03)};
       }},
      {"coin_toss",
       [] {
         Voice c = tone(W::Square, 1000, 0, 0.12, 0.4).duty(0.25);
         return arpeggio(c, {"B5", "E6"}, 0.07);
       }},
      {"coin_pickup",
       [] {
         Voice c = tone(W::Square, 1000, 0, 0.1, 0.4).duty(0.25);
         return arpeggio(c, {"E6", "G#6", "B6"}, 0.05);
       }},
  };
  return fx;
}

// Takes the samples by value because normalizing changes them. The file name's extension picks the
// format and is matched in lower case only; any other ending throws. quality= affects only the
// .ogg branch.
void writeSound(const ManifestEntry& e, Generator& g, std::vector<float> samples, double peak) {
  normalize(samples, peak);
  const std::string& p = e.path;
  // The size test comes first because size() - 4 would wrap round on a shorter path.
  if (p.size() > 4 && p.compare(p.size() - 4, 4, ".wav") == 0)
    g.write(p, encodeWav(samples));
  else if (p.size() > 4 && p.compare(p.size() - 4, 4, ".ogg") == 0)
    g.write(p, encodeOgg(samples, float(e.getDouble("quality", 0.3)), p.substr(p.rfind('/') + 1)));
  else
    throw std::runtime_error("sounds are .wav or .ogg");
}

void gameSound(const ManifestEntry& e, Generator& g) {
  auto it = effects().find(e.get("sound"));
  // A misspelt name stops the entry with an error instead of writing a silent file.
  if (it == effects().end()) throw std::runtime_error("no sound design named " + e.get("sound"));
  auto samples = mixVoices(it->second());
  // A short fade at the very end, so no sound stops on a step.
  size_t fade = std::min(samples.size(), size_t(kRate / 200));
  // Works backwards from the end: the last sample is multiplied by 0, the one before it by 1/fade,
  // and so on up to nearly 1. An empty buffer gives a fade of 0 and skips the loop. It runs before
  // writeSound, so the peak is measured on the faded sound.
  for (size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= float(i) / fade;
  writeSound(e, g, samples, e.getDouble("volume", 0.8));
}

// ---- Music ------------------------------------------------------------------------------------

// A chord of the progressions: root and the notes above it, as note names without octave.
struct Chord {
  // These point at string literals and own nothing. The octave is left out because chordPattern
  // adds it, which lets one chord serve the bass and the higher parts.
  const char* root;
  const char* third;
  const char* fifth;
};

// Joins name and octave into the form the patterns use: "C" and 4 give "C4".
std::string note(const char* name, int octave) {
  return std::string(name) + std::to_string(octave);
}

// Repeats each cell of a pattern: a note becomes the note and holds, a rest stays rests.
std::string spread(const std::string& pattern, int factor) {
  std::string out;
  std::string cell;
  // Runs one step past the end so that the last cell is written even when no space follows it.
  // With factor 2, "E5 - ." becomes "E5 - - - . . ". Repeated spaces leave an empty cell, which is
  // skipped.
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i < pattern.size() && pattern[i] != ' ') {
      cell += pattern[i];
      continue;
    }
    if (cell.empty()) continue;
    out += cell + " ";
    for (int k = 1; k < factor; ++k) out += (cell == "." ? ". " : "- ");
    cell.clear();
  }
  return out;
}


// The voice decays to a sustain level of 0 with no hold. Together with fixedLength this is the
// setup for struck sounds, and the arpeggio tracks below set the same pair by hand. The low and
// high cutoffs are passed on as they are, with 0 where a drum uses no filter.
Track drum(Wave w, double volume, double decay, double sweep, double low, double high, const std::string& pattern) {
  Track t;
  t.voice = voice(w, volume, 0.001, decay, 0.0, 0.01);
  t.voice.sustain = 0;
  t.sweep = sweep;
  t.lowpass = low;
  t.highpass = high;
  t.fixedLength = true;
  t.pattern = pattern;
  return t;
}

// Per bar: a 16-step pattern from a chord. `shape` cells: r (root), t (third), f (fifth), R (root an
// octave up), "-" hold, "." rest; the octave is the base octave.
std::string chordPattern(const std::vector<Chord>& bars, const char* shape, int octave) {
  // The whole shape is repeated for each chord, so it must hold exactly 16 cells. With one cell
  // more or less, this track would drift against the drums and the melody from the second bar on.
  std::string out;
  for (const Chord& c : bars) {
    for (const char* p = shape; *p; ++p) {
      switch (*p) {
        case 'r': out += note(c.root, octave) + " "; break;
        case 't': out += note(c.third, octave + (std::string(c.third) < std::string(c.root) ? 1 : 0)) + " "; break;
        case 'f': out += note(c.fifth, octave + (std::string(c.fifth) < std::string(c.root) ? 1 : 0)) + " "; break;
        // With a base octave of 2 and the root C, this gives C3 where 'r' gives C2.
        case 'R': out += note(c.root, octave + 1) + " "; break;
        case '-': out += "- "; break;
        case '.': out += ". "; break;
        // Skips the spaces that make a shape readable. A mistyped letter also ends up here and
        // silently shortens the bar.
        default: break;
      }
    }
  }
  return out;
}

// The menu piece: 16 bars at 112 beats a minute, in three layers.
std::vector<Chord> menuChords() {
  const Chord C{"C", "E", "G"}, Am{"A", "C", "E"}, F{"F", "A", "C"}, G{"G", "B", "D"}, Dm{"D", "F", "A"},
      Em{"E", "G", "B"};
  // One chord a bar. menuLayer takes its number of bars from this list, but the melody below is
  // written out for 16, so the two must change together.
  return {C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, F, G, C, C};
}

// 16 lines of 8 cells are 128 eighths, which spread doubles to the 256 sixteenths that
// chordPattern makes from 16 chords. Each line ends in a space, because the compiler joins the
// literals and the last cell would otherwise run into the next line's first.
const char* kMenuMelody =  // eighth notes, 8 a bar
    "E5 - G5 - C6 - G5 - "
    "A5 - - G5 E5 - C5 - "
    "F5 - A5 - C6 - A5 G5 "
    "G5 - - - D5 - . . "
    "E5 - G5 - C6 - D6 - "
    "E6 - D6 C6 A5 - - . "
    "D6 - C6 A5 F5 - A5 - "
    "G5 - - - B5 - D6 - "
    "C6 - A5 - F5 - A5 C6 "
    "D6 - B5 - G5 - B5 D6 "
    "E6 - - D6 B5 - G5 - "
    "A5 - - - C6 - E6 - "
    "F6 - E6 D6 C6 - A5 - "
    "B5 - C6 D6 G5 - - . "
    "C6 - - - G5 - E5 - "
    "C5 - - - . . . . ";

// The added space keeps the last cell of one bar apart from the first of the next.
std::string repeatBars(const std::string& bar, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += bar + " ";
  return out;
}

// Layers 1 and 2 are chosen by number and any other value gives the tune; music asks for 1 to 3.
// All layers share the tempo, step size and bar count set at the top, which keeps them in time
// when played together.
Song menuLayer(int layer) {
  Song s;
  s.bpm = 112;
  // Four steps a beat make a step a sixteenth note, so a bar of four beats has 16 steps. At 112
  // beats a minute the 16 bars last 64 beats, about 34.3 s.
  s.stepsPerBeat = 4;
  s.loop = true;
  auto chords = menuChords();
  int bars = int(chords.size());
  if (layer == 1) {
    // Bass, a soft organ pad and a light kit: the piece's floor, complete on its own.
    Track bass{voice(Wave::Triangle, 0.7, 0.004, 0.08, 0.7, 0.05),
               chordPattern(chords, "r - . r R - . r r - . r R - r -", 2)};
    // A pattern cell holds a single note, so the pad needs one track for the third and one for the
    // fifth. The root is left to the bass.
    Track padT{voice(Wave::Square, 0.12, 0.08, 0.3, 0.7, 0.2, 0.125), chordPattern(chords, "t - - - - - - - t - - - - - - -", 4)};
    padT.lowpass = 1600;
    Track padF{voice(Wave::Square, 0.12, 0.08, 0.3, 0.7, 0.2, 0.125), chordPattern(chords, "f - - - - - - - f - - - - - - -", 4)};
    padF.lowpass = 1600;
    Track kick = drum(Wave::Sine, 0.9, 0.14, 0.3, 0, 0, repeatBars("C3 . . . . . . . C3 . . . . . . .", bars));
    // The hits on steps 3, 7, 11 and 15 lie halfway between the beats, against the kick on beats 1
    // and 3.
    Track hat = drum(Wave::Noise, 0.16, 0.03, 0, 0, 5000, repeatBars(". . C8 . . . C8 . . . C8 . . . C8 .", bars));
    s.tracks = {bass, padT, padF, kick, hat};
  } else if (layer == 2) {
    // A plucked arpeggio through the chords and a snare backbeat.
    Track arp{voice(Wave::Square, 0.4, 0.002, 0.09, 0.0, 0.02, 0.25),
              chordPattern(chords, "r t f R f t r t f R f t R f t f", 4)};
    // Plucked notes use the same pair of settings as drum: no hold and a fixed length.
    arp.voice.sustain = 0;
    arp.fixedLength = true;
    arp.lowpass = 3500;
    Track root{voice(Wave::Triangle, 0.45, 0.004, 0.1, 0.5, 0.1), chordPattern(chords, "r - - - - - . . r - - . . . . .", 3)};
    Track snare = drum(Wave::Noise, 0.6, 0.11, 0, 6000, 300, repeatBars(". . . . A7 . . . . . . . A7 . . .", bars));
    // Plays on the same steps as the noise snare, 5 and 13 (beats 2 and 4), to give it a pitched
    // body. The two patterns must stay equal or the snare splits into two sounds.
    Track snareTone = drum(Wave::Triangle, 0.25, 0.06, 0.6, 0, 0, repeatBars(". . . . G3 . . . . . . . G3 . . .", bars));
    Track shaker = drum(Wave::Noise, 0.07, 0.02, 0, 0, 7000, repeatBars("C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8 C8", bars));
    s.tracks = {arp, root, snare, snareTone, shaker};
  } else {
    // The tune, a held counter-voice and a tambourine.
    Track lead{voice(Wave::Square, 0.5, 0.01, 0.08, 0.6, 0.08, 0.5), spread(kMenuMelody, 2)};
    lead.voice.vibratoHz = 5.5;
    lead.voice.vibratoSemitones = 0.12;
    lead.lowpass = 4200;
    Track counter{voice(Wave::Triangle, 0.4, 0.05, 0.2, 0.7, 0.2), chordPattern(chords, "t - - - - - - - f - - - - - - -", 4)};
    Track tamb = drum(Wave::Noise, 0.12, 0.05, 0, 0, 6000, repeatBars(". . C8 . . . C8 C8 . . C8 . . . C8 .", bars));
    s.tracks = {lead, counter, tamb};
  }
  return s;
}

// The title loop: 8 bars at 128 beats a minute, bright and bouncy.
Song titleSong() {
  Song s;
  s.bpm = 128;
  s.stepsPerBeat = 4;
  s.loop = true;
  const Chord C{"C", "E", "G"}, Am{"A", "C", "E"}, F{"F", "A", "C"}, G{"G", "B", "D"};
  // Eight chords for eight bars. The drum tracks repeat 8 times by a fixed number and the lead is
  // written out for 8 lines, so a longer progression needs all three changed. 32 beats at 128 a
  // minute make the loop exactly 15 s.
  std::vector<Chord> chords{C, G, Am, F, C, G, F, G};
  Track bass{voice(Wave::Triangle, 0.7, 0.003, 0.06, 0.6, 0.05), chordPattern(chords, "r - . r R . r . r - . r R . f .", 2)};
  Track arp{voice(Wave::Square, 0.18, 0.002, 0.08, 0.0, 0.02, 0.25), chordPattern(chords, "R f t r R f t r R f t r R f t f", 4)};
  arp.voice.sustain = 0;
  arp.fixedLength = true;
  arp.lowpass = 3000;
  Track lead{voice(Wave::Square, 0.3, 0.006, 0.06, 0.55, 0.06, 0.5),
             spread("E5 G5 C6 - B5 G5 D5 G5 "
                    "D5 - G5 - B5 - A5 G5 "
                    "A5 - C6 - E6 - D6 C6 "
                    "C6 - A5 - F5 - A5 C6 "
                    "E6 - D6 C6 G5 - C6 - "
                    "D6 - B5 G5 D5 - G5 - "
                    "F5 - A5 C6 F6 - E6 D6 "
                    "D6 - B5 - G5 - . . ",
                    2)};
  lead.lowpass = 5000;
  Track kick = drum(Wave::Sine, 0.9, 0.13, 0.3, 0, 0, repeatBars("C3 . . . C3 . . . C3 . . . C3 . . .", 8));
  // The extra hit on the bar's last step leads into the next bar and, at the end, back into the
  // start of the loop.
  Track snare = drum(Wave::Noise, 0.4, 0.1, 0, 6000, 300, repeatBars(". . . . A7 . . . . . . . A7 . . A7", 8));
  Track hat = drum(Wave::Noise, 0.14, 0.025, 0, 0, 6000, repeatBars(". . C8 . . . C8 . . . C8 . . . C8 C8", 8));
  s.tracks = {bass, arp, lead, kick, snare, hat};
  return s;
}

// Renders a piece once; the menu layers share one scale so that they sum without clipping.
const std::vector<float>& music(const std::string& name) {
  // Lives as long as the program, and a map does not move its elements when others are added, so
  // the returned references stay valid.
  static std::map<std::string, std::vector<float>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  // Asking for one menu layer renders and stores all three, since their common scale is only known
  // from their sum; the other two then come from the cache. A menu name other than menu1, menu2 or
  // menu3 gets through this test but makes the lookup at the end throw.
  if (name.rfind("menu", 0) == 0) {
    std::vector<float> layers[3];
    for (int k = 0; k < 3; ++k) layers[k] = renderSong(menuLayer(k + 1));
    // The first layer sets the length of the sum. The second bound in the loop keeps a shorter
    // layer from being read past its end.
    std::vector<float> sum(layers[0].size(), 0.0f);
    for (auto& l : layers)
      for (size_t i = 0; i < sum.size() && i < l.size(); ++i) sum[i] += l[i];
    float peak = 0;
    for (float v : sum) peak = std::max(peak, std::fabs(v));
    for (int k = 0; k < 3; ++k) {
      // One factor for all layers keeps their balance and puts the peak of the full mix at 0.85.
      // If the sum peaks at 1.7, each layer is halved. Normalizing each layer alone would let the
      // three together go past full scale.
      for (float& v : layers[k]) v = float(v * 0.85 / peak);
      cache["menu" + std::to_string(k + 1)] = layers[k];
    }
  } else if (name == "title") {
    auto s = renderSong(titleSong());
    // This piece plays as a single track, so it can be scaled to its own peak.
    normalize(s, 0.8);
    cache[name] = s;
  } else {
    throw std::runtime_error("no music named " + name);
  }
  return cache.at(name);
}

void gameMusic(const ManifestEntry& e, Generator& g) {
  // The samples are written just as music scaled them. Normalizing again here, as writeSound does
  // for effects, would undo the common scale of the menu layers.
  const auto& s = music(e.get("song"));
  g.write(e.path, encodeOgg(s, float(e.getDouble("quality", 0.3)), e.path.substr(e.path.rfind('/') + 1)));
}

}  // namespace

// Has to run before a manifest entry that uses either recipe is handled. Assigning by key means
// that a recipe already registered under the same name is replaced.
void registerGameSounds() {
  auto& r = Generator::recipes();
  r["game-sound"] = gameSound;
  r["game-music"] = gameMusic;
}

}  // namespace content
