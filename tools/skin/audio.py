"""Sound effects synthesised with sox, Mandarin voices spoken by espeak-ng,
both encoded as Ogg Vorbis by oggenc or kept as WAV. Every tool runs with
fixed seeds and without dither, so the same bytes come out every build."""

import os

from render import need_tool, run, tool_env

RATE = "22050"

# Effect recipes: a list of sox synthesis parts (the effect arguments of one
# sox call each), joined one after another. Kept short: these are
# table sounds, not music.
EFFECTS = {
    # Pointer over a button: a soft high tick.
    "tick": [["synth", "0.025", "sine", "2400", "fade", "0", "0.025", "0.02", "vol", "0.35"]],
    # Button pressed: a firmer click with a wooden body.
    "click": [["synth", "0.05", "pluck", "C6", "fade", "0", "0.05", "0.04", "vol", "0.7"]],
    # A card dealt: a short brush of filtered noise.
    "deal": [["synth", "0.07", "pinknoise", "highpass", "1500", "fade", "0.005", "0.07", "0.05",
               "vol", "0.6"]],
    # A card raised or lowered: a tiny snap.
    "snap": [["synth", "0.03", "brownnoise", "highpass", "2500", "fade", "0", "0.03", "0.025",
               "vol", "0.8"]],
    # A play lands on the table: a slap of noise with a low thump.
    "throw": [["synth", "0.12", "pinknoise", "synth", "0.12", "sine", "mix", "120",
                "lowpass", "3000", "fade", "0", "0.12", "0.1", "vol", "0.8"]],
    # A pass: two soft falling notes.
    "pass": [["synth", "0.12", "sine", "660", "fade", "0", "0.12", "0.08", "vol", "0.4"],
             ["synth", "0.16", "sine", "494", "fade", "0", "0.16", "0.12", "vol", "0.4"]],
    # Sorting the hand: a quick ripple of snaps.
    "shuffle": [["synth", "0.25", "pinknoise", "highpass", "2000", "tremolo", "40", "90",
                  "fade", "0.01", "0.25", "0.08", "vol", "0.5"]],
    # Bombs, from small to huge: noise bursts with a falling sine under them.
    "bomb": [["synth", "0.5", "brownnoise", "synth", "0.5", "sine", "mix", "90-40",
               "lowpass", "1200", "fade", "0.005", "0.5", "0.4", "vol", "0.9"]],
    "bomb_big": [["synth", "0.8", "brownnoise", "synth", "0.8", "sine", "mix", "80-30",
                   "lowpass", "900", "overdrive", "10", "fade", "0.005", "0.8", "0.6",
                   "vol", "0.8"]],
    "bomb_huge": [["synth", "1.1", "brownnoise", "synth", "1.1", "square", "mix", "70-25",
                    "lowpass", "700", "overdrive", "15", "reverb", "40", "fade", "0.005", "1.1",
                    "0.8", "vol", "0.7"]],
    "kings": [["synth", "0.12", "pluck", "C5", "vol", "0.6"], ["synth", "0.12", "pluck", "E5", "vol", "0.6"],
              ["synth", "0.12", "pluck", "G5", "vol", "0.6"],
              ["synth", "0.9", "brownnoise", "lowpass", "900", "overdrive", "10",
                "fade", "0.005", "0.9", "0.7", "vol", "0.8"]],
    # Warning (a turn about to run out, a request): two short square beeps.
    "warn": [["synth", "0.09", "square", "880", "lowpass", "3000", "vol", "0.25"],
             ["synth", "0.06", "sine", "880", "vol", "0"],
             ["synth", "0.09", "square", "880", "lowpass", "3000", "vol", "0.25"]],
    # A friendly two-note chime (notices, messages).
    "chime": [["synth", "0.18", "pluck", "E5", "vol", "0.7"],
              ["synth", "0.45", "pluck", "A5", "fade", "0", "0.45", "0.35", "vol", "0.7"]],
    # A call for attention: three quick pings.
    "call": [["synth", "0.08", "sine", "1320", "fade", "0", "0.08", "0.06", "vol", "0.5"],
             ["synth", "0.08", "sine", "1568", "fade", "0", "0.08", "0.06", "vol", "0.5"],
             ["synth", "0.2", "sine", "1760", "fade", "0", "0.2", "0.16", "vol", "0.5"]],
    # Something failed: a falling pair.
    "error": [["synth", "0.15", "triangle", "440", "vol", "0.5"],
              ["synth", "0.3", "triangle", "330", "fade", "0", "0.3", "0.2", "vol", "0.5"]],
    # A row selected: a short bright blip.
    "blip": [["synth", "0.06", "sine", "1046", "fade", "0", "0.06", "0.05", "vol", "0.45"]],
    # Play begins / a match starts: a rising arpeggio.
    "start": [["synth", "0.1", "pluck", "C5", "vol", "0.7"], ["synth", "0.1", "pluck", "E5", "vol", "0.7"],
              ["synth", "0.1", "pluck", "G5", "vol", "0.7"],
              ["synth", "0.4", "pluck", "C6", "fade", "0", "0.4", "0.3", "vol", "0.7"]],
    # Won: a bright fanfare.
    "win": [["synth", "0.12", "pluck", "G4", "vol", "0.7"], ["synth", "0.12", "pluck", "C5", "vol", "0.7"],
            ["synth", "0.12", "pluck", "E5", "vol", "0.7"], ["synth", "0.12", "pluck", "G5", "vol", "0.7"],
            ["synth", "0.6", "pluck", "C6", "fade", "0", "0.6", "0.45", "vol", "0.7"]],
    # Lost: a slow falling minor line.
    "lose": [["synth", "0.22", "triangle", "392", "vol", "0.45"],
             ["synth", "0.22", "triangle", "349", "vol", "0.45"],
             ["synth", "0.6", "triangle", "311", "fade", "0", "0.6", "0.45", "vol", "0.45"]],
    # Applause: noise with a fast irregular tremolo.
    "clap": [["synth", "1.2", "pinknoise", "highpass", "800", "tremolo", "13", "95",
               "tremolo", "7.3", "60", "fade", "0.05", "1.2", "0.5", "vol", "0.6"]],
    # Points flying to the winner: a rising sweep.
    "sweep": [["synth", "0.35", "sine", "600-1800", "fade", "0", "0.35", "0.15", "vol", "0.45"]],
    # Coins: metallic pings.
    "coins": [["synth", "0.07", "pluck", "E7", "vol", "0.5"], ["synth", "0.07", "pluck", "B6", "vol", "0.5"],
              ["synth", "0.07", "pluck", "G7", "vol", "0.5"],
              ["synth", "0.3", "pluck", "E7", "fade", "0", "0.3", "0.25", "vol", "0.5"]],
    # A bird king: a mocking warble.
    "warble": [["synth", "0.6", "sine", "900", "tremolo", "18", "80", "fade", "0", "0.6", "0.3",
                 "vol", "0.45"]],
    # A surprise prize: a sparkling run upward.
    "sparkle": [["synth", "0.06", "pluck", "C6", "vol", "0.6"], ["synth", "0.06", "pluck", "E6", "vol", "0.6"],
                ["synth", "0.06", "pluck", "G6", "vol", "0.6"], ["synth", "0.06", "pluck", "C7", "vol", "0.6"],
                ["synth", "0.5", "pluck", "E7", "fade", "0", "0.5", "0.4", "vol", "0.6"]],
    # A gong for the system board.
    "dang": [["synth", "0.9", "sine", "196", "sine", "392", "fade", "0", "0.9", "0.85",
               "vol", "0.5"]],
    # A request box: two quick rising blips.
    "hi": [["synth", "0.07", "sine", "880", "fade", "0", "0.07", "0.05", "vol", "0.45"],
           ["synth", "0.12", "sine", "1318", "fade", "0", "0.12", "0.09", "vol", "0.45"]],
    # Calling another player: a short two-tone whistle.
    "whistle": [["synth", "0.15", "sine", "1400-2000", "vol", "0.4"],
                ["synth", "0.2", "sine", "2000-1500", "fade", "0", "0.2", "0.12", "vol", "0.4"]],
    # The safe box: a lower, rounder chime than the notice.
    "chime2": [["synth", "0.18", "pluck", "C5", "vol", "0.7"],
               ["synth", "0.45", "pluck", "G5", "fade", "0", "0.45", "0.35", "vol", "0.7"]],
    # Play begins: a bright single bell.
    "go": [["synth", "0.5", "pluck", "G5", "pluck", "D6", "fade", "0", "0.5", "0.4", "vol", "0.6"]],
    # Re-sorting: a shorter ripple than the table's shuffle.
    "shuffle2": [["synth", "0.14", "pinknoise", "highpass", "2500", "tremolo", "55", "90",
                  "fade", "0.005", "0.14", "0.05", "vol", "0.5"]],
    # A five-card bomb, between the small and the big one.
    "bomb5": [["synth", "0.65", "brownnoise", "synth", "0.65", "sine", "mix", "85-35",
               "lowpass", "1000", "overdrive", "6", "fade", "0.005", "0.65", "0.5", "vol", "0.85"]],
}


