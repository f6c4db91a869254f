#include "tools/music/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace music {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// xorshift32: small, fast and the same everywhere.
struct Noise {
    uint32_t state;
    explicit Noise(unsigned seed) : state(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Fourier amplitude of harmonic h of a wave with unit peak.
double harmonicAmplitude(Wave wave, int h, double duty) {
    switch (wave) {
        case Wave::Pulse: return (4.0 / (h * std::numbers::pi)) * std::sin(h * std::numbers::pi * duty);
        case Wave::Saw: return (2.0 / (h * std::numbers::pi)) * ((h % 2) ? 1.0 : -1.0);
        case Wave::Triangle:
            if (h % 2 == 0) return 0.0;
            return (8.0 / (std::numbers::pi * std::numbers::pi * h * h)) * (((h - 1) / 2) % 2 ? -1.0 : 1.0);
        case Wave::Sine: return h == 1 ? 1.0 : 0.0;
        default: return 0.0;
    }
}

// Pulse harmonics are cosines shifted by the duty; a common phase offset keeps them one formula.
double harmonicPhase(Wave wave, int h, double duty) {
    return wave == Wave::Pulse ? std::numbers::pi / 2 - h * std::numbers::pi * duty : 0.0;
}

double rollOff(int h, double bright) {
    double x = double(h) / std::max(bright, 0.5);
    return 1.0 / std::sqrt(1.0 + x * x * x * x);
}

std::vector<int8_t> toBytes(const std::vector<double>& v) {
    double peak = 0.0;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    std::vector<int8_t> out(v.size());
    double scale = peak > 0.0 ? 126.0 / peak : 0.0;
    for (size_t i = 0; i < v.size(); ++i) out[i] = int8_t(std::lround(v[i] * scale));
    return out;
}

void fadeTail(std::vector<double>& v, double rate) {
    size_t n = std::min(v.size(), size_t(rate * 0.004) + 1);
    for (size_t i = 0; i < n; ++i) v[v.size() - 1 - i] *= double(i) / double(n);
}

size_t evenUp(size_t n, bool even) { return even ? (n + 1) & ~size_t(1) : n; }

// A periodic tone whose loop holds a whole number of cycles of every voice and of the
// vibrato, so the loop joins without a click.
Sample periodicTone(const Instrument& ins, double rate, double f0, bool evenLoop) {
    double vibRatio = std::pow(2.0, ins.vibratoDepth / 12.0) - 1.0;
    bool vibrato = ins.vibratoDepth > 0.0;
    double target = vibrato ? 1.0 / std::max(ins.vibratoRate, 0.5) : (ins.voices > 1 ? 0.5 : 0.1);
    if (vibrato && ins.voices > 1) target = std::max(target, 0.5);
    // A moving timbre needs a loop long enough for a whole cycle of its slowest movement.
    const bool pwm = ins.wave == Wave::Pulse && ins.pwm > 0.0;
    const bool sweep = ins.sweep > 0.0;
    if (pwm) target = std::max(target, std::min(2.0, 1.0 / ins.pwmRate));
    if (sweep) target = std::max(target, std::min(2.0, 1.0 / ins.sweepRate));
    long k0 = std::max(1L, std::lround(f0 * target));
    long bestK = k0;
    size_t bestL = 0;
    double bestErr = 1e9;
    // A few cycles either way of the target buy an exact pitch; ties go to the target, which
    // keeps the vibrato and the chorus at the speed the recipe asks for.
    for (long k = std::max(1L, k0 - 4); k <= k0 + 4; ++k) {
        double exact = double(k) * rate / f0;
        size_t l = size_t(std::lround(exact));
        if (evenLoop && (l & 1)) l = (exact > double(l)) ? l + 1 : l - 1;
        if (l < 2) continue;
        double err = std::fabs(double(k) * rate / double(l) - f0) / f0;
        bool closer = std::labs(k - k0) < std::labs(bestK - k0);
        if (err < bestErr - 1e-12 || (err < bestErr + 1e-12 && closer)) {
            bestErr = err;
            bestK = k;
            bestL = l;
        }
    }
    const size_t loopLen = bestL;
    const double pre = std::max(ins.attack + ins.decay, vibrato ? ins.vibratoDelay : 0.0);
    const size_t loopStart = evenUp(size_t(pre * rate), evenLoop);
    const size_t total = ins.loop ? loopStart + loopLen : std::max<size_t>(size_t(ins.length * rate), 2);

    const int voices = std::max(1, ins.voices);
    std::vector<double> cycles(static_cast<size_t>(voices), 0.0);
    for (int v = 0; v < voices; ++v) {
        double offset = v - (voices - 1) / 2.0;
        double cents = offset * ins.detune;
        double c = double(bestK) * std::pow(2.0, cents / 1200.0);
        // Every voice keeps a whole number of cycles in the loop, and no two voices share one.
        long m = std::max(std::lround(std::fabs(c - double(bestK))), long(std::ceil(std::fabs(offset) - 1e-9)));
        long ci = bestK + (offset < 0 ? -m : m);
        cycles[size_t(v)] = ins.loop ? double(std::max(1L, ci)) : c;
    }
    const double fEff = double(bestK) * rate / double(loopLen);
    const long vibCycles = std::max(1L, std::lround(ins.vibratoRate * double(loopLen) / rate));
    const long pwmCycles = std::max(1L, std::lround(ins.pwmRate * double(loopLen) / rate));
    const long sweepCycles = std::max(1L, std::lround(ins.sweepRate * double(loopLen) / rate));
    const bool settles = ins.brightEnd > 0.0;
    const bool moving = pwm || sweep || settles;
    const int hmax =
        std::max(1, int(0.45 * rate / (fEff * (1.0 + vibRatio) * std::pow(2.0, ins.detune * voices / 2400.0))));

    std::vector<double> amp(size_t(hmax) + 1), ph(size_t(hmax) + 1);
    for (int h = 1; h <= hmax; ++h) {
        amp[size_t(h)] = harmonicAmplitude(ins.wave, h, ins.duty) * rollOff(h, ins.bright);
        ph[size_t(h)] = harmonicPhase(ins.wave, h, ins.duty);
    }

    std::vector<double> out(total, 0.0);
    const double att = std::max(ins.attack * rate, 1.0);
    const double dec = std::max(ins.decay * rate, 1.0);
    for (size_t n = 0; n < total; ++n) {
        double env;
        double t = double(n);
        if (ins.loop) {
            if (n >= loopStart)
                env = ins.sustain;
            else if (t < att)
                env = t / att;
            else
                env = ins.sustain + (1.0 - ins.sustain) * std::exp(-5.0 * (t - att) / dec);
        } else {
            env = (t < att ? t / att : 1.0) * std::exp(-std::max(0.0, t - att) / dec);
        }
        if (moving) {
            // The width and the brightness of this very sample; their movements repeat a whole number
            // of times in the loop, and the settling is over (to a part in 150) where the loop starts.
            double duty = ins.duty;
            if (pwm)
                duty = std::clamp(ins.duty + ins.pwm * std::sin(TwoPi * double(pwmCycles) * t / double(loopLen)), 0.03,
                                  0.97);
            double bright = ins.bright;
            if (settles) {
                double k = n >= loopStart ? 0.0 : std::exp(-5.0 * std::max(0.0, t - att) / dec);
                bright = ins.brightEnd + (ins.bright - ins.brightEnd) * k;
            }
            if (sweep) bright *= 1.0 + ins.sweep * std::sin(TwoPi * double(sweepCycles) * t / double(loopLen));
            for (int h = 1; h <= hmax; ++h) {
                amp[size_t(h)] = harmonicAmplitude(ins.wave, h, duty) * rollOff(h, bright);
                ph[size_t(h)] = harmonicPhase(ins.wave, h, duty);
            }
        }
        double s = 0.0;
        for (int v = 0; v < voices; ++v) {
            double cyc = cycles[size_t(v)];
            double base = TwoPi * cyc * t / double(loopLen);
            if (vibrato && n >= loopStart) {
                double d = double(n - loopStart);
                base +=
                    (vibRatio * cyc / double(vibCycles)) * std::sin(TwoPi * double(vibCycles) * d / double(loopLen));
            }
            for (int h = 1; h <= hmax; ++h)
                if (amp[size_t(h)] != 0.0) s += amp[size_t(h)] * std::sin(h * base + ph[size_t(h)]);
        }
        out[n] = s * env / voices;
    }
    if (!ins.loop) fadeTail(out, rate);
    Sample smp;
    smp.data = toBytes(out);
    if (ins.loop) {
        smp.loop = true;
        smp.loopStart = loopStart;
        smp.loopEnd = loopStart + loopLen;
    }
    return smp;
}

// Karplus-Strong: a burst of noise circulating in a delay one period long, softened on each pass.
std::vector<double> pluck(const Instrument& ins, double rate, double f0) {
    size_t total = size_t(ins.length * rate);
    double delay = rate / f0 - 0.5;  // the two-point average adds half a sample
    double damp = std::exp(-1.0 / (f0 * std::max(ins.decay, 0.01)));
    Noise noise(ins.seed);
    std::vector<double> y(total, 0.0);
    size_t burst = std::min(total, size_t(std::ceil(delay)) + 1);
    double lp = 0.0;
    double soft = std::clamp(ins.bright / 40.0, 0.05, 1.0);
    // The averaging loop keeps whatever offset the burst has for the whole ring: a burst of zero
    // mean starts the string with no DC.
    double mean = 0.0;
    for (size_t n = 0; n < burst; ++n) {
        lp += soft * (noise.next() - lp);
        y[n] = lp;
        mean += lp;
    }
    mean /= double(std::max<size_t>(burst, 1));
    for (size_t n = 0; n < burst; ++n) y[n] -= mean;
    for (size_t n = burst; n < total; ++n) {
        double pos = double(n) - delay;
        size_t i = size_t(pos);
        double frac = pos - double(i);
        auto at = [&](size_t j) { return j < n ? y[j] : 0.0; };
        double a = at(i) + frac * (at(i + 1) - at(i));
        double b = i > 0 ? at(i - 1) + frac * (at(i) - at(i - 1)) : a;
        y[n] = damp * 0.5 * (a + b);
    }
    // What offset the interpolation still leaves goes through a DC blocker well below the note.
    const double r = std::exp(-TwoPi * std::min(5.0, f0 / 8.0) / rate);
    double prevIn = 0.0, prevOut = 0.0;
    for (double& v : y) {
        double out = v - prevIn + r * prevOut;
        prevIn = v;
        prevOut = out;
        v = out;
    }
    // A short attack keeps the burst from clicking, and a gentle fade ends the ring.
    size_t att = std::min(total, size_t(0.002 * rate) + 1);
    for (size_t n = 0; n < att; ++n) y[n] *= double(n) / double(att);
    fadeTail(y, rate);
    return y;
}

std::vector<double> bell(const Instrument& ins, double rate, double f0) {
    size_t total = size_t(ins.length * rate);
    std::vector<double> y(total);
    double fm = f0 * ins.ratio;
    for (size_t n = 0; n < total; ++n) {
        double t = double(n) / rate;
        double env = std::min(1.0, t / std::max(ins.attack, 0.0005)) * std::exp(-t / ins.decay);
        double idx = ins.index * std::exp(-t / (ins.decay * 0.4));
        y[n] = env * std::sin(TwoPi * f0 * t + idx * std::sin(TwoPi * fm * t));
        y[n] += 0.25 * env * std::exp(-t / (ins.decay * 0.3)) * std::sin(TwoPi * f0 * 2.76 * t);
    }
    fadeTail(y, rate);
    return y;
}

// One-pole filters, used on noise.
struct OnePole {
    double a, z = 0.0;
    OnePole(double cutoff, double rate) : a(1.0 - std::exp(-TwoPi * cutoff / rate)) {}
    double low(double x) { return z += a * (x - z); }
    double high(double x) { return x - low(x); }
};

std::vector<double> drum(const Instrument& ins, double rate) {
    size_t total = size_t(ins.length * rate);
    std::vector<double> y(total);
    Noise noise(ins.seed);
    double phase = 0.0;
    OnePole hp1(ins.wave == Wave::Snare ? 1500.0 : 5500.0, rate), hp2(6500.0, rate);
    OnePole lp(std::min(ins.bright * 250.0, rate * 0.45), rate);
    for (size_t n = 0; n < total; ++n) {
        double t = double(n) / rate;
        double s = 0.0;
        switch (ins.wave) {
            case Wave::Kick:
            case Wave::Tom: {
                double low = ins.pitch > 0 ? ins.pitch : (ins.wave == Wave::Kick ? 48.0 : 110.0);
                // The beater: the pitch starts high and drops fast, and a click of bright noise on top.
                double high = (ins.wave == Wave::Kick ? 170.0 : low * 2.0) * (1.0 + 1.5 * ins.click);
                double f = low + (high - low) * std::exp(-t / (0.03 - 0.015 * ins.click));
                phase += TwoPi * f / rate;
                s = std::tanh(1.6 * std::sin(phase)) * std::exp(-t / ins.decay);
                if (t < 0.003) s += 0.35 * noise.next() * (1.0 - t / 0.003);
                s += ins.click * 1.5 * hp2.high(noise.next()) * std::exp(-t / 0.0015);
                break;
            }
            case Wave::Snare: {
                double f = (ins.pitch > 0 ? ins.pitch : 185.0) * (1.0 + 0.3 * std::exp(-t / 0.01));
                phase += TwoPi * f / rate;
                s = 0.5 * std::sin(phase) * std::exp(-t / 0.045) +
                    0.85 * hp1.high(noise.next()) * std::exp(-t / ins.decay);
                // The stick's crack: a short loud burst before the rattle settles.
                s += ins.click * 2.0 * hp2.high(noise.next()) * std::exp(-t / 0.003);
                break;
            }
            case Wave::Hat: {
                // Six detuned square oscillators (a metal plate's clang) under the hiss.
                static constexpr double MetalPartials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
                double metal = 0.0;
                for (double m : MetalPartials) metal += std::sin(TwoPi * m * 2.2 * t) > 0 ? 1.0 : -1.0;
                s = hp2.high(hp1.high(0.7 * noise.next() + 0.12 * metal)) * std::exp(-t / ins.decay);
                if (t < 0.001) s *= 1.0 + ins.click;
                break;
            }
            case Wave::Crash: s = hp1.high(noise.next()) * std::exp(-t / ins.decay); break;
            case Wave::Noise: s = lp.low(noise.next()) * std::exp(-t / ins.decay); break;
            default: break;
        }
        double a = std::min(1.0, t / std::max(ins.attack, 1.0 / rate));
        y[n] = s * a;
    }
    fadeTail(y, rate);
    return y;
}

}  // namespace

double noteFrequency(int note) { return 440.0 * std::pow(2.0, double(note - 57) / 12.0); }

Instrument presetFor(Wave wave) {
    Instrument i;
    i.wave = wave;
    switch (wave) {
        case Wave::Pulse:
        case Wave::Saw:
        case Wave::Triangle:
        case Wave::Sine: break;
        case Wave::Noise:
            i.loop = false;
            i.decay = 0.3;
            i.length = 0.6;
            i.bright = 40;
            break;
        case Wave::Pluck:
            i.loop = false;
            i.decay = 0.5;
            i.length = 0.8;
            i.bright = 30;
            i.volume = 56;
            break;
        case Wave::Bell:
            i.loop = false;
            i.attack = 0.002;
            i.decay = 0.6;
            i.length = 1.4;
            break;
        case Wave::Kick:
            i.loop = false;
            i.decay = 0.16;
            i.length = 0.32;
            i.volume = 60;
            i.click = 0.5;
            break;
        case Wave::Snare:
            i.loop = false;
            i.decay = 0.09;
            i.length = 0.28;
            i.volume = 50;
            i.click = 0.5;
            break;
        case Wave::Hat:
            i.loop = false;
            i.decay = 0.025;
            i.length = 0.09;
            i.volume = 36;
            break;
        case Wave::Crash:
            i.loop = false;
            i.decay = 0.45;
            i.length = 1.3;
            i.volume = 40;
            break;
        case Wave::Tom:
            i.loop = false;
            i.decay = 0.2;
            i.length = 0.4;
            i.volume = 52;
            break;
    }
    if (!i.loop) i.attack = std::min(i.attack, 0.002);
    // A drum's transient is its first milliseconds: a ramp of a few samples only keeps the start clean.
    if (wave == Wave::Kick || wave == Wave::Snare || wave == Wave::Tom) i.attack = 0.0003;
    return i;
}

Sample synthesize(const Instrument& ins, double rate, int naturalNote, bool evenLoop) {
    double f0 = noteFrequency(naturalNote);
    Sample smp;
    switch (ins.wave) {
        case Wave::Pulse:
        case Wave::Saw:
        case Wave::Triangle:
        case Wave::Sine: smp = periodicTone(ins, rate, f0, evenLoop); break;
        case Wave::Pluck: smp.data = toBytes(pluck(ins, rate, f0)); break;
        case Wave::Bell: smp.data = toBytes(bell(ins, rate, f0)); break;
        default: smp.data = toBytes(drum(ins, rate)); break;
    }
    if (evenLoop && (smp.data.size() & 1)) smp.data.push_back(0);
    return smp;
}

}  // namespace music
