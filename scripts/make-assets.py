#!/usr/bin/env python3
"""Generates the program's own sounds and icons into resources/.

The files are committed; run this again only to change them.
"""
import math
import os
import struct
import wave
import zlib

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


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    raw = b""
    for y in range(height):
        raw += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def note_icon(size, fill, edge):
    """A small sticky note with a folded corner, in the given colour."""
    fold = size // 4
    m = max(1, size // 16)

    def pixel(x, y):
        if x < m or y < m or x >= size - m or y >= size - m:
            return (0, 0, 0, 0)
        fx, fy = x - (size - m - fold), y - m
        if fx >= 0 and fy < fold:
            if fx > fy:
                return (0, 0, 0, 0)
            if fx == fy or fx == 0 or fy == fold - 1:
                return edge + (255,)
            return tuple(int(c * 0.8) for c in fill) + (255,)
        if x == m or y == m or x == size - m - 1 or y == size - m - 1:
            return edge + (255,)
        if size >= 32 and (y - m) % (size // 6) == 0 and y > m + fold and m + 3 < x < size - m - 4:
            return tuple(int(c * 0.7) for c in fill) + (255,)
        return fill + (255,)

    return pixel


def bgr(value):
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


# Window colours of the eight palette entries, red in the lowest byte.
PALETTE = [0xE0E0E0, 0x8080FF, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080, 0xFF80FF]

if __name__ == "__main__":
    os.makedirs(RES, exist_ok=True)
    chime(os.path.join(RES, "OPEN.WAV"), [659.25, 880.0])
    chime(os.path.join(RES, "CLOSE.WAV"), [880.0, 587.33])
    png(os.path.join(RES, "plinnet.png"), 64, 64, note_icon(64, bgr(0x80FFFF), (90, 90, 60)))
    # Tray icon k has the colour of palette entry (k + 7) mod 8; each also at twice the size.
    for k in range(8):
        fill = bgr(PALETTE[(k + 7) % 8])
        edge = tuple(int(c * 0.45) for c in fill)
        png(os.path.join(RES, "tray%d.png" % k), 16, 16, note_icon(16, fill, edge))
        png(os.path.join(RES, "tray%d@2x.png" % k), 32, 32, note_icon(32, fill, edge))
