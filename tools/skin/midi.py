"""Standard MIDI Files written by the generator: the table's background
music, a calm loop for piano, strings, bass and soft percussion."""

import struct

DIVISION = 240  # ticks a quarter note


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def _track(events):
    """events: (tick, bytes) in any order; written with delta times and an
    end-of-track meta event."""
    body = bytearray()
    now = 0
    for tick, data in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80, e[1])):
        body += _vlq(tick - now) + data
        now = tick
    body += _vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def _notes(channel, notes, velocity):
    """notes: (start tick, length ticks, key)."""
    ev = []
    for start, length, key in notes:
        ev.append((start, bytes([0x90 | channel, key, velocity])))
        ev.append((start + length, bytes([0x80 | channel, key, 0])))
    return ev


# The loop: eight bars in C major, I-vi-IV-V twice with a gentle melody.
CHORDS = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62]),
          (48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62])]
MELODY = [  # (beat within the loop, beats, key)
    (0, 1, 72), (1, 1, 76), (2, 1.5, 79), (3.5, 0.5, 77), (4, 1, 76), (5, 1, 72), (6, 2, 74),
    (8, 1, 72), (9, 1, 69), (10, 1, 72), (11, 1, 76), (12, 2, 77), (14, 1, 76), (15, 1, 74),
    (16, 1, 72), (17, 1, 76), (18, 1.5, 79), (19.5, 0.5, 81), (20, 1, 79), (21, 1, 76), (22, 2, 74),
    (24, 1, 77), (25, 1, 76), (26, 1, 74), (27, 1, 71), (28, 3, 72), (31, 1, 67),
]


def song_table():
    q = DIVISION
    bar = 4 * q
    tempo = _track([(0, b"\xff\x51\x03" + (600000).to_bytes(3, "big")),
                    (0, b"\xff\x58\x04\x04\x02\x18\x08")])
    setup = []
    # Programs and volumes: piano, strings, bass, drums on channel 10.
    for ch, program, volume in ((0, 0, 96), (1, 48, 64), (2, 32, 88)):
        setup.append((0, bytes([0xC0 | ch, program])))
        setup.append((0, bytes([0xB0 | ch, 7, volume])))
    setup.append((0, bytes([0xB9, 7, 60])))
    melody = _notes(0, [(int(b * q), int(l * q) - 10, k) for b, l, k in MELODY], 84)
    pads, bass, drums = [], [], []
    for i, (root, chord) in enumerate(CHORDS):
        t = i * bar
        pads += [(t, bar - 20, k) for k in chord]
        bass += [(t, 2 * q - 20, root), (t + 2 * q, q - 20, root + 7), (t + 3 * q, q - 20, root + 12)]
        for beat in range(4):
            drums.append((t + beat * q, 60, 42))            # closed hi-hat
            if beat in (0, 2):
                drums.append((t + beat * q, 60, 36))        # soft kick
            if beat in (1, 3):
                drums.append((t + beat * q, 60, 37))        # side stick
    tracks = [tempo,
              _track(setup[0:2] + melody),
              _track(setup[2:4] + _notes(1, pads, 52)),
              _track(setup[4:6] + _notes(2, bass, 80)),
              _track(setup[6:] + _notes(9, drums, 40))]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return header + b"".join(tracks)


SONGS = {"table": song_table}


def write_song(song, path):
    with open(path, "wb") as f:
        f.write(SONGS[song]())
