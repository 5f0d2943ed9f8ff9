"""The kinds of resource in the skin's table and how each one is stored."""

# Packs in the order the client loads them (the first pack holding a name
# wins), with the loose files of the skins folder before them.
FRAME = "frame.kjr"
COMMON = "common.kjr"
CHECKIN = "checkin.kjr"
SOUNDS = "hw_sound.kjr"
CHAT = "聊天框资源包.kjr"
FACE = "kjface_lolo.kjr"
FACE_SMALL = "kjfaces_lolo.kjr"
GUIDE = "guide.kjr"
PACKS = [FRAME, COMMON, CHECKIN, SOUNDS, CHAT, FACE, FACE_SMALL, GUIDE]

# Picture kinds (what the client does with the frames).
IMAGE = "image"          # one frame
STRIP = "strip"          # animation or state frames
BUTTON = "button"        # 4 frames: normal, hover, pressed (checked), disabled
CHECK = "check"          # 2 frames: unchecked, checked
DIGITS = "digits"        # frames 0..9 the digits, then extra glyphs
GLYPHS = "glyphs"        # one character a frame
SLICE_V = "slice-v"      # three-slice stretched vertically (cap in the trailer)
SLICE_H = "slice-h"      # three-slice stretched horizontally
NINE = "nine-grid"       # dialog skin: frame 0 border with a clear centre, 1 client fill


class Resource:
    """A row of the table: a name in a pack, stored as name + ext."""

    ext = ""

    @property
    def file_name(self):
        return self.name + self.ext


class Picture(Resource):
    """A picture resource: its frames are painted one under the other in one
    SVG and rendered at once. Stored as PNG when it has one frame and no
    trailer word, else as pps."""

    def __init__(self, name, pack, kind, size, paint, frames=1, shows="", delay=100, cap=0,
                 fmt=None):
        self.name = name
        self.pack = pack
        self.kind = kind
        self.width, self.height = size
        self.paint = paint
        self.frames = frames
        self.shows = shows
        self.delays = delay if isinstance(delay, list) else [delay]
        self.cap = cap
        if kind in (SLICE_V, SLICE_H):
            # The canvas cuts at trailer + (size + 1) / 2 from each end.
            half = ((self.height if kind == SLICE_V else self.width) + 1) // 2
            self.trailer = (0, cap - half) if kind == SLICE_V else (cap - half, 0)
        else:
            self.trailer = None
        self.ext = fmt or (".png" if frames == 1 and self.trailer is None else ".pps")


class Sound(Resource):
    """A sampled sound: a synthesised effect or a spoken Mandarin line,
    stored as Ogg Vorbis."""

    def __init__(self, name, pack, effect=None, speech=None, female=False, shows=""):
        self.name = name
        self.pack = pack
        self.effect = effect
        self.speech = speech
        self.female = female
        self.shows = shows
        self.ext = ".ogg"
        self.kind = "voice" if speech else "sound"


class Music(Resource):
    """A song written as a Standard MIDI File."""

    def __init__(self, name, pack, song, shows=""):
        self.name = name
        self.pack = pack
        self.song = song
        self.shows = shows
        self.ext = ".mid"
        self.kind = "music"


class Text(Resource):
    """A text resource, stored in GBK."""

    def __init__(self, name, pack, content, shows=""):
        self.name = name
        self.pack = pack
        self.content = content
        self.shows = shows
        self.ext = ".txt"
        self.kind = "text"
