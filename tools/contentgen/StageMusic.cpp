// Recipes of the stage music and of the packed stage file.
//
// Each stage has its own tune: tempo, key and mode, chord progression, the rhythms of its melody,
// its bass and accompaniment figures, its drum kit and its lead voice. A track is a short intro
// followed by a body that loops: the body is rendered as a loop (note tails wrap round to its
// start), so the jump from the track's last sample back to the loop point is seamless; the loop
// point (in seconds, a whole number of milliseconds) is the intro's length, written into the
// stage file by hand and verified by the checker.
//
// The melody of each section is composed from the chords by a small rule set: notes on the strong
// steps take the chord tone nearest to the line, the others move by the section's contour; a
// section repeats its contour over new chords, so themes come back recognisably.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include "../common/Synth.h"
#include "Generator.h"

namespace content {

namespace {

using namespace synth;

const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::string midiName(int midi) {
  return std::string(kNoteNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

// A stage tune.
struct Tune {
  double bpm;
  int tonic;                  // midi number of the tonic in octave 4 (60 = C4)
  std::vector<int> scale;     // semitones of the 7 degrees
  std::vector<int> chords;    // scale degree (0-6) of each body bar's chord
  int introBars;
  // Melody: rhythms per section (16 cells: x note, - hold, . rest), contour steps per section.
  std::vector<std::string> rhythmsA, rhythmsB;
  std::vector<int> contourA, contourB;
  std::string form;  // sections of 8 bars, e.g. "AABA"
  // Accompaniment: bass shape (r root, f fifth, R octave, t third, - hold, . rest; 16 cells), arp
  // shape (same letters, empty for none), pad on or off.
  std::string bass, arp;
  bool pad;
  // Drums, 16 cells a bar: k kick, s snare, h hat, o open hat, b wood block, . rest.
  std::string drums, fill;
  // Voices.
  Wave leadWave;
  double leadDuty, leadVibrato, leadLow, leadVolume;
  Wave bassWave;
  Wave arpWave;
  double arpDecay;
  Wave padWave;
  double padVolume;
  int leadOctave;  // octave shift of the melody (0: around the tonic of octave 5)
};

// The chord tones (scale degrees, possibly above 6) of the triad on `degree`.
std::vector<int> triad(int degree) {
  return {degree, degree + 2, degree + 4};
}

int degreeMidi(const Tune& t, int degree, int octave) {
  int o = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int d = degree - o * 7;
  return t.tonic + 12 * (octave - 4 + o) + t.scale[size_t(d)];
}

// One section of melody over `bars` chords: rhythm cells for each bar and the note names.
std::string melodySection(const Tune& t, const std::vector<int>& chords, const std::vector<std::string>& rhythms,
                          const std::vector<int>& contour, int& line, bool lastSection) {
  std::string out;
  size_t step = 0;
  for (size_t b = 0; b < chords.size(); ++b) {
    const std::string& r = rhythms[b % rhythms.size()];
    std::vector<int> tones = triad(chords[b]);
    int s = 0;
    // The last bar of a section ends on a long chord tone.
    bool cadence = (b % 4 == 3);
    for (char c : r) {
      if (c == ' ') continue;
      if (c == 'x') {
        if (s % 8 == 0 || (cadence && s >= 8)) {
          // Nearest chord tone (in any octave) to the line.
          int best = line, bestD = 99;
          for (int tone : tones)
            for (int o = -2; o <= 2; ++o) {
              int cand = tone + 7 * o;
              int d = std::abs(cand - line);
              if (d < bestD) bestD = d, best = cand;
            }
          line = best;
        } else {
          line += contour[step++ % contour.size()];
        }
        line = std::clamp(line, -3, 10);
        if (lastSection && b + 1 == chords.size() && s >= 8) line = 7 * (line >= 4 ? 1 : 0);
        out += midiName(degreeMidi(t, line, 5 + t.leadOctave)) + " ";
      } else if (c == '-') {
        out += "- ";
      } else {
        out += ". ";
      }
      ++s;
    }
  }
  return out;
}

std::string accompaniment(const Tune& t, const std::vector<int>& chords, const std::string& shape, int octave) {
  std::string out;
  for (int c : chords) {
    for (char ch : shape) {
      switch (ch) {
        case 'r': out += midiName(degreeMidi(t, c, octave)) + " "; break;
        case 't': out += midiName(degreeMidi(t, c + 2, octave)) + " "; break;
        case 'f': out += midiName(degreeMidi(t, c + 4, octave)) + " "; break;
        case 'R': out += midiName(degreeMidi(t, c + 7, octave)) + " "; break;
        case 's': out += midiName(degreeMidi(t, c + 6, octave)) + " "; break;
        case '-': out += "- "; break;
        case '.': out += ". "; break;
        default: break;
      }
    }
  }
  return out;
}


Track drumTrack(Wave w, double volume, double decay, double sweep, double low, double high, std::string pattern) {
  Track d;
  d.voice = voice(w, volume, 0.001, decay, 0.0, 0.01);
  d.voice.sustain = 0;
  d.sweep = sweep;
  d.lowpass = low;
  d.highpass = high;
  d.fixedLength = true;
  d.pattern = std::move(pattern);
  return d;
}

// The drum tracks of `bars` bars; the fill replaces every 8th bar (when given).
std::vector<Track> drums(const Tune& t, int bars, bool intro) {
  std::string kick, snare, hat, open, block;
  for (int b = 0; b < bars; ++b) {
    const std::string& bar = (!t.fill.empty() && b % 8 == 7 && !intro) ? t.fill : t.drums;
    for (char c : bar) {
      if (c == ' ') continue;
      kick += c == 'k' ? "C3 " : ". ";
      snare += c == 's' ? "A7 " : ". ";
      hat += c == 'h' ? "C8 " : ". ";
      open += c == 'o' ? "C8 " : ". ";
      block += c == 'b' ? "E6 " : ". ";
    }
  }
  return {drumTrack(Wave::Sine, 0.9, 0.14, 0.3, 0, 0, kick), drumTrack(Wave::Noise, 0.45, 0.1, 0, 6000, 300, snare),
          drumTrack(Wave::Noise, 0.13, 0.025, 0, 0, 6000, hat), drumTrack(Wave::Noise, 0.12, 0.12, 0, 0, 5000, open),
          drumTrack(Wave::Triangle, 0.3, 0.04, 0.8, 0, 0, block)};
}

Song bodySong(const Tune& t) {
  Song s;
  s.bpm = t.bpm;
  s.stepsPerBeat = 4;
  s.loop = true;
  // The chord list of the body: the progression repeated for each section of the form.
  std::vector<int> chords;
  std::string melody;
  int line = 4;
  for (size_t k = 0; k < t.form.size(); ++k) {
    std::vector<int> sectionChords;
    for (int b = 0; b < 8; ++b) sectionChords.push_back(t.chords[(k * 8 + size_t(b)) % t.chords.size()]);
    bool isB = t.form[k] == 'B';
    melody += melodySection(t, sectionChords, isB ? t.rhythmsB : t.rhythmsA, isB ? t.contourB : t.contourA, line,
                            k + 1 == t.form.size());
    chords.insert(chords.end(), sectionChords.begin(), sectionChords.end());
  }
  int bars = int(chords.size());
  Track lead{voice(t.leadWave, t.leadVolume, 0.01, 0.08, 0.6, 0.08, t.leadDuty), melody};
  lead.voice.vibratoHz = t.leadVibrato > 0 ? 5.5 : 0;
  lead.voice.vibratoSemitones = t.leadVibrato;
  lead.lowpass = t.leadLow;
  Track bass{voice(t.bassWave, 0.6, 0.004, 0.08, 0.6, 0.05, 0.5), accompaniment(t, chords, t.bass, 2)};
  if (t.bassWave != Wave::Triangle && t.bassWave != Wave::Sine) bass.lowpass = 900;
  s.tracks = {lead, bass};
  if (!t.arp.empty()) {
    Track arp{voice(t.arpWave, 0.2, 0.002, t.arpDecay, 0.0, 0.02, 0.25), accompaniment(t, chords, t.arp, 4)};
    arp.voice.sustain = 0;
    arp.fixedLength = true;
    arp.lowpass = 3200;
    s.tracks.push_back(arp);
  }
  if (t.pad) {
    for (const char* shape : {"t - - - - - - - - - - - - - - -", "f - - - - - - - - - - - - - - -"}) {
      Track pad{voice(t.padWave, t.padVolume, 0.15, 0.3, 0.7, 0.3, 0.125), accompaniment(t, chords, shape, 4)};
      pad.lowpass = 1800;
      s.tracks.push_back(pad);
    }
  }
  for (auto& d : drums(t, bars, false)) s.tracks.push_back(d);
  return s;
}

// The intro: drums and bass on the first chord of the body's ending (a turnaround into bar 1).
Song introSong(const Tune& t) {
  Song s;
  s.bpm = t.bpm;
  s.stepsPerBeat = 4;
  s.loop = false;
  std::vector<int> chords;
  for (int b = 0; b < t.introBars; ++b) chords.push_back(b + 1 == t.introBars ? 4 : 0);
  Track bass{voice(t.bassWave, 0.6, 0.004, 0.08, 0.6, 0.05, 0.5), accompaniment(t, chords, t.bass, 2)};
  if (t.bassWave != Wave::Triangle && t.bassWave != Wave::Sine) bass.lowpass = 900;
  s.tracks = {bass};
  if (!t.arp.empty()) {
    Track arp{voice(t.arpWave, 0.2, 0.002, t.arpDecay, 0.0, 0.02, 0.25), accompaniment(t, chords, t.arp, 4)};
    arp.voice.sustain = 0;
    arp.fixedLength = true;
    arp.lowpass = 3200;
    s.tracks.push_back(arp);
  }
  for (auto& d : drums(t, t.introBars, true)) s.tracks.push_back(d);
  return s;
}

const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kHarmonic{0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian{0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kPhrygian{0, 1, 3, 5, 7, 8, 10};

const std::map<std::string, Tune>& tunes() {
  static const std::map<std::string, Tune> all = [] {
    std::map<std::string, Tune> m;
    // Grand Arena: a bright march for the crowd.
    m["arena"] = Tune{128, 62, kMajor, {0, 4, 5, 3, 0, 3, 4, 4, 5, 2, 3, 0, 1, 4, 0, 0}, 2,
                      {"x - . x x - x - x - - - x - x -", "x . x . x - x - x - - - . . x x", "x - x x x - x - x - x - x - - -"},
                      {"x - - - x - - - x - x - x - - -", "x - x - x - x - x - - - - - . ."},
                      {1, 1, -1, 2, -1, -1, 1, -2},
                      {2, -1, -1, 1, 2, -2},
                      "AABA",
                      "r . r . f . r . r . r . f . R .",
                      "",
                      true,
                      "k . h . s . h . k . k . s . h h",
                      "k . s . s . s . s s s s s s s s",
                      Wave::Square, 0.5, 0.1, 4200, 0.34,
                      Wave::Triangle, Wave::Square, 0.08, Wave::Square, 0.09, 0};
    // Lucky Neko Pinball: a swinging lounge tune with a walking bass and bells.
    m["casino"] = Tune{125, 65, kMajor, {0, 5, 1, 4, 0, 5, 1, 4, 3, 3, 0, 5, 1, 4, 0, 4}, 2,
                       {"x - . x . x x - . x - . x - . .", "x . x . x - . x x - . x . . . .", ". x - x . x - x x - - - . . . ."},
                       {"x - - - . x x - x - - - . . . .", "x - x - x - x - x - - - - - - -"},
                       {-1, 2, -1, -1, 3, -2},
                       {1, 1, 1, -2, -1},
                       "AABA",
                       "r - t - f - s - R - s - f - t -",
                       "R . f . t . f . R . f . t . f .",
                       false,
                       "k . h h s . h . k . h h s . h o",
                       "k . h h s . h . k . s . s s s s",
                       Wave::Square, 0.125, 0.15, 3800, 0.3,
                       Wave::Triangle, Wave::Triangle, 0.18, Wave::Square, 0.07, 0};
    // Celestial Clock: a music box over ticking wood blocks, in A minor.
    m["clock"] = Tune{100, 57, kHarmonic, {0, 5, 3, 4, 0, 5, 1, 4, 2, 5, 3, 4, 0, 3, 4, 0}, 2,
                      {"x - x - x - x - x - - - x - - -", "x - x - x - x - x - x - x - - -"},
                      {"x - - - - - x - x - - - - - - -", "x - - - x - - - x - - - x - - -"},
                      {1, 1, 1, -2, -1, 1},
                      {-1, -1, 2, -1, 3},
                      "AABA",
                      "r - - - f - - - R - - - f - - -",
                      "r t f R f t r t f R f t R f t f",
                      true,
                      "k . b . b . b . k . b . b . b .",
                      "k . b . b . b . k . b b b b b b",
                      Wave::Triangle, 0.5, 0.0, 5000, 0.45,
                      Wave::Sine, Wave::Triangle, 0.22, Wave::Triangle, 0.12, 1};
    // The Deep: slow, wet and calm, in E dorian, with bubbling arpeggios.
    m["deep"] = Tune{80, 64, kDorian, {0, 3, 0, 3, 6, 3, 4, 4, 0, 3, 5, 4, 0, 3, 4, 0}, 1,
                     {"x - - - - - x - x - - - x - - -", "x - - - x - x - x - - - - - - -"},
                     {"x - - - - - - - x - - - x - - -", "x - - - - - - - x - - - - - - -"},
                     {1, -2, 1, 1, -1},
                     {2, -1, -1, -1},
                     "AABA",
                     "r - - - - - - - f - - - - - - -",
                     "r . t . f . R . f . t . r . t .",
                     true,
                     "k . . . . . h . . . k . . . h .",
                     "k . . . . . h . . . k . h h h h",
                     Wave::Sine, 0.5, 0.2, 2500, 0.5,
                     Wave::Sine, Wave::Triangle, 0.3, Wave::Triangle, 0.16, 0};
    // Glurb Factory: driving and mechanical, in C minor.
    m["factory"] = Tune{150, 60, kMinor, {0, 0, 5, 5, 3, 3, 4, 4, 0, 0, 5, 6, 3, 4, 0, 0}, 2,
                        {"x x . x x . x . x x . x . x x .", "x - x - x x . x x - - - x . x ."},
                        {"x - - - x - - - x - x - x - - -", "x - . x - . x - x - - - - - - -"},
                        {1, -1, 1, 2, -2, -1},
                        {2, 1, -3, 1},
                        "AABAAB",
                        "r r . r R . r . r r . r R . f .",
                        "",
                        false,
                        "k . h . s . h k k . h . s . h h",
                        "k . s . s k s . s . s s s s s s",
                        Wave::Saw, 0.5, 0.0, 2600, 0.22,
                        Wave::Saw, Wave::Square, 0.06, Wave::Square, 0.0, -1};
    // Rainbow Jungle: a bouncy marimba tune with shakers, in G major.
    m["jungle"] = Tune{120, 55, kMixolydian, {0, 0, 3, 3, 6, 6, 0, 4, 0, 3, 6, 3, 0, 6, 4, 0}, 2,
                       {"x . x . x x . x . x . x x - . .", "x x . x . x x . x . . x x - - -"},
                       {"x - - x - - x - x - - x - - x -", "x - x - x - - - x - x - x - - -"},
                       {1, 1, -2, 1, -1, 2},
                       {-1, 2, -1, -2, 3},
                       "AABA",
                       "r . . r . . f . r . . r . . R .",
                       "R . f t r . f . R . t f r . t .",
                       false,
                       "k . h h s h h . k h h . s . h h",
                       "k . h h s h h . k s s . s s s s",
                       Wave::Triangle, 0.5, 0.0, 5000, 0.5,
                       Wave::Triangle, Wave::Triangle, 0.1, Wave::Triangle, 0.0, 0};
    // Castle Siege: a martial tune of horns and drums, in D minor.
    m["seige"] = Tune{96, 62, kMinor, {0, 6, 5, 4, 0, 6, 5, 4, 2, 6, 0, 5, 3, 4, 0, 0}, 2,
                      {"x - - x x - x - x - - - x - - -", "x - . x x - . x x - x - x - - -"},
                      {"x - - - - - x - x - - - x - - -", "x - x - x - x - x - - - - - - -"},
                      {1, 1, -1, 1, -2},
                      {2, -1, 1, -2},
                      "AABA",
                      "r . . r . . r . r . . r R . f .",
                      "",
                      true,
                      "k . s s k . s . k . s s k s s s",
                      "k s s s k s s s k s s s s s s s",
                      Wave::Square, 0.33, 0.08, 2600, 0.34,
                      Wave::Triangle, Wave::Square, 0.1, Wave::Saw, 0.06, 0};
    // Country Glurb Station: a country shuffle, train rhythm on the hats, in G major.
    m["station"] = Tune{100, 55, kMajor, {0, 0, 3, 0, 4, 4, 0, 0, 3, 3, 0, 5, 1, 4, 0, 4}, 2,
                        {"x - x - x . x - x - - - x - x -", "x . x x . x x - x - . x x - - -"},
                        {"x - - - x - x - x - - - . . . .", "x - x - x - - - x - x - x - - -"},
                        {1, 1, -1, -1, 2, -2, 1},
                        {1, -1, 2, -2, 1},
                        "AABBA",
                        "r - . . f - . . r - . . f - . .",
                        "",
                        true,
                        "k . h h s . h h k . h h s . h h",
                        "k . h h s . h h k . s s s s s s",
                        Wave::Square, 0.25, 0.12, 3500, 0.3,
                        Wave::Triangle, Wave::Square, 0.07, Wave::Triangle, 0.1, 0};
    // Sweet Sweets: a quick, sugary polka, in C major.
    m["sweets"] = Tune{160, 60, kMajor, {0, 4, 4, 0, 0, 4, 4, 0, 3, 0, 4, 0, 3, 0, 4, 0}, 2,
                       {"x x x . x - x . x x x . x - . .", "x . x . x . x . x - x - x - . ."},
                       {"x - x - x - x - x - - - x - - -", "x x x x x - . . x - - - . . . ."},
                       {1, 1, 1, -3, 2, -1},
                       {-1, -1, -1, 4, -2},
                       "AABAAB",
                       "r . f . r . f . r . f . R . f .",
                       "R . t . f . t . R . t . f . t .",
                       false,
                       "k . h . s . h . k . h . s . h .",
                       "k . s . s . s . s s s s s s s s",
                       Wave::Square, 0.25, 0.0, 5000, 0.28,
                       Wave::Triangle, Wave::Square, 0.05, Wave::Square, 0.0, 1};
    // Haunted Glurb Theatre: a spooky organ and a wavering lead, in E harmonic minor.
    m["theater"] = Tune{96, 64, kHarmonic, {0, 0, 3, 3, 5, 4, 0, 4, 0, 5, 1, 4, 3, 4, 0, 0}, 2,
                        {"x - - - x - x - x - - - - - - -", "x - x - x - - - x - x - x - - -"},
                        {"x - - - - - - - x - - - - - - -", "x - - - x - - - x - - - x - - -"},
                        {-1, -1, 2, -1, 1},
                        {3, -1, -1, -1},
                        "AABA",
                        "r - - - - - - - R - - - - - - -",
                        "r . t . f . t . r . t . f . t .",
                        true,
                        "k . . . b . . . k . . . b . . .",
                        "k . . . b . . . k . b . b b b b",
                        Wave::Sine, 0.5, 0.5, 3000, 0.45,
                        Wave::Sine, Wave::Triangle, 0.15, Wave::Square, 0.1, 0};
    // Throne Room: a stately processional with a harpsichord, in B flat major.
    m["throne"] = Tune{80, 58, kMajor, {0, 3, 4, 0, 5, 1, 4, 4, 0, 3, 1, 4, 5, 3, 4, 0}, 1,
                       {"x - x - x - x - x - - - x - x -", "x - - x x - x - x - - - - - - -"},
                       {"x - x x x - x - x - x - x - - -", "x - - - x - - - x - - - x - - -"},
                       {1, -1, 1, 1, -2},
                       {-1, -1, 2, 1},
                       "AABA",
                       "r - - - r - - - f - - - r - - -",
                       "r t f R r t f R r t f R f t r t",
                       true,
                       "k . . . s . . . k . . . s . . .",
                       "k . . . s . . . k . s s s s s s",
                       Wave::Square, 0.5, 0.05, 3000, 0.3,
                       Wave::Triangle, Wave::Saw, 0.12, Wave::Square, 0.08, 0};
    // The Worm: a dusty desert groove over a drone, in A phrygian.
    m["worm"] = Tune{125, 57, kPhrygian, {0, 0, 1, 0, 0, 0, 6, 1, 5, 5, 1, 0, 6, 6, 1, 0}, 2,
                     {"x - . x x - x . x - . x x - - -", "x . x x . x . x x - - - x . x ."},
                     {"x - - - x - - - x - x - x - - -", "x - - x - - x - x - - - - - - -"},
                     {1, -1, -1, 2, -1},
                     {1, 1, -2, -1, 1},
                     "AABAAB",
                     "r . r . . r . r r . f . r . . r",
                     "",
                     true,
                     "k . . h s . k . k . . h s . h h",
                     "k . s . s . k s k s s s s s s s",
                     Wave::Square, 0.33, 0.2, 3200, 0.3,
                     Wave::Triangle, Wave::Square, 0.06, Wave::Saw, 0.05, 0};
    return m;
  }();
  return all;
}

// The whole track of a stage (intro and body), normalized; `loopSample` receives the loop point.
std::vector<float> renderStage(const std::string& name, size_t& loopSample) {
  auto it = tunes().find(name);
  if (it == tunes().end()) throw std::runtime_error("no stage tune named " + name);
  const Tune& t = it->second;
  auto intro = renderSong(introSong(t));
  double introSeconds = t.introBars * 4 * 60.0 / t.bpm;
  loopSample = size_t(std::llround(introSeconds * kRate));
  intro.resize(loopSample, 0.0f);
  // The intro fades out over its last 20 ms into the body.
  size_t fade = size_t(0.02 * kRate);
  for (size_t i = 0; i < fade && i < intro.size(); ++i) intro[intro.size() - 1 - i] *= float(i) / float(fade);
  auto body = renderSong(bodySong(t));
  // The body starts from silence the first time: the tails that wrap round to its start belong to
  // its end, so they are faded in over the intro's last 20 ms as well.
  std::vector<float> out = intro;
  out.insert(out.end(), body.begin(), body.end());
  for (size_t i = 0; i < fade && i < loopSample; ++i) {
    // Lead the wrapped tail in: the body's own end, continued backwards, over the fade.
    size_t at = loopSample - fade + i;
    out[at] += body[body.size() - fade + i] * float(i) / float(fade);
  }
  normalize(out, 0.8);
  return out;
}

void stageMusicRecipe(const ManifestEntry& e, Generator& g) {
  size_t loop = 0;
  auto s = renderStage(e.get("song"), loop);
  g.write(e.path, encodeOgg(s, float(e.getDouble("quality", 0.3)), e.path.substr(e.path.rfind('/') + 1)));
}

// A packed stage: the stage text of `src` and the stage's music in one file.
void stagePackRecipe(const ManifestEntry& e, Generator& g) {
  std::ifstream in(g.sourcePath(e.get("src")), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + e.get("src"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t loop = 0;
  auto s = renderStage(e.get("song"), loop);
  auto audio = encodeOgg(s, float(e.getDouble("quality", 0.3)), e.get("song") + ".ogg");
  // int32 LE length, text, int32 LE length, audio.
  std::vector<uint8_t> out(8 + text.size() + audio.size());
  auto i32 = [&](size_t at, size_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(uint32_t(v) >> (8 * i));
  };
  i32(0, text.size());
  std::copy(text.begin(), text.end(), out.begin() + 4);
  i32(4 + text.size(), audio.size());
  std::copy(audio.begin(), audio.end(), out.begin() + long(8 + text.size()));
  g.write(e.path, out);
}

}  // namespace

void registerStageMusic() {
  auto& r = Generator::recipes();
  r["stage-music"] = stageMusicRecipe;
  r["stage-pack"] = stagePackRecipe;
}

}  // namespace content
