/*
 * Computes mono float samples at kRate and encodes them as WAV or Ogg Vorbis. A song is built from
 * the same pieces as a single effect: each note in a pattern becomes an Effect, is rendered, added
 * into its track's buffer and filtered there, and the tracks are then summed. Nothing scales that
 * sum, so a caller that needs a set peak calls normalize before encoding.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Manifest.h"
#include "platform/sound/OggVorbisWriter.h"
#include "platform/sound/WavFile.h"

namespace content::synth {

namespace {

// Level from 0 to 1 at time t, found by subtracting each finished stage from t. Stages of zero
// length are passed over, so they never divide by zero. With the default effect, t = 0.03 is
// halfway through the decay and gives 0.8.
double envelope(const Effect& e, double t) {
  if (t < e.attack) return e.attack > 0 ? t / e.attack : 1.0;
  t -= e.attack;
  if (t < e.decay) return 1.0 - (1.0 - e.sustainLevel) * (t / e.decay);
  t -= e.decay;
  if (t < e.sustain) return e.sustainLevel;
  t -= e.sustain;
  if (t < e.release) return e.sustainLevel * (1.0 - t / e.release);
  return 0.0;
}

}  // namespace

std::vector<float> render(const Effect& e) {
  size_t n = size_t(std::ceil(e.duration() * kRate));
  std::vector<float> out(n);
  double phase = 0;
  uint32_t lfsr = 0x7FFF;
  double noiseValue = 1.0;
  double total = std::max(e.duration(), 1e-9);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double f = e.freq;
    // Equal times give equal pitch ratios: a sweep from 440 to 110 Hz passes 220 at half the
    // duration, release included.
    if (e.freqEnd > 0) f = e.freq * std::pow(e.freqEnd / e.freq, std::min(1.0, t / total));
    if (e.vibratoHz > 0) f *= std::pow(2.0, e.vibratoSemitones * std::sin(2 * M_PI * e.vibratoHz * t) / 12.0);
    double prev = phase;
    // The phase is accumulated, not computed from t, so a changing frequency bends the wave
    // without jumps.
    phase += f / kRate;
    phase -= std::floor(phase);
    double v = 0;
    switch (e.wave) {
      case Wave::Square:  // centred on zero whatever the duty, so it carries no offset
        // A duty of 0.25 gives 1.5 for a quarter of the period and -0.5 for the rest, which
        // averages zero.
        v = (phase < e.duty ? 1.0 : -1.0) - (2 * e.duty - 1);
        break;
      case Wave::Triangle:
        v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
      case Wave::Sine:
        v = std::sin(2 * M_PI * phase);
        break;
      case Wave::Saw:
        v = 2 * phase - 1;
        break;
      case Wave::Noise:
        if (phase < prev) {  // one step of a 15-bit shift register per period
          uint32_t bit = (lfsr ^ (lfsr >> 1)) & 1;
          lfsr = (lfsr >> 1) | (bit << 14);
          noiseValue = (lfsr & 1) ? 1.0 : -1.0;
        }
        v = noiseValue;
        break;
    }
    out[i] = float(v * envelope(e, t) * e.volume);
  }
  return out;
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, bool wrap) {
  if (!wrap && dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) {
    // Wrapping into an empty buffer would take a remainder by zero.
    if (dst.empty()) break;
    size_t k = at + i;
    if (wrap) k %= dst.size();
    dst[k] += src[i];
  }
}

void normalize(std::vector<float>& samples, double peak) {
  float m = 0;
  for (float s : samples) m = std::max(m, std::fabs(s));
  // Silence has no peak to scale by and stays as it is.
  if (m <= 0) return;
  double k = peak / m;
  for (float& s : samples) s = float(s * k);
}

namespace {

// The state y follows the input by the fraction a per sample, about 0.133 at 1000 Hz; the
// high-pass keeps what y leaves over. For a loop, up to the last second is run through first
// without being changed. A cutoff of zero or less does nothing.
void onePole(std::vector<float>& x, double cutoffHz, bool high, bool loop) {
  if (x.empty() || cutoffHz <= 0) return;
  double a = 1.0 - std::exp(-2.0 * M_PI * cutoffHz / kRate);
  double y = 0;
  if (loop)  // settle the state over the end of the loop first
    for (size_t i = x.size() - std::min(x.size(), size_t(kRate)); i < x.size(); ++i) y += a * (x[i] - y);
  for (float& s : x) {
    y += a * (s - y);
    s = high ? float(s - y) : float(y);
  }
}

}  // namespace

void lowpass(std::vector<float>& samples, double cutoffHz, int poles, bool loop) {
  for (int p = 0; p < poles; ++p) onePole(samples, cutoffHz, false, loop);
}

void highpass(std::vector<float>& samples, double cutoffHz, int poles, bool loop) {
  for (int p = 0; p < poles; ++p) onePole(samples, cutoffHz, true, loop);
}

double noteFrequency(const std::string& name) {
  // Semitones above C, since octave numbers change at C.
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note: " + name);
  int semis = base[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semis, ++i;
  else if (name[i] == 'b')
    --semis, ++i;
  // Exactly one octave digit must end the name, so "C10" is rejected.
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) || i + 1 != name.size())
    throw std::runtime_error("bad note: " + name);
  int octave = name[i] - '0';
  // A4 gives 5 * 12 + 9 = 69, the 440 Hz reference.
  int midi = (octave + 1) * 12 + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<float> renderSong(const Song& song) {
  double stepSeconds = 60.0 / song.bpm / song.stepsPerBeat;
  size_t steps = 0;
  std::vector<std::vector<std::string>> cells;
  for (const auto& t : song.tracks) {
    std::istringstream in(t.pattern);
    std::vector<std::string> c;
    for (std::string s; in >> s;) c.push_back(s);
    // The longest pattern sets the length; shorter tracks are not repeated.
    steps = std::max(steps, c.size());
    cells.push_back(c);
  }
  size_t total = size_t(std::llround(steps * stepSeconds * kRate));
  std::vector<float> mix(total, 0.0f);
  for (size_t ti = 0; ti < song.tracks.size(); ++ti) {
    const Track& track = song.tracks[ti];
    const auto& c = cells[ti];
    std::vector<float> part(total, 0.0f);
    for (size_t s = 0; s < c.size(); ++s) {
      if (c[s] == "-" || c[s] == ".") continue;
      size_t len = 1;
      while (s + len < c.size() && c[s + len] == "-") ++len;
      Effect e = track.voice;
      e.freq = noteFrequency(c[s]);
      e.freqEnd = track.sweep > 0 ? e.freq * track.sweep : 0;
      // The release begins where the held steps end: two steps of 0.125 s with the default
      // envelope leave 0.195 s of sustain. A note shorter than its attack and decay still plays
      // both.
      if (!track.fixedLength) e.sustain = std::max(0.0, len * stepSeconds - e.attack - e.decay);
      auto note = render(e);
      // Computed from the step number, so rounding errors do not add up along the song.
      size_t at = size_t(std::llround(s * stepSeconds * kRate));
      mixInto(part, note, at, song.loop);
    }
    if (track.lowpass > 0) lowpass(part, track.lowpass, 1, song.loop);
    if (track.highpass > 0) highpass(part, track.highpass, 1, song.loop);
    if (part.size() > mix.size()) mix.resize(part.size(), 0.0f);  // tails of a song that does not loop
    for (size_t i = 0; i < part.size(); ++i) mix[i] += part[i];
  }
  return mix;
}

std::vector<uint8_t> encodeWav(const std::vector<float>& samples) {
  std::vector<int16_t> pcm;
  pcm.reserve(samples.size());
  // Louder samples are clipped; full scale is 32767 both ways.
  for (float s : samples) pcm.push_back(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0)));
  return platform::WavFile::encode(pcm, kRate, 1);
}

std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, float quality, const std::string& title) {
  auto out = platform::OggVorbisWriter::encode(samples, kRate, 1, quality, {{"TITLE", title}}, 0x50424D54);
  if (!out) throw std::runtime_error("the Vorbis encoder refused its settings");
  return *out;
}

}  // namespace content::synth
