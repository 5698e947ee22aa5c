#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the program's own sounds into resources/.

The files are committed; run this again only to change them. The pictures are drawn as SVG
in resources/svg/ and rendered by scripts/render-art.sh.
"""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "resources")
RATE = 22050


def chime(path, notes):
    """A soft bell-like chime: each note a sine with a few partials and an exponential decay."""
    frames = []
    step = 0.11
    length = step * (len(notes) - 1) + 0.35
    total = int(RATE * length)
    for i in range(total):
        t = i / RATE
        s = 0.0
        for k, freq in enumerate(notes):
            start = k * step
            if t < start:
                continue
            u = t - start
            attack = min(1.0, u / 0.004)
            env = attack * math.exp(-u * 9.0)
            s += env * (math.sin(2 * math.pi * freq * u)
                        + 0.35 * math.sin(2 * math.pi * 2 * freq * u)
                        + 0.12 * math.sin(2 * math.pi * 3 * freq * u))
        frames.append(int(max(-1.0, min(1.0, s * 0.28)) * 32767))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(frames), *frames))


if __name__ == "__main__":
    os.makedirs(RES, exist_ok=True)
    chime(os.path.join(RES, "OPEN.WAV"), [659.25, 880.0])
    chime(os.path.join(RES, "CLOSE.WAV"), [880.0, 587.33])