def _sox_base():
    # -R: repeatable random numbers (noise), -D: no dither.
    return [need_tool("sox"), "-R", "-D", "-q"]


def synth_wav(effect, wav_path, work_dir):
    """Renders an effect recipe to a 16-bit mono WAV."""
    parts = EFFECTS[effect]
    pieces = []
    for i, args in enumerate(parts):
        piece = wav_path if len(parts) == 1 else os.path.join(
            work_dir, f"{os.path.basename(wav_path)}.{i}.wav")
        run(_sox_base() + ["-n", "-r", RATE, "-c", "1", "-b", "16", piece] + list(args),
            env=tool_env())
        pieces.append(piece)
    if len(pieces) > 1:
        run(_sox_base() + pieces + ["-r", RATE, "-c", "1", "-b", "16", wav_path], env=tool_env())
        for p in pieces:
            os.remove(p)


def encode_ogg(wav_path, ogg_path, serial):
    """Ogg Vorbis with a fixed stream serial (oggenc picks a random one)."""
    run([need_tool("oggenc"), "-Q", "-q", "3", "-s", str(serial), "-o", ogg_path, wav_path],
        env=tool_env())


def speak_wav(text, female, wav_path):
    """Mandarin speech of text (UTF-8) as a WAV file."""
    voice = "cmn+f3" if female else "cmn"
    run([need_tool("espeak-ng"), "-v", voice, "-s", "165", "-w", wav_path, text], env=tool_env())
