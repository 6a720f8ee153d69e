// A small synthesizer: one-shot effects from parameters (blips, sweeps, noise bursts with
// envelopes), a step sequencer for short music loops, and WAV and Ogg Vorbis writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::synth {

inline constexpr int kRate = 44100;

enum class Wave { Square, Triangle, Sine, Saw, Noise };

struct Effect {
  Wave wave = Wave::Square;
  double freq = 440;      // start frequency in Hz (for noise: how often the noise changes)
  double freqEnd = 0;     // end frequency of an exponential sweep; 0 keeps the start frequency
  double duty = 0.5;      // square waves: share of the period spent high
  double attack = 0.005;  // seconds to full level
  double decay = 0.05;    // seconds from full level to the sustain level
  double sustainLevel = 0.6;
  double sustain = 0.05;  // seconds held at the sustain level
  double release = 0.1;   // seconds to silence
  double vibratoHz = 0;
  double vibratoSemitones = 0;
  double volume = 0.5;  // peak amplitude, 0..1
  double duration() const { return attack + decay + sustain + release; }
};

// A sequencer voice: the wave with its volume and envelope (attack, decay, sustain level, release)
// and, for square waves, its duty.
inline Effect voice(Wave w, double volume, double attack, double decay, double level, double release,
                    double duty = 0.5) {
  Effect v;
  v.wave = w;
  v.volume = volume;
  v.attack = attack;
  v.decay = decay;
  v.sustainLevel = level;
  v.release = release;
  v.duty = duty;
  return v;
}

// Renders one effect as mono samples in -1..1. Deterministic: the noise comes from a fixed
// shift register.
std::vector<float> render(const Effect& e);
// Adds `src` into `dst` starting at sample `at`, growing `dst` as needed (or wrapping round the
// end when `wrap` is set, for seamless loops).
void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, bool wrap = false);
// Scales so that the loudest sample has magnitude `peak`.
void normalize(std::vector<float>& samples, double peak);

// One-pole filters (run `poles` times for a steeper slope). With `loop` the filter starts from the
// state it ends in, so a looping sound stays seamless.
void lowpass(std::vector<float>& samples, double cutoffHz, int poles = 1, bool loop = false);
void highpass(std::vector<float>& samples, double cutoffHz, int poles = 1, bool loop = false);

// Frequency of a note name such as "C4", "F#5", "Bb3" (A4 = 440 Hz); throws on a bad name.
double noteFrequency(const std::string& name);

// A loop of tracks over a grid of steps. A track's pattern is a list of blank-separated cells,
// one per step: a note name starts a note, "-" holds the note before, "." is silence.
struct Track {
  Effect voice;  // wave, envelope and volume; frequency and length come from the pattern
  std::string pattern;
  double sweep = 0;    // each note glides to frequency x sweep (drums); 0 keeps its pitch
  double lowpass = 0;  // cutoff of a one-pole low-pass over the track, Hz; 0 none
  double highpass = 0;
  bool fixedLength = false;  // notes keep the voice's own envelope ("-" cells do not hold them)
};
struct Song {
  double bpm = 120;
  int stepsPerBeat = 4;
  bool loop = true;  // note tails wrap round to the start
  std::vector<Track> tracks;
};
std::vector<float> renderSong(const Song& song);

std::vector<uint8_t> encodeWav(const std::vector<float>& samples);
// Ogg Vorbis, mono, at the given VBR quality (-0.1..1); fixed stream serial, so the same samples
// give the same bytes. `title` goes into the comment header.
std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, float quality, const std::string& title);

}  // namespace content::synth
