#!/usr/bin/env python3
"""Writes the client's default alarm sound: a two-tone beep, 16-bit mono PCM.

    make_alarm_tone.py OUT.wav
"""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.5):
    count = int(RATE * seconds)
    for i in range(count):
        # A short fade at both ends keeps the beep free of clicks.
        fade = min(1.0, i / 200.0, (count - i) / 200.0)
        yield int(32767 * volume * fade * math.sin(2 * math.pi * freq * i / RATE))


def main():
    frames = []
    for _ in range(3):
        frames.extend(tone(880, 0.18))
        frames.extend(tone(660, 0.18))
        frames.extend([0] * int(RATE * 0.08))
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(frames), *frames))


if __name__ == "__main__":
    main()
