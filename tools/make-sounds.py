#!/usr/bin/python3
"""Synthesises the game's four sound clips into resources/Audios.

Everything is made from sine waves and seeded noise with Python's standard
library, then encoded to Ogg Vorbis by Debian's sox. The Ogg stream serial
number (which sox picks at random) is fixed afterwards, so the same tool run
twice writes the same bytes.

    tools/make-sounds.py [OUTPUT_DIR]

Needs Debian's python3 and sox (apt-get install sox); neither is needed to build
or play the game, which ships the clips.

Loops (the music and the pencil) are built circularly: whatever rings past the
end of the loop is mixed back into its start, and filters run twice around the
loop, so the last sample leads into the first without a click.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- helpers

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_at(buffer, start, samples, circular):
    """Mixes samples into buffer from index start; wraps round when circular."""
    n = len(buffer)
    for i, value in enumerate(samples):
        j = start + i
        if circular:
            buffer[j % n] += value
        elif j < n:
            buffer[j] += value


def one_pole_lowpass(samples, cutoff_hz, circular):
    a = math.exp(-TAU * cutoff_hz / RATE)
    out = [0.0] * len(samples)
    state = 0.0
    passes = 2 if circular else 1  # the second pass starts from the loop's own end state
    for _ in range(passes):
        for i, x in enumerate(samples):
            state = (1.0 - a) * x + a * state
            out[i] = state
    return out


def highpass(samples, cutoff_hz, circular):
    low = one_pole_lowpass(samples, cutoff_hz, circular)
    return [x - y for x, y in zip(samples, low)]


def bandpass(samples, low_hz, high_hz, circular):
    return highpass(one_pole_lowpass(samples, high_hz, circular), low_hz, circular)


def normalise(samples, peak):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- voices

def bell(freq, seconds, gain):
    """A soft mallet tone: a few partials with their own decays."""
    partials = ((1.0, 1.0, 3.0), (2.0, 0.35, 6.0), (3.0, 0.12, 9.0), (4.07, 0.05, 14.0))
    count = int(seconds * RATE)
    attack = int(0.004 * RATE)
    out = [0.0] * count
    for ratio, amp, decay in partials:
        step = TAU * freq * ratio / RATE
        for i in range(count):
            out[i] += amp * math.exp(-decay * i / RATE) * math.sin(step * i)
    for i in range(min(attack, count)):
        out[i] *= i / attack
    return [gain * x for x in out]


def soft_bass(freq, seconds, gain):
    count = int(seconds * RATE)
    step = TAU * freq / RATE
    attack = int(0.01 * RATE)
    out = []
    for i in range(count):
        env = math.exp(-2.2 * i / RATE) * min(1.0, i / attack)
        out.append(gain * env * (math.sin(step * i) + 0.2 * math.sin(2 * step * i)))
    return out


def shaker(rng, seconds, gain):
    count = int(seconds * RATE)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(count)]
    noise = highpass(noise, 4000.0, False)
    return [gain * x * math.exp(-40.0 * i / RATE) for i, x in enumerate(noise)]


# ---------------------------------------------------------------- clips

def teddy_music():
    """A light loop in C major: bells over a walking bass, eight bars at 112 bpm."""
    beat = 60.0 / 112.0
    bars = 8
    loop = silence(bars * 4 * beat)
    rng = random.Random(7)
    chords = [(48, 52, 55), (45, 48, 52), (41, 45, 48), (43, 47, 50)] * 2  # C Am F G, twice
    melody = [
        (0, 76, 1), (1, 79, 1), (2, 81, 1), (3, 79, 1),
        (4, 76, 1.5), (5.5, 74, 0.5), (6, 72, 2),
        (8, 72, 1), (9, 74, 1), (10, 76, 1), (11, 72, 1),
        (12, 74, 2), (14, 67, 2),
        (16, 76, 1), (17, 79, 1), (18, 84, 1), (19, 81, 1),
        (20, 79, 1.5), (21.5, 76, 0.5), (22, 77, 2),
        (24, 76, 1), (25, 74, 1), (26, 72, 1), (27, 71, 1),
        (28, 72, 3),
    ]
    for start, note, length in melody:
        add_at(loop, int(start * beat * RATE), bell(midi_hz(note), max(1.6, length * beat * 2), 0.32), True)
    for bar, chord in enumerate(chords):
        root = chord[0] - 12
        for b, note in enumerate((root, root + 7, root + 12, root + 7)):
            add_at(loop, int((bar * 4 + b) * beat * RATE), soft_bass(midi_hz(note), beat * 1.3, 0.28), True)
        for offbeat in (1, 3):  # a soft chord on the off-beats
            at = int((bar * 4 + offbeat + 0.5) * beat * RATE)
            for note in chord:
                add_at(loop, at, bell(midi_hz(note + 12), 0.8, 0.07), True)
    for eighth in range(bars * 8):
        accent = 1.0 if eighth % 2 else 0.55
        add_at(loop, int(eighth * 0.5 * beat * RATE), shaker(rng, 0.12, 0.05 * accent), True)
    return normalise(loop, 0.7)


def ui_click():
    """A short, round tap: a falling blip with a little tick on top."""
    count = int(0.07 * RATE)
    rng = random.Random(3)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        freq = 1300.0 * math.exp(-18.0 * t) + 500.0
        phase += TAU * freq / RATE
        tick = rng.uniform(-1.0, 1.0) * math.exp(-900.0 * t)
        out.append(math.exp(-55.0 * t) * math.sin(phase) + 0.25 * tick)
    fade = int(0.005 * RATE)
    for i in range(fade):
        out[count - 1 - i] *= i / fade
    return normalise(out, 0.8)


def pencil_drawing():
    """Graphite on paper: grainy band-passed noise in uneven strokes, two seconds, looped."""
    count = 2 * RATE
    rng = random.Random(11)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(count)]
    grain = bandpass(noise, 1500.0, 6000.0, True)
    rough = bandpass([rng.uniform(-1.0, 1.0) for _ in range(count)], 300.0, 1200.0, True)
    # Stroke rhythm: periodic in the loop's length (whole cycles only).
    cycles = ((9, 0.45, 0.3), (14, 0.25, 1.7), (5, 0.2, 4.1))
    out = []
    for i in range(count):
        x = i / count
        swell = 0.55 + sum(a * math.sin(TAU * c * x + p) for c, a, p in cycles)
        swell = max(0.08, swell)
        out.append(swell * (grain[i] + 0.5 * rough[i]))
    return normalise(out, 0.45)


def audience_cheers():
    """A small crowd: voices as formant-filtered noise, a few 'whoo' glides and claps."""
    seconds = 2.6
    count = int(seconds * RATE)
    rng = random.Random(5)
    out = [0.0] * count
    crowd = bandpass([rng.uniform(-1.0, 1.0) for _ in range(count)], 350.0, 2500.0, False)
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / 0.25) * (1.0 if t < 1.6 else math.exp(-2.5 * (t - 1.6)))
        out[i] += 0.6 * env * crowd[i] * (0.8 + 0.2 * math.sin(TAU * 3.1 * t))
    for _ in range(16):  # voices rising, each with its own vibrato
        start = rng.uniform(0.0, 0.5)
        length = rng.uniform(0.6, 1.2)
        base = rng.uniform(380.0, 720.0)
        phase = 0.0
        voice = []
        for i in range(int(length * RATE)):
            t = i / RATE
            freq = base * (1.0 + 0.35 * min(1.0, t / 0.25)) * (1.0 + 0.02 * math.sin(TAU * 6.0 * t))
            phase += TAU * freq / RATE
            env = math.sin(math.pi * t / length) ** 2
            voice.append(0.15 * env * (math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)))
        add_at(out, int(start * RATE), voice, False)
    for _ in range(55):  # claps
        at = rng.uniform(0.05, 2.1)
        clap = [0.7 * rng.uniform(-1.0, 1.0) * math.exp(-70.0 * k / RATE) for k in range(int(0.05 * RATE))]
        add_at(out, int(at * RATE), highpass(clap, 900.0, False), False)
    fade = int(0.05 * RATE)
    for i in range(fade):
        out[count - 1 - i] *= i / fade
    return normalise(out, 0.75)


# ---------------------------------------------------------------- files

def write_wav(path, samples):
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in samples)
        file.writeframes(frames)


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else (crc << 1)
            crc &= 0xFFFFFFFF
    return crc


def fix_ogg_serial(path, serial):
    """Sets every page's stream serial number and recomputes its checksum."""
    data = bytearray(open(path, "rb").read())
    at = 0
    while at < len(data):
        if data[at:at + 4] != b"OggS":
            raise ValueError(f"{path}: no Ogg page at byte {at}")
        segments = data[at + 26]
        table = data[at + 27:at + 27 + segments]
        length = 27 + segments + sum(table)
        struct.pack_into("<I", data, at + 14, serial)
        struct.pack_into("<I", data, at + 22, 0)
        struct.pack_into("<I", data, at + 22, ogg_crc(bytes(data[at:at + length])))
        at += length
    open(path, "wb").write(bytes(data))


def encode_ogg(samples, path, quality):
    with tempfile.TemporaryDirectory() as scratch:
        wav = os.path.join(scratch, "clip.wav")
        write_wav(wav, samples)
        subprocess.run(["sox", wav, "-C", str(quality), "--comment", "", path], check=True)
    fix_ogg_serial(path, 0x696E6B6C)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Audios")
    os.makedirs(out_dir, exist_ok=True)
    clips = (
        ("Teddy", teddy_music, 2),
        ("UI_Click_Aftertap_mono", ui_click, 4),
        ("Pencil_Drawing", pencil_drawing, 2),
        ("Audience_Cheers", audience_cheers, 2),
    )
    for name, make, quality in clips:
        path = os.path.join(out_dir, name + ".ogg")
        encode_ogg(make(), path, quality)
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
