#!/usr/bin/env python3
# Usage: scripts/make-sounds.py assets/sounds
# Synthesises the four short feedback sounds and encodes them as MP3 with the
# system's LAME library (through ctypes, so no encoder program is needed).
import ctypes, math, array, sys
lame = ctypes.CDLL("libmp3lame.so.0")
lame.lame_init.restype = ctypes.c_void_p
RATE = 22050

def tone(parts):
    out = []
    for freq, ms, vol in parts:
        n = int(RATE * ms / 1000)
        for i in range(n):
            t = i / RATE
            env = min(1.0, i / (RATE * 0.004)) * math.exp(-4.0 * i / n)
            s = 0.0
            for f in (freq if isinstance(freq, tuple) else (freq,)):
                s += math.sin(2 * math.pi * f * t)
            s /= (len(freq) if isinstance(freq, tuple) else 1)
            out.append(int(32767 * vol * env * s))
    return array.array('h', out)

def encode(samples, path):
    gf = ctypes.c_void_p(lame.lame_init())
    lame.lame_set_num_channels(gf, 1)
    lame.lame_set_in_samplerate(gf, RATE)
    lame.lame_set_out_samplerate(gf, RATE)
    lame.lame_set_brate(gf, 48)
    lame.lame_set_mode(gf, 3)  # mono
    lame.lame_set_bWriteVbrTag(gf, 0)
    assert lame.lame_init_params(gf) >= 0
    n = len(samples)
    buf = (ctypes.c_ubyte * int(1.25 * n + 7200))()
    pcm = (ctypes.c_short * n)(*samples)
    size = lame.lame_encode_buffer(gf, pcm, pcm, n, buf, len(buf))
    data = bytes(buf[:size])
    tail = (ctypes.c_ubyte * 7200)()
    size2 = lame.lame_encode_flush(gf, tail, 7200)
    data += bytes(tail[:size2])
    lame.lame_close(gf)
    open(path, 'wb').write(data)
    print(path, len(data))

d = sys.argv[1]
encode(tone([((1318.5, 2637.0), 220, 0.5)]), d + "/ding.mp3")
encode(tone([(330, 140, 0.5), (247, 220, 0.5)]), d + "/notfound.mp3")
encode(tone([(880, 90, 0.45), (587, 130, 0.45)]), d + "/remove.mp3")
encode(tone([(2000, 25, 0.35)]), d + "/click.mp3")
