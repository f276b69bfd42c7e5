/*
 * Turns a recipe into finished samples. Layer copies are synthesised one sample at a time and
 * added into a shared double-precision mix, which then passes as a whole through gain, filters,
 * distortion, echo and reverb before levelling, trimming and the final fade. Noise and wobble draw
 * from streams derived from the seed, which keeps the output repeatable. Oscillators, filters and
 * noise sources carry state from sample to sample, so one object must be fed one signal, in time
 * order.
 */
#include "tools/sfx_synth/sfx_render.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace bake::sfx {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / kSampleRate;

// splitmix64: tiny, and defined here so the noise does not depend on a library's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, which a double holds exactly: 0 maps to -1, and the largest value lands
  // just below +1.
  double uniform() { return static_cast<double>(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

 private:
  std::uint64_t s_;
};

// Multiplying the two indices by different constants keeps (1, 2) and (2, 1) apart; one generator
// step then scatters neighbouring seeds.
std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
  Rng r(seed ^ (a * 0x100000001B3ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
  return r.next();
}

class NoiseSource {
 public:
  NoiseSource(NoiseColour c, std::uint64_t seed) : colour_(c), rng_(seed) {}
  double next() {
    const double w = rng_.uniform();
    switch (colour_) {
      case NoiseColour::White:
        return w;
      case NoiseColour::Pink: {
        // Paul Kellet's pink filter: within 0.05 dB of -3 dB per octave across the audio band.
        b_[0] = 0.99886 * b_[0] + w * 0.0555179;
        b_[1] = 0.99332 * b_[1] + w * 0.0750759;
        b_[2] = 0.96900 * b_[2] + w * 0.1538520;
        b_[3] = 0.86650 * b_[3] + w * 0.3104856;
        b_[4] = 0.55000 * b_[4] + w * 0.5329522;
        b_[5] = -0.7616 * b_[5] - w * 0.0168980;
        // b_[6] is read here before it is updated, so it adds the previous sample's white value.
        // Swapping these two statements would change the filter.
        const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362;
        b_[6] = w * 0.115926;
        return pink * 0.11;
      }
      case NoiseColour::Brown:
        // A leaky sum of white noise. Dividing by 1.02 keeps it bounded: with w stuck at 1 it
        // settles at 1, since (1 + 0.02) / 1.02 = 1.
        b_[0] = (b_[0] + 0.02 * w) / 1.02;
        return b_[0] * 3.5;
    }
    return w;
  }

 private:
  NoiseColour colour_;
  Rng rng_;
  std::array<double, 7> b_{};
};

// A slow random curve in -1..1: new targets at `rate` per second, eased between.
class Wobble {
 public:
  // Members initialise in declaration order, so rng_ must stay declared ahead of a_ and b_, which
  // draw from it.
  Wobble(double rate, std::uint64_t seed) : rate_(rate), rng_(seed), a_(rng_.uniform()), b_(rng_.uniform()) {}
  double next() {
    pos_ += rate_ * kDt;
    // A loop rather than an if, because a rate above the sample rate can pass several targets in
    // one sample. The old target becomes the new start, so the curve never jumps.
    while (pos_ >= 1.0) {
      pos_ -= 1.0;
      a_ = b_;
      b_ = rng_.uniform();
    }
    const double u = 0.5 - 0.5 * std::cos(pos_ * std::numbers::pi);
    return a_ + (b_ - a_) * u;
  }

 private:
  double rate_;
  Rng rng_;
  double a_, b_;
  double pos_ = 0;
};

// Smooths a jump at phase 0 to reduce aliasing. t is the phase in 0..1 and dt the phase step per
// sample; the result is nonzero only within one step of the jump. It climbs from 0 to +1 just
// before the jump and from -1 back to 0 just after. With dt = 0 neither branch is taken, so
// nothing divides by zero.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Robert Bristow-Johnson's biquads, transposed direct form II.
class Biquad {
 public:
  // Computes new coefficients but leaves z1_ and z2_ alone, so a filter can be re-tuned in
  // mid-signal without restarting. The clamp keeps the frequency within 10 to 19845 Hz, below half
  // the sample rate. q is a divisor and must be above zero.
  void set(FilterType type, double freq, double q) {
    freq = std::clamp(freq, 10.0, 0.45 * kSampleRate);
    const double w0 = kTwoPi * freq / kSampleRate;
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
      case FilterType::Lowpass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case FilterType::Highpass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case FilterType::Bandpass:
        // This form peaks at gain 1 at the centre frequency whatever q is, so a formant's own gain
        // sets its height.
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  double process(double x) {
    const double y = b0_ * x + z1_;
    // The order matters: z1_ needs the old z2_, and y needs the old z1_.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// One filter of a recipe: its stages, re-tuned as the cutoff sweeps.
class FilterChain {
 public:
  // The constructor must tune the stages, since process() re-tunes swept cutoffs only. Zero stages
  // would pass the signal through unchanged; a negative count would convert to a huge size.
  FilterChain(const Filter& f, double pitch) : f_(f), pitch_(pitch), stages_(static_cast<std::size_t>(f.stages)) { retune(0); }
  double process(double x, double t, std::size_t i) {
    // Sweeps move slowly next to the sample rate; re-tuning every 8 samples is inaudible.
    if (!f_.freq.constant() && (i & 7) == 0) retune(t);
    for (Biquad& b : stages_) x = b.process(x);
    return x;
  }

 private:
  void retune(double t) {
    for (Biquad& b : stages_) b.set(f_.type, f_.freq.at(static_cast<float>(t)) * pitch_, f_.q);
  }
  // A reference, not a copy: the Filter must outlive the chain and stay at the same address.
  const Filter& f_;
  double pitch_;
  std::vector<Biquad> stages_;
};

// Shapes the signal and blends it with the dry input by mix. With drive 2 and the soft curve, an
// input of 0.5 becomes tanh(1) / tanh(2), about 0.79. The soft curve divides by tanh(drive), so
// drive must not be 0.
double distort(double x, const Distortion& d) {
  const double driven = x * d.drive;
  const double shaped = d.hard ? std::clamp(driven, -1.0, 1.0) : std::tanh(driven);
  // Full scale in stays full scale out, so "drive" changes the colour more than the level.
  const double norm = d.hard ? 1.0 : std::tanh(static_cast<double>(d.drive));
  return x * (1.0 - d.mix) + (shaped / norm) * d.mix;
}

// Level of an exponential segment going from `from` to `to`: falls evenly in decibels.
double expSegment(double from, double to, double u) {
  // Subtracting exp(-k) and rescaling makes the curve start exactly at `from` and end exactly at
  // `to`. Going from 1 to 0, it is already down to about 0.076 at the halfway point.
  constexpr double k = 5.0;
  const double e = (std::exp(-k * u) - std::exp(-k)) / (1.0 - std::exp(-k));
  return to + (from - to) * e;
}

// Attack, hold, decay and sustain run from the layer's start, while release is placed backwards
// from its end and cuts short whatever stage is running.
double envelopeAt(const Envelope& e, double t, double duration) {
  const double releaseStart = std::max(0.0, duration - e.release);
  auto beforeRelease = [&](double tt) {
    // The strict comparisons skip stages of zero length, so none of these divisions sees a zero.
    if (tt < e.attack) return tt / e.attack;
    tt -= e.attack;
    if (tt < e.hold) return 1.0;
    tt -= e.hold;
    if (tt < e.decay) {
      const double u = tt / e.decay;
      return e.exponential ? expSegment(1.0, e.sustain, u) : 1.0 + (e.sustain - 1.0) * u;
    }
    return static_cast<double>(e.sustain);
  };
  if (t < releaseStart) return beforeRelease(t);
  // Release starts from the level actually reached. With attack 0.2, duration 0.1 and release
  // 0.05, it begins at 0.05 s from level 0.25 rather than jumping to sustain.
  const double level = beforeRelease(releaseStart);
  if (e.release <= 0) return t < duration ? level : 0.0;
  const double u = std::min(1.0, (t - releaseStart) / e.release);
  return e.exponential ? expSegment(level, 0.0, u) : level * (1.0 - u);
}

void renderLayer(const Layer& l, const Recipe& rc, std::size_t layerIndex, int copy, std::vector<double>& mix) {
  const double start = l.start + copy * l.repeat.every;
  const auto first = static_cast<std::size_t>(std::llround(start * kSampleRate));
  // A copy starting past the end of the mix is dropped, and one that overruns it is shortened
  // below, so the writes to mix stay in bounds even when the recipe sets a short length.
  if (first >= mix.size()) return;
  const auto count = std::min(mix.size() - first, static_cast<std::size_t>(std::llround(l.duration * kSampleRate)));
  // Repeats compound: with a repeat pitch of 1.1, copy 0 plays at 1, copy 1 at 1.1 and copy 2 at
  // 1.21. Gain works the same way.
  const double pitch = rc.pitch * std::pow(static_cast<double>(l.repeat.pitch), copy);
  const double gain = l.gain * std::pow(static_cast<double>(l.repeat.gain), copy);

  const std::uint64_t seed = l.seed ? *l.seed : rc.seed;
  // With its own seed a layer ignores its index, so moving it within the recipe keeps its noise.
  // Without one, inserting a layer ahead of it changes its stream.
  const std::uint64_t stream = l.seed ? 0 : layerIndex;
  NoiseSource noise(l.colour, streamSeed(seed, stream, static_cast<std::uint64_t>(copy)));
  // The 0x10000 offset keeps wobble streams apart from noise streams for copy numbers below 65536.
  // The rate floor still gives a new target every 100 seconds.
  Wobble wobble(std::max(0.01f, l.wobble.rate), streamSeed(seed, stream, 0x10000u + static_cast<std::uint64_t>(copy)));
  std::vector<FilterChain> filters, formants;
  filters.reserve(l.filters.size());
  // Filters and formants follow the recipe's pitch but not the repeat's, so later copies shift the
  // oscillator under a fixed tone colour.
  for (const Filter& f : l.filters) filters.emplace_back(f, rc.pitch);
  // Formants are band-passes side by side rather than one after another.
  std::vector<Filter> formantFilters;
  // The chains built below keep references into this vector, so it must be completely filled first
  // and not grow afterwards.
  formantFilters.reserve(l.formants.size());
  for (const Formant& f : l.formants) formantFilters.push_back({FilterType::Bandpass, f.freq, f.q, 1});
  formants.reserve(formantFilters.size());
  for (const Filter& f : formantFilters) formants.emplace_back(f, rc.pitch);

  double phase = 0, modPhase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kDt;
    double f = l.freq.at(static_cast<float>(t)) * pitch;
    double semis = 0;
    if (l.vibrato.depth > 0) semis += l.vibrato.depth * std::sin(kTwoPi * l.vibrato.rate * t);
    if (l.wobble.depth > 0) semis += l.wobble.depth * wobble.next();
    // Offsets add up in semitones and then become a ratio: +12 doubles the frequency, -12 halves
    // it.
    if (semis != 0) f *= std::exp2(semis / 12.0);
    // Capped at half a cycle so that the two correction zones in polyBlep cannot overlap. The
    // phase itself still advances by the full f.
    const double dt = std::min(0.5, f * kDt);

    double v = 0;
    switch (l.wave) {
      case Wave::Sine: {
        double pm = 0;
        if (l.fm) {
          pm = l.fm->index.at(static_cast<float>(t)) * std::sin(kTwoPi * modPhase);
          // The modulator follows the carrier's momentary frequency, vibrato and sweeps included,
          // so the ratio between them holds.
          modPhase += f * l.fm->ratio * kDt;
          modPhase -= std::floor(modPhase);
        }
        v = std::sin(kTwoPi * phase + pm);
        break;
      }
      case Wave::Square: {
        v = phase < l.duty ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // Phase measured from the falling edge: with duty 0.25 and phase 0.3, `down` is 0.05. The
        // rising edge sits at phase 0, so each edge gets its own correction, with opposite signs.
        double down = phase + 1.0 - l.duty;
        down -= std::floor(down);
        v -= polyBlep(down, dt);
        break;
      }
      case Wave::Saw: {
        // Started mid-ramp so the first sample is silent rather than a jump to -1.
        double p = phase + 0.5;
        p -= std::floor(p);
        v = 2.0 * p - 1.0 - polyBlep(p, dt);
        break;
      }
      case Wave::Triangle: {
        // The quarter-cycle shift makes the wave start at 0 and rise. A triangle has corners but
        // no jumps, so it goes without polyBlep.
        double p = phase + 0.25;
        p -= std::floor(p);
        v = 1.0 - 4.0 * std::abs(p - 0.5);
        break;
      }
      case Wave::Noise:
        v = noise.next();
        break;
    }
    phase += f * kDt;
    // Must stay in 0..1: the duty comparison and polyBlep rely on it.
    phase -= std::floor(phase);

    // The envelope comes before distortion, so a decaying sound also loses its grit as it fades.
    // Filters come after it, and their ringing stops where the layer's samples end.
    v *= envelopeAt(l.env, t, l.duration);
    // Starts at full level and dips to 1 - depth in mid-cycle: a depth of 0.4 swings the gain
    // between 1 and 0.6.
    if (l.tremolo.depth > 0) v *= 1.0 - l.tremolo.depth * 0.5 * (1.0 - std::cos(kTwoPi * l.tremolo.rate * t));
    if (l.distortion) v = distort(v, *l.distortion);
    if (!formants.empty()) {
      double sum = 0;
      for (std::size_t k = 0; k < formants.size(); ++k) sum += l.formants[k].gain * formants[k].process(v, t, i);
      v = sum;
    }
    for (FilterChain& fc : filters) v = fc.process(v, t, i);
    mix[first + i] += v * gain;
  }
}

// Adds delayed copies to the untouched dry signal. With feedback 0.3, mix 0.3 and no damping, a
// click of 1 returns as 0.3, 0.09, then 0.027. The buffer does not grow, so the caller must
// already have left room for the tail.
void applyEcho(std::vector<double>& x, const Echo& e) {
  // At least one sample, because a delay of 0 would read w[n] before it is written.
  const auto d = static_cast<std::size_t>(std::max(1L, std::lround(e.delay * kSampleRate)));
  std::vector<double> w(x.size(), 0.0);
  double lp = 0;
  // Without damping the coefficient is 1, and lp simply equals its input.
  const double a = e.damp > 0 ? 1.0 - std::exp(-kTwoPi * e.damp / kSampleRate) : 1.0;
  for (std::size_t n = d; n < x.size(); ++n) {
    lp += a * (w[n - d] - lp);
    w[n] = x[n - d] + e.feedback * lp;
  }
  for (std::size_t n = 0; n < x.size(); ++n) x[n] += e.mix * w[n];
}

// Freeverb's topology in mono: eight damped combs in parallel, four all-passes in series.
void applyReverb(std::vector<double>& x, const Reverb& rv) {
  // Delays in samples, so their times hold at 44.1 kHz: 1116 is about 25 ms. The unequal lengths
  // keep the echoes from falling together.
  static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
  // Maps room 0..1 to 0.7..0.98, below 1 so the combs die away.
  const double feedback = rv.room * 0.28 + 0.7;
  const double damp = rv.damp * 0.4;
  struct Line {
    std::vector<double> buf;
    std::size_t i = 0;
    double store = 0;
  };
  std::vector<Line> combs, allpasses;
  for (int n : kCombs) combs.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
  for (int n : kAllpasses) allpasses.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
  const auto pre = static_cast<std::size_t>(std::lround(rv.predelay * kSampleRate));

  std::vector<double> wet(x.size(), 0.0);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double in = (n >= pre ? x[n - pre] : 0.0) * 0.015;
    double out = 0;
    for (Line& c : combs) {
      const double y = c.buf[c.i];
      // The low-pass sits inside the loop, so high frequencies lose more on every pass and fade
      // first.
      c.store = y * (1.0 - damp) + c.store * damp;
      c.buf[c.i] = in + c.store * feedback;
      c.i = (c.i + 1) % c.buf.size();
      out += y;
    }
    for (Line& a : allpasses) {
      const double b = a.buf[a.i];
      // The buffer must take the incoming `out` before the next statements overwrite it.
      a.buf[a.i] = out + b * 0.5;
      a.i = (a.i + 1) % a.buf.size();
      out = b - out;
    }
    wet[n] = out * 3.0;
  }
  for (std::size_t n = 0; n < x.size(); ++n) x[n] += rv.mix * wet[n];
}

double autoTail(const Recipe& rc) {
  double tail = 0;
  if (rc.echo) {
    const double fb = rc.echo->feedback;
    // Counts the repeats needed to fall to a thousandth: feedback 0.3 gives 5.7, rounded up to 6,
    // so a 0.1 s delay asks for 0.6 s. Feedback must be below 1 for the logarithm to be negative.
    const double repeats = fb > 0.001 ? std::ceil(std::log(0.001) / std::log(fb)) : 1.0;
    tail = std::max(tail, rc.echo->delay * repeats);
  }
  if (rc.reverb) {
    // Passes through the average comb until the tail is 60 dB down.
    const double fb = rc.reverb->room * 0.28 + 0.7;
    tail = std::max(tail, rc.reverb->predelay + 0.0318 * std::log(0.001) / std::log(fb));
  }
  // Long settings hit this cap: room 1 alone would ask for nearly 11 seconds.
  return std::min(tail, 6.0);
}

}  // namespace

std::vector<float> render(const Recipe& rc) {
  double end = 0;
  // The end of a layer's last copy: start 0.1, three copies every 0.2 and duration 0.1 give 0.1 +
  // 0.4 + 0.1 = 0.6 s.
  for (const Layer& l : rc.layers) end = std::max(end, static_cast<double>(l.start) + (l.repeat.times - 1) * l.repeat.every + l.duration);
  const double seconds = rc.length ? *rc.length : end + (rc.tail ? *rc.tail : autoTail(rc));
  const auto n = static_cast<std::size_t>(std::max(1LL, std::llround(seconds * kSampleRate)));

  std::vector<double> mix(n, 0.0);
  for (std::size_t li = 0; li < rc.layers.size(); ++li)
    for (int copy = 0; copy < rc.layers[li].repeat.times; ++copy) renderLayer(rc.layers[li], rc, li, copy, mix);

  // Applied ahead of distortion, so it also sets how hard that is driven. When a peak is set, the
  // scaling further down cancels the plain change in level.
  for (double& v : mix) v *= rc.gain;
  if (!rc.filters.empty()) {
    std::vector<FilterChain> chains;
    chains.reserve(rc.filters.size());
    for (const Filter& f : rc.filters) chains.emplace_back(f, rc.pitch);
    for (std::size_t i = 0; i < n; ++i)
      for (FilterChain& fc : chains) mix[i] = fc.process(mix[i], static_cast<double>(i) * kDt, i);
  }
  if (rc.distortion)
    for (double& v : mix) v = distort(v, *rc.distortion);
  if (rc.echo) applyEcho(mix, *rc.echo);
  if (rc.reverb) applyReverb(mix, *rc.reverb);

  // Distortion of lopsided waves leaves an offset; a speaker cone does not want one.
  double x1 = 0, y1 = 0;
  // A high-pass at roughly 3.5 Hz. It runs before the peak is measured, because removing an offset
  // changes the peak.
  for (double& v : mix) {
    const double y = v - x1 + 0.9995 * y1;
    x1 = v;
    y1 = y;
    v = y;
  }

  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  if (peak < 1e-9) throw RecipeError("the recipe renders only silence");
  // A peak of -1 dBFS aims for about 0.891. Without a peak the mix keeps its level, and the clamp
  // below clips whatever exceeds full scale.
  const double scale = rc.peak ? std::pow(10.0, *rc.peak / 20.0) / peak : 1.0;

  std::size_t length = n;
  if (!rc.length && !rc.tail) {
    // With no length or tail asked for, drop the tail once it is 60 dB under the peak, but not the layers.
    const double floor = peak * std::pow(10.0, -60.0 / 20.0);
    // Samples up to the end of the last layer are kept however quiet they are; only the effect
    // tail beyond may be trimmed.
    const auto keep = static_cast<std::size_t>(std::llround(end * kSampleRate));
    while (length > keep && length > 1 && std::abs(mix[length - 1]) < floor) --length;
  }

  std::vector<float> out(length);
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<float>(std::clamp(mix[i] * scale, -1.0, 1.0));
  const auto fade = std::min(length, static_cast<std::size_t>(std::llround(rc.fadeOut * kSampleRate)));
  // Runs backwards from the end, so the last sample becomes exactly 0. It follows the scaling, so
  // a peak inside the fade ends up lower than asked for.
  for (std::size_t i = 0; i < fade; ++i) out[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return out;
}

// Treats the samples as one channel. Empty or silent input keeps the -200 dB defaults, avoiding
// the logarithm of zero. A constant 0.5 gives about -6 dB for both peak and rms.
Stats measure(const std::vector<float>& samples, int sampleRate) {
  Stats s;
  s.seconds = static_cast<double>(samples.size()) / sampleRate;
  double peak = 0, sum = 0;
  for (float v : samples) {
    peak = std::max(peak, static_cast<double>(std::abs(v)));
    sum += static_cast<double>(v) * v;
  }
  if (peak > 0) s.peakDb = 20.0 * std::log10(peak);
  if (sum > 0) s.rmsDb = 10.0 * std::log10(sum / static_cast<double>(samples.size()));
  return s;
}

}  // namespace bake::sfx
